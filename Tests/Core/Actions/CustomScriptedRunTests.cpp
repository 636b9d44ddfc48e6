// Script-implemented custom actions inside a build run on this thread: the program-running
// kind's time-out; validation and the design-time events outside a build.
#include <gtest/gtest.h>

#include "CustomActionTestSupport.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Support/ProjectBuild.h"
#include "Support/ScriptedUIRunner.h"

using namespace Orvel;
using KWCustomTest::CustomActionRunTest;

namespace {

// Loads a package of two scripted action types and runs their scripts: Wait inside a build,
// Checked through direct calls for validation and design-time events. SetUp writes the scripts,
// keeps the type identifiers and loads the saved package, and each test then makes an action and
// ties it to its type by identifier. The length of a time-out minute is static state, so TearDown
// must restore it for the tests that follow.
class ScriptedRunTest : public CustomActionRunTest {
protected:
  void SetUp() override {
    CustomActionRunTest::SetUp();
    // A minute of TimeoutLength lasts 50 ms here.
    TKWBaseUserAction::SetTimeoutMinuteMs(50);
    auto package = Package("Runs", {"Wait", "Checked"});
    auto wait = package->GetAction(0);
    wait->SetScriptLanguage("JavaScript");
    wait->SetBaseType(ExecuteProgramAction);
    // The language and the base type are set before this call, and the script bodies are filled in
    // after it. In another order the bodies would be written to events that are then made anew.
    wait->RecreateScriptEvents();
    Script(wait, "GetExecutablePath", "return \"/bin/sleep\";");
    Script(wait, "GetStartDir", "return \"\";");
    Script(wait, "GetEnvironmentBlock", "return true;");
    // The program would sleep for 30 seconds, far longer than the 50 ms that one minute lasts
    // here, so the time-out is what ends it.
    Script(wait, "GetCommandLine", "CommandLine.AddArgument(\"\", \"30\"); return true;");
    Script(wait, "BeforeExecute", "return true;");
    // The exit code is logged before it is judged, which lets the test see that this script still
    // runs after the program was stopped. Only code 0 counts as success.
    Script(wait, "OnInterpretResult", "Context.SendLogMessage(\"exit \" + iRes, 0); return iRes == 0;");
    Script(wait, "OnFailure", "return false;");
    Script(wait, "OnStdOut", "");
    auto checked = package->GetAction(1);
    checked->SetScriptLanguage("JavaScript");
    checked->RecreateScriptEvents();
    Script(checked, "OnValidate", "throw new Error(\"no target\");");
    Script(checked, "OnLoaded", "throw new Error(\"not loaded\");");
    Script(checked, "OnRenameVariables", "throw new Error(\"not renamed\");");
    WaitID = wait->GetActionID();
    CheckedID = checked->GetActionID();
    // The identifiers come from the package in memory and stay valid for the loaded one, since
    // saving and loading keep them.
    const std::string file = Save(package, "runs.kwap");
    Services()->LoadActionPackages(Folder.Path(), false, true, file);
  }
  void TearDown() override {
    // This is the real length of a minute in milliseconds. Leaving 50 in place would cut short
    // time-outs in later tests of this process.
    TKWBaseUserAction::SetTimeoutMinuteMs(60000);
    CustomActionRunTest::TearDown();
  }
  std::string WaitID, CheckedID;
};

} // namespace

TEST_F(ScriptedRunTest, AProgramThatOutlivesItsTimeOutIsStoppedAndSaysSo) {
  auto project = MakeObject<TKWProject>();
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  auto action = MakeObject<TKWScriptBasedAction>();
  action->SetActionTypeID(WaitID);
  action->SetDescription("Wait");
  action->SetEnableTimeout(true);
  // The length is given in minutes, so 1 means 50 ms under the setting made in SetUp.
  action->SetTimeoutLength(1);
  action->SetParent(root);
  action->SetRootObject(root->GetRootObject());
  const std::string file = Folder / "wait.kwp8";
  // The project is written out and the build starts from that file, so the type identifier and the
  // time-out settings have to survive being saved as well.
  KWTest::WriteProjectFile(project, file);
  auto build = KWTest::RunProjectFile(file);
  // The stopped program's exit code is not 0 and OnFailure returns false, so the failure is not
  // turned into a success and the build fails.
  EXPECT_FALSE(build.Result) << build.Texts();
  EXPECT_TRUE(build.Logged("Wait: Execution timed out.")) << build.Texts();
  EXPECT_TRUE(build.Logged("Wait: exit " + std::to_string(KILLED_EXIT_CODE))) << "the result scripts still decide\n"
                                                                                << build.Texts();
}

TEST_F(ScriptedRunTest, AValidationScriptThatRaisesIsOneValidationError) {
  auto action = MakeObject<TKWScriptBasedAction>();
  action->SetActionTypeID(CheckedID);
  auto errors = std::make_shared<TKWActionValidationError>("id", "Checked", "list", "Main", 0);
  // The exception in the script does not leave Validate. It becomes a false result and one entry
  // in the list.
  EXPECT_FALSE(action->Validate(errors));
  ASSERT_EQ(errors->GetErrors().Count(), 1);
  const std::string line = errors->GetErrors()[0];
  // The entry is made of a name and a text joined by an equals sign. Only its beginning is
  // compared, as the script engine supplies the rest.
  EXPECT_EQ(line.rfind("Script=Script Execution Failed : ", 0), 0u) << line;
  EXPECT_NE(line.find("no target"), std::string::npos) << line;
}

TEST_F(ScriptedRunTest, DesignTimeScriptErrorsGoToTheHostsBoxOnce) {
  auto services = std::make_shared<KWTest::TScriptedUIServices>();
  std::vector<std::string> shown;
  // One answer is prepared for each box expected: one from Loaded and one from
  // RenameVariableReference.
  for (int i = 0; i < 2; ++i)
    services->Push({"message", "an error box", [&](void* request, int& answer) {
                      shown.push_back(static_cast<TMessageBoxRequest*>(request)->Text);
                      answer = mrOK;
                      return true;
                    }});
  // The prepared services replace the current ones for the whole process, and the previous ones
  // are kept for putting back.
  auto previous = SetUIServices(services);
  auto action = MakeObject<TKWScriptBasedAction>();
  action->SetActionTypeID(CheckedID);
  action->Loaded();
  action->RenameVariableReference(TStringList());
  // The previous services return before the first ASSERT, which would leave the test early and
  // skip this line if it came later.
  SetUIServices(previous);
  ASSERT_EQ(shown.size(), 2u) << services->PendingText();
  // The box for OnLoaded names the event twice, once in the heading and once in the failure text.
  // For OnRenameVariables only the heading is compared.
  EXPECT_EQ(shown[0].rfind("Error occured in OnLoaded action event:\r\nOnLoaded script execution failed : ", 0), 0u) << shown[0];
  EXPECT_NE(shown[0].find("not loaded"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1].rfind("Error occured in OnRenameVariables action event:\r\n", 0), 0u) << shown[1];
  EXPECT_NE(shown[1].find("not renamed"), std::string::npos) << shown[1];
}
