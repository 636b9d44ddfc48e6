/*
 * Holds the page models for a Delphi compile action, together with the browse commands and
 * language list they use. Values flow from the action to the controls in DoReadActionData and back
 * in DoWriteActionData, and a project's own settings enter through LoadSettingsFromProject. The
 * project page leads: it tells the other pages of its owner about a new version, platform,
 * configuration or settings source through ForEachEditFrame. A page whose settings come from the
 * project is switched off, and FDisabledByMe remembers which controls to switch on again. Work
 * that follows a read or an edited project name waits for the project page's two Fire...Timer
 * methods.
 */
#include "Packages/KWDelphiW32/KWDelphiFrames.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Forms/KWCheckListForm.h"
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Packages/KWDelphiW32/KWDelphiOptions.h"
#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"
#include "Packages/KWDelphiW32/KWDelphiVersionInfoFiler.h"
#include "Packages/KWDelphiW32/KWDelphiXMLUtils.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.NamespacePrefix.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"
#include "Packages/KWDelphiW32/ResourceUtils.h"

namespace Orvel {

namespace {

namespace fs = std::filesystem;

// Obj and Compile cast to references, so an action of the wrong class throws std::bad_cast. Where
// an action may be absent or of another class, the pages call Delphi() instead, which returns
// null.
TObject& Obj(IKWAction& a) { return dynamic_cast<TObject&>(a); }
TCustomDelphiCompilerAction& Compile(IKWAction& a) { return dynamic_cast<TCustomDelphiCompilerAction&>(a); }
// An empty path and a file system error both count as "does not exist"; the error_code overload
// keeps a path that cannot be queried from throwing. A directory also counts as existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::exists(path, ec);
}
// Binary mode keeps line ends and bytes as they are. A file that cannot be opened gives an empty
// string and no error, so a caller that cares has to test first.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// The result includes the dot: "App.dproj" gives ".DPROJ", and a name without an extension gives
// an empty string.
std::string UpperExt(const std::string& path) { return UpperCase(fs::path(path).extension().string()); }
// Keeps the low 16 bits and pads to four digits, so 1033 becomes "$0409".
std::string Hex4(int value) { return "$" + IntToHex(static_cast<unsigned>(value) & 0xFFFFu, 4); }

// The position in this array is the ordinal of the TKWUseProjectSetting that the box stands for;
// the loops cast the index to that enum. They run over a literal 5, so a further box means
// changing the loops in DoReadActionData, SettingsSourceStep and DoWriteActionData too.
const char* const kGroupBoxes[] = {"chkUsePackageSettingsFromProject", "chkUseCompilerSettingsFromProject",
                                   "chkUseLinkerSettingsFromProject", "chkUseDirectorySettingsFromProject",
                                   "chkUseVersionInfoSettingsFromProject"};

// The versions the pages offer: Delphi 3 to 7 and Delphi 2005 to 13.
std::vector<int> DelphiVersions() {
  // The C++ Builder ordinals are cut out of the range, so a position in the result is not a
  // version ordinal. The project page keeps this vector as FVersions to translate between them.
  std::vector<int> v;
  for (int i = Delphi3; i <= Delphi13; ++i)
    if (!VersionIn(static_cast<TCompilerVersion>(i), BCB3, BCB7)) v.push_back(i);
  return v;
}

} // namespace

// ---- The languages ---------------------------------------------------------------------------------

const std::vector<TSystemLanguage>& SystemLanguages() {
  // The list is built by the first call and kept until the program ends, so callers may hold on to
  // the reference. Initialising a local static is thread-safe in C++.
  static const std::vector<TSystemLanguage> languages = [] {
    std::map<int, std::string> byId;
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
      int id = static_cast<int>(uloc_getLCID(uloc_getAvailable(i)));
      // ICU returns 0 for a locale that has no Windows language number. The second test keeps one
      // entry per number, so the list has no duplicate ids.
      if (id == 0 || byId.count(id)) continue;
      // Several locales fall back to one number; the number's own locale names it.
      char locale[ULOC_FULLNAME_CAPACITY];
      // One status serves both ICU calls. An ICU function returns at once when it is handed a
      // failed status, so the first result is checked before the second call.
      UErrorCode status = U_ZERO_ERROR;
      uloc_getLocaleForLCID(static_cast<uint32_t>(id), locale, sizeof locale, &status);
      if (U_FAILURE(status)) continue;
      UChar name[256];
      // A name longer than 256 units sets an overflow status, which counts as a failure, and the
      // language is skipped rather than cut short. The returned length is used for the conversion,
      // so no terminator is needed.
      int32_t length = uloc_getDisplayName(locale, "en", name, 256, &status);
      if (U_FAILURE(status)) continue;
      byId[id] = Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(name), static_cast<size_t>(length)));
    }
    // The map is ordered by id; the list is sorted again by name because it fills a combo box for
    // people to read.
    std::vector<TSystemLanguage> list;
    for (const auto& [id, name] : byId) list.push_back({name, id});
    std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return list;
  }();
  return languages;
}

// ---- Browse buttons ---------------------------------------------------------------------------------

std::string ExpandedOrEmpty(const std::shared_ptr<IKWAction>& action, const std::string& text) {
  // The pointer cast gives null both for a null action and for an action that cannot expand
  // strings. In either case the text is returned as typed, which is how callers that pass no
  // action get an unexpanded starting point.
  auto expander = std::dynamic_pointer_cast<IStringExpand>(action);
  if (!expander) return text;
  try {
    return expander->ExpandString(text, true);
  } catch (const std::exception&) {
    // A text that cannot be expanded gives an empty starting point, so the dialog still opens
    // instead of the click failing.
    return {};
  }
}

namespace {

// Ties a browse command to its edit: when the edit is disabled the command is unavailable too. The
// page is held by reference, so the predicate must not outlive it.
std::function<bool()> WhileEnabled(TKWControlModel& page, const std::string& edit) {
  return [&page, edit] { return page.Enabled(edit); };
}

} // namespace

// The lambda runs long after this function has returned, so the strings and the action getter are
// captured by value and only the page by reference. The getter is called at click time, which
// makes the dialog use the action being edited at that moment.
void AddFileBrowseCommand(TKWControlModel& page, const std::string& command, const std::string& edit,
                          TPageAction action, const std::string& filter, const std::string& title,
                          const std::string& defaultExt) {
  page.AddCommand(command, [&page, edit, action, filter, title, defaultExt] {
    std::string file;
    // Only the dialog's starting point is expanded. On a cancelled dialog the edit keeps its text,
    // with any variables still in it.
    const std::string start = ExpandedOrEmpty(action ? action() : nullptr, page.Text(edit));
    if (TUIFunctions::BrowseForFile(nullptr, start, file, filter, title, defaultExt)) page.Edit(edit, file);
  }, WhileEnabled(page, edit));
}

void AddFolderBrowseCommand(TKWControlModel& page, const std::string& command, const std::string& edit,
                            TPageAction action, const std::string& title) {
  page.AddCommand(command, [&page, edit, action, title] {
    std::string folder;
    const std::string start = ExpandedOrEmpty(action ? action() : nullptr, page.Text(edit));
    if (TUIFunctions::BrowseForDirectory(nullptr, start, folder, title)) page.Edit(edit, folder);
  }, WhileEnabled(page, edit));
}

// Unlike the two browse commands above, this one passes the text to the editor unexpanded,
// together with the action. The variable path is both input and result, with ';' between the
// entries, and it is put back only when the editor was confirmed.
void AddPathListCommand(TKWControlModel& page, const std::string& command, const std::string& edit, TPageAction action,
                        const std::string& caption, const std::string& title, const std::string& filePattern,
                        KWForms::TKWPathEditOptions options, bool hideBrowse) {
  page.AddCommand(command, [&page, edit, action, caption, title, filePattern, options, hideBrowse] {
    std::string path = page.Text(edit);
    if (KWForms::EditPath(action ? action() : nullptr, path, caption, title, filePattern, 0, ';', options, hideBrowse))
      page.Edit(edit, path);
  }, WhileEnabled(page, edit));
}

// ---- The edit-frame base -----------------------------------------------------------------------------

TKWDelphiActionPage::~TKWDelphiActionPage() = default;

// Binds a combo box whose position equals the ordinal of an enumerated property. The order of
// items is therefore part of what is stored. The fallback is the ordinal written when nothing is
// selected.
void TKWDelphiActionPage::BindIndex(const std::string& control, const std::string& property,
                                    std::vector<std::string> items, int fallback) {
  if (!HasControl(control)) AddControl(control);
  SetItems(control, std::move(items));
  BindText(control,
           [this, control, property](IKWAction& a) {
             const TPropInfo* p = FindPropInfo(Obj(a), property);
             // A property that is missing or has no ordinal getter reads as -1, which means no
             // selection.
             const int i = p && p->GetOrd ? static_cast<int>(p->GetOrd(Obj(a))) : -1;
             SetItemIndex(control, i);
             const auto& items = Items(control);
             // The bound text is the item at that position. With the items Default, Text, HTML and
             // XML, ordinal 2 returns "HTML", and an ordinal past the end returns an empty text
             // instead of reading outside the vector.
             return i >= 0 && i < static_cast<int>(items.size()) ? items[static_cast<size_t>(i)] : std::string();
           },
           [this, control, property, fallback](IKWAction& a, const std::string&) {
             const TPropInfo* p = FindPropInfo(Obj(a), property);
             int i = ItemIndex(control);
             // The text argument is ignored on writing; the position decides. A property without a
             // setter is skipped.
             if (p && p->SetOrd) p->SetOrd(Obj(a), i < 0 ? fallback : i);
           });
}

// The label is created hidden on each edit page. SettingsSourceChanged shows it when the page's
// settings come from the project file.
TKWDelphiEditFrame::TKWDelphiEditFrame(std::string caption) : TKWDelphiActionPage(std::move(caption)) {
  auto& label = AddControl("lblDisabled");
  label.Text = "This page is disabled,  settings will be loaded from the project file (see Project tab.)";
  label.Visible = false;
}

TKWDelphiEditFrame::~TKWDelphiEditFrame() = default;

// Gives null both when no action is being edited and when the action is not a Delphi compile
// action, so callers test the result before they use it.
TCustomDelphiCompilerAction* TKWDelphiEditFrame::Delphi() const {
  return Action() ? dynamic_cast<TCustomDelphiCompilerAction*>(Action()->GetObjectImplmentation()) : nullptr;
}

// Switches the whole page off when the project file supplies its settings, and on again when it no
// longer does. GetFrameSettingType gives the bit of the page, which is tested against the set
// chosen on the project page.
void TKWDelphiEditFrame::SettingsSourceChanged(TKWUseProjectSettings settings) {
  const bool fromProject = (settings & GetFrameSettingType()) != 0;
  Changing([&] {
    if (fromProject) {
      // Only controls that were enabled are recorded. With A and B enabled and C already off, the
      // list holds A and B, and C is not switched on by mistake later. The test for an empty list
      // keeps a repeated call from adding to a record that already exists.
      if (FDisabledByMe.empty())
        for (const auto& name : ControlNames())
          if (name != "lblDisabled" && Control(name).Enabled) {
            SetEnabled(name, false);
            FDisabledByMe.push_back(name);
          }
    } else {
      for (const auto& name : FDisabledByMe) SetEnabled(name, true);
      // The list has to be emptied before DoUpdateState runs: the Directories and CBuilder pages
      // return from it at once while the list holds anything, and their own enabling rules would
      // then not be applied.
      FDisabledByMe.clear();
      DoUpdateState();
    }
    SetVisible("lblDisabled", fromProject);
    SetEnabled("lblDisabled", true);
  });
}

// Calls each page of the owner that is an edit frame, in page order; other pages are skipped. The
// owner is held weakly, and when it is gone or was not set, the call reaches this page alone.
void TKWDelphiEditFrame::ForEachEditFrame(const std::function<void(IKWDelphiEditFrame&)>& call) {
  auto owner = FOwner.lock();
  if (!owner) {
    call(*this);
    return;
  }
  for (int i = 0; i < owner->GetPageCount(); ++i)
    if (auto frame = std::dynamic_pointer_cast<IKWDelphiEditFrame>(owner->GetPage(i))) call(*frame);
}


// ---- The Project page --------------------------------------------------------------------------------

