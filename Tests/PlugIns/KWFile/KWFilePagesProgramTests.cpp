// The pages of the program and process actions, driven as a person would; dialogs are answered by
// the scripted runner.
#include "KWFilePagesFixture.h"

namespace {

using R = TFileDialogRequest;

// Tests here build an action from property text, open its page, drive the controls by name and
// then compare property text again. WriteActionData is the step that copies the controls into the
// action, so property checks follow it.
class KWFilePagesProgramTest : public KWFilePagesTest {};

TEST_F(KWFilePagesProgramTest, ExecuteProgramShowsLogOutputOnlyWhileWaitingAndWritesItSo) {
  // The stored action contradicts itself on purpose: output is to be logged, yet nothing waits for
  // the program. Reading it clears the log box, while the return code check keeps its tick and is
  // merely disabled.
  auto run = Make("action.process.execute", {{"WaitForCompletion", "False"}, {"LogOutput", "True"},
                                             {"EnableReturnCodeCheck", "True"}});
  auto page = Open(run);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_FALSE(m.Checked("chkLogOutput"));
  EXPECT_FALSE(m.Enabled("chkLogOutput"));
  EXPECT_FALSE(m.Enabled("chkReturnCode"));
  EXPECT_FALSE(m.Enabled("cboComparator")) << "the comparator needs both boxes ticked";
  // Nothing has been clicked yet, so merely opening and saving such an action turns the stored
  // LogOutput from True to False.
  Page(page).WriteActionData(run);
  EXPECT_EQ(GetPropAsString(*run, "LogOutput"), "False");
  EXPECT_EQ(GetPropAsString(*run, "EnableReturnCodeCheck"), "True") << "a disabled box still writes its state";

  // The return code box is still ticked from the stored action, so ticking the wait is enough to
  // enable the comparator and the number as well.
  m.Click("chkWait", true);
  EXPECT_TRUE(m.Enabled("chkLogOutput"));
  EXPECT_TRUE(m.Enabled("cboComparator"));
  EXPECT_TRUE(m.Enabled("spnReturnCode"));
  m.Click("chkReturnCode", false);
  EXPECT_FALSE(m.Enabled("spnReturnCode"));
  m.Click("chkLogOutput", true);
  Page(page).WriteActionData(run);
  EXPECT_EQ(GetPropAsString(*run, "LogOutput"), "True");
  EXPECT_EQ(GetPropAsString(*run, "WaitForCompletion"), "True");
}

TEST_F(KWFilePagesProgramTest, OutputCodePageMapsToItsEntryAndAnyOtherNumberIsCustom) {
  struct Case {
    const char* stored;
    int index;
    const char* number; // the Custom box, shown only for Custom
  };
  // Three numbers have entries of their own, and 1 comes before 0 in the list. Any other number
  // selects entry 3 and fills the box, so 437 gives index 3 with "437" beside it.
  const Case cases[] = {{"1", 0, ""}, {"0", 1, ""}, {"65001", 2, ""}, {"1252", 3, "1252"}, {"437", 3, "437"}};
  for (const auto& c : cases) {
    auto run = Make("action.process.execute", {{"OutputCodePage", c.stored}});
    auto page = Open(run);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_EQ(m.ItemIndex("cboCodePage"), c.index) << c.stored;
    EXPECT_EQ(m.Text("edtCodePage"), c.number) << c.stored;
    EXPECT_EQ(m.Visible("edtCodePage"), c.index == 3) << c.stored;
    // The property is spoiled with a number that no case uses. Without this, a page that wrote
    // nothing would still pass, because the stored value would simply be left in place.
    SetPropAsString(*run, "OutputCodePage", "12345");
    Page(page).WriteActionData(run);
    EXPECT_EQ(GetPropAsString(*run, "OutputCodePage"), c.stored) << "written back as read";
  }
  auto run = Make("action.process.execute", {});
  auto page = Open(run);
  Model(page).Select("cboCodePage", {3});
  EXPECT_TRUE(Model(page).Visible("edtCodePage"));
  Model(page).Edit("edtCodePage", "850");
  Page(page).WriteActionData(run);
  EXPECT_EQ(GetPropAsString(*run, "OutputCodePage"), "850");
}

TEST_F(KWFilePagesProgramTest, ReturnCodeTakesTheWholeUnsignedRangeAndKeepsTheValueForOtherText) {
  auto run = Make("action.process.execute", {{"ReturnCodeToCheck", "7"}, {"ReturnCodeComparator", "rcGreaterThan"}});
  auto page = Open(run);
  auto& m = Model(page);
  // The index and the caption are checked together, so a reordered list that no longer lines up
  // with the stored comparator names fails here.
  EXPECT_EQ(m.ItemIndex("cboComparator"), 5);
  EXPECT_EQ(m.Items("cboComparator")[5], "greater than");
  // Rows share one page and one action, so their order matters. The first replaces the stored 7
  // with 4294967295, the top of the unsigned 32-bit range, and the next three must leave that
  // value in the property. The last shows that spaces around a number are tolerated and that 0 is
  // accepted.
  for (const auto& [typed, stored] : {std::pair{"4294967295", "4294967295"}, {"-1", "4294967295"},
                                      {"4294967296", "4294967295"}, {"abc", "4294967295"}, {" 0 ", "0"}}) {
    m.Edit("spnReturnCode", typed);
    Page(page).WriteActionData(run);
    EXPECT_EQ(GetPropAsString(*run, "ReturnCodeToCheck"), stored) << typed;
  }
}

TEST_F(KWFilePagesProgramTest, RunDosCommandHidesTheProgramButCarriesItAndBrowsesTheStartFolder) {
  auto dos = Make("action.doscmd.execute", {{"Params", "dir /w"}});
  auto page = Open(dos);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Program");
  EXPECT_FALSE(m.Visible("edtProgram"));
  EXPECT_FALSE(m.HasCommand("btnProgram"));
  EXPECT_EQ(m.Text("lblHeading"), "DOS command");
  EXPECT_EQ(m.Text("lblParams"), "Command:");
  EXPECT_EQ(m.Text("edtParams"), "dir /w");
  // The answer must be scripted before Execute opens the dialog. The callback sees the request,
  // and "/tmp" is what the page gets back as the chosen folder.
  KWTest::TScriptedUIRunner runner;
  runner.FileDialog(R::dkPickFolder, {"/tmp"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Start Directory"); });
  EXPECT_TRUE(m.Execute("btnStartIn"));
  // The hidden box still has text that can be read. It is remembered rather than spelled out here,
  // then compared on a new page opened from the written action, so the value has to survive the
  // trip through the property.
  const std::string program = m.Text("edtProgram");
  m.Edit("edtParams", "tree");
  Page(page).WriteActionData(dos);
  EXPECT_EQ(Model(Open(dos)).Text("edtProgram"), program) << "the hidden box carries the program through";
  EXPECT_EQ(GetPropAsString(*dos, "Params"), "tree");
  EXPECT_EQ(GetPropAsString(*dos, "StartInDir"), "/tmp");

  // Index 1 opens the action's second page; the calls without an index get the Program page.
  auto readme = Open(dos, 1);
  ASSERT_TRUE(readme);
  EXPECT_EQ(Page(readme).PageName(), "Read Me");
  const std::string text = Model(readme).Text("lblReadMe");
  EXPECT_NE(text.find("Examples of these are \"DIR\", \"CD\", \"TREE\", etc.  For a full list"), std::string::npos);
  EXPECT_NE(text.find("type \"HELP\" at the DOS prompt.\n\nYou should"), std::string::npos);
  EXPECT_NE(text.find("then use the \"Execute Program\" action."), std::string::npos);
}

TEST_F(KWFilePagesProgramTest, ShellExecuteVerbOutsideTheListIsWrittenEmptyAndAWildcardIsRefused) {
  struct Case {
    const char* verb;
    int index;
    const char* written;
  };
  // A verb that is not found shows no selection, and no selection is written as empty text.
  // Opening and saving an action that holds "runas" therefore loses the verb, and "Print" with a
  // capital fares the same.
  for (const auto& c : {Case{"open", 3, "open"}, Case{"runas", -1, ""}, Case{"Print", -1, ""}}) {
    auto shell = Make("action.shell.execute", {{"Action", c.verb}});
    auto page = Open(shell);
    ASSERT_TRUE(page);
    EXPECT_EQ(Model(page).ItemIndex("cboAction"), c.index) << c.verb;
    Page(page).WriteActionData(shell);
    EXPECT_EQ(GetPropAsString(*shell, "Action"), c.written) << c.verb;
  }

  auto shell = Make("action.shell.execute", {{"FileSpec", "/tmp/a.txt"}});
  auto page = Open(shell);
  auto& m = Model(page);
  // Validation is a separate interface of the page. Casting to a reference makes a page without it
  // throw std::bad_cast, which fails the test instead of skipping the check.
  EXPECT_TRUE(dynamic_cast<IPropertyPageValidation&>(*page).Validate());
  m.Edit("edtFilePattern", "/tmp/*.txt");
  EXPECT_EQ(m.ValidationErrors(),
            std::vector<std::string>{"Wildcards are not allowed.  Use with the FileIterator action to perform action "
                                     "on multiple files."});
  EXPECT_FALSE(dynamic_cast<IPropertyPageValidation&>(*page).Validate());

  KWTest::TScriptedUIRunner runner;
  // The picked path replaces the whole pattern that was refused above.
  runner.FileDialog(R::dkOpenFile, {"/tmp/b.txt"}, [](const R& r) {
    EXPECT_EQ(r.Title, "Select File");
    EXPECT_EQ(r.Filter, "All Files(*.*)|*.*");
  });
  EXPECT_TRUE(m.Execute("btnFilePattern"));
  EXPECT_EQ(m.Text("edtFilePattern"), "/tmp/b.txt");
}

TEST_F(KWFilePagesProgramTest, ShellExecuteFileHintShowsTheExpandedText) {
  NS->AddVariable("DOCS", "Test", btString, "", "/srv/docs", false, false, false, "", "");
  NS->AddVariable("NOTHING", "Test", btString, "", "", false, false, false, "", "");
  auto shell = Make("action.shell.execute", {});
  auto page = Open(shell);
  auto& m = Model(page);
  // OnShowHint receives only the hint string and no control, so the focus is set first to the box
  // the hint is about.
  m.SetFocus("edtFilePattern");
  const std::string hint = "Full path to the file to perform the action on.";
  // Only the first row has to spell out std::pair, which fixes the element type as a C string and
  // a std::string; the other braced rows convert to it.
  for (const auto& [typed, shown] : {std::pair{"", hint}, {"%DOCS%/a.txt", std::string("/srv/docs/a.txt")},
                                     {"%NOTHING%", std::string("<Empty Variable>")}}) {
    m.Edit("edtFilePattern", typed);
    // OnShowHint changes its argument in place, so each row starts from a new copy. Otherwise the
    // text shown for one row would be carried into the next.
    std::string h = hint;
    dynamic_cast<IPropertyPageGetHint&>(*page).OnShowHint(h);
    EXPECT_EQ(h, shown) << typed;
  }
}

TEST_F(KWFilePagesProgramTest, CloseProcessRadiosFollowSendWMCloseAndTheWaitIsKeptInRange) {
  auto close = Make("action.process.close", {{"ProcessID", "%PID%"}, {"SendWMClose", "True"}, {"TimeoutLimit", "9"}});
  auto page = Open(close);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Close Process");
  EXPECT_TRUE(m.Checked("rbClose"));
  EXPECT_FALSE(m.Checked("rbQuit"));
  EXPECT_EQ(m.Text("spnTimeout"), "9");
  m.Click("rbQuit", true);
  EXPECT_FALSE(m.Checked("rbClose"));
  // The wait is held between 1 and 1000: 0 is raised to 1, 5000 is lowered to 1000 and 30 passes
  // unchanged. These writes also store the radio clicked above, which is checked after the loop.
  for (const auto& [typed, stored] : {std::pair{"0", "1"}, {"5000", "1000"}, {"30", "30"}}) {
    m.Edit("spnTimeout", typed);
    Page(page).WriteActionData(close);
    EXPECT_EQ(GetPropAsString(*close, "TimeoutLimit"), stored) << typed;
  }
  EXPECT_EQ(GetPropAsString(*close, "SendWMClose"), "False");
  // The process ID is a variable reference and must be written back as typed, not expanded.
  EXPECT_EQ(GetPropAsString(*close, "ProcessID"), "%PID%");

  auto fresh = Open(Make("action.process.close", {}));
  EXPECT_TRUE(Model(fresh).Checked("rbQuit")) << "WM_QUIT is chosen on a new page";
}

} // namespace
