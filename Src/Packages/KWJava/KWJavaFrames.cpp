/*
 * Connects the pages for Java compiles, JDK definitions and Ant to the objects they edit. Simple
 * controls are bound to a property by a getter and a setter, while lists, targets and sets are
 * moved in the DoRead and DoWrite methods. The two compile pages work as a pair: a new JDK on the
 * first makes the second show the settings page of that JDK's compiler, which it obtains from the
 * compiler factory. The JDK page edits copies and hands them over in WriteOptions. Several lists
 * are tied to enumerations or other lists by index alone, so their order must stay the same.
 */
#include "Packages/KWJava/KWJavaFrames.h"

#include <algorithm>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Forms/KWPathEditor.h"
#include "Packages/KWJava/KWAnt.h"
#include "Packages/KWJava/KWBorlandJavaAdapter.h"
#include "Packages/KWJava/KWJavaCompiler.h"
#include "Packages/KWJava/KWJikesCompiler.h"

namespace Orvel::KWJava {

IKWJavaCustomFrame::~IKWJavaCustomFrame() = default;

// None of these classes adds attributes; the cast just marks the parameter as used.
ORVEL_DEFINE_CLASS(TKWJavaCompFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWJavaCustFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWJavaSettingsPage, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWJikesSettingFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWBCJSettingFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWJDKOptFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TAntOptionsFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TAntFrame, b) { (void)b; }
ORVEL_DEFINE_CLASS(TAntLogFrame, b) { (void)b; }

namespace {

TObject& Obj(IKWAction& action) { return dynamic_cast<TObject&>(action); }

// Drops empty parts, so "a;;b;" gives a and b, and an empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// Indexed by TJavaTarget: the row number is cast to the enumerator and back, so "1.4" must stay at
// index 4 to match jt14. A new target needs a row at the same position.
const char* const kTargets[] = {"Default", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7", "1.8"};

} // namespace

// ---- "Options" ----------------------------------------------------------------------------------

TKWJavaCompFrame::TKWJavaCompFrame() {
  // Each row pairs a control with a property that is looked up by name at run time. Renaming a
  // property of the action therefore needs the same change here, and the compiler will not point
  // it out.
  for (const auto& [control, property] : std::vector<std::pair<const char*, const char*>>{
           {"txtSourcePath", "SourcePath"},       {"txtDestDirectory", "DestDirectory"},
           {"txtBaseDirectory", "BaseDirectory"}, {"txtEncoding", "Encoding"},
           {"txtClassPath", "ClassPath"},         {"txtBootClassPath", "BootClassPath"},
           {"txtExtDirs", "ExtDirs"},             {"txtJVMOptions", "JVMOptions"},
           {"txtAdditionalArgs", "AdditionalArgs"}, {"txtSourceFiles", "SourceFiles"}}) {
    AddControl(control);
    // The accessors run long after the loop has ended, so each one carries its own copy of the
    // name.
    std::string p = property;
    BindText(
        control, [p](IKWAction& a) { return GetPropAsString(Obj(a), p); },
        [p](IKWAction& a, const std::string& v) { SetPropAsString(Obj(a), p, v); });
  }
  for (const auto& [control, property] : std::vector<std::pair<const char*, const char*>>{
           {"chkDisableWarnings", "DisableWarnings"}, {"chkDeprecation", "Deprecation"}, {"chkVerbose", "Verbose"}}) {
    AddControl(control);
    std::string p = property;
    // Flags travel as text. Anything but exactly "True" shows as unticked.
    BindChecked(
        control, [p](IKWAction& a) { return GetPropAsString(Obj(a), p) == "True"; },
        [p](IKWAction& a, bool v) { SetPropAsString(Obj(a), p, v ? "True" : "False"); });
  }
  for (const char* name : {"cbxJDK", "lblCompiler", "chkAssertions", "cbxTarget", "chkDebug", "chkSource", "chkLines",
                           "chkVars"})
    AddControl(name);
  SetItems("cbxTarget", std::vector<std::string>(std::begin(kTargets), std::end(kTargets)));
  OnChange("cbxJDK", [this] { JDKChanged(); });
  // Mirrors the rule in the action's setters: index 3 ("1.3") unticks and disables the assertions
  // box, index 4 ("1.4") enables it. The three debug boxes are only disabled and keep their ticks,
  // so DoWriteActionData has to test chkDebug itself.
  AddRule([this] {
    const bool assertions = ItemIndex("cbxTarget") >= jt14;
    if (!assertions) SetChecked("chkAssertions", false);
    SetEnabled("chkAssertions", assertions);
    for (const char* box : {"chkSource", "chkLines", "chkVars"}) SetEnabled(box, Checked("chkDebug"));
  });
  // Edits a local copy of the path; the control changes only when the editor returns true. The
  // commands below capture this lambda by value because it is a local of the constructor.
  auto editPath = [this](const char* control, const char* title, const char* mask) {
    std::string path = Text(control);
    if (KWForms::EditPath(Action(), path, title, "Selected directories", mask, 0, ';', KWForms::poSelectDir, false))
      SetText(control, path);
  };
  AddCommand("btnClassPath", [=, this] { editPath("txtClassPath", "Class Path", "*.jar"); });
  AddCommand("btnBootClassPath", [=, this] { editPath("txtBootClassPath", "Boot Class Path", "*.jar"); });
  AddCommand("btnSourcePath", [=, this] { editPath("txtSourcePath", "Source Path", "*.java;*.jar"); });
  auto browse = [this](const char* control, const char* title) {
    std::string folder;
    if (TUIFunctions::ActionBrowseForDirectory(Action(), Text(control), folder, title)) SetText(control, folder);
  };
  AddCommand("btnDestDirectory", [=, this] { browse("txtDestDirectory", "Select Destination Directory"); });
  AddCommand("btnBaseDirectory", [=, this] { browse("txtBaseDirectory", "Select Base Project Directory"); });
}

TKWJavaCompFrame::~TKWJavaCompFrame() = default;

// Finds the partner page by its interface, not by its position among the pages. The result is null
// when the owner is gone or no page implements the interface, and callers must allow for that.
std::shared_ptr<IKWJavaCustomFrame> TKWJavaCompFrame::CustomFrame() const {
  auto owner = FOwner.lock();
  if (!owner) return nullptr;
  for (int i = 0; i < owner->GetPageCount(); ++i)
    if (auto frame = std::dynamic_pointer_cast<IKWJavaCustomFrame>(owner->GetPage(i))) return frame;
  return nullptr;
}

void TKWJavaCompFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* java = dynamic_cast<TCustomJavaCompilerAction*>(action.get());
  if (!java) return;
  auto options = JDKOptions();
  TStringList names;
  if (options) options->GetJDKList(names);
  std::vector<std::string> items;
  for (int i = 0; i < names.Count(); ++i) items.push_back(names[i]);
  SetItems("cbxJDK", items);
  // A search without a hit ends at the size of the list, which the next test uses as "not found".
  int selected = static_cast<int>(std::find(items.begin(), items.end(), java->GetJDK()) - items.begin());
  if (selected == static_cast<int>(items.size())) {
    selected = -1;
    // An action whose JDK is no longer defined shows the default JDK instead. DoWriteActionData
    // then stores that choice under its name.
    if (auto jdk = options && !items.empty() ? options->getDefaultJDK() : nullptr)
      selected = static_cast<int>(std::find(items.begin(), items.end(), jdk->getName()) - items.begin());
  }
  SetItemIndex("cbxJDK", selected);
  // The row number serves as index into the options, so GetJDKList must deliver the names in the
  // same order as getJDKInfo counts.
  auto jdk = options && selected >= 0 ? options->getJDKInfo(selected) : nullptr;
  // Remembered so that JDKChanged can tell a new compiler from another JDK with the same one.
  FCurrentCompiler = jdk ? jdk->GetCompilerType() : std::string();
  SetText("lblCompiler", "Compiler : " + FCurrentCompiler);
  SetItemIndex("cbxTarget", java->GetTarget());
  SetChecked("chkAssertions", java->GetAssertions());
  const auto debug = java->GetDebugOptions();
  SetChecked("chkDebug", !debug.IsEmpty());
  SetChecked("chkSource", debug.Contains(doSource));
  SetChecked("chkLines", debug.Contains(doLines));
  SetChecked("chkVars", debug.Contains(doVars));
}

void TKWJavaCompFrame::JDKChanged() {
  auto options = JDKOptions();
  auto jdk = options ? options->getJDKInfo(ItemIndex("cbxJDK")) : nullptr;
  // Two JDKs with the same compiler type share one kind of settings, so the custom page stays as
  // it is and keeps what was entered there.
  if (!jdk || jdk->GetCompilerType() == FCurrentCompiler) return;
  auto* java = dynamic_cast<TCustomJavaCompilerAction*>(Action().get());
  if (auto custom = CustomFrame()) {
    // Going back to the JDK stored in the action brings back the action's own settings; another
    // JDK starts with new settings for its compiler.
    if (java && jdk->getName() == java->GetJDK()) custom->ReReadSettings(Action());
    else custom->CompilerChanged(jdk->GetCompilerType());
  }
  FCurrentCompiler = jdk->GetCompilerType();
  SetText("lblCompiler", "Compiler : " + FCurrentCompiler);
}

void TKWJavaCompFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* java = dynamic_cast<TCustomJavaCompilerAction*>(action.get());
  if (!java) return;
  // Without a selected row the action keeps the JDK name it has, for example when no JDK is
  // defined.
  const int jdk = ItemIndex("cbxJDK");
  if (jdk >= 0) java->SetJDK(Items("cbxJDK")[static_cast<size_t>(jdk)]);
  // The target first: it decides whether assertions can be on.
  java->SetTarget(static_cast<TJavaTarget>(std::max(0, ItemIndex("cbxTarget"))));
  // Must follow SetTarget, as SetAssertions drops the flag when the current target is below 1.4.
  java->SetAssertions(Checked("chkAssertions"));
  // The set is the only record of the debug boxes. An empty set means no debug information, and
  // DoReadActionData shows it as an unticked chkDebug.
  TJavaDebugOptions debug;
  if (Checked("chkDebug"))
    for (auto [box, option] : {std::pair{"chkSource", doSource}, {"chkLines", doLines}, {"chkVars", doVars}})
      if (Checked(box)) debug.Include(option);
  java->SetDebugOptions(debug);
}

