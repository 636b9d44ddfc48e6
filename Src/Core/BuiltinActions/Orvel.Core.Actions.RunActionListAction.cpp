#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

namespace Orvel {

namespace {

// The project's list of that target ID: from its action-list collection, else among its children.
std::shared_ptr<ITarget> FindListByID(const std::shared_ptr<IKWProject>& project, const std::string& targetID) {
  if (auto lists = ProjectTargetCollection(project))
    if (auto list = lists->GetListByTargetID(targetID)) return list;
  return FindProjectActionListByID(project, targetID);
}

} // namespace

ORVEL_DEFINE_CLASS(TRunActionListAction, b) {
  KWActionInfo(b, "Run Target", "Call");
  b.ClassAttr<SerializeAsAttribute>("action.target.execute");
  b.ClassAttr<SerializeAsAliasAttribute>("action.actionlist.run");
  b.Prop("ActionListID", &TRunActionListAction::FActionListID);
  b.Strings("Parameters", &TRunActionListAction::GetOldParameters).Stored(false);
  b.Prop("FailIfActionListEmpty", &TRunActionListAction::FFailIfActionListEmpty).Default(false);
  b.Prop("ResetDependencyChain", &TRunActionListAction::FResetDependencyChain).Default(false);
  b.Method("SetActionListByName", &TRunActionListAction::SetActionListByName).Public();
}

TRunActionListAction::TRunActionListAction() : FParamValues(MakeObject<TTargetParamValueList>()) {}

TRunActionListAction::~TRunActionListAction() = default;

void TRunActionListAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (FParamValues->GetCount() > 0)
    if (auto s = std::dynamic_pointer_cast<ISerializable>(FParamValues)) proc(s);
}

void TRunActionListAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  if (auto values = std::dynamic_pointer_cast<ITargetParamValueList>(child)) {
    FParamValues = values;
    return;
  }
  TKWAction::AddChildObject(child);
}

void TRunActionListAction::Loaded() {
  TKWAction::Loaded();
  if (FOldParameters.Count() == 0) return;
  FParamValues->Clear();
  for (int i = 0; i < FOldParameters.Count(); ++i)
    FParamValues->AddParamValue(FOldParameters.Names(i), FOldParameters.ValueFromIndex(i));
  FOldParameters.Clear();
}

std::shared_ptr<ITarget> TRunActionListAction::FindActionList() const {
  if (FActionListID.empty()) return nullptr;
  auto list = FindListByID(GetProject(), FActionListID);
  if (!list)
    if (auto context = GetActionContext()) list = FindListByID(context->GetProject(), FActionListID);
  return list;
}

bool TRunActionListAction::Execute() {
  FStopRequested = false;
  if (FActionListID.empty()) {
    SendMessage("No Target selected", TStatusTag::Error);
    return false;
  }
  auto list = FindListByID(GetProject(), FActionListID);
  if (!list) {
    SendMessage("Target : " + FActionListID + " not found in project!", TStatusTag::Error);
    return false;
  }
  if (!list->HasActions()) {
    if (FFailIfActionListEmpty) {
      SendMessage("Target Has No Actions", TStatusTag::Error);
      return false;
    }
    SendMessage("Target Has No Actions", TStatusTag::Information);
    return true;
  }
  auto context = GetActionContext();
  auto stepper = context ? context->GetStepper() : nullptr;
  if (!stepper) {
    SendMessage("Unable to run Target : " + list->GetListName() + " - no action-list runner is available", TStatusTag::Error);
    return false;
  }
  auto caller = std::dynamic_pointer_cast<ITargetRunner>(context);
  const bool isAsync = caller && caller->GetIsAsync();
  // A branch of a parallel group, or a call that asks for it, starts a call chain of its own.
  auto chain = (isAsync || FResetDependencyChain) ? nullptr : context->GetDependencyChain();
  auto runner = std::make_shared<TTargetDependencyRunner>(context->GetApplicationInstance(), Self(), chain,
                                                          GetVariableNameSpace(), context->GetRunningList(), stepper);
  runner->SetProject(context->GetProject());
  runner->SetIsAsync(isAsync);
  runner->SetEnableBreakPoints(context->GetEnableBreakPoints());
  runner->SetTarget(list);
  runner->SetCallDepth((caller ? caller->GetCallDepth() : 0) + 1);
  runner->SetParamValues(FParamValues);
  if (caller) runner->SetSyncMethod(caller->GetSyncMethod());
  SetErrorsInfo("", "");
  SendMessage("Running Target : " + list->GetListName(), TStatusTag::Information);
  stepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::None, nullptr);
  auto state = runner->GetStepState();
  // A called list that stopped the build has done what it was asked: the stop itself (and its
  // result) travels on through this action's runner.
  const bool result = state->GetBuildStopped() || runner->GetDebugTarget()->GetRunResult();
  if (!result) SetErrorsInfo(runner->GetErrorActionDescription(), runner->GetErrors());
  return result;
}

