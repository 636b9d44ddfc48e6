#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames.h"

#include <algorithm>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

namespace {

constexpr const char* kPanel[] = {"pnlSDKVersion", "lblSDKVer", "rbUseDefaultSDK", "rbUseSDK", "cbSDKs",
                                  "chkUse64BitTools"};

} // namespace

ORVEL_DEFINE_CLASS(TDotNetToolBaseFrame, b) { (void)b; }

TDotNetToolBaseFrame::TDotNetToolBaseFrame() {
  AddControl("lblMain").Text = "Output file";
  for (const char* control : kPanel) AddControl(control);
  for (const char* radio : {"rbUseDefaultSDK", "rbUseSDK"})
    OnChange(radio, [this, radio] {
      if (Checked(radio)) SetChecked(radio == std::string("rbUseSDK") ? "rbUseDefaultSDK" : "rbUseSDK", false);
    });
  OnChange("cbSDKs", [this] {
    SetChecked("rbUseSDK", true);
    SetChecked("rbUseDefaultSDK", false);
  });
}

void TDotNetToolBaseFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* tool = dynamic_cast<TKWDotNetAction*>(action.get());
  FToolType = tool ? tool->GetDotNetToolType() : ttNone;
  for (const char* control : kPanel) SetVisible(control, FToolType != ttNone);
  if (FToolType == ttNone) return;
  const bool framework = FToolType == ttFramework;
  SetText("lblSDKVer", framework ? "Framework Version" : "SDK version");
  std::string useDefault = framework ? "Use default Framework version" : "Use default SDK version";
  SetText("rbUseSDK", "Use");
  SetChecked("rbUseSDK", tool->FOverrideSDKDefault);
  SetChecked("rbUseDefaultSDK", !tool->FOverrideSDKDefault);
  SetEnabled("rbUseDefaultSDK", true);
  SetChecked("chkUse64BitTools", tool->FArchitecture == ta64);
  const std::string defaultVersion = framework ? GetDefaultFrameworkVersion() : GetDefaultSDKVersion();
  if (defaultVersion == "None") {
    useDefault += " (No SDKs were found)";
  } else {
    useDefault += " (" + defaultVersion + ")";
    if (!tool->IsValidSDKVersion(defaultVersion)) {
      useDefault += " (Not a supported version for this action)";
      SetEnabled("rbUseDefaultSDK", false);
      SetChecked("rbUseDefaultSDK", false);
      SetChecked("rbUseSDK", true);
    }
  }
  SetText("rbUseDefaultSDK", useDefault);
  std::vector<std::string> versions;
  if (auto service = DotNetFrameWorkInfoService())
    for (int i = 0; i < service->GetInstalledFrameWorkCount(); ++i) {
      auto entry = service->GetFrameWork(i);
      const std::string version = entry->GetFrameWorkVersion();
      if (FToolType == ttSDK && entry->GetSDKLocation().empty()) continue;
      if (tool->IsValidSDKVersion(version) && std::find(versions.begin(), versions.end(), version) == versions.end())
        versions.push_back(version);
    }
  SetItems("cbSDKs", versions);
  auto chosen = std::find(versions.begin(), versions.end(), tool->GetSDKVersion());
  SetItemIndex("cbSDKs", chosen != versions.end() ? int(chosen - versions.begin()) : versions.empty() ? -1 : 0);
}

void TDotNetToolBaseFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* tool = dynamic_cast<TKWDotNetAction*>(action.get());
  if (!tool || FToolType == ttNone) return;
  tool->FOverrideSDKDefault = Checked("rbUseSDK");
  if (const int index = ItemIndex("cbSDKs"); index >= 0) tool->SetSDKVersion(Items("cbSDKs")[index]);
  tool->FArchitecture = Checked("chkUse64BitTools") ? ta64 : ta32;
}

ORVEL_DEFINE_CLASS(TDotNetToolGenericVersionFrame, b) { (void)b; }

TDotNetToolGenericVersionFrame::TDotNetToolGenericVersionFrame() {
  FCaption = "Framework Version";
  SetVisible("lblMain", false);
}

void TDotNetToolGenericVersionFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  TDotNetToolBaseFrame::DoReadActionData(action);
  FCaption = FToolType == ttFramework ? "Framework Version" : "SDK Version";
}

} // namespace Orvel