TDelphiProjectPage::TDelphiProjectPage() : TKWDelphiEditFrame("Project") {
  BindProp("txtProjectFile", "ProjectFile");
  BindProp("txtIconFile", "IconFile");
  BindProp("txtStartDir", "StartingDir");
  BindProp("txtExtraOptions", "ExtraCommandline");
  BindFlag("chkBuildAll", "BuildAll");
  BindFlag("chkRegenRes", "RegenerateResource");
  BindFlag("chkUpdatePackageSrc", "UpdatePackageSource");
  BindFlag("chkUseEurekaLog", "UseEurekaLogCompiler");
  BindFlag("chkUseFastDCC", "UseFastDCCCompiler");
  BindFlag("chkUse64BitCompiler", "Use64bitCompiler");
  BindFlag("chkD5WorkAround", "WorkAroundD5Bug");
  BindFlag("chkUsePackages", "UsePackages");
  BindProp("txtPackages", "Packages");
  // These controls have no binding. Their values depend on lists built at read time or on several
  // boxes together, so DoReadActionData and DoWriteActionData handle them.
  for (const char* name : {"cboCompilerVersion", "cboPlatform", "cboConfigName", "IconDisplay", "chkUseProjectSettings",
                           "chkUpdateDOF"})
    AddControl(name);
  for (const char* name : kGroupBoxes) AddControl(name);
  // The five boxes and the main box share one handler, which works out the whole set afresh, so
  // the order in which they are clicked does not matter.
  for (const char* name : kGroupBoxes) OnChange(name, [this] { SettingsSourceStep(); });
  OnChange("chkUseProjectSettings", [this] { SettingsSourceStep(); });
  OnChange("cboCompilerVersion", [this] { VersionChangeStep(); });
  OnChange("cboPlatform", [this] {
    if (FLoading) return;
    // The old platform is saved before it is overwritten because the pages need both values: the
    // Directories page compares its library path with the one that belongs to the old platform.
    TPlatform old = FPlatform;
    FPlatform = SelectedPlatform();
    ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.DelphiPlatformChange(FPlatform, old, true); });
  });
  OnChange("cboConfigName", [this] {
    // The text is passed, not the position, because an action can carry a configuration name that
    // is not in the list.
    std::string config = Text("cboConfigName");
    ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.DelphiConfigChange(config, true); });
  });
  OnChange("txtProjectFile", [this] {
    SetEnabled("chkUpdatePackageSrc", LowerCase(fs::path(Text("txtProjectFile")).extension().string()) == ".dpk");
    // Loading a project touches several files, so an edit only sets a flag and
    // FireProjectLoadTimer does the work. During a read the flag stays clear, otherwise the values
    // just taken from the action would be replaced by those of the project.
    if (!FLoading) FProjectLoadPending = true;
  });
  // The EurekaLog and FastDCC compilers exclude each other.
  OnChange("chkUseEurekaLog", [this] {
    // Each of the two handlers acts only when its own box is ticked. Clearing the other box runs
    // that box's handler with an unticked state, so the two do not chase each other.
    if (Checked("chkUseEurekaLog")) SetChecked("chkUseFastDCC", false);
  });
  OnChange("chkUseFastDCC", [this] {
    if (Checked("chkUseFastDCC")) SetChecked("chkUseEurekaLog", false);
  });
  OnChange("chkUsePackages", [this] { SetEnabled("txtPackages", Checked("chkUsePackages")); });
  AddCommand("BrowseProject", [this] { BrowseProject(); });
  AddCommand("BrowsePackage", [this] {
    TFileDialogRequest request;
    request.Filter = "Compiled Package (*.dcp)|*.dcp";
    if (!ShowFileDialog(request) || request.Files.empty()) return;
    // The package is added by its bare name: choosing "C:\lib\vcl50.dcp" turns "rtl" into
    // "rtl;vcl50". An empty list gets the name without a leading semicolon.
    const std::string name = fs::path(request.Files[0]).stem().string();
    const std::string list = Text("txtPackages");
    if (list.find(name) != std::string::npos) return;
    SetText("txtPackages", list.empty() ? name : list + ";" + name);
  });
  AddFolderBrowseCommand(*this, "BrowseStartDir", "txtStartDir", EditedAction(), "Select Starting Directory");
  AddCommand("BrowseIcon", [this] {
    TFileDialogRequest request;
    request.Filter = "Icon Files (*.ico)|*.ico";
    request.DefaultExt = ".ico";
    request.FileName = Text("txtIconFile");
    if (!ShowFileDialog(request) || request.Files.empty()) return;
    SetText("txtIconFile", request.Files[0]);
    ShowIcon(request.Files[0], "Warning: Unable to load icon (possibly corrupt) : ");
  }, [this] { return Enabled("txtIconFile"); });
  // The preview's double click.
  AddCommand("ClearIcon", [this] {
    SetText("txtIconFile", "");
    ClearPreview();
  });
  // Both commands need a settings file beside the project. UpdateLoadSettingsButton fills one of
  // the two names when it finds such a file, so these commands follow its last result.
  auto settingsFound = [this] { return !FDofName.empty() || !FProjName.empty(); };
  AddCommand("LoadProjectSettings", [this] { LoadProjectSettings(); }, settingsFound);
  AddCommand("RegenerateManifestFile", [this] { RegenerateManifest(); }, settingsFound);
}

namespace {

const char* const kProjectFilterValue = "Software\\Orvel\\Kilnworth\\8.0\\Options\\BorlandDelphi\\ProjectFilter";

} // namespace

// Turns a chosen settings file into something that can be built. For "App.dproj" it looks for
// "App.dpr" and then "App.dpk" in the same folder. If neither exists it warns and returns the
// choice as it was; if one exists the user is asked, and any answer but Yes keeps the choice.
// Other file types pass through untouched.
std::string TDelphiProjectPage::ValidatePackageOrProgramFile(const std::string& file) {
  const std::string ext = UpperExt(file);
  if (ext != ".DPROJ" && ext != ".BDSPROJ" && ext != ".DOF") return file;
  std::string candidate = fs::path(file).replace_extension(".dpr").string();
  if (!Exists(candidate)) candidate = fs::path(file).replace_extension(".dpk").string();
  int answer = mrNO;
  if (!Exists(candidate)) {
    UIServices()->MessageBox({"You have selected a project configuration file, which cannot be built.\r\n\r\nNo matching "
                              "package or project file (.dpr or .dpk) was found to automatically substitute.",
                              "Warning", mbOK | mbICONEXCLAMATION},
                             answer);
    return file;
  }
  UIServices()->MessageBox({"You have selected a project configuration file (" + ext + "), which cannot be built. \r\n\r\n"
                            "Do you want to automatically select " + candidate + "?",
                            "Confirm", mbYESNO | mbICONQUESTION},
                           answer);
  return answer == mrYES ? candidate : file;
}

void TDelphiProjectPage::BrowseProject() {
  TFileDialogRequest request;
  request.Filter = "Delphi Project Files (*.dpr)|*.dpr|Delphi Package Files (*.dpk)|*.dpk|Delphi Unit Files (*.pas)|*.pas|"
                   "Delphi Packages and Projects (*.dpk, *.dpr)|*.dpk;*.dpr|All Delphi Files|*.dpk;*.dpr;*.pas";
  uint32_t index = 4;
  // The default is set again after a failed read, so whatever the call may have left in index is
  // not used.
  if (!RegGetDWORD(HKEY::HKEY_CURRENT_USER, kProjectFilterValue, index)) index = 4;
  request.FilterIndex = static_cast<int>(index);
  if (auto* action = Delphi()) request.FileName = action->ExpandExpressionDefaults(Text("txtProjectFile"), false);
  request.Title = "Select Project File";
  if (!ShowFileDialog(request) || request.Files.empty()) return;
  // The filter is remembered only after a file was really chosen; a cancelled dialog does not
  // change it.
  RegSetDWORD(HKEY::HKEY_CURRENT_USER, kProjectFilterValue, static_cast<uint32_t>(request.FilterIndex));
  const std::string chosen = ValidatePackageOrProgramFile(request.Files[0]);
  SetText("txtProjectFile", chosen);
  SetEnabled("chkUpdatePackageSrc", LowerCase(fs::path(chosen).extension().string()) == ".dpk");
  LoadProject();
  // LoadProject fills the starting directory only when it is blank. After browsing it is set in
  // any case, so it moves along with the newly chosen project.
  SetText("txtStartDir", fs::path(chosen).parent_path().string());
}

// Loads the icon into FIcon and shows its path in the preview. The return value tells whether that
// worked. A null errorPrefix makes a failure silent, which is used when the icon was not picked by
// the user just now.
bool TDelphiProjectPage::ShowIcon(const std::string& file, const char* errorPrefix) {
  try {
    FIcon = LoadIconFile(file);
    SetText("IconDisplay", file);
    SetVisible("IconDisplay", true);
    return true;
  } catch (const std::exception& e) {
    // On failure the earlier icon is dropped as well, so the preview cannot show a picture that
    // does not belong to the file.
    ClearPreview();
    SetVisible("IconDisplay", false);
    if (errorPrefix) ShowErrorBox(errorPrefix + std::string(e.what()));
    return false;
  }
}

void TDelphiProjectPage::ClearPreview() {
  FIcon.clear();
  SetText("IconDisplay", "");
}

void TDelphiProjectPage::LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions& settings) {
  Changing([&] {
    SetChecked("chkUsePackages", settings.GetUsePackages());
    SetText("txtPackages", settings.GetPackages());
    SetEnabled("txtPackages", Checked("chkUsePackages"));
    // The icon is taken from the settings only for DelphiXE2 and later. For older versions the
    // icon text stays as it is; LoadProject gets their icon from the project's resource file.
    if (SelectedVersion() >= DelphiXE2) {
      SetText("txtIconFile", settings.GetProjectIcon());
      if (Exists(settings.GetProjectIcon())) ShowIcon(settings.GetProjectIcon(), nullptr);
      else ClearPreview();
    }
  });
}

// Looks for the settings file that belongs to the selected version. Both names are cleared first,
// so a missing action, a blank project or an error leaves the two commands that depend on them
// unavailable.
void TDelphiProjectPage::UpdateLoadSettingsButton() {
  FDofName.clear();
  FProjName.clear();
  auto* action = Delphi();
  if (!action) return;
  try {
    const std::string project = action->ExpandExpressionDefaults(Text("txtProjectFile"), true);
    if (project.empty()) return;
    const TCompilerVersion v = SelectedVersion();
    auto beside = [&](const char* ext) { return fs::path(project).replace_extension(ext).string(); };
    // The version decides the extension: .dof before Delphi2005, .bdsproj for Delphi2005 and
    // Delphi2006, .dproj from Delphi2007. The ranges do not overlap, so at most one of the two
    // names is set. "App.dpr" with Delphi2007 looks for "App.dproj".
    if (v < Delphi2005 && Exists(beside(".dof"))) FDofName = beside(".dof");
    if ((v == Delphi2005 || v == Delphi2006) && Exists(beside(".bdsproj"))) FProjName = beside(".bdsproj");
    if (VersionIn(v, Delphi2007, Delphi13) && Exists(beside(".dproj"))) FProjName = beside(".dproj");
  } catch (const std::exception& e) {
    if (!FLoading) ShowErrorBox(std::string("Error detecting settings file : ") + e.what());
  }
}

// Lists the build configurations of a .dproj file in file order. Any other extension gives an
// empty list without opening the file; a .dproj that cannot be loaded is reported by an exception,
// which the callers in this class handle or pass on.
std::vector<std::string> TDelphiProjectPage::LoadProjectConfigurations(const std::string& settingsFile,
                                                                       TCompilerVersion version) {
  std::vector<std::string> names;
  if (UpperExt(settingsFile) != ".DPROJ") return names;
  auto doc = LoadXMLDocument(settingsFile, "Error loading project settings file : ", true);
  if (version == Delphi2007) {
    auto groups = doc->selectNodes("/def:Project/def:PropertyGroup[@Condition]");
    for (int i = 0; groups && i < groups->length(); ++i) {
      auto element = std::dynamic_pointer_cast<IXMLDOMElement>(groups->item(i));
      const std::string condition = element ? VarToStr(element->getAttribute("Condition")) : std::string();
      size_t bar = condition.rfind('|');
      // A Delphi 2007 project names its configurations only inside conditions. From
      // '$(Configuration)|$(Platform)'=='Debug|AnyCPU' the last bar is the one after Debug, and
      // the quote before it opens that value, so the text between them is "Debug". A condition
      // without a bar names no configuration and is skipped.
      if (bar == std::string::npos) continue;
      size_t quote = condition.rfind('\'', bar);
      if (quote != std::string::npos) names.push_back(condition.substr(quote + 1, bar - quote - 1));
    }
  } else {
    auto configs = doc->selectNodes("/def:Project/def:ItemGroup/def:BuildConfiguration");
    for (int i = 0; configs && i < configs->length(); ++i) {
      auto element = std::dynamic_pointer_cast<IXMLDOMElement>(configs->item(i));
      const std::string include = element ? VarToStr(element->getAttribute("Include")) : std::string();
      // "Base" holds the settings that the real configurations inherit and cannot be chosen for a
      // build.
      if (include != "Base") names.push_back(include);
    }
  }
  return names;
}

