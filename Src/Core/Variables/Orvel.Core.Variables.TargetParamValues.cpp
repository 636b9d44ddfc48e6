#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Variables::TargetParamValues {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Variables.TargetParamValues.RegisterTypes"); }

} // namespace Orvel::Variables::TargetParamValues
