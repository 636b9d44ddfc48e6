#include "Core/Actions/Orvel.Core.Actions.Registration.h"

#include <atomic>

#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

namespace {
std::atomic<bool> gCoreActionsRegistered{false};
}

void RegisterCoreActions() {
  if (gCoreActionsRegistered.load()) return;
  TStartupTrace::Record("RegisterCoreActions");
  gCoreActionsRegistered.store(true);
}

} // namespace Orvel
