#include "Packages/KWDotNetFrameWork/KWDotNetCompilerFrames.h"

#include <algorithm>
#include <filesystem>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"
#include "Forms/KWPathEditor.h"
#include "Packages/KWDotNetFrameWork/KWDotNetManagedCompilerAction.h"

namespace Orvel {

namespace {

TObject& Object(IKWAction& action) { return dynamic_cast<TObject&>(action); }

const char* const kTargetValues[] = {"Exe", "Lib", "Module", "WindowsExe"};

// Checking one radio of a group clears the others.
void GroupRadios(TKWControlModel& page, const std::vector<std::string>& radios) {
  for (const auto& radio : radios)
    page.OnChange(radio, [&page, radio, radios] {
      if (!page.Checked(radio)) return;
      for (const auto& other : radios)
        if (other != radio) page.SetChecked(other, false);
    });
}

} // namespace

ORVEL_DEFINE_CLASS(TKWCSharpProjectEditor, b) { (void)b; }

// ---- Page base

ORVEL_DEFINE_CLASS(TDotNetCompilerPage, b) { (void)b; }

TDotNetCompilerPage::TDotNetCompilerPage(bool versionPanel) : FVersionPanel(versionPanel) {
  if (versionPanel) return;
  for (const auto& name : ControlNames()) SetVisible(name, false);
}

TDotNetCompilerPage::~TDotNetCompilerPage() = default;

void TDotNetCompilerPage::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  if (FVersionPanel) TDotNetToolBaseFrame::DoReadActionData(action);
}

void TDotNetCompilerPage::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  if (FVersionPanel) TDotNetToolBaseFrame::DoWriteActionData(action);
}

void TDotNetCompilerPage::BindProps(const std::vector<const char*>& names) {
  for (const char* name : names) BindProp(name, name);
}

void TDotNetCompilerPage::BindFlags(const std::vector<const char*>& names) {
  for (const char* name : names) BindFlag(name, name);
}

void TDotNetCompilerPage::BindEnumCombo(const std::string& control, const std::string& property,
                                        std::vector<std::string> items) {
  AddControl(control).Items = std::move(items);
  BindText(
      control,
      [this, control, property](IKWAction& a) {
        const auto* info = Object(a).ClassType().FindProperty(property);
        const int64_t at = info && info->GetOrd ? info->GetOrd(Object(a)) : -1;
        const auto& list = Items(control);
        return at >= 0 && at < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(at)] : std::string();
      },
      [this, control, property](IKWAction& a, const std::string& text) {
        const auto& list = Items(control);
        const auto at = std::find(list.begin(), list.end(), text);
        const auto* info = Object(a).ClassType().FindProperty(property);
        if (at != list.end() && info && info->SetOrd) info->SetOrd(Object(a), at - list.begin());
      });
}

void TDotNetCompilerPage::BindDebugCombo() { BindEnumCombo("Debug", "Debug", {"Debug Off", "Full Debug", "Debug PDB Only"}); }

void TDotNetCompilerPage::BindBaseAddress() {
  BindProp("BaseAddress", "BaseAddress");
  SetHint("BaseAddress", "(decimal, hexadecimal, or octal number - if target is dll)");
}

void TDotNetCompilerPage::BindSupressWarnings() {
  BindProp("SupressWarnings", "SupressWarnings");
  SetHint("SupressWarnings", "Separate multiple warning numbers with a comma");
}

void TDotNetCompilerPage::BindWarningCombo() {
  BindEnumCombo("WarningLevel", "WarningLevel",
                {"0 - Turns off emission of all warning messages.", "1 - Displays severe warning messages.",
                 "2 - Displays level 1 warnings plus certain, less-severe warnings.",
                 "3 - Displays level 2 warnings plus certain, less-severe warnings",
                 "4 - Displays all level 3 warnings plus informational warnings."});
}

