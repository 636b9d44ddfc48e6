/*
 * Builds the models of the editor pages for three actions: package encryption, file dependency and
 * spell check. The constructors tie control names to published properties of the action. Where a
 * control has no such property, or several controls share one value, the page copies it by hand in
 * DoReadActionData and DoWriteActionData, and these two must mirror each other or an edit is lost.
 * The commands and rules here change controls and page fields, not the action.
 * ExtrasActionPageRows links the pages to their action classes.
 */
#include "KWExtrasPages.h"

#include <filesystem>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileDependencyAction.h"
#include "KWKitbenchEncryptPkgAction.h"
#include "KWSpellCheckAction.h"

namespace Orvel {

namespace {

// A filter is a list of caption and mask pairs split by "|", so an entry is added as two parts; a
// missing half would shift the pairs after it.
constexpr const char* kAllFiles = "All Files (*.*)|*.*";
constexpr const char* kTextFiles = "Text Files (*.txt)|*.txt|All Files|*.*";
constexpr const char* kDictionaries = "Hunspell Dictionary Files (*.dic)|*.dic|Word Lists (*.txt)|*.txt|All Files|*.*";
// 1 January 2005 00:00, the last run of an action that never ran.
constexpr TDateTime kNeverRun = 38353.0;

} // namespace

// ---- TExtrasPage

ORVEL_DEFINE_CLASS(TExtrasPage, b) { (void)b; }
TExtrasPage::~TExtrasPage() = default;

// ---- Encrypt ActionPackage

ORVEL_DEFINE_CLASS(TKitbenchEncryptPkgFrame, b) { (void)b; }
TKitbenchEncryptPkgFrame::TKitbenchEncryptPkgFrame() {
  FCaption = "Export Options";
  BindProp("txtActionPackageFile", "ActionPackageFile");
  AddBrowse("btnActionPackageFile", "txtActionPackageFile", "Select File", "ActionPackages (*.kwap)|*.kwap");
  BindProp("txtOutputEncryptedFile", "OutputEncryptedFile");
  AddBrowse("btnOutputEncryptedFile", "txtOutputEncryptedFile", "Select File",
            "Encrypted ActionPackages (*.kwapx)|*.kwapx");
  AddControl("txtPassword");
  // The password goes through the action's accessors, since its published name is PWDCookie. The
  // reference casts throw std::bad_cast for an action of another class.
  BindText("txtPassword", [](IKWAction& a) { return dynamic_cast<TKWKitbenchEncryptPkgAction&>(a).GetPassword(); },
           [](IKWAction& a, const std::string& v) { dynamic_cast<TKWKitbenchEncryptPkgAction&>(a).SetPassword(v); });
}
TKitbenchEncryptPkgFrame::~TKitbenchEncryptPkgFrame() = default;

// ---- File Dependency

ORVEL_DEFINE_CLASS(TDependencyFileFrame, b) { (void)b; }
TDependencyFileFrame::TDependencyFileFrame() {
  FCaption = "Files to check";
  BindProp("memFileNames", "FileNames");
  AddCommand("btnAdd", [this] {
    std::string chosen;
    if (!TUIFunctions::ActionBrowseForFile(Action(), "", chosen, kAllFiles, "Add New File", "")) return;
    // One file per line: a line break is added only after text that does not already end in one.
    // "a.txt" with "b.txt" chosen becomes two lines, and an empty box gets no blank first line.
    std::string text = Text("memFileNames");
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    SetText("memFileNames", text + chosen);
  });
  BindFlag("rbFail", "Fail");
  AddControl("rbSkipChildren");
  // This button has no property of its own: it shows the opposite of Fail, so one flag drives both
  // buttons.
  AddRule([this] { SetChecked("rbSkipChildren", !Checked("rbFail")); });
  BindFlag("cbRecurseFolders", "RecurseFolders");
  BindFlag("cbLogMatches", "LogMatches");
  BindFlag("cbFailIfFilesNonExistent", "FailIfFilesNonExistent");
}
TDependencyFileFrame::~TDependencyFileFrame() = default;

ORVEL_DEFINE_CLASS(TDependencyDateFrame, b) { (void)b; }
TDependencyDateFrame::TDependencyDateFrame() {
  FCaption = "Date to compare";
  // Controls without a direct binding: the rule below or the two Do methods fill them.
  for (const char* c : {"rbStatic", "rbLastRun", "rbFileDate", "dtDate", "dtTime", "lblLastRun", "rbOldest", "rbNewest",
                        "lblTolerance", "cmbOverrideVariable"})
    AddControl(c);
  BindProp("txtDateFileFolderPath", "DateFileFolderPath");
  AddBrowse("btnDateFileFolderPath", "txtDateFileFolderPath", "Select File for date comparison", kAllFiles);
  BindFlag("cbDateFolderRecurse", "DateFolderRecurse");
  BindFlag("cbAllowTolerance", "AllowTolerance");
  BindProp("spnToleranceLength", "ToleranceLength");
  BindFlag("cbAllowOverride", "AllowOverride");
  BindFlag("cbExecuteOnFileNotFound", "ExecuteOnFileNotFound");
  // Both buttons change only the value held by the page; the project gets it when
  // DoWriteActionData runs.
  AddCommand("btnReset", [this] { ShowLastRun(kNeverRun); }, [this] { return Checked("rbLastRun"); });
  AddCommand("btnSetNow", [this] { ShowLastRun(Now()); }, [this] { return Checked("rbLastRun"); });
  AddRule([this] {
    const bool fixed = Checked("rbStatic"), lastRun = Checked("rbLastRun"), fromFile = Checked("rbFileDate");
    SetEnabled("dtDate", fixed);
    SetEnabled("dtTime", fixed);
    SetEnabled("lblLastRun", lastRun);
    SetEnabled("txtDateFileFolderPath", fromFile);
    // Asks for the state of the edit that was just set above, so these controls follow it; moving
    // this line up would use the old state.
    for (const char* c : {"rbOldest", "rbNewest", "cbDateFolderRecurse"}) SetEnabled(c, Enabled("txtDateFileFolderPath"));
    int minutes = 0;
    // Only the number 1 takes the singular: 1 gives "minute", while 0 or 5 give "minutes".
    TryStrToInt(Text("spnToleranceLength"), minutes);
    SetText("lblTolerance", minutes == 1 ? "minute after the specified date" : "minutes after the specified date");
  });
}
TDependencyDateFrame::~TDependencyDateFrame() = default;

// FLastRun keeps the exact value for writing back; the label is only its display text and is not
// parsed again.
void TDependencyDateFrame::ShowLastRun(TDateTime value) {
  FLastRun = value;
  SetText("lblLastRun", "(Currently " + DateTimeToStr(value) + ")");
}

void TDependencyDateFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TFileDependencyAction&>(*action);
  SetChecked("rbStatic", a.FMatchMode == dmStatic);
  SetChecked("rbLastRun", a.FMatchMode == dmLastRun);
  SetChecked("rbFileDate", a.FMatchMode == dmFileFolderNewest || a.FMatchMode == dmFileFolderOldest);
  SetChecked("rbNewest", a.FMatchMode == dmFileFolderNewest);
  // Checked in each mode but newest, so one of the pair is set even for dmStatic or dmLastRun, and
  // a later switch to rbFileDate starts from a definite choice.
  SetChecked("rbOldest", a.FMatchMode != dmFileFolderNewest);
  SetText("dtDate", DateToStr(a.FStaticDate));
  SetText("dtTime", TimeToStr(a.FStaticDate));
  ShowLastRun(a.GetLastRunDateTime());
  TStringList names;
  a.GetVariablesList(names, false, {}, false, {});
  // Entry 0 is blank and stands for no variable. The stored name is matched without regard to
  // case, and a name that is not in the list leaves index 0.
  std::vector<std::string> items{""};
  for (int i = 0; i < names.Count(); ++i) items.push_back(names[i]);
  SetItems("cmbOverrideVariable", items);
  int index = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (SameText(items[i], a.FOverrideVariable)) index = static_cast<int>(i);
  SetItemIndex("cmbOverrideVariable", index);
}

void TDependencyDateFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TFileDependencyAction&>(*action);
  // The order settles the mode: static first, then last run, and with neither checked a file mode,
  // where rbNewest decides between the two.
  if (Checked("rbStatic")) a.FMatchMode = dmStatic;
  else if (Checked("rbLastRun")) a.FMatchMode = dmLastRun;
  else a.FMatchMode = Checked("rbNewest") ? dmFileFolderNewest : dmFileFolderOldest;
  // The day of the date edit and the time of day of the time edit.
  TDateTime day = 0, time = 0;
  // If either text cannot be parsed, the action keeps its old date. A day of 45000 and a time of
  // 0.75 give 45000.75, which is 18:00 on that day.
  if (TryStrToDateTime(Text("dtDate"), day) && TryStrToDateTime(Text("dtTime"), time))
    a.FStaticDate = DateOf(day) + TimeOf(time);
  // A negative index means no selection and is stored as an empty name, just as the blank entry
  // is.
  const int index = ItemIndex("cmbOverrideVariable");
  a.FOverrideVariable = index < 0 ? std::string() : Items("cmbOverrideVariable")[static_cast<size_t>(index)];
  // Written in each mode, not only for dmLastRun; the setter leaves the project alone if the
  // stored text would stay the same.
  a.SetLastRunDateTime(FLastRun);
}

// ---- Spelling Check

ORVEL_DEFINE_CLASS(TSpellCheckSourceFrame, b) { (void)b; }
TSpellCheckSourceFrame::TSpellCheckSourceFrame() {
  FCaption = "Source";
  for (const char* c : {"rbFile", "rbFileSet", "rbText", "cmbFileSet"}) AddControl(c);
  BindProp("txtSourceFile", "SourceFile");
  AddBrowse("btnSourceFile", "txtSourceFile", "Select File", kTextFiles);
  BindProp("memSourceText", "SourceText");
}
TSpellCheckSourceFrame::~TSpellCheckSourceFrame() = default;

void TSpellCheckSourceFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TKWSpellCheckAction&>(*action);
  SetChecked("rbFile", a.FSource == scFile);
  SetChecked("rbFileSet", a.FSource == scFileSet);
  SetChecked("rbText", a.FSource == scText);
  std::vector<std::string> names;
  // Without a design service or file sets the list stays empty. The stored name is set as text
  // afterwards, with no lookup in the list.
  if (auto service = TCoreFileSets::DesignService())
    if (auto sets = service->GetFileSets())
      for (int i = 0; i < sets->GetCount(); ++i) names.push_back(sets->GetFileSet(i)->Get_Name());
  SetItems("cmbFileSet", names);
  SetText("cmbFileSet", a.FSourceFileSet);
}

void TSpellCheckSourceFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& a = dynamic_cast<TKWSpellCheckAction&>(*action);
  // scFile is the fallback when neither of the other two buttons is checked.
  a.FSource = Checked("rbFileSet") ? scFileSet : Checked("rbText") ? scText : scFile;
  a.FSourceFileSet = Text("cmbFileSet");
}

ORVEL_DEFINE_CLASS(TSpellCheckOptionsFrame, b) { (void)b; }
// The values here map one to one onto published properties, so this page needs no read or write
// method of its own.
TSpellCheckOptionsFrame::TSpellCheckOptionsFrame() {
  FCaption = "Options";
  BindFlag("cbIgnoreWordsInFile", "IgnoreWordsInFile");
  BindProp("txtIgnoreWordsFile", "IgnoreWordsFile");
  AddBrowse("btnIgnoreWordsFile", "txtIgnoreWordsFile", "Select File", kTextFiles);
  BindFlag("cbIgnoreWordsInText", "IgnoreWordsInText");
  BindProp("memIgnoreWordsText", "IgnoreWordsText");
  BindFlag("cbFailIfUnknownWordsFound", "FailIfUnknownWordsFound");
  BindFlag("cbWriteUnknownWordsToFile", "WriteUnknownWordsToFile");
  BindProp("txtUnknownWordFile", "UnknownWordFile");
  AddBrowse("btnUnknownWordFile", "txtUnknownWordFile", "Select File", kTextFiles);
  BindFlag("cbLogUnknownWords", "LogUnknownWords");
  BindFlag("cbIgnoreHTML", "IgnoreHTML");
  BindFlag("cbIgnoreURL", "IgnoreURL");
  BindFlag("cbIgnoreUppercase", "IgnoreUppercase");
  BindFlag("cbIgnoreNumbers", "IgnoreNumbers");
}
TSpellCheckOptionsFrame::~TSpellCheckOptionsFrame() = default;

ORVEL_DEFINE_CLASS(TSpellCheckDictionaryFrame, b) { (void)b; }
TSpellCheckDictionaryFrame::TSpellCheckDictionaryFrame() {
  FCaption = "Dictionaries";
  // A staging box bound to no property: its text reaches the list, and through it the action, only
  // by way of btnAccept.
  AddControl("txtDictionary");
  AddControl("memDictionaries");
  // The list is exchanged as one text with a dictionary per line, so writing the page replaces the
  // action's whole list.
  BindText("memDictionaries", [](IKWAction& a) { return dynamic_cast<TKWSpellCheckAction&>(a).FDictionaries.Text(); },
           [](IKWAction& a, const std::string& v) { dynamic_cast<TKWSpellCheckAction&>(a).FDictionaries.SetText(v); });
  // Browsing starts where the last added dictionary lies, at first in Debian's dictionaries.
  AddCommand("btnBrowse", [this] {
    std::string chosen;
    const std::string start = FLastAdded.empty() ? TSpellCheckSettings::DefaultDictionary() : FLastAdded;
    if (TUIFunctions::ActionBrowseForFile(Action(), start, chosen, kDictionaries, "Select File", ""))
      SetText("txtDictionary", chosen);
  });
  AddCommand("btnAccept", [this] {
    std::string text = Text("memDictionaries");
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    // Copied before the box is cleared below, because both the list and the next browse need the
    // value.
    FLastAdded = Text("txtDictionary");
    SetText("memDictionaries", text + FLastAdded);
    SetText("txtDictionary", "");
  });
}
TSpellCheckDictionaryFrame::~TSpellCheckDictionaryFrame() = default;

std::vector<TKWActionPageRow> ExtrasActionPageRows() {
  // An action class is passed as the address of its ClassInfoOf function, a page class as the
  // result of calling it.
  return {{&ClassInfoOf<TKWKitbenchEncryptPkgAction>, {ClassInfoOf<TKitbenchEncryptPkgFrame>()}},
          {&ClassInfoOf<TFileDependencyAction>, {ClassInfoOf<TDependencyFileFrame>(), ClassInfoOf<TDependencyDateFrame>()}},
          {&ClassInfoOf<TKWSpellCheckAction>, {ClassInfoOf<TSpellCheckSourceFrame>(), ClassInfoOf<TSpellCheckOptionsFrame>(), ClassInfoOf<TSpellCheckDictionaryFrame>()}}};
}

} // namespace Orvel
