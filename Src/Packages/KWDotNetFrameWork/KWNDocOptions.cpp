/*
 * Saves, loads and changes the NDoc console locations and default version, and registers them with
 * the options service. Other code reaches the shared object through NDocOptions, which finds it by
 * category and name once RegisterOptions has run.
 */
#include "Packages/KWDotNetFrameWork/KWNDocOptions.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWDotNetFrameWork/KWNDocFrames.h"

namespace Orvel {

IKWNDocOptions::~IKWNDocOptions() = default;

// The three key names must match those in LoadOptions, or a saved value will not be found again.
void TKWNDocOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("NDocLocation", Get(FNDocLocation));
  writer->WriteString("NDoc13Location", Get(FNDoc13Location));
  writer->WriteInteger("DefaultVersion", Get(FDefaultNDocVer));
}

void TKWNDocOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  const std::string location = reader->ReadString("NDocLocation", "");
  const std::string location13 = reader->ReadString("NDoc13Location", "");
  // If the key is absent, the version already held stays.
  const int version = reader->ReadInteger("DefaultVersion", Get(FDefaultNDocVer));
  // The reader is finished with before the lock is taken, and the three fields then change
  // together under it.
  std::lock_guard guard(Lock());
  FNDocLocation = location;
  FNDoc13Location = location13;
  // Numbers other than NDoc13 fall back to NDoc12, so a damaged setting cannot leave an invalid
  // enum value.
  FDefaultNDocVer = version == NDoc13 ? NDoc13 : NDoc12;
}

void TKWNDocOptions::SetNDocLocation(const std::string& value) {
  // An equal value does not go through Set; the other setters follow the same rule.
  if (Get(FNDocLocation) != value) Set(FNDocLocation, value);
}

void TKWNDocOptions::SetNDoc13Location(const std::string& value) {
  if (Get(FNDoc13Location) != value) Set(FNDoc13Location, value);
}

void TKWNDocOptions::SetDefaultNDocVer(TNDocVersion value) {
  if (Get(FDefaultNDocVer) != value) Set(FDefaultNDocVer, value);
}

// Null when the service returns no object or one without this interface, so callers must test the
// result.
std::shared_ptr<IKWNDocOptions> NDocOptions() {
  return std::dynamic_pointer_cast<IKWNDocOptions>(
      OptionsService()->GetOptionsObject(TKWNDocOptions::GetCategory(), TKWNDocOptions::GetName()));
}

void KWNDocOptions::RegisterOptions(bool isIDE) {
  // The Orvel:: prefix is needed: unqualified, the name would find this function instead of the
  // template.
  Orvel::RegisterOptions<TKWNDocOptions>("NDOCICON");
  if (isIDE) OptionsService()->RegisterOptionPages(OptionsClassOf<TKWNDocOptions>(), {&TNDocOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