void TDotNetCompilerPage::AddCodePage() {
  BindProp("CodePage", "CodePage");
  AddControl("CodePageName");
  AddRule([this] {
    int number = 0;
    const std::string text = Trim(Text("CodePage"));
    SetText("CodePageName", text.empty() ? std::string()
                            : TryStrToInt(text, number) ? TUnicodeUtils::CodePageToString(static_cast<unsigned>(number))
                                                        : std::string("unknown"));
  });
  AddCommand("ChooseCodePage", [this] {
    TCodePageForm form;
    if (form.ShowModal() == mrOK) Edit("CodePage", std::to_string(form.GetCodePage()));
  });
}

void TDotNetCompilerPage::AddResourceListBrowse(const std::string& command, const std::string& edit) {
  AddCommand(command, [this, edit] {
    std::string list = Text(edit);
    if (EditResourceList("Resource Files",
                         "Resource Files (*.resource)|*.resource|Resources Files (*.resources)|*.resources|All Files (*.*)|*.*",
                         list))
      Edit(edit, list);
  });
}

void TDotNetCompilerPage::AddPathListBrowse(const std::string& command, const std::string& edit, const std::string& caption,
                                            const std::string& title, char separator, const std::string& mask, bool files,
                                            bool hideBrowse) {
  AddCommand(command, [=, this] {
    std::string path = Text(edit);
    if (KWForms::EditPath(Action(), path, caption, title, mask, 0, separator,
                          files ? KWForms::poSelectFile : KWForms::poSelectDir, hideBrowse))
      Edit(edit, path);
  });
}

void TDotNetCompilerPage::BindEnumRadios(const std::vector<std::pair<std::string, std::string>>& radioValues,
                                         const std::string& property) {
  std::vector<std::string> radios;
  for (const auto& [radio, value] : radioValues) {
    AddControl(radio);
    radios.push_back(radio);
    const std::string v = value;
    BindChecked(
        radio, [property, v](IKWAction& a) { return SameText(GetPropAsString(Object(a), property), v); },
        [property, v](IKWAction& a, bool checked) {
          if (checked) SetPropAsString(Object(a), property, v);
        });
  }
  GroupRadios(*this, radios);
}

std::string TDotNetCompilerPage::Expanded(const std::string& text) const {
  auto* action = dynamic_cast<TKWAction*>(Action().get());
  std::string out;
  return action && action->TryExpandExpression("", text, out, false) ? out : text;
}

void TDotNetCompilerPage::AddDefinesBrowse() {
  AddPathListBrowse("BrowseDefines", "Defines", "Define Preprocessor Symbols", "Preprocessor Symbols", ';', "", false, true);
}

void TDotNetCompilerPage::AddFolderBrowse(const std::string& command, const std::string& edit, const std::string& title) {
  AddCommand(command, [=, this] {
    std::string folder;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text(edit), folder, title)) Edit(edit, folder);
  });
}

void TDotNetCompilerPage::AddFileBrowse(const std::string& command, const std::string& edit, const std::string& title,
                                        const std::function<std::string()>& filter, const std::function<int()>& filterIndex) {
  AddCommand(command, [=, this] {
    TFileDialogRequest request;
    request.Title = title;
    request.FileName = Expanded(Text(edit));
    request.Filter = filter();
    if (filterIndex) request.FilterIndex = filterIndex();
    if (ShowFileDialog(request) && !request.Files.empty()) Edit(edit, request.Files.front());
  });
}

// ---- File compiler pages

ORVEL_DEFINE_CLASS(TCompilerMainFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCSharpCompilerMainFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBDOTNETCompilerMainFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpCompilerMainFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCSharpCompilerOptionsFrame, b) { (void)b; }

const std::vector<std::string>& TCompilerMainFrame::TargetNames() {
  static const std::vector<std::string> names = {"Executable", "Library", "Module", "Windows Executable"};
  return names;
}

