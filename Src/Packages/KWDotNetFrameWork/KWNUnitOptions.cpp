/*
 * Stores the two console runner paths and finds the 2.6 runner when none is set. GetNUnitLocation
 * returns the stored path or falls back to DetectNUnit26, which tries the registry's shell
 * commands before a packaged location. The 3.0 path has no such fallback and stays empty until it
 * is set or loaded.
 */
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"

#include <cstdlib>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWNUnitFrames.h"

namespace Orvel {

IKWNUnitOptions::~IKWNUnitOptions() = default;

namespace {

std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// Derives the console runner from the command that opens NUnit's GUI. A command of
// "C:\NUnit\nunit.exe" "%1" loses its argument and quotes, and nunit-console.exe is then looked
// for in C:\NUnit. Both the GUI program and the console runner must exist, or the result is empty.
std::string FromShellCommand() {
  std::string command;
  if (!RegGetString(HKEY::HKEY_CLASSES_ROOT, "Applications\\nunit.exe\\shell\\Open\\command\\", command) &&
      !RegGetString(HKEY::HKEY_CLASSES_ROOT, "NUnitTestProject\\shell\\Open\\command\\", command))
    return {};
  command = ReplaceFirst(command, " \"%1\"", "");
  command = ReplaceFirst(command, "\\\\", "\\");
  command = KWDotNetUtils::StripDoubleQuotes(Trim(command));
  if (!KWDotNetUtils::FileExists(command)) return {};
  const std::string candidate = KWDotNetUtils::FolderOf(command) + "nunit-console.exe";
  return KWDotNetUtils::FileExists(candidate) ? candidate : std::string();
}

} // namespace

void TKWNUnitOptions::SaveOptions(const std::shared_ptr<IKWOptionsWriter>& writer) {
  TKWOptionsObject::SaveOptions(writer);
  writer->WriteString("NUnitLocation", Get(FNUnitLocation));
  writer->WriteString("NUnit30Location", Get(FNUnit30Location));
}

// Both values are read before the lock is taken, so it covers just the two assignments.
void TKWNUnitOptions::LoadOptions(const std::shared_ptr<IKWOptionsReader>& reader) {
  TKWOptionsObject::LoadOptions(reader);
  std::string location = reader->ReadString("NUnitLocation", "");
  std::string location30 = reader->ReadString("NUnit30Location", "");
  std::lock_guard guard(Lock());
  FNUnitLocation = location;
  FNUnit30Location = location30;
}

std::string TKWNUnitOptions::DetectNUnit26() {
  if (std::string found = FromShellCommand(); !found.empty()) return found;
  // The variable replaces the default path instead of adding to it: if it names a missing file,
  // the default isn't tried.
  const char* setting = std::getenv("KW_NUNIT26_CONSOLE");
  const std::string packaged = setting ? setting : "/usr/lib/nunit/nunit-console.exe";
  return KWDotNetUtils::FileExists(packaged) ? packaged : std::string();
}

// An empty detection result isn't stored, so each later call searches again and picks up a runner
// installed in the meantime.
std::string TKWNUnitOptions::GetNUnitLocation() {
  std::string location = Get(FNUnitLocation);
  if (!location.empty()) return location;
  // A detected runner is kept without marking the options modified.
  location = DetectNUnit26();
  if (!location.empty()) {
    std::lock_guard guard(Lock());
    FNUnitLocation = location;
  }
  return location;
}

// Set is called only for a different value, so storing the same path again is no change.
void TKWNUnitOptions::SetNUnitLocation(const std::string& value) {
  if (Get(FNUnitLocation) != value) Set(FNUnitLocation, value);
}

void TKWNUnitOptions::SetNUnit30Location(const std::string& value) {
  if (Get(FNUnit30Location) != value) Set(FNUnit30Location, value);
}

std::shared_ptr<IKWNUnitOptions> NUnitOptions() {
  return std::dynamic_pointer_cast<IKWNUnitOptions>(
      OptionsService()->GetOptionsObject(TKWNUnitOptions::GetCategory(), TKWNUnitOptions::GetName()));
}

void KWNUnitOptions::RegisterOptions(bool isIDE) {
  Orvel::RegisterOptions<TKWNUnitOptions>("NUnit");
  if (isIDE) OptionsService()->RegisterOptionPages(OptionsClassOf<TKWNUnitOptions>(), {&TNUnitOptionsFrame::StaticClassInfo()});
}

} // namespace Orvel
