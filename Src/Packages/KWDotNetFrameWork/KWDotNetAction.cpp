/*
 * Finds the framework or SDK version that a .NET tool action runs against and the path of its
 * executable. The version is either the action's own or the current default, and folders and tools
 * are then looked up through DotNetFrameWorkInfoService. BeforeGetCommandLine reports an old or
 * missing version, while GetExecutable prefers the Microsoft tool and falls back to its Mono
 * counterpart.
 */
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

using KWDotNetUtils::FileExists;

namespace {

std::string HostedFrameworkVersion() {
  auto options = CLROptions();
  return options ? options->GetHostedFrameworkVersion() : "v4.0";
}

} // namespace

std::string GetDefaultFrameworkVersion() {
  auto entry = DotNetFrameWorkInfoService()->GetFrameWorkByVersion(HostedFrameworkVersion());
  return entry ? entry->GetFrameWorkVersion() : "None";
}

// The hosted framework wins if it has an SDK; otherwise the list is searched from its end for the
// first entry with one. The text "None" means that no SDK was found, and Validate compares against
// it.
std::string GetDefaultSDKVersion() {
  auto service = DotNetFrameWorkInfoService();
  if (auto hosted = service->GetFrameWorkByVersion(HostedFrameworkVersion()); hosted && !hosted->GetSDKLocation().empty())
    return hosted->GetFrameWorkVersion();
  for (int i = service->GetInstalledFrameWorkCount() - 1; i >= 0; --i)
    if (auto entry = service->GetFrameWork(i); entry && !entry->GetSDKLocation().empty())
      return entry->GetFrameWorkVersion();
  return "None";
}

std::string MonoToolName(const std::string& toolName) {
  if (SameText(toolName, "csc.exe")) return "mcs.exe";
  if (SameText(toolName, "msbuild.exe")) return "xbuild.exe";
  return {};
}

// An existing file is kept. If csc.exe is absent but mcs.exe lies in the same folder, that path is
// returned; if neither exists, the original path comes back, so a result is no proof that the file
// exists.
std::string WithMonoTool(const std::string& path) {
  if (path.empty() || FileExists(path)) return path;
  const std::string folder = KWDotNetUtils::FolderOf(path);
  // Relies on FolderOf keeping the trailing separator: the rest is then the bare file name, and
  // folder + mono is a valid path.
  const std::string mono = MonoToolName(path.substr(folder.size()));
  return !mono.empty() && FileExists(folder + mono) ? folder + mono : path;
}

ORVEL_DEFINE_CLASS(TKWDotNetAction, b) {
  using C = TKWDotNetAction;
  b.Prop("OverrideSDKDefault", &C::FOverrideSDKDefault);
  b.Prop("Architecture", &C::FArchitecture).Default(ta32);
  b.Prop("SDKVersion", &C::GetSDKVersion, &C::SetSDKVersion);
}

TKWDotNetAction::TKWDotNetAction() {
  FUseOutputCallback = true;
  FRedirectStdErr = true;
}

TKWDotNetAction::~TKWDotNetAction() = default;

// The override is switched off first so that GetSDKVersion answers with the default. If that is
// below the action's minimum, the action is pinned to the minimum version instead.
void TKWDotNetAction::InitSDKVersion() {
  FOverrideSDKDefault = false;
  const std::string defaultVersion = GetSDKVersion();
  if (IsValidSDKVersion(defaultVersion)) {
    FSDKVersion = defaultVersion;
  } else {
    FOverrideSDKDefault = true;
    FSDKVersion = GetMinimumSDKVersion();
  }
}

std::string TKWDotNetAction::GetSDKVersion() const {
  if (FOverrideSDKDefault) return FSDKVersion;
  return GetDotNetToolType() == ttSDK ? GetDefaultSDKVersion() : GetDefaultFrameworkVersion();
}

void TKWDotNetAction::SetSDKVersion(const std::string& value) {
  // A value set while the action follows the default is dropped, so FOverrideSDKDefault must be
  // true before the version is assigned.
  if (FOverrideSDKDefault) FSDKVersion = value;
}

bool TKWDotNetAction::IsValidSDKVersion(const std::string& version) const {
  return VersionToBigInt(version) >= VersionToBigInt(GetMinimumSDKVersion());
}

// Null when the version is not known to the service; the path getters then return an empty string.
std::shared_ptr<IKWDotNetFrameWork> TKWDotNetAction::Entry() const {
  return DotNetFrameWorkInfoService()->GetFrameWorkByVersion(GetSDKVersion());
}

std::string TKWDotNetAction::GetFrameWorkPath() const {
  auto entry = Entry();
  if (!entry) return {};
  return FArchitecture == ta64 ? entry->GetFrameWork64Location() : entry->GetFrameWorkLocation();
}

std::string TKWDotNetAction::GetSDKPath() const {
  auto entry = Entry();
  if (!entry) return {};
  return FArchitecture == ta64 ? entry->GetSDK64Location() : entry->GetSDKLocation();
}

bool TKWDotNetAction::BeforeGetCommandLine() {
  const std::string version = GetSDKVersion();
  if (!IsValidSDKVersion(version)) {
    SendMessage("The current SDK version (" + version + ") is less than the minimum version required (" +
                    GetMinimumSDKVersion() + ")",
                TStatusTag::Error);
    return false;
  }
  const auto type = GetDotNetToolType();
  if (type == ttNone) return true;
  std::string folder = type == ttSDK ? GetSDKPath() : GetFrameWorkPath();
  // A tool that may come from either place needs just one of the two folders.
  if (type == ttBoth && folder.empty()) folder = GetSDKPath();
  if (!folder.empty()) return true;
  const std::string name = version + (FArchitecture == ta64 ? " 64-bit" : "");
  const char* what = type == ttFramework ? ".NET Framework" : type == ttSDK ? ".NET SDK" : ".NET Framework or SDK";
  SendMessage(std::string("The ") + what + " version you are trying to use (" + name +
                  ") is not installed. Change the version in the action properties or the default in the Kilnworth "
                  "Options.",
              TStatusTag::Error);
  return false;
}

std::string TKWDotNetAction::GetExecutable() {
  auto entry = Entry();
  if (!entry) return {};
  const auto type = GetDotNetToolType();
  const std::string tool = GetDotNetTool();
  switch (type) {
    case ttNone: return tool;
    case ttFramework:
    case ttSDK: return WithMonoTool(entry->GetToolPath(tool, type, FArchitecture));
    case ttBoth: {
      const std::string framework = WithMonoTool(entry->GetToolPath(tool, ttFramework, FArchitecture));
      // The SDK path is returned without a check, so for ttBoth a tool missing from both places
      // yields the SDK path.
      return FileExists(framework) ? framework : WithMonoTool(entry->GetToolPath(tool, ttSDK, FArchitecture));
    }
  }
  return {};
}

std::string TKWDotNetAction::GetStartingDir(const std::string& programFile) { return KWDotNetUtils::FolderOf(programFile); }

bool TKWDotNetAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWExecuteAbstractAction::Validate(error);
  // Looks at the default SDK even when the action overrides its version, since "None" means that
  // no SDK is installed at all.
  if (GetDotNetToolType() == ttSDK && GetDefaultSDKVersion() == "None") {
    Require(error, true, ".NET SDK",
            "No .NET SDKs are currently installed. You will need to install at least one .NET Framework SDK in order "
            "to use this action.");
    ok = false;
  }
  return ok;
}

void TKWDotNetAction::GetHiddenProperties(TStringList& list) const {
  TKWExecuteAbstractAction::GetHiddenProperties(list);
  list.Add("SDKVersion");
}

} // namespace Orvel
