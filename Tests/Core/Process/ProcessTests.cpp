#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.Impl.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "ProcessTestSupport.h"

using namespace Orvel;
using namespace std::chrono_literals;
using ProcessTest::Probe;

namespace {

// Records every delivery as it comes, per stream.
class TRecordingCallback : public IStdIOCallback {
public:
  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override {
    std::lock_guard guard(Lock);
    EXPECT_NE(process, nullptr);
    if (InCall++) Overlapped = true;
    Out.push_back(text);
    --InCall;
  }
  void OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) override {
    std::lock_guard guard(Lock);
    Err.push_back(text);
  }
  std::vector<std::string> Lines(const std::vector<std::string>& batches) {
    std::vector<std::string> lines;
    for (const auto& b : batches)
      for (auto& l : ProcessTest::SplitCrLf(b)) lines.push_back(l);
    return lines;
  }
  std::mutex Lock;
  std::vector<std::string> Out, Err;
  int InCall = 0;
  bool Overlapped = false;
};

std::shared_ptr<TKWProcess> NewProbe(const std::string& params) {
  auto p = MakeObject<TKWProcess>();
  p->SetExecutable(Probe());
  p->SetParams(params);
  return p;
}

std::string ExpectedLine(const char* stream, int i) {
  return std::string(stream) + " " + std::to_string(i) + " \xE2\x82\xAC\xC3\xA9\xF0\x9F\x98\x80 " + std::string(static_cast<size_t>(i % 7), 'x') +
         " \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC";
}

pid_t PidAfter(const TStringList& lines, const std::string& label) {
  for (const auto& l : lines.ToVector())
    if (l.rfind(label + " ", 0) == 0) return static_cast<pid_t>(std::stoi(l.substr(label.size() + 1)));
  return -1;
}

// ---- Output ------------------------------------------------------------------------------------

TEST(ProcessOutputTest, TenThousandInterleavedLinesArriveWholeAndInOrder) {
  auto cb = std::make_shared<TRecordingCallback>();
  auto p = NewProbe("lines 10000");
  p->SetCallBack(cb);
  ASSERT_EQ(p->Execute(), 0u);
  auto out = cb->Lines(cb->Out);
  auto err = cb->Lines(cb->Err);
  ASSERT_EQ(out.size(), 10000u);
  ASSERT_EQ(err.size(), 10000u);
  for (int i = 0; i < 10000; ++i) {
    ASSERT_EQ(out[i], ExpectedLine("out", i)) << i;
    ASSERT_EQ(err[i], ExpectedLine("err", i)) << i;
  }
  for (const auto& batch : cb->Out) EXPECT_LE(ProcessTest::SplitCrLf(batch).size(), 8u);
  EXPECT_FALSE(cb->Overlapped);
}

TEST(ProcessOutputTest, OutputListGetsBothStreamsInArrivalOrder) {
  auto p = NewProbe("lines 3000");
  TStringList lines;
  ASSERT_EQ(p->Execute(lines), 0u);
  ASSERT_EQ(lines.Count(), 6000);
  int nextOut = 0, nextErr = 0;
  for (const auto& l : lines.ToVector()) {
    if (l.rfind("out ", 0) == 0) ASSERT_EQ(l, ExpectedLine("out", nextOut++));
    else ASSERT_EQ(l, ExpectedLine("err", nextErr++));
  }
  // The list is the caller's only while the run lasts.
  auto cb = std::make_shared<TRecordingCallback>();
  p->SetCallBack(cb);
  p->SetParams("burst 2");
  p->Execute();
  EXPECT_EQ(lines.Count(), 6000);
}

// A burst shorter than the 60 ms window: the first line alone, then batches of eight, and the
// rest when the run ends.
TEST(ProcessOutputTest, BurstIsDeliveredInBatchesOfEight) {
  auto cb = std::make_shared<TRecordingCallback>();
  auto p = NewProbe("burst 20");
  p->SetCallBack(cb);
  p->Execute();
  std::vector<size_t> sizes;
  for (const auto& b : cb->Out) sizes.push_back(ProcessTest::SplitCrLf(b).size());
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 8, 8, 3}));
  EXPECT_EQ(cb->Out[0], "line 0");
}

