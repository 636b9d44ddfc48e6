#pragma once
// Stand-ins for the engine tests: an application object with two recording channels and no log
// receiver, a project with an action-list collection, a stepper that runs a target on the calling
// thread, the "TestLang" script engine, and small actions that succeed,
// fail, sleep and record.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.Runner.h"
#include "Core/Utils/Orvel.CancellationToken.Impl.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Support/TestScriptEngine.h"
#include "Support/TestStepper.h"

namespace KWEngineTest {

// Upper bound of a wait for something that happens at once; never reached when all is well.
constexpr uint32_t kGuardMs = 2000;

// One posted record: its id and a readable line ("5155 Error boom").
struct TPosted {
  uint32_t Id;
  std::string Line;
  std::string ActionID; // of an action's record (start, status, end, children done)
};

// A channel whose queue records every posted record at once, on the posting thread.
class TRecordingChannel : public Orvel::TWeakReferencedObject, public virtual Orvel::IMessageChannel {
public:
  bool GetEnabled() const override { return true; }
  void SetEnabled(bool) override {}
  std::string GetOwnerID() const override { return {}; }
  void SetOwnerID(const std::string&) override {}
  Orvel::TOnErrorMethod GetOnError() const override { return {}; }
  void SetOnError(Orvel::TOnErrorMethod) override {}
  bool GetIncludeParentID() const override { return false; }
  void SetIncludeParentID(bool) override {}
  Orvel::TChannelHelper GetQueue() override;
  void Subscribe(const std::shared_ptr<Orvel::IMessageDispatcher>&) override {}
  void UnSubscribe(const std::shared_ptr<Orvel::IMessageDispatcher>&) override {}
  void HandleError(const std::string&) override {}

  std::vector<TPosted> Posted() const;
  std::vector<uint32_t> Ids() const;
  // Every record on a line of its own, for failure reports.
  std::string Trace() const;
  // The lines of the status records (5155) in order.
  std::vector<std::string> StatusLines() const;
  void Clear();

private:
  void Record(const std::shared_ptr<Orvel::IMessage>& message);
  mutable std::mutex FLock;
  std::vector<TPosted> FPosted;
};

class TTestApplication : public Orvel::TWeakReferencedObject, public virtual Orvel::IKWApplicationInstance {
public:
  std::shared_ptr<Orvel::IMessageChannel> GetActionMessageChannel() override { return Actions; }
  std::shared_ptr<Orvel::IMessageChannel> GetVariableMessageChannel() override { return Variables; }
  std::shared_ptr<Orvel::IKWProject> GetProject() override { return Project; }
  void SetEntryActionListID(const std::string& value) override {
    std::lock_guard guard(FLock);
    FEntryActionListIDs.push_back(value);
  }
  // Every entry action list ID set, in order.
  std::vector<std::string> EntryActionListIDs() const {
    std::lock_guard guard(FLock);
    return FEntryActionListIDs;
  }

