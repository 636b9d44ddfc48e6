// kwcmd running the file package's XCopy against the shared fake tool, and Mutex/Lock File
// actions of two kwcmd processes at once.
#include <signal.h>
#include <sys/file.h>

#include <thread>

#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "KWCmdFixture.h"
#include "Support/FakeTool.h"

using namespace KWProjectText;
using Orvel::Testing::TFakeTool;

namespace {

// The tests write projects into a private folder and run kwcmd on them, judging it by traces
// outside the process: the arguments a fake tool recorded, the order of lines two processes
// appended to one file, and the state of a lock file.
class KWCmdFile2Test : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithFilePackage();
    // The first variable leads the action to the folder where the fake xcopy.exe is put. The
    // second keeps the lock files of named mutexes in this test's folder, where both kwcmd
    // processes of a test meet but other tests do not.
    ExtraEnvironment = {"KW_SYSTEM_DIR=" + Path("system"), "KW_LOCK_DIR=" + Path("locks")};
  }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A lock around a command that writes "begin", pauses, then writes "end" to pairs.txt.
  std::string LockedPair(const std::string& name, std::vector<std::pair<std::string, std::string>> lock) const {
    lock.insert(lock.begin(), {"description", "Lock"});
    // The pause leaves time for another process to write its own "begin" in between if the lock
    // does not hold. The start folder makes both processes append to the same pairs.txt.
    return Write(name, ProjectText({{"Default",
                                     {A("action.mutex", lock,
                                        {A("action.doscmd.execute",
                                           {{"description", "Pair"},
                                            {"command", "echo begin >> pairs.txt; sleep 0.2; echo end >> pairs.txt"},
                                            {"startindir", Dir}})})}}}));
  }
};