TEST(ProcessOutputTest, WithoutAReceiverNothingIsRedirected) {
  auto p = NewProbe("exit 7");
  EXPECT_EQ(p->Execute(), 7u);
  EXPECT_EQ(p->GetLastReturn(), 7u);
  // Not waited for: 259 at once, no readers even with a callback.
  auto cb = std::make_shared<TRecordingCallback>();
  auto q = NewProbe("children 10000");
  q->SetCallBack(cb);
  q->SetWaitForCompletion(false);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(q->Execute(), STILL_ACTIVE_EXIT_CODE);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  pid_t pid = static_cast<pid_t>(q->GetProcessID());
  EXPECT_FALSE(ProcessTest::ProcessEnded(pid));
  kill(pid, SIGKILL);
  EXPECT_TRUE(cb->Out.empty());
}

// ---- Ending a program --------------------------------------------------------------------------

TEST(ProcessEndTest, TimeOutEndsTheProgramAndItsDirectChildrenOnly) {
  // The time-out leaves the probe time to start and print its children's ids, even built with
  // sanitizers on a busy machine.
  auto p = NewProbe("children 20000");
  p->SetTimeout(2000);
  TStringList lines;
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(p->Execute(lines), KILLED_EXIT_CODE);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(p->GetTimedOut());
  EXPECT_EQ(p->GetTerminateReturnCode(), KILLED_EXIT_CODE);
  pid_t child = PidAfter(lines, "child"), grandchild = PidAfter(lines, "grandchild");
  ASSERT_GT(child, 0);
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(ProcessTest::ProcessEnded(static_cast<pid_t>(p->GetProcessID())));
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return ProcessTest::ProcessEnded(child); }));
  EXPECT_FALSE(ProcessTest::ProcessEnded(grandchild));
  kill(grandchild, SIGKILL);
}

// Left running, it may still write: its output goes nowhere instead of into a closed pipe that
// would end it with SIGPIPE.
// The program waits on a FIFO until the test lets it go, so it is still running when the time-out
// ends the wait, however slowly the machine runs.
TEST(ProcessEndTest, TimeOutWithoutTerminationLeavesTheProgramRunning) {
  const std::string base = std::filesystem::temp_directory_path() / ("kw-survived-" + std::to_string(getpid()));
  const std::string marker = base + ".done", go = base + ".go";
  std::filesystem::remove(marker);
  std::filesystem::remove(go);
  ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
  pid_t pid;
  {
    auto p = MakeObject<TKWProcess>();
    p->SetExecutable("/bin/sh");
    p->SetParams("-c \"read x < " + go + "; echo late; echo late >&2; touch " + marker + "\"");
    p->SetTimeout(100);
    p->SetTerminateOnTimeout(false);
    TStringList lines;
    EXPECT_EQ(p->Execute(lines), STILL_ACTIVE_EXIT_CODE);
    EXPECT_TRUE(p->GetTimedOut());
    pid = static_cast<pid_t>(p->GetProcessID());
  }
  const bool running = !ProcessTest::ProcessEnded(pid);
  EXPECT_TRUE(running);
  if (running) std::ofstream(go) << "go\n"; // opening the FIFO waits for the program's read end
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return std::filesystem::exists(marker); }));
  std::filesystem::remove(marker);
  std::filesystem::remove(go);
}

TEST(ProcessEndTest, TerminateEventAndTerminateFromAnotherThread) {
  TEvent stop;
  auto p = NewProbe("children 20000");
  p->SetTerminateEvent(&stop);
  TStringList lines;
  std::thread signaller([&] {
    std::this_thread::sleep_for(200ms);
    stop.SetEvent();
  });
  EXPECT_EQ(p->Execute(lines), KILLED_EXIT_CODE);
  signaller.join();
  EXPECT_FALSE(p->GetTimedOut());
  pid_t child = PidAfter(lines, "child"), grandchild = PidAfter(lines, "grandchild");
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return ProcessTest::ProcessEnded(child); }));
  if (grandchild > 0) kill(grandchild, SIGKILL);

  auto q = NewProbe("sleep 20000");
  auto cb = std::make_shared<TRecordingCallback>();
  q->SetCallBack(cb);
  std::thread terminator([&] {
    ProcessTest::WaitUntil([&] { return q->GetProcessID() != 0; });
    std::this_thread::sleep_for(50ms);
    q->Terminate();
  });
  EXPECT_EQ(q->Execute(), KILLED_EXIT_CODE);
  terminator.join();
}

