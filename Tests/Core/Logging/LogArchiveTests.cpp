// The archive service: open and save-as, the error latch, recovery of damaged files, and the
// archive as other programs (the sqlite3 tool, a killed build) leave it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "Core/Logging/Orvel.Core.Logging.History.h"
#include "Core/Logging/Orvel.Core.Logging.Receiver.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "LogTestSupport.h"

// POSIX leaves it to the program to declare this variable. It is handed to posix_spawn so that the
// driver process runs with the environment of the test.
extern char** environ;

using namespace Orvel;
using namespace LogTest;

namespace {

// Collects what the archive reports to the user.
class TReportCatcher {
public:
  // Reports are appended, so Text holds everything reported during the catcher's life and an empty
  // Text means that nothing was reported.
  TReportCatcher() : FToken(AssignGlobalErrorReportingProcedure([this](const std::string& t) { Text += t; })) {}
  // The registered lambda holds this object's address. Without the removal, a later report would
  // write into a destroyed catcher.
  ~TReportCatcher() { RemoveGlobalErrorReportingProcedure(FToken); }
  std::string Text;

private:
  int FToken;
};

// Googletest constructs a new fixture object for each test, so Dir is constructed anew as well and
// no test relies on the files of another.
class LogArchive : public ::testing::Test {
protected:
  std::string File() const { return Dir.File("build.kwl8"); }
  void WriteBuild(IKWLogArchive& a, const std::string& title, int actions) {
    a.Receiver_StartBuild(title, Now(), false, "", false, "tester");
    a.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
    for (int n = 1; n <= actions; ++n) {
      a.Receiver_StartAction(ActionID(n), ActionID(n), "", kListID, "A", "T", title + " " + std::to_string(n), 1, 0, 1,
                             bsRunning, Now(), false);
      a.Receiver_LogMessage(ActionID(n), 1, "line " + std::to_string(n), TStatusTag::Information, Now());
      a.Receiver_EndAction(ActionID(n), kListID, 1, 1, true, bsCompleted, Now(), false);
    }
    a.Receiver_EndBuild(true, Now(), false, "", 0);
  }
  // The file begins with 4096 times the letter Z where SQLite expects its own header, so it cannot
  // be opened as a database.
  void WriteGarbage(const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    out << std::string(4096, '\x5a') << "an archive of another database engine";
  }
  TTempFolder Dir;
};

} // namespace

TEST_F(LogArchive, MaxEntriesIsAtLeastOne) {
  TKWLogArchive a;
  EXPECT_EQ(a.GetMaxEntries(), 25);
  // Zero and negative values are raised to 1 rather than refused, so the setter never leaves a
  // limit below one entry.
  for (auto [given, kept] : {std::pair{0, 1}, {-5, 1}, {7, 7}}) {
    a.SetMaxEntries(given);
    EXPECT_EQ(a.GetMaxEntries(), kept) << given;
  }
}

TEST_F(LogArchive, OpenRefusesOtherFilesWithoutTouchingThem) {
  std::string other = Dir.File("notes.txt");
  std::ofstream(other) << "keep me";
  TKWLogArchive a;
  EXPECT_FALSE(a.Open(other, false, nullptr));
  // The message has to name the full path, so that the user can tell which file was refused.
  EXPECT_NE(a.GetErrorMessage().find(other), std::string::npos) << a.GetErrorMessage();
  EXPECT_FALSE(a.GetIsOpen());
  std::ifstream in(other);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "keep me");
}

TEST_F(LogArchive, AnArchiveInUseIsLeftAlone) {
  TKWLogArchive first;
  ASSERT_TRUE(first.Open(File(), false, nullptr));
  WriteBuild(first, "kept", 2);
  // Created after the first archive has written its build, so what it catches can only come from
  // the second open.
  TReportCatcher report;
  TKWLogArchive second;
  EXPECT_FALSE(second.Open(File(), false, nullptr));
  EXPECT_EQ(second.GetErrorMessage(), "Log file is locked by another Kilnworth instance");
  EXPECT_TRUE(report.Text.empty());
  // A lock is not damage. If the second open started a recovery, it would rename a file that the
  // first archive is still writing.
  EXPECT_FALSE(std::filesystem::exists(Dir.File("build.1.kwl8")));
  EXPECT_EQ(first.GetLogCount(), 1);
  first.Close();
  // The lock ends with Close, and the object whose first open failed can be used again for another
  // try.
  EXPECT_TRUE(second.Open(File(), false, nullptr));
  EXPECT_EQ(second.GetLogCount(), 1);
}