TCompilerMainFrame::TCompilerMainFrame(const std::string& extension, const std::vector<const char*>& texts,
                                       const std::vector<const char*>& flags)
    : TDotNetCompilerPage(true) {
  FCaption = "Files && Directories";
  const bool csharp = extension == "cs";
  BindProps({"Files", "RecurseDir", "RecurseFiles", "ProjectDir", "OutputFile"});
  BindProps(texts);
  BindFlags(flags);
  SetHint("Files", "(eg. *." + extension + " or MyFile." + extension + ", separate multiple files with a semicolon)");
  SetHint("RecurseDir", csharp ? "Optional - blank = All subdirectories" : "Optional - eg. dir1\\dir2\\");
  AddFolderBrowse("BrowseProjectDir", "ProjectDir", "Select the working folder");
  AddPathListBrowse("BrowseFiles", "Files", "Files to compile", "Files", ';', "*.*", !csharp, false);
  const std::string outputFilter = csharp ? "Text Files (*.txt)|*.txt|All Files (*.*)|*.*" : "";
  AddFileBrowse("BrowseOutputFile", "OutputFile", "Select File", [outputFilter] { return outputFilter; });
  if (csharp)
    AddFileBrowse("BrowseDocFile", "DocFile", "Select File", [] { return std::string("XML Files (*.xml)|*.xml|All Files (*.*)|*.*"); });
  AddControl("Target").Items = TargetNames();
  BindText(
      "Target",
      [](IKWAction& a) {
        const std::string value = GetPropAsString(Object(a), "Target");
        for (size_t i = 0; i < 4; ++i)
          if (SameText(value, kTargetValues[i])) return TargetNames()[i];
        return std::string();
      },
      [](IKWAction& a, const std::string& text) {
        const auto& names = TargetNames();
        const auto at = std::find(names.begin(), names.end(), text);
        if (at != names.end()) SetPropAsString(Object(a), "Target", kTargetValues[at - names.begin()]);
      });
}

TCompilerMainFrame::~TCompilerMainFrame() = default;
TCSharpCompilerMainFrame::~TCSharpCompilerMainFrame() = default;
TVBDOTNETCompilerMainFrame::~TVBDOTNETCompilerMainFrame() = default;
TJSharpCompilerMainFrame::~TJSharpCompilerMainFrame() = default;

TCSharpCompilerOptionsFrame::TCSharpCompilerOptionsFrame() {
  FCaption = "Options";
  BindProps({"Defines", "MainClass"});
  BindBaseAddress();
  for (const char* name : {"Optimize", "Incremental", "NoConfig", "NoLogo", "CompileUnsafe", "OutputInUTF8"}) BindFlag(name, name);
  AddControl("FileAlign").Items = {"Default", "512", "1024", "2048", "4096", "8192"};
  BindText(
      "FileAlign",
      [](IKWAction& a) {
        const std::string value = GetPropAsString(Object(a), "FileAlign");
        return value == "faDefault" ? std::string("Default") : value.substr(2);
      },
      [](IKWAction& a, const std::string& text) {
        if (UpperCase(text) == "DEFAULT") SetPropAsString(Object(a), "FileAlign", "faDefault");
        else if (text == "512" || text == "1024" || text == "2048" || text == "4096" || text == "8192")
          SetPropAsString(Object(a), "FileAlign", "fa" + text);
      });
  AddCodePage();
  AddDefinesBrowse();
}

TCSharpCompilerOptionsFrame::~TCSharpCompilerOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TCSharpCompilerDebuggingFrame, b) { (void)b; }

TCSharpCompilerDebuggingFrame::TCSharpCompilerDebuggingFrame() {
  FCaption = "Debugging";
  BindFlags({"Checked", "FullPaths", "WarnAsError"});
  BindSupressWarnings();
  BindDebugCombo();
  BindWarningCombo();
}

TCSharpCompilerDebuggingFrame::~TCSharpCompilerDebuggingFrame() = default;

// ---- Project page

ORVEL_DEFINE_CLASS(TProjectCompilerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TVBProjPropertyPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TJSharpPropertyPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCSharpBuilderPropertyPage, b) { (void)b; }

