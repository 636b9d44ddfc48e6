#include <gtest/gtest.h>

#include <cstdlib>
#include <atomic>
#include <functional>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Utils/Orvel.Core.Utils.System.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace Orvel::Testing {

// Runs /bin/sh -c <Script>, or whatever program the test names.
class TTestProgramAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TTestProgramAction, TKWExecuteAbstractAction)
public:
  std::string Program = "/bin/sh";
  std::string Script = "exit 0";
  void SetRedirectStdErr(bool value) { FRedirectStdErr = value; }
  void SetUseOutputCallback(bool value) { FUseOutputCallback = value; }

protected:
  std::string GetExecutable() override { return Program; }
  bool GetCommandLine(ICommandLineBuilder& builder) override {
    builder.AddArgument("-c", Script, qtDouble);
    return true;
  }
};

ORVEL_DEFINE_CLASS(TTestProgramAction, b) { KWActionInfo(b, "TestProgram"); }

} // namespace Orvel::Testing

namespace {

class ProgramActionTest : public testing::Test {
protected:
  void SetUp() override {
    InitTestActions();
    Root->SetVariableNameSpace(NS);
    Action->SetParent(Root);
  }
  bool Run() {
    Action->StartAction(Context);
    bool r = Action->DoExecute();
    Action->EndAction(r);
    return r;
  }
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    return out;
  }
  void OnInterpretResult(std::function<bool(IKWActionScriptParams&)> hook) {
    Action->GetScriptByName("OnInterpretResult")->SetScript("ActionResult = true;");
    auto action = Action;
    Context->OnExecuteScript = [action, hook](const std::shared_ptr<IKWAction>&, const std::string& name, Variant&) {
      return name == "OnInterpretResult" && hook(*action->GetScriptByName(name)->GetParams());
    };
  }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::shared_ptr<TTestProgramAction> Action = MakeObject<TTestProgramAction>();
};

TEST_F(ProgramActionTest, ExitCodeDecidesAndFailureNamesTheProgram) {
  struct Case {
    const char* script;
    bool result;
  };
  for (const Case& c : {Case{"exit 0", true}, Case{"exit 1", false}, Case{"exit 3", false}}) {
    Context = std::make_shared<TRecordingContext>();
    Action->Script = c.script;
    EXPECT_EQ(Run(), c.result) << c.script << "\n" << Dump();
  }
  Context = std::make_shared<TRecordingContext>();
  Action->Script = "exit 1";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Action Failed\r\n/bin/sh returned : 1", TStatusTag::Error)) << Dump();
}

TEST_F(ProgramActionTest, MissingProgramWithAFolderIsReportedAndNotStarted) {
  Action->Program = "/no/such/folder/tool";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Error: The specified starting directory does not exist.", TStatusTag::Error)) << Dump();

  // The folder exists but the file does not.
  Context = std::make_shared<TRecordingContext>();
  Action->Program = "/bin/no-such-tool-kw";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Exe : /bin/no-such-tool-kw - does not exist!", TStatusTag::Error)) << Dump();

  // A bare name is left to the search path.
  Context = std::make_shared<TRecordingContext>();
  Action->Program = "sh";
  EXPECT_TRUE(Run()) << Dump();
}

TEST_F(ProgramActionTest, OnInterpretResultHasTheLastWord) {
  // Turns a failed run into a success.
  Action->Script = "exit 1";
  bool seen = true;
  OnInterpretResult([&](IKWActionScriptParams& p) {
    seen = p.GetParamByName("ActionResult")->GetValue().AsBoolean();
    p.GetParamByName("ActionResult")->SetValue(Variant(true));
    return true;
  });
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_FALSE(seen);

  // A script that cannot run fails even a successful run.
  Context = std::make_shared<TRecordingContext>();
  Action->Script = "exit 0";
  OnInterpretResult([](IKWActionScriptParams&) { return false; });
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged(std::string(54, '-'), TStatusTag::Information));
  EXPECT_TRUE(Logged("This Action did execute successfully however an error occurred in the OnInterpretResult script.",
                     TStatusTag::Information))
      << Dump();
}