TEST_F(LogArchive, ADamagedFileIsSetAsideForAFreshOne) {
  // The name build.1.kwl8 is taken beforehand, so the damaged file has to move on to build.2.kwl8
  // instead of replacing an archive set aside earlier.
  std::ofstream(Dir.File("build.1.kwl8")) << "an earlier one";
  WriteGarbage(File());
  // Measured before the open, because afterwards a fresh archive stands under the same name.
  const auto damagedSize = std::filesystem::file_size(File());
  TReportCatcher report;
  TKWLogArchive a;
  EXPECT_TRUE(a.Open(File(), false, nullptr));
  EXPECT_TRUE(a.GetIsOpen());
  EXPECT_EQ(a.GetLogCount(), 0);
  // This has to be an ASSERT, since file_size throws when the file does not exist.
  ASSERT_TRUE(std::filesystem::exists(Dir.File("build.2.kwl8")));
  EXPECT_EQ(std::filesystem::file_size(Dir.File("build.2.kwl8")), damagedSize);
  EXPECT_NE(report.Text.find("The log file build.kwl8 is corrupt.\r\n"), std::string::npos) << report.Text;
  EXPECT_NE(report.Text.find("The corrupt log file will be renamed to " + Dir.File("build.2.kwl8")), std::string::npos);
  EXPECT_EQ(report.Text.find("Failed to"), std::string::npos);
  WriteBuild(a, "after recovery", 1);
  EXPECT_EQ(a.GetLogCount(), 1);
}

TEST_F(LogArchive, RecoveryIgnoresFailuresThatAreNotDamage) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  TReportCatcher report;
  // Neither a plain exception nor a violated constraint says that the file itself is broken. The
  // method answers false for both, and the archive stays open under its own name with no report
  // made.
  EXPECT_FALSE(a.RecoverFromBrokenLogFile(Exception("Unable to find parent id of action.")));
  EXPECT_FALSE(a.RecoverFromBrokenLogFile(ELogDatabaseError("UNIQUE constraint failed", 2067)));
  EXPECT_TRUE(report.Text.empty());
  EXPECT_FALSE(std::filesystem::exists(Dir.File("build.1.kwl8")));
  EXPECT_TRUE(a.GetIsOpen());
}

TEST_F(LogArchive, AFailedWriteStopsTheBuildUntilTheNextStart) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  a.Receiver_StartBuild("broken", Now(), false, "", false, "");
  a.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  // Neither its parent action nor its action list has a row.
  EXPECT_THROW(a.Receiver_StartAction(ActionID(1), ActionID(1), "{NO-SUCH-PARENT}", "{NO-SUCH-LIST}", "A", "T", "x", 1, 0,
                                      1, bsRunning, Now(), false),
               Exception);
  EXPECT_EQ(a.GetDBErrorCount(), 1u);
  // Calling rfind with position 0 tests for a prefix, so the message may carry more text after
  // this sentence.
  EXPECT_EQ(a.GetWriteFailure().rfind("Unable to find parent id of action.", 0), 0u) << a.GetWriteFailure();
  // This action has a valid list and would normally be written. While the failure is latched the
  // call neither throws nor writes, which the count of 'skipped' rows at the end confirms.
  a.Receiver_StartAction(ActionID(2), ActionID(2), "", kListID, "A", "T", "skipped", 1, 0, 1, bsRunning, Now(), false);
  a.Receiver_EndBuild(true, Now(), false, "", 0);
  TStringList ids;
  a.GetBuildHistoryIDs(true, ids, false);
  EXPECT_EQ(ids.Count(), 0); // also skipped while latched
  EXPECT_EQ(a.GetWriteFailure().rfind("Unable to find parent id of action.", 0), 0u) << "the first failure is kept";
  // The start of a new build clears the latch, so this build is written in full.
  WriteBuild(a, "next", 1);
  EXPECT_EQ(a.GetWriteFailure(), "");
  a.Close();
  TRawDb raw(File());
  // "broken" keeps an empty EndTime because its EndBuild was skipped too, while "next" has one.
  EXPECT_EQ(raw.Rows("SELECT BuildTitle, EndTime IS NULL FROM KWBuildHistory ORDER BY rowid"),
            (std::vector<std::string>{"broken|1", "next|0"}));
  EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog WHERE ItemName = 'skipped'"), "0");
}

