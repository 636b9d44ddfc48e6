// Shell Execute and Close Process against real programs.
#include "KWFileFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

using KWFileProcessTest = KWFileTest;

// A shell that has set up its signal handling before the test goes on.
struct TChild {
  // Holds -1 until the fork. Afterwards it is the id the tests give to the action as ProcessID and
  // the one Wait() collects.
  pid_t Pid = -1;
  // Returns once the child has written its first byte, so a script has to echo after its trap is
  // set. Without this wait the signal could arrive before the trap and end the child too early.
  explicit TChild(const std::string& script) {
    int ready[2];
    EXPECT_EQ(::pipe(ready), 0);
    Pid = ::fork();
    // The child's standard output becomes the pipe, and exec then replaces the process. The 127 is
    // reached only if exec fails, and _exit keeps the child from running the test program's own
    // exit handling.
    if (Pid == 0) {
      ::dup2(ready[1], 1);
      ::execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(ready[1]);
    // The parent has closed its write end, so a child that dies without writing makes the read
    // return 0 instead of blocking for good.
    char c = 0;
    EXPECT_EQ(::read(ready[0], &c, 1), 1) << "the child says it is ready";
    ::close(ready[0]);
  }
  // The signal that ended the child, 0 for a normal exit.
  int Wait() {
    // Waiting also removes the finished child from the process table. Until then its id still
    // exists, which matters to a test that expects the process to be gone.
    int status = 0;
    ::waitpid(Pid, &status, 0);
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
};

TEST_F(KWFileProcessTest, CloseProcessSignalsOnlyAProcessItCanName) {
  struct Case {
    const char* id;
    const char* line;
  };
  // Text that is not wholly a number is reported as 99999999, even when it starts with digits like
  // 12x. The values 0 and -1 do parse and are refused by value: to kill() they mean the caller's
  // own process group and every process it may signal.
  for (const Case& c : {Case{"abc", "Invalid Process ID : 99999999"}, Case{"12x", "Invalid Process ID : 99999999"},
                        Case{"0", "Invalid Process ID : 0"}, Case{"-1", "Invalid Process ID : -1"}}) {
    auto a = Make("action.process.close", {{"ProcessID", c.id}});
    EXPECT_FALSE(Run(a)) << c.id;
    EXPECT_TRUE(Logged(c.line, TStatusTag::Error)) << Dump();
    EXPECT_FALSE(LoggedContaining("Sending main window")) << c.id << ": nothing is signalled";
  }
}

TEST_F(KWFileProcessTest, CloseProcessEndsAProgramThatIgnoresTheRequest) {
  // An ignored signal stays ignored across exec, so sleep inherits the trap. Exec also keeps the
  // process id, so Pid names sleep itself and not a shell above it.
  TChild child("trap '' INT; echo ready; exec sleep 60");
  auto a = Make("action.process.close", {{"ProcessID", std::to_string(child.Pid)}, {"Timeout", "True"},
                                         {"TimeoutLimit", "3"}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Sending main window a WM_QUIT message", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Timed out waiting for process to close. Terminating process.", TStatusTag::Information)) << Dump();
  // SIGKILL cannot be ignored, so it shows that the forced end after the timeout did the work and
  // not the request.
  EXPECT_EQ(child.Wait(), SIGKILL);
  EXPECT_EQ(a->GetFormattedDescription(), "Quit Process [ PID:" + std::to_string(child.Pid) + " ]");

  // Nothing is trapped this time. SendWMClose makes the request a SIGTERM, which ends sleep by
  // itself, so the forced end must not show up in the log.
  TChild polite("echo ready; exec sleep 60");
  auto b = Make("action.process.close", {{"ProcessID", std::to_string(polite.Pid)}, {"Timeout", "True"},
                                         {"SendWMClose", "True"}});
  ASSERT_TRUE(Run(b)) << Dump();
  EXPECT_TRUE(Logged("Sending main window a WM_CLOSE message", TStatusTag::Information));
  EXPECT_FALSE(LoggedContaining("Terminating")) << Dump();
  EXPECT_EQ(polite.Wait(), SIGTERM);

  // Once it is gone, there is nothing to close.
  EXPECT_FALSE(Run(b));
  EXPECT_TRUE(Logged("A window handle for the desired process ID could not be found.", TStatusTag::Error));
}

TEST_F(KWFileProcessTest, ShellExecuteRunsTheVerbsProgramInTheWorkingFolder) {
  TFakeTool tool(Dir / "bin", "printer");
  // In the verb's command line %* takes the parameters and %1 the file. The quoted "a b" stays one
  // argument, so -n 2 "a b" adds three arguments between -o and the document's path.
  FileSettings({{"ShellVerb.print", tool.Path() + " -o %* %1"}});
  WriteFile(Dir / "doc.txt", "D");
  fs::create_directory(Dir / "work");
  auto a = Make("action.shell.execute", {{"FileSpec", S(Dir / "doc.txt")}, {"Parameters", "-n 2 \"a b\""},
                                         {"WorkingDir", S(Dir / "work")}, {"WaitForCompletion", "True"}});
  ASSERT_TRUE(Run(a)) << Dump();
  auto calls = tool.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Args, (std::vector<std::string>{"-o", "-n", "2", "a b", S(Dir / "doc.txt")}));
  EXPECT_EQ(calls[0].Cwd, S(Dir / "work"));

  // Only the print verb was configured, so explore has no program and the run fails with the verb
  // named in the message.
  auto edit = Make("action.shell.execute", {{"FileSpec", S(Dir / "doc.txt")}, {"Action", "explore"}});
  EXPECT_FALSE(Run(edit));
  EXPECT_TRUE(Logged("ShellExecute Failed with error: No application is associated with the verb \"explore\"",
                     TStatusTag::Error))
      << Dump();
  // FileSpec has to be a file: the folder is there, yet it is refused with the same message as a
  // missing path.
  auto folder = Make("action.shell.execute", {{"FileSpec", S(Dir / "work")}});
  EXPECT_FALSE(Run(folder));
  EXPECT_TRUE(Logged("File does not exist: " + S(Dir / "work"), TStatusTag::Error));
  FileSettings({});
}

TEST_F(KWFileProcessTest, ShellExecuteRefusesAWildcardThroughTheMessageBox) {
  std::vector<std::string> shown;
  // The hook answers in place of a dialog. It refers to the local list shown, so it has to be
  // removed before the test ends.
  SetMessageBoxHook([&](const std::string& text, const std::string&, int) {
    shown.push_back(text);
    return mrOK;
  });
  auto a = Make("action.shell.execute", {{"FileSpec", "/tmp/a.txt"}});
  // The wildcard is refused while the property is being set, not at run time, and the earlier
  // value stays in place.
  SetPropAsString(*a, "FileSpec", "/tmp/*.txt");
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(GetPropAsString(*a, "FileSpec"), "/tmp/a.txt");
  EXPECT_EQ(shown, (std::vector<std::string>{"Wildcards are not allowed.  Use with the FileIterator action to perform "
                                             "action on multiple files."}));
  EXPECT_EQ(a->GetFormattedDescription(), "Shell Execute [ print /tmp/a.txt ]");
}

} // namespace
