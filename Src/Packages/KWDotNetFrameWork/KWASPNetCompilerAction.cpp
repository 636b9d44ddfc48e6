/*
 * Publishes the action's settings as properties and turns them into the arguments of the ASP.NET
 * precompiler. GetCommandLine lets the base class add its part first, then adds the application,
 * the output choice and the signing options in that order. Each value is expanded on the way, and
 * the first one that fails stops the build of the command line with false. BeforeExecute logs the
 * command once the base class has done its own preparation.
 */
#include "Packages/KWDotNetFrameWork/KWASPNetCompilerAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TASPNetCompilerAction, b) {
  using C = TASPNetCompilerAction;
  KWActionInfo(b, "Precompile ASP.NET 2.0 Application");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.asp.net.compiler");
  // Matches the member's initial value in the class; change the two together.
  b.Prop("UsePathSpecifier", &C::FUsePathSpecifier).Default(apVirtual);
  b.Prop("FullMetabasePath", &C::FFullMetabasePath);
  b.Prop("VirtualDirPath", &C::FVirtualDirPath);
  b.Prop("PhysicalDirPath", &C::FPhysicalDirPath);
  b.Prop("MakeUpdatable", &C::FMakeUpdatable);
  b.Prop("Overwrite", &C::FOverwrite);
  b.Prop("Debug", &C::FDebug);
  b.Prop("UseTargetDir", &C::FUseTargetDir);
  b.Prop("TargetDirPath", &C::FTargetDirPath);
  b.Prop("FullRebuild", &C::FFullRebuild);
  b.Prop("UseStrongName", &C::FUseStrongName).Default(snNone);
  b.Prop("KeyFilePath", &C::FKeyFilePath);
  b.Prop("KeyContainerName", &C::FKeyContainerName);
  b.Prop("AllowPartiallyTrusted", &C::FAllowPartiallyTrusted);
  b.Prop("DelaySigning", &C::FDelaySigning);
  b.Prop("FixedNames", &C::FFixedNames);
  b.Prop("ErrorStack", &C::FErrorStack);
  b.Prop("StartingDirectory", &C::FStartingDirectory);
}

// Called from this constructor's body, where virtual calls already reach this class's overrides,
// such as GetMinimumSDKVersion.
TASPNetCompilerAction::TASPNetCompilerAction() { InitSDKVersion(); }
TASPNetCompilerAction::~TASPNetCompilerAction() = default;

std::string TASPNetCompilerAction::GetFormattedDescription() const {
  // With apVirtualPhysical the virtual path is shown, not the physical folder.
  return GetActionName() + " [ " + (FUsePathSpecifier == apMetabase ? FFullMetabasePath : FVirtualDirPath) + " ]";
}

bool TASPNetCompilerAction::AddValue(ICommandLineBuilder& builder, const char* switchText, const char* propName,
                                     const std::string& value) {
  std::string expanded;
  // Nothing is added to the builder when expansion fails, so no switch is left without its value.
  if (!TryExpandExpression(propName, value, expanded, true)) return false;
  builder.AddArgument(switchText, expanded, qtAutoDouble);
  return true;
}

bool TASPNetCompilerAction::GetCommandLine(ICommandLineBuilder& builder) {
  if (!TKWDotNetAction::GetCommandLine(builder)) return false;
  auto bare = [&](bool on, const char* switchText) {
    if (on) builder.AddArgument(switchText, "", qtNone);
  };
  // The metabase path names the application by itself; the physical folder is only passed together
  // with a virtual path.
  if (FUsePathSpecifier == apMetabase) {
    if (!AddValue(builder, "-m", "Full IIS Metabase Path", FFullMetabasePath)) return false;
  } else {
    if (!AddValue(builder, "-v", "Virtual Directory Path", FVirtualDirPath)) return false;
    if (FUsePathSpecifier == apVirtualPhysical && !AddValue(builder, "-p", "Physical Directory Path", FPhysicalDirPath))
      return false;
  }
  // Updatable, overwrite, debug and fixed names are passed only with a target folder, and a full
  // rebuild only without one. Settings of the other mode are ignored, not reported.
  if (FUseTargetDir) {
    bare(FMakeUpdatable, "-u");
    bare(FOverwrite, "-f");
    bare(FDebug, "-d");
    std::string target;
    if (!TryExpandExpression("Target Directory Path", FTargetDirPath, target, true)) return false;
    // The target has no switch of its own; the tool recognises it by its position.
    builder.AddArgument("", target, qtAutoDouble);
    bare(FFixedNames, "-fixednames");
  } else {
    bare(FFullRebuild, "-c");
  }
  bare(FErrorStack, "-errorstack");
  if (FUseStrongName == snKeyFile) return AddValue(builder, "-keyfile", "Key File Path", FKeyFilePath);
  if (FUseStrongName == snKeyContainer) {
    if (!AddValue(builder, "-keycontainer", "Key Container Name", FKeyContainerName)) return false;
    bare(FAllowPartiallyTrusted, "-aptca");
    bare(FDelaySigning, "-delaySign");
  }
  return true;
}

void TASPNetCompilerAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command Line: " + GetDotNetTool() + " " + builder.GetAsLogString(), TStatusTag::Information);
}

std::string TASPNetCompilerAction::GetStartingDir(const std::string& /*programFile*/) {
  std::string dir;
  // A folder that does not expand gives an empty string here and does not by itself report failure
  // to the caller.
  if (!TryExpandExpression("Starting Directory", FStartingDirectory, dir, false)) return {};
  return dir;
}

} // namespace Orvel
