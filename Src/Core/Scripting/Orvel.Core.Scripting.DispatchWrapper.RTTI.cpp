#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Scripting::DispatchWrapper::RTTI {

void UnitInitialization() { TStartupTrace::Record("Orvel.Core.Scripting.DispatchWrapper.RTTI.UnitInitialization"); }

} // namespace Orvel::Scripting::DispatchWrapper::RTTI
