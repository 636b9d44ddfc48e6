#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames2.h"

#include <algorithm>
#include <tuple>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Packages/KWDotNetFrameWork/KWNGen20Actions.h"
#include "Packages/KWDotNetFrameWork/KWResgenAction.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"

namespace Orvel {

namespace DotNetPages {

namespace {

TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }

} // namespace

std::string ExpandedStart(const std::shared_ptr<IKWAction>& action, const std::string& text) {
  if (!action) return text;
  try {
    return action->ExpandExpression(text, true);
  } catch (const std::exception&) {
    return {};
  }
}

void AddPathBrowse(TKWPageModel& page, const std::string& command, const std::string& edit, bool folder,
               const std::string& filter, const std::string& title, std::function<void()> chosen) {
  page.AddCommand(command, [&page, edit, folder, filter, title, chosen] {
    auto action = page.Action();
    const std::string start = ExpandedStart(action, page.Text(edit));
    std::string result;
    const bool ok = folder ? TUIFunctions::ActionBrowseForDirectory(action, start, result, title)
                           : TUIFunctions::ActionBrowseForFile(action, start, result, filter, title, {});
    if (!ok) return;
    page.SetText(edit, result);
    if (chosen) chosen();
  });
}

void BindRadios(TKWPageModel& page, const TBindText& bind, const std::string& property,
                const std::vector<std::pair<std::string, std::string>>& radios) {
  for (const auto& [radio, value] : radios) {
    page.AddControl(radio);
    bind(
        radio,
        [&page, radio, value, property](IKWAction& a) {
          page.SetChecked(radio, GetPropAsString(Obj(a), property) == value);
          return std::string();
        },
        [&page, radio, value, property](IKWAction& a, const std::string&) {
          if (page.Checked(radio)) SetPropAsString(Obj(a), property, value);
        });
    page.OnChange(radio, [&page, radio, radios] {
      if (!page.Checked(radio)) return;
      for (const auto& other : radios)
        if (other.first != radio) page.SetChecked(other.first, false);
    });
  }
}

void BindFixedList(TKWPageModel& page, const TBindText& bind, const std::string& control, const std::string& property,
                   const std::vector<std::string>& entries) {
  page.AddControl(control).Items = entries;
  bind(
      control,
      [&page, control, property](IKWAction& a) {
        const std::string stored = GetPropAsString(Obj(a), property);
        const auto& items = page.Items(control);
        int index = -1;
        for (int i = 0; i < int(items.size()); ++i)
          if (items[i] == stored) index = i;
        page.SetItemIndex(control, index);
        return index < 0 ? std::string() : stored;
      },
      [&page, control, property](IKWAction& a, const std::string&) {
        const int index = page.ItemIndex(control);
        SetPropAsString(Obj(a), property, index < 0 ? std::string() : page.Items(control)[index]);
      });
}

void AddLineBox(TKWPageModel& page, const std::string& memo, const std::string& edit, const std::string& filter) {
  page.AddControl(edit);
  AddPathBrowse(page, edit + ".Browse", edit, false, filter, "Select File");
  page.AddCommand(edit + ".Add", [&page, memo, edit] {
    const std::string line = page.Text(edit);
    if (line.empty()) return;
    const std::string& text = page.Text(memo);
    page.SetText(memo, text.empty() ? line : text + "\r\n" + line);
    page.SetText(edit, "");
  });
}

void TMaskedBox::Bind(TKWPageModel& page, const TBindText& bind, const std::string& control,
                      const std::string& property) {
  page.AddControl(control);
  bind(
      control,
      [this, property](IKWAction& a) {
        FSecret = GetPropAsString(Obj(a), property);
        return Mask();
      },
      [this, property](IKWAction& a, const std::string&) { SetPropAsString(Obj(a), property, FSecret); });
  page.OnChange(control, [this, &page, control] {
    if (page.Text(control) != Mask()) FSecret = page.Text(control);
    page.SetText(control, Mask());
  });
  page.AddHint(control, [this](TControlHint& hint) {
    if (FSecret.empty()) return;
    for (size_t at = hint.Text.find(FSecret); at != std::string::npos; at = hint.Text.find(FSecret, at))
      hint.Text.replace(at, FSecret.size(), Mask());
  });
}

void BindEdits(TKWPageModel& page, const TBindText& bind, std::initializer_list<TEditRow> rows) {
  for (const auto& row : rows) {
    page.AddControl(row.Edit);
    const std::string property = row.Property;
    bind(
        row.Edit, [property](IKWAction& a) { return GetPropAsString(dynamic_cast<TObject&>(a), property); },
        [property](IKWAction& a, const std::string& v) { SetPropAsString(dynamic_cast<TObject&>(a), property, v); });
    if (row.Filter && !*row.Filter) continue;
    AddPathBrowse(page, std::string(row.Edit) + ".Browse", row.Edit, !row.Filter, row.Filter ? row.Filter : "",
                  row.Title ? row.Title : row.Filter ? "Select File" : "Select Directory");
  }
}

} // namespace DotNetPages

