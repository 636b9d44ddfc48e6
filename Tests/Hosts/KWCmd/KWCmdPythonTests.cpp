// What Python scripts leave to other processes and threads in a build that kwcmd runs: forked
// children and the workers of a fork pool, programs started on threads, and a script that asks
// to end the process.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

constexpr const char* kSecret = "Kw8-fork-4410";

class KWCmdPythonTest : public KWCmdTest {
protected:
  static TNode RunPython(const std::string& description, const std::string& text) {
    return A("action.script.run", {{"description", description}},
             {A("action.script", {{"name", "OnExecute"}, {"script", text}, {"scriptlanguage", "Python"}})});
  }
  // Runs a project of one list of these actions, with PW a password set to the secret (Run Script
  // is the file package's).
  TRun RunProject(const std::vector<TNode>& actions) {
    WithFilePackage();
    Save(Path("python.kwp8"), ProjectText({TList{"Default", actions}}, {{"PW", "", "btPassword"}}));
    return Kwcmd({"--var", std::string("PW=") + kSecret, Path("python.kwp8")});
  }
  std::vector<std::string> Messages() const { return ArchiveMessages(Path("python.kwl8")); }
  static size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

// A forked child writes into the log of the action whose script forked, standard error as errors,
// masked, whether it ends with os._exit or comes back out of the script (where it ends, instead
// of running the rest of the build as a copy of the engine); so do the workers of a fork pool.
// The parent's wait and the pool's end come after the children wrote: nothing waits for time.
TEST_F(KWCmdPythonTest, ForkedChildrenAndForkPoolWorkersWriteIntoTheLogOfTheirAction) {
  auto run = RunProject({
      RunPython("Fork", "import os, sys\n"
                        "pw = KWVariables.GetVariable('PW')\n"
                        "pid = os.fork()\n"
                        "if pid == 0:\n"
                        "    print('fork out', pw)\n"
                        "    print('fork err', file=sys.stderr)\n"
                        "    os._exit(0)\n"
                        "print('child status', os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))"),
      RunPython("Return", "import os, sys\n"
                          "pid = os.fork()\n"
                          "if pid == 0:\n"
                          "    print('child returns')\n"
                          "    sys.exit(4)\n"
                          "print('child status', os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))"),
      RunPython("Pool", "import multiprocessing\n"
                        "with multiprocessing.get_context('fork').Pool(2) as pool:\n"
                        "    pool.map(print, ['pool one', 'pool two'])"),
      RunPython("After", "print('after')"),
  });
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(run.Out.find(kSecret), std::string::npos) << run.Out;
  const auto lines = Lines(run.Out);
  for (const char* line : {"[Running] Information Fork: fork out *****", "[Running] Error Fork: fork err",
                           "[Running] Information Fork: child status 0", "[Running] Information Return: child returns",
                           "[Running] Information Return: child status 4", "[Running] Information Pool: pool one",
                           "[Running] Information Pool: pool two", "[Running] Information After: after"})
    EXPECT_EQ(Count(lines, line), 1u) << line << "\n" << run.Out;
  EXPECT_EQ(lines.back(), "Build succeeded (OK)") << run.Out;

  const auto messages = Messages();
  for (const char* message : {"Fork|0|fork out *****", "Fork|3|fork err", "Return|0|child returns", "Pool|0|pool one",
                              "Pool|0|pool two", "After|0|after"})
    EXPECT_EQ(Count(messages, message), 1u) << message;
  EXPECT_EQ(ArchiveRows(Path("python.kwl8"), "SELECT COUNT(*) FROM KWBuildHistory"), std::vector<std::string>{"1"});
}

// A thread keeps the log of the action whose script started it: its programs write there while
// that action runs, and into the build's own log once it has ended.
TEST_F(KWCmdPythonTest, ProgramsStartedOnAThreadWriteIntoTheLogOfTheActionThatStartedIt) {
  auto run = RunProject({
      RunPython("Start", "import subprocess, sys, threading, types\n"
                         "now = threading.Thread(target=subprocess.run, args=(['echo', 'from a thread'],))\n"
                         "now.start()\n"
                         "now.join()\n"
                         "gate = sys.modules['gate'] = types.ModuleType('gate')\n"
                         "gate.go = threading.Event()\n"
                         // The script's globals are cleared when its run ends: the thread gets what it needs.
                         "def later(go, run):\n"
                         "    go.wait()\n"
                         "    run(['sh', '-c', 'echo after the action; echo late error >&2'])\n"
                         "gate.thread = threading.Thread(target=later, args=(gate.go, subprocess.run))\n"
                         "gate.thread.start()"),
      RunPython("Finish", "import gate\n"
                          "gate.go.set()\n"
                          "gate.thread.join()\n"
                          "print('joined')"),
  });
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  // The late lines are the build's, and came before the join that waited for their program.
  const auto lines = Lines(run.Out);
  auto place = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
  const auto joined = place("[Running] Information Finish: joined");
  EXPECT_LT(place("[Running] Information Start: from a thread"), place("[Completed] Success Start")) << run.Out;
  EXPECT_LT(place("[Completed] Success Start"), place("Information: after the action")) << run.Out;
  EXPECT_LT(place("Information: after the action"), joined) << run.Out;
  EXPECT_LT(place("Error: late error"), joined) << run.Out;
  EXPECT_LT(joined, static_cast<std::ptrdiff_t>(lines.size())) << run.Out;
  const auto messages = Messages();
  for (const char* message : {"Start|0|from a thread", "Build|0|after the action", "Build|3|late error"})
    EXPECT_EQ(Count(messages, message), 1u) << message;
}

// os._exit would end kwcmd itself, with the build half done and nothing recorded: the action fails
// instead, the build stops there and is recorded as failed.
TEST_F(KWCmdPythonTest, OsExitFailsTheActionInsteadOfEndingKwcmd) {
  auto run = RunProject({RunPython("Quit", "print('before')\nimport os\nos._exit(0)"), RunPython("Never", "print('never')")});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  const auto lines = Lines(run.Out);
  EXPECT_EQ(Count(lines, "[Running] Information Quit: before"), 1u) << run.Out;
  EXPECT_EQ(Count(lines, "[Running] Error Quit: os._exit is not allowed in a build script; use sys.exit"), 1u) << run.Out;
  EXPECT_EQ(run.Out.find("never"), std::string::npos) << run.Out;
  EXPECT_EQ(lines.back(), "Build failed (RUNFAILED)") << run.Out;
  EXPECT_NE(run.Err.find("action \"Quit\" failed: os._exit is not allowed in a build script; use sys.exit"), std::string::npos)
      << run.Err;
  EXPECT_EQ(ArchiveRows(Path("python.kwl8"), "SELECT EndTime IS NOT NULL, Result, BuildStopped FROM KWBuildHistory"),
            std::vector<std::string>{"1|0|0"});
}

} // namespace
