/*
 * Keeps a table of property-set kinds and creates sets from it by type name. Built-in kinds are
 * entered with their class alone, while custom kinds share one class and are told apart by the
 * definition stored beside it. A lock guards the table, and it is not held while sets are created
 * or set up. RegisterTypes has to run before RegisterPropertySetTypes, which resolves the
 * singleton that the former registers.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Registry.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Custom.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
// The type name a built-in kind reports, asked of a throw-away instance.
std::string TypeNameOfClass(const TClassInfo* cls) {
  auto obj = std::dynamic_pointer_cast<TKWPropertySetObject>(cls->CreateInstance());
  // A class that is not a TKWPropertySetObject gives an empty name, which RegisterPropertySetType
  // takes as nothing to register.
  return obj ? obj->GetTypeName() : std::string();
}
} // namespace

// The caller must hold FLock; it is not taken here because std::mutex cannot be locked twice by
// one thread. The result points into the vector, so it must be used or copied before the lock is
// released, as a later push_back can move the entries.
const TKWPropertySetTypeReg* TKWPropertySetTypeRegistry::Find(const std::string& typeName) const {
  for (const auto& r : FTypes)
    if (SameText(r.ATypeName, typeName)) return &r;
  return nullptr;
}

void TKWPropertySetTypeRegistry::RegisterPropertySetType(const TClassInfo* cls) {
  // The instance is created before locking, so its constructor does not run while the table is
  // locked.
  std::string name = TypeNameOfClass(cls);
  std::lock_guard guard(FLock);
  // The test and the insertion share one lock, so two threads cannot both add the same name.
  if (name.empty() || Find(name)) return;
  FTypes.push_back(TKWPropertySetTypeReg{cls, nullptr, name});
}

void TKWPropertySetTypeRegistry::RegisterCustomPropertySetType(const std::shared_ptr<IKWUserPropertySetDef>& definition) {
  if (!definition) return;
  {
    std::lock_guard guard(FLock);
    // A duplicate name leaves the whole method, so the serialization step below is skipped as well
    // and the first definition stays in force.
    if (Find(definition->GetTypeName())) return;
    FTypes.push_back(TKWPropertySetTypeReg{&TKWCustomPropertySetObject::StaticClassInfo(), definition, definition->GetTypeName()});
  }
  // Each custom kind registers the same class again under its own stored name, the one its objects
  // report from GetSerializeAs.
  TSerializationRegistry::RegisterClass(&TKWCustomPropertySetObject::StaticClassInfo(),
                                        CustomPropertySetStoredName(definition->GetTypeName()));
}

void TKWPropertySetTypeRegistry::GetTypeNames(TStringList& list) {
  list.Clear();
  std::lock_guard guard(FLock);
  for (const auto& r : FTypes) list.Add(r.ATypeName);
}

std::shared_ptr<IPropertySet> TKWPropertySetTypeRegistry::CreatePropertySet(const std::string& typeName) {
  TKWPropertySetTypeReg reg;
  {
    std::lock_guard guard(FLock);
    const auto* r = Find(typeName);
    if (!r) return nullptr;
    // The copy holds its own reference to the definition, so the entry can be used after the lock
    // is released.
    reg = *r;
  }
  auto set = std::dynamic_pointer_cast<IPropertySet>(reg.AClass->CreateInstance());
  // Only custom kinds carry a definition; their sets are returned with the store already filled
  // with default values.
  if (reg.APropertySetDef)
    if (auto custom = std::dynamic_pointer_cast<IKWCustomPropertySet>(set)) custom->Setup(reg.APropertySetDef);
  return set;
}

std::shared_ptr<IKWUserPropertySetDef> TKWPropertySetTypeRegistry::GetPropertySetDef(const std::string& typeName) {
  std::lock_guard guard(FLock);
  const auto* r = Find(typeName);
  // Null means either an unknown name or a built-in kind, so this does not tell whether a name is
  // registered.
  return r ? r->APropertySetDef : nullptr;
}

std::shared_ptr<IKWPropertySetTypeRegistry> TPropertySetServices::TypeRegistry() {
  // SetCustomPropertySetTypeName relies on this null to work before the registry is registered.
  if (!TCoreIoCRegister::IsRegistered<IKWPropertySetTypeRegistry>()) return nullptr;
  return TCoreIoC::Resolve<IKWPropertySetTypeRegistry>();
}

std::string GetWin32PropertySetsStrs() { return "\"Win32 Version Numbers\",\"Win32 Version Info\""; }
std::string GetDotNetPropertySetStrs() { return "\".Net Assembly Numbers\",\".Net Assembly Info\""; }

} // namespace Orvel

namespace Orvel::PropertySets::Registry {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.PropertySets.Registry.RegisterTypes");
  TSerializationRegistry::RegisterClasses({&TKWCustomPropertySetObject::StaticClassInfo(),
                                           &TKWWin32VersionNumberPropertySetObject::StaticClassInfo(),
                                           &TKWWin32VersionInfoPropertySet::StaticClassInfo(),
                                           &TKWDotNetVersionNumberPropertySetObject::StaticClassInfo(),
                                           &TKWDotNetVersionInfoPropertySetObject::StaticClassInfo()});
  TCoreIoCRegister::RegisterSingleton<IKWPropertySetTypeRegistry, TKWPropertySetTypeRegistry>();
}

void RegisterPropertySetTypes() {
  TStartupTrace::Record("Orvel.Core.PropertySets.Registry.RegisterPropertySetTypes");
  auto registry = TCoreIoC::Resolve<IKWPropertySetTypeRegistry>();
  registry->RegisterPropertySetType(&TKWWin32VersionNumberPropertySetObject::StaticClassInfo());
  registry->RegisterPropertySetType(&TKWWin32VersionInfoPropertySet::StaticClassInfo());
  registry->RegisterPropertySetType(&TKWDotNetVersionNumberPropertySetObject::StaticClassInfo());
  registry->RegisterPropertySetType(&TKWDotNetVersionInfoPropertySetObject::StaticClassInfo());
}

} // namespace Orvel::PropertySets::Registry