  std::shared_ptr<TRecordingChannel> Actions = std::make_shared<TRecordingChannel>();
  std::shared_ptr<TRecordingChannel> Variables = std::make_shared<TRecordingChannel>();
  std::shared_ptr<Orvel::IKWProject> Project;

private:
  mutable std::mutex FLock;
  std::vector<std::string> FEntryActionListIDs;
};

// A project that is a stored object, so that lists and actions can have it as their root object.
class TEngineProject : public Orvel::TSerializableObject, public virtual Orvel::IKWProject {
  ORVEL_CLASS(TEngineProject, Orvel::TSerializableObject)
public:
  TEngineProject();
  std::shared_ptr<Orvel::ITargetCollection> Lists();
  std::shared_ptr<Orvel::ITargetCollection> GetActionLists() override { return Lists(); }
  std::string GetName() const override { return "engine"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return "/builds/engine.kwp8"; }
  std::shared_ptr<Orvel::IVariableNameSpace> GetVariables() override { return Variables; }
  Orvel::TCryptoAlgorithm GetCryptoAlgorithm() const override { return Orvel::TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(Orvel::TCryptoAlgorithm) override {}
  // The script of that language (without regard to case) among GlobalScripts, or none.
  std::shared_ptr<Orvel::IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& scriptLanguage) override;
  std::shared_ptr<Orvel::TVariableNamespace> Variables;
  std::vector<std::shared_ptr<Orvel::IKWProjectGlobalScript>> GlobalScripts;

private:
  std::shared_ptr<Orvel::ITargetCollection> FLists;
};

// Runs targets on the calling thread: pushes the target, runs its command loop and pops it.
class TTestStepper : public KWTest::TTestStepperBase {
public:
  void UpdateStackTarget(bool, bool, bool, bool, bool, const std::string&, const std::string&) override {}
};

// The "TestLang" engine (Tests/Support).
using KWTest::TTestScriptEngine;

// What the test actions did, in order ("ran A", "slept S", …), shared by all of them.
class TJournal {
public:
  static void Add(const std::string& entry);
  static std::vector<std::string> Entries();
  static void Clear();
};

// Succeeds (or fails with Result false), logging Lines first; notes "ran <description>".
class TRecordAction : public Orvel::TKWAction {
  ORVEL_CLASS(TRecordAction, Orvel::TKWAction)
public:
  bool Execute() override;
  bool Result = true;
  std::vector<std::string> Lines;
};

// Waits until terminated or released; notes "slept <description>" when it starts waiting.
class TSleepAction : public Orvel::TKWAction {
  ORVEL_CLASS(TSleepAction, Orvel::TKWAction)
public:
  TSleepAction();
  bool Execute() override;
  void TerminateAction() override;
  bool GetCanTerminate() const override { return true; }
  Orvel::TEvent Started{true, false};
  Orvel::TEvent Wake{true, false};
};

// A group that runs its children once (used to nest actions).
class TGroupAction : public Orvel::TKWAction {
  ORVEL_CLASS(TGroupAction, Orvel::TKWAction)
public:
  bool Execute() override { return true; }
};

// A loop of Count passes, without a loop variable.
class TTestLoop : public Orvel::TKWBaseIterator {
  ORVEL_CLASS(TTestLoop, Orvel::TKWBaseIterator)
public:
  TTestLoop() { SetVariableNotCompulsory(true); }
  Orvel::Variant GetCurrentValue() override { return Orvel::Variant(GetCurrentIteration()); }
  bool BeforeFirstIteration() override {
    SetIterationCount(Count);
    return true;
  }
  int Count = 3;
};

// Leaves its nearest enclosing loop; the walk goes on after that loop.
class TTestExitLoop : public Orvel::TKWAction, public virtual Orvel::IKWExitLoopAction {
  ORVEL_CLASS(TTestExitLoop, Orvel::TKWAction)
public:
  Orvel::TKWActionType GetActionType() const override { return Orvel::atExitLoop; }
  bool Execute() override;
  std::shared_ptr<Orvel::IKWAction> GetLoopAction() const override { return FLoop.lock(); }
  using Orvel::TKWAction::GetNextAction;
  std::shared_ptr<Orvel::IKWAction> GetNextAction(const std::shared_ptr<Orvel::IKWActionContext>& context,
                                                  const std::shared_ptr<Orvel::IKWAction>& action) override;

private:
  std::weak_ptr<Orvel::IKWAction> FLoop;
};

// Stands in for an include-project action whose project stopped the build: it hands the runner
// the stopped child's results, as the stepper does when a nested run ends.
class TStoppingIncludeAction : public Orvel::TKWAction {
  ORVEL_CLASS(TStoppingIncludeAction, Orvel::TKWAction)
public:
  Orvel::TKWActionType GetActionType() const override { return Orvel::atIncludeProjectAction; }
  bool Execute() override;
  bool StoppedResult = false;
};

// A script-implemented custom action: it keeps what the runner says about the script debugger.
class TTestScriptBasedAction : public Orvel::TKWScriptBasedAction {
  ORVEL_CLASS(TTestScriptBasedAction, Orvel::TKWScriptBasedAction)
public:
  bool Execute() override { return true; }
};

// A runner whose command handlers the tests call directly.
class TTestRunner : public Orvel::TTargetRunner {
public:
  using TTargetRunner::TTargetRunner;
  using TTargetRunner::HandleCommandRun;
  using TTargetRunner::HandleCommandRunFrom;
  using TTargetRunner::HandleCommandStepInto;
  using TTargetRunner::HandleCommandStepIntoFrom;
  using TTargetRunner::HandleCommandStepOver;
  std::shared_ptr<Orvel::ITargetRunnerStateSetter> RunnerState() const { return State(); }
};

// Starts the core once, registers the test actions and the "TestLang" engine.
void InitEngineTests();

// A new action of type T under `parent`, with a description and the parent's project.
template <class T>
std::shared_ptr<T> AddAction(const std::shared_ptr<Orvel::IKWAction>& parent, const std::string& description = {}) {
  auto a = Orvel::MakeObject<T>();
  if (!description.empty()) a->SetDescription(description);
  a->SetParent(parent);
  a->SetRootObject(parent->GetRootObject());
  return a;
}

// Sets the action's script event (or condition) to `text` in "TestLang".
void SetScript(const std::shared_ptr<Orvel::IKWAction>& action, const std::string& name, const std::string& text);

} // namespace KWEngineTest
