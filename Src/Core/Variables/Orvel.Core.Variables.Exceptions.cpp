/*
 * Supplies the definitions behind the variable exception declarations, together with out-of-line
 * defaulted destructors for the variable interfaces and for EVariableResetException.
 */
#include "Core/Variables/Orvel.Core.Variables.Exceptions.h"

#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EVariableException);
ORVEL_DEFINE_EXCEPTION(EVariableDoesNotExist);
ORVEL_DEFINE_EXCEPTION(EVariableRecursionException);
ORVEL_DEFINE_EXCEPTION(EVariableFormatException);
ORVEL_DEFINE_EXCEPTION(EVariableTypeException);

EVariableResetException::~EVariableResetException() = default;
IVariableAntiRecursion::~IVariableAntiRecursion() = default;
IVariable::~IVariable() = default;
IVariableInternals::~IVariableInternals() = default;
IVariableNameSpace::~IVariableNameSpace() = default;

} // namespace Orvel