// ---- "Custom Settings" ----------------------------------------------------------------------------

TKWJavaCustFrame::TKWJavaCustFrame() {
  AddControl("lblNoOptions").Text = "This Compiler does not have any Custom Options";
}

TKWJavaCustFrame::~TKWJavaCustFrame() = default;

// Replaces the hosted page with the one registered for the settings' class. The old page is let go
// first, and the label takes its place when there are no settings or the class has no page.
void TKWJavaCustFrame::ShowSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) {
  FPage.reset();
  FSettings = settings;
  if (settings)
    if (auto pageClass = KWJavaCompilerFactory().GetSettingsPageClass(settings->GetImpl()->ClassName())) {
      FPage = pageClass();
      // The controls are prepared before the values are read into them.
      FPage->InitialisePage();
      FPage->ReadSettings(settings);
    }
  SetVisible("lblNoOptions", !FPage);
}

void TKWJavaCustFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto* java = dynamic_cast<TCustomJavaCompilerAction*>(action.get());
  ShowSettings(java ? java->GetCompilerSettings() : nullptr);
}

void TKWJavaCustFrame::CompilerChanged(const std::string& compilerName) {
  // Creates a new settings object, so the one in the action stays untouched until this page is
  // written. A compiler without settings gives null and shows the label.
  ShowSettings(KWJavaCompilerFactory().CreateSettings(compilerName));
}

