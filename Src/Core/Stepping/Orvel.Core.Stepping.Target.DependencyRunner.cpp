#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"

#include <algorithm>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Project/Orvel.Core.Project.Proxy.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyResolver.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"

namespace Orvel {

// ---- TTargetDependencyChain --------------------------------------------------------------------

TTargetDependencyChain::~TTargetDependencyChain() = default;

bool TTargetDependencyChain::HasRun(const std::string& targetID) {
  std::lock_guard guard(FLock);
  return std::binary_search(FDependencyChain.begin(), FDependencyChain.end(), targetID);
}

void TTargetDependencyChain::MarkAsRun(const std::string& targetID) {
  std::lock_guard guard(FLock);
  auto it = std::lower_bound(FDependencyChain.begin(), FDependencyChain.end(), targetID);
  if (it == FDependencyChain.end() || *it != targetID) FDependencyChain.insert(it, targetID);
}

void TTargetDependencyChain::Reset() {
  std::lock_guard guard(FLock);
  FResetStack.push_back(std::move(FDependencyChain));
  FDependencyChain.clear();
}

void TTargetDependencyChain::Restore() {
  std::lock_guard guard(FLock);
  if (FResetStack.empty()) return;
  FDependencyChain = std::move(FResetStack.back());
  FResetStack.pop_back();
}

// ---- Helpers -----------------------------------------------------------------------------------

ITargetDependencyRunner::~ITargetDependencyRunner() = default;

std::shared_ptr<ITargetCollection> ProjectTargetCollection(const std::shared_ptr<IKWProject>& project) {
  if (!project) return nullptr;
  if (auto lists = project->GetActionLists()) return lists;
  std::shared_ptr<ITargetCollection> found;
  if (auto stored = std::dynamic_pointer_cast<ISerializable>(project))
    stored->GetChildren([&](const std::shared_ptr<ISerializable>& child) {
      if (!found) found = std::dynamic_pointer_cast<ITargetCollection>(child);
    });
  return found;
}

namespace {

// Leaves the running-list registry however the run ends.
struct TRunningGuard {
  std::shared_ptr<ITargetsRunning> List;
  std::string ID;
  ~TRunningGuard() {
    if (List) List->Leave(ID);
  }
};

// Restores a reset call chain however the step ends.
struct TChainRestore {
  std::shared_ptr<ITargetDependencyChain> Chain;
  ~TChainRestore() {
    if (Chain) Chain->Restore();
  }
};

std::string ExceptionText(const std::exception& e) { return e.what(); }

constexpr const char* kMasked = "*****";

} // namespace

// ---- TTargetDependencyRunner -------------------------------------------------------------------

TTargetDependencyRunner::TTargetDependencyRunner(const std::shared_ptr<IKWApplicationInstance>& appInstance,
                                                 const std::shared_ptr<IKWAction>& parentAction,
                                                 const std::shared_ptr<ITargetDependencyChain>& dependencyChain,
                                                 const std::shared_ptr<IVariableNameSpace>& variableNamespace,
                                                 const std::shared_ptr<ITargetsRunning>& runningList,
                                                 const std::shared_ptr<IStepper>& stepper)
    : FApplication(appInstance) {
  if (parentAction) {
    FParentAction = parentAction;
    FParentActionNs = parentAction->GetVariableNameSpace();
    FParentActionID = parentAction->GetObjectID();
    FParentInstanceID = parentAction->GetInstanceID();
  }
  FDependencyCallChain = dependencyChain ? dependencyChain : std::make_shared<TTargetDependencyChain>();
  FTargetRunner =
      std::make_shared<TTargetRunner>(appInstance, stepper, runningList, FDependencyCallChain, variableNamespace);
}

TTargetDependencyRunner::~TTargetDependencyRunner() = default;

bool TTargetDependencyRunner::CheckBreakCondition(const std::shared_ptr<IKWAction>& action) {
  return FTargetRunner->CheckBreakCondition(action);
}

std::shared_ptr<ITarget> TTargetDependencyRunner::GetTarget() {
  std::lock_guard guard(FRefsLock);
  return FTarget;
}

void TTargetDependencyRunner::SetTarget(const std::shared_ptr<ITarget>& value) {
  {
    std::lock_guard guard(FRefsLock);
    FTarget = value;
  }
  FTargetRunner->SetTarget(value);
  if (value) value->SetParentInstanceID(FParentInstanceID);
}

void TTargetDependencyRunner::SetProject(const std::shared_ptr<IKWProject>& value) {
  {
    std::lock_guard guard(FRefsLock);
    FProject = value;
  }
  FTargetRunner->SetProject(value);
}

void TTargetDependencyRunner::SetApplication(const std::shared_ptr<IKWApplicationInstance>& appInstance) {
  {
    std::lock_guard guard(FRefsLock);
    FApplication = appInstance;
  }
  FTargetRunner->SetApplication(appInstance);
}

std::shared_ptr<IKWProject> TTargetDependencyRunner::Project() {
  std::lock_guard guard(FRefsLock);
  if (FProject) return FProject;
  return FApplication ? FApplication->GetProject() : nullptr;
}

std::shared_ptr<ITarget> TTargetDependencyRunner::ListByTargetID(const std::string& targetID) {
  auto project = Project();
  if (auto lists = ProjectTargetCollection(project))
    if (auto list = lists->GetListByTargetID(targetID)) return list;
  return FindProjectActionListByID(project, targetID);
}

void TTargetDependencyRunner::SendMessage(const std::string& text, TStatusTag tag) {
  auto parent = FParentAction.lock();
  if (!parent || !FTargetRunner) return;
  FTargetRunner->SendMessage(parent, text, tag);
}

void TTargetDependencyRunner::HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) {
  TDebugTargetNested::HandleInteruptWithStop(stepper);
  FTargetRunner->GetDebugTarget()->HandleInteruptWithStop(stepper);
}

