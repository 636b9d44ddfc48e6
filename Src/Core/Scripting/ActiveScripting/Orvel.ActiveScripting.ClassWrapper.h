#pragma once
// The classes scripts can construct: one read-only object whose members are the class names, each
// answering the class-level wrapper of its class. One per process, made on first use.
#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel {

std::shared_ptr<IDispatch> GetClassDispatchWrapper();

} // namespace Orvel