void TKWJavaCustFrame::ReReadSettings(const std::shared_ptr<IKWAction>& action) {
  // Dropping the page first discards entries not yet written, and the stored values are then read
  // again.
  FPage.reset();
  ReadActionData(action);
}

void TKWJavaCustFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto* java = dynamic_cast<TCustomJavaCompilerAction*>(action.get());
  if (!java) return;
  // The order matters: the controls go into the settings object, the action receives that object,
  // and the page lets go of it last. Released earlier, the page would have no settings left to
  // hand over.
  if (FPage && FSettings) FPage->WriteSettings(FSettings);
  // Without a page the action's settings are set to null, which clears those of a previously
  // chosen compiler.
  java->SetCompilerSettings(FPage ? FPage->Settings() : nullptr);
  if (FPage) FPage->ReleaseSettings();
}

// ---- Hosted settings pages ----------------------------------------------------------------------

TKWJavaSettingsPage::~TKWJavaSettingsPage() = default;

// The caption is also the control's name and the key for reading it back, so captions must be
// unique within a page.
void TKWJavaSettingsPage::Bind(const std::string& caption, const std::string& property, bool checkBox) {
  AddControl(caption);
  FBindings.push_back({caption, property, checkBox});
}

void TKWJavaSettingsPage::ReadSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) {
  // Null is remembered as well, but leaves the controls showing what they had.
  FSettings = settings;
  if (!settings) return;
  Changing([&] {
    for (const auto& b : FBindings) {
      const std::string value = GetPropAsString(*settings->GetImpl(), b.Property);
      if (b.CheckBox) SetChecked(b.Caption, value == "True");
      else SetText(b.Caption, value);
    }
  });
}

