#include "Packages/KWDotNetFrameWork/KWMSBuildFrames.h"

#include <algorithm>

#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildProjectInfo.h"

namespace Orvel {

namespace {

TMSBuildAction& MSBuild(IKWAction& a) { return dynamic_cast<TMSBuildAction&>(a); }

const std::vector<std::string> kGenerations = {"v2.0",  "v3.0",  "v3.5",  "v4.0",  "v12.0",
                                               "v14.0", "v15.0", "v16.0", "v17.0", "v18.0"};

std::vector<std::string> SplitLines(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  std::vector<std::string> out;
  for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  return out;
}

std::string Extension(const std::string& path) {
  const size_t dot = path.find_last_of('.'), cut = path.find_last_of("/\\");
  return dot == std::string::npos || (cut != std::string::npos && dot < cut) ? std::string() : path.substr(dot);
}

} // namespace

// ---- MS Build ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TMSBuildProjectFrame, b) { (void)b; }

TMSBuildProjectFrame::TMSBuildProjectFrame() {
  FCaption = "MS Build";
  AddControl("txtBuildFile");
  BindProp("txtBuildFile", "BuildFile");
  AddBrowse("txtBuildFile.Browse", "txtBuildFile",
            "MSBuild Files (*.*proj, *.sln)|*.*proj;*.sln|Project Files (*.proj; *.csproj; *.vbproj; *.vjsproj; *.wdproj, "
            "*.vcxproj)|*.proj;*.csproj;*.vbproj;*.vjsproj;*.wdproj;*.vcxproj|Solution Files (*.sln)|*.sln|Text Files "
            "(*.txt)|*.txt|All files|*.*");
  AddControl("cboMSBuildVersion").Items = kGenerations;
  BindText("cboMSBuildVersion",
           [this](IKWAction& a) {
             const int index = static_cast<int>(MSBuild(a).FMSBuildVersion);
             SetItemIndex("cboMSBuildVersion", index < int(kGenerations.size()) ? index : -1);
             return index < int(kGenerations.size()) ? kGenerations[index] : std::string();
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("cboMSBuildVersion");
             MSBuild(a).FMSBuildVersion = index < 0 ? vUnknown : static_cast<TMSBuildVersion>(index);
           });
  AddControl("chkUse64BitMSBuild");
  BindChecked("chkUse64BitMSBuild", [](IKWAction& a) { return MSBuild(a).FArchitecture == ta64; },
              [](IKWAction& a, bool v) { MSBuild(a).FArchitecture = v ? ta64 : ta32; });
  AddControl("txtTargets");
  BindProp("txtTargets", "Targets");
  AddControl("cbLogLevel").Items = {"Quiet", "Minimal", "Normal", "Detailed", "Diagnostic"};
  BindText("cbLogLevel",
           [this](IKWAction& a) {
             SetItemIndex("cbLogLevel", static_cast<int>(MSBuild(a).FLogLevel));
             return Items("cbLogLevel")[ItemIndex("cbLogLevel")];
           },
           [this](IKWAction& a, const std::string&) {
             if (const int index = ItemIndex("cbLogLevel"); index >= 0) MSBuild(a).FLogLevel = static_cast<TMSLogLevel>(index);
           });
  for (auto [control, property] : {std::pair{"chkAllTargets", "DesignTimeShowAllTargets"},
                                   {"chkStructuredLog", "StructuredLogging"}, {"chkNoLogo", "NoLogo"},
                                   {"chkDisableNodeReuse", "DisableNodeReuse"}}) {
    AddControl(control);
    BindFlag(control, property);
  }
  AddControl("lblMaxCPUs");
  auto& cpus = AddControl("cmbMaxCPUs");
  cpus.Items = {"All Available"};
  for (int i = 1; i <= 10; ++i) cpus.Items.push_back(std::to_string(i));
  cpus.Selection = {0};
  BindText("cmbMaxCPUs", [](IKWAction&) { return std::string(); },
           [this](IKWAction& a, const std::string&) { MSBuild(a).FMaxCPUCount = std::max(0, ItemIndex("cmbMaxCPUs")); });
  AddRule([this] {
    const bool parallel = ItemIndex("cboMSBuildVersion") >= static_cast<int>(v35);
    for (const char* control : {"lblMaxCPUs", "cmbMaxCPUs", "chkDisableNodeReuse"}) SetEnabled(control, parallel);
  });
  for (const char* trigger : {"cboMSBuildVersion", "chkAllTargets"}) OnChange(trigger, [this] { Reload(); });
  // Every change of the file, typed, browsed or read, reads the project anew.
  AddRule([this] {
    if (Text("txtBuildFile") != FReadFile) {
      FReadFile = Text("txtBuildFile");
      Reload();
    }
  });
}

void TMSBuildProjectFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  UpdateEnabling();
  if (action && Enabled("cmbMaxCPUs")) {
    const int count = MSBuild(*action).FMaxCPUCount;
    SetItemIndex("cmbMaxCPUs", count >= 0 && count <= 10 ? count : -1);
  }
}

