// JavaScript script events in builds that kwcmd runs: conditions, BeforeAction, Run Script with
// the global functions and the action object, message boxes that never wait.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Builds projects whose actions carry JavaScript events, runs them through Kwcmd and reads the
// effect of the scripts from log lines, standard error and the exit status. Js makes the event
// node, which SetVar hangs under a variable action and RunScript under a script action. Scripts
// show their results through project variables, which a later action expands into a line that Has
// can look up. Two tests copy a ready project with Fixture instead.
class KWCmdScriptTest : public KWCmdTest {
protected:
  static TNode Js(const std::string& event, const std::string& text) {
    return A("action.script", {{"name", event}, {"script", text}, {"scriptlanguage", "JavaScript"}});
  }
  static TNode SetVar(const std::string& description, const std::string& name, const std::string& value,
                      std::vector<TNode> scripts = {}) {
    return A("action.variable.set", {{"description", description}, {"variablename", name}, {"newvalue", value}}, std::move(scripts));
  }
  static TNode RunScript(const std::string& description, const std::string& text) {
    return A("action.script.run", {{"description", description}}, {Js("OnExecute", text)});
  }
  // Compares whole lines, prefix included. Tests that know just part of a line search run.Out
  // directly.
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A fixture copied into the private folder, so that its log archive is written there.
  std::string Fixture(const std::string& name) const {
    // copy_file throws if the target exists, so a test can copy a given fixture once.
    fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/JavaScript/" + name, Path(name));
    return Path(name);
  }
};

TEST_F(KWCmdScriptTest, ConditionsAndBeforeActionDecideWhatRuns) {
  const std::string project = Path("conditions.kwp8");
  // N is 2, so "N > 3" holds Guarded back and "N == 2" lets Runs through. Skipped has no
  // condition; its BeforeAction sets SkipAction instead.
  Save(project, ProjectText({{"Default",
                              {SetVar("Guarded", "R", "guarded", {Js("Condition", "N > 3")}),
                               SetVar("Skipped", "R", "skipped", {Js("BeforeAction", "SkipAction = true;")}),
                               SetVar("Runs", "S", "ran", {Js("Condition", "N == 2")})}}},
                            {{"N", "2", "btInteger"}, {"R", ""}, {"S", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Guarded: Action Skipped because Condition evaluated to False")) << run.Out;
  // Covers Guarded and Skipped together, the two actions that would set R; Runs writes to S.
  EXPECT_EQ(run.Out.find("Variable R set to"), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Runs: Variable S set to: ran")) << run.Out;
}

TEST_F(KWCmdScriptTest, RunScriptUsesTheActionAndTheGlobalFunctions) {
  // Run Script belongs to the file package, so this comes before the run.
  WithFilePackage();
  const std::string project = Path("runscript.kwp8");
  Save(project,
       ProjectText({{"Default",
                     {RunScript("Set V", "WScript.SetVariable('V', ExtractMinorVer('4.7.1'));"),
                      RunScript("Ask", "var answer = MessageBox('Go on?', 'Question', mbYESNOCANCEL + mbDEFBUTTON2); "
                                       "WScript.SetVariable('A', answer == mrNO ? 'no' : 'other');"),
                      SetVar("Show", "R", "%V% %A%"),
                      RunScript("Refuse", "ActionResult = false;"), SetVar("Never", "R", "never")}}},
                   {{"V", ""}, {"A", ""}, {"R", ""}}));
  auto run = Kwcmd({project});
  EXPECT_NE(run.Status, 0) << run.Out << run.Err;
  // ExtractMinorVer takes 7 from 4.7.1. The box answers with its default, the second of Yes, No
  // and Cancel, so A becomes "no".
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable R set to: 7 no")) << run.Out;
  EXPECT_NE(run.Out.find("Go on?"), std::string::npos) << "the message box logs its text and answers at once\n" << run.Out;
  EXPECT_NE(run.Err.find("kwcmd: Question: Go on?"), std::string::npos) << "and shows it on the console\n" << run.Err;
  // Refuse sets ActionResult to false, which fails the build before the last action. The search is
  // case-sensitive and looks for the value, not the description "Never".
  EXPECT_EQ(run.Out.find("never"), std::string::npos) << run.Out;
}

TEST_F(KWCmdScriptTest, EventsCallTheProjectGlobalScriptWhoseErrorsSayWhereTheyAre) {
  auto run = Kwcmd({Fixture("events.kwp8")});
  // The script error in Broken is logged as an error but doesn't fail the build.
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable R set to: 42")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Broken: Error Executing script : BeforeAction")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Broken: In Project Global Script, Line: 6")) << run.Out;
}

TEST_F(KWCmdScriptTest, CtrlCEndsABusyScript) {
  // The callback may see the same output again, so the flag limits it to one signal.
  bool sent = false;
  auto run = Kwcmd({Fixture("loop.kwp8")}, [&](pid_t pid, const std::string& out) {
    // Waits for the script's own message, so the interrupt lands while the script is running and
    // not during startup.
    if (!sent && out.find("[Running] Information Loop: looping\n") != std::string::npos) {
      sent = true;
      ::kill(pid, SIGINT);
    }
  });
  // If the message never came, no signal was sent and the checks below would be pointless.
  ASSERT_TRUE(sent) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Loop: Script execution interrupted.")) << run.Out;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build was interrupted; exit code 9999 (TERMINATED)"}) << run.Out;
}

} // namespace
