/*
 * Gives each interface of the action contracts its one destructor definition. The header only
 * declares them, and destroying an implementing class calls the destructors of its bases, so an
 * interface added there without a line here leaves an unresolved symbol at link time.
 */
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"

namespace Orvel {

// Defaulted outside the class, so the body is compiled in this source alone and can change without
// rebuilding every file that includes the header.
IKWActionScriptParameter::~IKWActionScriptParameter() = default;
IKWActionScriptParams::~IKWActionScriptParams() = default;
IKWActionScript::~IKWActionScript() = default;
IKWActionOutputMonitor::~IKWActionOutputMonitor() = default;
IActionBreakPoint::~IActionBreakPoint() = default;
IActionBreakPointList::~IActionBreakPointList() = default;
IKWActionValidationError::~IKWActionValidationError() = default;
IKWActionValidateErrorList::~IKWActionValidateErrorList() = default;
IKWActionValidation::~IKWActionValidation() = default;
IKWCustomActionEvents::~IKWCustomActionEvents() = default;
IKWCustomUserAction::~IKWCustomUserAction() = default;
IKWDotNetBackedAction::~IKWDotNetBackedAction() = default;
IHasPropertyStore::~IHasPropertyStore() = default;
IKWActionNeedsRuntimeReset::~IKWActionNeedsRuntimeReset() = default;
IActionRenameVariableReferences::~IActionRenameVariableReferences() = default;
IKWCustomUnusedVariableSearch::~IKWCustomUnusedVariableSearch() = default;
IActionSearchInternals::~IActionSearchInternals() = default;
IKWWaitAction::~IKWWaitAction() = default;
IKWTimeoutAction::~IKWTimeoutAction() = default;
IDecisionAction::~IDecisionAction() = default;
ITargetsRunning::~ITargetsRunning() = default;
ITargetDependencyChain::~ITargetDependencyChain() = default;
IKWIteratorAction::~IKWIteratorAction() = default;
IKWExitLoopAction::~IKWExitLoopAction() = default;
IKWTryAction::~IKWTryAction() = default;
IKWCatchAction::~IKWCatchAction() = default;
IKWFinallyAction::~IKWFinallyAction() = default;
IKWEndAction::~IKWEndAction() = default;
IKWSwitchAction::~IKWSwitchAction() = default;
IKWAsyncGroupAction::~IKWAsyncGroupAction() = default;
IKWIncludeProjectAction::~IKWIncludeProjectAction() = default;
IKWRunActionListAction::~IKWRunActionListAction() = default;
IKWActionContext::~IKWActionContext() = default;
IKWActionInternal::~IKWActionInternal() = default;
IKWVariableResolve::~IKWVariableResolve() = default;
IKWAction::~IKWAction() = default;
// IRootAction derives from IKWAction, so its destructor runs before the one above; the order of
// the lines here has no influence on that.
IRootAction::~IRootAction() = default;
IOwnsVariableNamespace::~IOwnsVariableNamespace() = default;

} // namespace Orvel