// Refills the configuration list and settles on one entry. The current name is kept if the new
// list has it, otherwise "Release" is tried, and a non-empty requested name goes over both if it
// is listed. Without a project settings file the list stays as it is.
void TDelphiProjectPage::DoLoadConfigNames(const std::string& requested) {
  // Taken before the list is replaced, because the new list and the cleared position may change
  // the combo's text.
  const std::string remembered = Text("cboConfigName");
  // Selects a name only if it is in the list and otherwise changes nothing. Position and text are
  // both set, since readers of this combo use the text.
  auto select = [this](const std::string& name) {
    const auto& items = Items("cboConfigName");
    auto at = std::find(items.begin(), items.end(), name);
    if (at == items.end()) return false;
    SetItemIndex("cboConfigName", static_cast<int>(at - items.begin()));
    SetText("cboConfigName", name);
    return true;
  };
  if (SelectedVersion() >= Delphi2005 && !FProjName.empty()) {
    auto names = LoadProjectConfigurations(FProjName, SelectedVersion());
    SetItems("cboConfigName", names);
    SetItemIndex("cboConfigName", -1);
    // A project that names no configurations still gets the two usual ones, with Release chosen.
    if (names.empty()) {
      SetItems("cboConfigName", {"Debug", "Release"});
      select("Release");
    } else if (!select(remembered)) {
      select("Release");
    }
  }
  if (!requested.empty()) select(requested);
}

void TDelphiProjectPage::LoadProjectSettings() {
  // Starts as a refusal, so the settings are replaced only when the message box really reports
  // Yes.
  int answer = mrCANCEL;
  UIServices()->MessageBox({"Note: This will override any settings you have made in Kilnworth with the values from the "
                            "project's Settings File. \r\n\r\nContinue?",
                            "Warning", mbYESNOCANCEL | mbICONEXCLAMATION},
                           answer);
  auto* action = Delphi();
  if (answer != mrYES || !action || (FDofName.empty() && FProjName.empty())) return;
  const std::string project = action->ExpandExpression(Text("txtProjectFile"), true);
  const std::string config = action->ExpandExpression(Text("cboConfigName"), true);
  const TCompilerVersion v = SelectedVersion();
  // From Delphi2007 on the settings are stored per configuration, so without a name there is
  // nothing definite to load. Older versions go on with a blank one.
  if (VersionIn(v, Delphi2007, Delphi13) && config.empty()) {
    ShowErrorBox("Config is blank, unable to load settings!");
    return;
  }
  if (!Exists(project)) return;
  // The settings go into a fresh options object, and the pages are called only after the load
  // succeeded. A failed load therefore leaves the pages as they were.
  auto options = NewDelphiCompilerOptions();
  auto loader = CreateSettingsLoader(v);
  std::string error;
  // Projects from DelphiXE2 on keep settings per platform and get the enum's name. DelphiXE is
  // given the fixed name "Win32", and earlier versions get no platform.
  const std::string platform = v >= DelphiXE2 ? EnumName(SelectedPlatform()) : v == DelphiXE ? "Win32" : "";
  if (!loader || !loader->LoadSettings(project, AllProjectSettings, config, platform, *options, error)) {
    ShowErrorBox(loader ? error : "No settings loader for the version");
    return;
  }
  ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.LoadSettingsFromProject(project, *options); });
  // The name that was loaded is passed as the requested one, so the selection stays on the
  // configuration whose values the pages now show.
  DoLoadConfigNames(config);
}

// Does only the asking and the checks; the work is left to the pages that override
// RegenerateManifestFile, such as the Resource Compiler page. As above, anything but Yes ends it.
void TDelphiProjectPage::RegenerateManifest() {
  int answer = mrCANCEL;
  UIServices()->MessageBox({"Note: This will override any manifest file settings you have made in Kilnworth with the "
                            "values from the project's Settings File. \r\nThe old manifest file will be taged with a .bak "
                            "and a new one created.\r\n\r\nContinue?",
                            "Warning", mbYESNOCANCEL | mbICONEXCLAMATION},
                           answer);
  auto* action = Delphi();
  if (answer != mrYES || !action || (FDofName.empty() && FProjName.empty())) return;
  const std::string project = action->ExpandExpression(Text("txtProjectFile"), true);
  if (!Exists(project)) {
    ShowErrorBox("The projects file does not exist. Unable to create manifest file. \r\n[" + project + "]");
    return;
  }
  ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.RegenerateManifestFile(project); });
}

// Returns the name with its variables expanded, for the pages that look things up by it.
// DoWriteActionData stores the raw text instead, so the variables are kept in the action.
std::string TDelphiProjectPage::GetConfigName() const {
  auto* action = Delphi();
  return action ? action->ExpandExpression(Text("cboConfigName"), false) : Text("cboConfigName");
}

// Translates the position through FVersions. With no selection it returns the version read from
// the action, so a version that the list does not offer is written back unchanged.
TCompilerVersion TDelphiProjectPage::SelectedVersion() const {
  int i = ItemIndex("cboCompilerVersion");
  return i < 0 ? FCompilerVersion : static_cast<TCompilerVersion>(FVersions[static_cast<size_t>(i)]);
}

TPlatform TDelphiProjectPage::SelectedPlatform() const {
  int i = ItemIndex("cboPlatform");
  return i < 0 ? Win32 : static_cast<TPlatform>(FPlatforms[static_cast<size_t>(i)]);
}

// Fills the platform list for a version and keeps FPlatforms parallel to it. The platform passed
// as keep stays selected if the version supports it; otherwise the first entry is taken.
void TDelphiProjectPage::FillPlatforms(TCompilerVersion version, int keep) {
  TStringList list;
  PopulatePlatforms(version, list);
  std::vector<std::string> names;
  FPlatforms.clear();
  for (int i = 0; i < list.Count(); ++i) {
    names.push_back(list[i]);
    // PopulatePlatforms must attach a TOrdinalObject to each entry, as the cast result is used
    // directly.
    FPlatforms.push_back(std::dynamic_pointer_cast<TOrdinalObject>(list.GetObject(i))->Ordinal);
  }
  SetItems("cboPlatform", names);
  auto at = std::find(FPlatforms.begin(), FPlatforms.end(), keep);
  SetItemIndex("cboPlatform", at == FPlatforms.end() ? 0 : static_cast<int>(at - FPlatforms.begin()));
}

// Fills the page from the action. While FLoading is set, the handlers and steps called on the way
// neither inform the other pages, nor schedule a project load, nor show error boxes. The other
// pages are told once, at the end.
void TDelphiProjectPage::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  FLoading = true;
  Changing([&] {
    FVersions = DelphiVersions();
    std::vector<std::string> names;
    for (int v : FVersions) names.push_back(TCompilerVersionString[v]);
    SetItems("cboCompilerVersion", names);
    SetItems("cboConfigName", {"Debug", "Release"});
    // Set before the position because SelectedVersion returns this field when the version is not
    // in the list.
    FCompilerVersion = a.GetDelphiVersion();
    FPlatform = a.GetPlatform();
    auto at = std::find(FVersions.begin(), FVersions.end(), static_cast<int>(FCompilerVersion));
    SetItemIndex("cboCompilerVersion", at == FVersions.end() ? -1 : static_cast<int>(at - FVersions.begin()));
    FillPlatforms(FCompilerVersion, FPlatform);
    SetEnabled("chkUpdatePackageSrc", LowerCase(fs::path(a.FProjectFile).extension().string()) == ".dpk");
    VersionChangeStep();
    if (Exists(a.FIconFile)) {
      ShowIcon(a.FIconFile, nullptr);
    } else {
      ClearPreview();
      SetVisible("IconDisplay", false);
    }
    // Comes after VersionChangeStep, which may pick a configuration from the project's list; the
    // name stored in the action has to win over that.
    SetText("cboConfigName", a.GetConfigName());
    UpdateLoadSettingsButton();
    SetEnabled("txtPackages", a.Options()->GetUsePackages());
    const TKWUseProjectSettings set = a.GetUseProjectSettings();
    SetChecked("chkUseProjectSettings", set != 0);
    // All five boxes are set from the stored bits, and they are usable only while at least one bit
    // is set, which is also what ticks the main box.
    for (int g = 0; g < 5; ++g) {
      SetEnabled(kGroupBoxes[g], set != 0);
      SetChecked(kGroupBoxes[g], HasSetting(set, static_cast<TKWUseProjectSetting>(g)));
    }
    SetChecked("chkUpdateDOF", a.GetUpdateDofFile());
    FUseProjectSettings = set;
    const bool versionInfo = Checked("chkUseVersionInfoSettingsFromProject");
    // Version information from the project requires the resource to be regenerated, so the box is
    // ticked and locked. SettingsSourceStep applies the same rule later.
    SetChecked("chkRegenRes", Checked("chkRegenRes") || versionInfo);
    SetEnabled("chkRegenRes", !versionInfo);
  });
  FLoading = false;
  const std::string config = Text("cboConfigName");
  // The flag is cleared before this call, and the last argument is false: the pages learn the
  // version, platform and configuration but do not replace the values they read from the action,
  // such as the library path.
  ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.DelphiVersionChange(FCompilerVersion, FPlatform, config, false); });
  // Switching off the pages that follow the project is left to FireStatusTimer.
  FStatusPending = true;
}

// Runs the settings source step once after a read and does nothing on further calls until the next
// read.
void TDelphiProjectPage::FireStatusTimer() {
  if (!FStatusPending) return;
  FStatusPending = false;
  Changing([this] { SettingsSourceStep(); });
}

// Works out from the check boxes which groups of settings come from the project, then tells the
// pages. Without the main box the five boxes are cleared and disabled, so the set is empty and the
// pages switch themselves on again.
void TDelphiProjectPage::SettingsSourceStep() {
  if (FLoading) return;
  FUseProjectSettings = 0;
  const bool fromProject = Checked("chkUseProjectSettings");
  for (int g = 0; g < 5; ++g) {
    if (fromProject && Checked(kGroupBoxes[g])) FUseProjectSettings |= SettingBit(static_cast<TKWUseProjectSetting>(g));
    if (!fromProject) SetChecked(kGroupBoxes[g], false);
    SetEnabled(kGroupBoxes[g], fromProject);
  }
  if (!fromProject) SetChecked("chkUpdateDOF", false);
  const bool versionInfo = Checked("chkUseVersionInfoSettingsFromProject");
  SetEnabled("chkUpdateDOF", fromProject && versionInfo);
  // A disabled box may not stay ticked: updating the settings file applies only when version
  // information comes from the project.
  SetChecked("chkUpdateDOF", Checked("chkUpdateDOF") && Enabled("chkUpdateDOF"));
  SetChecked("chkRegenRes", Checked("chkRegenRes") || versionInfo);
  SetEnabled("chkRegenRes", !versionInfo);
  // The pages get a local copy, so all of them see the same set even if one of the calls leads
  // back here and changes the field.
  const TKWUseProjectSettings settings = FUseProjectSettings;
  ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.SettingsSourceChanged(settings); });
  // Set after the calls to the pages, because these can include this page and change its controls.
  // The package list needs both: packages not taken from the project, and the box ticked.
  SetEnabled("chkUsePackages", !HasSetting(FUseProjectSettings, usPackages));
  SetEnabled("txtPackages", Enabled("chkUsePackages") && Checked("chkUsePackages"));
}