void TRunActionListAction::StopSignalled() {
  TKWAction::StopSignalled();
  FStopRequested = true;
}

std::string TRunActionListAction::GetFormattedDescription() const {
  auto list = FindActionList();
  return GetActionName() + " [ " + (list ? list->GetListName() : std::string()) + " ]";
}

void TRunActionListAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("ActionListID=The name of the Target to run");
  list.Add("Parameters=Sets the Target parameters to specific values");
}

void TRunActionListAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  list.Add("ActionListID=Target");
  list.Add("Parameters=Target Parameters");
}

void TRunActionListAction::SetErrorsInfo(const std::string& errorActionDescription, const std::string& errors) {
  std::lock_guard guard(FErrorsLock);
  FRunErrorActionDescription = errorActionDescription;
  FRunErrors = errors;
}

std::string TRunActionListAction::GetErrors() const {
  {
    std::lock_guard guard(FErrorsLock);
    if (!FRunErrors.empty()) return FRunErrors;
  }
  return TKWAction::GetErrors();
}

std::string TRunActionListAction::GetErrorActionDescription() const {
  {
    std::lock_guard guard(FErrorsLock);
    if (!FRunErrorActionDescription.empty()) return FRunErrorActionDescription;
  }
  return TKWAction::GetErrorActionDescription();
}

std::unique_ptr<TStringList> TRunActionListAction::GetDefinedVariables() {
  auto list = std::make_unique<TStringList>();
  for (const auto& value : FParamValues->ToList()) list->Add(value->GetVariableName());
  return list;
}

void TRunActionListAction::RenameVariableReference(const TStringList& renames) {
  for (const auto& value : FParamValues->ToList())
    for (int i = 0; i < renames.Count(); ++i)
      if (SameText(value->GetOutVariableName(), renames.Names(i))) {
        value->SetOutVariableName(renames.ValueFromIndex(i));
        break;
      }
}

void TRunActionListAction::DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) {
  for (const auto& value : FParamValues->ToList())
    if (test(value->GetValue())) registerResult(Self(), "Parameter.Value", value->GetValue());
}

void TRunActionListAction::DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) {
  for (const auto& value : FParamValues->ToList())
    if (caseSensitive ? value->GetValue() == searchText : SameText(value->GetValue(), searchText)) value->SetValue(replaceText);
}

void TRunActionListAction::SetActionListByName(const std::string& name) {
  auto list = FindProjectActionListByName(GetProject(), name);
  if (!list) {
    SendMessage("Unable to find Target: " + name, TStatusTag::Error);
    throw Exception("Unable to find Target: " + name);
  }
  FActionListID = list->GetTargetID();
  SendMessage("Set Target to: " + name, TStatusTag::Information);
}

} // namespace Orvel

namespace Orvel::Actions::RunActionListAction {

void RegisterActions() { RegisterAction<TRunActionListAction>("Flow Control", "RUNACTIONLIST"); }

} // namespace Orvel::Actions::RunActionListAction
