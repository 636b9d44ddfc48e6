/*
 * Keeps burner aliases and burner strings as two parallel lists, loads and saves them as numbered
 * pairs, and resolves an alias to its burner string. Index i in one list belongs to index i in the
 * other, and the object's lock guards both. AliasToBurner reads them through CDOptions and reports
 * failure as text in its result, not as an exception.
 */
#include "KWCDOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"

namespace Orvel {

IKWCDOptions::~IKWCDOptions() = default;

const char* const kNoAliasSelected = "ERROR! No CD Burner alias selected";
const char* const kAliasNotFoundPrefix = "ERROR! CD Burner not found for alias: ";

void TKWCDOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::lock_guard guard(Lock());
  FCaptureAllDebugMsgs = reader->ReadBool("CaptureAllDebugMsgs", false);
  FDefaultMaxImageSize = reader->ReadInteger("DefaultMaxImageSize", 640);
  FBurnerAliases.Clear();
  FBurnerList.Clear();
  // The pairs end at the first index where either half is missing.
  for (int i = 0;; ++i) {
    const std::string alias = reader->ReadString("BurnerAlias" + std::to_string(i), "");
    const std::string burner = reader->ReadString("Burner" + std::to_string(i), "");
    // With pairs 0 and 2 present but 1 missing, only pair 0 is loaded. An empty half counts as
    // missing.
    if (alias.empty() || burner.empty()) break;
    FBurnerAliases.Add(alias);
    FBurnerList.Add(burner);
  }
}

void TKWCDOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  std::lock_guard guard(Lock());
  writer->WriteBool("CaptureAllDebugMsgs", FCaptureAllDebugMsgs);
  writer->WriteInteger("DefaultMaxImageSize", FDefaultMaxImageSize);
  // The two setters replace their lists independently, so a caller changing the number of burners
  // must set both before saving.
  ORVEL_ASSERT(FBurnerAliases.Count() == FBurnerList.Count(), "KWCDOptions: burner aliases and burners differ in number");
  for (int i = 0; i < FBurnerAliases.Count(); ++i) {
    writer->WriteString("BurnerAlias" + std::to_string(i), FBurnerAliases[i]);
    writer->WriteString("Burner" + std::to_string(i), FBurnerList[i]);
  }
}

void TKWCDOptions::SetBurnerAliases(const TStringList& value) {
  std::lock_guard guard(Lock());
  FBurnerAliases.Assign(value);
  FModfied = true;
}

void TKWCDOptions::SetBurnerList(const TStringList& value) {
  std::lock_guard guard(Lock());
  FBurnerList.Assign(value);
  FModfied = true;
}

// The result is also null when the service throws or the object found is of another type, so
// callers have to test it.
std::shared_ptr<IKWCDOptions> CDOptions() {
  try {
    return std::dynamic_pointer_cast<IKWCDOptions>(
        OptionsService()->GetOptionsObject(TKWCDOptions::GetCategory(), TKWCDOptions::GetName()));
  } catch (const std::exception&) {
    return nullptr;
  }
}

void RegisterCDOptions() { RegisterOptions<TKWCDOptions>("CDOPTIONS"); }

std::string AliasToBurner(const std::string& alias) {
  if (alias.empty()) return kNoAliasSelected;
  auto options = CDOptions();
  const TStringList aliases = options ? options->GetBurnerAliases() : TStringList();
  const int index = aliases.IndexOf(alias);
  const TStringList burners = options ? options->GetBurnerList() : TStringList();
  // Unregistered options give empty lists and so end here too. The second test covers lists of
  // different length: with two aliases and one burner, the second alias has index 1 and no
  // partner.
  if (index < 0 || index >= burners.Count())
    return kAliasNotFoundPrefix + alias + "\r\nPlease make sure the alias is defined in the CD Burner Options";
  return burners[index];
}

} // namespace Orvel