// Brings everything that depends on the compiler version into line. DoReadActionData calls it
// directly during a read, when only this page's own controls are adjusted and the other pages are
// left out.
void TDelphiProjectPage::VersionChangeStep() {
  const TCompilerVersion v = SelectedVersion();
  // The platforms are refilled first, so that the platform read below is one the new version
  // supports. The current one is kept where possible.
  FillPlatforms(v, SelectedPlatform());
  if (!FLoading) {
    const TPlatform p = SelectedPlatform();
    const std::string config = GetConfigName();
    ForEachEditFrame([&](IKWDelphiEditFrame& f) { f.DelphiVersionChange(v, p, config, true); });
  }
  SetEnabled("chkD5WorkAround", v == Delphi5);
  SetEnabled("chkUseFastDCC", v >= Delphi2009);
  if (v < Delphi2009) SetChecked("chkUseFastDCC", false);
  SetEnabled("cboConfigName", VersionIn(v, Delphi2007, Delphi13));
  SetEnabled("chkUse64BitCompiler", v >= Delphi12);
  UpdateLoadSettingsButton();
  // Before DelphiXE2 there is no choice of platform, so the first entry is selected and the list
  // locked.
  if (v < DelphiXE2) SetItemIndex("cboPlatform", 0);
  SetEnabled("cboPlatform", v >= DelphiXE2);
  // The combo was enabled above only from Delphi2007 on; older versions have no configurations to
  // list.
  if (!Enabled("cboConfigName")) return;
  try {
    DoLoadConfigNames("");
  } catch (const std::exception& e) {
    if (!FLoading) ShowErrorBox(std::string("Error loading project configuration list : ") + e.what());
  }
}

void TDelphiProjectPage::FireProjectLoadTimer() {
  if (!FProjectLoadPending) return;
  // Cleared before the load, so that a change made while loading can ask for another one and is
  // not lost.
  FProjectLoadPending = false;
  Changing([this] { LoadProject(); });
}

// Follows up on a new project file: settings file, starting directory, configurations and icon. A
// problem with the configurations is reported but does not stop the icon from being loaded.
void TDelphiProjectPage::LoadProject() {
  const std::string project = Text("txtProjectFile");
  UpdateLoadSettingsButton();
  if (Trim(Text("txtStartDir")).empty()) SetText("txtStartDir", fs::path(project).parent_path().string());
  try {
    DoLoadConfigNames("");
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Error loading config names from project : ") + e.what());
  }
  FResFileName.clear();
  const std::string ext = UpperExt(project);
  // A package has no application icon, so the icon text is cleared. Anything but a .dpr ends at
  // the next test.
  if (ext == ".DPK") {
    SetText("txtIconFile", "");
    return;
  }
  if (ext != ".DPR") return;
  const std::string rsb = fs::path(project).replace_extension(".rsb").string();
  const std::string res = fs::path(project).replace_extension(".res").string();
  if (Exists(rsb)) {
    FResFileName = rsb;
  } else if (Exists(res)) {
    std::error_code ec;
    // The .rsb file is a copy of the project's .res, made once and not overwritten. When it exists
    // it is preferred, so the icon keeps coming from the resource as it was at the first copy,
    // even after a build has rewritten the .res. A failed copy is ignored here.
    fs::copy_file(res, rsb, fs::copy_options::skip_existing, ec);
    FResFileName = res;
  }
  if (FResFileName.empty()) return;
  const std::string icon = (fs::path(project).parent_path() / "mainicon.ico").string();
  // An existing mainicon.ico is used as it is. The extraction below runs only when the file is
  // missing, so an icon put there by the user is not overwritten.
  if (Exists(icon)) {
    SetText("txtIconFile", icon);
    ShowIcon(icon, "Unable to load icon (probably corrupt) : ");
    return;
  }
  try {
    TResourceFile file;
    // Falls back to the .res when the copy above did not succeed.
    file.LoadFromFile(Exists(rsb) ? rsb : FResFileName);
    std::string data;
    // A group refers to several images that are put together into one icon file, so it is tried
    // first. A single icon of that name is used only when there is no group.
    if (auto group = file.Find(TResourceFile::RT_GROUP_ICON, "MAINICON")) {
      try {
        data = file.IconFileOfGroup(*group);
      } catch (const std::exception& e) {
        ShowErrorBox(std::string("Unable to load MAINICON resource : ") + e.what());
        return;
      }
    } else if (auto single = file.Find(TResourceFile::RT_ICON, "MAINICON")) {
      data = TResourceFile::IconFileOfIcon(*single);
    }
    if (data.empty()) {
      SetText("txtIconFile", "");
      ClearPreview();
      SetVisible("IconDisplay", false);
      return;
    }
    {
      // The surrounding block closes the stream, and so flushes it, before ShowIcon reads the same
      // file back.
      std::ofstream out(icon, std::ios::binary);
      if (!(out << data)) throw Exception("the icon file could not be written");
    }
    SetText("txtIconFile", icon);
    ShowIcon(icon, nullptr);
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("Unable to save icon file: ") + e.what());
  }
}

void TDelphiProjectPage::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  a.SetDelphiVersion(SelectedVersion());
  a.SetConfigName(Text("cboConfigName"));
  a.SetPlatform(SelectedPlatform());
  TKWUseProjectSettings set = 0;
  // The five boxes count only under the main box; ticks under an unticked one are not stored.
  if (Checked("chkUseProjectSettings"))
    for (int g = 0; g < 5; ++g)
      if (Checked(kGroupBoxes[g])) set |= SettingBit(static_cast<TKWUseProjectSetting>(g));
  a.SetUseProjectSettings(set);
  // This flag is also shown on the Version Info page, which writes it only while that page is
  // active. Here it is written only when version information comes from the project, so the page
  // in charge decides.
  if (HasSetting(set, usVersionInfo)) a.SetUpdateDofFile(Checked("chkUpdateDOF"));
}

// Collects all problems and shows them in one box. The base class gets its turn only when nothing
// was found here.
bool TDelphiProjectPage::Validate() {
  std::string messages;
  const TCompilerVersion v = SelectedVersion();
  if (SameText(fs::path(Text("txtProjectFile")).extension().string(), ".bdsproj"))
    messages += "You need to supply the path to the .dpr file (not the .bdsproj)\r\n";
  if (VersionIn(v, Delphi2007, Delphi13)) {
    // Trimmed first, so a name of spaces counts as blank. Both configuration tests apply from
    // Delphi2007 on, the versions for which the combo is enabled.
    const std::string config = Trim(Text("cboConfigName"));
    if (config.empty()) messages += "Project Config cannot be blank!\r\n";
    if (config.find("%CONFIG%") != std::string::npos)
      messages += "Config Name cannot contain %CONFIG% as it would cause recursion, CONFIG is a reserved variable "
                  "name in the Delphi Action\r\n";
  }
  if (messages.empty()) return TKWPageModel::Validate();
  ShowErrorBox(messages);
  return false;
}

// ---- The Compiler page and its warnings -------------------------------------------------------------

namespace {

// A local static is created on first use, so the override can be set from another file's start-up
// code without depending on initialisation order.
std::string& WarningsFileOverride() {
  static std::string file;
  return file;
}

// The name of a CompilerWarnings line: without its state prefix ("-w-", "-w+", "-w^") and value.
std::string WarningName(const std::string& line) {
  // "-w-UNSAFE_TYPE=0" gives "UNSAFE_TYPE", and so does "UNSAFE_TYPE=1". Without an equals sign
  // the whole line is taken. The length test leaves a line alone that consists of the prefix only.
  std::string name = line.substr(0, line.find('='));
  if (name.size() > 3 && name[0] == '-' && name[1] == 'w' && (name[2] == '-' || name[2] == '+' || name[2] == '^'))
    name = name.substr(3);
  return name;
}

// Maps each check box to the option it shows. The constructor, ShowOptions and DoWriteActionData
// all loop over this table, so a new row is enough to add a simple on/off option.
const struct {
  const char* Control;
  const char* Option;
} kCompilerFlags[] = {{"chkOptimization", "Optimisation"},   {"chkStringChecks", "StringChecks"},
                      {"chkStackFrames", "StackFrames"},     {"chkSafeDivide", "SafeDivide"},
                      {"chkVarStrings", "VarStringChecks"},  {"chkBoolEval", "BoolEval"},
                      {"chkExtendedSyntax", "ExtendedSyntax"}, {"chkTypedAddress", "TypedPointers"},
                      {"chkOpenParams", "OpenStrings"},      {"chkHugeStrings", "HugeStrings"},
                      {"chkWriteableConst", "AssignableConst"}, {"chkRangeChecking", "RangeChecking"},
                      {"chkIOChecking", "IOChecking"},       {"chkOverflowChecking", "OverflowChecking"},
                      {"chkDebugInfo", "DebugInfo"},         {"chkLocalSymbols", "LocalSymbols"},
                      {"chkReferenceInfo", "ReferenceInfo"}, {"chkDefinitionsOnly", "DefinitionsOnly"},
                      {"chkAssertions", "Assertions"},       {"chkUseDebugDCU", "UseDebugDCU"},
                      {"chkShowHints", "ShowHints"},         {"chkShowWarnings", "ShowWarnings"},
                      {"chkGenerateDocumentation", "GenerateDocumentation"}};

} // namespace

// An empty name brings back the default file in the application folder. The page reads the file in
// its constructor, so a change affects only pages created afterwards.
void SetCompilerWarningsFile(const std::string& fileName) { WarningsFileOverride() = fileName; }

std::string CompilerWarningsFile() {
  return WarningsFileOverride().empty() ? TPathUtils::GetAppPath() + "DelphiCompilerWarnings.txt" : WarningsFileOverride();
}

TDelphiCompilerFrame::TDelphiCompilerFrame() : TKWDelphiEditFrame("Compiler") {
  const std::string file = CompilerWarningsFile();
  // ReadAll would turn a missing file into an empty list, so the absence is reported here and the
  // page is not created.
  if (!Exists(file)) throw Exception("Cannot open file \"" + file + "\". No such file or directory");
  FWarningList.SetText(ReadAll(file));
  for (const auto& f : kCompilerFlags) AddControl(f.Control);
  for (const char* name : {"btnWarnings", "cboInlining", "chkAlignRecords", "cboRecordAlignment", "chkWarningsAsErrors",
                           "chkHintsAsErrors", "chkKeepCFG", "chkAllowImplicitImport"})
    AddControl(name);
  SetItems("cboInlining", {"On", "Off", "Auto"});
  SetItems("cboRecordAlignment", {"1", "2", "4", "8", "16"});
  AddCommand(
      "Warnings",
      [this] {
        // Older versions know a warning only as on or off and use the plain check list. From
        // Delphi2009 on a warning can also be an error, which needs the form with three states.
        if (FVersion < Delphi2009) {
          // The check-list dialog knows the bare names; the lines keep the loaders' form.
          TStringList plain;
          // A stored "-w-UNSAFE_TYPE=0" becomes "UNSAFE_TYPE=0". The dialog works on this copy, so
          // cancelling leaves FWarnings untouched.
          for (int i = 0; i < FWarnings.Count(); ++i) plain.Add(WarningName(FWarnings[i]) + "=" + FWarnings.ValueFromIndex(i));
          if (!KWForms::DisplayCheckListForm(this, "Compiler Warnings", 650, KWForms::TCheckListDefaults(FWarningList),
                                             KWForms::TCheckListChanges(plain)))
            return;
          FWarnings.Clear();
          for (int i = 0; i < plain.Count(); ++i) {
            const TCodeGearTriState state = plain.ValueFromIndex(i) == "1" ? wsTrue : wsFalse;
            // Rebuilds the stored form from the state: prefix, name, equals sign and number.
            // WarningName can take such a line apart again, which both dialogs depend on.
            FWarnings.Add(PrefixFromTriState(state) + plain.Names(i) + "=" + std::to_string(static_cast<int>(state)));
          }
        } else {
          DisplayWarningsForm("Compiler Warnings", 650, FWarnings, FWarningList);
        }
      },
      [this] { return Enabled("btnWarnings") && (FVersion == Delphi7 || VersionIn(FVersion, Delphi2005, Delphi13)); });
  OnChange("chkReferenceInfo", [this] { SetEnabled("chkDefinitionsOnly", Checked("chkReferenceInfo")); });
}

