// Python script events in whole builds: a project with Python conditions and BeforeAction
// scripts is written, loaded and run by the project runner as a host runs it.
#include <gtest/gtest.h>

#include <filesystem>

#include "Core/BuiltinActions/Orvel.Core.Actions.ParallelActionGroupAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Builds a project in memory, sends it through a file and the runner, and judges the result by the
// log and the final variables.
class PythonBuildTest : public KWTest::TProjectBuildTest {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable string, which afterwards
    // holds the real path.
    std::string tmpl = (fs::temp_directory_path() / "kw-python-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so trouble with cleaning up cannot turn into
    // a test failure.
    fs::remove_all(Dir, ec);
  }

  // MODE starts as "debug" and the conditions compare against it; V and MARK start empty and are
  // filled by scripts and actions.
  static std::shared_ptr<TKWProject> NewProject() {
    auto project = MakeObject<TKWProject>();
    for (const char* name : {"MODE", "V", "MARK"})
      project->GetVariables()->AddVariable(name, "", btString, "", name == std::string("MODE") ? "debug" : "", false, false,
                                           false, "", "");
    return project;
  }
  // An action that sets MARK to its description, with a script event in `language`.
  static std::shared_ptr<TSetVariableAction> Mark(const std::shared_ptr<IKWAction>& parent, const std::string& description,
                                                  const std::string& event = {}, const std::string& script = {},
                                                  const std::string& language = "Python") {
    auto action = Add<TSetVariableAction>(parent, description);
    action->ClassType().FindProperty("VariableName")->SetStr(*action, "MARK");
    action->SetNewValue(description);
    // Keeps a failed action from ending the build, so that the actions after it still run and can
    // be checked.
    action->SetIgnoreFailure(true);
    // Without an event name the action carries no script at all and simply sets MARK.
    if (!event.empty()) {
      auto s = action->GetScriptByName(event);
      s->SetScriptLanguage(language);
      s->SetScript(script);
    }
    return action;
  }
  // The project is run from the written file, not from the object, so languages and script texts
  // must survive being saved and loaded.
  KWTest::TProjectBuild Run(const std::shared_ptr<IKWProject>& project) {
    const std::string file = Dir + "/python.kwp8";
    KWTest::WriteProjectFile(project, file);
    return KWTest::RunProjectFile(file);
  }
  // The description is also the value the action sets, so one log line identifies both. For
  // "Allowed" it is "Allowed: Variable MARK set to: Allowed".
  static bool Ran(const KWTest::TProjectBuild& build, const std::string& description) {
    return build.Logged(description + ": Variable MARK set to: " + description);
  }
  // Looks for a part of an error text, since a Python failure may bring its traceback along with
  // the message.
  static bool HasError(const KWTest::TProjectBuild& build, const std::string& part) {
    return std::any_of(build.Log->Errors.begin(), build.Log->Errors.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  }

  std::string Dir;
};

} // namespace

TEST_F(PythonBuildTest, ConditionsAndBeforeActionScriptsSteerTheBuild) {
  auto project = NewProject();
  auto root = Root(project);
  // With MODE at "debug" this condition is false and the next one true, so the pair shows that the
  // result decides and not the mere presence of a condition.
  Mark(root, "Guarded", "Condition", "KWVariables.GetVariable(\"MODE\") == \"release\"");
  Mark(root, "Allowed", "Condition", "KWVariables.GetVariable(\"MODE\") == \"debug\"");
  Mark(root, "Skipped", "BeforeAction", "SkipAction = True");
  // Covers two things in one script: print reaches the log under the action's name, and the
  // constant stWarning is known, its value 2 arriving in V as text.
  Mark(root, "Printer", "BeforeAction", "print(\"x\")\nKWVariables.SetVariable(\"V\", stWarning)");
  Mark(root, "Sender", "BeforeAction", "Action.SendLogMessage(\"hi\", stWarning)");
  auto build = Run(project);
  // Two of the actions did not run, yet the build succeeds: skipping is not failing.
  EXPECT_TRUE(build.Result) << build.Texts();
  EXPECT_FALSE(Ran(build, "Guarded"));
  EXPECT_TRUE(build.Logged("Guarded: Action Skipped because Condition evaluated to False")) << build.Texts();
  EXPECT_TRUE(Ran(build, "Allowed"));
  EXPECT_FALSE(Ran(build, "Skipped"));
  EXPECT_TRUE(build.Logged("Printer: x")) << build.Texts();
  EXPECT_TRUE(Ran(build, "Printer"));
  EXPECT_EQ(build.Var("V"), "2");
  EXPECT_NE(std::find(build.Log->Warnings.begin(), build.Log->Warnings.end(), "hi"), build.Log->Warnings.end()) << build.Texts();
  EXPECT_TRUE(Ran(build, "Sender"));
}

