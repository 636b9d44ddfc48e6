/*
 * Declares a two-level family of exceptions: the specific failures derive from EVariableException,
 * so a handler for that base catches them as well.
 */
#pragma once
// Failures of variables and namespaces.
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EVariableException, Exception);
ORVEL_DECLARE_EXCEPTION(EVariableDoesNotExist, EVariableException);
ORVEL_DECLARE_EXCEPTION(EVariableRecursionException, EVariableException);
ORVEL_DECLARE_EXCEPTION(EVariableFormatException, EVariableException);
ORVEL_DECLARE_EXCEPTION(EVariableTypeException, EVariableException);

} // namespace Orvel