void TKWJavaSettingsPage::WriteSettings(const std::shared_ptr<IKWJavaCompilerSettings>& settings) {
  if (!settings) return;
  // The reverse of ReadSettings: a tick is stored as "True" or "False", other values go in as
  // typed.
  for (const auto& b : FBindings)
    SetPropAsString(*settings->GetImpl(), b.Property, b.CheckBox ? (Checked(b.Caption) ? "True" : "False") : Text(b.Caption));
}

TKWJikesSettingFrame::TKWJikesSettingFrame() {
  FHeading = "Jikes custom compiler settings";
  // The right-hand names must match the properties of the settings class letter by letter, unusual
  // spellings included, since they are looked up at run time.
  for (const auto& [caption, property] : std::vector<std::pair<const char*, const char*>>{
           {"Incremental compile", "IncrementalMode"},
           {"Do not invoke bytecode compiler", "NoByteCodeCompiler"},
           {"Report errors immediately", "EmacErrorReporting"},
           {"List errors in emacs form", "ListErrorsInEmacsFormat"},
           {"Full dependence check, except zip/jars", "FullDependancyNoZip"},
           {"Generate makefile dependencies", "GenerateMakeFileDependancies"},
           {"Pedantic compilation", "Pedantic"},
           {"Full dependence check, including zip/jars", "FullDependancyInclZip"},
           {"Treat cautions as errors", "CautionsAsErrors"},
           {"Do not discard comments from lexer output", "DoNotDiscardComments"},
           {"Do not write LineNumber table", "NoLineNumberTable"}})
    Bind(caption, property, true);
  Bind("Dependency report file :", "DependancyReportFile", false);
  Bind("Map name to type keyword", "KeyWordMap", false);
}

TKWJikesSettingFrame::~TKWJikesSettingFrame() = default;

TKWBCJSettingFrame::TKWBCJSettingFrame() {
  FHeading = "Borland custom compiler settings";
  Bind("Quiet", "Quiet", true);
  Bind("Obfuscate", "Obfuscate", true);
  Bind("Exclude :", "Exclude", false);
}

TKWBCJSettingFrame::~TKWBCJSettingFrame() = default;

// Both functions fit TKWJavaCompilerSettingsPageClass, so they can be passed to the factory as
// page classes.
std::shared_ptr<IKWJavaCompilerSettingsPage> NewJikesSettingFrame() { return MakeObject<TKWJikesSettingFrame>(); }
std::shared_ptr<IKWJavaCompilerSettingsPage> NewBCJSettingFrame() { return MakeObject<TKWBCJSettingFrame>(); }

