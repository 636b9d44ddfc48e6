#pragma once
// Declarations of the variables that other units need before the variables themselves.
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TVariableScope, vtLocal, vtParameters, vtProject, vtSystem, vtEnvironment, vtInvalid)
using TVariableScopes = TSet<TVariableScope>;

} // namespace Orvel