TEST_F(ProgramActionTest, EnvironmentIsInheritedWithTheActionsLinesApplied) {
  setenv("KW_PA_INHERITED", "kept", 1);
  setenv("KW_PA_REMOVED", "gone", 1);
  for (const char* line : {"KW_PA_NEW=one", "KW_PA_REMOVED=", "KW_PA_IGNORED"}) Action->EnvironmentVariables().Add(line);
  Action->Script =
      "echo \"i=$KW_PA_INHERITED n=$KW_PA_NEW r=${KW_PA_REMOVED-unset} g=${KW_PA_IGNORED-unset}\"; echo oops >&2";
  Action->SetRedirectStdErr(true);
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_TRUE(Logged("i=kept n=one r=unset g=unset", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("oops", TStatusTag::Error)) << Dump();
  unsetenv("KW_PA_INHERITED");
  unsetenv("KW_PA_REMOVED");
}

TEST_F(ProgramActionTest, CollectedOutputIsLoggedAsOneBlock) {
  Action->SetUseOutputCallback(false);
  Action->Script = "echo one; echo two";
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_TRUE(Logged("one\r\ntwo\r\n", TStatusTag::Information)) << Dump();
}

TEST_F(ProgramActionTest, ExtraParametersArePassedVerbatimAroundTheActionsOwn) {
  Action->SetExtraCmdLineParamsAtStart("-e -u");
  Action->Script = "exit 0";
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_EQ(Action->LastCommandLine(), "-e -u -c \"exit 0\"");
  EXPECT_TRUE(Logged("Parameters: -e -u -c \"exit 0\"", TStatusTag::Information)) << Dump();

  Context = std::make_shared<TRecordingContext>();
  Action->SetExtraCmdLineParamsAtStart("");
  Action->SetLogProcessParameters(false);
  EXPECT_TRUE(Run());
  EXPECT_EQ(Action->LastCommandLine(), "-c \"exit 0\"");
  for (const auto& l : Context->Lines()) EXPECT_NE(l.Text.rfind("Parameters:", 0), 0u) << l.Text;
}

TEST(ProgramActionTimeout, LimitCoversTheWholeActionWithoutOverflow) {
  struct Case {
    int32_t minutes;
    uint64_t elapsedMs;
    uint32_t expected;
  };
  for (const Case& c : {Case{2, 90000, 30000}, Case{2, 130000, 1}, Case{2, 120000, 1}, Case{0, 0, 0},
                        Case{-5, 0, 0}, Case{1, 0, 60000},
                        // 71582 minutes × 60000 ms still fits 32 bits; one more minute does not.
                        Case{71582, 0, 71582u * 60000u}, Case{71583, 0, UINT32_MAX},
                        Case{INT32_MAX, 1000, UINT32_MAX}})
    EXPECT_EQ(TKWMultiExecAction::RemainingTimeoutMs(c.minutes, c.elapsedMs), c.expected)
        << c.minutes << " min, " << c.elapsedMs << " ms";
}

TEST_F(ProgramActionTest, DefaultsAndOnInterpretResultParameters) {
  EXPECT_EQ(Action->GetTimeoutLength(), 2);
  EXPECT_FALSE(Action->GetEnableTimeout());
  EXPECT_TRUE(Action->GetCanTerminate());
  EXPECT_TRUE(Action->GetCanTimeout());
  EXPECT_TRUE(Action->GetLogProcessParameters());
  // Five script events, OnInterpretResult in place of OnRetry.
  std::vector<std::string> names;
  for (int i = 0; i < Action->GetScriptCount(); ++i) names.push_back(Action->GetScript(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"Condition", "BeforeAction", "OnInterpretResult", "AfterAction",
                                             "OnStatusMessage"}));
  EXPECT_TRUE(Action->GetScriptByName("AfterAction")->GetParams()->GetParamByName("Continue"));
  auto script = Action->GetScriptByName("OnInterpretResult");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->GetParams()->GetParamByName("Action")->GetParamType(), ptConst);
  EXPECT_EQ(script->GetParams()->GetParamByName("ActionResult")->GetParamType(), ptVar);
}

TEST_F(ProgramActionTest, AffinityIsMaskedOnlyAfterLoading) {
  Action->SetProcessorAffinity(0xFFFFFFFFu);
  EXPECT_EQ(Action->GetProcessorAffinity(), 0xFFFFFFFFu); // as read from a project file
  Action->Loaded();
  Action->SetProcessorAffinity(0xFFFFFFFFu);
  EXPECT_EQ(Action->GetProcessorAffinity(), TSystemUtils::GetSystemProcessorAffinity());
}

} // namespace

namespace {

TEST_F(ProgramActionTest, PasswordInExtraParametersIsMaskedInTheLog) {
  NS->AddVariable("PW", "", btPassword, "", "s3cret", false, false, false, "", "");
  Action->SetExtraCmdLineParamsAtEnd("--pw=%PW%");
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_NE(Action->LastCommandLine().find("--pw=s3cret"), std::string::npos) << Action->LastCommandLine();
  bool sawParameters = false;
  for (const auto& l : Context->Lines()) {
    EXPECT_EQ(l.Text.find("s3cret"), std::string::npos) << l.Text;
    if (l.Text.rfind("Parameters: ", 0) == 0) sawParameters = true;
  }
  EXPECT_TRUE(sawParameters) << Dump();
}

} // namespace

namespace {

// The first tick read (when Execute begins) is 0; every later one is 2 minutes on.
std::atomic<int> gTickCalls{0};
uint64_t TwoMinutesLater() { return gTickCalls++ == 0 ? 0 : 120000; }

TEST_F(ProgramActionTest, AProgramStartedAfterTheActionsTimeIsSpentIsEnded) {
  struct TRestoreClock {
    ~TRestoreClock() { Actions::MultiExec::SetTickSource(nullptr); }
  } restore;
  gTickCalls = 0;
  Actions::MultiExec::SetTickSource(&TwoMinutesLater);
  Action->SetEnableTimeout(true);
  Action->SetTerminateOnTimeout(true);
  Action->Script = "sleep 30";
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Execution timed out after 2 minutes.", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(Logged("Process was terminated.", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Action->GetTimedOut());
}

} // namespace
