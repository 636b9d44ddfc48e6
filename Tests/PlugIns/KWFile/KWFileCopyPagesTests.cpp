// The XCopy and Robocopy pages and the Robocopy option page, driven as a person would.
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "KWFilePagesFixture.h"

namespace {

using R = TFileDialogRequest;
using KWTest::TScriptedUIRunner;

class KWFileCopyPagesTest : public KWFilePagesTest {
protected:
  static TStringList& List(const std::shared_ptr<TKWAction>& a, const char* property) {
    return *FindPropInfo(*a, property)->GetStrings(*a);
  }
  static std::vector<std::string> Lines(const std::shared_ptr<TKWAction>& a, const char* property) {
    return List(a, property).ToVector();
  }
  // A date as the property's text shows it.
  std::string DateText(int year, int month, int day) {
    auto scratch = Make("action.xcopy", {{"ChangedAfterDate", std::to_string(EncodeDate(year, month, day))}});
    return GetPropAsString(*scratch, "ChangedAfterDate");
  }
  static std::string P(const std::shared_ptr<TKWAction>& a, const char* property) { return GetPropAsString(*a, property); }
};

const std::string kWildcardQuestion =
    "Filename *.obj contains wildcard character *. \r\n\r\nXCopy does not support wildcards, only substring "
    "matching. \r\n\r\nChange *.obj to .obj?";

TEST_F(KWFileCopyPagesTest, XCopyExcludeEntryWithAWildcardIsOfferedWithoutIt) {
  struct Case {
    int answer;
    std::vector<std::string> listed;
  };
  const Case cases[] = {{mrYES, {"keep.tmp", "/build/.obj"}},
                        {mrNO, {"keep.tmp", "/build/*.obj"}},
                        {mrCANCEL, {"keep.tmp"}}};
  for (const auto& c : cases) {
    auto xcopy = Make("action.xcopy", {});
    List(xcopy, "ExcludeFiles").Add("keep.tmp");
    auto page = Open(xcopy, 3);
    ASSERT_TRUE(page);
    auto& m = Model(page);
    EXPECT_EQ(Page(page).PageName(), "Exclude Files");
    EXPECT_EQ(m.Text("lblHeading"), "Exclude Files");
    {
      TScriptedUIRunner ui;
      ui.Input("Other File Pattern", "/build/*.obj",
               [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "") << "no default mask"; })
          .Message(kWildcardQuestion, c.answer, TMsgDlgType::mtInformation);
      EXPECT_TRUE(m.Execute("Other"));
    }
    EXPECT_EQ(m.Items("lbFiles"), c.listed) << c.answer;
    Page(page).WriteActionData(xcopy);
    EXPECT_EQ(Lines(xcopy, "ExcludeFiles"), c.listed) << c.answer;
  }
  // Without "*" nothing is asked, and a folder comes in with its delimiter only; Yes changes the
  // file-name part even where the folder holds the same text.
  auto xcopy = Make("action.xcopy", {});
  auto page = Open(xcopy, 3);
  auto& m = Model(page);
  TScriptedUIRunner ui;
  ui.Input("Other File Pattern", "obj?")
      .FileDialog(R::dkPickFolder, {"/out"})
      .Input("Other File Pattern", "/x*/x*")
      .Message("Filename x* contains wildcard character *. \r\n\r\nXCopy does not support wildcards, only substring "
               "matching. \r\n\r\nChange x* to x?",
               mrYES);
  m.Execute("Other");
  m.Execute("Folder");
  m.Execute("Other");
  EXPECT_EQ(m.Items("lbFiles"), (std::vector<std::string>{"obj?", "/out/", "/x*/x"}));
}