// ---- Starting ----------------------------------------------------------------------------------

TEST(ProcessStartTest, EnvironmentIsTheInheritedOneWithTheLinesApplied) {
  TProcessEnvironment::Set("KW_PROC_INHERITED", "here");
  TProcessEnvironment::Set("KW_PROC_REMOVED", "bye");
  auto p = NewProbe("env KW_PROC_INHERITED KW_PROC_REMOVED KW_PROC_EMPTY KW_PROC_SET KW_PROC_NOEQ");
  p->GetEnvironmentVariables().Add("KW_PROC_REMOVED=");
  p->GetEnvironmentVariables().Add("KW_PROC_EMPTY=");
  p->GetEnvironmentVariables().Add("KW_PROC_SET=a=b c");
  p->GetEnvironmentVariables().Add("KW_PROC_NOEQ");
  TStringList out;
  EXPECT_EQ(p->Execute(out), 0u);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"KW_PROC_INHERITED=here", "KW_PROC_REMOVED unset", "KW_PROC_EMPTY=",
                                                       "KW_PROC_SET=a=b c", "KW_PROC_NOEQ unset"}));
  TProcessEnvironment::Unset("KW_PROC_INHERITED");
  TProcessEnvironment::Unset("KW_PROC_REMOVED");
}

TEST(ProcessStartTest, StartingDirectoryAndSearchPath) {
  auto p = NewProbe("pwd");
  p->SetStartDir("/tmp");
  TStringList out;
  p->Execute(out);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"/tmp"}));

  auto q = NewProbe("pwd");
  out.Clear();
  q->Execute(out);
  EXPECT_EQ(q->GetStartDir(), std::filesystem::current_path().string()); // empty: the current one, kept

  // A bare name is looked up on PATH.
  auto r = MakeObject<TKWProcess>();
  r->SetExecutable("printf");
  r->SetParams("\"%s|\" \"a b\" c");
  out.Clear();
  r->Execute(out);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"a b|c|"}));
}

TEST(ProcessStartTest, FailuresRaiseWithTheSystemCode) {
  auto p = MakeObject<TKWProcess>();
  p->SetExecutable("  ");
  try {
    p->Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "IProcess - Executable property not set");
  }
  p->SetExecutable("/nonexistent/kw-tool");
  try {
    p->Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to execute program. Error : " + SysErrorMessage(ENOENT));
  }
  EXPECT_EQ(p->GetLastReturn(), static_cast<uint32_t>(ENOENT));
  EXPECT_EQ(p->GetLastErrorMessage(), SysErrorMessage(ENOENT));

  auto q = NewProbe("cat");
  q->SetInputFile("/nonexistent/input.txt");
  TStringList out;
  EXPECT_THROW(
      {
        try {
          q->Execute(out);
        } catch (const Exception& e) {
          EXPECT_STREQ(e.what(), "IProcess - InputFile not found!");
          throw;
        }
      },
      Exception);

  auto r = NewProbe("pwd");
  r->SetStartDir("/nonexistent/dir");
  EXPECT_THROW(r->Execute(out), Exception);
  EXPECT_EQ(r->GetLastReturn(), static_cast<uint32_t>(ENOENT));
}

TEST(ProcessStartTest, StandardInputFromWritesOrFromAFile) {
  auto p = NewProbe("readline");
  p->SetRedirectStdIn(true);
  TStringList out;
  std::thread feeder([&] { ProcessTest::WaitUntil([&] { return p->WriteLn("hello there"); }); });
  EXPECT_EQ(p->Execute(out), 0u);
  feeder.join();
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"got hello there"}));
  EXPECT_FALSE(p->WriteString("late"));

  std::string file = std::filesystem::temp_directory_path() / ("kw-process-input-" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << "from file\nsecond\n";
  auto q = NewProbe("cat");
  q->SetInputFile(file);
  q->SetRedirectStdIn(true);
  std::atomic<bool> wrote{false};
  auto cb = std::make_shared<TRecordingCallback>();
  q->SetCallBack(cb);
  std::thread writer([&] {
    ProcessTest::WaitUntil([&] { return q->GetProcessID() != 0; }, 2s);
    wrote = q->WriteString("ignored"); // no writer when a file feeds the input
  });
  EXPECT_EQ(q->Execute(), 0u);
  writer.join();
  EXPECT_FALSE(wrote);
  EXPECT_EQ(cb->Lines(cb->Out), (std::vector<std::string>{"from file", "second"}));
  std::filesystem::remove(file);

  // Without redirected input the program reads the end of input at once.
  auto r = NewProbe("cat");
  EXPECT_EQ(r->Execute(out), 0u);
}

