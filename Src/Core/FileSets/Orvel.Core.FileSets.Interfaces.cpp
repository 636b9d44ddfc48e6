/*
 * Gives the rest of the program its access to file sets through the service container, and tells
 * the script engine about them. UnitInitialization has to run before the design service can be
 * resolved, unless another implementation is registered already. That service builds a list from
 * the project's file-set objects on request. Script registration is a separate step, which depends
 * on the scripting service being in the container.
 */
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"

#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Collect.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

namespace Orvel {

IKWFileSetPattern::~IKWFileSetPattern() = default;
IKWFileSetPatternList::~IKWFileSetPatternList() = default;
IKWFileSet::~IKWFileSet() = default;
IKWFileSetDesignServices::~IKWFileSetDesignServices() = default;
TKWFileSetDesignServices::~TKWFileSetDesignServices() = default;

// Appends the project's sets at every call, so it relies on the container handing out a new list
// per resolve. With a shared list, two project sets would show up as four after the second call.
std::shared_ptr<IKWFileSetList> TKWFileSetDesignServices::GetFileSets() {
  auto list = TCoreIoCRegister::IsRegistered<IKWFileSetList>() ? TCoreIoC::Resolve<IKWFileSetList>()
                                                                : std::shared_ptr<IKWFileSetList>(MakeObject<TKWFileSetList>());
  auto add = Supports<IKWFileSetListPrivate>(list);
  // Without design services, or with a list that lacks the private Add interface, the list is
  // returned as it was resolved.
  if (auto design = KWProjectObjectDesignServices(); design && add) {
    std::vector<std::shared_ptr<IKWFileSet>> sets;
    AppendProjectObjectsOf<IKWFileSet>(design->GetObjectList("FileSetObject"), "FileSetObject", sets);
    for (const auto& set : sets) add->Add(set);
  }
  return list;
}

std::shared_ptr<IKWFileSetDesignServices> TCoreFileSets::DesignService() { return TCoreIoC::Resolve<IKWFileSetDesignServices>(); }

std::shared_ptr<IKWFileSetFilterRegistry> TCoreFileSets::FilterRegistry() { return TCoreIoC::Resolve<IKWFileSetFilterRegistry>(); }

} // namespace Orvel

namespace Orvel::FileSets::Interfaces {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.FileSets.Interfaces.UnitInitialization");
  // An implementation registered earlier is kept, and a repeated call changes nothing.
  if (!TCoreIoCRegister::IsRegistered<IKWFileSetDesignServices>())
    TCoreIoCRegister::RegisterSingleton<IKWFileSetDesignServices, TKWFileSetDesignServices>();
}

void RegisterScriptFunctions() {
  // Recorded in the start-up trace by the core-action registration that calls it.
  // Nothing to register with once the container has been emptied (after a shut-down).
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  auto scripting = CoreScriptingService();
  scripting->RegisterMethod(&TKWFileSetObject::StaticClassInfo(), "GetFile", "File");
  // Each enumeration's value names with their ordinals; the quote types carry the prefix "fs".
  auto constants = [&](const TEnumInfo& info, const std::string& prefix) {
    // The loop index serves as the value, so the third name of an enumeration becomes 2. With the
    // prefix "fs", a name such as qtDouble is registered as fsqtDouble.
    for (int i = 0; i < info.Count(); ++i) scripting->RegisterConstant(prefix + info.Name(i), Variant(i));
  };
  constants(EnumInfoOf<TFileSetSepType>(), "");
  constants(EnumInfoOf<TFileSetSorting>(), "");
  constants(EnumInfoOf<TFileSetQuoteType>(), "fs");
  constants(EnumInfoOf<TFilterWhen>(), "");
  constants(EnumInfoOf<TFileDateAttrib>(), "");
  constants(EnumInfoOf<TSizeCompare>(), "");
  constants(EnumInfoOf<TFileSizeUnits>(), "");
}

} // namespace Orvel::FileSets::Interfaces