// ---- Commands ----------------------------------------------------------------------------------

void TTargetDependencyRunner::HandleCommandRun(const std::shared_ptr<IStepper>& stepper) {
  StartOrResume(stepper, TStepMode::Run, nullptr, "TTargetDependencyRunner.Run Called when not stopped or paused!");
}

void TTargetDependencyRunner::HandleCommandRunFrom(const std::shared_ptr<IStepper>& stepper,
                                                   const std::shared_ptr<IKWAction>& action) {
  StartOrResume(stepper, TStepMode::RunFrom, action, "TTargetDependencyRunner.Run Called when not stopped or paused!");
}

void TTargetDependencyRunner::HandleCommandStepIntoFrom(const std::shared_ptr<IStepper>& stepper,
                                                        const std::shared_ptr<IKWAction>& action) {
  StartOrResume(stepper, TStepMode::StepIntoFrom, action,
                "TTargetDependencyRunner.StepFrom Called when not stopped or paused!");
}

void TTargetDependencyRunner::HandleCommandStepOverFrom(const std::shared_ptr<IStepper>& stepper,
                                                        const std::shared_ptr<IKWAction>& action) {
  StartOrResume(stepper, TStepMode::StepOverFrom, action,
                "TTargetDependencyRunner.StepFrom Called when not stopped or paused!");
}

void TTargetDependencyRunner::HandleCommandStepInto(const std::shared_ptr<IStepper>& stepper) {
  StartOrResume(stepper, TStepMode::StepInto, nullptr, "TTargetDependencyRunner.StepInto Called when not stopped or paused!");
}

void TTargetDependencyRunner::HandleCommandStepOver(const std::shared_ptr<IStepper>& stepper) {
  StartOrResume(stepper, TStepMode::StepOver, nullptr, "TTargetDependencyRunner.StepOver Called when not stopped or paused!");
}

void TTargetDependencyRunner::StartOrResume(const std::shared_ptr<IStepper>& stepper, TStepMode mode,
                                            const std::shared_ptr<IKWAction>& action, const char* wrongStateText) {
  switch (GetStepState()->GetRunState()) {
  case asStopped:
    InitFromStopped();
    break;
  case asPaused:
    break; // goes on with the pending dependency
  default:
    throw EActionListRunnerException(wrongStateText);
  }
  DoTargetRun(stepper, mode, action);
}