// A query that fails (an export's, the history's) fails for its caller alone: the running build
// goes on being written, and no write failure is reported for it.
TEST_F(LogArchive, AFailedReadFailsOnlyItself) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  a.Receiver_StartBuild("read failed", Now(), false, "", false, "");
  a.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  a.Receiver_StartAction(ActionID(1), ActionID(1), "", kListID, "A", "T", "before", 1, 0, 1, bsRunning, Now(), false);
  a.Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
  // Armed directly before the read, so that the one failure hits the history query and not a
  // statement of the running build.
  TSqliteDatabase::FailNextPreparesForTests(1);
  EXPECT_THROW(a.GetLatestBuildHistoryItem(), ELogDatabaseError);
  ASSERT_NE(a.GetLatestBuildHistoryItem(), nullptr) << "only the one read fails";
  a.Receiver_StartAction(ActionID(2), ActionID(2), "", kListID, "A", "T", "after", 1, 0, 1, bsRunning, Now(), false);
  a.Receiver_LogMessage(ActionID(2), 1, "written", TStatusTag::Information, Now());
  a.Receiver_EndAction(ActionID(2), kListID, 1, 1, true, bsCompleted, Now(), false);
  a.Receiver_EndBuild(true, Now(), false, "", 0);
  EXPECT_EQ(a.GetWriteFailure(), "");
  a.Close();
  TRawDb raw(File());
  // LogType 3 picks the rows of actions and leaves out those of the build and of the list.
  EXPECT_EQ(raw.Rows("SELECT ItemName FROM KWLog WHERE LogType = 3 ORDER BY LogID"),
            (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(raw.One("SELECT Message FROM KWMessages"), "written");
  // Both actions are counted, the one before the failed read and the one after it, and the build
  // still ends as successful.
  EXPECT_EQ(raw.One("SELECT TotalActions || ' ' || Result FROM KWBuildHistory WHERE EndTime IS NOT NULL"), "2 1");
}

TEST_F(LogArchive, SaveAsCopiesAndOpensTheCopy) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  WriteBuild(a, "one", 1);
  a.Receiver_StartBuild("running", Now(), false, "", false, "");
  // A try block is used instead of EXPECT_THROW because the text of the exception is checked as
  // well.
  try {
    a.SaveAs(Dir.File("copy.kwl8"), false);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Can't close log file while running");
  }
  // The refused call must leave the archive open, as the running build still has to write its end
  // into it.
  EXPECT_TRUE(a.GetIsOpen());
  a.Receiver_EndBuild(true, Now(), false, "", 0);

  std::ofstream(Dir.File("taken.kwl8")) << "x";
  // The target already exists, so the call throws. The archive stays on its old file, the one byte
  // in the target is kept, and no .kwcopy file is left next to it.
  EXPECT_THROW(a.SaveAs(Dir.File("taken.kwl8"), false), Exception);
  EXPECT_TRUE(a.GetIsOpen());
  EXPECT_EQ(a.GetFileName(), File());
  EXPECT_EQ(std::filesystem::file_size(Dir.File("taken.kwl8")), 1u);
  EXPECT_FALSE(std::filesystem::exists(Dir.File("taken.kwl8.kwcopy")));

  // The same arguments that were refused during the build work now that it has ended and no file
  // has this name.
  EXPECT_TRUE(a.SaveAs(Dir.File("copy.kwl8"), false));
  EXPECT_EQ(a.GetFileName(), Dir.File("copy.kwl8"));
  // Read through the copy, which holds both "one" and "running".
  EXPECT_EQ(a.GetLogCount(), 2);
}

