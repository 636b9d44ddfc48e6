/*
 * Builds the three NUnit pages by adding controls under fixed names and binding them to the
 * action's fields, by getter and setter lambdas where a plain property name won't do. Change
 * handlers keep radio buttons exclusive, while rules derive enabled and visible states from the
 * current control values. The option page has no bindings: it copies two runner paths between its
 * edits and the options object in ReadOptions and WriteOptions. Controls are addressed by string
 * throughout, so a name has to match in every list, binding and rule that uses it.
 */
#include "Packages/KWDotNetFrameWork/KWNUnitFrames.h"

#include <algorithm>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Packages/KWDotNetFrameWork/KWNUnitAction.h"
#include "Packages/KWDotNetFrameWork/KWNUnitOptions.h"

namespace Orvel {

namespace {

// The reference cast throws std::bad_cast when the action is of another class, so these pages can
// only be bound to a TKWNUnitAction.
TKWNUnitAction& NUnit(IKWAction& a) { return dynamic_cast<TKWNUnitAction&>(a); }

// Controls that matter only while chkRegWithTidewell is checked; the rule in TNUnitActionFrame
// enables and disables them together.
constexpr const char* kCIChecks[] = {"chkCIFailIfTestsFail", "chkCIFailIfTestsError", "chkCIQuiet", "chkCIVerbose"};
// Shown for 2.6 and hidden for 3.0 by the version rule. A new 2.6-only control has to be listed
// here as well as added in the constructor.
constexpr const char* kVersion26Only[] = {"lblCategories", "rbAllCategories", "rbCategoryInclude", "rbCategoryExclude",
                                          "edtIncludeExcludeMask", "chkNoThreads", "chkXMLOutput"};
constexpr const char* kVersion30Only[] = {"lblWhere", "edtWhere"};

} // namespace

// ---- NUnit Files ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNUnitActionFrame, b) { (void)b; }

TNUnitActionFrame::TNUnitActionFrame() {
  FCaption = "NUnit Files";
  for (const char* radio : {"rbProjFile", "rbAssemblies"}) AddControl(radio);
  BindChecked("rbProjFile", [](IKWAction& a) { return NUnit(a).FUseProjectFile; },
              [](IKWAction& a, bool v) { NUnit(a).FUseProjectFile = v; });
  // The setter is empty because rbProjFile already stores FUseProjectFile; this button only shows
  // the opposite of that flag.
  BindChecked("rbAssemblies", [](IKWAction& a) { return !NUnit(a).FUseProjectFile; }, [](IKWAction&, bool) {});
  // Each button sets the other to its own opposite, so a change on either side leaves one of the
  // two checked.
  OnChange("rbProjFile", [this] { SetChecked("rbAssemblies", !Checked("rbProjFile")); });
  OnChange("rbAssemblies", [this] { SetChecked("rbProjFile", !Checked("rbAssemblies")); });
  // A null Property marks an edit that isn't stored in the action. txtAssembly is such an entry
  // field: its text reaches FAssemblies only through memAssemblies.
  const struct {
    const char* Edit;
    const char* Property;
    const char* Filter;
  } edits[] = {{"txtProjectFile", "ProjectFile", "NUnit Project (*.nunit)|*.nunit|All Files|*.*"},
               {"txtAssembly", nullptr, "Assemblies (*.dll, *.exe)|*.dll;*.exe|All Files|*.*"},
               {"txtOutputFile", "XMLOutputFile", "XML Files (*.xml)|*.xml|All Files|*.*"},
               {"txtTransformFile", "TransformFile", "Transform Files (*.xslt)|*.xslt|All Files|*.*"}};
  for (const auto& e : edits) {
    AddControl(e.Edit);
    if (e.Property) BindProp(e.Edit, e.Property);
    AddBrowse(std::string(e.Edit) + ".Browse", e.Edit, e.Filter);
  }
  AddControl("memAssemblies");
  BindLines("memAssemblies", "Assemblies", false);
  // Moves the entry to the end of the list and clears the edit for the next one. With "a.dll"
  // listed, accepting "b.dll" gives "a.dll", a line break, then "b.dll"; an empty list takes the
  // entry without a leading break.
  AddCommand("txtAssembly.Accept", [this] {
    const std::string& text = Text("memAssemblies");
    SetText("memAssemblies", text.empty() ? Text("txtAssembly") : text + "\r\n" + Text("txtAssembly"));
    SetText("txtAssembly", "");
  });
  for (auto [control, property] : {std::pair{"chkRegWithTidewell", "TidewellRegisterResults"},
                                   {"chkCIFailIfTestsFail", "TidewellFailIfTestsFail"},
                                   {"chkCIFailIfTestsError", "TidewellFailIfTestsError"},
                                   {"chkCIQuiet", "TidewellQuiet"}, {"chkCIVerbose", "TidewellVerbose"}}) {
    AddControl(control);
    BindFlag(control, property);
  }
  AddRule([this] {
    for (const char* check : kCIChecks) SetEnabled(check, Checked("chkRegWithTidewell"));
  });
}

// ---- NUnit Options ----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNUnitActionOptionFrame, b) { (void)b; }

TNUnitActionOptionFrame::TNUnitActionOptionFrame() {
  FCaption = "NUnit Options";
  AddControl("cmbNUnitVersion");
  // The items are filled on each read, before the index is set. Their order must follow
  // TNUnitVersion, because the enum value is used directly as the item index: Version26 is 0 and
  // Version30 is 1.
  BindText("cmbNUnitVersion",
           [this](IKWAction& a) {
             SetItems("cmbNUnitVersion", {"NUnit 2.6", "NUnit 3.0"});
             SetItemIndex("cmbNUnitVersion", static_cast<int>(NUnit(a).FNUnitVersion));
             return Items("cmbNUnitVersion")[ItemIndex("cmbNUnitVersion")];
           },
           [this](IKWAction& a, const std::string&) {
             // The text is ignored and the index decides. Only index 1 gives Version30; all
             // others, including -1 for no selection, give Version26.
             NUnit(a).FNUnitVersion = ItemIndex("cmbNUnitVersion") == 1 ? Version30 : Version26;
           });
  for (auto [control, property] :
       {std::pair{"txtFixture", "Fixture"}, {"txtProjConfig", "ProjectConfig"}, {"edtIncludeExcludeMask", "CategoryMask"},
        {"edtWhere", "WhereExpression"}}) {
    AddControl(control);
    BindProp(control, property);
  }
  for (auto [control, property] :
       {std::pair{"chkNoLogo", "NoLogo"}, {"chkXMLOutput", "XMLToConsole"}, {"chkFailIfNoTests", "FailIfNoTests"},
        {"chkNoThreads", "NoThread"}, {"chkFrameworkVer", "SetFrameworkVer"}, {"chkNoshadow", "NoShadow"}}) {
    AddControl(control);
    BindFlag(control, property);
  }
  AddControl("cboFrameworkVer").Enabled = false;
  // Reading rebuilds the list through ReadFrameworks, which also picks the index; -1 there yields
  // an empty text.
  BindText("cboFrameworkVer",
           [this](IKWAction& a) {
             ReadFrameworks(a);
             const int index = ItemIndex("cboFrameworkVer");
             return index < 0 ? std::string() : Items("cboFrameworkVer")[index];
           },
           [this](IKWAction& a, const std::string&) {
             // A version is stored only while the check box is on and an item is selected.
             // Otherwise the field is emptied, so a stale version can't linger behind a cleared
             // box.
             const int index = ItemIndex("cboFrameworkVer");
             NUnit(a).FFrameworkVer =
                 Checked("chkFrameworkVer") && index >= 0 ? Items("cboFrameworkVer")[index] : std::string();
           });
  const std::pair<const char*, TNUnitCategoryMaskType> radios[] = {{"rbAllCategories", TNUnitCategoryMaskType::None},
                                                                   {"rbCategoryInclude", TNUnitCategoryMaskType::Include},
                                                                   {"rbCategoryExclude", TNUnitCategoryMaskType::Exclude}};
  for (const auto& [radio, value] : radios) {
    AddControl(radio);
    // Only the checked button writes. With Include chosen, the setters of the other two run with
    // false and must leave the field alone, or the last one bound would overwrite the choice.
    BindChecked(radio, [value](IKWAction& a) { return NUnit(a).FCategoryMaskType == value; },
                [value](IKWAction& a, bool checked) {
                  if (checked) NUnit(a).FCategoryMaskType = value;
                });
    // The table is captured by value since it is local to the constructor and the handler runs
    // later. The early return for an unchecked button keeps the clearing of the others from
    // setting off further changes.
    OnChange(radio, [this, radio, radios] {
      if (!Checked(radio)) return;
      for (const auto& other : radios)
        if (other.first != radio) SetChecked(other.first, false);
    });
  }
  for (const char* label : {"lblCategories", "lblWhere"}) AddControl(label);
  // The mask edit is usable only with Include or Exclude, as "all categories" needs no mask. The
  // version comes from the combo box and not from the action, so the page switches before anything
  // is written back.
  AddRule([this] {
    SetEnabled("cboFrameworkVer", Checked("chkFrameworkVer"));
    SetEnabled("edtIncludeExcludeMask", Checked("rbCategoryInclude") || Checked("rbCategoryExclude"));
    const bool v30 = ItemIndex("cmbNUnitVersion") == 1;
    for (const char* control : kVersion26Only) SetVisible(control, !v30);
    for (const char* control : kVersion30Only) SetVisible(control, v30);
  });
}

// Fills the framework list and selects an entry. Versions keep the order the service reports them
// in, with repeats dropped; without a service the list is empty and the index is -1.
void TNUnitActionOptionFrame::ReadFrameworks(IKWAction& action) {
  std::vector<std::string> versions;
  if (auto service = DotNetFrameWorkInfoService())
    for (int i = 0; i < service->GetInstalledFrameWorkCount(); ++i) {
      const std::string version = service->GetFrameWork(i)->GetFrameWorkVersion();
      if (std::find(versions.begin(), versions.end(), version) == versions.end()) versions.push_back(version);
    }
  SetItems("cboFrameworkVer", versions);
  const auto& a = NUnit(action);
  // The default is the last entry, such as index 1 of two versions, and -1 for an empty list. A
  // version set in the action replaces this default, and gives -1 if it isn't installed.
  int index = int(versions.size()) - 1;
  if (a.FSetFrameworkVer && !a.FFrameworkVer.empty()) {
    auto found = std::find(versions.begin(), versions.end(), a.FFrameworkVer);
    index = found == versions.end() ? -1 : int(found - versions.begin());
  }
  SetItemIndex("cboFrameworkVer", index);
}

// ---- Option page ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TNUnitOptionsFrame, b) { (void)b; }

TNUnitOptionsFrame::TNUnitOptionsFrame() {
  const struct {
    const char* Edit;
    const char* Filter;
  } edits[] = {{"btnedtNUnit26Location", "NUnit 2.6 (nunit-console.exe)|nunit-console.exe"},
               {"btnedtNUnit30Location", "NUnit 3.0 (nunit-console.exe)|nunit3-console.exe"}};
  for (const auto& e : edits) {
    AddControl(e.Edit);
    // Copied into strings that the command owns, because the table and the loop variable are gone
    // by the time the user browses.
    const std::string edit = e.Edit, filter = e.Filter;
    AddCommand(edit + ".Browse", [this, edit, filter] {
      std::string chosen;
      if (TUIFunctions::ActionBrowseForFile(nullptr, Text(edit), chosen, filter, "Select File", {})) SetText(edit, chosen);
    });
  }
}

// Options of another class are ignored. Reading an empty 2.6 location starts the detection in
// GetNUnitLocation, so the page can show a path nobody entered.
void TNUnitOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  auto* nunit = dynamic_cast<IKWNUnitOptions*>(options);
  if (!nunit) return;
  Changing([&] {
    SetText("btnedtNUnit26Location", nunit->GetNUnitLocation());
    SetText("btnedtNUnit30Location", nunit->GetNUnit30Location());
  });
}

// The setters compare before storing, so writing back an untouched, detected path changes nothing.
// Clearing the 2.6 edit stores an empty path, which makes the next read detect again.
void TNUnitOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  auto* nunit = dynamic_cast<IKWNUnitOptions*>(options);
  if (!nunit) return;
  nunit->SetNUnitLocation(Text("btnedtNUnit26Location"));
  nunit->SetNUnit30Location(Text("btnedtNUnit30Location"));
}

} // namespace Orvel
