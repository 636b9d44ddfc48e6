// The pages of Text Find / Replace and Text Replace (Deprecated): the Replace and Behaviour pages
// follow the Find page through the dialog that owns them.
#include "Core/DesignSupport/Orvel.Core.DesignSupport.PageOwner.h"
#include "KWFilePagesFixture.h"

namespace {

// The host's property dialog holding the action's pages.
class TPageDialog : public virtual IPropertyPageOwner {
public:
  // The order is that of registration, with Find at 0, Replace at 1 and Behaviour at 2; the
  // helpers below rely on it.
  std::vector<std::shared_ptr<IPropertyPage>> Pages;
  // The index is not checked, so it must lie between 0 and GetPageCount() - 1.
  std::shared_ptr<IPropertyPage> GetPage(int index) override { return Pages[size_t(index)]; }
  int GetPageCount() override { return int(Pages.size()); }
  // The dialog offers no action; the pages receive theirs through ReadActionData and
  // WriteActionData.
  std::shared_ptr<IKWAction> GetAction() override { return nullptr; }
  void SetModified() override {}
  void ActivatePage(int) override {}
};

// Pages opened through OpenDialog can reach one another through their owner. Tests that need a
// page on its own use OpenPage instead.
class KWFilePagesTextFindTest : public KWFilePagesTest {
protected:
  // The three pages in their dialog, each told its owner, then read.
  void OpenDialog(const std::shared_ptr<TKWAction>& find) {
    // Both members are renewed on each call, because some tests open a dialog for every case in a
    // loop.
    Dialog = std::make_shared<TPageDialog>();
    Objects.clear();
    std::vector<TPropertyPageClass> classes;
    ActionServiceInternal()->GetActionPages(&find->ClassType(), classes);
    // Other tests may register the package's pages again after these.
    ASSERT_GE(classes.size(), 3u);
    // Only the first set of pages is wanted; repeated registrations would add the same pages again
    // at the end.
    classes.resize(3);
    for (auto* cls : classes) {
      // The same object is held twice, as a TObject for Model and as an IPropertyPage for reading
      // and writing.
      Objects.push_back(cls->CreateInstance());
      Dialog->Pages.push_back(std::dynamic_pointer_cast<IPropertyPage>(Objects.back()));
      if (auto owned = std::dynamic_pointer_cast<IPropertyPageOwned>(Objects.back())) owned->SetPageOwner(Dialog);
    }
    // Reading waits until every page is in the dialog and knows its owner. The Find page is read
    // first, so Replace and Behaviour can take their first captions and enabled states from its
    // controls.
    for (auto& page : Dialog->Pages) page->ReadActionData(find);
  }
  TKWControlModel& FindPage() { return Model(Objects[0]); }
  TKWControlModel& ReplacePage() { return Model(Objects[1]); }
  TKWControlModel& BehaviourPage() { return Model(Objects[2]); }
  // Stands for the person switching to a page. The cast throws for a page without
  // IPropertyPageActivate, and a change on the Find page reaches the Replace page only through
  // this call.
  void Activate(size_t index) { dynamic_cast<IPropertyPageActivate&>(*Objects[index]).OnPageActivate(); }
  void WriteAll(const std::shared_ptr<TKWAction>& find) {
    for (auto& page : Dialog->Pages) page->WriteActionData(find);
  }