void TTargetDependencyRunner::InitFromStopped() {
  FOutParamsFailed = false;
  FDependenciesToRun.clear();
  FDependenciesToRunPos = 0;
  FNextDependency = nullptr;
  auto list = GetTarget();
  if (!list) return;
  auto lists = ProjectTargetCollection(Project());
  TDependencyTreeNode tree;
  try {
    tree = TTargetDependencyResolver::ResolveDependenciesFor(list, lists);
  } catch (const EDependencyCircularReference&) {
    SendMessage(Format("Circular reference found in Target [%s]", {list->GetListName()}), TStatusTag::Information);
    return;
  }
  FDependenciesToRun = tree->Flattern({TFlatternOption::Unique, TFlatternOption::ExcludeRoot});
  if (!FDependenciesToRun.empty()) {
    SendMessage(Format("Running Dependencies For [%s]", {list->GetListName()}), TStatusTag::Information);
    int position = 0;
    for (const auto& dependency : FDependenciesToRun) {
      ++position;
      if (auto named = ListByTargetID(dependency->GetTargetID()))
        SendMessage(Format("%d. %s", {position, named->GetListName()}), TStatusTag::Information);
    }
  }
  FNextDependency = GetNextEnabledDependency();
}

std::shared_ptr<ITargetDependency> TTargetDependencyRunner::GetNextEnabledDependency() {
  while (FDependenciesToRunPos < FDependenciesToRun.size()) {
    auto dependency = FDependenciesToRun[FDependenciesToRunPos++];
    if (dependency->GetEnabled() && ListByTargetID(dependency->GetTargetID())) return dependency;
  }
  return nullptr;
}

void TTargetDependencyRunner::DoTargetRun(const std::shared_ptr<IStepper>& stepper, TStepMode mode,
                                          const std::shared_ptr<IKWAction>& firstAction) {
  while (FNextDependency) {
    auto dependency = FNextDependency;
    FNextDependency = StepTargetDependency(stepper, mode, dependency) ? GetNextEnabledDependency() : nullptr;
  }
  auto list = GetTarget();
  // A dependency that stopped the build ends the whole run, whatever its stop's result: the list
  // itself does not run then.
  if (list && FTargetRunner->GetDebugTarget()->GetRunResult() && !FTargetRunner->GetStepState()->GetBuildStopped()) {
    // A list whose out-parameters did not all reach the caller has not done what was asked of it.
    const bool ran = StepTarget(stepper, mode, list->GetTargetID(), FTargetRunner->GetDebugTarget()->GetParamValues(),
                                firstAction);
    if (!ran && FTargetRunner->GetDebugTarget()->GetRunResult() && !FTargetRunner->GetStepState()->GetBuildStopped())
      FOutParamsFailed = true;
  }
}

bool TTargetDependencyRunner::StepTargetDependency(const std::shared_ptr<IStepper>& stepper, TStepMode mode,
                                                   const std::shared_ptr<ITargetDependency>& dependency) {
  TStepMode mapped = TStepMode::Run;
  if (mode == TStepMode::StepIntoFrom || mode == TStepMode::StepInto) mapped = TStepMode::StepInto;
  if (mode == TStepMode::StepOverFrom || mode == TStepMode::StepOver) mapped = TStepMode::StepOver;
  TChainRestore restore;
  if (dependency->GetResetDependencyChain()) {
    FDependencyCallChain->Reset();
    restore.Chain = FDependencyCallChain;
  }
  const std::string id = dependency->GetTargetID();
  if (FDependencyCallChain->HasRun(id)) {
    auto list = ListByTargetID(id);
    SendMessage(Format("Skipping Target [%s]. It has already run in this call chain.", {list ? list->GetListName() : id}),
                TStatusTag::Warning);
    return true;
  }
  FDependencyCallChain->MarkAsRun(id);
  return StepTarget(stepper, mapped, id, dependency->GetParams(), nullptr);
}

