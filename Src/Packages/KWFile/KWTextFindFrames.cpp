/*
 * Builds the pages on which a search and its replacement are set up, mostly by binding controls to
 * action properties by name. Each constructor ends with a rule that derives which controls are
 * enabled, and some captions, from what is checked at that moment. The Replace page's rule also
 * asks the Find page for its current state, found through the page owner, so it reacts to choices
 * not yet written to the action. Within a rule the order of statements matters, as later ones read
 * states set by earlier ones.
 */
#include "KWTextFindFrames.h"

#include <cstdint>

#include "KWTextReplaceAction.h"

namespace Orvel {

// Asks each page in turn for the Find interface and returns the first that has it. An owner that
// is gone, or that is no page owner, gives null, so callers must test the result.
std::shared_ptr<IKWTextFindFrame> FindTextFindFrame(const std::weak_ptr<IInterface>& owner) {
  auto pages = std::dynamic_pointer_cast<IPropertyPageOwner>(owner.lock());
  if (!pages) return nullptr;
  for (int i = 0; i < pages->GetPageCount(); ++i)
    if (auto find = std::dynamic_pointer_cast<IKWTextFindFrame>(pages->GetPage(i))) return find;
  return nullptr;
}

ORVEL_DEFINE_CLASS(TTextFindFrame, b) { (void)b; }
TTextFindFrame::TTextFindFrame() {
  FCaption = "Find String";
  AddRadioGroup({"rbFile", "rbVariable", "rbFileSet"});
  SetChecked("rbFile", true);
  // No property stands for the file source: it is chosen when both other flags are off. The setter
  // is empty because the variable and file set radios write those flags themselves.
  BindChecked("rbFile", [](IKWAction& a) {
    auto& find = dynamic_cast<TKWTextFindAction&>(a);
    return !find.FUseVariable && !find.FUseFileSet;
  }, [](IKWAction&, bool) {});
  BindFlag("rbVariable", "UseVariable");
  BindFlag("rbFileSet", "UseFileSet");
  BindProp("edtSourcePath", "SourcePath");
  AddBrowse("btnSourcePath", "edtSourcePath", "Select File to Find In", "All Files|*.*");
  BindVariableList("cboVariable", "KWVariable", false);
  BindFileSetList("cboFileSet", "FileSetName", false);
  BindProp("memSearch", "SearchString");
  BindFlag("chkCaseSensitive", "CaseSensitive");
  BindFlag("chkWholeWords", "WholeWords");
  BindFlag("chkRegExpr", "MatchRegExpr");
  BindFlag("chkWildcards", "MatchWildcards");
  BindFlag("chkWholeLines", "WholeLinesOnly");
  // In the order of TMatchType, whose value indexes this table and the combo box alike.
  static const char* const kMatchTypes[] = {"All", "First Only", "Last Only"};
  AddControl("cboMatchType");
  BindText("cboMatchType",
           [this](IKWAction& a) {
             SetItems("cboMatchType", {std::begin(kMatchTypes), std::end(kMatchTypes)});
             SetItemIndex("cboMatchType", int(dynamic_cast<TKWTextFindAction&>(a).FMatchType));
             return std::string(kMatchTypes[int(dynamic_cast<TKWTextFindAction&>(a).FMatchType)]);
           },
           [this](IKWAction& a, const std::string&) {
             const int index = ItemIndex("cboMatchType");
             // An index outside the list, such as -1 for no selection, leaves the stored match
             // type alone.
             if (index >= 0 && index < 3) dynamic_cast<TKWTextFindAction&>(a).FMatchType = TMatchType(index);
           });
  AddRule([this] {
    const bool plain = !Checked("chkRegExpr");
    SetEnabled("chkCaseSensitive", plain);
    // Whole lines wins over whole words. Clearing one first matters, because each disables the
    // other below, and with both ticked neither could be unticked.
    if (Checked("chkWholeLines") && Checked("chkWholeWords")) SetChecked("chkWholeWords", false);
    SetEnabled("chkWholeWords", plain && !Checked("chkWholeLines"));
    SetEnabled("chkWildcards", plain);
    SetEnabled("chkWholeLines", plain && !Checked("chkWholeWords"));
    SetEnabled("cboVariable", Checked("rbVariable"));
    SetEnabled("cboFileSet", Checked("rbFileSet"));
    SetEnabled("edtSourcePath", Checked("rbFile"));
  });
}
TTextFindFrame::~TTextFindFrame() = default;

ORVEL_DEFINE_CLASS(TTextFindReplaceFrame, b) { (void)b; }
TTextFindReplaceFrame::TTextFindReplaceFrame() {
  FCaption = "Replace";
  BindEnumRadios({{"rbNone", "trNone"}, {"rbOriginal", "trOriginalFile"}, {"rbDestFile", "trDestinationFile"},
                  {"rbDestVariable", "trDestinationVariable"}},
                 "ReplacementMode");
  SetChecked("rbNone", true);
  BindProp("edtDestFile", "DestinationFile");
  AddBrowse("btnDestFile", "edtDestFile", "Select Destination File", "All Files (*.*)|*.*");
  BindVariableList("cboDestVariable", "DestinationVariable");
  BindProp("memReplacement", "ReplacementText");
  BindFlag("chkExpandVars", "ExpandVarsWhenReplacing");
  BindFlag("chkSubstitute", "Substitute");
  // The doubled ampersand is the caption escape for a literal one, so the user reads $&.
  SetText("chkSubstitute", "Substitute regular expression matches (syntax is $&&, $0, $1, $2, etc.)");
  BindFlag("chkWriteBOM", "WriteBOM");
  AddRule([this] {
    const bool replacing = !Checked("rbNone");
    SetEnabled("memReplacement", replacing);
    SetEnabled("chkExpandVars", replacing);
    // What needs only this page is set above; everything below depends on the Find page and is
    // left as it is when there is none.
    auto find = FindTextFindFrame(FOwner);
    if (!find) return;
    // Wildcards count only while their box is enabled, so a tick left behind after switching to
    // regular expressions does not count, and the caption below tests regular expressions first.
    SetEnabled("chkSubstitute", (find->RegExpEnabled() || find->WildCardsEnabled()) && replacing);
    SetText("chkSubstitute", find->RegExpEnabled() ? "Substitute regular expression matches (syntax is $&&, $0, $1, $2, etc.)"
                                                   : "Substitute wildcard matches (syntax is $1, $2, etc.)");
    const bool fileSet = find->UsingFileSet();
    // Must come before the next line, which reads this enabled state back: with a file set, the
    // path box is disabled even if its radio is still checked. The variable radio and its list
    // below work the same way.
    SetEnabled("rbDestFile", !fileSet);
    SetEnabled("edtDestFile", Checked("rbDestFile") && Enabled("rbDestFile"));
    SetEnabled("chkWriteBOM", Checked("rbOriginal") || Checked("rbDestFile"));
    SetEnabled("rbDestVariable", !fileSet);
    SetEnabled("cboDestVariable", Enabled("rbDestVariable") && Checked("rbDestVariable"));
    const bool variable = find->UsingVariable();
    SetText("rbOriginal", variable ? "Replace text and write back to variable" : "Replace text and write back to source file");
    SetText("rbDestFile", variable ? "Replace text and write to file:" : "Replace text and write to other file:");
    SetText("rbDestVariable", variable ? "Replace text and write to other variable:" : "Replace text and write to variable:");
  });
}
TTextFindReplaceFrame::~TTextFindReplaceFrame() = default;

ORVEL_DEFINE_CLASS(TfrmTextReplace, b) { (void)b; }
TfrmTextReplace::TfrmTextReplace() {
  FCaption = "Details";
  static const char* const kFilter = "Text Files (*.txt)|*.txt|INI Files (*.ini)|*.ini|All Files (*.*)|*.*";
  BindProp("edtFilename", "Filename");
  // The input must already exist, while the output's browse button below makes no such demand, as
  // that file may be a new one.
  AddBrowse("btnFilename", "edtFilename", "Select File", kFilter, TOpenOptions{ofFileMustExist});
  BindProp("edtNewFileName", "NewFileName");
  AddBrowse("btnNewFileName", "edtNewFileName", "Select File", kFilter);
  BindFlag("chkReplaceVariables", "DoReplaceVariables");
  BindFlag("chkReplaceText", "DoReplaceText");
  BindFlag("chkWriteBOM", "WriteBOM");
  AddControl("pnlReplaceOptions");
  BindProp("edtSearchText", "SearchText");
  BindProp("edtReplaceText", "ReplaceText");
  // The upper limit is the largest 32-bit signed value, and 0 is the lowest entry accepted.
  BindSpin("spnMaxReplacements", "DoRepeat", 0, INT32_MAX);
  BindFlag("chkFailOnFew", "FailOnFewReplacements");
  BindSpin("spnFailMinimum", "FailMinimumCount", 0, INT32_MAX);
  BindFlag("chkCaseSensitive", "CaseSensitive");
  BindFlag("chkWholeWords", "WholeWordsOnly");
  BindFlag("chkRegExpr", "MatchRegularExpression");
  AddRule([this] {
    const bool replacing = Checked("chkReplaceText");
    for (const char* c : {"pnlReplaceOptions", "edtSearchText", "edtReplaceText", "spnMaxReplacements", "chkFailOnFew",
                          "spnFailMinimum", "chkCaseSensitive", "chkWholeWords", "chkRegExpr"})
      SetEnabled(c, replacing);
    // Runs after the loop, which has just enabled both boxes along with the rest; a regular
    // expression then switches these two off again.
    const bool plain = replacing && !Checked("chkRegExpr");
    SetEnabled("chkWholeWords", plain);
    SetEnabled("chkCaseSensitive", plain);
  });
}
TfrmTextReplace::~TfrmTextReplace() = default;

} // namespace Orvel
