#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "ProcessTestSupport.h"

using namespace Orvel;
using namespace std::chrono_literals;
using ProcessTest::Probe;
namespace fs = std::filesystem;

namespace {

// Each test gets a temporary folder of its own, so the capture files it leaves can be counted.
class RunProcessTest : public testing::Test {
protected:
  void SetUp() override {
    FOldTmp = TProcessEnvironment::Get("TMPDIR");
    FHadTmp = !FOldTmp.empty();
    FDir = fs::temp_directory_path() / ("kw-runprocess-" + std::to_string(getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(FDir);
    TProcessEnvironment::Set("TMPDIR", FDir.string());
  }
  void TearDown() override {
    if (FHadTmp) TProcessEnvironment::Set("TMPDIR", FOldTmp);
    else TProcessEnvironment::Unset("TMPDIR");
    fs::remove_all(FDir);
  }
  size_t CaptureFiles() const {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(FDir))
      if (e.path().filename().string().rfind("kwo", 0) == 0) ++n;
    return n;
  }
  fs::path FDir;
  std::string FOldTmp;
  bool FHadTmp = false;
};

TEST_F(RunProcessTest, CapturesBothStreamsAndReturnsTheExitCode) {
  TStringList out;
  out.Add("stale");
  EXPECT_EQ(RunProcess(Probe(), "lines 3", true, true, "", &out, nullptr), 0);
  EXPECT_EQ(out.Count(), 6);
  EXPECT_EQ(out[0].rfind("out 0 ", 0), 0u);
  EXPECT_EQ(CaptureFiles(), 0u);
  EXPECT_EQ(RunProcess(Probe(), "exit 42", true, true, "", &out, nullptr), 42);
  EXPECT_EQ(out.Count(), 0); // nothing written: the content is replaced by the empty text
}

TEST_F(RunProcessTest, CommandLineQuotesAProgramWithBlanks) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"/opt/my tools/run", "-a", "\"/opt/my tools/run\" -a"},
      {"\"/opt/my tools/run\"", "-a", "\"/opt/my tools/run\" -a"},
      {"/bin/tool", "", "/bin/tool "},
  };
  for (auto [program, params, expected] : cases) EXPECT_EQ(RunProcessCommandLine(program, params), expected);

  fs::path dir = FDir / "my tools";
  fs::create_directories(dir);
  fs::copy_file(Probe(), dir / "probe");
  TStringList out;
  EXPECT_EQ(RunProcess((dir / "probe").string(), "args \"x y\"", true, true, FDir.string(), &out, nullptr), 0);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"[x y]"}));
}

TEST_F(RunProcessTest, NotWaitingCapturesNothing) {
  TStringList out;
  out.Add("kept");
  std::string marker = (FDir / "ran").string();
  EXPECT_EQ(RunProcess(Probe(), "touch " + marker, true, false, "", &out, nullptr), 0);
  EXPECT_EQ(CaptureFiles(), 0u);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return fs::exists(marker); }));
}

// Output nobody captures goes to the caller's line procedure, never into this process's streams.
TEST_F(RunProcessTest, UncapturedOutputGoesToTheLineProcedure) {
  std::mutex lock;
  std::vector<std::string> lines;
  auto proc = [&](const std::string& line, bool stdErr) {
    std::lock_guard guard(lock);
    lines.push_back((stdErr ? "err: " : "out: ") + line);
  };
  EXPECT_EQ(RunProcess("/bin/sh", "-c \"echo one; echo two >&2; exit 3\"", true, true, "", nullptr, nullptr, proc), 3);
  std::lock_guard guard(lock);
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"err: two", "out: one"}));
}

TEST_F(RunProcessTest, CancellingLeavesOnlyTheTerminatedLine) {
  TEvent cancel;
  TStringList out;
  std::thread canceller([&] {
    std::this_thread::sleep_for(100ms);
    cancel.SetEvent();
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProcess(Probe(), "sleep 20000", true, true, "", &out, &cancel), 999);
  canceller.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"Process Terminated!"}));
  EXPECT_EQ(CaptureFiles(), 0u);
}

TEST_F(RunProcessTest, MissingProgramReportsTheSystemError) {
  TStringList out;
  EXPECT_EQ(RunProcess("/nonexistent/tool", "", true, true, "", &out, nullptr), ENOENT);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"Failed to execute program. Error : " + SysErrorMessage(ENOENT)}));
  EXPECT_EQ(CaptureFiles(), 0u);
  EXPECT_EQ(RunProcess("/nonexistent/tool", "", true, true, "", nullptr, nullptr), ENOENT);
}

} // namespace