TEST_F(KWFileCopyPagesTest, XCopySourceMenuFillsTheFocusedBox) {
  auto xcopy = Make("action.xcopy", {{"Source", "/src"}, {"Destination", "/dst/"}, {"XCopyMode", "mdTest"},
                                     {"XCopyLogMode", "logVerbose"}});
  auto page = Open(xcopy);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(Page(page).PageName(), "Main");
  EXPECT_TRUE(m.Checked("rbModeTest"));
  EXPECT_TRUE(m.Checked("rbLogVerbose"));
  TScriptedUIRunner ui;
  ui.FileDialog(R::dkPickFolder, {"/data"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Directory"); })
      .FileDialog(R::dkOpenFile, {"/data/one.txt"},
                  [](const R& r) {
                    EXPECT_EQ(r.Title, "Select File");
                    EXPECT_EQ(r.Filter, "All Files|*.*");
                  })
      .FileDialog(R::dkPickFolder, {"/target"})
      .FileDialog(R::dkPickFolder, {"/other"});
  m.Execute("mnuSourceFolder");
  EXPECT_EQ(m.Text("edtSource"), "/data/*.*");
  m.SetFocus("edtDest");
  m.Execute("mnuSourceFile");
  EXPECT_EQ(m.Text("edtDest"), "/data/one.txt");
  m.Execute("mnuSourceFolder");
  EXPECT_EQ(m.Text("edtDest"), "/target/") << "no mask for the destination";
  m.Execute("btnDest");
  EXPECT_EQ(m.Text("edtDest"), "/other/");
  m.Click("rbModeDirStructure", true);
  m.Click("rbLogQuiet", true);
  Page(page).WriteActionData(xcopy);
  EXPECT_EQ(P(xcopy, "Source"), "/data/*.*");
  EXPECT_EQ(P(xcopy, "Destination"), "/other/");
  EXPECT_EQ(P(xcopy, "XCopyMode"), "mdDirStructure");
  EXPECT_EQ(P(xcopy, "XCopyLogMode"), "logQuiet");
}

TEST_F(KWFileCopyPagesTest, XCopyOptionAndAttributeBoxesFollowEachOther) {
  auto xcopy = Make("action.xcopy", {{"CopyNewerFiles", "True"}, {"CopyFilesChnagedAfter", "True"},
                                     {"TurnOffArchiveBit", "True"},
                                     {"ChangedAfterDate", std::to_string(EncodeDate(2014, 3, 7))}});
  auto options = Open(xcopy, 1);
  auto attrib = Open(xcopy, 2);
  ASSERT_TRUE(options && attrib);
  auto& o = Model(options);
  EXPECT_TRUE(o.Checked("chkCopyNewerFiles") && o.Checked("chkCopyFilesChnagedAfter")) << "a stored pair shows as it is";
  EXPECT_EQ(o.Text("dtpChangedAfter"), "3/7/2014");
  o.Click("chkCopyNewerFiles", false);
  o.Click("chkCopyNewerFiles", true);
  EXPECT_FALSE(o.Checked("chkCopyFilesChnagedAfter"));
  o.Click("chkCopyFilesChnagedAfter", true);
  EXPECT_FALSE(o.Checked("chkCopyNewerFiles"));
  o.Edit("dtpChangedAfter", "4/1/2015");

  auto& a = Model(attrib);
  EXPECT_EQ(Page(attrib).PageName(), "Attributes & Security");
  EXPECT_FALSE(a.Enabled("chkTurnOffArchiveBit"));
  EXPECT_TRUE(a.Checked("chkTurnOffArchiveBit"));
  a.Click("chkOnlyArchiveFiles", true);
  EXPECT_TRUE(a.Enabled("chkTurnOffArchiveBit"));
  a.Click("chkCopyFileAuditSettings", true);
  EXPECT_TRUE(a.Checked("chkCopyOwnershipAndACL"));
  a.Click("chkOnlyArchiveFiles", false);
  a.Click("chkTurnOffArchiveBit", false);

  Page(options).WriteActionData(xcopy);
  Page(attrib).WriteActionData(xcopy);
  EXPECT_EQ(P(xcopy, "CopyNewerFiles"), "False");
  EXPECT_EQ(P(xcopy, "CopyFilesChnagedAfter"), "True");
  EXPECT_EQ(P(xcopy, "ChangedAfterDate"), DateText(2015, 4, 1));
  EXPECT_EQ(P(xcopy, "TurnOffArchiveBit"), "False") << "a disabled box is written with its tick";
  EXPECT_EQ(P(xcopy, "CopyOwnershipAndACL"), "True");
  EXPECT_EQ(P(xcopy, "CopyFileAuditSettings"), "True");
  o.Edit("dtpChangedAfter", "no date");
  Page(options).WriteActionData(xcopy);
  EXPECT_EQ(P(xcopy, "ChangedAfterDate"), DateText(2015, 4, 1)) << "text that is no date keeps the stored one";
}

TEST_F(KWFileCopyPagesTest, MirrorOptionWritesBothSubfolderSwitches) {
  auto mirror = Make("action.robocopy.mirror", {{"IncludeSubDirs", "False"}, {"IncludeEmptyDirs", "True"}});
  auto page = Open(mirror, 6);
  ASSERT_TRUE(page);
  EXPECT_TRUE(Model(page).Checked("chkIncludeEmptyDirs"));
  Page(page).WriteActionData(mirror);
  EXPECT_EQ(P(mirror, "IncludeSubDirs"), "True");
  Model(page).Click("chkIncludeEmptyDirs", false);
  Page(page).WriteActionData(mirror);
  EXPECT_EQ(P(mirror, "IncludeSubDirs"), "False");
  EXPECT_EQ(P(mirror, "IncludeEmptyDirs"), "False");
}

TEST_F(KWFileCopyPagesTest, CopiedAttributeBoxesHaveThreeStates) {
  auto copy = Make("action.robocopy.copy",
                   {{"SetAttribInCopiedFiles", "[aReadOnly,aHidden]"}, {"TurnOffAttribInCopiedFiles", "[aSystem,aHidden]"}});
  auto page = Open(copy, 1);
  ASSERT_TRUE(page);
  auto& m = Model(page);
  EXPECT_EQ(m.Text("cbSetReadOnly"), "cbChecked");
  EXPECT_EQ(m.Text("cbSetSystem"), "cbUnchecked");
  EXPECT_EQ(m.Text("cbSetHidden"), "cbGrayed") << "in both sets";
  EXPECT_EQ(m.Text("cbSetArchive"), "cbGrayed") << "in neither";
  m.Edit("cbSetReadOnly", "cbGrayed");
  m.Edit("cbSetTemporary", "cbUnchecked");
  m.Edit("cbSetArchive", "cbChecked");
  Page(page).WriteActionData(copy);
  EXPECT_EQ(P(copy, "SetAttribInCopiedFiles"), "[aArchive]");
  EXPECT_EQ(P(copy, "TurnOffAttribInCopiedFiles"), "[aSystem,aTemporary]");
}

TEST_F(KWFileCopyPagesTest, CopyOptionsTieEmptySubfoldersToSubfoldersAndKeepTheFlags) {
  auto copy = Make("action.robocopy.copy", {{"IncludeSubDirs", "False"}});
  auto page = Open(copy, 1);
  auto& m = Model(page);
  EXPECT_TRUE(m.Checked("chkCopyFlagcfData") && m.Checked("chkCopyFlagcfTimestamps"));
  EXPECT_FALSE(m.Checked("chkCopyFlagcfSecurity"));
  m.Click("chkIncludeEmptyDirs", true);
  EXPECT_TRUE(m.Checked("chkIncludeSubDirs"));
  m.Click("chkIncludeSubDirs", false);
  EXPECT_FALSE(m.Checked("chkIncludeEmptyDirs"));
  m.Click("chkCopyFlagcfData", false);
  m.Click("chkCopyFlagcfAuditing", true);
  m.Edit("spnDelay", "20000000");
  Page(page).WriteActionData(copy);
  EXPECT_EQ(P(copy, "CopyFlags"), "[cfAttrib,cfTimestamps,cfAuditing]");
  EXPECT_EQ(P(copy, "DelayToFreeUpBandwidth"), "10000000") << "brought into the spin box's range";
}

TEST_F(KWFileCopyPagesTest, IncludeAndExcludeAttributeBoxesEditTheirOwnSets) {
  auto mirror = Make("action.robocopy.mirror", {{"IncludeFilesAttrib", "[aCompressed]"}, {"ExcludeFilesAttrib", "[aReadOnly]"}});
  auto include = Open(mirror, 1);
  auto exclude = Open(mirror, 2);
  ASSERT_TRUE(include && exclude);
  auto& i = Model(include);
  EXPECT_FALSE(i.Enabled("chkCompressed"));
  EXPECT_TRUE(i.Checked("chkCompressed"));
  i.Click("chkDoIncludeUsingAttrib", true);
  EXPECT_TRUE(i.Enabled("chkEncrypted"));
  i.Click("chkEncrypted", true);
  i.Click("chkDoIncludeUsingAttrib", false);
  EXPECT_FALSE(i.Enabled("chkEncrypted"));
  Model(exclude).Click("chkHidden", true);
  Model(exclude).Click("chkReadOnly", false);
  Page(include).WriteActionData(mirror);
  Page(exclude).WriteActionData(mirror);
  EXPECT_EQ(P(mirror, "IncludeFilesAttrib"), "[aCompressed,aEncrypted]");
  EXPECT_EQ(P(mirror, "ExcludeFilesAttrib"), "[aHidden]");
  EXPECT_EQ(P(mirror, "DoIncludeUsingAttrib"), "False");
}

TEST_F(KWFileCopyPagesTest, ClearedDatePanelKeepsItsValues) {
  auto mirror = Make("action.robocopy.mirror", {{"ExcludeOldFiles", "False"}, {"UseMaxAgeDays", "True"},
                                                {"MaxAgeDays", "5"}, {"ExcludeLADNewFiles", "True"},
                                                {"MaxAgeDate", std::to_string(EncodeDate(2014, 3, 7))},
                                                {"MinLADDate", std::to_string(EncodeDate(2020, 1, 2))}, {"MinLADDays", "3"}});
  const std::string maxAgeDate = P(mirror, "MaxAgeDate"), minLADDate = P(mirror, "MinLADDate");
  auto page = Open(mirror, 2);
  auto& m = Model(page);
  for (const char* c : {"rbMaxAgeDays", "rbExcludeOldFilesDate", "spnMaxAgeDays", "dtpExcludeOldFilesDate"})
    EXPECT_FALSE(m.Enabled(c)) << c;
  EXPECT_TRUE(m.Checked("rbMaxAgeDays"));
  EXPECT_TRUE(m.Enabled("dtpExcludeLADNewFilesDate"));
  EXPECT_TRUE(m.Checked("rbExcludeLADNewFilesDate"));
  m.Click("chkExcludeLADNewFiles", false);
  EXPECT_FALSE(m.Enabled("dtpExcludeLADNewFilesDate"));
  Page(page).WriteActionData(mirror);
  EXPECT_EQ(P(mirror, "ExcludeOldFiles"), "False");
  EXPECT_EQ(P(mirror, "ExcludeLADNewFiles"), "False");
  EXPECT_EQ(P(mirror, "UseMaxAgeDays"), "True");
  EXPECT_EQ(P(mirror, "MaxAgeDays"), "5");
  EXPECT_EQ(P(mirror, "MaxAgeDate"), maxAgeDate);
  EXPECT_EQ(P(mirror, "UseMinLADDays"), "False");
  EXPECT_EQ(P(mirror, "MinLADDays"), "3");
  EXPECT_EQ(P(mirror, "MinLADDate"), minLADDate);
}

TEST_F(KWFileCopyPagesTest, RobocopyListPagesAreConfiguredPerList) {
  struct Expect {
    const char* action;
    size_t index;
    const char* tab;
    const char* heading;
    bool files, other, folders;
    const char* list;
  };
  const Expect cases[] = {
      {"action.robocopy.job.execute", 1, "Job Files", "Job Files", true, false, false, "JobFiles"},
      {"action.robocopy.mirror", 3, "Include Files", "Include Files", true, true, false, "IncludeFiles"},
      {"action.robocopy.mirror", 4, "Exclude Files", "Exclude Files", true, true, false, "ExcludeFiles"},
      {"action.robocopy.mirror", 5, "Exclude Dirs", "Exclude Directories", false, true, true, "ExcludeDirs"},
  };
  for (const auto& c : cases) {
    auto action = Make(c.action, {});
    List(action, c.list).Add("first");
    auto page = Open(action, c.index);
    ASSERT_TRUE(page) << c.tab;
    auto& m = Model(page);
    EXPECT_EQ(Page(page).PageName(), c.tab);
    EXPECT_EQ(m.Text("lblHeading"), c.heading);
    EXPECT_EQ(m.Items("lbFiles"), std::vector<std::string>{"first"});
    EXPECT_EQ(m.CommandEnabled("Files"), c.files) << c.tab;
    EXPECT_EQ(m.CommandEnabled("Other"), c.other) << c.tab;
    EXPECT_EQ(m.CommandEnabled("Folder"), c.folders) << c.tab;
    TScriptedUIRunner ui;
    if (c.files)
      ui.FileDialog(R::dkOpenFile, {"/j/a.rcj", "/j/b.rcj"}, [&](const R& r) {
        EXPECT_TRUE(r.Options.Contains(ofAllowMultiSelect));
        EXPECT_EQ(r.Filter, std::string(c.tab) == "Job Files" ? "Job Files (*.rcj)|*.rcj" : "*.*");
      });
    if (c.other)
      ui.Input("Other File Pattern", "*.x", [](const TInputBoxRequest& r) { EXPECT_EQ(r.Value, "*.*"); });
    if (c.folders) ui.FileDialog(R::dkPickFolder, {"/tmp/x"});
    if (c.files) m.Execute("Files");
    if (c.other) m.Execute("Other");
    if (c.folders) m.Execute("Folder");
    Page(page).WriteActionData(action);
    std::vector<std::string> expected = {"first"};
    if (c.files) expected.insert(expected.end(), {"/j/a.rcj", "/j/b.rcj"});
    if (c.other) expected.push_back("*.x");
    if (c.folders) expected.push_back("/tmp/x/");
    EXPECT_EQ(Lines(action, c.list), expected) << c.tab;
  }
}

TEST_F(KWFileCopyPagesTest, SettingsAndLoggingPagesReadAndWriteEveryControl) {
  auto job = Make("action.robocopy.job.execute",
                  {{"SourceDir", "/s"}, {"DestDir", "/d"}, {"Retries", "3"}, {"VerboseOutput", "True"}, {"LogFile", "/l.txt"}});
  List(job, "ExtraCmdLine").Add("/XO");
  auto settings = Open(job, 0);
  auto logging = Open(job, 2);
  ASSERT_TRUE(settings && logging);
  auto& s = Model(settings);
  auto& l = Model(logging);
  EXPECT_EQ(s.Text("spnRetries"), "3");
  EXPECT_EQ(s.Items("memExtraCmdLine"), std::vector<std::string>{"/XO"});
  EXPECT_TRUE(l.Checked("chkVerboseOutput"));
  TScriptedUIRunner ui;
  ui.FileDialog(R::dkPickFolder, {"/src2"}, [](const R& r) { EXPECT_EQ(r.Title, "Select Directory"); })
      .FileDialog(R::dkOpenFile, {"/log2.txt"}, [](const R& r) {
        EXPECT_EQ(r.Title, "Select File");
        EXPECT_EQ(r.Filter, "All Files|*.*");
      });
  s.Execute("btnSourceDir");
  l.Execute("btnLogFile");
  s.Edit("spnRetryWaitSec", "-4");
  s.Edit("spnRetries", "many");
  s.SetItems("memExtraCmdLine", {"/XO", "/XN"});
  l.Click("chkAppendToLogFile", true);
  Page(settings).WriteActionData(job);
  Page(logging).WriteActionData(job);
  EXPECT_EQ(P(job, "SourceDir"), "/src2");
  EXPECT_EQ(P(job, "Retries"), "3") << "text that is no number keeps the value";
  EXPECT_EQ(P(job, "RetryWaitSec"), "0");
  EXPECT_EQ(Lines(job, "ExtraCmdLine"), (std::vector<std::string>{"/XO", "/XN"}));
  EXPECT_EQ(P(job, "LogFile"), "/log2.txt");
  EXPECT_EQ(P(job, "AppendToLogFile"), "True");
  EXPECT_EQ(P(job, "VerboseOutput"), "True");

  auto move = Make("action.robocopy.move", {{"PreserveSourceDirTree", "True"}});
  auto moveOptions = Open(move, 1);
  EXPECT_EQ(Page(moveOptions).PageName(), "Move Options");
  Model(moveOptions).Click("chkPreserveSourceDirTree", false);
  Page(moveOptions).WriteActionData(move);
  EXPECT_EQ(P(move, "PreserveSourceDirTree"), "False");
}

TEST_F(KWFileCopyPagesTest, OptionPageEditsTheRobocopyLocation) {
  auto options = OptionsService()->GetOptionsObject("Archivers", "Robocopy");
  auto* object = dynamic_cast<TKWOptionsObject*>(options.get());
  ASSERT_TRUE(object);
  auto open = [object] {
    auto page = FindClassInfo("TRobocopyOptionsFrame")->CreateInstance();
    dynamic_cast<IKWOptionPage&>(*page).ReadOptions(object);
    return page;
  };
  auto page = open();
  auto& optionPage = dynamic_cast<IKWOptionPage&>(*page);
  auto& m = dynamic_cast<TKWControlModel&>(*page);
  EXPECT_EQ(optionPage.GetPageName(), "Robocopy");
  const std::string before = m.Text("edtLocation");
  {
    TScriptedUIRunner ui;
    ui.FileDialog(R::dkOpenFile, {"/usr/bin/robocopy.exe"}, [](const R& r) {
      EXPECT_EQ(r.Title, "Select File");
      EXPECT_EQ(r.Filter, "Robocopy.exe|Robocopy.exe");
    });
    m.Execute("btnLocation");
  }
  optionPage.WriteOptions(object);
  EXPECT_EQ(dynamic_cast<TKWControlModel&>(*open()).Text("edtLocation"), "/usr/bin/robocopy.exe");
  m.SetText("edtLocation", before);
  optionPage.WriteOptions(object);
}

} // namespace
