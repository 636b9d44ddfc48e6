/*
 * Keeps three things in step: the action's set name, the owned set's own name and the set's
 * registration in the project. They can arrive in any order, so the setters, Loaded and
 * SetRootObject all try to register, and RegisterSet does nothing until name, set and project
 * service are all there. A registered set is looked up by its current name, so it has to be
 * unregistered before it is renamed or replaced.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.DefineAction.h"
#include "Core/Actions/Orvel.Core.Actions.OwnedProjectObject.h"

namespace Orvel {

namespace {

const char* const kCategory = "PropertySetObject";

} // namespace

ORVEL_DEFINE_CLASS(TKWPropertySetDefineAction, b) {
  using T = TKWPropertySetDefineAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.define");
  KWActionInfo(b, "PropertySet define");
  b.Prop("PropertySetName", &T::GetPropertySetName, &T::SetPropertySetName);
  b.Strings("ExcludedProperties", &T::FExcludedProperties);
  // Stored as the action's child, not as a property.
  b.Prop("PropertySetObject", &T::GetPropertySetObject, &T::SetPropertySetObject);
}

TKWPropertySetDefineAction::TKWPropertySetDefineAction() = default;

// A project that is being destroyed is gone already; only a living project forgets the set.
TKWPropertySetDefineAction::~TKWPropertySetDefineAction() {
  // Destructors are noexcept by default, so an exception leaving this one would end the process.
  try {
    UnregisterSet();
  } catch (...) {
  }
}

// ---- Storage -----------------------------------------------------------------------------------

void TKWPropertySetDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  // With no set, or one that cannot be serialized, the cast gives null and no child is reported.
  if (auto stored = std::dynamic_pointer_cast<ISerializable>(FPropertySet)) proc(stored);
}

void TKWPropertySetDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  if (auto set = std::dynamic_pointer_cast<IPropertySet>(child)) SetPropertySetObject(set);
}

void TKWPropertySetDefineAction::Loaded() {
  TKWAction::Loaded();
  if (!FPropertySet) return;
  // The action's name wins over the name stored in the set. RegisterSet may then change both to
  // get a free one.
  if (!FPropertySetName.empty()) FPropertySet->Set_Name(FPropertySetName);
  RegisterSet();
  ApplyExcludedProperties();
}

void TKWPropertySetDefineAction::SetRootObject(const std::shared_ptr<ISerializable>& root) {
  TKWAction::SetRootObject(root);
  if (FPropertySet && !FPropertySetName.empty()) RegisterSet();
}

// ---- The owned set and its registration --------------------------------------------------------

bool TKWPropertySetDefineAction::IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const {
  // The lookup uses the set's own name, not FPropertySetName, so it still finds the set while the
  // two differ.
  return FPropertySet && !FPropertySetName.empty() && IsRegisteredProjectObject(service, FPropertySet, FPropertySet->Get_Name(), kCategory);
}

// Registers the owned set under the action's name, made unique first, unless it is registered.
void TKWPropertySetDefineAction::RegisterSet() {
  auto service = GetProjectObjectService();
  if (!service || !FPropertySet || FPropertySetName.empty() || IsRegistered(service)) return;
  // If another set is already called "Settings", this one becomes "Copy_of_Settings", and both the
  // action and the set take the new name.
  FPropertySetName = FreeProjectObjectName(service, FPropertySet, kCategory, FPropertySetName);
  FPropertySet->Set_Name(FPropertySetName);
  service->RegisterObject(FPropertySet);
}

// Only the owned set is taken out of the project: another set of the same name stays.
void TKWPropertySetDefineAction::UnregisterSet() {
  auto service = GetProjectObjectService();
  if (IsRegistered(service)) service->UnRegisterObject(FPropertySet);
}

void TKWPropertySetDefineAction::SetPropertySetName(const std::string& value) {
  if (value.empty()) return;
  auto service = GetProjectObjectService();
  if (!service) {
    // Without a project there is nothing to compare against, so the name is taken as given. It is
    // made unique when SetRootObject later leads to RegisterSet.
    FPropertySetName = value;
    if (FPropertySet) FPropertySet->Set_Name(FPropertySetName);
    return;
  }
  // Setting the same name again must not take a registered set out of the project and put it back.
  if (value == FPropertySetName && IsRegistered(service)) return;
  UnregisterSet();
  FPropertySetName = FreeProjectObjectName(service, FPropertySet, kCategory, value);
  // With no set yet, the name is kept here and SetPropertySetObject gives it to the set later.
  if (!FPropertySet) return;
  FPropertySet->Set_Name(FPropertySetName);
  service->RegisterObject(FPropertySet);
}

void TKWPropertySetDefineAction::SetPropertySetObject(const std::shared_ptr<IPropertySet>& set) {
  // Null is ignored, so an owned set can be replaced but not removed this way.
  if (!set || set == FPropertySet) return;
  // Has to run while FPropertySet still points to the old set, which would otherwise stay
  // registered.
  UnregisterSet();
  FPropertySet = set;
  if (FPropertySetName.empty()) {
    // A set read before the action's name names the action.
    FPropertySetName = set->Get_Name();
  } else {
    set->Set_Name(FPropertySetName);
  }
  RegisterSet();
  ApplyExcludedProperties();
}

void TKWPropertySetDefineAction::ApplyExcludedProperties() {
  if (!FPropertySet) return;
  auto excluded = FPropertySet->Get_ExcludedProperties();
  if (!excluded) return;
  // The set's list is replaced as a whole, so a name removed from the action is no longer
  // excluded.
  excluded->Clear();
  for (int i = 0; i < FExcludedProperties.Count(); ++i) excluded->Add(FExcludedProperties[i]);
}

// ---- Run ---------------------------------------------------------------------------------------

bool TKWPropertySetDefineAction::Execute() {
  if (FPropertySetName.empty()) {
    SendMessage("Property set name is blank", TStatusTag::Error);
    return false;
  }
  if (!FPropertySet) {
    SendMessage("Property set object is nil - have you set the property set name?", TStatusTag::Error);
    return false;
  }
  // The setters accept names with spaces; they are refused only here, at run time.
  if (FPropertySetName.find(' ') != std::string::npos) {
    SendMessage("PropertySet names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  // FExcludedProperties is a public field that can change without a setter call, so the set is
  // brought up to date on each run.
  ApplyExcludedProperties();
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::DefineAction {

void RegisterAction() { Orvel::RegisterAction<TKWPropertySetDefineAction>("Property Sets", "PROPSETDEFINE"); }

} // namespace Orvel::Actions::PropertySets::DefineAction
