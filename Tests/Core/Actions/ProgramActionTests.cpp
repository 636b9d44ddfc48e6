#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Actions/Orvel.Core.Actions.OutputMonitor.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.ErrorDialogMonitor.h"
#include "Core/Process/Orvel.Core.Process.Impl.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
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
  // When set, reads the exit code in place of the default (0 passes).
  std::function<bool(uint32_t)> Interpret;
  void SetRedirectStdErr(bool value) { FRedirectStdErr = value; }
  void SetUseOutputCallback(bool value) { FUseOutputCallback = value; }
  void SetWaitForCompletion(bool value) { FWaitForCompletion = value; }
  void SetInputFile(const std::string& value) { FInputFile = value; }
  using TKWMultiExecAction::CheckProcessCleanExit;

protected:
  std::string GetExecutable() override { return Program; }
  bool GetCommandLine(ICommandLineBuilder& builder) override {
    builder.AddArgument("-c", Script, qtDouble);
    return true;
  }
  bool InterpretResult(uint32_t exitCode) override {
    return Interpret ? Interpret(exitCode) : TKWExecuteAbstractAction::InterpretResult(exitCode);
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

// ---- How a waited program ended ----------------------------------------------------------------

namespace {

// A dialog monitor in a given state, for programs that showed a dialog.
class TFixedDialogMonitor : public TWeakReferencedObject, public virtual IKWDialogMonitor {
public:
  TFixedDialogMonitor(TKWDialogState state, std::string text) : FState(state), FText(std::move(text)) {}
  bool IsMonitoring() override { return false; }
  TKWDialogState GetDialogState() override { return FState; }
  std::string GetDialogText() override { return FText; }

private:
  TKWDialogState FState;
  std::string FText;
};

// A process that has ended the way the test says.
class TEndedProcess : public TKWProcess {
public:
  uint32_t Code = 0;
  bool TimedOut = false;
  std::shared_ptr<IKWDialogMonitor> Monitor;
  uint32_t GetLastReturn() const override { return Code; }
  bool GetTimedOut() const override { return TimedOut; }
  std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const override { return Monitor; }
};

TEST(ProgramActionCleanExit, KillsTimeOutsAndDialogsAreJudgedWithTheirMessages) {
  const std::string closed = "Process displayed a modal dialog, which was then closed.";
  const std::string killed = "Process displayed a modal dialog, and was terminated.";
  const std::string textIntro = "\r\nThe following text was read from the dialog (may be incomplete):\r\n";
  struct Case {
    uint32_t code;
    bool timedOut;
    bool watchDialogs;
    std::optional<TKWDialogState> state;
    std::string dialogText;
    bool result;
    std::string message;
  };
  const Case cases[] = {
      {0, false, false, std::nullopt, "", true, ""},
      {1001, false, false, std::nullopt, "", false, "Process was terminated."},
      // A program ended at its time-out also has the kill code: the time-out is the cause.
      {1001, true, false, std::nullopt, "", false, "Execution timed out after 2 minutes."},
      {0, false, true, dsNoDialog, "", true, ""},
      {0, false, true, dsDialogClosed, "", true, closed},
      {0, false, true, dsDialogClosed, "Disk full\r\n", true, closed + textIntro + "Disk full\r\n"},
      {995, false, true, dsDialogKilled, "", false, killed},
      {995, false, true, dsDialogKilled, "Abort?\r\n", false, killed + textIntro + "Abort?\r\n"},
      // Without the watch switched on a monitor's state is not looked at.
      {0, false, false, dsDialogKilled, "x", true, ""},
      // The watch on, but no monitor (the program could not be watched).
      {0, false, true, std::nullopt, "", true, ""},
  };
  for (const Case& c : cases) {
    auto action = MakeObject<TTestProgramAction>();
    action->SetEnableTimeout(true);
    action->SetUseErrorDialogMonitor(c.watchDialogs);
    auto process = MakeObject<TEndedProcess>();
    process->Code = c.code;
    process->TimedOut = c.timedOut;
    if (c.state) process->Monitor = std::make_shared<TFixedDialogMonitor>(*c.state, c.dialogText);
    std::string message = "left over";
    EXPECT_EQ(action->CheckProcessCleanExit(process, message), c.result) << c.code << " " << c.message;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(action->GetTimedOut(), c.timedOut);
  }
}

} // namespace

// ---- Runs that are not waited for, input files, run as another user -------------------------

namespace {

TEST_F(ProgramActionTest, AProgramNotWaitedForReturnsStillActive) {
  Action->SetWaitForCompletion(false);
  Action->Script = "exit 0";
  EXPECT_FALSE(Run()) << Dump(); // 259 is not 0
  EXPECT_TRUE(Logged("Action Failed\r\n/bin/sh returned : 259", TStatusTag::Error)) << Dump();
  EXPECT_NE(Action->ProcessID(), 0u);

  Context = std::make_shared<TRecordingContext>();
  uint32_t seen = 0;
  Action->Interpret = [&](uint32_t code) {
    seen = code;
    return code == STILL_ACTIVE_EXIT_CODE;
  };
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_EQ(seen, 259u);
}

TEST_F(ProgramActionTest, AMissingInputFileStopsTheRunBeforeTheProgramStarts) {
  std::string marker = std::filesystem::temp_directory_path() / ("kw-pa-input-" + std::to_string(getpid()));
  std::filesystem::remove(marker);
  NS->AddVariable("INDIR", "", btString, "", "/no/such/folder", false, false, false, "", "");
  Action->SetInputFile("%INDIR%/input.txt");
  Action->Script = "touch " + marker;
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Input file doesn't exist: /no/such/folder/input.txt", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(std::filesystem::exists(marker));
}

class ProgramRunAsTest : public ProgramActionTest {
protected:
  void SetUp() override {
    ProgramActionTest::SetUp();
    Action->SetImpersonateUser(true);
    Action->SetImpersonateUserName("%RUNAS%");
    Action->SetImpersonateToken("Pa55-w0rd");
    NS->AddVariable("RUNAS", "", btString, "", "nobody", false, false, false, "", "");
  }
  void TearDown() override { SetUserAuthenticator({}); }
  void ExpectNoPasswordLogged() const {
    for (const auto& l : Context->Lines()) EXPECT_EQ(l.Text.find("Pa55-w0rd"), std::string::npos) << l.Text;
  }
};

TEST_F(ProgramRunAsTest, WithoutRootTheRunFailsAndNamesNoPassword) {
  passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && !nobody) GTEST_SKIP() << "no user nobody to give up root for";
  // As root, the test gives up root for the run (the effective id only, so it can come back).
  struct TDropRoot {
    bool Dropped = false;
    explicit TDropRoot(uid_t uid) {
      if (geteuid() == 0) Dropped = seteuid(uid) == 0;
    }
    ~TDropRoot() {
      if (Dropped) { EXPECT_EQ(seteuid(0), 0); }
    }
  };
  bool result;
  {
    TDropRoot drop(nobody ? nobody->pw_uid : 0);
    ASSERT_NE(geteuid(), 0u);
    result = Run();
  }
  EXPECT_FALSE(result);
  EXPECT_TRUE(Logged("Impersonating User: nobody", TStatusTag::Information)) << Dump();
  EXPECT_TRUE(Logged("Failed to execute program /bin/sh as user nobody. Error : " + SysErrorMessage(EPERM),
                     TStatusTag::Error))
      << Dump();
  ExpectNoPasswordLogged();
}

TEST_F(ProgramRunAsTest, AsRootTheProgramRunsAsTheUser) {
  if (geteuid() != 0) GTEST_SKIP() << "switching users needs root";
  passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "no user nobody";
  std::string seen;
  SetUserAuthenticator([&](const std::string& user, const std::string& password) {
    seen = user + ":" + password;
    return true;
  });
  Action->Script = "id -u";
  EXPECT_TRUE(Run()) << Dump();
  EXPECT_EQ(seen, "nobody:Pa55-w0rd");
  EXPECT_TRUE(Logged(std::to_string(nobody->pw_uid), TStatusTag::Information)) << Dump();
  ExpectNoPasswordLogged();

  // A refused password fails the run with the same message shape, again without the password.
  Context = std::make_shared<TRecordingContext>();
  SetUserAuthenticator([](const std::string&, const std::string&) { return false; });
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Logged("Failed to execute program /bin/sh as user nobody. Error : " + SysErrorMessage(EACCES),
                     TStatusTag::Error))
      << Dump();
  ExpectNoPasswordLogged();
}

} // namespace

