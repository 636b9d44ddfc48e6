/*
 * Tells the XML objects of a project apart by a type name and finds them by that name or their
 * own. The type name comes from a class attribute, looked up along the class chain. The registry
 * maps names to classes, and the design services filter the project's objects into a fresh list.
 * The static classes at the end only forward to the singletons in the service container, so the
 * registration functions at the bottom must have run before they are used.
 */
#include "Core/ProjectObjects/Orvel.Core.XMLObject.Interfaces.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// Walks from the class towards its ancestors and takes the first attribute it meets. A subclass of
// TKWXMLObject without its own attribute therefore answers "BaseXMLObject".
std::string XMLObjectTypeName(const TClassInfo& cls) {
  for (const TClassInfo* c = &cls; c; c = c->Parent())
    if (const auto* attr = c->GetAttribute<XMLObjectTypeNameAttribute>()) return attr->Name;
  return {};
}

IKWXMLObject::~IKWXMLObject() = default;
IKWXMLObjectList::~IKWXMLObjectList() = default;
IKWXMLObjectListPrivate::~IKWXMLObjectListPrivate() = default;
IKWXMLObjectTypeRegistry::~IKWXMLObjectTypeRegistry() = default;
IKWXMLObjectDesignServices::~IKWXMLObjectDesignServices() = default;
TXMLObjectClassRef::~TXMLObjectClassRef() = default;

// Name is the only property declared here; the document and the source file are reached through
// their accessors alone.
ORVEL_DEFINE_CLASS(TKWXMLObject, b) {
  b.ClassAttr<SerializeAsAttribute>("xmldoc");
  b.ClassAttr<XMLObjectTypeNameAttribute>("BaseXMLObject");
  b.Prop("Name", &TKWXMLObject::GetName, &TKWXMLObject::SetName);
}

TKWXMLObject::TKWXMLObject() = default;
TKWXMLObject::~TKWXMLObject() = default;

// ---- The list ------------------------------------------------------------------------------

TKWXMLObjectList::~TKWXMLObjectList() = default;

int TKWXMLObjectList::GetCount() const { return static_cast<int>(FXMLObjectList.size()); }

std::shared_ptr<IKWXMLObject> TKWXMLObjectList::GetXMLObject(int index) const {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FXMLObjectList[static_cast<size_t>(index)];
}

std::shared_ptr<IKWXMLObject> TKWXMLObjectList::FindXMLObjectByName(const std::string& name) const {
  // Names may repeat in the list; the earliest added object wins.
  for (const auto& object : FXMLObjectList)
    if (SameText(object->GetName(), name)) return object;
  return nullptr;
}

void TKWXMLObjectList::AddXMLObject(const std::shared_ptr<IKWXMLObject>& object) {
  // Nulls are dropped here, which lets FindXMLObjectByName dereference each entry without a check.
  if (object) FXMLObjectList.push_back(object);
}

// ---- The type registry ---------------------------------------------------------------------

TKWXMLObjectTypeRegistry::~TKWXMLObjectTypeRegistry() = default;

void TKWXMLObjectTypeRegistry::RegisterXMLObjectClass(const TClassInfo* cls) {
  if (!cls) return;
  std::string name = XMLObjectTypeName(*cls);
  // The first class to take a name keeps it, and the comparison ignores case. Registering the same
  // class again is therefore harmless, while a subclass that merely inherits its type name is not
  // added once its parent is there.
  if (GetClass(name)) return;
  FClasses.emplace_back(name, cls);
}

void TKWXMLObjectTypeRegistry::GetClassList(TStringList& list) const {
  // Entries are appended in registration order and `list` is not cleared first. The wrapper
  // carries the bare class pointer as an interface object.
  for (const auto& [name, cls] : FClasses) list.AddObject(name, std::make_shared<TXMLObjectClassRef>(cls));
}

const TClassInfo* TKWXMLObjectTypeRegistry::GetClass(const std::string& typeName) const {
  for (const auto& [name, cls] : FClasses)
    if (SameText(name, typeName)) return cls;
  return nullptr;
}

// ---- The design services -------------------------------------------------------------------

TKWXMLObjectDesignServices::~TKWXMLObjectDesignServices() = default;

std::shared_ptr<IKWXMLObjectList> TKWXMLObjectDesignServices::GetXMLObjectList(const std::string& ATypes) {
  auto result = MakeObject<TKWXMLObjectList>();
  auto design = KWProjectObjectDesignServices();
  auto objects = design ? design->GetObjectList("XMLObject") : nullptr;
  // Callers get an empty list here, not a null pointer.
  if (!objects || objects->Get_Count() == 0) return result;
  TStringList types;
  types.SetCommaText(ATypes);
  int count = objects->Get_Count();
  for (int i = 0; i < count; ++i) {
    // Objects that do not implement IKWXMLObject fail the cast and are left out, whatever their
    // category.
    auto object = std::dynamic_pointer_cast<IKWXMLObject>(objects->ProjectObjects(i));
    if (object && (ATypes.empty() || types.IndexOf(object->TypeName()) >= 0)) result->AddXMLObject(object);
  }
  return result;
}

void TXMLObjectTypeRegistry::RegisterXMLObjectClass(const TClassInfo* cls) {
  // The singleton is resolved on each call instead of being kept, so a container that was emptied
  // and filled again is followed.
  TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->RegisterXMLObjectClass(cls);
}
void TXMLObjectTypeRegistry::GetClassList(TStringList& list) { TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->GetClassList(list); }
const TClassInfo* TXMLObjectTypeRegistry::GetClass(const std::string& typeName) {
  return TCoreIoC::Resolve<IKWXMLObjectTypeRegistry>()->GetClass(typeName);
}

std::shared_ptr<IKWXMLObjectList> TXMLObjectDesignService::GetXMLObjectList(const std::string& ATypes) {
  return TCoreIoC::Resolve<IKWXMLObjectDesignServices>()->GetXMLObjectList(ATypes);
}

} // namespace Orvel

namespace Orvel::XMLObject::Interfaces {

namespace {

// The unit's initialisation runs once per process, but the container can be emptied
// (ReleaseSingletons) and the core started again: the services are registered when missing.
void RegisterServices() {
  if (!TCoreIoCRegister::IsRegistered<IKWXMLObjectTypeRegistry>())
    TCoreIoCRegister::RegisterSingleton<IKWXMLObjectTypeRegistry, TKWXMLObjectTypeRegistry>();
  if (!TCoreIoCRegister::IsRegistered<IKWXMLObjectDesignServices>())
    TCoreIoCRegister::RegisterSingleton<IKWXMLObjectDesignServices, TKWXMLObjectDesignServices>();
}

} // namespace

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.XMLObject.Interfaces.UnitInitialization");
  RegisterServices();
  TSerializationRegistry::RegisterClass(&TKWXMLObject::StaticClassInfo());
}

void RegisterXMLObjectTypes() {
  TStartupTrace::Record("Orvel.Core.XMLObject.Interfaces.RegisterXMLObjectTypes");
  // Has to come first: the next registration resolves the type registry from the container.
  RegisterServices();
  TXMLObjectTypeRegistry::RegisterXMLObjectClass(&TKWXMLObject::StaticClassInfo());
}

} // namespace Orvel::XMLObject::Interfaces