  std::shared_ptr<TPageDialog> Dialog;
  std::vector<std::shared_ptr<TObject>> Objects;
};

TEST_F(KWFilePagesTextFindTest, PagesAreRegisteredInOrderWithTheirCaptions) {
  auto find = Make("action.text.findreplace", {});
  OpenDialog(find);
  ASSERT_EQ(Dialog->Pages.size(), 3u);
  EXPECT_EQ(Dialog->Pages[0]->PageName(), "Find String");
  EXPECT_EQ(Dialog->Pages[1]->PageName(), "Replace");
  EXPECT_EQ(Dialog->Pages[2]->PageName(), "Behaviour");
}

TEST_F(KWFilePagesTextFindTest, WholeLinesAndRegularExpressionsDisableTheOtherOptionsButKeepTheirTicks) {
  auto find = Make("action.text.findreplace", {{"WholeWords", "True"}, {"CaseSensitive", "True"}, {"MatchWildcards", "True"}});
  OpenDialog(find);
  auto& m = FindPage();
  EXPECT_TRUE(m.Checked("chkWholeWords"));
  EXPECT_FALSE(m.Enabled("chkWholeLines")) << "whole words rule out whole lines";
  // Whole words has to be cleared first, since it keeps whole lines disabled. The tick tried again
  // after that does not hold, because whole lines is on by then.
  m.Click("chkWholeWords", false);
  m.Click("chkWholeLines", true);
  m.Click("chkWholeWords", true);
  EXPECT_FALSE(m.Checked("chkWholeWords")) << "whole lines clear whole words";
  EXPECT_FALSE(m.Enabled("chkWholeWords"));

  // A regular expression disables all four boxes without clearing them. WholeWords is written as
  // False only because whole lines cleared it earlier.
  m.Click("chkRegExpr", true);
  for (const char* c : {"chkCaseSensitive", "chkWholeWords", "chkWildcards", "chkWholeLines"})
    EXPECT_FALSE(m.Enabled(c)) << c;
  WriteAll(find);
  EXPECT_EQ(GetPropAsString(*find, "MatchRegExpr"), "True");
  EXPECT_EQ(GetPropAsString(*find, "CaseSensitive"), "True");
  EXPECT_EQ(GetPropAsString(*find, "MatchWildcards"), "True");
  EXPECT_EQ(GetPropAsString(*find, "WholeLinesOnly"), "True");
  EXPECT_EQ(GetPropAsString(*find, "WholeWords"), "False");
}

TEST_F(KWFilePagesTextFindTest, SourceRadiosWriteBothFlagsAndEnableTheirBoxes) {
  struct Case {
    const char* radio;
    const char* useVariable;
    const char* useFileSet;
    const char* enabled;
  };
  const Case cases[] = {{"rbFile", "False", "False", "edtSourcePath"},
                        {"rbVariable", "True", "False", "cboVariable"},
                        {"rbFileSet", "False", "True", "cboFileSet"}};
  for (const auto& c : cases) {
    // Both flags start as True, a pair no radio stands for, so each choice has to clear at least
    // one of them, and rbFile both.
    auto find = Make("action.text.findreplace", {{"UseVariable", "True"}, {"UseFileSet", "True"}});
    OpenDialog(find);
    auto& m = FindPage();
    m.Click(c.radio, true);
    // Exactly one of the three boxes may be enabled, the one that belongs to the chosen radio.
    for (const char* box : {"edtSourcePath", "cboVariable", "cboFileSet"})
      EXPECT_EQ(m.Enabled(box), std::string(box) == c.enabled) << c.radio << " " << box;
    WriteAll(find);
    EXPECT_EQ(GetPropAsString(*find, "UseVariable"), c.useVariable) << c.radio;
    EXPECT_EQ(GetPropAsString(*find, "UseFileSet"), c.useFileSet) << c.radio;
  }
}

TEST_F(KWFilePagesTextFindTest, MatchInstancesMapsTheListBackToTheType) {
  const std::string types[] = {"mtAll", "mtFirstOnly", "mtLastOnly"};
  for (int stored = 0; stored < 3; ++stored) {
    auto find = Make("action.text.findreplace", {{"MatchType", types[stored]}});
    OpenDialog(find);
    auto& m = FindPage();
    EXPECT_EQ(m.Items("cboMatchType"), (std::vector<std::string>{"All", "First Only", "Last Only"}));
    EXPECT_EQ(m.ItemIndex("cboMatchType"), stored);
    // Selects the next entry, with 2 wrapping round to 0. The new choice thus differs from the
    // stored one, and an unwritten property would fail.
    m.Select("cboMatchType", {(stored + 1) % 3});
    WriteAll(find);
    EXPECT_EQ(GetPropAsString(*find, "MatchType"), types[(stored + 1) % 3]);
  }
}

TEST_F(KWFilePagesTextFindTest, AFileSetSourceTakesTheOtherTargetsAwayAndOffersTheMatchesPanel) {
  // The source is not a file set yet, so the separate target file is allowed and its box is
  // enabled from the start.
  auto find = Make("action.text.findreplace", {{"ReplacementMode", "trDestinationFile"}});
  OpenDialog(find);
  auto& replace = ReplacePage();
  auto& behaviour = BehaviourPage();
  EXPECT_TRUE(replace.Enabled("rbDestFile"));
  EXPECT_TRUE(replace.Enabled("edtDestFile"));
  EXPECT_FALSE(behaviour.Enabled("rbCountAll")) << "counting per file set only with a file set";

  FindPage().Click("rbFileSet", true);
  EXPECT_TRUE(replace.Enabled("rbDestFile")) << "the Replace page follows when it is activated";
  // The pages must be activated before the checks, as a person would by opening them after
  // changing the source.
  Activate(1);
  Activate(2);
  for (const char* c : {"rbDestFile", "edtDestFile", "rbDestVariable", "cboDestVariable"}) EXPECT_FALSE(replace.Enabled(c)) << c;
  for (const char* c : {"pnlMatches", "rbCountAll", "rbCountEach"}) EXPECT_TRUE(behaviour.Enabled(c)) << c;
  WriteAll(find);
  EXPECT_EQ(GetPropAsString(*find, "ReplacementMode"), "trDestinationFile") << "a disabled radio still writes";
}

TEST_F(KWFilePagesTextFindTest, ReplaceCaptionsFollowTheFindPage) {
  // With trNone nothing is replaced, so the text and its options are disabled. The captions
  // already speak of a variable, which shows that the Replace page consulted the Find page while
  // reading.
  auto find = Make("action.text.findreplace", {{"ReplacementMode", "trNone"}, {"UseVariable", "True"}});
  OpenDialog(find);
  auto& m = ReplacePage();
  EXPECT_FALSE(m.Enabled("memReplacement"));
  EXPECT_FALSE(m.Enabled("chkExpandVars"));
  EXPECT_FALSE(m.Enabled("chkSubstitute"));
  EXPECT_EQ(m.Text("rbOriginal"), "Replace text and write back to variable");
  EXPECT_EQ(m.Text("rbDestFile"), "Replace text and write to file:");
  EXPECT_EQ(m.Text("rbDestVariable"), "Replace text and write to other variable:");
  m.Click("rbOriginal", true);
  EXPECT_TRUE(m.Enabled("memReplacement"));
  EXPECT_TRUE(m.Enabled("chkWriteBOM"));
  EXPECT_FALSE(m.Enabled("chkSubstitute")) << "a plain search has nothing to substitute";
  EXPECT_EQ(m.Text("chkSubstitute"), "Substitute wildcard matches (syntax is $1, $2, etc.)");

  // Two changes are made on the Find page and a single activation picks up both: the caption now
  // names the source file, and wildcards allow substitution.
  FindPage().Click("rbFile", true);
  FindPage().Click("chkWildcards", true);
  Activate(1);
  EXPECT_TRUE(m.Enabled("chkSubstitute"));
  EXPECT_EQ(m.Text("rbOriginal"), "Replace text and write back to source file");
  FindPage().Click("chkRegExpr", true);
  Activate(1);
  EXPECT_TRUE(m.Enabled("chkSubstitute")) << "wildcards are off with a regular expression, which substitutes";
  // The doubled ampersand is caption syntax for a single one, because a lone ampersand would mark
  // an access key.
  EXPECT_EQ(m.Text("chkSubstitute"), "Substitute regular expression matches (syntax is $&&, $0, $1, $2, etc.)");
  m.Click("rbDestVariable", true);
  EXPECT_FALSE(m.Enabled("chkWriteBOM"));
  EXPECT_TRUE(m.Enabled("cboDestVariable"));
}

TEST_F(KWFilePagesTextFindTest, PagesWithoutAnOwnerSkipTheRulesThatNeedTheFindPage) {
  // Inside the dialog a file set would disable rbDestFile. Opened alone, the Replace page has no
  // Find page to ask and leaves the radio enabled although UseFileSet is True.
  auto find = Make("action.text.findreplace", {{"ReplacementMode", "trDestinationFile"}, {"UseFileSet", "True"}});
  auto replace = OpenPage("TTextFindReplaceFrame", find);
  ASSERT_TRUE(replace);
  EXPECT_TRUE(Model(replace).Enabled("rbDestFile"));
  auto behaviour = OpenPage("TTextFindBehaviourFrame", find);
  EXPECT_TRUE(Model(behaviour).Enabled("rbCountAll"));
}

TEST_F(KWFilePagesTextFindTest, DeprecatedReplaceDisablesItsPanelAndStillWritesIt) {
  auto replace = Make("action.textfile.replace", {{"DoReplaceText", "True"}, {"SearchText", "a"}, {"DoRepeat", "3"}});
  auto page = Open(replace);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Details");
  // The controls are listed along with their panel because each must report its own state as
  // disabled, not just the panel around it.
  const char* const panel[] = {"pnlReplaceOptions", "edtSearchText", "edtReplaceText", "spnMaxReplacements",
                               "chkFailOnFew",      "spnFailMinimum", "chkCaseSensitive", "chkWholeWords", "chkRegExpr"};
  for (const char* c : panel) EXPECT_TRUE(m.Enabled(c)) << c;
  m.Click("chkRegExpr", true);
  EXPECT_FALSE(m.Enabled("chkWholeWords"));
  EXPECT_FALSE(m.Enabled("chkCaseSensitive"));
  EXPECT_TRUE(m.Enabled("edtSearchText"));
  // This switch overrides the finer rule above: even edtSearchText, which a regular expression
  // leaves enabled, is now off.
  m.Click("chkReplaceText", false);
  for (const char* c : panel) EXPECT_FALSE(m.Enabled(c)) << c;
  // The model accepts an edit in a disabled box, and the new text is written together with the
  // regular expression tick and the repeat count.
  m.Edit("edtSearchText", "b");
  Page(page).WriteActionData(replace);
  EXPECT_EQ(GetPropAsString(*replace, "SearchText"), "b");
  EXPECT_EQ(GetPropAsString(*replace, "DoRepeat"), "3");
  EXPECT_EQ(GetPropAsString(*replace, "MatchRegularExpression"), "True");
  EXPECT_EQ(GetPropAsString(*replace, "DoReplaceText"), "False");

  KWTest::TScriptedUIRunner ui;
  ui.FileDialog(Orvel::TFileDialogRequest::dkOpenFile, {"/tmp/in.txt"}, [](const Orvel::TFileDialogRequest& r) {
    EXPECT_EQ(r.Title, "Select File");
    EXPECT_EQ(r.Filter, "Text Files (*.txt)|*.txt|INI Files (*.ini)|*.ini|All Files (*.*)|*.*");
    EXPECT_TRUE(r.Options.Contains(Orvel::ofFileMustExist));
  });
  m.Execute("btnFilename");
  EXPECT_EQ(m.Text("edtFilename"), "/tmp/in.txt");
}

} // namespace
