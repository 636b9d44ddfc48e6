#include "Packages/KWDotNetFrameWork/KWVBDotNetCompilerAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWCustomVBDotNetCompilerAction, b) { KWActionInfo(b, "Microsoft VB.NET Compiler", "Visual Basic"); }

ORVEL_DEFINE_CLASS(TKWVBDotNetCompilerAction, b) {
  using C = TKWVBDotNetCompilerAction;
  b.ClassAttr<SerializeAsAttribute>("action.vb.net");
  b.Prop("NoLogo", &C::FNoLogo);
  b.Prop("OutputInUTF8", &C::FOutputInUTF8);
  b.Prop("Verbose", &C::FVerbose);
  b.Prop("Optimize", &C::FOptimize);
  b.Prop("TargetCF", &C::FTargetCF);
  b.Prop("OutputFile", &C::FOutputFile);
  b.Prop("Target", &C::FTarget).Default(Lib);
  b.Prop("Modules", &C::FModules);
  b.Prop("DelaySign", &C::FDelaySign);
  b.Prop("Imports", &C::FImports);
  b.Prop("KeyContainer", &C::FKeyContainer);
  b.Prop("KeyFile", &C::FKeyFile);
  b.Prop("LibLocations", &C::FLibLocations);
  b.Prop("References", &C::FReferences);
  b.Prop("Debug", &C::FDebug).Default(DebugFull);
  b.Prop("SupressWarnings", &C::FSupressWarnings);
  b.Prop("Quiet", &C::FQuiet);
  b.Prop("RemoveIntChecks", &C::FRemoveIntChecks);
  b.Prop("WarnAsError", &C::FWarnAsError);
  b.Prop("OptionExplicit", &C::FOptionExplicit);
  b.Prop("OptionStrict", &C::FOptionStrict);
  b.Prop("OptionCompare", &C::FOptionCompare).Default(OptCompareBinary);
  b.Prop("Defines", &C::FDefines);
  b.Prop("LinkResources", &C::FLinkResources);
  b.Prop("Resources", &C::FResources);
  b.Prop("Icon", &C::FIcon);
  b.Prop("Win32Resources", &C::FWin32Resources);
  b.Prop("BaseAddress", &C::FBaseAddress);
  b.Prop("MainClass", &C::FMainClass);
  b.Prop("RecurseDir", &C::FRecurseDir);
  b.Prop("RecurseFiles", &C::FRecurseFiles);
  b.Prop("RootNameSpace", &C::FRootNameSpace);
  b.Prop("SDKPath", &C::FSDKPath);
  b.Prop("Files", &C::FFiles);
  b.Prop("ProjectDir", &C::FProjectDir);
}

TKWCustomVBDotNetCompilerAction::TKWCustomVBDotNetCompilerAction() { TKWCustomVBDotNetCompilerAction::ResetOptions(); }
TKWCustomVBDotNetCompilerAction::~TKWCustomVBDotNetCompilerAction() = default;

TKWVBDotNetCompilerAction::TKWVBDotNetCompilerAction() = default;
TKWVBDotNetCompilerAction::~TKWVBDotNetCompilerAction() = default;

void TKWCustomVBDotNetCompilerAction::ResetOptions() {
  TKWManagedCompilerAction::ResetOptions();
  FVerbose = false;
  FTargetCF = false;
  FImports.clear();
  FRemoveIntChecks = false;
  FQuiet = false;
  FOptionExplicit = false;
  FOptionStrict = false;
  FOptionCompare = OptCompareBinary;
  FDelaySign = false;
  FKeyContainer.clear();
  FKeyFile.clear();
  FRootNameSpace.clear();
}

bool TKWCustomVBDotNetCompilerAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  return ValidateFiles(error, FFiles.empty());
}

bool TKWCustomVBDotNetCompilerAction::GenerateResponseFile(const std::string& projectDir, TStringList& lines) {
  if (FTargetCF || IsCompactFramework()) lines.Add("/netcf");
  if (FVerbose) lines.Add("/verbose");
  if (FDelaySign) lines.Add("/delaysign");
  if (!AddOptionToResponseFile("/imports", "Import namespace", FImports, "", lines, false, ",")) return false;
  if (!AddOptionToResponseFile("/keycontainer", "Key Container", FKeyContainer, "", lines, false, ",")) return false;
  if (!AddOptionToResponseFile("/keyfile", "Key File", FKeyFile, "", lines, false, ",")) return false;
  if (FQuiet) lines.Add("/quiet");
  if (FRemoveIntChecks) lines.Add("/removeintchecks");
  if (FOptionExplicit) lines.Add("/optionexplicit");
  if (FOptionStrict) lines.Add("/optionstrict");
  if (FOptionCompare == OptCompareText) lines.Add("/optioncompare:text");
  if (!AddOptionToResponseFile("/sdkpath", "SDK Path", FSDKPath, "", lines, false, ",")) return false;
  if (!AddOptionToResponseFile("/rootnamespace", "Root NameSpace", FRootNameSpace, "", lines, false, ",")) return false;
  if (!AddMultiplePathsToResponseFile("Library Paths", "libpath", FLibLocations, lines)) return false;
  if (!AddMultiplePathsToResponseFile("Icons", "win32icon", FIcon, lines)) return false;
  if (!AddMultiplePathsToResponseFile("Win32 Resources", "win32resource", FWin32Resources, lines)) return false;
  return TKWManagedCompilerAction::GenerateResponseFile(projectDir, lines);
}

} // namespace Orvel
