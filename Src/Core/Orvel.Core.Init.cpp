#include "Core/Orvel.Core.Init.h"

#include <atomic>
#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/FileSets/Orvel.Core.FileSets.Patterns.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.OutputMonitor.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.Registration.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Actions.Unregistered.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Logging/Orvel.Core.Logging.Archive.h"
#include "Core/Logging/Orvel.Core.Logging.History.h"
#include "Core/Options/Orvel.Core.Options.Crypto.h"
#include "Core/Options/Orvel.Core.Options.Interfaces.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Process/Orvel.Core.Process.Impl.h"
#include "Core/Project/Legacy/Orvel.Core.Project.Reader.OVXML.h"
#include "Core/Project/Legacy/Orvel.Core.Serialization.OVXML.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Design.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.List.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Registry.h"
#include "Core/ProjectObjects/Orvel.Core.XMLObject.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.OptionsAPI.h"
#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Data.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Scripting/Orvel.Core.Scripting.Helper.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Runtime.h"
#include "Core/Scripting/Orvel.Core.Scripting.VariablesCollection.h"
#include "Core/Scripting/Orvel.Core.TidewellContext.h"
#include "Core/Actions/Orvel.Core.Actions.Lists.Interfaces.h"
#include "Core/Stepping/Orvel.Core.AntiRecursionStack.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.h"
#include "Core/Variables/Orvel.Core.Variable.h"
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

namespace Orvel {

namespace {
std::atomic<bool> gCoreInitialized{false};
std::once_flag gUnitsOnce;
} // namespace

void InitializeCoreUnits() {
  std::call_once(gUnitsOnce, [] {
    Scripting::DispatchWrapper::RTTI::UnitInitialization();
    Scripting::Service::UnitInitialization();
    FileSets::Objects::UnitInitialization();
    FileSets::List::UnitInitialization();
    FileSets::Interfaces::UnitInitialization();
    FileSets::Patterns::UnitInitialization();
    Scripting::VariablesCollection::UnitInitialization();
    Actions::Custom::Service::UnitInitialization();
    Variables::GlobalNamespaceManager::UnitInitialization();
    Options::Interfaces::UnitInitialization();
    Packages::LoaderService::UnitInitialization();
    PropertySets::List::UnitInitialization();
    XMLObject::Interfaces::UnitInitialization();
    Logging::Archive::UnitInitialization();
    Logging::History::UnitInitialization();
    // Stored classes of the action units (no start-up record of their own).
    ActionScript::RegisterClasses();
    Actions::Base::RegisterClasses();
    Actions::Root::RegisterClasses();
    Actions::Lists::RegisterClasses();
    Serialization::OVXML::RegisterClasses();
    Project::Legacy::RegisterFormats();
  });
}

void InitCore() {
  if (gCoreInitialized.load()) return;
  InitializeCoreUnits();
  Process::Impl::RegisterTypes();
  Actions::Service::RegisterTypes();
  Variable::RegisterTypes();
  Variables::TargetParamValues::RegisterTypes();
  Variables::Namespace::RegisterTypes();
  Scripting::Provider::RegisterTypes();
  Scripting::Helper::RegisterTypes();
  AntiRecursionStack::RegisterTypes();
  FileSets::Filters::RegisterTypes();
  PropertySets::Registry::RegisterTypes();
  PropertySets::Design::RegisterTypes();
  Stepping::Target::RegisterTypes();
  Project::RegisterTypes();
  Actions::Custom::Types::RegisterTypes();
  Actions::OutputMonitor::RegisterTypes();
  Validation::ErrorList::RegisterTypes();
  XMLObject::Interfaces::RegisterXMLObjectTypes();
  FileSets::Filters::RegisterFilterTypes();
  FileSets::Filters::RegisterScriptFunctions();
  FileSets::Patterns::RegisterScriptFunctions();
  InitOptionsService();
  RegisterOptionsScriptAPI();
  // Before anything is read or stored: secrets open only with the installation's pass phrases.
  LoadCryptoPassPhrases();
  InitCustomActionServices();
  RegisterCoreActions();
  Actions::Unregistered::RegisterTypes();
  PropertySets::Registry::RegisterPropertySetTypes();
  TidewellContext::Register();
  gCoreInitialized.store(true);
}

void ShutDownCore() {
  if (!gCoreInitialized.load()) return;
  // Pooled engines hold script objects of the bridge: they go before its stores are emptied.
  if (TCoreIoCRegister::IsRegistered<IKWScriptEngineProvider>()) TCoreScripting::Provider()->EmptyPool();
  ShutDownPDM(); // no debugger waits for a script of a core that is going
  // No engine is left to run Python: its interpreter ends (a later script starts a new one).
  TPythonRuntime::Shutdown();
  TDispatchWrapperData::Cleanup();
  ShutDownOptionsService();
}

bool IsCoreInitialized() { return gCoreInitialized.load(); }

} // namespace Orvel