// ---- JDK definitions ------------------------------------------------------------------------------

TKWJDKOptFrame::TKWJDKOptFrame() {
  for (const char* name : {"lstJDKs", "txtName", "txtHome", "cbxCompilerType", "chkDefault", "lstClassPath",
                           "txtClassPathEntry"})
    AddControl(name);
  OnChange("lstJDKs", [this] { ShowSelected(); });
  // The list shows the names, so it is rebuilt on each change; ShowList keeps the row selected.
  OnChange("txtName", [this] {
    if (auto jdk = Selected()) jdk->setName(Text("txtName"));
    ShowList();
  });
  OnChange("txtHome", [this] {
    if (auto jdk = Selected()) jdk->setJDKDir(Text("txtHome"));
  });
  OnChange("cbxCompilerType", [this] {
    const int i = ItemIndex("cbxCompilerType");
    if (auto jdk = Selected(); jdk && i >= 0) jdk->SetCompilerType(Items("cbxCompilerType")[static_cast<size_t>(i)]);
  });
  OnChange("chkDefault", [this] {
    auto jdk = Selected();
    if (!jdk) return;
    // Clears the mark on all JDKs before setting it on one, so exactly one default is left.
    // Unticking the third of three makes the first the default.
    for (const auto& j : FJDKs) j->SetIsDefault(false);
    // Unchecked, the first JDK of the list is the default (the selected one when it is first).
    if (Checked("chkDefault")) jdk->SetIsDefault(true);
    else FJDKs.front()->SetIsDefault(true);
    // Shows what was really stored: unticking the first JDK leaves it the default, and its box is
    // ticked again.
    SetChecked("chkDefault", jdk->GetIsDefault());
  });
  // Returns the items by value, so the commands can change their list without touching the
  // control.
  auto entries = [this] { return Items("lstClassPath"); };
  auto entry = [this] { return ItemIndex("lstClassPath"); };
  AddCommand(
      "Add",
      [=, this] {
        auto list = entries();
        list.push_back(Text("txtClassPathEntry"));
        ClassPathChanged(list, static_cast<int>(list.size()) - 1);
      },
      [this] { return Selected() && !Text("txtClassPathEntry").empty(); });
  AddCommand(
      "Replace",
      [=, this] {
        auto list = entries();
        // Uses the row without a check and relies on the condition below, which requires a
        // selected entry.
        list[static_cast<size_t>(entry())] = Text("txtClassPathEntry");
        ClassPathChanged(list, entry());
      },
      [=, this] { return !Text("txtClassPathEntry").empty() && entry() >= 0; });
  AddCommand(
      "Delete",
      [=, this] {
        auto list = entries();
        list.erase(list.begin() + entry());
        // Selects the entry that moved into the gap, or the new last one. Deleting index 2 of
        // three selects 1, and deleting the only entry gives -1.
        ClassPathChanged(list, std::min(entry(), static_cast<int>(list.size()) - 1));
      },
      [=, this] { return entry() >= 0; });
  AddCommand(
      "MoveUp",
      [=, this] {
        auto list = entries();
        // The condition entry() > 0 keeps the index minus one in range. The control still has the
        // old row here, so the selection then follows the moved entry.
        std::swap(list[static_cast<size_t>(entry())], list[static_cast<size_t>(entry() - 1)]);
        ClassPathChanged(list, entry() - 1);
      },
      [=, this] { return entry() > 0; });
  AddCommand(
      "MoveDown",
      [=, this] {
        auto list = entries();
        std::swap(list[static_cast<size_t>(entry())], list[static_cast<size_t>(entry() + 1)]);
        // The selection moves along with the entry; the condition rules out the last row, which
        // has no successor to swap with.
        ClassPathChanged(list, entry() + 1);
      },
      [=, this] { return entry() >= 0 && entry() + 1 < static_cast<int>(entries().size()); });
  AddCommand("AddJDK", [this] {
    auto jdk = MakeObject<TJDKInfo>();
    jdk->setName("New JDK Definition");
    // The new JDK takes over the compiler type shown for the current one. It has to be read before
    // ShowSelected refills the box.
    const int type = ItemIndex("cbxCompilerType");
    if (type >= 0) jdk->SetCompilerType(Items("cbxCompilerType")[static_cast<size_t>(type)]);
    FJDKs.push_back(jdk);
    // The row must exist before it can be selected, and ShowSelected fills the fields from the
    // selected row, so these steps depend on their order.
    ShowList();
    SetItemIndex("lstJDKs", static_cast<int>(FJDKs.size()) - 1);
    ShowSelected();
    SetFocus("txtName");
  });
  AddCommand(
      "DeleteJDK",
      [this] {
        const int i = ItemIndex("lstJDKs");
        FJDKs.erase(FJDKs.begin() + i);
        ShowList();
        // Selects the row before the deleted one: index 2 goes to 1, index 0 stays 0, and an empty
        // list has no selection.
        SetItemIndex("lstJDKs", FJDKs.empty() ? -1 : std::max(0, i - 1));
        ShowSelected();
      },
      [this] { return Selected() != nullptr; });
  AddCommand("btnHome", [this] {
    std::string folder;
    if (TUIFunctions::ActionBrowseForDirectory(nullptr, Text("txtHome"), folder, "Select JDK Home Dir"))
      Edit("txtHome", folder);
  });
}

