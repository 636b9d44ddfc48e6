// Delete File(s) and the directory actions on real trees in the test's folder.
#include "KWFileFixture.h"

#include <cstring>

namespace {

// Fixture for actions that retry or wait on folders: it sets the package's three retry and delay
// settings to 0, so the runs that are meant to fail come back at once. The tests build real trees
// under Dir, run an action on them and then check both the disk and the logged lines.
class KWFileDeleteTest : public KWFileTest {
protected:
  void SetUp() override {
    // The base set-up loads the package, so it has to run before FileSettings asks for the
    // package's options object.
    KWFileTest::SetUp();
    FileSettings({{"DirRetryMs", "0"}, {"TreeRetryMs", "0"}, {"DirDelayMs", "0"}});
  }
  void TearDown() override {
    // The settings belong to the whole process and not to one test. Without this reset the zeros
    // would carry over into the tests that run next.
    FileSettings({});
    KWFileTest::TearDown();
  }
  // Takes the write bit from owner, group and others and leaves the remaining bits alone, so the
  // file can still be read.
  void ReadOnly(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
};

// The cases run in order on one folder, and what an earlier case deletes is gone for the later
// ones. The *.txt case takes a.txt and .hidden.txt, hence "2 files deleted.", and leaves b.log for
// the last case.
TEST_F(KWFileDeleteTest, DeleteFilesNeedsAPathAndCountsWhatItDeleted) {
  struct Case {
    std::string pattern;
    bool failIfNoFile;
    bool ok;
    // Each of these lines must appear in the log with its tag; further lines and their order are
    // not checked.
    std::vector<std::pair<std::string, TStatusTag>> lines;
  };
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / ".hidden.txt", "H");
  WriteFile(Dir / "b.log", "B");
  fs::create_directory(Dir / "dir.txt"); // directories never match
  // A pattern without a folder fails even when FailIfNoFile is off, and a single leading backslash
  // does not count as a folder. With FailIfNoFile on, the x.txt case also logs that 0 files were
  // deleted.
  const Case cases[] = {
      {"x.txt", true, false,
       {{"Unable to delete files: x.txt", TStatusTag::Error}, {"File pattern must include a path", TStatusTag::Error},
        {"Failing because 0 files deleted.", TStatusTag::Error}}},
      {"\\x.txt", false, false, {{"File pattern must include a path", TStatusTag::Error}}},
      {S(Dir / "*.none"), false, true, {{"0 files deleted.", TStatusTag::Success}}},
      {S(Dir / "*.none"), true, false, {{"Failing because 0 files deleted.", TStatusTag::Error}}},
      {S(Dir / "*.txt"), true, true, {{"2 files deleted.", TStatusTag::Success}}},
      {S(Dir / "b.log"), true, true, {{"1 file deleted.", TStatusTag::Success}}},
  };
  for (const auto& c : cases) {
    auto a = Make("action.files.delete", {{"FileSpec", c.pattern}, {"FailIfNoFile", c.failIfNoFile ? "True" : "False"}});
    EXPECT_EQ(Run(a), c.ok) << c.pattern << "\n" << Dump();
    for (const auto& [text, tag] : c.lines) EXPECT_TRUE(Logged(text, tag)) << text << "\n" << Dump();
  }
  EXPECT_TRUE(fs::is_directory(Dir / "dir.txt"));
  // The hidden file goes too: a leading dot does not keep a name from matching *.txt.
  EXPECT_FALSE(fs::exists(Dir / ".hidden.txt"));
}

// On Linux, removing a file needs write permission on its folder and not on the file. The mode
// bits of ro.txt alone would not stop the deletion, so the refusal has to come from the action's
// own check.
TEST_F(KWFileDeleteTest, DeleteFilesRefusesReadOnlyFilesUnlessAsked) {
  WriteFile(Dir / "ro.txt", "R");
  ReadOnly(Dir / "ro.txt");
  auto a = Make("action.files.delete", {{"FileSpec", S(Dir / "ro.txt")}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error deleting file : " + S(Dir / "ro.txt"), TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Error Reason: " + std::string(std::strerror(EACCES)), TStatusTag::Error)) << Dump();
  EXPECT_TRUE(fs::exists(Dir / "ro.txt"));
  // The same action object runs again with one property changed. Run starts a new log each time,
  // so errors of the first run cannot be mistaken for this one's.
  SetPropAsString(*a, "DeleteReadOnly", "True");
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_FALSE(fs::exists(Dir / "ro.txt"));
}

TEST_F(KWFileDeleteTest, DeleteTreeRemovesALinkButNotWhatItPointsTo) {
  const auto tree = Dir / "tree", outside = Dir / "outside";
  WriteFile(outside / "keep.txt", "K");
  WriteFile(tree / "a.txt", "A");
  WriteFile(tree / "sub" / "b.txt", "B");
  // A deletion that followed this link would reach outside/keep.txt, which the check on its
  // content would show.
  fs::create_directory_symlink(outside, tree / "sub" / "link");
  fs::create_symlink(outside / "keep.txt", tree / "file-link");
  auto a = Make("action.directory.delete", {{"FileOrDirectory", S(tree)}, {"DeleteTree", "True"},
                                            {"LogDeletedFiles", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // symlink_status does not follow links, so a link left at this path would be noticed even if its
  // target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "K");
  EXPECT_TRUE(Logged("Directory deleted: " + S(tree), TStatusTag::Success)) << Dump();
  // The link to a folder is logged like a file, with "Deleting", while the real folder sub gets a
  // "Removing directory" line.
  EXPECT_TRUE(Logged("Deleting " + S(tree / "sub" / "link") + "...", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Removing directory " + S(tree / "sub"), TStatusTag::Information)) << Dump();
}

// One action runs five times on the same folder: plain, with DeleteTree, with DeleteReadOnly
// added, on the folder that is now missing, and finally with FailIfNoDirectory. The order matters,
// because each run depends on what the one before left on disk.
TEST_F(KWFileDeleteTest, DeleteDirectoryReportsWhatStays) {
  const auto dir = Dir / "full";
  WriteFile(dir / "a.txt", "A");
  auto a = Make("action.directory.delete", {{"FileOrDirectory", S(dir)}});
  EXPECT_FALSE(Run(a));
  // The folder still holds a.txt and DeleteTree is not set, so the system refuses with ENOTEMPTY.
  // Taking the text from strerror keeps the test in step with the C library's wording.
  const std::string reason = std::strerror(ENOTEMPTY);
  EXPECT_TRUE(Logged(reason + " : Retrying..", TStatusTag::Warning)) << Dump();
  // The space after the bracket is part of the message; Logged compares whole lines, so it must
  // stay.
  EXPECT_TRUE(Logged("Error deleting directory : [" + reason + "] ", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("Failed to delete directory : " + S(dir), TStatusTag::Error)) << Dump();
  EXPECT_FALSE(LoggedContaining("Directory deleted")) << Dump();
  EXPECT_TRUE(fs::exists(dir / "a.txt"));

  // A read-only file inside the tree is refused without DeleteReadOnly, and the folder stays.
  ReadOnly(dir / "a.txt");
  SetPropAsString(*a, "DeleteTree", "True");
  EXPECT_FALSE(Run(a));
  // This is one logged line with a line break inside it, not two lines.
  EXPECT_TRUE(Logged("Error deleting file : [" + S(dir / "a.txt") + "] \r\n" + std::strerror(EACCES), TStatusTag::Error))
      << Dump();
  EXPECT_TRUE(fs::exists(dir / "a.txt"));
  SetPropAsString(*a, "DeleteReadOnly", "True");
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_FALSE(fs::exists(dir));

  // A missing directory succeeds unless the action is told to fail.
  EXPECT_TRUE(Run(a));
  EXPECT_TRUE(Logged("Delete directory not necessary because directory does not exist: " + S(dir), TStatusTag::Success));
  SetPropAsString(*a, "FailIfNoDirectory", "True");
  EXPECT_FALSE(Run(a));
}

TEST_F(KWFileDeleteTest, CleanAndCreateDirectory) {
  const auto dir = Dir / "work";
  // Cleaning removes this read-only file although the action is given nothing but the folder;
  // there is no DeleteReadOnly to set as there is for deleting.
  WriteFile(dir / "ro.txt", "R");
  ReadOnly(dir / "ro.txt");
  WriteFile(dir / "sub" / "deep" / "x", "X");
  WriteFile(Dir / "outside" / "keep", "K");
  fs::create_directory_symlink(Dir / "outside", dir / "link");
  auto clean = Make("action.directory.clean", {{"Directory", S(dir)}});
  ASSERT_TRUE(Run(clean)) << Dump();
  // Cleaning empties the folder but keeps the folder itself.
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_TRUE(fs::exists(Dir / "outside" / "keep"));
  EXPECT_TRUE(Logged("Directory Cleaned", TStatusTag::Success));

  // With FailIfNoDirectory left alone, a missing folder fails here, whereas the delete action
  // accepts one until that property is set.
  auto missing = Make("action.directory.clean", {{"Directory", S(Dir / "none")}});
  EXPECT_FALSE(Run(missing));
  EXPECT_TRUE(Logged("Directory not found : " + S(Dir / "none"), TStatusTag::Error));
  SetPropAsString(*missing, "FailIfNoDirectory", "False");
  EXPECT_TRUE(Run(missing));
  EXPECT_TRUE(Logged("Directory not found : " + S(Dir / "none"), TStatusTag::Information));

  // Neither a nor a/b exists yet, so Force has two levels to create.
  auto create = Make("action.directory.create", {{"FileOrDirectory", S(Dir / "a" / "b")}});
  EXPECT_FALSE(Run(create)) << "a missing parent without Force";
  EXPECT_TRUE(Logged("Unable to create directory: " + S(Dir / "a" / "b"), TStatusTag::Error));
  SetPropAsString(*create, "Force", "True");
  EXPECT_TRUE(Run(create)) << Dump();
  EXPECT_TRUE(Logged("Created directory: " + S(Dir / "a" / "b"), TStatusTag::Success));
  EXPECT_TRUE(Run(create));
  EXPECT_TRUE(Logged("Directory already exists: " + S(Dir / "a" / "b"), TStatusTag::Success));
  // A name made only of spaces succeeds without doing or logging anything.
  auto blank = Make("action.directory.create", {{"FileOrDirectory", "   "}});
  EXPECT_TRUE(Run(blank));
  EXPECT_TRUE(Context->Lines().empty());
}

TEST_F(KWFileDeleteTest, RenameAndMoveNeverReplaceWhatTheyShouldKeep) {
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / "b.txt", "B");
  // RenameDir chooses between SourceFile and SourceDirectory. NewDirName carries the new name in
  // both cases, despite its name.
  auto file = Make("action.directory.rename", {{"RenameDir", "False"}, {"SourceFile", S(Dir / "a.txt")},
                                               {"NewDirName", "b.txt"}});
  EXPECT_FALSE(Run(file));
  EXPECT_TRUE(Logged("Unable to rename File \"" + S(Dir / "a.txt") + "\" to \"b.txt\"", TStatusTag::Error)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "a.txt"), "A");
  EXPECT_EQ(ReadFile(Dir / "b.txt"), "B");
  SetPropAsString(*file, "OverWriteExisting", "True");
  EXPECT_TRUE(Run(file)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "b.txt"), "A");
  EXPECT_TRUE(Logged("File \"" + S(Dir / "a.txt") + "\" renamed to \"b.txt\"", TStatusTag::Success));

  // A new name with a folder moves the file there.
  fs::create_directory(Dir / "elsewhere");
  auto moveFile = Make("action.directory.rename", {{"RenameDir", "False"}, {"SourceFile", S(Dir / "b.txt")},
                                                   {"NewDirName", S(Dir / "elsewhere" / "c.txt")}});
  EXPECT_TRUE(Run(moveFile)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "elsewhere" / "c.txt"), "A");

  fs::create_directory(Dir / "d1");
  fs::create_directory(Dir / "d2");
  // A backslash, a drive colon and a slash each make a folder's new name invalid, although a
  // file's new name may hold a path.
  for (const char* bad : {"..\\x", "D:x", "../x"}) {
    auto dir = Make("action.directory.rename", {{"SourceDirectory", S(Dir / "d1")}, {"NewDirName", bad}});
    EXPECT_FALSE(Run(dir)) << bad;
    EXPECT_TRUE(Logged("Error: New name contains illegal characters", TStatusTag::Error)) << bad;
    EXPECT_TRUE(Logged("Make sure new name does not contain path or drive information", TStatusTag::Error)) << bad;
  }
  // The system's own rename would replace an empty folder on Linux, so d2 survives only because
  // the action checks for it first.
  auto onto = Make("action.directory.rename", {{"SourceDirectory", S(Dir / "d1")}, {"NewDirName", "d2"}});
  EXPECT_FALSE(Run(onto)) << "an existing (empty) directory is not replaced";
  // The slash at the end of the source must not change the result: d3 becomes a sibling of the old
  // d1 and not a folder inside it.
  auto rename = Make("action.directory.rename", {{"SourceDirectory", S(Dir / "d1") + "/"}, {"NewDirName", "d3"}});
  EXPECT_TRUE(Run(rename)) << Dump();
  EXPECT_TRUE(fs::is_directory(Dir / "d3"));

  // An existing destination is an error, and d3 is not placed inside d2. The second attempt, to
  // the unused name d4, shows that the failed one left d3 in place.
  auto move = Make("action.directory.move", {{"Directory", S(Dir / "d3")}, {"DestinationDirectory", S(Dir / "d2")}});
  EXPECT_FALSE(Run(move));
  EXPECT_TRUE(Logged("Error moving Directory : " + S(Dir / "d3") + " to : " + S(Dir / "d2"), TStatusTag::Error));
  SetPropAsString(*move, "DestinationDirectory", S(Dir / "d4"));
  EXPECT_TRUE(Run(move)) << Dump();
  EXPECT_TRUE(Logged("Directory : " + S(Dir / "d3") + " moved to : " + S(Dir / "d4"), TStatusTag::Success));
}

} // namespace
