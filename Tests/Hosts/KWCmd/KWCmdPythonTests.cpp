// What Python scripts leave to other threads in a build that kwcmd runs: programs started on
// threads.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdPythonTest : public KWCmdTest {
protected:
  static TNode RunPython(const std::string& description, const std::string& text) {
    return A("action.script.run", {{"description", description}},
             {A("action.script", {{"name", "OnExecute"}, {"script", text}, {"scriptlanguage", "Python"}})});
  }
  // Runs a project of one list of these actions (Run Script is the file package's).
  TRun RunProject(const std::vector<TNode>& actions) {
    WithFilePackage();
    Save(Path("python.kwp8"), ProjectText({TList{"Default", actions}}));
    return Kwcmd({Path("python.kwp8")});
  }
  // The messages of the archive's build as "item|tag|message", the build's own under "Build",
  // in the order they came.
  std::vector<std::string> Messages() const {
    return ArchiveRows(Path("python.kwl8"), "SELECT CASE l.LogType WHEN 1 THEN 'Build' ELSE l.ItemName END, m.Tag, m.Message "
                                            "FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID ORDER BY m.MessageID");
  }
  static size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
};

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

} // namespace