TKWJDKOptFrame::~TKWJDKOptFrame() = default;

// Fills the compiler types from the factory. ShowSelected searches this list, so it has to be
// filled before options are read, or no type is found to select.
void TKWJDKOptFrame::InitPage(const std::shared_ptr<IKWOptionPageOwner>&) {
  TStringList names;
  KWJavaCompilerFactory().GetCompilerList(names);
  std::vector<std::string> items;
  for (int i = 0; i < names.Count(); ++i) items.push_back(names[i]);
  SetItems("cbxCompilerType", items);
}

TJDKInfoRef TKWJDKOptFrame::Selected() const {
  const int i = ItemIndex("lstJDKs");
  // Null without a selection or when the row lies beyond FJDKs; the handlers use that as their
  // test for a selected JDK.
  return i >= 0 && i < static_cast<int>(FJDKs.size()) ? FJDKs[static_cast<size_t>(i)] : nullptr;
}

// Rebuilds the names and keeps the selected row by index, so equal names do no harm. A row past
// the new end becomes -1.
void TKWJDKOptFrame::ShowList() {
  const int selected = ItemIndex("lstJDKs");
  std::vector<std::string> names;
  for (const auto& jdk : FJDKs) names.push_back(jdk->getName());
  SetItems("lstJDKs", names);
  SetItemIndex("lstJDKs", selected < static_cast<int>(names.size()) ? selected : -1);
}

// Fills the detail fields from the selected JDK and empties them when there is none. A compiler
// type missing from the list shows as no selection.
void TKWJDKOptFrame::ShowSelected() {
  auto jdk = Selected();
  Changing([&] {
    SetText("txtName", jdk ? jdk->getName() : "");
    SetText("txtHome", jdk ? jdk->getJDKDir() : "");
    SetChecked("chkDefault", jdk && jdk->GetIsDefault());
    SetItems("lstClassPath", jdk ? Split(jdk->getClassPath(), ';') : std::vector<std::string>{});
    const auto& types = Items("cbxCompilerType");
    auto it = jdk ? std::find(types.begin(), types.end(), jdk->GetCompilerType()) : types.end();
    SetItemIndex("cbxCompilerType", it == types.end() ? -1 : static_cast<int>(it - types.begin()));
  });
}

void TKWJDKOptFrame::ClassPathChanged(std::vector<std::string> entries, int selected) {
  // The JDK is updated first because the next line moves the entries away.
  if (auto jdk = Selected()) jdk->setClassPath(Join(entries, ";"));
  SetItems("lstClassPath", std::move(entries));
  SetItemIndex("lstClassPath", selected);
}

