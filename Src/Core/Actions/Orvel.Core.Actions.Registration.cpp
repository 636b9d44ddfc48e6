#include "Core/Actions/Orvel.Core.Actions.Registration.h"

#include <atomic>

#include "Core/Actions/FileSets/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Actions/Orvel.Core.Actions.ListBase.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

namespace {
std::atomic<bool> gCoreActionsRegistered{false};
}

void RegisterCoreActions() {
  TStartupTrace::Record("RegisterCoreActions");
  // Runs once per process: the flag is taken atomically, so two callers cannot both register.
  if (gCoreActionsRegistered.exchange(true)) return;
  // The core's own action types register here, under the current package "Core", as their
  // units are built.
  Actions::ListBase::RegisterActions();
  FileSets::Interfaces::RegisterScriptFunctions();
}

} // namespace Orvel
