#pragma once
// The action service seen through its custom-action registration interface.
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.Service.h"

namespace Orvel {

// Stops with an assertion when the action service has no such interface.
std::shared_ptr<ICoreCustomActionRegister> CustomActionRegister();

} // namespace Orvel