void TKWJDKOptFrame::ReadOptions(TKWOptionsObject* options) {
  auto* jdkOptions = dynamic_cast<TKWJDKOptions*>(options);
  FJDKs.clear();
  if (jdkOptions)
    for (int i = 0; i < jdkOptions->getJDKCount(); ++i) FJDKs.push_back(MakeObject<TJDKInfo>(*jdkOptions->getJDKInfo(i)));
  ShowList();
  SetItemIndex("lstJDKs", FJDKs.empty() ? -1 : 0);
  ShowSelected();
}

void TKWJDKOptFrame::WriteOptions(TKWOptionsObject* options) {
  auto* jdkOptions = dynamic_cast<TKWJDKOptions*>(options);
  if (!jdkOptions) return;
  // The stored list is replaced as a whole, in the page's order, which also carries out deletions.
  jdkOptions->Clear();
  for (const auto& jdk : FJDKs) jdkOptions->AddJDK(jdk);
}

// ---- Ant --------------------------------------------------------------------------------------------

TAntOptionsFrame::TAntOptionsFrame() {
  AddControl("txtAntLocation");
  AddCommand("btnAntLocation", [this] {
    TFileDialogRequest request;
    request.FileName = Text("txtAntLocation");
    auto slash = request.FileName.find_last_of('/');
    // "/opt/ant/bin/ant" opens the dialog in "/opt/ant/bin"; a text without a slash leaves the
    // initial folder unset.
    if (slash != std::string::npos) request.InitialDir = request.FileName.substr(0, slash);
    // The launcher is a script without an extension here.
    request.Filter = "Apache Ant (ant)|ant";
    request.Options = {ofFileMustExist, ofPathMustExist};
    if (ShowFileDialog(request) && !request.Files.empty()) SetText("txtAntLocation", request.Files.front());
  });
}

TAntOptionsFrame::~TAntOptionsFrame() = default;

void TAntOptionsFrame::ReadOptions(TKWOptionsObject* options) {
  if (auto* ant = dynamic_cast<TKWAntOptions*>(options)) SetText("txtAntLocation", ant->GetAntLocation());
}

void TAntOptionsFrame::WriteOptions(TKWOptionsObject* options) {
  if (auto* ant = dynamic_cast<TKWAntOptions*>(options)) ant->SetAntLocation(Text("txtAntLocation"));
}

TAntFrame::TAntFrame() {
  // Casts to a reference, so binding this page to another kind of action throws std::bad_cast.
  auto ant = [](IKWAction& a) -> TAntAction& { return dynamic_cast<TAntAction&>(a); };
  AddControl("txtBuildFile");
  BindText("txtBuildFile", [=, this](IKWAction& a) { return ant(a).FBuildFile; },
           [=, this](IKWAction& a, const std::string& v) { ant(a).FBuildFile = v; });
  AddControl("txtPropFile");
  BindText("txtPropFile", [=, this](IKWAction& a) { return ant(a).FPropFile; },
           [=, this](IKWAction& a, const std::string& v) { ant(a).FPropFile = v; });
  AddControl("txtTargets");
  BindText("txtTargets", [=, this](IKWAction& a) { return ant(a).FTargets; },
           [=, this](IKWAction& a, const std::string& v) { ant(a).FTargets = v; });
  AddControl("chkFailOnWarnings");
  BindChecked("chkFailOnWarnings", [=, this](IKWAction& a) { return ant(a).FFailOnWarnings; },
              [=, this](IKWAction& a, bool v) { ant(a).FFailOnWarnings = v; });
  // The grid: one "name=value" item a line.
  AddControl("grdProperties");
  BindItems(
      "grdProperties",
      [=, this](IKWAction& a) {
        std::vector<std::string> lines;
        for (int i = 0; i < ant(a).FProperties.Count(); ++i) lines.push_back(ant(a).FProperties[i]);
        return lines;
      },
      [=, this](IKWAction& a, const std::vector<std::string>& lines) {
        ant(a).FProperties.Clear();
        // Blank rows exist only for typing in the grid and are not stored.
        for (const auto& line : lines)
          if (!line.empty()) ant(a).FProperties.Add(line);
      });
  // Without an equals sign find gives npos and the whole line counts as the name, so "debug" is
  // the name "debug".
  auto name = [](const std::string& line) { return line.substr(0, line.find('=')); };
  AddCommand(
      "&Add",
      [this] {
        auto lines = Items("grdProperties");
        lines.push_back("");
        SetItems("grdProperties", lines);
        // Selects the new blank row. The condition below allows another one only once the last row
        // has a name, so blank rows do not pile up.
        SetItemIndex("grdProperties", static_cast<int>(lines.size()) - 1);
      },
      [=, this] { return Items("grdProperties").empty() || !name(Items("grdProperties").back()).empty(); });
  AddCommand(
      "&Delete",
      [this] {
        auto lines = Items("grdProperties");
        const int row = ItemIndex("grdProperties");
        // The last remaining row is blanked and not removed, so the grid keeps a row to type in.
        if (lines.size() <= 1) lines.assign(1, "");
        else lines.erase(lines.begin() + row);
        SetItems("grdProperties", lines);
        SetItemIndex("grdProperties", std::min(row, static_cast<int>(lines.size()) - 1));
      },
      [=, this] {
        const int row = ItemIndex("grdProperties");
        // A first row without a name cannot be deleted; rows further down can be, named or not.
        return row > 0 || (row == 0 && !name(Items("grdProperties")[0]).empty());
      });
}

