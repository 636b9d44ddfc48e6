#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"

namespace Orvel {

THostHook<TSetEstimatedProgressTotalMethod> SetEstimatedProgressTotalMethod;
THostHook<TSetBuildStatusMethodEx> SetBuildStatusMethodEx;

} // namespace Orvel
