#pragma once
// The registered constants as one read-only script object, copied when a script opens: a
// constant registered later is seen from the next Open.
#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel {

std::shared_ptr<IDispatch> CreateConstantsWrapper();

} // namespace Orvel