using namespace DotNetPages;

namespace {

constexpr const char* kAllFiles = "All Files|*.*";
constexpr const char* kCompatibleResources =
    "Compatible Files (*.txt *.resources *.resx)|*.txt;*.resources;*.resx|All Files|*.*";

// A drop-down list of the project's file sets under an empty first entry, the stored one selected.
template <class Page>
void BindFileSetList(Page& page, const TBindText& bind, const std::string& control, const std::string& property) {
  page.AddControl(control);
  bind(
      control,
      [&page, control, property](IKWAction& a) {
        std::vector<std::string> names{""};
        if (auto design = TCoreFileSets::DesignService())
          if (auto sets = design->GetFileSets())
            for (int i = 0; i < sets->GetCount(); ++i) names.push_back(sets->GetFileSet(i)->Get_Name());
        const std::string stored = GetPropAsString(dynamic_cast<TObject&>(a), property);
        page.SetItems(control, names);
        int index = -1;
        for (int i = 1; i < int(names.size()); ++i)
          if (names[i] == stored) index = i;
        page.SetItemIndex(control, index);
        return stored;
      },
      [&page, control, property](IKWAction& a, const std::string&) {
        const int index = page.ItemIndex(control);
        SetPropAsString(dynamic_cast<TObject&>(a), property, index < 0 ? std::string() : page.Items(control)[index]);
      });
}

// Radios choosing between a memo of assemblies with its add box and a file set.
template <class Page>
void BindAssemblySource(Page& page, const TBindText& bind, const std::string& prefix, const std::string& useFileSet,
                        const std::string& fileSetName, const std::string& filter) {
  const std::string listRadio = "rb" + prefix + "Assemblies", setRadio = "rb" + prefix + "FileSet";
  BindRadios(page, bind, useFileSet, {{listRadio, "False"}, {setRadio, "True"}});
  page.SetChecked(listRadio, true);
  const std::string setList = "cb" + prefix + "FileSet", memo = "mem" + prefix + "Assemblies",
                    edit = "edt" + prefix + "Assembly";
  BindFileSetList(page, bind, setList, fileSetName);
  page.AddControl(memo);
  AddLineBox(page, memo, edit, filter);
  page.AddRule([&page, setRadio, setList, memo, edit] {
    const bool sets = page.Checked(setRadio);
    page.SetEnabled(setList, sets);
    for (const auto& control : {memo, edit}) page.SetEnabled(control, !sets);
  });
}

} // namespace


// ---- Manifest ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWMageActionFrame, b) { (void)b; }

