/*
 * Keeps the verb commands, drive folders and wait times, with loading, saving and both lookups
 * working under the object's lock. Loading lays the stored entries over the defaults, and keys are
 * brought to one case on the way in and again on lookup, so the maps can use plain comparison.
 */
#include "KWFileOptions.h"

#include <algorithm>
#include <cctype>

#include "Core/Options/Orvel.Core.Options.Def.h"

namespace Orvel {

namespace {

constexpr const char* kVerbPrefix = "ShellVerb.";
constexpr const char* kDrivePrefix = "Drive.";

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Searching backwards from position 0 tests the start alone instead of scanning the whole string.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

} // namespace

TKWFileOptions::TKWFileOptions() { SetDefaults(); }

// Takes no lock itself: LoadOptions calls it with the lock held, and during construction no other
// thread has the object.
void TKWFileOptions::SetDefaults() {
  FVerbs = {{"open", "xdg-open %1"}, {"edit", "xdg-open %1"}, {"print", "lp %* %1"}};
  FDrives = {{'C', "/"}};
  FShellWaitMs = 60000;
  FDirRetryMs = 1500;
  FTreeRetryMs = 1000;
  FDirDelayMs = 100;
  FMinuteMs = 60000;
}

void TKWFileOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  std::lock_guard guard(Lock());
  for (const auto& [verb, command] : FVerbs) writer->WriteString(kVerbPrefix + verb, command);
  for (const auto& [letter, folder] : FDrives) writer->WriteString(kDrivePrefix + std::string(1, letter), folder);
  writer->WriteInteger("ShellWaitMs", static_cast<int>(FShellWaitMs));
  writer->WriteInteger("DirRetryMs", static_cast<int>(FDirRetryMs));
  writer->WriteInteger("TreeRetryMs", static_cast<int>(FTreeRetryMs));
  writer->WriteInteger("DirDelayMs", static_cast<int>(FDirDelayMs));
  writer->WriteInteger("MinuteMs", static_cast<int>(FMinuteMs));
}

void TKWFileOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::lock_guard guard(Lock());
  // Without this reset, a reload would keep verbs and drives that the section no longer lists.
  SetDefaults();
  TStringList names;
  reader->ReadCurrentSectionNames(&names);
  for (int i = 0; i < names.Count(); ++i) {
    const std::string name = names[i];
    const std::string value = reader->ReadString(name, "");
    if (StartsWith(name, kVerbPrefix)) {
      // An empty command takes the verb away.
      const std::string verb = Lower(name.substr(std::string(kVerbPrefix).size()));
      if (value.empty()) FVerbs.erase(verb);
      else FVerbs[verb] = value;
    } else if (StartsWith(name, kDrivePrefix) && name.size() == std::string(kDrivePrefix).size() + 1) {
      // The size test lets exactly one character follow the prefix: "Drive.d" sets 'D', while
      // "Drive." and "Drive.DE" are skipped.
      const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name.back())));
      if (value.empty()) FDrives.erase(letter);
      else FDrives[letter] = value;
    }
  }
  // Negative numbers become 0; cast directly, -5 would turn into a wait of 4294967291 ms. A
  // missing entry keeps the default just set.
  auto ms = [&](const char* name, uint32_t def) { return static_cast<uint32_t>(std::max(0, reader->ReadInteger(name, static_cast<int>(def)))); };
  FShellWaitMs = ms("ShellWaitMs", FShellWaitMs);
  FDirRetryMs = ms("DirRetryMs", FDirRetryMs);
  FTreeRetryMs = ms("TreeRetryMs", FTreeRetryMs);
  FDirDelayMs = ms("DirDelayMs", FDirDelayMs);
  FMinuteMs = ms("MinuteMs", FMinuteMs);
}

std::string TKWFileOptions::ShellVerb(const std::string& verb) const {
  std::lock_guard guard(Lock());
  auto it = FVerbs.find(Lower(verb));
  return it == FVerbs.end() ? std::string() : it->second;
}

std::string TKWFileOptions::DriveFolder(char letter) const {
  std::lock_guard guard(Lock());
  auto it = FDrives.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  return it == FDrives.end() ? std::string() : it->second;
}

// A lookup that throws, finds nothing or finds another type yields one shared default object. That
// outcome is not remembered, so a later call returns the registered settings once they exist.
std::shared_ptr<TKWFileOptions> KWFileOptions() {
  std::shared_ptr<IKWOptionsObject> o;
  try {
    o = OptionsService()->GetOptionsObject(TKWFileOptions::GetCategory(), TKWFileOptions::GetName());
  } catch (const std::exception&) {
  }
  if (auto options = std::dynamic_pointer_cast<TKWFileOptions>(o)) return options;
  static auto defaults = std::make_shared<TKWFileOptions>();
  return defaults;
}

} // namespace Orvel
