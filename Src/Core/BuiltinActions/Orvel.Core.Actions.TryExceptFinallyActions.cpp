#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.ExceptionStack.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EProjectStructure);

namespace {

bool IsKind(const std::shared_ptr<IKWAction>& action, TKWActionType kind) { return action && action->GetActionType() == kind; }

} // namespace

// ---- TKWExceptionBlockAction --------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWExceptionBlockAction, b) { (void)b; }

TKWExceptionBlockAction::~TKWExceptionBlockAction() = default;

bool TKWExceptionBlockAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  try {
    CheckProjectStructure();
  } catch (const EProjectStructure& e) {
    error->AddError("Project Structure", e.Message());
    return false;
  }
  return true;
}

bool TKWExceptionBlockAction::CheckStructureForRun() {
  try {
    CheckProjectStructure();
  } catch (const EProjectStructure& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  }
  return true;
}

// ---- Try ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWTryAction, b) {
  KWActionInfo(b, "Try", "Try Catch Finally End");
  b.ClassAttr<SerializeAsAttribute>("action.try");
}

TKWTryAction::~TKWTryAction() = default;

void TKWTryAction::CheckProjectStructure() const {
  auto self = std::const_pointer_cast<IKWAction>(Self());
  auto next = NextSignificantSibling(self);
  if (!IsKind(next, atCatchAction) && !IsKind(next, atFinallyAction))
    throw EProjectStructure("Next Sibling Action not Catch or Finally");
  if (IsKind(next, atCatchAction)) {
    next = NextSignificantSibling(next);
    if (!IsKind(next, atFinallyAction) && !IsKind(next, atEndAction)) throw EProjectStructure("No Matching End Action Found");
  }
  if (IsKind(next, atFinallyAction)) {
    next = NextSignificantSibling(next);
    if (IsKind(next, atCatchAction)) throw EProjectStructure("Catch Action must be before Finally Action");
    if (!IsKind(next, atEndAction)) throw EProjectStructure("No Matching End Action Found");
  }
}

bool TKWTryAction::Execute() {
  if (!CheckStructureForRun()) return false;
  if (GetRetryCount() > 0)
    SendMessage("Retrying Try block (try " + std::to_string(GetRetryCount() + 1) + " of " +
                    std::to_string(GetMaxRetryAttempts() + 1) + ")...",
                TStatusTag::Information);
  return true;
}

void TKWTryAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  FException = false;
}

// ---- Catch --------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWExceptAction, b) {
  KWActionInfo(b, "Catch", "Try Catch Finally End Except");
  b.ClassAttr<SerializeAsAttribute>("action.catch");
  AsVariableName(b.Prop("ErrorsVariableName", &TKWExceptAction::FErrorsVariableName));
  AsVariableName(b.Prop("ErrorActionVariableName", &TKWExceptAction::FErrorActionVariableName));
  b.Prop("AppendErrors", &TKWExceptAction::FAppendErrors).Default(false);
}

TKWExceptAction::~TKWExceptAction() = default;

void TKWExceptAction::CheckProjectStructure() const {
  auto prev = PrevSignificantSibling(std::const_pointer_cast<IKWAction>(Self()));
  if (!IsKind(prev, atTryAction)) throw EProjectStructure("Previous Sibling not Try Action");
}

void TKWExceptAction::SetErrors(const std::string& errorActionDescription, const std::string& errorText) {
  FErrorActionDescription = errorActionDescription;
  FErrorText = errorText;
}

bool TKWExceptAction::Execute() {
  try {
    CheckProjectStructure();
    if (FException) {
      if (!FErrorsVariableName.empty()) {
        // Appended in one step: the handlers of parallel branches may add to one variable at once.
        if (!FAppendErrors) SetVariable(FErrorsVariableName, Variant(FErrorText));
        else if (auto ns = GetVariableNameSpace()) ns->AppendToVariable(FErrorsVariableName, "\r\n", Variant(FErrorText));
      }
      if (!FErrorActionVariableName.empty()) SetVariable(FErrorActionVariableName, Variant(FErrorActionDescription));
    } else {
      SetActionStatus(bsCompletedSkipped);
    }
    FErrorText.clear();
    return true;
  } catch (const Exception& e) {
    SendMessage(e.Message(), TStatusTag::Error);
    return false;
  }
}

void TKWExceptAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state != nsBeforeChildren) return;
  if (!FException) source = naDelegateToParent;
  FException = false;
}

void TKWExceptAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  FException = false;
}

// ---- Finally ------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWFinallyAction, b) {
  KWActionInfo(b, "Finally", "Try Catch Finally End");
  b.ClassAttr<SerializeAsAttribute>("action.finally");
  b.ClassAttr<SerializeAsAliasAttribute>("tkwfinallyaction");
}

TKWFinallyAction::~TKWFinallyAction() = default;

void TKWFinallyAction::CheckProjectStructure() const {
  auto prev = PrevSignificantSibling(std::const_pointer_cast<IKWAction>(Self()));
  if (!IsKind(prev, atTryAction) && !IsKind(prev, atCatchAction))
    throw EProjectStructure("Previous Sibling not Try or Except Action");
}

// ---- End ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWEndBlockAction, b) {
  KWActionInfo(b, "End", "Try Catch Finally End");
  b.ClassAttr<SerializeAsAttribute>("action.end");
  b.ClassAttr<SerializeAsAliasAttribute>("tkwendblockaction");
}

TKWEndBlockAction::~TKWEndBlockAction() = default;

void TKWEndBlockAction::CheckProjectStructure() const {
  auto prev = PrevSignificantSibling(std::const_pointer_cast<IKWAction>(Self()));
  if (!IsKind(prev, atCatchAction) && !IsKind(prev, atFinallyAction))
    throw EProjectStructure("Previous Sibling not Catch or Finally Action");
}

void TKWEndBlockAction::StoreErrors(const std::string& errorActionDescription, const std::string& errorText) {
  FErrorActionDescription = errorActionDescription;
  FErrorText = errorText;
}

bool TKWEndBlockAction::Execute() {
  if (!CheckStructureForRun()) return false;
  if (!FErrorText.empty()) SetErrors(FErrorText);
  return true;
}

std::string TKWEndBlockAction::GetErrorActionDescription() const {
  return FErrorActionDescription.empty() ? TKWExceptionBlockAction::GetErrorActionDescription() : FErrorActionDescription;
}

void TKWEndBlockAction::ResetBuildStatus() {
  TKWExceptionBlockAction::ResetBuildStatus();
  FRunResult = true;
  FStopBuild = false;
  FException = false;
  FErrorActionDescription.clear();
  FErrorText.clear();
}

// ---- Raise Exception ----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWRaiseExceptionAction, b) {
  KWActionInfo(b, "Raise Exception", "Try Catch Finally End Throw Raise");
  b.ClassAttr<SerializeAsAttribute>("action.raise");
  b.Prop("ExceptionMessage", &TKWRaiseExceptionAction::FExceptionMessage);
}

TKWRaiseExceptionAction::~TKWRaiseExceptionAction() = default;

bool TKWRaiseExceptionAction::Execute() {
  std::string message;
  if (TryExpandExpression("ExceptionMessage", FExceptionMessage, message, false) && !message.empty())
    SendMessage(message, TStatusTag::Error);
  return false;
}

std::string TKWRaiseExceptionAction::GetFormattedDescription() const {
  return GetActionName() + " [" + FExceptionMessage + "]";
}

void TKWRaiseExceptionAction::GetPropertyHelp(TStringList& list) const {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("ExceptionMessage=A message to store in the log when the action runs");
}

void TKWRaiseExceptionAction::GetPropertyAlias(TStringList& list) const {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("ExceptionMessage=Exception Message");
}

} // namespace Orvel

namespace Orvel::Actions::TryExceptFinallyActions {

void RegisterActions() {
  RegisterAction<TKWTryAction>("Flow Control", "TRYACTION");
  RegisterAction<TKWExceptAction>("Flow Control", "CATCHACTION");
  RegisterAction<TKWFinallyAction>("Flow Control", "FINALLYACTION");
  RegisterAction<TKWEndBlockAction>("Flow Control", "ENDACTION");
  RegisterAction<TKWRaiseExceptionAction>("Flow Control", "STOPBUILDACTION");
}

} // namespace Orvel::Actions::TryExceptFinallyActions