// Shared by reading the action and by loading a project. The flags are read as text through the
// property names in the table; if the options object is not a TObject, all of them show as
// unticked.
void TDelphiCompilerFrame::ShowOptions(const IDelphiCompilerOptions& o) {
  const auto* object = dynamic_cast<const TObject*>(&o);
  for (const auto& f : kCompilerFlags) SetChecked(f.Control, object && GetPropAsString(*object, f.Option) == "True");
  SetItemIndex("cboInlining", o.GetInlining());
  // The alignment is shown twice, as a box and as a list position, because AlignmentRule may
  // switch between the two controls when the version changes.
  SetChecked("chkAlignRecords", o.GetRecordFieldAlign() != fa1);
  SetItemIndex("cboRecordAlignment", o.GetRecordFieldAlign());
  FWarnings.Assign(o.GetCompilerWarnings());
}

// Exactly one of the two controls is visible. DoWriteActionData relies on this: it tests whether
// the box is visible to decide which control holds the value.
void TDelphiCompilerFrame::AlignmentRule() {
  const bool checkBox = VersionIn(FVersion, Delphi3, Delphi5) || VersionIn(FVersion, BCB3, BCB5);
  SetVisible("chkAlignRecords", checkBox);
  SetVisible("cboRecordAlignment", !checkBox);
}

void TDelphiCompilerFrame::DoUpdateState() {
  SetEnabled("chkDefinitionsOnly", Checked("chkReferenceInfo"));
  AlignmentRule();
}

void TDelphiCompilerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  // Has to be set before DoUpdateState, whose alignment rule depends on the version.
  FVersion = a.GetDelphiVersion();
  Changing([&] {
    ShowOptions(*a.Options());
    SetChecked("chkWarningsAsErrors", a.FWarningsAsError);
    SetChecked("chkHintsAsErrors", a.FHintsAsError);
    SetChecked("chkKeepCFG", a.FKeepCFG);
    SetChecked("chkAllowImplicitImport", a.FAllowImplicitImport);
    DoUpdateState();
  });
}

void TDelphiCompilerFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  auto& o = *a.Options();
  if (auto* object = dynamic_cast<TObject*>(&o))
    for (const auto& f : kCompilerFlags) SetPropAsString(*object, f.Option, Checked(f.Control) ? "True" : "False");
  if (ItemIndex("cboInlining") >= 0) o.SetInlining(static_cast<TKWInlining>(ItemIndex("cboInlining")));
  // The box knows only two states: ticked is written as fa8 and unticked as fa1. With the list, no
  // selection leaves the stored alignment alone.
  if (Visible("chkAlignRecords")) o.SetRecordFieldAlign(Checked("chkAlignRecords") ? fa8 : fa1);
  else if (ItemIndex("cboRecordAlignment") >= 0) o.SetRecordFieldAlign(static_cast<TFieldAlign>(ItemIndex("cboRecordAlignment")));
  o.SetCompilerWarnings(FWarnings);
  a.FWarningsAsError = Checked("chkWarningsAsErrors");
  a.FHintsAsError = Checked("chkHintsAsErrors");
  a.FKeepCFG = Checked("chkKeepCFG");
  a.FAllowImplicitImport = Checked("chkAllowImplicitImport");
}

// Only the compiler options are replaced. The boxes for treating warnings and hints as errors,
// keeping the CFG and implicit import belong to the action and keep their state.
void TDelphiCompilerFrame::LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions& settings) {
  Changing([&] {
    ShowOptions(settings);
    DoUpdateState();
  });
}

void TDelphiCompilerFrame::DelphiVersionChange(TCompilerVersion version, TPlatform, const std::string&, bool) {
  FVersion = version;
  Changing([this] { AlignmentRule(); });
}

void TDelphiCompilerFrame::OnPageActivate() {
  // The focus is moved only when the box can take it; the page may be switched off by the project
  // settings.
  if (Enabled("chkOptimization")) SetFocus("chkOptimization");
}

// Each warning is one row, and FNames, FDefaults and FValues are parallel to the rows of the grid.
// The warnings argument supplies the rows with their default states, and changed supplies the
// states that differ from them.
TDelphiCompilerWarningsForm::TDelphiCompilerWarningsForm(const std::string& caption, int helpContext,
                                                         const TStringList& changed, const TStringList& warnings)
    : TKWPresenter(caption) {
  SetHelpContext(helpContext);
  std::vector<std::string> descriptions;
  for (int i = 0; i < warnings.Count(); ++i) {
    const std::string& line = warnings[i];
    // A line looks like "UNSAFE_CODE=Unsafe code|1": name, description and default state. The bar
    // is searched from the end, so the description itself may contain one.
    size_t eq = line.find('='), bar = line.rfind('|');
    // A line without an equals sign is skipped before anything is added, which keeps the lists
    // parallel.
    if (eq == std::string::npos) continue;
    FNames.push_back(line.substr(0, eq));
    descriptions.push_back(line.substr(eq + 1, bar == std::string::npos || bar < eq ? std::string::npos : bar - eq - 1));
    // A missing state counts as 0. If the bar is the last character, the bar itself is read, which
    // matches neither '1' nor '2', and the default is "False".
    const char state = bar == std::string::npos ? '0' : line[bar + 1 < line.size() ? bar + 1 : bar];
    FDefaults.push_back(state == '2' ? "Error" : state == '1' ? "True" : "False");
  }
  AddControl("grdWarnings").Items = descriptions;
  LoadDefaults();
  for (int i = 0; i < changed.Count(); ++i) {
    // Stored lines carry a prefix and the rows do not, so the name is stripped before the search.
    // A warning that the file does not list is ignored.
    int row = RowOf(WarningName(changed[i]));
    if (row < 0) continue;
    const std::string value = changed.ValueFromIndex(i);
    FValues[static_cast<size_t>(row)] = value == "2" ? "Error" : value == "1" ? "True" : "False";
  }
  // Puts all rows back to their defaults inside the form only; nothing reaches the caller before
  // OK.
  AddCommand("Defaults", [this] { LoadDefaults(); });
  AddCommand("OK", [this] { Close(mrOK); });
  AddCommand("Cancel", [this] { Close(mrCANCEL); });
}

void TDelphiCompilerWarningsForm::LoadDefaults() { FValues = FDefaults; }

// Searches for the exact name and gives -1 when there is none, which the constructor checks before
// it uses the row.
int TDelphiCompilerWarningsForm::RowOf(const std::string& name) const {
  auto at = std::find(FNames.begin(), FNames.end(), name);
  return at == FNames.end() ? -1 : static_cast<int>(at - FNames.begin());
}

bool TDelphiCompilerWarningsForm::IsChanged(int row) const {
  return !SameText(FValues[static_cast<size_t>(row)], FDefaults[static_cast<size_t>(row)]);
}

// Returns only the rows that differ from their defaults. A row that is "False" by default and set
// to "Error" gives one line with the error prefix, the name and the number of the state. The
// constructor reads those numbers back, 2 as "Error" and 1 as "True", so both places have to
// change together.
TStringList TDelphiCompilerWarningsForm::Changed() const {
  TStringList list;
  for (size_t i = 0; i < FNames.size(); ++i) {
    if (!IsChanged(static_cast<int>(i))) continue;
    const TCodeGearTriState state = SameText(FValues[i], "Error") ? wsError : SameText(FValues[i], "True") ? wsTrue : wsFalse;
    list.Add(PrefixFromTriState(state) + FNames[i] + "=" + std::to_string(static_cast<int>(state)));
  }
  return list;
}

// On OK the caller's list is replaced, not merged: with all rows at their defaults it becomes
// empty. On any other result it is untouched.
bool DisplayWarningsForm(const std::string& caption, int helpContext, TStringList& changed, const TStringList& warnings) {
  TDelphiCompilerWarningsForm form(caption, helpContext, changed, warnings);
  if (form.ShowModal() != mrOK) return false;
  changed.Assign(form.Changed());
  return true;
}

// ---- The Linker page ------------------------------------------------------------------------------------

namespace {

// The position is the value stored for the map file setting, from 0 for off to 3 for detailed.
const char* const kMapFile[] = {"rbMapOff", "rbMapSegments", "rbMapPublics", "rbMapDetailed"};
// Pairs each size field with the message that Validate shows for it.
const struct {
  const char* Control;
  const char* Caption;
} kSizes[] = {{"txtMinStackSize", "Invalid integer value for Stack Size: "},
              {"txtMaxStackSize", "Invalid integer value for Max Stack Size: "},
              {"txtImageBase", "Invalid integer value for Image Base: "}};

std::string Hex8(uint32_t value) { return "$" + IntToHex(value, 8); }
// Decimal or "$" hexadecimal.
bool ParseNumber(const std::string& text, uint32_t& value) {
  long long number = 0;
  // Only values that fit in 32 unsigned bits are accepted: "$00400000" gives 4194304, while "-1"
  // and "$100000000" are refused. On failure value keeps its old content.
  if (!TryStrToInt64(Trim(text), number) || number < 0 || number > 0xFFFFFFFFLL) return false;
  value = static_cast<uint32_t>(number);
  return true;
}

} // namespace

TDelphiLinkerFrame::TDelphiLinkerFrame() : TKWDelphiEditFrame("Linker") {
  for (const char* name : {"chkConsoleApp", "chkIncludeTD32", "chkExternalTD32", "chkRemoteSymbols", "txtExeDescription"})
    AddControl(name);
  for (const char* name : kMapFile) AddControl(name);
  for (const auto& size : kSizes) AddControl(size.Control);
  // Available from DelphiXE on and only while chkIncludeTD32 is enabled, so it also goes off when
  // the page is disabled by the project settings.
  AddRule([this] { SetEnabled("chkExternalTD32", FVersion >= DelphiXE && Enabled("chkIncludeTD32")); });
}

// Used for the action's options and for those loaded from a project. The sizes are shown as eight
// hexadecimal digits with a "$", a form that ParseNumber reads back.
void TDelphiLinkerFrame::Show(const IDelphiCompilerOptions& o) {
  Changing([&] {
    SetChecked("chkConsoleApp", o.GetConsoleApp());
    SetChecked("chkIncludeTD32", o.GetIncludeTD32());
    SetChecked("chkExternalTD32", o.GetExternalTD32());
    SetChecked("chkRemoteSymbols", o.GetIncludeRemoteSymbols());
    for (int i = 0; i < 4; ++i) SetChecked(kMapFile[i], o.GetMapfile() == i);
    SetText("txtMinStackSize", Hex8(o.GetMinStackSize()));
    SetText("txtMaxStackSize", Hex8(o.GetMaxStackSize()));
    SetText("txtImageBase", Hex8(o.GetImageBase()));
    SetText("txtExeDescription", o.GetExeDescription());
  });
}

void TDelphiLinkerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  FVersion = Compile(*action).GetDelphiVersion();
  Show(*Compile(*action).Options());
}

void TDelphiLinkerFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& o = *Compile(*action).Options();
  o.SetConsoleApp(Checked("chkConsoleApp"));
  o.SetIncludeTD32(Checked("chkIncludeTD32"));
  o.SetExternalTD32(Checked("chkExternalTD32"));
  o.SetIncludeRemoteSymbols(Checked("chkRemoteSymbols"));
  // The position of the checked button is the value to store. If none is checked the setting stays
  // as it was.
  for (int i = 0; i < 4; ++i)
    if (Checked(kMapFile[i])) o.SetMapfile(i);
  uint32_t value = 0;
  // A text that is not a valid number leaves the stored value in place; telling the user is up to
  // Validate.
  if (ParseNumber(Text("txtMinStackSize"), value)) o.SetMinStackSize(value);
  if (ParseNumber(Text("txtMaxStackSize"), value)) o.SetMaxStackSize(value);
  if (ParseNumber(Text("txtImageBase"), value)) o.SetImageBase(value);
  o.SetExeDescription(Text("txtExeDescription"));
}

// Goes through all three fields without stopping at the first, so each wrong one gets its own
// message.
bool TDelphiLinkerFrame::Validate() {
  bool ok = true;
  for (const auto& size : kSizes) {
    uint32_t value = 0;
    if (ParseNumber(Text(size.Control), value)) continue;
    ShowErrorBox(size.Caption + Text(size.Control));
    ok = false;
  }
  return ok;
}

void TDelphiLinkerFrame::LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions& settings) { Show(settings); }