bool TTargetDependencyRunner::StepTarget(const std::shared_ptr<IStepper>& stepper, TStepMode mode,
                                         const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                                         const std::shared_ptr<IKWAction>& firstAction) {
  auto stored = ListByTargetID(targetID);
  ORVEL_ASSERT(FTargetRunner != nullptr && stored != nullptr, "Target not found in TTargetDependencyRunner.StepTarget");
  auto running = FTargetRunner->GetRunningList();
  TRunningGuard leave;
  bool alreadyRunning = false;
  if (running) {
    alreadyRunning = running->Enter(targetID);
    leave.List = running;
    leave.ID = targetID;
  }
  std::shared_ptr<ITarget> runList = stored;
  std::shared_ptr<IKWAction> startAction = firstAction;
  std::shared_ptr<ISerializable> proxy; // the copy's root object, alive for the whole run
  if (alreadyRunning || FTargetRunner->GetIsAsync()) {
    // A second run of a running list, or a run on another thread, works on a copy so that no two
    // runs share the stored list.
    if (auto app = FTargetRunner->GetApplicationInstance())
      if (auto project = app->GetProject()) proxy = TProjectProxy::CreateProxy(project);
    runList = stored->Clone(proxy, FParentActionNs.lock());
    if (firstAction) startAction = runList->FindActionByOriginalID(firstAction->GetOriginalActionID());
  }
  if (auto root = runList->GetRootAction()) root->ResetChildrenAtRuntime(true);
  runList->SetParentID(FParentActionID);
  runList->SetParentInstanceID(FParentInstanceID);
  if (FTargetRunner->GetIsAsync()) runList->IncRunInstance();
  FTargetRunner->SetTarget(runList);

  if (mode == TStepMode::Run) {
    FTargetRunner->TrySetNextActionToFirstAction();
  } else if ((mode == TStepMode::RunFrom || mode == TStepMode::StepIntoFrom || mode == TStepMode::StepOverFrom) &&
             startAction) {
    FTargetRunner->SetNextAction(runList->FindActionByOriginalID(startAction->GetOriginalActionID()));
  }

  try {
    InternalFillParamsForTarget(runList, params);
  } catch (const std::exception& e) {
    throw ETargetParameterException(ExceptionText(e));
  }

  const bool stepInto = mode == TStepMode::StepIntoFrom || mode == TStepMode::StepInto;
  stepper->ProcessCommands(FTargetRunner->GetDebugTarget(), stepInto ? TSteppingMode::SteppingInto : TSteppingMode::None,
                           startAction);

  if (FTargetRunner->GetStepState()->GetBuildStopped() || !FTargetRunner->GetDebugTarget()->GetRunResult()) return false;
  try {
    return InternalUpdateOutParamsFromTarget(runList, params);
  } catch (const std::exception& e) {
    throw ETargetParameterException(ExceptionText(e));
  }
}

// ---- Parameters --------------------------------------------------------------------------------

TVariableExpanderFunc TTargetDependencyRunner::ExpanderCallback() {
  auto project = Project();
  return [project](bool defaultMode, const std::shared_ptr<IVariableNameSpace>& ns, IVariableAntiRecursion& antiRecursion,
                   const std::string& value, bool raiseExceptions) {
    return defaultMode ? TExpressionExpander::ExpandExpressionDefault(project, ns, antiRecursion, value, raiseExceptions)
                       : TExpressionExpander::ExpandExpression(project, ns, antiRecursion, value, raiseExceptions);
  };
}