TProjectCompilerFrame::TProjectCompilerFrame() : TDotNetCompilerPage(true) {
  FCaption = "C# Project";
  BindProps({"ProjectFile", "ConfigName", "LibLocations", "CFResGen", "SDKPath"});
  AddPathListBrowse("BrowseLibLocations", "LibLocations", "Assembly Search Paths", "Add Search Path", ',', "*.*", false, false);
  AddFileBrowse("BrowseCFResGen", "CFResGen", "Select File", [] { return std::string("CF ResGen Compiler(CFResGen.exe)|CFResGen.exe"); });
  AddFolderBrowse("BrowseSDKPath", "SDKPath", "Select Compact Framework SDK Path");
  AddControl("Note").Text = "(Use the MSBuild action for Visual Studio 2005/.NET Framework 2.0 and newer.)";
  AddFileBrowse("BrowseProject", "ProjectFile", "Select File", [this] {
    auto* compiler = dynamic_cast<TKWManagedCompilerAction*>(Action().get());
    return compiler ? compiler->GetProjectFilter() : std::string();
  });
  OnChange("ProjectFile", [this] { LoadConfigurations(); });
  AddCommand("Reload", [this] { LoadConfigurations(); });
}

TProjectCompilerFrame::~TProjectCompilerFrame() = default;
TVBProjPropertyPage::~TVBProjPropertyPage() = default;
TJSharpPropertyPage::~TJSharpPropertyPage() = default;
TCSharpBuilderPropertyPage::~TCSharpBuilderPropertyPage() = default;

void TProjectCompilerFrame::LoadConfigurations() {
  auto* compiler = dynamic_cast<TKWManagedCompilerAction*>(Action().get());
  if (!compiler) return;
  const std::string remembered = Text("ConfigName");
  TStringList list;
  compiler->LoadConfigListFromProject(Expanded(Text("ProjectFile")), list);
  std::vector<std::string> items;
  for (int i = 0; i < list.Count(); ++i) items.push_back(list[i]);
  const auto at = std::find(items.begin(), items.end(), remembered);
  Changing([&] {
    SetItems("ConfigName", items);
    SetItemIndex("ConfigName", at == items.end() ? -1 : static_cast<int>(at - items.begin()));
    SetText("ConfigName", at == items.end() ? std::string() : remembered);
  });
}

void TProjectCompilerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  TDotNetCompilerPage::DoReadActionData(action);
  LoadConfigurations();
}

// ---- Code-page picker

TCodePageForm::TCodePageForm() : TKWPresenter("Choose a Code page") {
  std::vector<std::string> pages;
  // 0 to 3 and 42 stand for the system's own code pages.
  for (unsigned cp = 4; cp < 65536; ++cp) {
    if (cp == 42) continue;
    const std::string name = TUnicodeUtils::CodePageToString(cp);
    if (name != "unknown") pages.push_back(std::to_string(cp) + " - " + name);
  }
  AddControl("CodePages").Items = pages;
  AddCommand("OK", [this] {
    if (ItemIndex("CodePages") < 0) ShowInformationBox("Please select a code page.");
    else Close(mrOK);
  });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}

TCodePageForm::~TCodePageForm() = default;

int TCodePageForm::GetCodePage() const {
  const int at = ItemIndex("CodePages");
  if (at < 0) return 0;
  const std::string entry = Items("CodePages")[static_cast<size_t>(at)];
  int value = 0;
  return TryStrToInt(entry.substr(0, entry.find(' ')), value) ? value : 0;
}

// ---- Resource-list editor

