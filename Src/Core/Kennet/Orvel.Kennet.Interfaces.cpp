/*
 * Holds the out-of-line definitions that the interface header only declares: the exception class
 * and the defaulted destructors of the descriptor, resolver, options and engine interfaces. The
 * destructors are virtual and not inline, so the program needs exactly one definition of each.
 */
#include "Core/Kennet/Orvel.Kennet.Interfaces.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EInvalidExpressionException);

IDescriptor::~IDescriptor() = default;
IVariableDescriptor::~IVariableDescriptor() = default;
IFunctionDescriptor::~IFunctionDescriptor() = default;
IPropertySetDescriptor::~IPropertySetDescriptor() = default;
IVariableNameSpaceDescriptor::~IVariableNameSpaceDescriptor() = default;
IProjectDescriptor::~IProjectDescriptor() = default;
IHierarchicalDescriptor::~IHierarchicalDescriptor() = default;
IDynamicDescriptor::~IDynamicDescriptor() = default;
IRootDescriptor::~IRootDescriptor() = default;
IObjectTypeResolver::~IObjectTypeResolver() = default;
IExpressionEngineOptions::~IExpressionEngineOptions() = default;
IExpressionEngine::~IExpressionEngine() = default;

} // namespace Orvel