TEST_F(LogArchive, WaitForBuildFinishReturnsAtTheEnd) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  a.Receiver_StartBuild("b", Now(), false, "", false, "");
  std::thread ender([&] {
    // The short delay makes it likely that the main thread is already waiting when the build ends.
    // Should the end come first, the wait still has to return.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    a.Receiver_EndBuild(true, Now(), false, "", 0);
  });
  a.WaitForBuildFinish();
  // A std::thread that is destroyed without being joined ends the whole program, and the thread
  // also uses the local archive by reference.
  ender.join();
  EXPECT_EQ(a.GetLogCount(), 1);
}

TEST_F(LogArchive, TheCommandLineToolReadsBuildsAndMessages) {
  {
    TKWLogArchive a;
    ASSERT_TRUE(a.Open(File(), false, nullptr));
    // The enclosing block destroys the archive before the tool is started, so the tool reads a
    // file that this process no longer has open.
    WriteBuild(a, "cli", 2);
  }
  // Single quotes protect the separator and the path from the shell, and double quotes enclose the
  // SQL. With 2>&1 an error message of the tool lands in the output and shows up in the failed
  // check.
  std::string cmd = "sqlite3 -separator '|' '" + File() +
                    "' \"SELECT BuildTitle, TotalActions, Result FROM KWBuildHistory; "
                    "SELECT m.Message FROM KWMessages m JOIN KWLog L ON L.LogID = m.ParentID ORDER BY m.MessageID;\" 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The result is 0 only if the command ran and exited without an error.
  EXPECT_EQ(pclose(p), 0) << out;
  EXPECT_EQ(out, "cli|2|1\nline 1\nline 2\n");
}

