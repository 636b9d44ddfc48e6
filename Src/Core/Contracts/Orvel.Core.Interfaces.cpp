/*
 * Supplies the single out-of-line definition of each interface destructor that the header declares
 * without a body, and completes the two exception types declared there.
 */
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

// A destructor defaulted outside its class is not inline, so it must be defined in exactly one
// unit; an interface added to the header with such a declaration needs its line here, or its
// implementing classes fail to link.
IStepper::~IStepper() = default;
IStepperTarget::~IStepperTarget() = default;
ISteppingTargetState::~ISteppingTargetState() = default;
IKWActionExceptionBlockStack::~IKWActionExceptionBlockStack() = default;
IKWExceptionFrame::~IKWExceptionFrame() = default;
ITargetStatusNotifier::~ITargetStatusNotifier() = default;
IKWApplicationInstance::~IKWApplicationInstance() = default;
IKWTriggerFiles::~IKWTriggerFiles() = default;
IKWTriggerFileInfo::~IKWTriggerFileInfo() = default;
IKWApplicationBuildNotifier::~IKWApplicationBuildNotifier() = default;
IKWProjectProxy::~IKWProjectProxy() = default;
IKWProject::~IKWProject() = default;
IKWProjectGlobalScript::~IKWProjectGlobalScript() = default;
IKWFileSetService::~IKWFileSetService() = default;
IKWProjectParameters::~IKWProjectParameters() = default;
IKWPluginLoaderService::~IKWPluginLoaderService() = default;
IKWAntiRecursionStack::~IKWAntiRecursionStack() = default;
IProjectDebuggingInfo::~IProjectDebuggingInfo() = default;
ITargetCollection::~ITargetCollection() = default;
ITarget::~ITarget() = default;
ITargetDependencies::~ITargetDependencies() = default;
ITargetDependency::~ITargetDependency() = default;
ITargetParamValueList::~ITargetParamValueList() = default;
ITargetParamValue::~ITargetParamValue() = default;
ITargetParametersCollection::~ITargetParametersCollection() = default;
ITargetParameter::~ITargetParameter() = default;
ITargetIDReference::~ITargetIDReference() = default;
IStringExpand::~IStringExpand() = default;

// Each name must match an ORVEL_DECLARE_EXCEPTION in the header.
ORVEL_DEFINE_EXCEPTION(EKWProjectLoadException);
ORVEL_DEFINE_EXCEPTION(EKWVariableRecursionException);

} // namespace Orvel
