// VBScript script events in builds that kwcmd runs: conditions, BeforeAction, Option Explicit
// from the script options, and Run Script actions that use the objects scripts create.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdVBScriptTest : public KWCmdTest {
protected:
  static TNode Vbs(const std::string& event, const std::string& text) {
    return A("action.script", {{"name", event}, {"script", text}, {"scriptlanguage", "VBScript"}});
  }
  static TNode SetVar(const std::string& description, const std::string& name, const std::string& value,
                      std::vector<TNode> scripts = {}) {
    return A("action.variable.set", {{"description", description}, {"variablename", name}, {"newvalue", value}},
             std::move(scripts));
  }
  static TNode RunScript(const std::string& description, const std::string& text) {
    return A("action.script.run", {{"description", description}}, {Vbs("OnExecute", text)});
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  void WithOptionExplicit() const {
    fs::create_directories(Path("config/Kilnworth8"));
    std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Scripting]\r\nOptionExplicit=1\r\n";
  }
};

TEST_F(KWCmdVBScriptTest, ConditionsAndBeforeActionDecideWhatRuns) {
  const std::string project = Path("conditions.kwp8");
  Save(project, ProjectText({{"Default",
                              {SetVar("Guarded", "R", "guarded", {Vbs("Condition", "Len(NAME) > 3")}),
                               SetVar("Skipped", "R", "skipped", {Vbs("BeforeAction", "SkipAction = True")}),
                               SetVar("Runs", "S", "ran", {Vbs("Condition", "NAME = \"ab\" And N * 2 = 4")})}}},
                            {{"NAME", "ab"}, {"N", "2", "btInteger"}, {"R", ""}, {"S", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Guarded: Action Skipped because Condition evaluated to False")) << run.Out;
  EXPECT_EQ(run.Out.find("Variable R set to"), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Runs: Variable S set to: ran")) << run.Out;
}

// With the script option on, every event starts with Option Explicit: a name the script never
// declared fails the event, while the build's variables and the event's parameters count as
// declared.
TEST_F(KWCmdVBScriptTest, OptionExplicitFailsAnEventThatUsesAnUndeclaredName) {
  WithOptionExplicit();
  const std::string project = Path("explicit.kwp8");
  Save(project, ProjectText({{"Default",
                              {SetVar("Declared", "R", "declared", {Vbs("BeforeAction", "Dim n\r\nn = Len(NAME)\r\nSkipAction = n > 5")}),
                               SetVar("Undeclared", "S", "never", {Vbs("BeforeAction", "total = 1")})}}},
                            {{"NAME", "ab"}, {"R", ""}, {"S", ""}}));
  auto run = Kwcmd({project});
  EXPECT_NE(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Declared: Variable R set to: declared")) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Undeclared: Error Executing script : BeforeAction")) << run.Out;
  EXPECT_NE(run.Out.find("Variable is undefined"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Variable S set to"), std::string::npos) << run.Out;
}

// A Run Script action writes a file with FileSystemObject, reads it back line by line, counts
// its words in a Dictionary and sets a build variable; WScript.Shell runs a program without a
// shell and answers its exit code; an unknown class is error 429.
TEST_F(KWCmdVBScriptTest, RunScriptUsesTheObjectsScriptsCreate) {
  WithFilePackage();
  const std::string file = Path("words.txt");
  const std::string project = Path("objects.kwp8");
  const std::string count =
      "Set fso = CreateObject(\"Scripting.FileSystemObject\")\r\n"
      "Set out = fso.CreateTextFile(\"" + file + "\", True)\r\n"
      "out.WriteLine \"the cat\"\r\nout.WriteLine \"the dog the end\"\r\nout.Close\r\n"
      "Set words = CreateObject(\"Scripting.Dictionary\")\r\n"
      "Set inp = fso.OpenTextFile(\"" + file + "\", ForReading)\r\n"
      "Do Until inp.AtEndOfStream\r\n"
      "  For Each w In Split(inp.ReadLine, \" \")\r\n"
      "    If words.Exists(w) Then words(w) = words(w) + 1 Else words.Add w, 1\r\n"
      "  Next\r\n"
      "Loop\r\ninp.Close\r\n"
      "Action.SetVariable \"COUNTS\", words.Count & \" \" & words(\"the\")";
  const std::string shell = "Set sh = CreateObject(\"WScript.Shell\")\r\n"
                            "Action.SetVariable \"CODE\", sh.Run(\"sh -c \"\"exit 3\"\"\", 0, True)";
  const std::string missing = "On Error Resume Next\r\nSet o = CreateObject(\"No.Such.Object\")\r\n"
                              "Action.SetVariable \"ERR\", Err.Number";
  Save(project, ProjectText({{"Default",
                              {RunScript("Count", count), RunScript("Shell", shell), RunScript("Missing", missing),
                               SetVar("Show", "R", "%COUNTS%|%CODE%|%ERR%")}}},
                            {{"COUNTS", ""}, {"CODE", ""}, {"ERR", ""}, {"R", ""}}));
  auto run = Kwcmd({project});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable R set to: 4 3|3|429")) << run.Out;
}

} // namespace

// KWVars("R") is the variable R through the object's default member, for writing as for reading.
TEST_F(KWCmdVBScriptTest, AssigningThroughTheVariablesDefaultMemberSetsTheVariable) {
  const std::string project = Path("defaultmember.kwp8");
  Save(project, ProjectText({{"Default",
                              {SetVar("Assign", "S", "set", {Vbs("BeforeAction", "KWVars(\"R\") = 5\r\nKWVars(\"T\") = KWVars(\"R\") * 2")}),
                               SetVar("Show", "Q", "%R% %T%"),
                               SetVar("Unknown", "Q", "never", {Vbs("BeforeAction", "KWVars(\"NOSUCH\") = 1")})}}},
                            {{"R", "0", "btInteger"}, {"T", ""}, {"S", ""}, {"Q", ""}}));
  auto run = Kwcmd({project});
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable Q set to: 5 10")) << run.Out << run.Err;
  EXPECT_EQ(run.Out.find("Unknown runtime error"), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Unknown: Error Executing script : BeforeAction")) << "a name that is no variable fails\n"
                                                                                          << run.Out;
}

// The script memory limit holds in kwcmd, whatever allocator kwcmd runs with: a script that keeps
// a hundred megabytes fails with "Out of memory" under a limit of 16 MB, while one that keeps a
// megabyte runs, and so does one that makes and drops a hundred megabytes a megabyte at a time.
TEST_F(KWCmdVBScriptTest, TheScriptMemoryLimitEndsARunScriptThatHoldsTooMuch) {
  WithFilePackage();
  fs::create_directories(Path("config/Kilnworth8"));
  std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Scripting]\r\nScriptMemoryLimitMB=16\r\n";
  const std::string project = Path("memory.kwp8");
  auto fill = [](int size) {
    return "ReDim a(1000)\r\nFor i = 0 To 1000\r\n  a(i) = String(" + std::to_string(size) + ", \"x\")\r\nNext\r\n"
           "Action.SetVariable \"R\", Len(a(1000))";
  };
  const std::string churn = "For i = 1 To 100\r\n  s = String(1000000, \"x\") & i\r\nNext\r\nAction.SetVariable \"C\", Len(s)";
  Save(project, ProjectText({{"Default", {RunScript("Small", fill(1000)), RunScript("Churn", churn), SetVar("Show", "S", "%R% %C%"),
                                          RunScript("Large", fill(100000)), SetVar("After", "S", "%R%")}}},
                            {{"R", ""}, {"C", ""}, {"S", ""}}));
  auto run = Kwcmd({project});
  EXPECT_NE(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Show: Variable S set to: 1000 1000003")) << run.Out;
  EXPECT_NE(run.Out.find("Out of memory"), std::string::npos) << run.Out;
  EXPECT_FALSE(Has(run, "[Running] Information After: Variable S set to: 100000")) << run.Out;
}
