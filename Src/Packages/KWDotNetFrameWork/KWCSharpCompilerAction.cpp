/*
 * Turns the C# options into compiler switches, split between the command line and the response
 * file. TKWCustomCSharpCompilerAction does this work and hands over to TKWManagedCompilerAction
 * for the options shared with other compilers. TKWCSharpCompilerAction adds only the registered
 * properties, many of which are fields of its base classes.
 */
#include "Packages/KWDotNetFrameWork/KWCSharpCompilerAction.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWCustomCSharpCompilerAction, b) { KWActionInfo(b, "Microsoft C# Compiler"); }

ORVEL_DEFINE_CLASS(TKWCSharpCompilerAction, b) {
  using C = TKWCSharpCompilerAction;
  b.ClassAttr<SerializeAsAttribute>("action.donet.csharp");
  // The defaults of FileAlign here and WarningLevel below match what ResetOptions assigns, so they
  // must be changed together.
  b.Prop("FileAlign", &C::FFileAlign).Default(faDefault);
  b.Prop("Optimize", &C::FOptimize);
  b.Prop("DocFile", &C::FDocFile);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("Target", &C::FTarget).Default(Lib);
  b.Prop("Modules", &C::FModules);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("NoSTDLib", &C::FNoSTDLib);
  b.Prop("References", &C::FReferences);
  b.Prop("Checked", &C::FChecked);
  b.Prop("Debug", &C::FDebug).Default(DebugFull);
  b.Prop("FullPaths", &C::FFullPaths);
  b.Prop("SupressWarnings", &C::FSupressWarnings);
  b.Prop("WarningLevel", &C::FWarningLevel).Default(WarnLevel4);
  b.Prop("WarnAsError", &C::FWarnAsError);
  b.Prop("Defines", &C::FDefines);
  b.Prop("LinkResources", &C::FLinkResources);
  b.Prop("Resources", &C::FResources);
  b.Prop("Icon", &C::FIcon);
  b.Prop("Win32Resources", &C::FWin32Resources);
  b.Prop("Incremental", &C::FIncremental);
  b.Prop("MainClass", &C::FMainClass);
  b.Prop("NoConfig", &C::FNoConfig);
  b.Prop("RecurseDir", &C::FRecurseDir);
  b.Prop("RecurseFiles", &C::FRecurseFiles);
  b.Prop("CompileUnsafe", &C::FCompileUnsafe);
  b.Prop("Files", &C::FFiles);
  b.Prop("ProjectDir", &C::FProjectDir);
  b.Prop("BaseAddress", &C::FBaseAddress);
  b.Prop("CodePage", &C::FCodePage);
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("OutputInUTF8", &C::FOutputInUTF8);
}

TKWCustomCSharpCompilerAction::TKWCustomCSharpCompilerAction() {
  // Virtual calls in a constructor do not reach derived classes; the qualified name makes plain
  // that only the options up to this class are reset.
  TKWCustomCSharpCompilerAction::ResetOptions();
}

TKWCustomCSharpCompilerAction::~TKWCustomCSharpCompilerAction() = default;

TKWCSharpCompilerAction::TKWCSharpCompilerAction() = default;
TKWCSharpCompilerAction::~TKWCSharpCompilerAction() = default;

void TKWCustomCSharpCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  FFileAlign = faDefault;
  FDocFile.clear();
  FNoSTDLib = false;
  FChecked = false;
  FFullPaths = false;
  FIncremental = false;
  FNoConfig = false;
  FCompileUnsafe = false;
  FWarningLevel = WarnLevel4;
}

bool TKWCustomCSharpCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  // Either a file list or a recursive pattern is enough; the condition is true only when both are
  // empty.
  return ValidateFiles(error, FFiles.empty() && FRecurseFiles.empty());
}

bool TKWCustomCSharpCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  // The compiler ignores /noconfig inside a response file, so it has to be an argument.
  if (FNoConfig) builder.AddArgument("/noconfig", "", qtNone);
  if (FNoSTDLib) builder.AddArgument("/nostdlib", "", qtNone);
  return TKWManagedCompilerAction::GetCommandLine(builder);
}

bool TKWCustomCSharpCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  // Indexed by TCSharpFileAlign, so the order must follow the enum: fa512 is 1 and gives
  // "/filealign:512". The empty first entry stands for faDefault, which writes no line.
  static const char* const aligns[] = {"", "512", "1024", "2048", "4096", "8192"};
  if (FFileAlign != faDefault) lines.Add(std::string("/filealign:") + aligns[FFileAlign]);
  // The XML documentation file is left out of incremental builds.
  if (!FIncremental && !AddPathToResponseFile("/doc", "Doc to XML File", FDocFile, lines)) return false;
  lines.Add(FChecked ? "/checked+" : "/checked-");
  if (FFullPaths) lines.Add("/fullpaths");
  if (FIncremental) lines.Add("/incremental+");
  if (FCompileUnsafe) lines.Add("/unsafe");
  // The enum's numeric value is written as the level, so its members must keep the compiler's
  // numbers.
  lines.Add("/warn:" + std::to_string(static_cast<int>(FWarningLevel)));
  if (!Trim(FLibLocations).empty()) {
    std::string libs;
    if (!TryExpandExpression("Library Locations", FLibLocations, libs, false)) return false;
    const std::string line = "/lib:" + libs;
    // The quotes enclose the whole switch, as in "/lib:C:\My Libs", because a space would
    // otherwise split it into two arguments.
    lines.Add(line.find(' ') != std::string::npos ? "\"" + line + "\"" : line);
  }
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", FIcon, lines)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32res", FWin32Resources, lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

} // namespace Orvel
