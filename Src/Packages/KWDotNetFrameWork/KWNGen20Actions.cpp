/*
 * Turns the settings of three actions into ngen.exe command lines. Each GetCommandLine first calls
 * the base version, which sets the value separator and adds the command word, and then appends its
 * own arguments. Install and uninstall share the helpers for assembly, scenarios and
 * configuration, while update adds only its queue and verbose switches. A path or name that cannot
 * be expanded stops the command line with an exception.
 */
#include "Packages/KWDotNetFrameWork/KWNGen20Actions.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

namespace {

// The stored values of install and uninstall, in their order.
template <class C>
void AssemblyProps(TClassBuilder<C>& b) {
  // The strings are the names under which values are stored, so renaming one would lose that value
  // from existing projects.
  b.Prop("AssemblyName", &C::FAssemblyName);
  b.Prop("AssemblyPath", &C::FAssemblyPath);
  b.Prop("UseAssemblyName", &C::FUseAssemblyName);
  b.Prop("Debug", &C::FDebug);
  b.Prop("Profile", &C::FProfile);
  b.Prop("NoDep", &C::FNoDep);
  b.Prop("UseExecConfig", &C::FUseExecConfig);
  b.Prop("ExeConfigPath", &C::FExeConfigPath);
  b.Prop("UseAppBase", &C::FUseAppBase);
  b.Prop("AppBasePath", &C::FAppBasePath);
  b.Prop("Queued", &C::FQueued);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWNGen20BaseAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWNGen20InstallAction, b) {
  using C = TKWNGen20InstallAction;
  KWActionInfo(b, "NGen 2.0 Install Native Image");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.ngen.install");
  AssemblyProps(b);
  // Must equal the value the constructor assigns, since the field itself starts at 0 in the base
  // class.
  b.Prop("QueuePriority", &C::FQueuePriority).Default(3);
  b.Prop("Verbose", &C::FVerbose);
}

ORVEL_DEFINE_CLASS(TKWNGen20UninstallAction, b) {
  KWActionInfo(b, "NGen 2.0 Uninstall Native Image");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.ngen.uninstall");
  AssemblyProps(b);
  b.Prop("Verbose", &TKWNGen20UninstallAction::FVerbose);
}

ORVEL_DEFINE_CLASS(TKWNGen20UpdateAction, b) {
  using C = TKWNGen20UpdateAction;
  KWActionInfo(b, "NGen 2.0 Update Native Images");
  b.ClassAttr<SerializeAsAttribute>("action.dotnet.ngen.update");
  // Only the two values that the update command line reads are stored.
  b.Prop("Queued", &C::FQueued);
  b.Prop("Verbose", &C::FVerbose);
}

TKWNGen20InstallAction::TKWNGen20InstallAction() { FQueuePriority = 3; }

// Shows whichever of name or path is in use, unexpanded.
std::string TKWNGen20BaseAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + (FUseAssemblyName ? FAssemblyName : FAssemblyPath) + " ]";
}

// Has to run before other arguments are added, because ngen.exe expects its command word first.
// The separator makes a switch and its value read like "/queue:3".
bool TKWNGen20BaseAction::GetCommandLine(ICommandLineBuilder& builder) {
  builder.SetDefValueSep(":");
  builder.AddArgument(GetNGenCommand(), "", qtNone);
  return true;
}

// An assembly given by name has no folder to start in. A path that fails to expand gives only a
// warning and an empty folder here; AddAssemblyName is what raises for it.
std::string TKWNGen20BaseAction::GetStartingDir(const std::string&) {
  if (FUseAssemblyName) return {};
  std::string path;
  if (!TryExpandExpression("Assembly Path", FAssemblyPath, path, true)) {
    SendMessage("Warning : Assembly Path could not be expanded.", TStatusTag::Warning);
    return {};
  }
  std::string folder = KWDotNetUtils::FolderOf(path);
  // Drops the final character, the trailing delimiter, but leaves a one-character folder such as
  // "\" whole.
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

void TKWNGen20BaseAction::BeforeExecute(ICommandLineBuilder& builder) {
  TKWDotNetAction::BeforeExecute(builder);
  SendMessage("Command line : ngen " + builder.GetAsLogString(), TStatusTag::Information);
}

void TKWNGen20BaseAction::AddAssemblyName(ICommandLineBuilder& builder) {
  const char* label = FUseAssemblyName ? "Assembly Name" : "Assembly Path";
  std::string value;
  if (!TryExpandExpression(label, FUseAssemblyName ? FAssemblyName : FAssemblyPath, value, true))
    throw Exception(std::string(label) + " could not be expanded.");
  if (value.find(' ') != std::string::npos && value.find('"') == std::string::npos) value = "\"" + value + "\"";
  builder.AddArgument(value, "", qtNone);
}

// These switches take no value and need no expansion; the flags are independent and may be
// combined.
void TKWNGen20BaseAction::AddScenarios(ICommandLineBuilder& builder) {
  for (const auto& [set, name] : {std::pair<bool, const char*>{FDebug, "/Debug"}, {FProfile, "/Profile"}, {FNoDep, "/NoDependencies"}})
    if (set) builder.AddArgument(name, "", qtNone);
}

// Each path is looked at only when its flag is set, so an invalid path behind a cleared flag does
// no harm.
void TKWNGen20BaseAction::AddConfig(ICommandLineBuilder& builder) {
  std::string value;
  if (FUseExecConfig) {
    if (!TryExpandExpression("Exe Config Path", FExeConfigPath, value, true)) throw Exception("Exe Config Path is invalid.");
    builder.AddArgument("/ExeConfig", value, qtAutoDouble);
  }
  if (FUseAppBase) {
    if (!TryExpandExpression("App base path", FAppBasePath, value, true)) throw Exception("App base path is invalid.");
    builder.AddArgument("/AppBase", value, qtAutoDouble);
  }
}

bool TKWNGen20InstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  TKWNGen20BaseAction::GetCommandLine(builder);
  AddAssemblyName(builder);
  AddScenarios(builder);
  AddConfig(builder);
  // The priority matters only for queued work. With the default of 3 the argument is "/queue:3".
  if (FQueued) builder.AddArgument("/queue", std::to_string(FQueuePriority), qtNone);
  if (FVerbose) builder.AddArgument("/verbose", "", qtNone);
  return true;
}

bool TKWNGen20UninstallAction::GetCommandLine(ICommandLineBuilder& builder) {
  TKWNGen20BaseAction::GetCommandLine(builder);
  AddAssemblyName(builder);
  AddScenarios(builder);
  AddConfig(builder);
  // Uninstall stores no priority, so the switch stands alone.
  if (FQueued) builder.AddArgument("/queue", "", qtNone);
  if (FVerbose) builder.AddArgument("/verbose", "", qtNone);
  return true;
}

bool TKWNGen20UpdateAction::GetCommandLine(ICommandLineBuilder& builder) {
  TKWNGen20BaseAction::GetCommandLine(builder);
  if (FQueued) builder.AddArgument("/queue", "", qtNone);
  if (FVerbose) builder.AddArgument("/verbose", "", qtNone);
  return true;
}

} // namespace Orvel
