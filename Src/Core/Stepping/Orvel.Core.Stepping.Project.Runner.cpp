/*
 * Drives a build from the host's side. Init starts one worker controller, SetProject wraps an
 * application and a project in a new task and binds it to the stepper, and the commands travel to
 * the controller as numbered messages. Replies come back through the channel given to the task:
 * the controller posts them, the event monitor queues them and Pump hands them to OnTaskMessage.
 * That handler keeps FState current, and FState decides whether a command is sent at all; one it
 * does not allow is dropped without an error. Init has to come first, then SetProject, then Run.
 */
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"

#include <exception>

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EProjectRunnerException);

TProjectRunner::TProjectRunner() : FEventMonitor(std::make_shared<TEventMonitor>()) {
  // Both handlers capture the bare `this`, so a copied runner would share a monitor that still
  // calls the first object; copying is disabled in the class.
  FEventMonitor->SetOnTaskMessage([this](TTaskController& task, const TTaskMessage& message) { OnTaskMessage(task, message); });
  FEventMonitor->SetOnTaskTerminated([this](TTaskController& task) { OnTaskTerminated(task); });
}

TProjectRunner::~TProjectRunner() {
  // An exception leaving a destructor ends the process, so whatever Shutdown raises is dropped and
  // the releases below still take place.
  try {
    if (FController) Shutdown();
  } catch (...) {
  }
  // The stepper and its base target hold each other until the stepper forgets it.
  if (FStepper) FStepper->Reset();
  FProjectTask.reset();
  FStepper.reset();
}

void TProjectRunner::CheckStepper() const {
  if (!FStepper)
    throw EProjectRunnerException(
        "Init needs to be called before interacting with the Project Runner. The stepper has not been initialise.");
}

void TProjectRunner::Init(const std::shared_ptr<IStepper>& stepper) {
  if (FStepper) throw EProjectRunnerException("Init can only be called once for the project runner.");
  auto worker = std::dynamic_pointer_cast<TStepper>(stepper);
  if (!worker) throw EProjectRunnerException("The debug stepper passed to TProjectRunner is not an omni thread worker.");
  FStepper = worker;
  // The host opens no included projects itself: the include action loads them on its own.
  worker->SetOnOpenProject(nullptr);
  worker->SetOnReleaseProject([](const std::string&, const std::string&) { return false; });
  worker->SetOnProjectReady([](const std::shared_ptr<IKWApplicationInstance>&) {});
  auto controller = worker->CreateOmniTask("ProjectRunner");
  if (!controller) throw EProjectRunnerException("The ProjectRunner could not create a controller for the stepper.");
  // Monitoring begins before Run, so a reply posted while the worker starts already reaches the
  // event monitor.
  FEventMonitor->Monitor(controller);
  FController = controller;
  FState.HasController = true;
  controller->Run();
  controller->WaitForInit();
}

void TProjectRunner::SetProject(const std::shared_ptr<IKWApplicationInstance>& application,
                                const std::shared_ptr<IKWProject>& project) {
  CheckStepper();
  // Cleared first, so commands are refused until a new project is fully bound. A null application
  // or project therefore just unbinds the old one.
  FState.HasProject = false;
  FStepper->Reset();
  FProjectTask.reset();
  if (!application || !project || !FController) return;
  auto token = FController->CancellationToken();
  // Held weakly: the task keeps this channel, and a strong reference would keep the controller
  // alive after Shutdown let go of it. Replies that come later are dropped.
  std::weak_ptr<TTaskController> controller = FController;
  // Replies go out from the worker's task, so they reach the host's event monitor.
  TProjectReplyChannel reply = [controller](uint16_t msgID, std::any value) {
    if (auto c = controller.lock()) c->TaskEnd().Post(msgID, std::move(value));
  };
  FProjectTask = std::make_shared<TProjectTask>(FStepper, std::move(reply), token);
  FProjectTask->SetProject(application, project);
  FStepper->Init(FProjectTask);
  FState.HasProject = true;
}

void TProjectRunner::Send(uint16_t msgID) {
  if (FController) FController->Send(msgID);
}

void TProjectRunner::Run() {
  CheckStepper();
  if (!FState.CanProcessCommands()) return;
  // A host may have prepared another start through GetProjectTask, such as a run from one action;
  // that setup is kept and only a missing one is filled in here.
  if (FProjectTask && !FProjectTask->SetupDone()) {
    if (FTargetsToRun.empty()) FProjectTask->SetupForRun();
    else FProjectTask->SetupForRunTargets(FTargetsToRun);
  }
  Send(StepperMsg::Run);
}

void TProjectRunner::Stop() {
  CheckStepper();
  if (!FState.CanProcessCommands()) return;
  Send(StepperMsg::Stop);
  // The project task was given this same token, so the cancellation reaches the build's own
  // controller as well as the worker.
  if (FController) FController->CancellationToken()->Cancel();
}

void TProjectRunner::TerminateAction() {
  CheckStepper();
  if (FState.CanProcessCommands()) Send(StepperMsg::Terminate);
}

void TProjectRunner::SkipPauseInterval() {
  CheckStepper();
  if (FState.CanProcessCommands()) Send(StepperMsg::SkipPauseInterval);
}

void TProjectRunner::Pump(uint32_t waitMs) {
  // A reply that raises (the build's exception) leaves the ones behind it queued, the end of
  // command processing among them: they are delivered too before the exception is raised again,
  // or a host that sleeps until its next wake-up would wait for an end that was already posted.
  std::exception_ptr failure;
  // Only the first pass waits. With replies 50, 99 and 20 queued, the first pass raises on 99, the
  // second delivers 20 with a wait of 0, and then 99's exception leaves Pump. Of several
  // exceptions the first is kept.
  for (uint32_t wait = waitMs;; wait = 0) {
    try {
      FEventMonitor->ProcessMessages(wait);
      break;
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}
void TProjectRunner::SetOnReplyPosted(std::function<void()> handler) { FEventMonitor->SetOnPosted(std::move(handler)); }

void TProjectRunner::Shutdown() {
  CheckStepper();
  if (!FController) return;
  FController->CancellationToken()->Cancel();
  FController->Terminate();
  FController.reset();
  FState.HasController = false;
}

bool TProjectRunner::GetRunResult() const { return FProjectTask ? FProjectTask->GetRunResult() : false; }

void TProjectRunner::ProjectTargetUpdated() {
  if (FStepper) FStepper->TargetUpdated();
}

void TProjectRunner::OnTaskMessage(TTaskController& /*task*/, const TTaskMessage& message) {
  switch (message.MsgID) {
  case StepperMsg::Completed:
    if (OnCompleted) OnCompleted(*this);
    // The next build uses the same token, so without this reset a build started after Stop would
    // begin cancelled.
    if (FController) FController->CancellationToken()->Reset();
    break;
  case StepperMsg::StateChanged:
    // The pointer form of any_cast yields null for a value of another type, so such a message is
    // ignored instead of raising.
    if (auto snapshot = std::any_cast<std::shared_ptr<TSummaryState>>(&message.Value); snapshot && *snapshot)
      FState.SetProjectState(**snapshot);
    break;
  case StepperMsg::Exception:
    if (auto failure = std::any_cast<std::exception_ptr>(&message.Value); failure && *failure)
      std::rethrow_exception(*failure);
    break;
  default:
    break;
  }
}

void TProjectRunner::OnTaskTerminated(TTaskController& task) {
  if (auto failure = task.FatalException()) std::rethrow_exception(failure);
}

} // namespace Orvel