TEST(ProcessStartTest, PropertiesAsStored) {
  auto p = MakeObject<TKWProcess>();
  EXPECT_TRUE(p->GetRedirectStdOut());
  EXPECT_TRUE(p->GetRedirectStdErr());
  EXPECT_FALSE(p->GetRedirectStdIn());
  EXPECT_TRUE(p->GetHideWindow());
  EXPECT_EQ(p->GetTerminateReturnCode(), CANCELLED_EXIT_CODE);
  EXPECT_TRUE(p->GetTerminateOnTimeout());
  EXPECT_EQ(p->GetEncoding(), TTextEncoding::OEM());

  const std::pair<const char*, const char*> exes[] = {
      {"\"/opt/my tools/run\"", "/opt/my tools/run"}, {"'/bin/x'", "/bin/x"}, {"\"\"", "\"\""}, {"'a\"", "'a\""}};
  for (auto [given, stored] : exes) {
    p->SetExecutable(given);
    EXPECT_EQ(p->GetExecutable(), stored) << given;
  }
  p->SetExecutable("\"/opt/my tools/run\"");
  p->SetParams("-x 1");
  EXPECT_EQ(p->CommandLine(), "\"/opt/my tools/run\" -x 1");
  p->SetExecutable("/bin/tool");
  p->SetParams("");
  EXPECT_EQ(p->CommandLine(), "/bin/tool");

  p->SetImpersonateUserName("CORP\\builder");
  EXPECT_EQ(p->GetImpersonateUserName(), "builder@CORP");
  p->SetImpersonateUserName("A\\B\\c");
  EXPECT_EQ(p->GetImpersonateUserName(), "B\\c@A");
  p->SetImpersonateUserName("plain");
  EXPECT_EQ(p->GetImpersonateUserName(), "plain");
}

TEST(ProcessStartTest, ContainerGivesANewObjectEachTime) {
  Process::Impl::RegisterTypes();
  auto a = TProcess::NewProcess();
  auto b = TProcess::NewProcess();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_NE(std::dynamic_pointer_cast<TKWProcess>(a), nullptr);
  EXPECT_EQ(a->GetRefCount(), 1);
}

// ---- Processor affinity ------------------------------------------------------------------------

TEST(ProcessAffinityTest, RefusedMaskNeverLeavesAProgramRunning) {
  uint32_t system = GetSystemProcessorAffinity();
  if (system == 0xFFFFFFFFu) GTEST_SKIP() << "every bit of the mask is a processor here";
  uint32_t bad = ~system & (0u - (~system)); // the lowest bit the system lacks
  std::string marker = std::filesystem::temp_directory_path() / ("kw-affinity-" + std::to_string(getpid()));
  std::filesystem::remove(marker);
  auto p = NewProbe("touch " + marker);
  p->SetProcessorAffinity(bad | (system & (0u - system)));
  TStringList out;
  try {
    p->Execute(out);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Process affinity mask " + std::to_string(bad | (system & (0u - system))) + " is not valid on this system.");
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ProcessAffinityTest, ProgramRunsOnTheMaskFromItsStart) {
  uint32_t system = GetSystemProcessorAffinity();
  uint32_t lowest = system & (0u - system);
  auto p = NewProbe("affinity");
  p->SetProcessorAffinity(lowest);
  TStringList out;
  EXPECT_EQ(p->Execute(out), 0u);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{std::to_string(lowest)}));
  // The starting thread gets its own mask back.
  EXPECT_EQ(GetSystemProcessorAffinity(), system);
}

// ---- Running as another user -------------------------------------------------------------------

class ProcessRunAsTest : public testing::Test {
protected:
  void TearDown() override { SetUserAuthenticator({}); }
};