void TMSBuildProjectFrame::Reload() {
  std::string path = Text("txtBuildFile");
  if (Action()) {
    try {
      const std::string expanded = Action()->ExpandExpressionDefaults(path, false);
      if (!expanded.empty()) path = expanded;
    } catch (const std::exception&) {
    }
  }
  if (!KWDotNetUtils::FileExists(path) || Extension(path) == ".sln") return;
  try {
    const int generation = ItemIndex("cboMSBuildVersion");
    FLastFrameworkVersion = generation >= static_cast<int>(v12) ? "v4.0" : Text("cboMSBuildVersion");
    TMSBuildProjectInfo info(FLastFrameworkVersion, path);
    SetItems("txtTargets", SplitLines(info.GetTargetNames(Checked("chkAllTargets"))));
    auto owner = FOwner.lock();
    for (int i = 0; owner && i < owner->GetPageCount(); ++i)
      if (auto page = std::dynamic_pointer_cast<IKWMSBuildPropertyPage>(owner->GetPage(i)))
        page->SetPropertyList(info.GetPropertyNames(false), info.GetPropertyNames(true));
  } catch (const std::exception&) {
    // A project that cannot be read offers what the lists held.
  }
}

// ---- Project Properties -----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TMSBuildPropertyFrame, b) { (void)b; }

TMSBuildPropertyFrame::TMSBuildPropertyFrame() {
  FCaption = "Project Properties";
  BindValueList("veProperties", "Properties");
  AddControl("lbProjectProperties");
  AddControl("chkShowImported");
  BindFlag("chkShowImported", "DesignTimeShowAllProperties");
  OnChange("chkShowImported", [this] { Refresh(); });
  AddCommand("Pick", [this] { Pick(); });
}

void TMSBuildPropertyFrame::DoReadActionData(const std::shared_ptr<IKWAction>&) { Refresh(); }

void TMSBuildPropertyFrame::SetPropertyList(const std::string& fromProject, const std::string& all) {
  FPropsFromProject = fromProject;
  FAllProperties = all;
  Refresh();
}

void TMSBuildPropertyFrame::Refresh() {
  auto names = SplitLines(Checked("chkShowImported") ? FAllProperties : FPropsFromProject);
  std::erase_if(names, [this](const std::string& name) {
    for (int row = 0; row < int(Items("veProperties").size()); ++row)
      if (RowName(row) == name) return true;
    return false;
  });
  SetItems("lbProjectProperties", names);
  SetEnabled("lbProjectProperties", !names.empty());
}

void TMSBuildPropertyFrame::Pick() {
  const int index = ItemIndex("lbProjectProperties");
  if (index < 0) return;
  const std::string name = Items("lbProjectProperties")[index];
  auto rows = Items("veProperties");
  for (int row = 0; row < int(rows.size()); ++row)
    if (RowName(row) == name) return;
  // The empty row the editor shows for no properties is taken by the first pick.
  if (rows.size() == 1 && rows[0] == "=") rows.clear();
  rows.push_back(name + "=");
  SetItems("veProperties", rows);
  auto list = Items("lbProjectProperties");
  list.erase(list.begin() + index);
  SetItems("lbProjectProperties", list);
  SetEnabled("lbProjectProperties", !list.empty());
}

} // namespace Orvel
