/*
 * Brings up .NET hosting in a fixed order: options, framework lookup, run time, application
 * domain, then the custom-action class. Each stage relies on the one before, and a failed check
 * throws, leaving earlier stages in place.
 */
#include "Core/CustomActions/Orvel.Core.CLRHostReg.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"

namespace Orvel::CLRHostReg {

void KWRegister(bool isIDE) {
  CLROptionsUnit::Register(isIDE);
  auto framework = DotNetFrameWorkInfoService()->GetFrameWorkByVersion("v4.0");
  if (!framework)
    throw Exception("Unable to load the CLR for .NET Framework version v4.0 - Kilnworth requires at least version 2.0 of "
                    "the .NET framework.");
  auto host = CLRHost();
  // A host that is already running is taken as it is; Start is called only for one that is not.
  if (!host->GetIsStarted() && !host->Start(framework->GetCLRVersion(), rtServer, 1))
    throw Exception("Unable to start the .NET CLR - Kilnworth requires at least version 2.0 of the .NET framework.");
  if (!CoreAssemblyCache()->GetDomain())
    throw Exception("Unable to initialise the .NET CLR - Kilnworth requires at least version 2.0 of the .NET framework.");
  Actions::Custom::DotNetAction::RegisterDotNetCustomActions();
  // Packages loaded before this call found their .NET definitions without a class to run them.
  if (auto services = std::dynamic_pointer_cast<TKWCustomActionServices>(TCoreCustomActions::Services()))
    services->RegisterActionsOfImplType(atDotNet);
}

} // namespace Orvel::CLRHostReg