TKWMageActionFrame::TKWMageActionFrame() {
  FCaption = "Mage Options";
  for (const char* edit : {"edtProjectPath", "edtProjectName", "edtVersion", "edtCertificate"}) AddControl(edit);
  BindProp("edtProjectPath", "ProjectPath");
  AddPathBrowse(*this, "edtProjectPath.Browse", "edtProjectPath", true, "", "Select Directory");
  BindProp("edtProjectName", "ProjectName");
  BindProp("edtVersion", "Version");
  BindFixedList(*this, KW_DOTNET_BIND_TEXT, "cbTargetProcessor", "TargetProcessor", {"msil", "x86", "ia64", "amd64"});
  BindFixedList(*this, KW_DOTNET_BIND_TEXT, "cbTrustLevel", "TrustLevel", {"Internet", "Intranet", "FullTrust"});
  BindProp("edtCertificate", "Certificate");
  AddBrowse("edtCertificate.Browse", "edtCertificate",
                                   "Certificate Files (*.pfx)|*.pfx|All Files|*.*");
  FPassword.Bind(*this, KW_DOTNET_BIND_TEXT, "edtCertPassword", "CertPassword");
}

ORVEL_DEFINE_CLASS(TKWMageModeFrame, b) { (void)b; }

TKWMageModeFrame::TKWMageModeFrame() {
  FCaption = "Manifest Options";
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "ManifestType",
             {{"rbApplication", "mmApplication"}, {"rbDeployment", "mmDeployment"}, {"rbUpdate", "mmUpdate"}});
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edtApplicationFiles", "ApplicationFilesPath", nullptr},
             {"edtAppToFile", "AppToFile", "Manifest Files (*.manifest)|*.manifest|All Files|*.*"},
             {"edtDeployToFile", "DeployToFile", "Application Files (*.application)|*.application|All Files|*.*"},
             {"edtAppManifestPath", "AppManifestPath", "Manifest Files (*.manifest)|*.manifest|All Files|*.*"},
             {"edtProviderUrl", "ProviderUrl", ""},
             {"edtUpdateTarget", "UpdateTarget", kAllFiles}});
  AddControl("chkInstallLocal");
  BindFlag("chkInstallLocal", "InstallLocal");
  AddRule([this] {
    const std::pair<const char*, std::vector<const char*>> modes[] = {
        {"rbApplication", {"edtApplicationFiles", "edtAppToFile"}},
        {"rbDeployment", {"edtDeployToFile", "edtAppManifestPath", "edtProviderUrl", "chkInstallLocal"}},
        {"rbUpdate", {"edtUpdateTarget"}}};
    for (const auto& [radio, controls] : modes)
      for (const char* control : controls) SetEnabled(control, Checked(radio));
  });
}

// ---- Resources --------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TResGenFrame, b) { (void)b; }