TEST_F(PythonBuildTest, AFailedScriptFailsItsEventAndTheBuildGoesOn) {
  auto project = NewProject();
  auto root = Root(project);
  // No exception is raised here; writing to the error stream is enough to fail the event, and the
  // action does not run.
  Mark(root, "Err", "BeforeAction", "import sys\nsys.stderr.write(\"boom\\n\")");
  // A Python warning is told apart from other error output: it is logged as a warning and the
  // action still runs.
  Mark(root, "Warn", "BeforeAction", "import warnings\nwarnings.warn(\"old\")");
  Mark(root, "Raise", "BeforeAction", "raise ValueError(\"bad\")");
  Mark(root, "Exit", "BeforeAction", "import sys\nsys.exit(3)");
  // There is no input for a script to read, so input() ends in EOFError instead of waiting.
  Mark(root, "Input", "BeforeAction", "input()");
  // Fails before any script text is run, since no engine is registered for the language; the
  // action is held back just as after a failing script.
  Mark(root, "Shell", "BeforeAction", "Write-Host hi", "PowerShell");
  Mark(root, "After");
  auto build = Run(project);
  EXPECT_TRUE(build.Logged("Err: boom")) << build.Texts();
  EXPECT_FALSE(Ran(build, "Err"));
  EXPECT_TRUE(build.Logged("Warn: UserWarning: old"));
  EXPECT_TRUE(Ran(build, "Warn"));
  EXPECT_TRUE(HasError(build, "ValueError: bad"));
  EXPECT_FALSE(Ran(build, "Raise"));
  EXPECT_TRUE(HasError(build, "SystemExit: 3"));
  EXPECT_FALSE(Ran(build, "Exit"));
  EXPECT_TRUE(HasError(build, "EOFError"));
  EXPECT_TRUE(build.Logged("Shell: Error loading Script Engine : No script engine registered for language : PowerShell"))
      << build.Texts();
  EXPECT_FALSE(Ran(build, "Shell"));
  EXPECT_TRUE(Ran(build, "After")) << "the build went on";
}

TEST_F(PythonBuildTest, ParallelBranchesKeepTheirLinesOnTheirOwnActions) {
  auto project = NewProject();
  auto group = Add<TKWParallelGroupAction>(Root(project), "Parallel");
  const std::vector<std::string> names{"A", "B", "C", "D"};
  // Every branch prints 50 numbered lines and then a sum, 0 + 1 + ... + 49 = 1225, so a mix-up of
  // output or of the variable total between branches would show.
  for (const auto& name : names)
    Mark(group, name, "BeforeAction",
         "total = 0\nfor n in range(50):\n  total += n\n  print(\"" + name + "\", n)\nprint(\"" + name + " total\", total)");
  auto build = Run(project);
  EXPECT_TRUE(build.Result) << build.Texts();
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    std::vector<std::string> lines;
    // Keeps the lines that start with the branch's name and a space, which drops the action's
    // other messages. A line logged on the wrong action leaves its own branch short of 51.
    for (const auto& line : build.Of(name))
      if (line.rfind(name + " ", 0) == 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 51u) << build.Texts();
    // Compares by position, so the lines of a branch must also have kept their order while other
    // branches were printing.
    for (int n = 0; n < 50; ++n) EXPECT_EQ(lines[n], name + " " + std::to_string(n));
    EXPECT_EQ(lines.back(), name + " total 1225");
  }
}