// ---- The stored run-as password ----------------------------------------------------------------

namespace {

class ImpersonateTokenStorageTest : public testing::Test {
protected:
  void TearDown() override { TKWMultiExecAction::ResetImpersonateTokenPassPhrase(); }
  static std::string StoredToken(TSerializableObject& obj, TCryptoAlgorithm algorithm) {
    for (const auto& sp : StoredProperties(obj, PropertyEncryptor(static_cast<int>(algorithm))))
      if (sp.Prop->Name == "ImpersonateToken") return sp.Text;
    return {};
  }
};

TEST_F(ImpersonateTokenStorageTest, StoredEncryptedWithThePassPhraseSetting) {
  const std::string builtIn = "kW7#pQ2!vR9z";
  EXPECT_EQ(TKWMultiExecAction::ImpersonateTokenPassPhrase(), builtIn);
  for (TCryptoAlgorithm algorithm : {TCryptoAlgorithm::Blowfish, TCryptoAlgorithm::AES256}) {
    SCOPED_TRACE(static_cast<int>(algorithm));
    auto decrypt = PropertyDecryptor(static_cast<int>(algorithm));
    TKWMultiExecAction::ResetImpersonateTokenPassPhrase();

    // A value written with the built-in phrase (every existing project file) still reads back.
    auto loaded = MakeObject<TTestProgramAction>();
    std::string legacy = TCryptoUtils::EncryptStringWithKey(algorithm, "Pa55-w0rd", builtIn);
    ASSERT_TRUE(ReadStoredProperty(*loaded, "ImpersonateToken", legacy, decrypt));
    EXPECT_EQ(loaded->GetImpersonateToken(), "Pa55-w0rd");
    EXPECT_EQ(loaded->GetImpersonateUserPassword(), "Pa55-w0rd");
    EXPECT_EQ(StoredToken(*loaded, algorithm), legacy);

    // A site's own phrase is used from then on, for writing and for reading.
    TKWMultiExecAction::SetImpersonateTokenPassPhrase("site phrase 42");
    auto action = MakeObject<TTestProgramAction>();
    action->SetImpersonateToken("Pa55-w0rd");
    std::string stored = StoredToken(*action, algorithm);
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.find("Pa55-w0rd"), std::string::npos) << stored;
    EXPECT_NE(stored, legacy);
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, stored, "site phrase 42"), "Pa55-w0rd");
    auto reread = MakeObject<TTestProgramAction>();
    ASSERT_TRUE(ReadStoredProperty(*reread, "ImpersonateToken", stored, decrypt));
    EXPECT_EQ(reread->GetImpersonateToken(), "Pa55-w0rd");
  }
  // An empty phrase would silently switch to the project's key.
  EXPECT_THROW(TKWMultiExecAction::SetImpersonateTokenPassPhrase(""), EArgumentException);
  EXPECT_EQ(TKWMultiExecAction::ImpersonateTokenPassPhrase(), "site phrase 42");
}

