/*
 * Builds the settings pages of the loop actions. The work happens in the constructors: they create
 * named controls, tie them to the action's properties by name or through a pair of read and write
 * callbacks, and then set captions and the rules that couple controls. Control names are plain
 * strings, so the same spelling has to be used in the binding, the caption and the rule. Where a
 * property name is not enough, a callback casts the IKWAction it is given to the concrete action
 * by reference, which throws std::bad_cast for an action of another type.
 */
#include "KWIteratorFrames.h"

#include "Forms/KWVariableEditor.h"
#include "KWFileIterator.h"
#include "KWIniFileIteratorAction.h"
#include "KWListIteratorActoin.h"

namespace Orvel {

namespace {

// Sets text by control name and creates nothing itself, so the calls below come after the bindings
// or the radio group that introduce the controls.
void Captions(TKWControlModel& page, std::initializer_list<std::pair<const char*, const char*>> captions) {
  for (const auto& [control, caption] : captions) page.SetText(control, caption);
}

// Unlike Captions, this adds the control and labels it in one step. It serves group boxes and
// labels, which carry no value of the action.
void Headings(TKWControlModel& page, std::initializer_list<std::pair<const char*, const char*>> headings) {
  for (const auto& [control, caption] : headings) page.AddControl(control).Text = caption;
}

} // namespace

// ---- File/Fileset Iterator

ORVEL_DEFINE_CLASS(TFileIteratorFrame, b) { (void)b; }
TFileIteratorFrame::TFileIteratorFrame() {
  Headings(*this, {{"grpFileSource", "File source"}, {"grpVariable", "Iterator variable to set"},
                   {"lblRelativeNote", "Only available on FileSets. Uses base folder of FileSet to determine relative path."}});
  // Bound in the order the action's coupled setters need.
  BindVariableList("cboVariable", "KWVariable");
  BindProp("edtFilePattern", "FileSpec");
  AddBrowse("btnFilePattern", "edtFilePattern", "Select File", "All Files(*.*)|*.*");
  BindFlag("chkRecurse", "Recurse");
  BindFlag("chkStrictExtensionMatch", "StrictExtensionMatch");
  BindFlag("chkIncludeFilePath", "IncludeFilePath");
  BindFlag("chkFindAnyFile", "FindAnyFile");
  // One flag lies behind both buttons, so the choice of source is stored once and the two cannot
  // disagree in the action.
  BindRadioPair("rbFileSet", "rbFilePattern", "UseFileSet");
  BindFileSetList("cboFileSet", "FileSetName", true);
  BindFlag("chkRefreshBefore", "FileSetRefreshBefore");
  BindFlag("chkRefreshAfterEach", "FileSetRefreshAfterEach");
  BindFlag("chkIncludeRelativePath", "IncludeRelativePath");
  // The order of the items must follow TIncludedAttributes, because the callbacks below cast the
  // item index to and from that enum.
  AddControl("lstAttributes").Items = {"Files only", "Directories only", "Files & directories"};
  BindText("lstAttributes",
           [this](IKWAction& a) {
             // The choice is an index, not text: the reader selects the item itself and returns an
             // empty string, and the writer ignores its string argument and asks the list instead.
             SetItemIndex("lstAttributes", int(dynamic_cast<TCustomFileIterator&>(a).FIncludedAttributes));
             return std::string();
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("lstAttributes");
             // With nothing selected the index is negative and FilesOnly is stored, which keeps an
             // invalid value out of the enum. Index 2, "Files & directories", becomes
             // TIncludedAttributes(2).
             dynamic_cast<TCustomFileIterator&>(a).FIncludedAttributes = index < 0 ? FilesOnly : TIncludedAttributes(index);
           });
  Captions(*this, {{"rbFilePattern", "Iterate file pattern (ie c:\\MyDir\\*.exe)"},
                   {"rbFileSet", "Iterate FileSet"},
                   {"chkRecurse", "Recurse"},
                   {"chkIncludeFilePath", "Include path when setting variable"},
                   {"chkFindAnyFile", "Include hidden and system files"},
                   {"chkStrictExtensionMatch", "Strict extension match"},
                   {"chkRefreshBefore", "Refresh FileSet contents before first iteration"},
                   {"chkRefreshAfterEach", "Refresh FileSet contents after each iteration"},
                   {"chkIncludeRelativePath", "Include relative path when setting variable"}});
  // Starts the pair with a definite source. The rule at the end then finds rbFileSet unticked, so
  // the pattern controls are on and the FileSet controls off.
  SetChecked("rbFilePattern", true);
  // As the action's setters: a recursive walk names files with their path, and the relative
  // path replaces the full one.
  OnTick("chkRecurse", true, {{"chkIncludeFilePath", true}});
  // The reverse of the coupling above. Without it, unticking the path would leave Recurse ticked
  // on its own.
  OnTick("chkIncludeFilePath", false, {{"chkRecurse", false}});
  OnTick("chkIncludeFilePath", true, {{"chkIncludeRelativePath", false}});
  // With Recurse and the full path both ticked, ticking the relative path clears the two together.
  // Recurse has to go as well, because it requires the full path that is being cleared.
  OnTick("chkIncludeRelativePath", true, {{"chkIncludeFilePath", false}, {"chkRecurse", false}});
  AddRule([this] {
    // Only rbFileSet is read, since its partner is the opposite choice. Ticked, it enables
    // cboFileSet and disables edtFilePattern; unticked, the reverse. Controls in neither list,
    // such as lstAttributes, are not touched by this rule.
    const bool fileSet = Checked("rbFileSet");
    for (const char* c : {"cboFileSet", "chkRefreshBefore", "chkRefreshAfterEach", "chkIncludeRelativePath"})
      SetEnabled(c, fileSet);
    for (const char* c : {"edtFilePattern", "chkRecurse", "chkFindAnyFile"}) SetEnabled(c, !fileSet);
  });
}
TFileIteratorFrame::~TFileIteratorFrame() = default;

// ---- Folder Iterator

ORVEL_DEFINE_CLASS(TFolderIteratorFrame, b) { (void)b; }
TFolderIteratorFrame::TFolderIteratorFrame() {
  Headings(*this, {{"grpVariable", "Iterator variable"}, {"grpStartingFolder", "Starting folder"}, {"grpOptions", "Options"}});
  BindVariableList("cboVariable", "VariableName");
  BindProp("edtStartingFolder", "StartingFolder");
  AddBrowse("btnStartingFolder", "edtStartingFolder", "Select Directory");
  BindFlag("chkRecurse", "Recurse");
  BindFlag("chkIncludeFolderPath", "IncludeFolderPath");
  BindFlag("chkIncludeHiddenSystem", "IncludeHiddenSystem");
  Captions(*this, {{"chkIncludeFolderPath", "Include path"},
                   {"chkRecurse", "Recurse"},
                   {"chkIncludeHiddenSystem", "Iterate hidden and system directories"}});
  // The two rules mirror each other: recursion brings the path with it, and dropping the path
  // drops recursion. Ticking therefore cannot leave recursion on without the path.
  OnTick("chkRecurse", true, {{"chkIncludeFolderPath", true}});
  OnTick("chkIncludeFolderPath", false, {{"chkRecurse", false}});
}
TFolderIteratorFrame::~TFolderIteratorFrame() = default;

// ---- File Contents Iterator

ORVEL_DEFINE_CLASS(TReadTextFileIteratorFrame, b) { (void)b; }
TReadTextFileIteratorFrame::TReadTextFileIteratorFrame() {
  Headings(*this, {{"grpFileName", "Filename"}, {"grpOptions", "Options"}, {"grpVariable", "Variable"}});
  BindProp("edtFileName", "TextFileName");
  // The filter is a row of description and pattern pairs divided by "|". This one holds two pairs,
  // text files first and then all files.
  AddBrowse("btnFileName", "edtFileName", "Select File", "Text files (*.txt)|*.txt|All Files|*.*");
  BindVariableList("cboVariable", "VariableName");
}
TReadTextFileIteratorFrame::~TReadTextFileIteratorFrame() = default;

// ---- Ini File Iterator

ORVEL_DEFINE_CLASS(TIniFileIteratorFrame, b) { (void)b; }
TIniFileIteratorFrame::TIniFileIteratorFrame() {
  Headings(*this, {{"grpIniFile", "Ini file"}, {"grpOptions", "Options"}, {"lblSectionsVar", "Variable:"},
                   {"lblSectionName", "Section:"}, {"lblNameVariable", "Variable for name:"},
                   {"lblValueVariable", "Variable for value:"}});
  BindProp("edtIniFile", "IniFilename");
  AddBrowse("btnIniFile", "edtIniFile", "Select Ini File", "Configuration Files(*.ini)|*.ini|All Files|*.*", {}, "*.ini");
  AddRadioGroup({"rbSections", "rbValues"});
  // This button writes the mode for the whole pair. If rbValues is the ticked one, the callback
  // gets false here and stores iiValues.
  BindChecked("rbSections", [](IKWAction& a) { return dynamic_cast<TIniFileIterator&>(a).FIteratorMode == iiSections; },
              [](IKWAction& a, bool checked) { dynamic_cast<TIniFileIterator&>(a).FIteratorMode = checked ? iiSections : iiValues; });
  // The writer is empty because rbSections has already covered both outcomes; the reader is still
  // needed to show iiValues.
  BindChecked("rbValues", [](IKWAction& a) { return dynamic_cast<TIniFileIterator&>(a).FIteratorMode == iiValues; },
              [](IKWAction&, bool) {});
  Captions(*this, {{"rbSections", "Iterate sections"}, {"rbValues", "Iterate section values"}});
  // Every control stays enabled and is written in either mode.
  BindVariableCombo("cboSectionsVar", "SectionsVar");
  BindProp("edtSectionName", "SectionName");
  BindVariableCombo("cboNameVariable", "NameVariable");
  BindVariableCombo("cboValueVariable", "ValueVariable");
}
TIniFileIteratorFrame::~TIniFileIteratorFrame() = default;

// ---- List Iterator

ORVEL_DEFINE_CLASS(TListIteratorFrame, b) { (void)b; }
TListIteratorFrame::TListIteratorFrame() {
  Headings(*this, {{"grpVariable", "Variable"}, {"grpItems", "List of items"}, {"grpOptions", "Options"}});
  BindVariableCombo("cboVariable", "KWVariable");
  // The host's editor may add variables; the list keeps what it had.
  AddCommand("btnVariableEditor", [] { KWForms::ShowVariableEditor(); });
  // GetListOfItems returns a pointer to the action's own FListOfItems, so the memo works on that
  // list itself and not on a copy.
  BindLines("memItems", [](IKWAction& a) -> TStringList& { return *dynamic_cast<TKWListIterator&>(a).GetListOfItems(); });
  BindFlag("chkSkipBlankLines", "SkipBlankLines");
  SetText("chkSkipBlankLines", "Skip blank entries");
}
TListIteratorFrame::~TListIteratorFrame() = default;

ORVEL_DEFINE_CLASS(TListIteratorSeparatorFrame, b) { (void)b; }
// A second page for the same TKWListIterator, holding only the choice of separator.
TListIteratorSeparatorFrame::TListIteratorSeparatorFrame() {
  FCaption = "List Separator";
  AddControl("grpSeparator").Text = "List separator";
  AddRadioGroup({"rbCRLF", "rbTab", "rbCustom"});
  Captions(*this, {{"rbCRLF", "Newline (CRLF)"}, {"rbTab", "Tab"}, {"rbCustom", "Custom separator:"}});
  // Captured by value in the callbacks below, because they are kept after the constructor has
  // returned and a reference to this local would dangle.
  const auto list = [](IKWAction& a) -> TKWListIterator& { return dynamic_cast<TKWListIterator&>(a); };
  // Each of the three readers tests one enum value, so at most one button is reported as checked
  // for an action.
  BindChecked("rbCRLF", [list](IKWAction& a) { return list(a).FListSeparator == lsCRLF; }, [](IKWAction&, bool) {});
  BindChecked("rbTab", [list](IKWAction& a) { return list(a).FListSeparator == lsTab; }, [](IKWAction&, bool) {});
  BindChecked("rbCustom", [list](IKWAction& a) { return list(a).FListSeparator == lsCharacter; },
              [this, list](IKWAction& a, bool) {
                // Decides from the state of the group and not from its own bool, which is why the
                // other two writers are empty. With rbTab ticked the first test fails and the
                // second yields lsTab; lsCharacter is what remains.
                list(a).FListSeparator = Checked("rbCRLF") ? lsCRLF : Checked("rbTab") ? lsTab : lsCharacter;
              });
  BindProp("edtSeparatorChar", "SeparatorChar");
  // Matches the action's initial FListSeparator, lsCRLF.
  SetChecked("rbCRLF", true);
  // SeparatorChar is read by the action only for lsCharacter, so its field is open only while
  // rbCustom is ticked.
  AddRule([this] { SetEnabled("edtSeparatorChar", Checked("rbCustom")); });
}
TListIteratorSeparatorFrame::~TListIteratorSeparatorFrame() = default;

} // namespace Orvel
