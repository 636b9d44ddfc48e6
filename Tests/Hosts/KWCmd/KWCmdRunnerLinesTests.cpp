// What a CI agent reads of kwcmd: the failure line of parallel branches and of actions that posted
// no error, the console's line ends, the exports of a build of several lists, a repaired archive
// and the number of builds the archive keeps.
#include <sqlite3.h>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Runs kwcmd on small projects saved in the test's folder and checks what a caller can see
// afterwards: exit status, standard error, console output, exported logs and the SQLite archive.
// Each test composes its actions with Raise, Mark or a literal node, saves them through Write,
// passes the returned path to Kwcmd and inspects the run it gives back. The archive lies beside
// the project under the same stem, so c.kwp8 is checked through c.kwl8. Option text and planted
// files must be in place before Kwcmd starts.
class KWCmdRunnerLinesTest : public KWCmdTest {
protected:
  std::string Write(const std::string& name, const std::string& text) const {
    Save(Path(name), text);
    return Path(name);
  }
  // Reads in binary so that CR LF pairs reach the comparison unchanged. A file that can't be
  // opened gives an empty string, which makes the searches for expected text fail.
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static TNode Raise(const std::string& name, const std::string& text) {
    return A("action.raise", {{"description", name}, {"exceptionmessage", text}});
  }
  // The name doubles as the value assigned, so finding it in a log shows that this action was
  // logged. Projects using it declare MARK as a variable.
  static TNode Mark(const std::string& name) {
    return A("action.variable.set", {{"description", name}, {"variablename", "MARK"}, {"newvalue", name}});
  }
  // The options kwcmd reads from the machine-wide option file.
  void Options(const std::string& text) const {
    // An ofstream creates no folders, so without this step the options would be lost silently.
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    // Appends, so options already in the file stay. The temporary stream closes at the end of the
    // statement, which puts the text on disk before a later Kwcmd call.
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"), std::ios::app) << text;
  }
  // The number of builds the archive keeps: those of its history not marked deleted.
  static int HistoryRows(const std::string& archive) {
    sqlite3* db = nullptr;
    // Stays -1 when the open or the query fails, a value no real count can equal.
    int rows = -1;
    // Read-only without the create flag: a missing archive is an error here instead of a new empty
    // database.
    if (sqlite3_open_v2(archive.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
      sqlite3_exec(
          db, "SELECT COUNT(*) FROM KWBuildHistory WHERE IFNULL(Deleted, 0) = 0",
          [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = std::atoi(values[0]);
            // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
            return 0;
          },
          &rows, nullptr);
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return rows;
  }
};

TEST_F(KWCmdRunnerLinesTest, FailingParallelBranchesNameEachActionAndReasonInOneLine) {
  auto project = Write("par.kwp8", ProjectText({{"Default", {A("action.group.parallel", {{"description", "Both"}},
                                                               {Raise("Left", "left broke"), Raise("Right", "right broke")})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // Both branches fail, yet they must share a single line, joined by "; ".
  auto errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  // Looks for the three characters backslash, x and 0, an escaped NUL, and not for a NUL byte
  // itself.
  EXPECT_EQ(errors[0].find("\\x0"), std::string::npos) << errors[0];
  // The branches end in either order.
  const bool leftFirst = errors[0].find("Left") < errors[0].find("Right");
  // Whichever branch comes first, the whole line is compared, so a missing name or reason still
  // fails even though leftFirst is then meaningless.
  const std::string left = "action \"Left\" failed: left broke", right = "action \"Right\" failed: right broke";
  EXPECT_EQ(errors[0], "kwcmd: the build failed: " + (leftFirst ? left + "; " + right : right + "; " + left));
}

// A list that runs itself: the loop's own text reaches the last line.
TEST_F(KWCmdRunnerLinesTest, ARunTargetLoopIsNamedInTheFailureLine) {
  // The same id serves as the list's own and as the target of its only action, which closes the
  // loop.
  const std::string id = "{5C2D1E0F-3A4B-4C6D-8E9F-0A1B2C3D4E5F}";
  auto project = Write("loop.kwp8", ProjectText({{"Default", {A("action.target.execute", {{"description", "Again"}, {"actionlistid", id}})}, {}, id}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  // Has to be an ASSERT: back() on an empty vector is undefined.
  ASSERT_FALSE(errors.empty()) << run.Out;
  EXPECT_EQ(errors.back().find("no reason given"), std::string::npos) << errors.back() << "\n" << run.Out;
  // rfind with position 0 can match only at the start, so this is a prefix test; the text after it
  // is left open.
  EXPECT_EQ(errors.back().rfind("kwcmd: the build failed: action \"Again\" failed: ", 0), 0u) << errors.back();
}

// Two lists that run each other end at the call-stack limit; the failure line quotes the limit,
// not the calling action's "Running Target" line.
TEST_F(KWCmdRunnerLinesTest, RunTargetsCallingEachOtherQuoteTheCallStackLimit) {
  // Default has id a and runs b; Other has id b and runs a.
  const std::string a = "{0E1F2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B}", b = "{6B7C8D9E-0F1A-4B2C-9D3E-4F5A6B7C8D9E}";
  auto project = Write("cycle.kwp8", ProjectText({{"Default", {A("action.target.execute", {{"description", "To Other"}, {"actionlistid", b}})}, {}, a},
                                                  {"Other", {A("action.target.execute", {{"description", "Back"}, {"actionlistid", a}})}, {}, b}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_FALSE(errors.empty()) << run.Out;
  // The action named is the one in Default, where the cycle was entered, and not "Back" in the
  // other list.
  EXPECT_EQ(errors.back().rfind("kwcmd: the build failed: action \"To Other\" failed: ", 0), 0u) << errors.back();
  EXPECT_NE(errors.back().find("Call stack limit has been reached!"), std::string::npos) << errors.back();
  EXPECT_EQ(errors.back().find("Running Target"), std::string::npos) << errors.back();
}

TEST_F(KWCmdRunnerLinesTest, TheConsolePrintsLineFeedsWhereMessagesHoldCrLf) {
  auto project = Write("lines.kwp8", ProjectText({{"Default", {Raise("Two lines", "first line\r\nsecond line")}}}));
  std::string archive = Path("lines.kwl8");
  auto run = Kwcmd({"--export-log", "text:" + Path("lines.txt"), project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  // The raised message holds CR LF, so a single CR anywhere on the console means it was passed
  // through unconverted.
  EXPECT_EQ(run.Out.find('\r'), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("first line\nsecond line"), std::string::npos) << run.Out;
  EXPECT_NE(Read(Path("lines.txt")).find("first line\r\n"), std::string::npos) << "the export keeps the text";
}

// An action's own Error message is its reason, followed by what its output said of the error.
TEST_F(KWCmdRunnerLinesTest, AnActionsErrorMessageAndTheOutputNamingTheErrorAreItsReason) {
  WithFilePackage();
  auto project = Write("quiet.kwp8", ProjectText({{"Default",
                                                   {A("action.process.execute",
                                                      {{"description", "Tool"}, {"programname", "/bin/sh"},
                                                       {"params", "-c \"echo compiling; echo 'x.c:1: error: no such thing'; "
                                                                  "echo done; exit 3\""}})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  EXPECT_EQ(errors[0].rfind("kwcmd: the build failed: action \"Tool\" failed: ", 0), 0u) << errors[0];
  // The shell command ends with exit 3, and the reason has to mention that code along with the
  // compiler-like line.
  EXPECT_NE(errors[0].find("3"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("x.c:1: error: no such thing"), std::string::npos) << errors[0];
  EXPECT_EQ(errors[0].find(": done"), std::string::npos) << "only lines naming an error\n" << errors[0];
}

TEST_F(KWCmdRunnerLinesTest, ExportsOfABuildOfTwoListsAreWholeDocuments) {
  // Without the tool the check below would fail for a reason that has nothing to do with the
  // exports.
  if (!fs::exists("/usr/bin/xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  auto project = Write("two.kwp8", ProjectText({{"Default", {Mark("First")}}, {"Second", {Mark("Again")}}}, {{"MARK", ""}}));
  auto run = Kwcmd({"--list", "Default", "--list", "Second", "--export-log", "xml:" + Path("b.xml"), "--export-log",
                    "html:" + Path("b.html"), "--export-log", "text:" + Path("b.txt"), project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(run.Err.empty()) << run.Err;
  // With --noout xmllint just parses, and its status is 0 for a well-formed file. Two documents
  // written one after the other, one per list, would have two root elements and fail here.
  EXPECT_EQ(std::system(("/usr/bin/xmllint --noout " + Path("b.xml") + " 2>/dev/null").c_str()), 0) << Read(Path("b.xml"));
  const std::string xml = Read(Path("b.xml"));
  EXPECT_NE(xml.find("First"), std::string::npos);
  EXPECT_NE(xml.find("Again"), std::string::npos);
  const std::string html = Read(Path("b.html"));
  EXPECT_NE(html.find("<title>Build log two.kwp8"), std::string::npos) << html.substr(0, 600);
  const std::string text = Read(Path("b.txt"));
  EXPECT_NE(text.find("Project :"), std::string::npos) << text;
  EXPECT_NE(text.find("Elapsed Time"), std::string::npos) << text;
}

TEST_F(KWCmdRunnerLinesTest, ACorruptArchiveIsSetAsideWithOneWarningAndTheBuildRuns) {
  auto project = Write("c.kwp8", ProjectText({{"Default", {Mark("Ran")}}}, {{"MARK", ""}}));
  {
    std::ofstream junk(Path("c.kwl8"), std::ios::binary);
    // A fixed pattern keeps every run alike: the bytes begin 13, 252, 235, so the file lacks the
    // "SQLite format 3" header. The largest product, 8191 * 7919, still fits an int.
    for (int i = 0; i < 8192; ++i) junk.put(static_cast<char>((i * 7919 + 13) & 0xFF));
  }
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto errors = Lines(run.Err);
  // Recovery costs one line on standard error and leaves the exit status at 0.
  ASSERT_EQ(errors.size(), 1u) << run.Err;
  EXPECT_EQ(errors[0].rfind("kwcmd: warning: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(Path("c.1.kwl8")), std::string::npos) << "says where the file went\n" << errors[0];
  EXPECT_EQ(errors[0].find("Please e-mail"), std::string::npos) << errors[0];
  EXPECT_NE(run.Out.find("[Completed] Success Ran"), std::string::npos) << run.Out;
  EXPECT_TRUE(fs::exists(Path("c.1.kwl8")));
}

TEST_F(KWCmdRunnerLinesTest, TheArchiveKeepsAsManyBuildsAsTheLoggingOptionsSay) {
  Options("[Kilnworth\\Logging]\nLogHistoryCount=3\n");
  auto project = Write("h.kwp8", ProjectText({{"Default", {Mark("Ran")}}}, {{"MARK", ""}}));
  // All five runs share one project path and therefore one archive. Each must succeed, or the
  // count below would say nothing about the limit.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Kwcmd({project}).Status, 0);
  // Five builds under a limit of 3 leave 3. Rows marked deleted aren't counted, so it makes no
  // difference here whether old builds are removed or just marked.
  EXPECT_EQ(HistoryRows(Path("h.kwl8")), 3);
}

} // namespace
