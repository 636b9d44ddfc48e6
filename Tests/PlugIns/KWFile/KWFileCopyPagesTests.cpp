// The XCopy pages, driven as a person would.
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
  // Without "*" nothing is asked, and a folder comes in with its delimiter only.
  auto xcopy = Make("action.xcopy", {});
  auto page = Open(xcopy, 3);
  auto& m = Model(page);
  TScriptedUIRunner ui;
  ui.Input("Other File Pattern", "obj?").FileDialog(R::dkPickFolder, {"/out"});
  m.Execute("Other");
  m.Execute("Folder");
  EXPECT_EQ(m.Items("lbFiles"), (std::vector<std::string>{"obj?", "/out/"}));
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

} // namespace