TDotNetResourceListEditForm::TDotNetResourceListEditForm(const std::string& caption, std::string filter,
                                                         const std::string& list)
    : TKWPresenter(caption), FFilter(std::move(filter)) {
  std::vector<std::string> files, ids;
  if (!list.empty()) {
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      const std::string entry = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      const auto eq = entry.find('=');
      files.push_back(eq == std::string::npos ? entry : entry.substr(0, eq));
      ids.push_back(eq == std::string::npos ? std::string() : entry.substr(eq + 1));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  if (files.empty()) {
    files.emplace_back();
    ids.emplace_back();
  }
  AddControl("Files").Items = files;
  AddControl("Identifiers").Items = ids;
  SetItemIndex("Files", 0);
  auto row = [this] { return ItemIndex("Files"); };
  AddCommand(
      "&Add",
      [this] {
        auto files = Items("Files"), ids = Items("Identifiers");
        files.emplace_back();
        ids.emplace_back();
        Changing([&] {
          SetItems("Files", files);
          SetItems("Identifiers", ids);
          SetItemIndex("Files", static_cast<int>(files.size()) - 1);
        });
      },
      [this] { return !Items("Files").back().empty(); });
  AddCommand(
      "&Delete",
      [this, row] {
        auto files = Items("Files"), ids = Items("Identifiers");
        const auto at = static_cast<size_t>(row());
        if (files.size() == 1) {
          files[0].clear();
          ids[0].clear();
        } else {
          files.erase(files.begin() + static_cast<long>(at));
          ids.erase(ids.begin() + static_cast<long>(at));
        }
        Changing([&] {
          SetItems("Files", files);
          SetItems("Identifiers", ids);
          SetItemIndex("Files", static_cast<int>(std::min(at, files.size() - 1)));
        });
      },
      [this, row] { return row() > 0 || (row() == 0 && !Items("Files")[0].empty()); });
  AddCommand("BrowseFile", [this, row] {
    if (row() < 0) return;
    TFileDialogRequest request;
    request.Filter = FFilter;
    request.FileName = Items("Files")[static_cast<size_t>(row())];
    if (!ShowFileDialog(request) || request.Files.empty()) return;
    auto files = Items("Files");
    files[static_cast<size_t>(row())] = request.Files.front();
    SetItems("Files", files);
  });
  AddCommand("OK", [this] { Close(mrOK); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}

TDotNetResourceListEditForm::~TDotNetResourceListEditForm() = default;

std::string TDotNetResourceListEditForm::ListText() const {
  std::string text;
  const auto& files = Items("Files");
  const auto& ids = Items("Identifiers");
  for (size_t i = 0; i < files.size(); ++i) {
    if (i) text += ",";
    text += files[i] + (i < ids.size() && !ids[i].empty() ? "=" + ids[i] : std::string());
  }
  return text;
}

bool EditResourceList(const std::string& caption, const std::string& filter, std::string& list) {
  TDotNetResourceListEditForm form(caption, filter, list);
  if (form.ShowModal() != mrOK) return false;
  list = form.ListText();
  return true;
}

// ---- COM reference fix page

ORVEL_DEFINE_CLASS(TDotNetComRefFrame, b) { (void)b; }

TDotNetComRefFrame::TDotNetComRefFrame() {
  FCaption = "Options";
  for (const char* name : {"ProjectFile", "ReferenceName", "ProgID"}) BindProp(name, name);
  AddFileBrowse(
      "BrowseProject", "ProjectFile", "Select Project File",
      [] {
        return std::string("C# Project Files (*.csproj)|*.csproj|VB.NET Project Files (*.vbproj)|*.vbproj|J# Project Files "
                           "(*.vjsproj)|*.vjsproj");
      },
      [this] {
        const std::string extension = LowerCase(std::filesystem::path(Text("ProjectFile")).extension().string());
        return extension == ".vbproj" ? 2 : extension == ".vjsproj" ? 3 : 1;
      });
}

TDotNetComRefFrame::~TDotNetComRefFrame() = default;

// ---- ASP.NET compiler pages

ORVEL_DEFINE_CLASS(TASPNetCompilerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TASPNetTargetFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TASPNetStrongNameFrame, b) { (void)b; }

TASPNetCompilerFrame::TASPNetCompilerFrame() {
  FCaption = "Compiler Options";
  for (const char* name : {"FullMetabasePath", "VirtualDirPath", "PhysicalDirPath", "StartingDirectory"}) BindProp(name, name);
  for (const char* radio : {"MetabaseRadio", "VirtualRadio", "DefaultPhysicalRadio", "PhysicalRadio"}) AddControl(radio);
  GroupRadios(*this, {"MetabaseRadio", "VirtualRadio"});
  GroupRadios(*this, {"DefaultPhysicalRadio", "PhysicalRadio"});
  AddRule([this] {
    const bool isVirtual = Checked("VirtualRadio");
    SetEnabled("VirtualDirPath", isVirtual);
    SetEnabled("DefaultPhysicalRadio", isVirtual);
    SetEnabled("PhysicalRadio", isVirtual);
    SetEnabled("PhysicalDirPath", isVirtual && Checked("PhysicalRadio"));
  });
}

TASPNetCompilerFrame::~TASPNetCompilerFrame() = default;

void TASPNetCompilerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  const std::string specifier = GetPropAsString(Object(*action), "UsePathSpecifier");
  Changing([&] {
    SetChecked("VirtualRadio", specifier != "apMetabase");
    SetChecked("MetabaseRadio", specifier == "apMetabase");
    SetChecked("PhysicalRadio", specifier == "apVirtualPhysical");
    SetChecked("DefaultPhysicalRadio", specifier != "apVirtualPhysical");
  });
}

void TASPNetCompilerFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  const char* specifier = Checked("MetabaseRadio")   ? "apMetabase"
                          : Checked("PhysicalRadio") ? "apVirtualPhysical"
                                                     : "apVirtual";
  SetPropAsString(Object(*action), "UsePathSpecifier", specifier);
}

TASPNetTargetFrame::TASPNetTargetFrame() {
  FCaption = "Target";
  BindProp("TargetDirPath", "TargetDirPath");
  for (const char* flag : {"FullRebuild", "MakeUpdatable", "Overwrite", "Debug", "FixedNames", "ErrorStack"}) BindFlag(flag, flag);
  AddControl("InPlaceRadio");
  AddControl("TargetDirRadio");
  BindChecked(
      "TargetDirRadio", [](IKWAction& a) { return SameText(GetPropAsString(Object(a), "UseTargetDir"), "True"); },
      [](IKWAction& a, bool v) { SetPropAsString(Object(a), "UseTargetDir", v ? "True" : "False"); });
  GroupRadios(*this, {"InPlaceRadio", "TargetDirRadio"});
  AddRule([this] {
    const bool target = Checked("TargetDirRadio");
    if (target) SetChecked("FullRebuild", true);
    SetEnabled("FullRebuild", !target);
    for (const char* name : {"MakeUpdatable", "Overwrite", "Debug", "FixedNames", "TargetDirPath"}) SetEnabled(name, target);
  });
}

TASPNetTargetFrame::~TASPNetTargetFrame() = default;

void TASPNetTargetFrame::DoReadActionData(const std::shared_ptr<IKWAction>& /*action*/) {
  Changing([&] {
    SetChecked("InPlaceRadio", !Checked("TargetDirRadio"));
    if (Checked("TargetDirRadio")) SetChecked("FullRebuild", true);
  });
}

TASPNetStrongNameFrame::TASPNetStrongNameFrame() {
  FCaption = "Strong Name";
  BindEnumRadios({{"NoStrongNameRadio", "snNone"}, {"KeyFileRadio", "snKeyFile"}, {"KeyContainerRadio", "snKeyContainer"}},
                 "UseStrongName");
  for (const char* name : {"KeyFilePath", "KeyContainerName"}) BindProp(name, name);
  BindFlag("AllowPartiallyTrusted", "AllowPartiallyTrusted");
  AddFileBrowse("BrowseKeyFile", "KeyFilePath", "Select File", [] { return std::string(); });
  AddRule([this] {
    SetEnabled("KeyFilePath", Checked("KeyFileRadio"));
    SetEnabled("KeyContainerName", Checked("KeyContainerRadio"));
    SetEnabled("AllowPartiallyTrusted", Checked("KeyContainerRadio"));
  });
}

TASPNetStrongNameFrame::~TASPNetStrongNameFrame() = default;

} // namespace Orvel