TEST_F(ProcessRunAsTest, FailureNamesProgramAndUserButNeverThePassword) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  SetUserAuthenticator([](const std::string&, const std::string&) { return false; });
  auto p = MakeObject<TKWProcess>();
  p->SetExecutable("/usr/bin/id");
  p->SetParams("-u --password=Secr3tValue");
  p->SetImpersonateUser(true);
  p->SetImpersonateUserName("nobody");
  p->SetImpersonateUserPassword("Secr3tValue");
  try {
    p->Execute();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to execute program /usr/bin/id as user nobody. Error : " + SysErrorMessage(EACCES));
    EXPECT_EQ(e.Message().find("Secr3tValue"), std::string::npos);
  }
  p->SetImpersonateUserName("no-such-user-kw");
  EXPECT_THROW(p->Execute(), Exception);
  EXPECT_EQ(p->GetLastReturn(), static_cast<uint32_t>(EACCES)); // unknown users fail like bad passwords
}

TEST_F(ProcessRunAsTest, ProgramRunsAsTheUserWithItsProfile) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  std::string seen;
  SetUserAuthenticator([&](const std::string& user, const std::string& password) {
    seen = user + ":" + password;
    return true;
  });
  auto p = MakeObject<TKWProcess>();
  p->SetExecutable("/bin/sh");
  p->SetParams("-c \"id -u; echo $HOME\"");
  p->SetStartDir("/");
  p->SetImpersonateUser(true);
  p->SetImpersonateUserName("LOCAL\\nobody");
  p->SetImpersonateUserPassword("pw");
  TStringList out;
  EXPECT_EQ(p->Execute(out), 0u);
  EXPECT_EQ(seen, "nobody:pw");
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{std::to_string(nobody->pw_uid), nobody->pw_dir}));

  // Network credentials only: the program runs as this user.
  p->SetImpersonateUserNetCredsOnly(true);
  p->SetParams("-c \"id -u\"");
  out.Clear();
  p->Execute(out);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{std::to_string(geteuid())}));
}

// ---- Dialog monitor ----------------------------------------------------------------------------

TEST(ProcessDialogMonitorTest, MonitorFollowsTheProgramsLife) {
  auto p = NewProbe("sleep 300");
  p->SetUseDialogMonitor(true);
  auto cb = std::make_shared<TRecordingCallback>();
  p->SetCallBack(cb);
  std::shared_ptr<IKWDialogMonitor> during;
  std::thread watcher([&] {
    ProcessTest::WaitUntil([&] { return p->GetErrorDialogMonitor() != nullptr; });
    during = p->GetErrorDialogMonitor();
    if (during) {
      EXPECT_TRUE(during->IsMonitoring());
    }
  });
  p->Execute();
  watcher.join();
  auto monitor = p->GetErrorDialogMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(ProcessTest::WaitUntil([&] { return !monitor->IsMonitoring(); }));
  EXPECT_EQ(monitor->GetDialogState(), dsNoDialog);
  EXPECT_EQ(monitor->GetDialogText(), "");

  auto none = CreateDialogMonitor(0x7FFFFFF0);
  EXPECT_FALSE(none->IsMonitoring());
  EXPECT_EQ(none->GetDialogState(), dsNoDialog);

  p->SetUseDialogMonitor(false);
  p->Execute();
  EXPECT_EQ(p->GetErrorDialogMonitor(), nullptr);
}

// ---- Windows command-line rules ----------------------------------------------------------------

TEST(CommandLineSplitTest, WindowsRules) {
  using V = std::vector<std::string>;
  const std::pair<const char*, V> cases[] = {
      {"a b\tc", V{"a", "b", "c"}},
      {"  \"a b\" c  ", V{"a b", "c"}},
      {"a\"b c\"d", V{"ab cd"}},
      {"\"\"", V{""}},
      {"\"a\"\"b\"", V{"a\"b"}},          // "" inside quotes is one quote
      {"a\\\\\"b c\"", V{"a\\b c"}},      // 2n backslashes + quote: n, and the quote groups
      {"a\\\"b", V{"a\"b"}},              // 2n+1: n and a literal quote
      {"C:\\dir\\ x", V{"C:\\dir\\", "x"}}, // backslashes elsewhere are literal
      {"'single quoted'", V{"'single", "quoted'"}},
      {"", V{}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(SplitCommandLineArgs(text), expected) << text;
  EXPECT_EQ(SplitCommandLine("\"C:\\My Tools\\x.exe\"\"y\" -a \"b c\""), (V{"C:\\My Tools\\x.exe", "y", "-a", "b c"}));
  EXPECT_EQ(SplitCommandLine("tool\\\"x -a"), (V{"tool\\\"x", "-a"}));
}

} // namespace