void TDelphiLinkerFrame::DelphiVersionChange(TCompilerVersion version, TPlatform, const std::string&, bool) {
  // Stored before the rules are applied, because the TD32 rule reads it.
  FVersion = version;
  UpdateEnabling();
}

// ---- The Directories page ----------------------------------------------------------------------------------

namespace {

// The single place that decides where a default library path comes from. SwapLibraryPath compares
// the field with the old default, which works only if old and new defaults come from the same
// source.
std::string LibraryPathOf(TCompilerVersion v, TPlatform p) {
  return UseRegistryForLibraryPath() ? GetLibraryPathFromRegistry(v, p) : GetDelphiLibraryPath(v, p);
}

// The library path is left out of this table on purpose of handling: Show fills it only on
// request, since loading a project must not replace it.
const char* const kDirProps[][2] = {{"txtOutputDir", "OutputDir"},       {"txtUnitOutputDir", "UnitOutputDir"},
                                    {"txtBPLOutputDir", "BPLOutputDir"}, {"txtDCPOutputDir", "DCPOutputDir"},
                                    {"txtSearchPath", "SearchPath"},     {"txtConditionals", "Conditionals"},
                                    {"txtUnitAliases", "UnitAliases"},   {"txtNamespacePrefixes", "NamespacePrefixes"},
                                    {"txtDefaultNamespace", "DefaultNamespace"}};

} // namespace

TDelphiDirFrame::TDelphiDirFrame() : TKWDelphiEditFrame("Directories") {
  for (const auto& d : kDirProps) AddControl(d[0]);
  for (const char* name : {"txtLibraryPath", "chkAlwaysUseDOFSearchPath", "chkAlwaysUseDelphiLibraryPath",
                           "chkAlwaysUseConditionalsFromDOF", "lblFramework"})
    AddControl(name);
  AddControl("cboFramework").Items = {"None", "VCL", "FMX"};
  OnChange("cboFramework", [this] { FrameworkRule(); });
  AddRule([this] { DoUpdateState(); });
  // The command and edit names are built from the property name: "OutputDir" gives the command
  // "BrowseOutputDir" for the edit "txtOutputDir". New directories have to follow that naming.
  for (const char* dir : {"OutputDir", "UnitOutputDir", "BPLOutputDir", "DCPOutputDir"})
    AddFolderBrowseCommand(*this, std::string("Browse") + dir, std::string("txt") + dir, EditedAction(),
                           "Select Directory");
  AddPathListCommand(*this, "BrowseSearchPath", "txtSearchPath", EditedAction(), "Search Paths", "Search Paths");
  AddPathListCommand(*this, "BrowseLibraryPath", "txtLibraryPath", EditedAction(), "Library Paths", "Library Paths");
  // Aliases and namespace prefixes are names and not folders, so the last argument hides the
  // browse button of the list editor.
  AddPathListCommand(*this, "BrowseUnitAliases", "txtUnitAliases", EditedAction(), "Unit Aliases", "Unit Aliases", "",
                     KWForms::poSelectDir, true);
  AddPathListCommand(*this, "BrowseNamespacePrefixes", "txtNamespacePrefixes", EditedAction(), "NameSpace Prefixes",
                     "NameSpace Prefixes", "", KWForms::poSelectDir, true);
  AddCommand("ReloadLibraryPath", [this] {
    int answer = mrCANCEL;
    UIServices()->MessageBox({"Reload Library Path?", "Confirm", mbOKCANCEL}, answer);
    // Replaces the field whatever it holds, which is why it asks first. SwapLibraryPath, in
    // contrast, leaves a path alone that the user has edited.
    if (answer == mrOK) SetText("txtLibraryPath", LibraryPathOf(FVersion, FPlatform));
  });
}

void TDelphiDirFrame::DoUpdateState() {
  // While the page is switched off, this rule must not enable the three edits again.
  // SettingsSourceChanged empties the list before it calls this method.
  if (!FDisabledByMe.empty()) return;
  SetEnabled("txtSearchPath", !Checked("chkAlwaysUseDOFSearchPath"));
  SetEnabled("txtLibraryPath", !Checked("chkAlwaysUseDelphiLibraryPath"));
  SetEnabled("txtConditionals", !Checked("chkAlwaysUseConditionalsFromDOF"));
}

// Fills the page from an options object. FFilling is set because selecting the framework runs
// FrameworkRule, which would replace the namespace prefixes just read with the defaults for that
// framework.
void TDelphiDirFrame::Show(const IDelphiCompilerOptions& o, bool withLibraryPath) {
  FFilling = true;
  Changing([&] {
    const auto* object = dynamic_cast<const TObject*>(&o);
    for (const auto& d : kDirProps) SetText(d[0], object ? GetPropAsString(*object, d[1]) : std::string());
    if (withLibraryPath) {
      SetText("txtLibraryPath", o.GetLibraryPath());
      SetChecked("chkAlwaysUseDelphiLibraryPath", o.GetAlwaysUseDelphiLibraryPath());
    }
    SetChecked("chkAlwaysUseDOFSearchPath", o.GetAlwaysUseDOFSearchPath());
    SetChecked("chkAlwaysUseConditionalsFromDOF", o.GetAlwaysUseConditionalsFromDOF());
    // The list None, VCL, FMX has to be in the order of TFrameWorkType, since the value serves as
    // the position here and is cast back on writing.
    SetItemIndex("cboFramework", static_cast<int>(o.GetFrameworkType()));
  });
  FFilling = false;
}

void TDelphiDirFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // Version and platform are stored first; FrameworkRule and the reload command work from these
  // fields.
  FVersion = Compile(*action).GetDelphiVersion();
  FPlatform = Compile(*action).GetPlatform();
  Show(*Compile(*action).Options(), true);
}

void TDelphiDirFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& o = *Compile(*action).Options();
  if (auto* object = dynamic_cast<TObject*>(&o))
    for (const auto& d : kDirProps) SetPropAsString(*object, d[1], Text(d[0]));
  o.SetLibraryPath(Text("txtLibraryPath"));
  o.SetAlwaysUseDOFSearchPath(Checked("chkAlwaysUseDOFSearchPath"));
  o.SetAlwaysUseDelphiLibraryPath(Checked("chkAlwaysUseDelphiLibraryPath"));
  o.SetAlwaysUseConditionalsFromDOF(Checked("chkAlwaysUseConditionalsFromDOF"));
  if (int i = ItemIndex("cboFramework"); i >= 0) o.SetFrameworkType(static_cast<TFrameWorkType>(i));
}

void TDelphiDirFrame::LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions& settings) {
  // The second argument keeps the library path and its check box as they are, as a project does
  // not supply them.
  Show(settings, false);
}

// Moves the library path to the new default, but only if the user has not changed it. If the old
// default is "A" and the new one "B", a field with "A" or nothing becomes "B", while "A;C" stays.
// FVersion and FPlatform must already hold the new values when this is called.
void TDelphiDirFrame::SwapLibraryPath(TCompilerVersion oldVersion, TPlatform oldPlatform) {
  const std::string next = LibraryPathOf(FVersion, FPlatform), previous = LibraryPathOf(oldVersion, oldPlatform);
  const std::string current = Text("txtLibraryPath");
  if (current.empty() || SameText(current, previous)) SetText("txtLibraryPath", next);
}

void TDelphiDirFrame::DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&,
                                          bool mustReload) {
  // Saved before the field changes, as the old default path can only be worked out from the old
  // version.
  const TCompilerVersion oldVersion = FVersion;
  FVersion = version;
  FPlatform = platform;
  Changing([&] {
    // Skipped after a plain read, so a library path stored in the action is not replaced just
    // because the page was opened.
    if (mustReload) SwapLibraryPath(oldVersion, platform);
    const bool framework = version >= DelphiXE2;
    SetVisible("cboFramework", framework);
    SetVisible("lblFramework", framework);
  });
}

void TDelphiDirFrame::DelphiPlatformChange(TPlatform newPlatform, TPlatform oldPlatform, bool mustReload) {
  FPlatform = newPlatform;
  if (!mustReload) return;
  Changing([&] {
    SwapLibraryPath(FVersion, oldPlatform);
    const bool windows = newPlatform == Win32 || newPlatform == Win64 || newPlatform == Win64x;
    const int fmx = static_cast<int>(TFrameWorkType::FMX);
    // VCL exists only on Windows. Coming back to a Windows platform turns FMX into VCL, and any
    // other platform forces FMX; None stays as it is on Windows.
    if (windows && ItemIndex("cboFramework") == fmx) SetItemIndex("cboFramework", static_cast<int>(TFrameWorkType::VCL));
    if (!windows) SetItemIndex("cboFramework", fmx);
    // Called directly because the prefixes depend on the platform as well. Going from Win32 to
    // Win64 with VCL selected leaves the position unchanged, so the combo's change handler cannot
    // be relied on.
    FrameworkRule();
  });
}

// Replaces the namespace prefixes by the defaults for version, platform and framework. It does
// nothing while the page is being filled or when no framework is selected.
void TDelphiDirFrame::FrameworkRule() {
  if (FFilling || ItemIndex("cboFramework") < 0) return;
  SetText("txtNamespacePrefixes", TNamespacePrefix::GetNamespacePrefixes(
                                      FVersion, FPlatform, static_cast<TFrameWorkType>(ItemIndex("cboFramework"))));
}

void TDelphiDirFrame::OnPageActivate() {
  if (Enabled("txtOutputDir")) SetFocus("txtOutputDir");
}

// The hint is changed in place, so the user sees the values of the variables for the selected
// version.
void TDelphiDirFrame::OnShowHint(std::string& hint) { hint = TDelphiVariables::ExpandVariables(FVersion, hint); }

// ---- The CBuilder page --------------------------------------------------------------------------------------

namespace {

// The position of a button is the linker output value that is stored, so the order matters.
const char* const kOutputs[] = {"rbDCU", "rbCObj", "rbCppObj", "rbAllCBuilder"};
const char* const kCppChecks[] = {"chkIncludeNamespaces", "chkExportAllSymbols", "chkGenerateHPP"};
const char* const kCppDirs[][2] = {{"txtObjDir", "OBJOutputDir"}, {"txtBPIDir", "BPIOutputDir"}, {"txtHPPDir", "HPPOutputDir"}};

} // namespace

TCBuilderOutputFrame::TCBuilderOutputFrame() : TKWDelphiEditFrame("CBuilder") {
  for (const char* name : kOutputs) AddControl(name);
  for (const char* name : kCppChecks) AddControl(name);
  for (const auto& d : kCppDirs) {
    AddControl(d[0]);
    // Adding 3 skips the "txt" of the control name, so "txtObjDir" gets the command
    // "BrowseObjDir".
    AddFolderBrowseCommand(*this, std::string("Browse") + (d[0] + 3), d[0], EditedAction(), "Select Directory");
  }
  for (int i = 0; i < 4; ++i)
    OnChange(kOutputs[i], [this, i] {
      // The buttons are separate controls without a group, so the handler makes them exclusive
      // itself. Position 2 is rbCppObj, the only output for which the three C++ options have a
      // meaning.
      for (int k = 0; k < 4; ++k) SetChecked(kOutputs[k], k == i);
      for (const char* name : kCppChecks) SetEnabled(name, i == 2);
    });
  AddRule([this] { DoUpdateState(); });
}

// Applies what the version and platform allow. Before Delphi2006 rbAllCBuilder is not available,
// and the three C++ directories need a version after Delphi2007. From Delphi2009 on the platform
// Win64x rules out both kinds of object files. Delphi2007, for example, offers rbAllCBuilder but
// no directories.
void TCBuilderOutputFrame::DoUpdateState() {
  if (!FDisabledByMe.empty()) return;
  const bool early = FVersion < Delphi2006, middle = FVersion == Delphi2006 || FVersion == Delphi2007;
  if (early && Checked("rbAllCBuilder")) {
    // The selection moves to rbDCU before the button is disabled, so an output the version does
    // not support cannot stay chosen.
    SetChecked("rbAllCBuilder", false);
    SetChecked("rbDCU", true);
  }
  SetEnabled("rbAllCBuilder", !early);
  for (const auto& d : kCppDirs) SetEnabled(d[0], !early && !middle);
  const bool objects = !(FVersion >= Delphi2009 && FPlatform == Win64x);
  SetEnabled("rbCObj", objects);
  SetEnabled("rbCppObj", objects);
  for (const char* name : kCppChecks) SetEnabled(name, objects && Checked("rbCppObj"));
}

