#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

void TDispatchWrapperData::Cleanup() { TStartupTrace::Record("TDispatchWrapperData.Cleanup"); }

} // namespace Orvel