TAntFrame::~TAntFrame() = default;

TAntLogFrame::TAntLogFrame() {
  auto ant = [](IKWAction& a) -> TAntAction& { return dynamic_cast<TAntAction&>(a); };
  // The position in this list is the TAntLogLevel value, so both must keep the same order.
  AddControl("cbxLogLevel").Items = {"Quiet", "Normal", "Verbose"};
  AddControl("chkEmacs");
  BindChecked("chkEmacs", [=, this](IKWAction& a) { return ant(a).FEmacsFlag; }, [=, this](IKWAction& a, bool v) { ant(a).FEmacsFlag = v; });
  AddControl("chkOutputToLog");
  BindChecked("chkOutputToLog", [=, this](IKWAction& a) { return ant(a).FOutputToLog; },
              [=, this](IKWAction& a, bool v) { ant(a).FOutputToLog = v; });
  AddControl("txtLogFile");
  BindText("txtLogFile", [=, this](IKWAction& a) { return ant(a).FLogFile; },
           [=, this](IKWAction& a, const std::string& v) { ant(a).FLogFile = v; });
  AddControl("chkCustomLogger");
  BindChecked("chkCustomLogger", [=, this](IKWAction& a) { return ant(a).FCustomLogger; },
              [=, this](IKWAction& a, bool v) { ant(a).FCustomLogger = v; });
  AddControl("txtLoggerClass");
  BindText("txtLoggerClass", [=, this](IKWAction& a) { return ant(a).FLoggerClass; },
           [=, this](IKWAction& a, const std::string& v) { ant(a).FLoggerClass = v; });
  // A disabled field keeps its text, and its binding still stores it, so ticking the box again
  // brings the old value back into use.
  AddRule([this] {
    SetEnabled("txtLogFile", Checked("chkOutputToLog"));
    SetEnabled("txtLoggerClass", Checked("chkCustomLogger"));
  });
}

TAntLogFrame::~TAntLogFrame() = default;

void TAntLogFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  // The level has no binding and is moved here by index. Unlike the bindings, this ignores an
  // action of another kind.
  if (auto* ant = dynamic_cast<TAntAction*>(action.get())) SetItemIndex("cbxLogLevel", ant->FLogLevel);
}

void TAntLogFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  if (auto* ant = dynamic_cast<TAntAction*>(action.get()))
    ant->FLogLevel = static_cast<TAntLogLevel>(std::clamp(ItemIndex("cbxLogLevel"), 0, 2));
}

} // namespace Orvel::KWJava