TEST_F(KWCmdFile2Test, XCopyHandsTheFakeToolItsSwitchesAndRemovesTheExcludeList) {
  TFakeTool tool(Path("system"), "xcopy.exe");
  // The action deletes its exclude list after the run, so the tool has to keep a copy for the test
  // to read later.
  tool.CopyArgumentFiles("/EXCLUDE:");
  fs::create_directories(Path("src"));
  std::ofstream(Path("src/a.txt")) << "A";
  auto project = Write("xcopy.kwp8", ProjectText({{"Default",
                                                   {A("action.xcopy", {{"description", "XCopy"},
                                                                       {"source", Path("src")},
                                                                       {"destination", Path("out")},
                                                                       {"xcopymode", "mdRecursive"},
                                                                       {"xcopylogmode", "logVerbose"},
                                                                       {"copyattributes", "true"},
                                                                       {"excludefiles", "skip.tmp"}})}}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto calls = tool.Calls();
  ASSERT_EQ(calls.size(), 1u) << run.Out;
  const auto& args = calls[0].Args;
  ASSERT_EQ(args.size(), 8u);
  // The list's path is chosen at run time, so it is cut out of the argument and put back into the
  // expected ones. The size check above must come first, as it guards the index.
  const std::string list = args[4].substr(std::string("/EXCLUDE:").size());
  EXPECT_EQ(args, (std::vector<std::string>{Path("src"), Path("out") + "/", "/Y", "/I", "/EXCLUDE:" + list, "/F", "/S",
                                            "/K"}));
  // Arguments count from 1 here, so 5 is the one at index 4 of Args.
  EXPECT_EQ(tool.ArgumentFile(5), "skip.tmp\r\n");
  EXPECT_FALSE(fs::exists(list)) << "removed after exit 0";

  // Reset drops the recorded calls, so each later count concerns one run. The exit code is set
  // after it, and the archive run below, which expects success, relies on Reset to undo that code.
  tool.Reset();
  tool.SetExitCode(1);
  run = Kwcmd({project});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;

  tool.Reset();
  auto archive = Write("archive.kwp8", ProjectText({{"Default",
                                                     {A("action.xcopy", {{"description", "XCopy"},
                                                                         {"source", Path("src")},
                                                                         {"destination", Path("out")},
                                                                         {"onlyarchivefiles", "true"},
                                                                         {"turnoffarchivebit", "true"}})}}}));
  run = Kwcmd({archive});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  ASSERT_EQ(tool.Calls().size(), 1u);
  // Both archive options together give the single switch /M, which copies files with the archive
  // attribute and clears it. The switches for the log, recursion, attributes and exclude list are
  // gone, as their properties are not set.
  EXPECT_EQ(tool.Calls()[0].Args, (std::vector<std::string>{Path("src"), Path("out") + "/", "/Y", "/I", "/M"}));
}

TEST_F(KWCmdFile2Test, TwoBuildsNeverInterleaveInsideTheLock) {
  const std::vector<std::vector<std::pair<std::string, std::string>>> locks = {
      {{"mode", "mmGlobalMutex"}, {"mutexname", "pairs"}},
      {{"mode", "mmFileLock"}, {"filename", Path("pairs.lock")}, {"deleteonunlock", "true"}}};
  for (const auto& lock : locks) {
    // The commands append, so lines from the previous kind of lock would spoil the count.
    fs::remove(Path("pairs.txt"));
    auto one = LockedPair("one.kwp8", lock), two = LockedPair("two.kwp8", lock);
    TRun first, second;
    // Each thread fills a result of its own, and both are read only after the joins.
    std::thread a([&] { first = Kwcmd({one}); }), b([&] { second = Kwcmd({two}); });
    a.join();
    b.join();
    EXPECT_EQ(first.Status, 0) << first.Out << first.Err;
    EXPECT_EQ(second.Status, 0) << second.Out << second.Err;
    std::ifstream in(Path("pairs.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Which build goes first does not matter, as both write the same words. A broken lock would
    // show as begin, begin, end, end.
    EXPECT_EQ(lines, (std::vector<std::string>{"begin", "end", "begin", "end"})) << lock[0].second;
  }
  EXPECT_FALSE(fs::exists(Path("pairs.lock"))) << "DeleteOnUnlock removes the lock file";
}

TEST_F(KWCmdFile2Test, AHeldMutexTimesOutAndAStopLeavesTheLockFree) {
  ::setenv("KW_LOCK_DIR", Path("locks").c_str(), 1);
  // The lock file's name is worked out in the test process, which therefore needs the same
  // KW_LOCK_DIR as kwcmd for a moment. The folder must exist before the open below, since O_CREAT
  // makes only the file.
  Orvel::TXdgFolders::EnsureLockDir();
  const std::string lockFile = Orvel::TNamedMutex::LockFileName("Global\\held");
  ::unsetenv("KW_LOCK_DIR");
  // Appending keeps the entries already in the file. A "minute" of 200 ms lets the one-minute
  // timeout pass quickly, while the log still speaks of minutes.
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"), std::ios::app) << "[FileActions]\nMinuteMs=200\n";
  {
    // The test itself plays the other owner. O_CLOEXEC keeps the descriptor out of kwcmd, where an
    // inherited copy would hold the lock beyond the close here; the lock must last until the run
    // has ended.
    int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    auto waits = Write("wait.kwp8", ProjectText({{"Default",
                                                  {A("action.mutex", {{"description", "Lock"},
                                                                      {"mode", "mmGlobalMutex"},
                                                                      {"mutexname", "held"},
                                                                      {"enabletimeout", "true"},
                                                                      {"timeoutlength", "1"}})}}}));
    auto run = Kwcmd({waits});
    ::close(fd);
    EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("Timed out after 1 minutes."), std::string::npos) << run.Out;
  }
  // Stopped while its child runs: the lock is given back, not left for the next owner to find.
  auto project = Write("stop.kwp8", ProjectText({{"Default",
                                                  {A("action.mutex", {{"description", "Lock"},
                                                                      {"mode", "mmGlobalMutex"},
                                                                      {"mutexname", "held"}},
                                                     {A("action.doscmd.execute",
                                                        {{"description", "Long"}, {"command", "echo started; sleep 30"}})})}}}));
  bool sent = false;
  // The output is looked at repeatedly while kwcmd runs, so the flag limits the stop to one
  // signal. Waiting for "started" proves that the child runs and the lock is held.
  auto run = Kwcmd({project}, [&](pid_t pid, const std::string& out) {
    if (!sent && out.find("started") != std::string::npos) {
      sent = true;
      ::kill(pid, SIGINT);
    }
  });
  EXPECT_TRUE(sent) << run.Out;
  EXPECT_NE(run.Status, 0);
  // An owner that releases the lock leaves the file empty; leftover content would mark it as
  // abandoned.
  EXPECT_EQ(fs::file_size(lockFile), 0u) << "released, not abandoned\n" << run.Out;
  int fd = ::open(lockFile.c_str(), O_RDWR | O_CLOEXEC);
  // LOCK_NB makes a lock that is still held fail the check at once instead of hanging the test.
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
}

} // namespace
