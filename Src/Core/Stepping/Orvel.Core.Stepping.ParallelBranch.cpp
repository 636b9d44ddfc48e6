#include "Core/Stepping/Orvel.Core.Stepping.ParallelBranch.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"

namespace Orvel {

namespace {

void RelinkNamespace(const std::shared_ptr<IKWAction>& action) {
  if (auto owner = std::dynamic_pointer_cast<IOwnsVariableNamespace>(action)) owner->UpdateNamespaceParent();
}

} // namespace

std::shared_ptr<TParallelBranch> TParallelBranch::Create(const std::shared_ptr<IKWAction>& group,
                                                         const std::shared_ptr<IKWAction>& child,
                                                         const std::shared_ptr<IKWActionContext>& context,
                                                         const std::shared_ptr<IVariableNameSpace>& nameSpace,
                                                         const TParallelBranchFinished& onFinished) {
  if (!group || !child) throw Exception("A parallel branch needs its group and the child action to run.");
  auto project = context ? context->GetProject() : nullptr;
  if (!project) throw Exception("A parallel branch needs the project of the run.");
  auto app = context->GetApplicationInstance();
  auto stepper = context->GetStepper();
  auto token = stepper ? stepper->GetCancellationToken() : nullptr;
  auto current = context->GetCurrentActionList();

  auto branch = std::make_shared<TParallelBranch>();
  branch->FGroup = group;
  branch->FChild = child;
  branch->FOnFinished = onFinished;

  // The private list stands for the group: its root carries the group's ID and run count, so
  // the log places the child's messages under the group, in the run instance of the list.
  auto list = TTarget::CreatePseudoTarget(current ? current->GetTargetID() : std::string(), nameSpace);
  list->SetRootObject(group->GetRootObject());
  if (current) list->SetRunInstance(current->GetRunInstance());
  auto root = list->GetRootAction();
  root->SetRootObject(group->GetRootObject());
  root->SetObjectID(group->GetObjectID());
  root->SetRunCount(group->GetRunCount());
  // The child stays in the group's own list of children (its place there does not change); only
  // its parent is the private root while the branch runs.
  root->AddChildAction(child);
  child->InternalSetParent(root);
  RelinkNamespace(child);
  branch->FList = list;

  try {
    // No dependency chain: the branch starts one of its own.
    branch->FThread = std::make_unique<TTargetRunnerThread>(project, list, app, nameSpace, nullptr, token);
  } catch (...) {
    branch->GiveChildBack();
    throw;
  }
  TParallelBranch* self = branch.get();
  branch->FThread->SetOnRunnerTerminate([self] { self->ThreadEnded(); });
  return branch;
}

TParallelBranch::~TParallelBranch() {
  if (FThread) {
    {
      std::lock_guard guard(FLock);
      if (!FStarted) FStopped = true;
    }
    FThread.reset(); // releases a branch never started and joins the thread
  }
  GiveChildBack();
}

// On the branch's thread, once, after the run (or its skipping) is over.
void TParallelBranch::ThreadEnded() {
  bool started = false;
  {
    std::lock_guard guard(FLock);
    FEnded = true;
    started = FStarted;
  }
  if (started && FOnFinished) FOnFinished();
}

void TParallelBranch::Start() {
  {
    std::lock_guard guard(FLock);
    if (FStarted || FStopped || !FThread) return;
    FStarted = true;
  }
  FThread->Start();
}

bool TParallelBranch::GetFinished() const {
  std::lock_guard guard(FLock);
  return FEnded;
}

void TParallelBranch::WaitFor() {
  if (!FThread) return;
  bool release = false;
  {
    std::lock_guard guard(FLock);
    release = !FStarted && !FStopped;
  }
  if (release) StopSignalled();
  FThread->WaitFor(INFINITE);
}

void TParallelBranch::StopSignalled() {
  {
    std::lock_guard guard(FLock);
    FStopped = true;
  }
  if (FThread) FThread->StopSignalled();
}

void TParallelBranch::TerminateAction() {
  if (FThread) FThread->TerminateAction();
}

bool TParallelBranch::GetRunResult() const { return FThread ? FThread->RunResult() : false; }
bool TParallelBranch::GetBuildStopped() const { return FThread && FThread->BuildStopped(); }
bool TParallelBranch::GetBuildStoppedResult() const { return FThread && FThread->BuildStoppedResult(); }

std::string TParallelBranch::GetErrors() const {
  if (!FThread) return {};
  std::string errors = FThread->Errors();
  if (errors.empty())
    if (auto failure = FThread->FatalException()) {
      try {
        std::rethrow_exception(failure);
      } catch (const std::exception& e) {
        errors = std::string("The parallel branch ended with an exception : ") + e.what();
      } catch (...) {
        errors = "The parallel branch ended with an exception.";
      }
    }
  return errors;
}

std::string TParallelBranch::GetErrorActionDescription() const {
  return FThread ? FThread->ErrorActionDescription() : std::string();
}

void TParallelBranch::Release() {
  WaitFor();
  GiveChildBack();
}

void TParallelBranch::GiveChildBack() {
  {
    std::lock_guard guard(FLock);
    if (FChildGivenBack || !FChild) return;
    FChildGivenBack = true;
  }
  if (FList)
    if (auto root = FList->GetRootAction()) root->RemoveChildAction(FChild);
  if (auto group = FGroup.lock()) {
    FChild->InternalSetParent(group);
    RelinkNamespace(FChild);
  }
}

std::shared_ptr<IKWParallelBranch> TParallelBranchFactory::CreateBranch(
    const std::shared_ptr<IKWAction>& group, const std::shared_ptr<IKWAction>& child,
    const std::shared_ptr<IKWActionContext>& context, const std::shared_ptr<IVariableNameSpace>& nameSpace,
    const TParallelBranchFinished& onFinished) {
  return TParallelBranch::Create(group, child, context, nameSpace, onFinished);
}

} // namespace Orvel

namespace Orvel::Stepping::ParallelBranch {

void RegisterFactory() {
  // A factory that a host put in place before the core started stays.
  if (!ParallelBranchFactory()) SetParallelBranchFactory(std::make_shared<TParallelBranchFactory>());
}

} // namespace Orvel::Stepping::ParallelBranch