TResGenFrame::TResGenFrame() {
  FCaption = "Resources";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edtWorkingDirectory", "WorkingDirectory", nullptr},
             {"edtOutputFile", "OutputFile",
              "Resources (*.resources)|*.resources|ResX Files (*.resx)|*.resx|Text Files (*.txt)|*.txt|All Files "
              "(*.*)|*.*"},
             {"edtTypeAssembly", "TypeAssemblyFileName", "Assemblies|*.dll;*.exe|All Files|*.*"},
             {"edtNamespace", "Namespace", ""},
             {"edtClass", "StrongClassName", ""},
             {"edtClassFile", "ClassFileName", kCompatibleResources}});
  for (auto [check, property] : {std::pair{"chkCreateClassFile", "CreateClassFile"}, {"chkPublicClass", "IsPublicClass"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  auto& language = AddControl("cbLanguage");
  language.Items = {"C#", "VisualBasic"};
  language.Selection = {0};
  BindText("cbLanguage",
           [this](IKWAction& a) {
             const std::string stored = GetPropAsString(Obj(a), "ClassLanguage");
             if (!stored.empty()) {
               const auto& items = Items("cbLanguage");
               const auto found = std::find(items.begin(), items.end(), stored);
               SetItemIndex("cbLanguage", found == items.end() ? -1 : int(found - items.begin()));
             }
             return stored;
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("cbLanguage");
             SetPropAsString(Obj(a), "ClassLanguage", index < 0 ? std::string() : Items("cbLanguage")[index]);
           });
  AddRule([this] {
    for (const char* control : {"cbLanguage", "chkPublicClass", "edtNamespace", "edtClass", "edtClassFile"})
      SetEnabled(control, Checked("chkCreateClassFile"));
  });
}

ORVEL_DEFINE_CLASS(TResGenInputFrame, b) { (void)b; }

TResGenInputFrame::TResGenInputFrame() {
  FCaption = "Input Files";
  AddControl("edtInputFile");
  AddBrowse("edtInputFile.Browse", "edtInputFile", kCompatibleResources);
  AddControl("lstInputFiles");
  BindItems("lstInputFiles",
            [](IKWAction& a) {
              const auto& files = dynamic_cast<TKWResGenAction&>(a).FInputFiles;
              std::vector<std::string> items;
              for (int i = 0; i < files.Count(); ++i) items.push_back(files[i]);
              return items;
            },
            [this](IKWAction& a, const std::vector<std::string>&) {
              // A file still left in the box counts as added.
              if (!Text("edtInputFile").empty()) AddInput(Text("edtInputFile"));
              auto& files = dynamic_cast<TKWResGenAction&>(a).FInputFiles;
              files.Clear();
              for (const auto& file : Items("lstInputFiles")) files.Add(file);
            });
  AddCommand("Add", [this] {
    if (!Text("edtInputFile").empty()) return AddInput(Text("edtInputFile"));
    std::string chosen;
    if (TUIFunctions::ActionBrowseForFile(Action(), "", chosen, kCompatibleResources, "Select File", {}))
      AddInput(chosen);
  });
  AddCommand("Remove", [this] {
    const int index = ItemIndex("lstInputFiles");
    if (index < 0) return;
    auto items = Items("lstInputFiles");
    items.erase(items.begin() + index);
    SetItems("lstInputFiles", items);
  });
  AddCommand("Clear", [this] { SetItems("lstInputFiles", {}); });
}

void TResGenInputFrame::AddInput(const std::string& file) {
  auto items = Items("lstInputFiles");
  items.push_back(file);
  SetItems("lstInputFiles", items);
  SetText("edtInputFile", "");
}

// ---- Native images ----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNGen20AssemblyFrame, b) { (void)b; }

TNGen20AssemblyFrame::TNGen20AssemblyFrame() {
  FCaption = "Assembly";
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "UseAssemblyName", {{"rbByFile", "False"}, {"rbByName", "True"}});
  SetChecked("rbByFile", true);
  AddControl("edtAssemblyPath");
  BindProp("edtAssemblyPath", "AssemblyPath");
  AddBrowse("edtAssemblyPath.Browse", "edtAssemblyPath",
                                   "Executables, Libraries (*.exe,*.dll)|*.exe;*.dll|All Files|*.*", "Select Assembly");
  AddControl("memAssemblyName");
  BindProp("memAssemblyName", "AssemblyName");
}

ORVEL_DEFINE_CLASS(TNGen20OptionsFrame, b) { (void)b; }

TNGen20OptionsFrame::TNGen20OptionsFrame() {
  FCaption = "Options";
  for (auto [check, property] :
       {std::pair{"chkDebug", "Debug"}, {"chkProfile", "Profile"}, {"chkNoDep", "NoDep"},
        {"chkUseExecConfig", "UseExecConfig"}, {"chkUseAppBase", "UseAppBase"}, {"chkQueued", "Queued"},
        {"chkVerbose", "Verbose"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  for (auto [edit, property] : {std::pair{"edtExeConfigPath", "ExeConfigPath"}, {"edtAppBasePath", "AppBasePath"}}) {
    AddControl(edit);
    BindProp(edit, property);
  }
  AddPathBrowse(*this, "edtExeConfigPath.Browse", "edtExeConfigPath", false, "Executables|*.exe|All Files|*.*",
            "Select Executable", [this] { Click("chkUseExecConfig", true); });
  AddPathBrowse(*this, "edtAppBasePath.Browse", "edtAppBasePath", true, "", "Select App Base Directory",
            [this] { Click("chkUseAppBase", true); });
  OnChange("chkUseExecConfig", [this] {
    if (Checked("chkUseExecConfig")) SetChecked("chkUseAppBase", false);
  });
  OnChange("chkUseAppBase", [this] {
    if (Checked("chkUseAppBase")) SetChecked("chkUseExecConfig", false);
  });
  AddControl("lblPriority");
  AddControl("cbPriority").Items = {"1 (highest)", "2", "3 (lowest)"};
}

void TNGen20OptionsFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* ngen = dynamic_cast<TKWNGen20BaseAction*>(action.get());
  FInstall = ngen && ngen->GetNGenCommand() == "install";
  for (const char* control : {"lblPriority", "cbPriority"}) SetVisible(control, FInstall);
  const int priority = FInstall ? ngen->FQueuePriority : 0;
  SetItemIndex("cbPriority", priority >= 1 && priority <= 3 ? priority - 1 : -1);
}

void TNGen20OptionsFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* ngen = dynamic_cast<TKWNGen20BaseAction*>(action.get());
  if (ngen && FInstall && ItemIndex("cbPriority") >= 0) ngen->FQueuePriority = ItemIndex("cbPriority") + 1;
}

ORVEL_DEFINE_CLASS(TNGen20UpdateFrame, b) { (void)b; }

TNGen20UpdateFrame::TNGen20UpdateFrame() {
  FCaption = "Options";
  for (auto [check, property] : {std::pair{"chkQueued", "Queued"}, {"chkVerbose", "Verbose"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
}

// ---- Serviced components ----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TRegSvcsFrame, b) { (void)b; }

TRegSvcsFrame::TRegSvcsFrame() {
  FCaption = "Regsvcs Options";
  AddControl("edtAssemblyFile");
  BindProp("edtAssemblyFile", "AssemblyFile");
  AddBrowse("edtAssemblyFile.Browse", "edtAssemblyFile",
                                   "DLL Files (*.dll)|*.dll|All Files (*.*)|*.*", "Select Assembly to Register");
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "CreateMode",
             {{"rbFindCreate", "raFindCreate"}, {"rbFindExisting", "raFindExpect"}, {"rbCreate", "raCreate"},
              {"rbUninstall", "raUninstall"}});
  SetChecked("rbFindCreate", true);
  for (auto [edit, property] : {std::pair{"edtAppName", "AppName"}, {"edtPartitionName", "PartitionName"},
                                {"edtAppRootDir", "AppRootDir"}, {"edtTlbFileName", "TlbFileName"}}) {
    AddControl(edit);
    BindProp(edit, property);
  }
  for (auto [check, property] : {std::pair{"chkNoReconfigure", "NoReconfigure"}, {"chkComponentsOnly", "ComponentsOnly"},
                                 {"chkUseExistingTlb", "UseExistingTypeLibrary"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  AddCommand("edtTlbFileName.Browse", [this] {
    const std::string& assembly = Text("edtAssemblyFile");
    const size_t slash = assembly.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : assembly.substr(0, slash);
    std::string chosen;
    const std::string start = Text("edtTlbFileName").empty() ? assembly.substr(0, slash + 1) : Text("edtTlbFileName");
    if (!TUIFunctions::ActionBrowseForFile(Action(), start, chosen, "TLB files (*.tlb)|*.tlb|All Files (*.*)|*.*",
                                           "Select Type Library File", {}))
      return;
    // A library beside the assembly or below it is entered relative to the assembly's folder.
    const bool inside = !folder.empty() && chosen.size() > folder.size() + 1 && chosen.compare(0, folder.size(), folder) == 0 &&
                        (chosen[folder.size()] == '/' || chosen[folder.size()] == '\\');
    SetText("edtTlbFileName", inside ? chosen.substr(folder.size() + 1) : chosen);
  });
}

// ---- MSIL assembler ---------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TMSILAssemblerFrame, b) { (void)b; }

TMSILAssemblerFrame::TMSILAssemblerFrame() {
  FCaption = "Assembly Source";
  AddControl("memSourceFile");
  BindText("memSourceFile", [](IKWAction& a) { return GetPropAsString(Obj(a), "SourceFile"); },
           [](IKWAction& a, const std::string& v) {
             const size_t first = v.find_first_not_of(" \t\r\n"), last = v.find_last_not_of(" \t\r\n");
             SetPropAsString(Obj(a), "SourceFile", first == std::string::npos ? std::string() : v.substr(first, last - first + 1));
           });
  AddCommand("Add file...", [this] {
    std::string chosen;
    if (!TUIFunctions::ActionBrowseForFile(Action(), FLastAdded, chosen,
                                           "MSIL Source Files (*.il)|*.il|All Files (*.*)|*.*", "Select Source File", {}))
      return;
    std::string text = Text("memSourceFile");
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    SetText("memSourceFile", text + chosen);
    FLastAdded = chosen;
  });
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edtResourceFile", "ResourceFile", "Resource Files (*.res)|*.res|All Files (*.*)|*.*", "Select Resource File"},
             {"edtOutputFile", "OutputFile", "Executables, DLL files (*.exe,*.dll)|*.exe;*.dll|All Files (*.*)|*.*",
              "Select Output File"}});
  BindRadios(*this, KW_DOTNET_BIND_TEXT, "BuildDLL", {{"rbExe", "False"}, {"rbDll", "True"}});
  SetChecked("rbExe", true);
  for (auto [check, property] : {std::pair{"chkDebug", "Debug"}, {"chkQuiet", "Quiet"}, {"chkUseKey", "UseKey"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
  AddControl("edtKey");
  BindProp("edtKey", "Key");
  SetHint("edtKey",
          "(Specify a Key File name or a Key Source. If specifying a Key Source use the format @SourceName.)");
  // Integers shown with thousands separators; a text that is no number leaves the stored one.
  for (auto [check, number, flag, property] :
       {std::tuple{"chkImageBase", "edtImageBase", "OverrideImageBase", "ImageBase"},
        {"chkFileAlignment", "edtFileAlignment", "OverrideFileAlignment", "FileAlignment"},
        {"chkImageFlags", "edtImageFlags", "OverrideImageFlags", "ImageFlags"},
        {"chkImageSubsystem", "edtImageSubsystem", "OverrideImageSubsystem", "ImageSubsystem"}}) {
    AddControl(check);
    BindFlag(check, flag);
    AddControl(number);
    const std::string prop = property;
    BindText(number,
             [prop](IKWAction& a) { return Format("%.0n", {double(StrToIntDef(GetPropAsString(Obj(a), prop), 0))}); },
             [prop](IKWAction& a, const std::string& v) {
               std::string digits;
               for (char c : v)
                 if (c != FormatSettings().ThousandSeparator) digits += c;
               if (int value; TryStrToInt(Trim(digits), value)) SetPropAsString(Obj(a), prop, IntToStr(value));
             });
  }
}

// ---- Sandcastle -------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TSandCastleMRefBuilderFrame, b) { (void)b; }

TSandCastleMRefBuilderFrame::TSandCastleMRefBuilderFrame() {
  FCaption = "Input && Output";
  BindAssemblySource(*this, KW_DOTNET_BIND_TEXT, "", "UseInputFileSet", "InputFileSetName",
                     ".Net Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files (*.*)|*.*");
  BindLines("memAssemblies", "Assemblies", false);
  AddControl("edtOutputFile");
  BindProp("edtOutputFile", "OutputFile");
  AddBrowse("edtOutputFile.Browse", "edtOutputFile", "All Files (*.*)|*.*");
}

ORVEL_DEFINE_CLASS(TSandCastleMRefBuilderOptionsFrame, b) { (void)b; }

TSandCastleMRefBuilderOptionsFrame::TSandCastleMRefBuilderOptionsFrame() {
  FCaption = "Options";
  BindAssemblySource(*this, KW_DOTNET_BIND_TEXT, "Dependency", "UseDependencyFileSet", "DependencyFileSetName",
                     ".Net Assemblies|*.dll;*.exe|All Files|*.*");
  BindLines("memDependencyAssemblies", "DependencyAssemblies", false);
  for (auto [check, property] :
       {std::pair{"chkIncludeInternal", "IncludeInternal"}, {"chkIncludeNamespace", "IncludeNamespace"}}) {
    AddControl(check);
    BindFlag(check, property);
  }
}

ORVEL_DEFINE_CLASS(TSandCastleBuildAssemblerFrame, b) { (void)b; }

TSandCastleBuildAssemblerFrame::TSandCastleBuildAssemblerFrame() {
  FCaption = "BuildAssembler Options";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edtManifestFile", "ManifestFile", "XML Manifest (*.xml)|*.xml|All Files (*.*)|*.*"},
             {"edtConfigFile", "ConfigFile", "Configuration File (*.config)|*.config|All Files (*.*)|*.*"}});
}

ORVEL_DEFINE_CLASS(TSandCastleXslTransformFrame, b) { (void)b; }

TSandCastleXslTransformFrame::TSandCastleXslTransformFrame() {
  FCaption = "XslTransform Options";
  BindEdits(*this, KW_DOTNET_BIND_TEXT,
            {{"edtInputFile", "InputFile", "Xml Files (*.xml)|*.xml|All Files (*.*)|*.*"},
             {"edtOutputFile", "OutputFile", "Xml Files (*.xml)|*.xml|All Files (*.*)|*.*"}});
  AddControl("memTransformFiles");
  BindLines("memTransformFiles", "TransformFiles", false);
  AddLineBox(*this, "memTransformFiles", "edtTransformFile", "Xsl Files (*.xsl)|*.xsl|All Files (*.*)|*.*");
}

ORVEL_DEFINE_CLASS(TSandCastleXslTransformArgumentsFrame, b) { (void)b; }

TSandCastleXslTransformArgumentsFrame::TSandCastleXslTransformArgumentsFrame() {
  FCaption = "Arguments";
  BindValueList("vleArguments", "Arguments");
}

ORVEL_DEFINE_CLASS(TSandCastleOptionsFrame, b) { (void)b; }

TSandCastleOptionsFrame::TSandCastleOptionsFrame() {
  for (auto [edit, filter] : {std::pair{"edtMRefBuilder", "MRefBuilder.exe|MRefBuilder.exe|All Files|*.*"},
                              {"edtBuildAssembler", "BuildAssembler.exe|BuildAssembler.exe|All Files|*.*"},
                              {"edtXslTransform", "XslTransform.exe|XslTransform.exe|All Files|*.*"}}) {
    AddControl(edit);
    const std::string name = edit, files = filter;
    AddCommand(name + ".Browse", [this, name, files] {
      std::string chosen;
      if (TUIFunctions::ActionBrowseForFile(nullptr, Text(name), chosen, files, "Select File", {})) SetText(name, chosen);
    });
  }
}

void TSandCastleOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* sandcastle = dynamic_cast<IKWSandCastleOptions*>(options);
  if (!sandcastle) return;
  Changing([&] {
    SetText("edtMRefBuilder", sandcastle->GetMRefBuilderPath());
    SetText("edtBuildAssembler", sandcastle->GetBuildAssemblerPath());
    SetText("edtXslTransform", sandcastle->GetXslTransformPath());
  });
}

void TSandCastleOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* sandcastle = dynamic_cast<IKWSandCastleOptions*>(options);
  if (!sandcastle) return;
  sandcastle->SetMRefBuilderPath(Text("edtMRefBuilder"));
  sandcastle->SetBuildAssemblerPath(Text("edtBuildAssembler"));
  sandcastle->SetXslTransformPath(Text("edtXslTransform"));
}


} // namespace Orvel
