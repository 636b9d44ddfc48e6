/*
 * Runs a project's build as the stepper's target, on a "CentralProcessing" task that is started on
 * demand. The setup methods record where to start; a command then either starts that task or, when
 * one is already processing, goes to the base class. On the task, the handlers prepare the inner
 * dependency runner and let the same stepper process the runner's own debug target, so processing
 * is nested two levels deep. When the task terminates, its handler rebinds the original project
 * after a selection run, sends the replies and allows the next start. The start data and shared
 * pointers are guarded by FLock and mostly copied out before use.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Project.Task.h"

#include <algorithm>

#include "Core/ActionLists/Orvel.Core.ActionLists.ExceptionStack.h"
#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Project/Orvel.Core.Project.Proxy.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Windows.h"

namespace Orvel {

namespace {

std::string FileNameOnly(const std::string& path) {
  // Both separators count, whichever comes last: "C:/jobs\main.xml" gives "main.xml". A path that
  // ends in a separator gives an empty name.
  auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Null for a missing list, a list without a root action or one with nothing executable; callers
// take null as having no action to start from.
std::shared_ptr<IKWAction> FirstExecutable(const std::shared_ptr<ITarget>& list) {
  auto root = list ? list->GetRootAction() : nullptr;
  return root ? root->GetFirstExcutableChildAction() : nullptr;
}

} // namespace

TProjectTask::TProjectTask(std::shared_ptr<IStepper> stepper, TProjectReplyChannel replyChannel,
                           std::shared_ptr<ICancellationTokenManage> cancellationToken)
    : FBuildStartTime(Now()), FStepper(std::move(stepper)), FThreadReplyChannel(std::move(replyChannel)),
      FCancellationToken(std::move(cancellationToken)) {}

TProjectTask::~TProjectTask() {
  std::shared_ptr<TTaskController> running, ended;
  {
    // The controllers are moved out under the lock but waited for without it, so a thread that
    // needs FLock is not held up by the wait. One that has already ended is merely released.
    std::lock_guard guard(FLock);
    running = std::move(FTaskController);
    ended = std::move(FEndedController);
  }
  if (running) running->WaitFor();
}

std::shared_ptr<IKWApplicationInstance> TProjectTask::Application() const {
  // The returned copy is a reference of its own, so the caller's object stays alive even if
  // SetProject binds another one meanwhile. The two getters below work the same way.
  std::lock_guard guard(FLock);
  return FApplication;
}

std::shared_ptr<IKWProject> TProjectTask::Project() const {
  std::lock_guard guard(FLock);
  return FProject;
}

std::shared_ptr<TTargetDependencyRunner> TProjectTask::GetTargetRunner() const {
  std::lock_guard guard(FLock);
  return FTargetRunner;
}

std::shared_ptr<IStepperTarget> TProjectTask::NestedDebugTarget() {
  auto runner = GetTargetRunner();
  return runner ? runner->GetDebugTarget() : nullptr;
}

std::shared_ptr<IKWAction> TProjectTask::GetTargetRootAction() {
  auto runner = GetTargetRunner();
  auto list = runner ? runner->GetTarget() : nullptr;
  return list ? list->GetRootAction() : nullptr;
}

void TProjectTask::SetProject(const std::shared_ptr<IKWApplicationInstance>& application,
                              const std::shared_ptr<IKWProject>& project) {
  {
    // The start action and list belong to the old project, so they go with it; setup has to follow
    // SetProject, not precede it. The named lists in FTargetsToRun are left as they are.
    std::lock_guard guard(FLock);
    FProject.reset();
    FApplication.reset();
    FRunFromAction.reset();
    FRunFromActionList.reset();
    FTargetRunner.reset();
  }
  if (!application || !project) return;
  auto runner = std::make_shared<TTargetDependencyRunner>(application, nullptr, nullptr, project->GetVariables(), nullptr,
                                                          FStepper);
  // The runner is owned by this task, so a strong reference in its callback would form a cycle and
  // neither would be freed.
  std::weak_ptr<TProjectTask> weak = SharedAs<TProjectTask>();
  runner->SetSyncMethod([weak](const std::function<void()>& method) {
    if (auto self = weak.lock()) self->InternalSync(method);
  });
  runner->SetProject(project);
  auto lists = ProjectTargetCollection(project);
  runner->SetTarget(lists ? lists->GetStartActionList() : nullptr);
  runner->TrySetNextActionToFirstAction();
  // Each bind creates a new runner, so the switches kept in this object are applied to it again.
  runner->SetScriptDebuggerEnable(FEnableScriptDebugger.load());
  runner->SetEnableBreakPoints(FEnableBreakPoints.load());
  // The three are published together once the runner is fully set up, so no other thread gets a
  // half-configured runner from the getter.
  std::lock_guard guard(FLock);
  FApplication = application;
  FProject = project;
  FTargetRunner = runner;
}

void TProjectTask::ProcessInitialStepMode(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                                          const std::shared_ptr<IKWAction>& firstAction) {
  bool named = false;
  {
    std::lock_guard guard(FLock);
    named = !FTargetsToRun.empty();
  }
  // With named lists, a missing first action does not mean there is nothing to run: the start list
  // may have nothing executable while a later list does. Such a build goes on with a null action,
  // and RunTargets looks up each list's first action itself.
  if (named && !firstAction) {
    StartFrom(stepper, stepMode, nullptr);
    return;
  }
  TDebugTargetNested::ProcessInitialStepMode(stepper, stepMode, firstAction);
}

// False without a runner for whatever state is asked, so callers need no separate null check.
bool TProjectTask::RunnerIs(TTargetState state) const {
  auto runner = GetTargetRunner();
  return runner && runner->GetStepState()->GetRunState() == state;
}

void TProjectTask::SetupForRunTargets(const std::vector<std::shared_ptr<ITarget>>& targets) {
  // Unlike SetupForRunOfList, this also accepts a paused runner. In other states the stored start
  // stays as it was, yet FSetupDone is set below, so the runner's Run does not set up again.
  if (GetTargetRunner() && (RunnerIs(asStopped) || RunnerIs(asPaused))) {
    auto lists = ProjectTargetCollection(Project());
    auto start = lists ? lists->GetStartActionList() : nullptr;
    // Named lists run also in a project without a main list: the run starts from the first.
    if (!start && !targets.empty()) start = targets.front();
    std::lock_guard guard(FLock);
    FRunFromActionList = start;
    FRunFromAction = FirstExecutable(start);
    // An empty list, as SetupForRun passes, also removes names left from an earlier run;
    // HandleCommandRun then takes the single start list.
    FTargetsToRun = targets;
    FIsAutoBuild = false;
    FStartMode = smRun;
  }
  FSetupDone = true;
}

void TProjectTask::SetupForRun() { SetupForRunTargets({}); }

void TProjectTask::SetupForRunOfList(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action,
                                     TProjectStartMode mode) {
  if (RunnerIs(asStopped)) {
    std::lock_guard guard(FLock);
    FRunFromActionList = target;
    FRunFromAction = action;
    // HandleCommandRun prefers named lists to the single one, so leftovers here would run instead
    // of the requested target.
    FTargetsToRun.clear();
    FIsAutoBuild = false;
    FStartMode = mode;
  }
  FSetupDone = true;
}

void TProjectTask::SetupForRunActionList(const std::shared_ptr<ITarget>& target) {
  SetupForRunOfList(target, FirstExecutable(target), smRunSelectedAction);
}

void TProjectTask::SetupForRunFrom(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action) {
  SetupForRunOfList(target, action, smStartFromAction);
}

void TProjectTask::SetupForRunRestart(const std::shared_ptr<ITarget>& target, const std::shared_ptr<IKWAction>& action) {
  SetupForRunOfList(target, action, smRunSelectedAction);
}

namespace {

// Links the copy (and, with children, each child at the same place) to the action it was made
// from, so that its status and run count show on the stored action too.
void LinkCopy(const std::shared_ptr<IKWAction>& copy, const std::shared_ptr<IKWAction>& original, bool children) {
  copy->Inject(original);
  if (!children) return;
  // Children are paired by position, and the smaller count bounds the loop: with 2 copied and 3
  // original children, positions 0 and 1 are linked.
  const int count = std::min(copy->GetChildActionCount(), original->GetChildActionCount());
  for (int i = 0; i < count; ++i) LinkCopy(copy->GetChildAction(i), original->GetChildAction(i), true);
}

} // namespace

// Runs chosen actions by cloning them into a temporary list on a proxy of the project. The real
// project is kept in FOriginalProject, and CommandProcessingCompleted binds it again when the run
// is over. SetProject clears the start data, so target and actions are stored only after it.
void TProjectTask::SetupForRunSelected(const std::shared_ptr<ITarget>& target,
                                       const std::vector<std::shared_ptr<IKWAction>>& actions, bool includeChildren) {
  {
    std::lock_guard guard(FLock);
    FTargetsToRun.clear();
  }
  auto project = Project();
  auto app = Application();
  if (!project) {
    FSetupDone = true;
    return;
  }
  auto proxy = TProjectProxy::CreateProxy(project);
  SetProject(app, proxy);
  {
    std::lock_guard guard(FLock);
    FOriginalProject = project;
  }
  if (RunnerIs(asStopped)) {
    std::lock_guard guard(FLock);
    FRunFromAction.reset();
    FSelectedActions = actions;
    FIncludeChildren = includeChildren;
    FRunFromActionList = target;
    FIsAutoBuild = false;
  }
  std::shared_ptr<ITarget> from;
  {
    std::lock_guard guard(FLock);
    // SetProject has cleared this field, so it is null here if the target was null or the new
    // runner is not stopped; both end in the exception below.
    from = FRunFromActionList;
  }
  if (!from) throw Exception("Target is nil in TDebuggerWorker.RunSelection");
  // The entry list is the one the actions were chosen from, not the temporary list that runs them.
  if (app) app->SetEntryActionListID(from->GetObjectID());

  auto list = MakeObject<TTarget>();
  list->SetProject(proxy);
  // The temporary list takes over the IDs of the list it stands in for; only its name tells them
  // apart.
  list->SetObjectID(from->GetObjectID());
  list->SetTargetID(from->GetTargetID());
  list->SetParentInstanceID(from->GetParentInstanceID());
  list->SetListName(includeChildren ? "Select Actions and Children" : "Select Actions");
  auto root = list->GetRootAction();
  auto attach = [&](const std::shared_ptr<IKWAction>& action) {
    auto copy = action->CloneAction(includeChildren, proxy, false);
    LinkCopy(copy, action, includeChildren);
    copy->SetParent(root);
  };
  for (const auto& action : actions) {
    attach(action);
    // A try action needs the other parts of its frame, even when only the try was chosen. With a
    // catch and an end but no finally, three copies are attached: try, catch and end.
    if (action->GetActionType() == atTryAction) {
      TKWExceptionFrame frame(action);
      for (const auto& part : {frame.GetCatchAction(), frame.GetFinallyAction(), frame.GetEndAction()})
        if (part) attach(part);
    }
  }
  // CommandProcessingCompleted pops this list again; it finds it through FSelectionList, which is
  // therefore set below even if nothing in the list is executable.
  if (auto lists = proxy->GetActionLists()) lists->PushTarget(list);
  auto first = root->GetFirstExcutableChildAction();
  std::lock_guard guard(FLock);
  FSelectionList = list;
  if (!first) return;
  FRunFromActionList = list;
  FRunFromAction = first;
  FStartMode = includeChildren ? smRunSelectedActionAndChildren : smRunSelectedAction;
  FSetupDone = true;
}

void TProjectTask::ResetErrorCounters() {
  auto project = Project();
  auto ns = project ? project->GetVariables() : nullptr;
  if (!ns) return;
  // Only counters that the project already defines are set to zero; none is created.
  for (const char* name : {"KWIGNOREDERRORS", "KWERRORCOUNT", "KWIGNOREDBUILDERRORS", "KWBUILDERRORS"})
    if (ns->IsVariableDefined(name)) ns->SetVariableValue(name, Variant(0));
}

void TProjectTask::Reset() {
  FSetupDone = false;
  if (auto runner = GetTargetRunner()) runner->Reset();
  if (auto project = Project()) project->ResetBuildStatus();
  ResetErrorCounters();
}

void TProjectTask::SetEnableBreakPoints(bool value) {
  // Stored as well as passed on, because the runner is replaced by each SetProject, which reads
  // the flag for the new one.
  FEnableBreakPoints = value;
  if (auto runner = GetTargetRunner()) runner->SetEnableBreakPoints(value);
}

void TProjectTask::SetEnableScriptDebugger(bool value) {
  FEnableScriptDebugger = value;
  if (auto runner = GetTargetRunner()) runner->SetScriptDebuggerEnable(value);
}

std::shared_ptr<ITargetParamValueList> TProjectTask::GetParamValues() {
  auto runner = GetTargetRunner();
  return runner ? runner->GetParamValues() : nullptr;
}

void TProjectTask::SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) {
  TDebugTargetNested::SetParamValues(value);
  if (auto runner = GetTargetRunner()) {
    // If the value is the runner's own list, Clear would empty it before Apply could read it, so
    // that case is left out. A null value leaves the runner's list empty.
    if (auto own = runner->GetParamValues(); own && own != value) {
      own->Clear();
      if (value) own->Apply(value);
    }
  }
}

bool TProjectTask::TrySetNextActionToFirstAction() {
  if (auto runner = GetTargetRunner()) runner->TrySetNextActionToFirstAction();
  return true;
}

void TProjectTask::InternalSync(const std::function<void()>& method) {
  // Without a TStepper behind the interface the method runs directly on the calling thread.
  if (auto stepper = std::dynamic_pointer_cast<TStepper>(FStepper)) stepper->InternalSync(method);
  else if (method) method();
}

// ---- Commands from the stepper's worker --------------------------------------------------------

void TProjectTask::SendRunCommand() {
  // While a build is processing, the command is meant for it and goes the base class's way;
  // otherwise a new processing task starts from the stored action.
  if (FProcessing.load()) {
    TDebugTargetNested::SendRunCommand();
    return;
  }
  std::shared_ptr<IKWAction> start;
  {
    std::lock_guard guard(FLock);
    start = FRunFromAction;
  }
  EnsureCommandProcessorUp(TSteppingMode::None, start);
}

void TProjectTask::SendStepOverCommand() {
  if (FProcessing.load()) TDebugTargetNested::SendStepOverCommand();
  else EnsureCommandProcessorUp(TSteppingMode::SteppingOver, nullptr);
}

void TProjectTask::SendStepIntoCommand() {
  if (FProcessing.load()) TDebugTargetNested::SendStepIntoCommand();
  else EnsureCommandProcessorUp(TSteppingMode::SteppingInto, nullptr);
}

void TProjectTask::EnsureCommandProcessorUp(TSteppingMode mode, const std::shared_ptr<IKWAction>& startAction) {
  // The test and the set are one atomic operation, so of two commands arriving together just one
  // starts a task and the other returns here. CommandProcessingCompleted clears the flag.
  if (FProcessing.exchange(true)) return;
  // Every build starts with its error counters at zero, so they never add up across builds.
  ResetErrorCounters();
  std::weak_ptr<TProjectTask> weak = SharedAs<TProjectTask>();
  // The body holds neither the task nor the stepper: both hold the controller that holds it.
  std::weak_ptr<IStepper> weakStepper = FStepper;
  auto controller = TTaskController::CreateTask("CentralProcessing", [weak, weakStepper, mode, startAction](TTask&) {
    // Both are locked for as long as the processing lasts; if either is already gone, the task
    // ends without doing anything.
    auto self = weak.lock();
    auto stepper = weakStepper.lock();
    if (self && stepper) stepper->ProcessCommands(self->SharedAs<IStepperTarget>(), mode, startAction);
  });
  controller->SetTimer(100, StepperMsg::Pump);
  if (FCancellationToken) controller->CancelWith(FCancellationToken);
  if (auto sink = std::dynamic_pointer_cast<ITaskEventSink>(FStepper)) controller->MonitorWith(sink);
  // Registered before Run, so that even a build that ends at once is seen to end; otherwise
  // FProcessing would stay set and no later build could start.
  controller->OnTerminated([weak](TTaskController& task) {
    if (auto me = weak.lock()) me->CommandProcessingCompleted(task);
  });
  std::shared_ptr<TTaskController> ended;
  {
    std::lock_guard guard(FLock);
    ended = std::move(FEndedController);
    FTaskController = controller;
  }
  // The previous controller may still be inside its termination handler, which clears FProcessing
  // as its last step. It is waited for here, before the new build runs, and without FLock, which
  // that handler needs.
  if (ended) ended->WaitFor();
  controller->Run();
}

// Closes a build in a fixed order: end message and temporary list first, then the real project,
// then the replies, and FProcessing last. The host thus finds its own project bound when it
// handles the completion.
void TProjectTask::CommandProcessingCompleted(TTaskController& task) {
  std::shared_ptr<IKWProject> original;
  {
    std::lock_guard guard(FLock);
    original = FOriginalProject;
  }
  if (original) {
    try {
      auto runner = GetTargetRunner();
      if (runner && RunnerIs(asStopped)) {
        // Does nothing if HandleRunnerFinish has already sent the end message for this build.
        SendEndMessage(runner->GetDebugTarget()->GetRunResult(), runner->GetStepState()->GetBuildStopped(), "", 0,
                       runner->GetStepState());
        runner->SetTarget(nullptr);
        std::vector<std::shared_ptr<IKWAction>> selected;
        {
          std::lock_guard guard(FLock);
          selected = FSelectedActions;
        }
        for (const auto& action : selected) action->LoadDynamicProperties();
      }
      std::shared_ptr<ITarget> list;
      {
        std::lock_guard guard(FLock);
        list = FSelectionList;
      }
      // Project() is still the proxy at this point, which is where the list was pushed; after the
      // SetProject below it would be the real project.
      if (auto project = Project(); project && list)
        if (auto lists = project->GetActionLists()) lists->PopTarget(list);
    } catch (...) {
      // The real project is bound again below in any case.
    }
    // Both arguments are references of their own, so SetProject may clear the members before it
    // binds them again.
    SetProject(Application(), original);
    std::lock_guard guard(FLock);
    FOriginalProject.reset();
    FSelectionList.reset();
    FRunFromAction.reset();
    FRunFromActionList.reset();
  }
  try {
    // Handed over, not shared: the host rethrows the exception on its thread, and the last
    // reference dropped here after its handler read it would free it with no order between the
    // two that a race checker can see (the count lives in the uninstrumented C++ library).
    if (auto failure = task.DetachException())
      if (FThreadReplyChannel) FThreadReplyChannel(StepperMsg::Exception, std::move(failure));
    // Sent after the exception, so the host receives the failure before it is told that processing
    // has completed.
    if (FThreadReplyChannel) FThreadReplyChannel(StepperMsg::Completed, std::any());
  } catch (...) {
    // The build is over whether or not the host could be told.
  }
  // The controller is parked in the same locked block that clears the flag, so the next start
  // finds it in FEndedController and can wait for it.
  std::lock_guard guard(FLock);
  FEndedController = std::move(FTaskController);
  FProcessing = false;
}

// ---- The build, on the command-processing thread -----------------------------------------------

void TProjectTask::HandleCommandRun(const std::shared_ptr<IStepper>& stepper) {
  std::vector<std::shared_ptr<ITarget>> targets;
  std::shared_ptr<ITarget> list;
  std::shared_ptr<IKWAction> action;
  {
    // Copied so that the lock is not held while the build runs; the getters stay usable from other
    // threads meanwhile.
    std::lock_guard guard(FLock);
    targets = FTargetsToRun;
    list = FRunFromActionList;
    action = FRunFromAction;
  }
  if (!targets.empty()) RunTargets(stepper, targets);
  else RunTarget(stepper, list, action, true);
}

void TProjectTask::HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>&) {
  // The passed action is not used: the start was recorded by the setup methods and is read from
  // there.
  HandleCommandRun(stepper);
}

void TProjectTask::RunTargets(const std::shared_ptr<IStepper>& stepper, const std::vector<std::shared_ptr<ITarget>>& targets) {
  bool first = true;
  for (const auto& target : targets) {
    // Only the first list sets the entry list and sends the start message, so several lists count
    // as one build. With A, B and C where B fails, A announces the build, B runs without a second
    // announcement and C is not run.
    RunTarget(stepper, target, FirstExecutable(target), first);
    first = false;
    // A list that stopped the build ends the whole run, and a failed list ends it as failed: the
    // run result of the next list would otherwise hide the failure.
    auto runner = GetTargetRunner();
    if (!runner) break;
    auto state = runner->GetStepState();
    // A runner that is not stopped, because it is paused for instance, also leaves the loop: its
    // list is not done, so the next one must not replace it.
    if (state->GetBuildStopped() || !runner->GetDebugTarget()->GetRunResult() || !state->GetIsStopped()) break;
  }
}

// Starts a list when the runner is stopped and resumes the current one when it is paused. On a
// resume the target and first action are ignored, since the runner still holds its position.
void TProjectTask::RunTarget(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<ITarget>& target,
                             const std::shared_ptr<IKWAction>& firstAction, bool first) {
  auto runner = GetTargetRunner();
  auto project = Project();
  if (!runner || !project) return;
  switch (runner->GetStepState()->GetRunState()) {
  case asStopped: {
    {
      std::lock_guard guard(FLock);
      ORVEL_ASSERT(FRunFromActionList != nullptr, "FRunFromActionList in nil in TDebuggerWorker.DoRun");
    }
    // Resets the runner, not this task, so FSetupDone and the stored start remain.
    runner->Reset();
    runner->SetTarget(target);
    if (first)
      if (auto app = Application(); app && runner->GetTarget()) app->SetEntryActionListID(runner->GetTarget()->GetObjectID());
    if (!firstAction) return;
    runner->SetNextAction(firstAction);
    // A break condition on the first action turns the run into a step. Step sends the start
    // message itself, so the return comes before the one below.
    if (runner->CheckBreakCondition(firstAction)) {
      HandleCommandStepInto(stepper);
      return;
    }
    if (first) SendStartMessage(false, TWindowsUtils::WindowsUserID(), FIsAutoBuild.load());
    stepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::None, firstAction);
    break;
  }
  case asPaused:
    stepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::None, nullptr);
    break;
  default:
    throw Exception("Invalid ActionListRunner state when TDebuggerWorker.DoRun Called. ");
  }
}

// The flag matters only for a paused runner. From the stopped state, stepping over and stepping
// into both set up the stored list and begin with SteppingInto at the stored action.
void TProjectTask::Step(const std::shared_ptr<IStepper>& stepper, bool stepInto) {
  auto runner = GetTargetRunner();
  auto project = Project();
  if (!runner || !project) return;
  switch (runner->GetStepState()->GetRunState()) {
  case asStopped: {
    std::shared_ptr<ITarget> list;
    std::shared_ptr<IKWAction> action;
    {
      std::lock_guard guard(FLock);
      list = FRunFromActionList;
      action = FRunFromAction;
    }
    runner->Reset();
    runner->SetTarget(list);
    if (auto app = Application(); app && list) app->SetEntryActionListID(list->GetObjectID());
    if (action) {
      runner->SetNextAction(action);
      SendStartMessage(false, TWindowsUtils::WindowsUserID(), FIsAutoBuild.load());
      stepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::SteppingInto, action);
    }
    break;
  }
  case asPaused:
    // The position is kept: there is no reset and no start message, and stepping goes on from the
    // runner's next action.
    stepper->ProcessCommands(runner->GetDebugTarget(),
                             stepInto ? TSteppingMode::SteppingInto : TSteppingMode::SteppingOver, runner->GetNextAction());
    break;
  default:
    throw Exception("Invalid ActionListRunner state when TDebuggerWorker.DoRun Called. ");
  }
}

void TProjectTask::HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) { Step(stepper, true); }
void TProjectTask::HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) { Step(stepper, false); }
void TProjectTask::HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>&) {
  Step(stepper, true);
}
void TProjectTask::HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper, const std::shared_ptr<IKWAction>&) {
  Step(stepper, false);
}

void TProjectTask::DoOnProcessCommandsComplete(const std::shared_ptr<IStepperTarget>& target,
                                               const std::shared_ptr<ISteppingTargetState>& state) {
  // The inner runner's state is used, not the one passed in, because the end of the build is
  // judged by the runner. It is handled before the base class is told.
  if (auto runner = GetTargetRunner()) HandleRunnerFinish(runner->GetStepState());
  TDebugTargetNested::DoOnProcessCommandsComplete(target, state);
}

void TProjectTask::HandleRunnerFinish(const std::shared_ptr<ISteppingTargetState>& state) {
  auto runner = GetTargetRunner();
  // Processing also completes when the build merely pauses; then no end message is sent and the
  // target stays, so the build can be resumed.
  if (!runner || !state || !(state->GetIsFinished() || state->GetIsStopped())) return;
  SendEndMessage(runner->GetDebugTarget()->GetRunResult(), state->GetBuildStopped(), runner->GetErrorActionID(),
                 runner->GetErrorActionInstance(), state);
  // Removed only after the message, whose result and error details are read from the runner while
  // it still has its target.
  runner->SetTarget(nullptr);
}

void TProjectTask::SendStartMessage(bool isRestart, const std::string& startedBy, bool isAutoStart) {
  FBuildStartTime = Now();
  auto app = Application();
  auto project = Project();
  const std::string file = project ? project->GetFileName() : std::string();
  if (auto channel = app ? app->GetActionMessageChannel() : nullptr)
    channel->GetQueue().PostMessage(TCoreBuildStartMessage(file, "", startedBy, isRestart, isAutoStart));
  // The log title is the bare file name: "C:\jobs\demo.xml" gives "demo.xml", and a project
  // without a file name gives "Unsaved Project".
  if (auto runner = GetTargetRunner()) runner->SendSetLogTitleMessage(file.empty() ? "Unsaved Project" : FileNameOnly(file));
  TProjectStartedMessage started(project, FStartMode.load(), false);
  ProjectRunnerMessageService()->SendProjectMessage(started);
  // Lets SendEndMessage send again, once for this start.
  FBuildEndMessageSent = false;
}

void TProjectTask::SendEndMessage(bool runResult, bool buildStopped, const std::string& errorActionID,
                                  int errorActionInstance, const std::shared_ptr<ISteppingTargetState>& state) {
  // Both HandleRunnerFinish and CommandProcessingCompleted may report the same end; the flag lets
  // the first through and drops the second. A state that is neither stopped nor finished sends
  // nothing and leaves the flag alone.
  if (FBuildEndMessageSent.load() || !state || !(state->GetIsStopped() || state->GetIsFinished())) return;
  auto app = Application();
  if (auto channel = app ? app->GetActionMessageChannel() : nullptr)
    channel->GetQueue().PostMessage(TCoreBuildEndMessage(errorActionID, errorActionInstance, runResult, buildStopped));
  TProjectCompletedMessage completed(Project(), runResult, false);
  ProjectRunnerMessageService()->SendProjectMessage(completed);
  FBuildEndMessageSent = true;
}

} // namespace Orvel
