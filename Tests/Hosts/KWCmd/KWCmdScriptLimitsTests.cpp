// Limits of the scripts in builds that kwcmd runs: the script memory limit counts the script's own
// memory whatever a parallel branch holds beside it, and an interrupt, a terminate or a hang-up
// ends a script that runs inside a long built-in of its engine.
#include <sys/stat.h>

#include <chrono>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdScriptLimitsTest : public KWCmdTest {
protected:
  static TNode RunScript(const std::string& description, const std::string& language, const std::string& text) {
    return A("action.script.run", {{"description", description}},
             {A("action.script", {{"name", "OnExecute"}, {"script", text}, {"scriptlanguage", language}})});
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void WithMemoryLimitMB(int mb) const {
    fs::create_directories(Path("config/Kilnworth8"));
    std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Scripting]\r\nScriptMemoryLimitMB=" << mb << "\r\n";
  }
  // A named pipe in the test's folder: opening one end waits for the other, reading waits for
  // the writer to close.
  std::string Fifo(const std::string& name) const {
    const std::string path = Path(name);
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0) << path;
    return path;
  }
};

// Under a limit of 64 MB a VBScript makes and drops 200 KB texts 300 times while a parallel
// branch's Python script takes 400 MB and holds it until the VBScript is through: halfway, the
// VBScript lets the Python script allocate and goes on once it holds its memory (named pipes, so
// neither waits for time). The VBScript's own memory never comes near the limit, so it passes;
// one that keeps 100 MB in an array fails with "Out of memory" on the line that stores past it.
TEST_F(KWCmdScriptLimitsTest, TheMemoryLimitCountsTheScriptsOwnMemoryBesideABranchThatHoldsMuch) {
  WithFilePackage();
  WithMemoryLimitMB(64);
  const std::string go = Fifo("go"), held = Fifo("held"), done = Fifo("done");
  // Every step runs even after an error, so the Python script is never left waiting.
  const std::string churn = "On Error Resume Next\r\n"
                            "Set sh = CreateObject(\"WScript.Shell\")\r\n"
                            "For i = 1 To 150\r\n  s = String(200000, \"x\") & i\r\nNext\r\n"
                            "failure = Err.Description\r\n"
                            "sh.Run \"sh -c \"\"echo go > " + go + "\"\"\", 0, True\r\n"
                            "sh.Run \"cat " + held + "\", 0, True\r\n"
                            "For i = 151 To 300\r\n  s = String(200000, \"x\") & i\r\nNext\r\n"
                            "If failure = \"\" Then failure = Err.Description\r\n"
                            "sh.Run \"sh -c \"\"echo done > " + done + "\"\"\", 0, True\r\n"
                            "On Error GoTo 0\r\n"
                            "If failure <> \"\" Then Err.Raise 7, , failure\r\n"
                            "Action.SetVariable \"CHURN\", Len(s)";
  const std::string hold = "kept = None\n"
                           "try:\n"
                           "    open('" + go + "').read()\n"
                           "    kept = bytearray(b'x') * (400 << 20)\n"
                           "finally:\n"
                           "    open('" + held + "', 'w').close()\n"
                           "open('" + done + "').read()\n"
                           "print('held', len(kept) >> 20, 'MB')";
  const std::string keep = "ReDim a(500)\r\nFor i = 0 To 500\r\n  a(i) = String(200000, \"x\")\r\nNext";
  Save(Path("limit.kwp8"),
       ProjectText({{"Default",
                     {A("action.group.parallel", {{"description", "Parallel"}},
                        {RunScript("Churn", "VBScript", churn), RunScript("Hold", "Python", hold)}),
                      A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%CHURN%"}}),
                      RunScript("Keep", "VBScript", keep),
                      A("action.variable.set", {{"description", "After"}, {"variablename", "R"}, {"newvalue", "after"}})}}},
                   {{"CHURN", ""}, {"R", ""}}));
  auto run = Kwcmd({Path("limit.kwp8")});
  EXPECT_TRUE(Has(run, "[Running] Information Hold: held 400 MB")) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Completed] Success Churn")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable R set to: 200003")) << run.Out;
  EXPECT_NE(run.Out.find("[Running] Error Keep: VBScript runtime error\nOut of memory\n"), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Keep: Line: 3")) << run.Out;
  EXPECT_FALSE(Has(run, "[Running] Information After: Variable R set to: after")) << run.Out;
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
}

// A script that spends its time inside one long built-in of its engine (a JavaScript join of 30
// million items runs for minutes; a VBScript statement of 128 nested Replace calls over a 25 MB
// text for a minute) ends soon after an interrupt, a terminate or a hang-up, and kwcmd exits
// TERMINATED as for any interrupted build. (The bound only tells an ended built-in from one that
// ran to its end.)
TEST_F(KWCmdScriptLimitsTest, AnInterruptEndsAScriptInsideALongBuiltIn) {
  WithFilePackage();
  std::string replaces = "Space(25000000)";
  for (int i = 0; i < 128; ++i) replaces = "Replace(" + replaces + (i % 2 ? ", \"a\", \" \")" : ", \" \", \"a\")");
  const struct {
    const char* Language;
    std::string Text;
  } scripts[] = {
      {"JavaScript", "Action.Echo('started');\r\nvar s = new Array(30000000).join('ab');\r\nAction.Echo(s.length);"},
      {"VBScript", "Action.Echo \"started\"\r\nx = Len(" + replaces + ")\r\nAction.Echo x"},
  };
  for (const auto& script : scripts) {
    Save(Path("long.kwp8"), ProjectText({{"Default", {RunScript("Long", script.Language, script.Text)}}}));
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string what = std::string(script.Language) + ", " + strsignal(signal);
      bool sent = false;
      std::chrono::steady_clock::time_point sentAt;
      auto run = Kwcmd({Path("long.kwp8")}, [&](pid_t pid, const std::string& out) {
        if (!sent && out.find("[Running] Information Long: started\n") != std::string::npos) {
          sent = true;
          sentAt = std::chrono::steady_clock::now();
          ::kill(pid, signal);
        }
      });
      ASSERT_TRUE(sent) << what << "\n" << run.Out << run.Err;
      EXPECT_LT(std::chrono::steady_clock::now() - sentAt, std::chrono::seconds(30)) << what;
      EXPECT_EQ(run.Status, 255) << what << "\n" << run.Out << run.Err;
      EXPECT_TRUE(Has(run, "[Running] Error Long: Script execution interrupted.")) << what << "\n" << run.Out;
      EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build was interrupted; exit code 9999 (TERMINATED)"})
          << what;
    }
  }
}

} // namespace