TEST_F(LogArchive, AKilledBuildKeepsItsCommittedRowsAndReadsAsNotFinished) {
  const int committed = 40;
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The driver's standard output becomes the write end of the pipe, over which it announces how
  // far it has come.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string driver = std::string(KW_TEST_BIN_DIR) + "/KWLogBuildDriver";
  std::string file = File(), count = std::to_string(committed);
  // The entries point into the three strings above, which must therefore live until posix_spawn
  // has returned. The list has to end with a null pointer.
  char* argv[] = {driver.data(), file.data(), count.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, driver.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, reading would never reach the end of the pipe, and
  // readLine would block for good if the driver died early.
  close(out[1]);
  // A failing check below must not leave the driver writing for ever.
  struct TKillOnExit {
    // A reference, so that setting the outer pid to 0 after the regular kill disarms the guard.
    // With a copy it would signal a process number that the system may have given to another
    // process.
    pid_t& pid;
    ~TKillOnExit() {
      if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } guard{pid};
  // Reads single bytes so that nothing after the line break is taken out of the pipe and lost. At
  // the end of the pipe it returns what it has, and the comparison fails instead of hanging.
  auto readLine = [&] {
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    return line;
  };
  // Waits until the driver has its archive open. Without this, the open below could come first and
  // take the lock itself.
  ASSERT_EQ(readLine(), "READY");
  {
    // While the build writes, another process gets the lock message and nothing is moved.
    TReportCatcher report;
    TKWLogArchive other;
    EXPECT_FALSE(other.Open(File(), false, nullptr));
    EXPECT_EQ(other.GetErrorMessage(), "Log file is locked by another Kilnworth instance");
    EXPECT_FALSE(std::filesystem::exists(Dir.File("build.1.kwl8")));
    EXPECT_TRUE(report.Text.empty());
  }
  // Kill it mid-write, once uncommitted rows have reached its archive.
  ASSERT_EQ(readLine(), "PENDING");
  // SIGKILL cannot be caught, so the driver gets no chance to commit, roll back or close its
  // archive.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  pid = 0;
  close(out[0]);
  // Makes sure that the driver was ended by a signal and had not already exited on its own.
  ASSERT_TRUE(WIFSIGNALED(status));

  {
    // Looks at the file before any archive object opens it successfully, because that open changes
    // the dead build's row. Here the 40 committed actions are present, the pending rows are not,
    // and EndTime is still empty.
    TRawDb raw(File());
    EXPECT_EQ(raw.One("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.One("SELECT count(*) FROM KWLog WHERE LogType = 3"), count);
    EXPECT_EQ(raw.One("SELECT count(*) FROM KWMessages"), count);
    EXPECT_EQ(raw.One("SELECT BuildTitle, EndTime IS NULL FROM KWBuildHistory"), "killed build|1");
  }
  // The next build opens the archive (the dead writer's lock went with it) and writes normally.
  auto app = std::make_shared<KWTest::TTestLogApplication>();
  auto archive = std::make_shared<TKWLogArchive>();
  ASSERT_TRUE(archive->Open(File(), false, nullptr)) << archive->GetErrorMessage();
  {
    // Opening it found the dead build: not finished, failed, its end unknown, everywhere it shows.
    TStringList ids;
    archive->GetBuildHistoryIDs(false, ids, false);
    ASSERT_EQ(ids.Count(), 1);
    auto killed = archive->GetBuildHistoryItemByID(ids[0]);
    EXPECT_FALSE(killed->GetResult());
    EXPECT_EQ(killed->GetEndTime(), kBuildEndUnknown);
    EXPECT_EQ(killed->GetRunTime(), 0);
    EXPECT_EQ(killed->GetTotalActions(), committed);
    // Both start at -1, a value no count can have, so a call that leaves them unset fails the
    // checks.
    int good = -1, bad = -1;
    archive->GetBuildSuccessRatio(good, bad, 0, 0);
    EXPECT_EQ(good, 0);
    EXPECT_EQ(bad, 1);
    std::string text = Dir.File("killed.txt");
    TKWLogExportOptions withRoot;
    withRoot.Include(eoIncludeXMLRoot);
    ASSERT_TRUE(archive->ExportBuildLog(efText, ids[0], "", "/p/killed.kwp8", text, withRoot));
    std::ifstream in(text, std::ios::binary);
    std::string exported((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(exported.find("committed 40 [Completed]\r\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("\r\nEnd Time : unknown, the build did not finish (terminated, failed).\r\n"),
              std::string::npos)
        << exported;
    // With an unknown end there is no run time to print, so the line is left out entirely.
    EXPECT_EQ(exported.find("Elapsed Time"), std::string::npos);
  }
  auto receiver = NewLogReceiver(app);
  receiver->SetArchive(archive);
  KWTest::TBuildPoster post(app->Channel);
  post.StartBuild("next build");
  post.StartList("Main");
  post.StartAction(ActionID(1), 1, "after the kill");
  post.Message(ActionID(1), 1, "fine");
  post.EndAction(ActionID(1), 1, bsCompleted, true);
  post.EndBuild(true);
  // The flag is posted behind all events of the build. Waiting for it before the checks keeps them
  // from reading a build that is still being written.
  post.ExportFlag("test");
  receiver->WaitForExportReady("test");
  EXPECT_EQ(archive->GetLogCount(), 2);
  auto latest = archive->GetLatestBuildHistoryItem();
  ASSERT_NE(latest, nullptr);
  EXPECT_EQ(latest->GetBuildTitle(), "next build");
  EXPECT_EQ(latest->GetTotalActions(), 1);
  EXPECT_TRUE(latest->GetResult());
  archive->Close();
  // EndTime was empty right after the kill. The row now has an end value, is marked as failed and
  // stopped, and carries the number of its committed actions.
  EXPECT_EQ(TRawDb(File()).One("SELECT EndTime, Result, BuildStopped, LastError, TotalActions FROM KWBuildHistory "
                               "WHERE BuildTitle = 'killed build'"),
            "2.0|0|1|BUILD TERMINATED|" + count);
}

TEST_F(LogArchive, AReadOnlyOpenReadsButDoesNotWrite) {
  {
    TKWLogArchive a;
    ASSERT_TRUE(a.Open(File(), false, nullptr));
    // The build has to exist beforehand, since the archive opened for reading below adds nothing
    // itself.
    WriteBuild(a, "one", 1);
  }
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), true, nullptr)) << a.GetErrorMessage();
  EXPECT_EQ(a.GetLogCount(), 1);
  // The whole sequence of receiver calls runs through without an exception and without effect, and
  // so does the deletion after it. The count stays at 1.
  WriteBuild(a, "two", 1);
  a.DeleteBuildLog(a.GetLatestBuildHistoryItem()->GetBuildID());
  EXPECT_EQ(a.GetLogCount(), 1);
  // Writes skipped because the archive is read-only do not count as database errors.
  EXPECT_EQ(a.GetDBErrorCount(), 0u);
}

TEST_F(LogArchive, ADamagedLiveArchiveIsMovedWithEverythingWrittenAndTheBuildGoesOnInAFreshOne) {
  TKWLogArchive a;
  ASSERT_TRUE(a.Open(File(), false, nullptr));
  WriteBuild(a, "before", 2);
  a.Receiver_StartBuild("when it broke", Now(), false, "", false, "");
  // Replaces the title given at the start, so this build appears as "titled" in both files.
  a.Receiver_SetLogTitle("titled");
  TReportCatcher report;
  // The error is passed in by hand while the file itself is intact, which is why the moved file
  // can still pass its integrity check.
  EXPECT_TRUE(a.RecoverFromBrokenLogFile(ELogDatabaseError("database disk image is malformed", 11)));
  EXPECT_NE(report.Text.find("An error occurred while running : database disk image is malformed\r\n"), std::string::npos);
  TRawDb moved(Dir.File("build.1.kwl8"));
  EXPECT_EQ(moved.Rows("SELECT BuildTitle FROM KWBuildHistory ORDER BY rowid"),
            (std::vector<std::string>{"before", "titled"}));
  EXPECT_EQ(moved.One("PRAGMA integrity_check"), "ok");
  // There is no second StartBuild. The recovery has put the running build's row into the fresh
  // file, and the following calls attach to it.
  a.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
  a.Receiver_StartAction(ActionID(1), ActionID(1), "", kListID, "A", "T", "after", 1, 0, 1, bsRunning, Now(), false);
  a.Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
  a.Receiver_EndBuild(true, Now(), false, "", 0);
  a.Close();
  TRawDb fresh(File());
  // The earlier build "before" is not carried over, so the fresh file lists only the one that was
  // running.
  EXPECT_EQ(fresh.Rows("SELECT BuildTitle, Result FROM KWBuildHistory WHERE EndTime IS NOT NULL"),
            (std::vector<std::string>{"titled|1"}));
  EXPECT_EQ(fresh.One("SELECT ItemName FROM KWLog WHERE LogType = 3"), "after");
}

// What SQLite finds damaged in the middle of a build, in a write or in a read: the file is set
// aside as at the open (one report), the build goes on in a fresh file, and nothing of it counts
// as a failed write. Rows whose parent stayed in the old file hang under the build's row; a
// write that met the damage is made again in the fresh file, a read fails for its caller.
TEST_F(LogArchive, DamageFoundByAStatementOfARunningBuildSetsTheFileAsideAndTheBuildGoesOn) {
  struct TCase {
    const char* What;
    const char* DamagedPage;
    bool ByRead;
  };
  const TCase cases[] = {
      // Written first by the message group's start.
      {"a write", "SELECT rootpage FROM sqlite_master WHERE name = 'KWMessages ParentID Index'", false},
      // The earlier build's first rows: the new build's rows go to the other end of the table.
      {"a read", "SELECT pageno FROM dbstat WHERE name = 'KWLog' AND pagetype = 'leaf' ORDER BY path LIMIT 1", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Removes what the previous case left, including SQLite's write-ahead log and shared memory
    // files. A leftover build.1.kwl8 would satisfy the check that the damaged file was moved, even
    // if nothing had been.
    for (const std::string& name : {File(), Dir.File("build.1.kwl8")})
      for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(name + ext);
    std::string before;
    {
      TKWLogArchive a;
      ASSERT_TRUE(a.Open(File(), false, nullptr));
      // With 400 actions the tables spread over many pages, so a single page can be damaged that
      // neither the open nor the start of the next build reads.
      WriteBuild(a, "before", 400);
      before = a.GetLatestBuildHistoryItem()->GetBuildID();
    }
    // Done between two archives, while neither has the file open. The query is run on the file
    // itself to find the page, as page numbers depend on how the rows were laid out.
    DamagePage(File(), c.DamagedPage);
    TReportCatcher report;
    TKWLogArchive a;
    ASSERT_TRUE(a.Open(File(), false, nullptr));
    ASSERT_EQ(report.Text, "") << "the damage is not where the open reads";
    a.Receiver_StartBuild("damaged", Now(), false, "", false, "tester");
    a.Receiver_StartActionList(kListID, "", "Main", 1, 0, Now());
    a.Receiver_StartAction(ActionID(1), ActionID(1), "", kListID, "A", "T", "first", 1, 0, 1, bsRunning, Now(), false);
    if (c.ByRead) {
      // The rows under the earlier build's list (its second row).
      EXPECT_THROW(a.GetLogItems(before, 2, true), ELogDatabaseError);
    }
    // In the write case this call meets the damaged index and is repeated in the fresh file
    // without throwing. In the read case the file has already been replaced, so this is an
    // ordinary write.
    a.Receiver_StartMessageGroup(ActionID(1), 1, "console", gtConsole, TStatusTag::Information);
    EXPECT_NE(report.Text.find("The log file build.kwl8 is corrupt.\r\n"), std::string::npos) << report.Text;
    EXPECT_TRUE(std::filesystem::exists(Dir.File("build.1.kwl8")));
    a.Receiver_LogMessage(ActionID(1), 1, "inside", TStatusTag::Information, Now());
    a.Receiver_EndMessageGroup(ActionID(1), 1, TStatusTag::Information);
    // The first action was started in the old file and has no row in the fresh one. Its end must
    // still be accepted without being recorded as a failure.
    a.Receiver_EndAction(ActionID(1), kListID, 1, 1, true, bsCompleted, Now(), false);
    a.Receiver_StartAction(ActionID(2), ActionID(2), "", kListID, "A", "T", "second", 1, 0, 1, bsRunning, Now(), false);
    a.Receiver_LogMessage(ActionID(2), 1, "after", TStatusTag::Information, Now());
    a.Receiver_EndAction(ActionID(2), kListID, 1, 1, true, bsCompleted, Now(), false);
    a.Receiver_EndBuild(true, Now(), false, "", 0);
    EXPECT_EQ(a.GetWriteFailure(), "");
    EXPECT_EQ(a.GetDBErrorCount(), 0u);
    a.Close();
    TRawDb fresh(File());
    EXPECT_EQ(fresh.Rows("SELECT BuildTitle, Result FROM KWBuildHistory WHERE EndTime IS NOT NULL"),
              (std::vector<std::string>{"damaged|1"}));
    // Leaves two parentheses open, which each query below closes after its own condition. Sorting
    // in the inner SELECT puts the messages in the order in which they were written.
    const std::string under = "SELECT group_concat(Message, ',') FROM (SELECT Message FROM KWMessages WHERE ParentID = "
                              "(SELECT LogID FROM KWLog WHERE ";
    // The first action's messages hang under the build's row, LogType 1, with the group's start
    // and end marks around them.
    EXPECT_EQ(fresh.One(under + "LogType = 1) ORDER BY MessageID)"), "@STARTGROUP@1@console,inside,@ENDGROUP");
    // The second action was started after the change of files, so it has its own row and its
    // message hangs there.
    EXPECT_EQ(fresh.One(under + "ItemName = 'second') ORDER BY MessageID)"), "after");
    EXPECT_EQ(fresh.One("PRAGMA integrity_check"), "ok");
  }
}

TEST_F(LogArchive, TheContainerMakesANewArchiveEachTime) {
  // Has to come before the Resolve calls, which depend on the registrations it makes.
  InitializeCoreUnits();
  auto first = TCoreIoC::Resolve<IKWLogArchive>();
  auto second = TCoreIoC::Resolve<IKWLogArchive>();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  auto history = TCoreIoC::Resolve<IKWBuildHistoryCollection>();
  ASSERT_TRUE(first->Open(File(), false, nullptr));
  WriteBuild(*first, "listed", 1);
  // From here on the history answers from this archive, so the build written before the call is
  // already counted.
  history->SetLogArchive(first);
  EXPECT_EQ(history->GetCount(), 1);
  std::string id = first->GetLatestBuildHistoryItem()->GetBuildID();
  EXPECT_EQ(history->GetBuildHistoryItemByID(id)->GetBuildTitle(), "listed");
  // Deletes by ID through the history, whose count drops from 1 to 0.
  history->DeleteBuildLog(id);
  EXPECT_EQ(history->GetCount(), 0);
}
