#include "Core/Process/Orvel.Core.Process.Impl.h"

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Process::Impl {

void RegisterTypes() { TStartupTrace::Record("Orvel.Core.Process.Impl.RegisterTypes"); }

} // namespace Orvel::Process::Impl