void TCBuilderOutputFrame::Show(const IDelphiCompilerOptions& o) {
  Changing([&] {
    for (int i = 0; i < 4; ++i) SetChecked(kOutputs[i], o.GetLinkerOutput() == i);
    SetChecked("chkIncludeNamespaces", o.GetIncludeNamespaces());
    SetChecked("chkExportAllSymbols", o.GetExportAllSymbols());
    SetChecked("chkGenerateHPP", o.GetGenerateHPP());
    const auto* object = dynamic_cast<const TObject*>(&o);
    // The directories are filled only for versions that enable these edits, so FVersion has to be
    // set before Show is called.
    if (FVersion >= Delphi2009 && object)
      for (const auto& d : kCppDirs) SetText(d[0], GetPropAsString(*object, d[1]));
  });
}

void TCBuilderOutputFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  FVersion = Compile(*action).GetDelphiVersion();
  FPlatform = Compile(*action).GetPlatform();
  Show(*Compile(*action).Options());
}

void TCBuilderOutputFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& o = *Compile(*action).Options();
  // With no button checked the stored output is left alone.
  for (int i = 0; i < 4; ++i)
    if (Checked(kOutputs[i])) o.SetLinkerOutput(i);
  o.SetIncludeNamespaces(Checked("chkIncludeNamespaces"));
  o.SetExportAllSymbols(Checked("chkExportAllSymbols"));
  o.SetGenerateHPP(Checked("chkGenerateHPP"));
  if (auto* object = dynamic_cast<TObject*>(&o))
    for (const auto& d : kCppDirs) SetPropAsString(*object, d[1], Text(d[0]));
}

void TCBuilderOutputFrame::LoadSettingsFromProject(const std::string&, IDelphiCompilerOptions& settings) { Show(settings); }

void TCBuilderOutputFrame::DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&, bool) {
  // Both fields are set before the rules run, as DoUpdateState looks at version and platform
  // together.
  FVersion = version;
  FPlatform = platform;
  UpdateEnabling();
}

void TCBuilderOutputFrame::DelphiPlatformChange(TPlatform newPlatform, TPlatform, bool) {
  FPlatform = newPlatform;
  UpdateEnabling();
}

// ---- The Version Info page -----------------------------------------------------------------------------

namespace {

// The order is that of the parts in a version number; UpdateFileVersionKey joins them in this
// order.
const char* const kNumbers[] = {"spMajorVer", "spMinorVer", "spReleaseVer", "spBuildNo"};
const char* const kVersionInfoFlags[][2] = {
    {"cbIncludeVerInfo", "IncludeVerInfo"},         {"cbIncBuildNum", "AutoIncBuild"},
    {"chkUseVersionFromDOF", "UseVersionFromDOF"},  {"cbDebugBuild", "IsDebug"},
    {"cbPreRelease", "IsPreRelease"},               {"cbPrivateBuild", "IsPrivate"},
    {"cbSpecialBuild", "IsSpecial"},                {"cbDLL", "IsDLL"},
    {"cbAutoUpdateFileVersion", "AutoUpdateFileVersion"}, {"cbAutoUpdateProductVersion", "AutoUpdateProductVersion"},
    {"cbLinkProductVersion", "LinkProductVersionToFileVersion"}, {"chkIncludeDate", "IncludeCompileDate"},
    {"chkUpdateVersionInfoKeys", "UpdateVersionInfoKeys"},       {"chkUsePropSet", "UsePropertySet"}};
// Enabled exactly while version information is included.
const char* const kVersionInfoPanel[] = {
    "spMajorVer",     "spMinorVer",     "spReleaseVer",   "spBuildNo",      "cbIncBuildNum",
    "chkUseVersionFromDOF", "cbDebugBuild", "cbPreRelease", "cbPrivateBuild", "cbSpecialBuild",
    "cbDLL",          "cbLocale",       "txtCodePage",    "VersionKeyGrid", "cbAutoUpdateFileVersion",
    "cbAutoUpdateProductVersion", "cbLinkProductVersion", "chkIncludeDate", "chkUsePropSet", "cbPropSets"};
// What a "Win32 Version Info" property set supplies besides the numbers.
const char* const kFromVersionInfoSet[] = {
    "VersionKeyGrid", "cbAutoUpdateFileVersion", "cbAutoUpdateProductVersion", "cbLinkProductVersion",
    "chkIncludeDate", "cbLocale", "txtCodePage", "cbDebugBuild", "cbPreRelease", "cbPrivateBuild",
    "cbSpecialBuild", "cbDLL"};

} // namespace

TDelphiVersionInfoFrame::TDelphiVersionInfoFrame() : TKWDelphiEditFrame("Version Info") {
  for (const auto& f : kVersionInfoFlags) BindFlag(f[0], f[1]);
  BindProp("spMajorVer", "MajorVersion");
  BindProp("spMinorVer", "MinorVersion");
  BindProp("spReleaseVer", "ReleaseVersion");
  BindProp("spBuildNo", "BuildVersion");
  BindProp("txtCodePage", "CodePage");
  BindProp("cbPropSets", "VersionInfoPropertySetName");
  for (const char* name : {"cbLocale", "lblLocaleID", "chkUpdateDOF", "VersionKeyGrid"}) AddControl(name);
  // A change to any part of the number is carried into the FileVersion key at once, so the key
  // list and the numbers agree while the automatic update is on.
  for (const char* name : kNumbers) OnChange(name, [this] { UpdateFileVersionKey(); });
  OnChange("cbAutoUpdateFileVersion", [this] { UpdateFileVersionKey(); });
  OnChange("cbAutoUpdateProductVersion", [this] { UpdateFileVersionKey(); });
  OnChange("cbLocale", [this] { LocaleLabel(); });
  OnChange("cbPropSets", [this] {
    const int i = ItemIndex("cbPropSets");
    // The stored name is the combo's text, so picking an entry has to copy it into the text as
    // well.
    if (i >= 0) SetText("cbPropSets", Items("cbPropSets")[static_cast<size_t>(i)]);
  });
  OnChange("chkUsePropSet", [this] {
    // Ticking the box with no name given takes the first property set. A name that is already
    // there is kept, even if the list does not contain it.
    if (Checked("chkUsePropSet") && Trim(Text("cbPropSets")).empty() && !Items("cbPropSets").empty()) {
      SetItemIndex("cbPropSets", 0);
      SetText("cbPropSets", Items("cbPropSets")[0]);
    }
  });
  AddRule([this] { EnablingRules(); });
}

// Compares names without regard to case. An unknown name gives an empty type, and EnablingRules
// then treats the page as if no property set were used.
std::string TDelphiVersionInfoFrame::PropertySetType(const std::string& name) const {
  for (const auto& [setName, type] : FPropertySets)
    if (SameText(setName, name)) return type;
  return {};
}

// The rules go from general to specific, and later ones override earlier ones: first whether
// version information is included at all, then a property set, then the numbers taken from the
// project. A property set ends the method, so the last group does not apply to it.
void TDelphiVersionInfoFrame::EnablingRules() {
  // While the settings come from the project file the page stays as the settings source left it.
  if (!FDisabledByMe.empty()) return;
  const bool include = Checked("cbIncludeVerInfo");
  for (const char* name : kVersionInfoPanel) SetEnabled(name, include);
  SetEnabled("cbIncBuildNum", false);
  SetEnabled("chkUpdateVersionInfoKeys", Checked("chkUpdateDOF"));
  const std::string setType = Checked("chkUsePropSet") ? PropertySetType(Trim(Text("cbPropSets"))) : std::string();
  if (!setType.empty()) {
    for (const char* n : kNumbers) SetEnabled(n, false);
    // The numbers now come from the property set, so the other two sources for them are unticked.
    SetChecked("cbIncBuildNum", false);
    SetChecked("chkUseVersionFromDOF", false);
    // A version-info set brings the keys and attributes too.
    if (setType == "Win32 Version Info")
      for (const char* name : kFromVersionInfoSet) SetEnabled(name, false);
    return;
  }
  const bool fromFile = Checked("chkUseVersionFromDOF");
  for (const char* n : kNumbers) SetEnabled(n, include && !fromFile);
  if (fromFile) {
    // Numbers taken from the project must reach the version keys, so both automatic updates are
    // ticked here and locked below.
    SetChecked("cbAutoUpdateFileVersion", true);
    SetChecked("cbAutoUpdateProductVersion", true);
  }
  SetEnabled("cbAutoUpdateFileVersion", include && !fromFile);
  SetEnabled("cbAutoUpdateProductVersion", include && !fromFile);
}

void TDelphiVersionInfoFrame::UpdateFileVersionKey() {
  if (!Checked("cbAutoUpdateFileVersion")) return;
  std::string text;
  for (const char* n : kNumbers) text += (text.empty() ? "" : ".") + Trim(Text(n));
  for (auto& [key, value] : FKeys)
    if (key == "FileVersion") {
      value = text;
      break;
    }
}

void TDelphiVersionInfoFrame::EditNumber(const std::string& control, int value) { Edit(control, std::to_string(value)); }

// FLocales is parallel to the combo, so the position leads to the id. Id 1033 is shown as "$0409",
// and no selection gives a blank label.
void TDelphiVersionInfoFrame::LocaleLabel() {
  int i = ItemIndex("cbLocale");
  SetText("lblLocaleID", i < 0 ? std::string() : Hex4(FLocales[static_cast<size_t>(i)]));
}

void TDelphiVersionInfoFrame::SetLocale(int v) {
  auto at = std::find(FLocales.begin(), FLocales.end(), v);
  SetItemIndex("cbLocale", at == FLocales.end() ? -1 : static_cast<int>(at - FLocales.begin()));
  // Called directly so that the label is right even if the position did not change.
  LocaleLabel();
}

// Replaces all keys with the "name=value" lines of the text. A vector is used instead of a map so
// that the keys keep their order.
void TDelphiVersionInfoFrame::SetVersionInfoKeys(const std::string& text) {
  FKeys.clear();
  TStringList lines;
  lines.SetText(text);
  for (int i = 0; i < lines.Count(); ++i) FKeys.emplace_back(lines.Names(i), lines.ValueFromIndex(i));
}

// Changes the first key with exactly this name, or adds a new one at the end.
void TDelphiVersionInfoFrame::SetVersionInfoKey(const std::string& name, const std::string& value) {
  for (auto& [key, v] : FKeys)
    if (key == name) {
      v = value;
      return;
    }
  FKeys.emplace_back(name, value);
}

void TDelphiVersionInfoFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  FVersion = a.GetDelphiVersion();
  FPlatform = a.GetPlatform();
  Changing([&] {
    // FPropertySets keeps all sets with their types, because EnablingRules needs the type of
    // whatever name is entered. The combo offers only the sets of the Win32 kinds. Without the
    // design service both are empty.
    FPropertySets.clear();
    std::vector<std::string> sets;
    if (auto service = PropertySetDesignService()) {
      auto all = service->GetPropertySetList("");
      for (int i = 0; all && i < all->Count(); ++i) {
        auto set = all->PropertySets(i);
        FPropertySets.emplace_back(set->Get_Name(), set->TypeName());
      }
      auto win32 = service->GetPropertySetList(GetWin32PropertySetsStrs());
      for (int i = 0; win32 && i < win32->Count(); ++i) sets.push_back(win32->PropertySets(i)->Get_Name());
    }
    SetItems("cbPropSets", sets);
    const std::string chosen = a.FVersionInfoPropertySetName;
    auto at = std::find(sets.begin(), sets.end(), chosen);
    SetItemIndex("cbPropSets", at == sets.end() ? -1 : static_cast<int>(at - sets.begin()));
    // Set after the position, so a stored name that is not in the list still shows and is not lost
    // on saving.
    SetText("cbPropSets", chosen);
    FLocales.clear();
    std::vector<std::string> names;
    for (const auto& l : SystemLanguages()) {
      names.push_back(l.Name);
      FLocales.push_back(l.Id);
    }
    SetItems("cbLocale", names);
    SetLocale(a.GetVILocale());
    SetVersionInfoKeys(a.GetVersionInfoKeys());
    SetChecked("chkUpdateDOF", a.GetUpdateDofFile());
  });
}

void TDelphiVersionInfoFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = Compile(*action);
  std::string keys;
  // Writes the keys back as lines ending in CR LF, in their order, the form that
  // SetVersionInfoKeys reads. Entries without a name are dropped.
  for (const auto& [key, value] : FKeys)
    if (!key.empty()) keys += key + "=" + value + "\r\n";
  a.SetVersionInfoKeys(keys);
  int i = ItemIndex("cbLocale");
  // No selection, which is also the result of a stored locale that the list lacks, is written as
  // 3081.
  a.SetVILocale(i < 0 ? 3081 : FLocales[static_cast<size_t>(i)]);
  int codePage = 0;
  // A code page that is not a number is written as 1252.
  a.SetCodePage(TryStrToInt(Trim(Text("txtCodePage")), codePage) ? codePage : 1252);
  // While the page is switched off the project page is in charge of the update flag, so this page
  // must not write its own state over it.
  if (FDisabledByMe.empty()) {
    a.SetUpdateDofFile(Checked("chkUpdateDOF"));
    a.SetUpdateVersionInfoKeys(Checked("chkUpdateVersionInfoKeys"));
  }
}

void TDelphiVersionInfoFrame::DelphiVersionChange(TCompilerVersion version, TPlatform platform,
                                                  const std::string& configName, bool) {
  // The three values are only stored here. They are needed later, when LoadSettingsFromProject
  // creates the filer that fits them.
  FVersion = version;
  FPlatform = platform;
  FConfig = configName;
}

void TDelphiVersionInfoFrame::LoadSettingsFromProject(const std::string& projectFile, IDelphiCompilerOptions&) {
  auto* action = Delphi();
  // The platform name is passed only from DelphiXE2 on. The callback lets the filer expand
  // variables through the action and returns the text unchanged when there is none.
  auto filer = CreateVersionInfoFiler(FVersion, FVersion >= DelphiXE2 ? EnumName(FPlatform) : "", FConfig,
                                      [action](const std::string& text) {
                                        return action ? action->ExpandExpression(text, true) : text;
                                      });
  std::string error;
  if (!filer) return;
  Changing([&] {
    // The page hands itself over as the target, so the filer sets locale and keys through the
    // page's own setters rather than through the options object.
    if (!filer->LoadVersionInfo(projectFile, *this, error, false)) ShowErrorBox(error);
  });
}

// ---- The Resource Compiler page --------------------------------------------------------------------------

TDelphiResourceCompilerFrame::TDelphiResourceCompilerFrame() : TKWDelphiEditFrame("Resource Compiler") {
  AddControl("cboCompiler").Items = {"Embarcadero (BRCC32.EXE)", "Microsoft (RC.EXE)", "Other"};
  // The combo's position is the TKWDelphiResourceCompiler ordinal, so the three items have to stay
  // in that order. Reading returns the ordinal as text, writing uses the position, and no
  // selection is written as 0.
  BindText("cboCompiler", [](IKWAction& a) { return std::to_string(Compile(a).GetResourceCompilerType()); },
           [this](IKWAction& a, const std::string&) {
             int i = ItemIndex("cboCompiler");
             Compile(a).SetResourceCompilerType(static_cast<TKWDelphiResourceCompiler>(i < 0 ? 0 : i));
           });
  BindProp("txtCompilerLocation", "ResourceCompilerPath");
  BindProp("txtCompilerParams", "ResourceCompilerOptions");
  BindFlag("chkIncludeManifest", "IncludeManifest");
  BindProp("txtManifestFile", "ManifestFile");
  BindProp("txtVCLStyles", "CustomVCLStyles");
  BindFlag("chkCompileProjectResources", "CompileProjectResources");
  OnChange("cboCompiler", [this] {
    // The first entry needs neither a location nor parameters. For the others only blank fields
    // are filled, so anything the user has typed stays.
    if (ItemIndex("cboCompiler") < 1) return;
    auto options = DelphiOptions();
    if (Text("txtCompilerLocation").empty() && options) SetText("txtCompilerLocation", options->GetResourceCompilerLocation());
    if (Text("txtCompilerParams").empty()) SetText("txtCompilerParams", "%1%");
  });
  AddFileBrowseCommand(*this, "BrowseCompilerLocation", "txtCompilerLocation", EditedAction(),
                       "Executable(*.exe)|*.exe", "Select resource compiler");
  // The manifest dialog starts at the file as it stands, unexpanded.
  AddFileBrowseCommand(*this, "BrowseManifest", "txtManifestFile", nullptr,
                       "Manifest Files (*.xml)|*.xml|All Files (*.*)|*.*", "Select Manifest File");
  AddPathListCommand(*this, "BrowseVCLStyles", "txtVCLStyles", EditedAction(), "Custom VCL Styles", "Custom VCL Styles",
                     "*.vsf", KWForms::poSelectFile);
  AddRule([this] {
    const bool other = ItemIndex("cboCompiler") >= 1;
    SetEnabled("txtCompilerLocation", other);
    SetEnabled("txtCompilerParams", other);
  });
}

void TDelphiResourceCompilerFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  Changing([&] {
    SetItemIndex("cboCompiler", Compile(*action).GetResourceCompilerType());
    // The version method is reused to set the enabling; it ignores the other three arguments, so
    // the values passed for them do not matter.
    DelphiVersionChange(Compile(*action).GetDelphiVersion(), Win32, "", false);
  });
}

void TDelphiResourceCompilerFrame::DelphiVersionChange(TCompilerVersion version, TPlatform, const std::string&, bool) {
  // The styles need a version after DelphiXE and the project resources one after Delphi2007.
  SetEnabled("txtVCLStyles", version > DelphiXE);
  SetEnabled("chkCompileProjectResources", version > Delphi2007);
}

void TDelphiResourceCompilerFrame::LoadSettingsFromProject(const std::string& projectFile,
                                                           IDelphiCompilerOptions& settings) {
  Changing([&] {
    // A manifest that is already named is kept; only a blank field is filled from the project.
    if (Text("txtManifestFile").empty()) {
      // The extension is removed before the suffix is added, so "App.dpr" looks for
      // "AppManifest.xml".
      const std::string manifest = fs::path(projectFile).replace_extension("").string() + "Manifest.xml";
      const std::string res = fs::path(projectFile).replace_extension(".res").string();
      bool found = Exists(manifest);
      if (!found && Exists(res)) {
        try {
          TResourceFile file;
          file.LoadFromFile(res);
          if (auto entry = file.Find(TResourceFile::RT_MANIFEST, "1")) {
            // The temporary stream is closed at the end of this statement, so the file is complete
            // before its existence is checked on the next line.
            std::ofstream(manifest, std::ios::binary) << entry->Data;
            found = Exists(manifest);
          }
        } catch (const std::exception&) {
          // A manifest that cannot be saved changes nothing.
        }
      }
      if (found) {
        SetText("txtManifestFile", manifest);
        SetChecked("chkIncludeManifest", true);
      }
    }
    SetText("txtVCLStyles", settings.GetCustomVCLStyles());
  });
}

void TDelphiResourceCompilerFrame::RegenerateManifestFile(const std::string& projectFile) {
  std::string manifest = Text("txtManifestFile");
  if (manifest.empty()) manifest = fs::path(projectFile).replace_extension("").string() + "Manifest.xml";
  const std::string backup = manifest + ".bak";
  const std::string res = fs::path(projectFile).replace_extension(".res").string();
  std::error_code ec;
  try {
    if (Exists(manifest)) {
      // This overload throws on failure, so the old manifest is removed only after the backup has
      // been written.
      fs::copy_file(manifest, backup, fs::copy_options::overwrite_existing);
      fs::remove(manifest);
    }
    if (!Exists(res)) {
      ShowErrorBox("The projects res file does not exist. Unable to create manifest file. \r\n[" + res + "]");
      return;
    }
    TResourceFile file;
    file.LoadFromFile(res);
    auto entry = file.Find(TResourceFile::RT_MANIFEST, "1");
    if (!entry) {
      ShowErrorBox("The projects res file does not contain any manifest information. Unable to create manifest file. "
                   "\r\n[" + res + "]");
      return;
    }
    std::ofstream out(manifest, std::ios::binary);
    if (!(out << entry->Data)) throw Exception("Unable to write " + manifest);
    Changing([&] {
      SetText("txtManifestFile", manifest);
      SetChecked("chkIncludeManifest", true);
    });
  } catch (...) {
    // Leaving the try block has already closed the output stream, so the file can be overwritten.
    // The error code keeps a failed restore from hiding the original error, which is passed on.
    if (Exists(backup)) fs::copy_file(backup, manifest, fs::copy_options::overwrite_existing, ec);
    throw;
  }
}

// ---- The Platform SDK page ---------------------------------------------------------------------------------

TPlatformSDKFrame::TPlatformSDKFrame() : TKWDelphiEditFrame("Platform SDK") {
  AddControl("cboSDKType").Items = {"Use Project SDK Settings", "Use Custom SDK Settings File", "Use Custom SDK Settings"};
  // As with the resource compiler combo, the position is the stored enum value, and no selection
  // is written as 0.
  BindText("cboSDKType", [](IKWAction& a) { return std::to_string(Compile(a).FPlatformSDKType); },
           [this](IKWAction& a, const std::string&) {
             int i = ItemIndex("cboSDKType");
             Compile(a).FPlatformSDKType = static_cast<TPlatformSDKType>(i < 0 ? 0 : i);
           });
  BindProp("txtSDKFile", "PlatformSDKFile");
  BindProp("txtSysRoot", "PlatformSDKSysRoot");
  BindProp("txtLibPaths", "PlatformSDKLibPath");
  BindProp("txtFrameworkPaths", "PlatformSDKFrameworkPath");
  AddFileBrowseCommand(*this, "BrowseSDKFile", "txtSDKFile", EditedAction(), "SDK files (*.sdk)|*.sdk",
                       "Select SDK Settings File");
  AddFolderBrowseCommand(*this, "BrowseSysRoot", "txtSysRoot", EditedAction(), "Select Sys Root Folder");
  AddPathListCommand(*this, "BrowseLibPaths", "txtLibPaths", EditedAction(), "Library Paths", "SDK Library Paths");
  AddPathListCommand(*this, "BrowseFrameworkPaths", "txtFrameworkPaths", EditedAction(), "Framework Paths",
                     "SDK Framework Paths");
  AddRule([this] {
    const bool windows = FPlatform == Win32 || FPlatform == Win64 || FPlatform == Win64x;
    // SDK settings apply from DelphiXE5 on and only to platforms other than Windows; for all
    // others the whole page is off.
    const bool on = FVersion >= DelphiXE5 && !windows;
    const int type = ItemIndex("cboSDKType");
    SetEnabled("cboSDKType", on);
    SetEnabled("txtSDKFile", on && type == FileSDK);
    SetEnabled("txtSysRoot", on && type == CustomSDK);
    // Library paths belong to Linux64 and framework paths to the macOS platforms. Linux64 with a
    // custom SDK therefore enables the system root and the library paths but not the framework
    // paths.
    SetEnabled("txtLibPaths", on && type == CustomSDK && FPlatform == Linux64);
    SetEnabled("txtFrameworkPaths",
               on && type == CustomSDK && (FPlatform == OSX32 || FPlatform == OSX64 || FPlatform == OSXARM64));
  });
}

void TPlatformSDKFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  FVersion = Compile(*action).GetDelphiVersion();
  FPlatform = Compile(*action).GetPlatform();
  SetItemIndex("cboSDKType", Compile(*action).FPlatformSDKType);
}

void TPlatformSDKFrame::DelphiVersionChange(TCompilerVersion version, TPlatform platform, const std::string&, bool) {
  // The rule in the constructor reads these fields, so they are set before it is applied.
  FVersion = version;
  FPlatform = platform;
  UpdateEnabling();
}

void TPlatformSDKFrame::DelphiPlatformChange(TPlatform newPlatform, TPlatform, bool) {
  FPlatform = newPlatform;
  UpdateEnabling();
}

// The page classes add nothing through the argument b; the cast to void marks it as deliberately
// unused.
ORVEL_DEFINE_CLASS(TKWDelphiActionPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWDelphiEditFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiProjectPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiCompilerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiVersionInfoFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiLinkerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiDirFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TCBuilderOutputFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TDelphiResourceCompilerFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TPlatformSDKFrame, b) { (void)b; }

} // namespace Orvel
