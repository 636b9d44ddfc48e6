#include "Core/Stepping/Orvel.Core.Stepping.Target.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Stepping/Orvel.Core.Stepping.ParallelBranch.h"

namespace Orvel::Stepping::Target {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Stepping.Target.RegisterTypes");
  ActionLists::Target::RegisterTypes();
  // The engine runs the branches of ASync groups; every host starts the core through here.
  Stepping::ParallelBranch::RegisterFactory();
}

} // namespace Orvel::Stepping::Target
