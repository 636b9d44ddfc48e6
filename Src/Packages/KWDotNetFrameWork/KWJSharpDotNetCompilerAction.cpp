/*
 * Turns the J# settings into compiler response file lines and publishes them as properties. The
 * custom class holds the J# fields and the logic, while the derived class registers the property
 * names for its own and the inherited fields. GenerateResponseFile adds the J# switches first and
 * then lets the managed compiler base add the rest; a false result at any step abandons the
 * generation.
 */
#include "Packages/KWDotNetFrameWork/KWJSharpDotNetCompilerAction.h"

#include <filesystem>

#include "Core/Utils/Orvel.Core.Rtl.Encoding.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWCustomJSharpCompilerAction, b) { KWActionInfo(b, "Microsoft J# Compiler"); }

ORVEL_DEFINE_CLASS(TKWJSharpCompilerAction, b) {
  using C = TKWJSharpCompilerAction;
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.jsharp");
  b.Prop("Optimize", &C::FOptimize);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("Target", &C::FTarget).Default(Lib);
  b.Prop("Modules", &C::FModules);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("References", &C::FReferences);
  b.Prop("Debug", &C::FDebug).Default(DebugFull);
  b.Prop("SupressWarnings", &C::FSupressWarnings);
  // The declared default equals the value set by ResetOptions; change both together, or a fresh
  // action no longer matches its declared default.
  b.Prop("WarningLevel", &C::FWarningLevel).Default(WarnLevel4);
  b.Prop("WarnAsError", &C::FWarnAsError);
  b.Prop("Defines", &C::FDefines);
  b.Prop("LinkResources", &C::FLinkResources);
  b.Prop("Resources", &C::FResources);
  b.Prop("Win32Resources", &C::FWin32Resources);
  b.Prop("MainClass", &C::FMainClass);
  b.Prop("RecurseDir", &C::FRecurseDir);
  b.Prop("RecurseFiles", &C::FRecurseFiles);
  b.Prop("Files", &C::FFiles);
  b.Prop("ProjectDir", &C::FProjectDir);
  b.Prop("BaseAddress", &C::FBaseAddress);
  b.Prop("CodePage", &C::FCodePage);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("OutputInUTF8", &C::FOutputInUTF8);
  b.Prop("SecureScoping", &C::FSecureScoping);
  b.Strings("JCPA", &C::FJCPA);
  b.Prop("DisableLangExt", &C::FDisableLangExt);
}

// Inside a constructor this runs the version of this class, so an override in a derived class
// takes no part.
TKWCustomJSharpCompilerAction::TKWCustomJSharpCompilerAction() { TKWCustomJSharpCompilerAction::ResetOptions(); }
TKWCustomJSharpCompilerAction::~TKWCustomJSharpCompilerAction() = default;

TKWJSharpCompilerAction::TKWJSharpCompilerAction() = default;
TKWJSharpCompilerAction::~TKWJSharpCompilerAction() = default;

void TKWCustomJSharpCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  FWarningLevel = WarnLevel4;
  FSecureScoping = false;
  FDisableLangExt = false;
  FJCPA.Clear();
}

bool TKWCustomJSharpCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return ValidateFiles(error, FFiles.empty());
}

bool TKWCustomJSharpCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  // The enumerator's number is written as the warning level, so renumbering the enum would change
  // the switch.
  lines.Add("/warn:" + std::to_string(static_cast<int>(FWarningLevel)));
  if (FSecureScoping) lines.Add("/securescoping");
  if (FDisableLangExt) lines.Add("/x");
  if (FJCPA.Count() > 0) {
    std::string dir;
    if (!ExpandProjectDir(dir)) return false;
    // The file name is appended directly, so the expanded directory has to end in a separator. The
    // lock is taken before the old file is touched.
    const std::string fileName = dir + "jcpa.rsp";
    HoldFileLock(fileName);
    std::error_code ec;
    // An old file must be gone before the new one is written; if it exists and cannot be removed,
    // the write is not attempted. An exception while saving ends in the same error message.
    bool written = !(std::filesystem::exists(fileName, ec) && !std::filesystem::remove(fileName, ec));
    if (written) {
      try {
        TFileWriter::SaveToFile(fileName, FJCPA.Text(), true, TEncoding::UTF8());
      } catch (const std::exception&) {
        written = false;
      }
    }
    if (!written) {
      SendMessage("Could not create the jcpa file: " + fileName, TStatusTag::Error);
      return false;
    }
    // The quotes keep a path with spaces in one piece, as in /jcpa:@"C:\My Project\jcpa.rsp".
    lines.Add("/jcpa:@\"" + fileName + "\"");
  }
  if (!AddOptionToResponseFile("/lib", "Library Locations", FLibLocations, "", lines, false, ",")) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", FWin32Resources, lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

} // namespace Orvel
