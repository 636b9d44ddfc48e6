#include "Core/Actions/Orvel.Core.Actions.Registration.h"

#include <atomic>

#include "Core/Actions/Core/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/Actions/Core/Orvel.Core.Actions.ExportLogAction.h"
#include "Core/Actions/Core/Orvel.Core.Actions.IncludeProjectAction.h"
#include "Core/Actions/Core/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/Actions/Core/Orvel.Core.Actions.TryExceptFinallyActions.h"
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
  Actions::TryExceptFinallyActions::RegisterActions();
  Actions::ExitActionListAction::RegisterAction();
  Actions::RunActionListAction::RegisterActions();
  Actions::IncludeProjectAction::RegisterActions();
  Actions::ExportLogAction::RegisterAction();
}

} // namespace Orvel
