#include "Core/Stepping/Orvel.Core.Stepping.Target.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel::Stepping::Target {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Stepping.Target.RegisterTypes");
  ActionLists::Target::RegisterTypes();
}

} // namespace Orvel::Stepping::Target