void TTargetDependencyRunner::InternalFillParamsForTarget(const std::shared_ptr<ITarget>& target,
                                                          const std::shared_ptr<ITargetParamValueList>& params) {
  auto parameters = target->GetParameters();
  if (!parameters) return;
  for (const auto& parameter : parameters->ToList()) {
    if (!parameter->GetDefaultValue().empty()) continue;
    switch (parameter->GetVariableType()) {
    case btInteger:
    case btDouble:
    case btDateTime:
      parameter->SetDefaultValue("0");
      break;
    case btBoolean:
      parameter->SetDefaultValue("false");
      break;
    default:
      break;
    }
  }
  try {
    TVariableAntiRecursion guard;
    parameters->ResetVariables(ExpanderCallback(), guard, true, {}, true);
  } catch (const std::exception& e) {
    SendMessage(Format("Error : Resetting Parameters : [%s]", {ExceptionText(e)}), TStatusTag::Error);
    throw;
  }
  if (!params) return;

  auto project = Project();
  auto ns = FTargetRunner->GetVariableNamespace();
  std::shared_ptr<IKWApplicationInstance> app;
  {
    std::lock_guard guard(FRefsLock);
    app = FApplication;
  }
  for (const auto& parameter : parameters->ToList()) {
    const int index = params->IndexOfName(parameter->GetName());
    if (index < 0) continue;
    std::string value = Trim(params->GetParameterValueItem(index)->GetValue());
    try {
      if (value.empty()) {
        switch (parameter->GetParamType()) {
        case paInteger:
        case paFloat:
        case paDateTime:
          value = "0";
          break;
        case paBoolean:
          value = "false";
          break;
        default:
          continue; // an empty text keeps the parameter's default
        }
      }
      std::string expanded = TExpressionExpander::ExpandExpression(project, ns, value, true);
      expanded = StringReplace(expanded, CRLFToken, "\r\n", {rfReplaceAll});
      if (expanded.empty()) continue;
      Variant converted;
      switch (parameter->GetParamType()) {
      case paInteger:
        converted = Variant(StrToInt(expanded));
        break;
      case paFloat:
        converted = Variant(StrToFloat(expanded));
        break;
      case paBoolean:
        converted = Variant(StrToBool(expanded));
        break;
      case paDateTime:
        converted = Variant::FromDate(StrToDateTime(expanded));
        break;
      default:
        converted = Variant(expanded);
        break;
      }
      parameter->SetAsVariant(converted);
      std::string shown;
      if (parameter->GetVariableType() != btPassword) {
        try {
          shown = VarToStr(converted);
        } catch (const std::exception&) {
          shown.clear();
        }
        // A value built from a password variable is shown as the masked expansion.
        if (value.find('%') != std::string::npos || value.find("$(") != std::string::npos) {
          std::string masked = StringReplace(TExpressionExpander::SafeExpandExpression(project, ns, value, false),
                                             CRLFToken, "\r\n", {rfReplaceAll});
          if (masked != expanded) shown = masked;
        }
      }
      if (auto channel = app ? app->GetVariableMessageChannel() : nullptr)
        channel->GetQueue().PostMessage(TCoreVariableChangeMessage(parameter->GetName(), Variant(shown),
                                                                   parameter->GetVariableScope(), false,
                                                                   channel->GetOwnerID()));
      SendMessage(Format("Parameter: [%s] = [%s]", {parameter->GetName(), shown}), TStatusTag::Information);
    } catch (const std::exception& e) {
      SendMessage(Format("Error : Setting Parameter [%s] - [%s]", {parameter->GetName(), ExceptionText(e)}),
                  TStatusTag::Error);
      throw;
    }
  }
}

bool TTargetDependencyRunner::InternalUpdateOutParamsFromTarget(const std::shared_ptr<ITarget>& target,
                                                                const std::shared_ptr<ITargetParamValueList>& params) {
  if (!params) return true;
  bool all = true;
  auto ns = FTargetRunner->GetVariableNamespace();
  auto parameters = target->GetParameters();
  for (const auto& value : params->ToList()) {
    const std::string out = value->GetOutVariableName();
    if (out.empty()) continue;
    const std::string name = value->GetVariableName();
    std::string reason;
    if (!ns) reason = "Failed to retrieve the Target runners namespace.";
    else if (!ns->IsVariableDefined(out)) reason = Format("[%s] does not exist in [%s] namespace.", {out, ns->GetName()});
    else if (!parameters || !parameters->IsVariableDefined(name))
      reason = Format("[%s] does not exist in [%s] namespace.", {name, target->GetListName()});
    if (!reason.empty()) {
      SendMessage(Format("Unable to set out variable [%s]. %s", {out, reason}), TStatusTag::Error);
      all = false;
      continue;
    }
    Variant copied = parameters->GetVariableValue(name);
    ns->SetVariableValue(out, copied);
    // A password never reaches the log in clear, whether the parameter or the receiving
    // variable holds it.
    bool secret = false;
    if (auto p = parameters->GetVariable(name)) secret |= p->GetVariableType() == btPassword;
    if (auto v = ns->ResolveVariable(out)) secret |= v->GetVariableType() == btPassword;
    std::string shown = copied.IsNull() ? std::string("_UnableToConvert_") : (secret ? kMasked : VarToStr(copied));
    SendMessage(Format("Out variable [%s] was set to [%s].", {out, shown}), TStatusTag::Success);
  }
  return all;
}

} // namespace Orvel