TEST(ProgramActionRunAsSettings, PublishedByTheProgramActionAndHeldByTheActionBase) {
  auto action = MakeObject<TTestProgramAction>();
  const TKWAction& base = *action;
  for (const char* name : {"ImpersonateUser", "ImpersonateToken", "ImpersonateUserName", "ImpersonateUseNetCredOnly",
                           "ExpandImpersonationToken"}) {
    const TPropInfo* prop = action->ClassType().FindProperty(name);
    ASSERT_NE(prop, nullptr) << name;
    EXPECT_TRUE(prop->IsPublished()) << name;
  }
  SetPropAsString(*action, "ImpersonateUser", "True");
  SetPropAsString(*action, "ImpersonateUserName", "builder");
  SetPropAsString(*action, "ImpersonateUseNetCredOnly", "True");
  SetPropAsString(*action, "ExpandImpersonationToken", "True");
  EXPECT_TRUE(base.GetImpersonateUser());
  EXPECT_EQ(base.GetImpersonateUserName(), "builder");
  EXPECT_TRUE(base.GetImpersonateUseNetCredOnly());
  EXPECT_TRUE(base.GetExpandImpersonationToken());
  EXPECT_TRUE(action->CanImpersonateUser());
}

} // namespace

// ---- Output monitors while the program runs ----------------------------------------------------

namespace {

// A monitor that ends the action when it sees a text, while another thread terminates it too:
// the monitor holds the action's message lock when it terminates, and a terminate from outside
// takes the same lock first, so neither may wait on the other.
TEST_F(ProgramActionTest, MonitorAndOutsideTerminateDoNotBlockEachOther) {
  auto monitor = MakeObject<TKWActionOutputMonitor>();
  monitor->SetBehaviour(mbTerminateIfFound);
  monitor->SetMatchString("hang");
  Action->GetOutputMonitors().push_back(monitor);
  // Output before, around and after the text, all written before the program idles.
  Action->Script = "i=0; while [ $i -lt 3000 ]; do echo \"line $i\"; [ $i -eq 1500 ] && echo hang; i=$((i+1)); done; "
                   "while :; do echo more; sleep 0.01; done";
  std::atomic<bool> running{true};
  std::promise<bool> done;
  auto finished = done.get_future();
  std::thread runner([&] {
    done.set_value(Run());
    running = false;
  });
  std::thread terminator([&] {
    // From the first output on, so that terminates overlap the monitor's work on the output.
    auto sawOutput = [&] {
      for (const auto& l : Context->Lines())
        if (l.Text.rfind("line ", 0) == 0) return true;
      return false;
    };
    while (running && !sawOutput()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (running) {
      Action->TerminateAction();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // Only a hang reaches the limit; a sound run ends in milliseconds.
  if (finished.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    ADD_FAILURE() << "the run did not end: the monitor and the terminate wait on each other";
    std::_Exit(1);
  }
  terminator.join();
  runner.join();
  EXPECT_FALSE(finished.get());
  EXPECT_TRUE(Action->GetTerminated());
}

} // namespace
