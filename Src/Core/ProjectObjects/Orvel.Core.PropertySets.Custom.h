/*
 * Declares the set object and the wrapper through which scripts reach it, both holding one
 * property store by shared pointer. The wrapper therefore keeps working on the store even after
 * the object is gone. On the object, the public calls and the protected Internal overrides end at
 * that same store, whose layout follows from the type name.
 */
#pragma once
// Custom property sets: kinds that action-definition packages define, whose values live in a
// property store. One class serves every custom kind; each object reports its own stored name.
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TKWCustomPropertySetObject : public TKWPropertySetObject,
                                   public virtual ISerializeAs,
                                   public virtual IHasPropertyStore,
                                   public virtual IKWCustomPropertySet,
                                   public virtual ICustomPropertyObject {
  ORVEL_CLASS(TKWCustomPropertySetObject, TKWPropertySetObject)
public:
  TKWCustomPropertySetObject();
  ~TKWCustomPropertySetObject() override;

  // Setting the type name rebuilds the store from the registered definition.
  const std::string& GetCustomPropertySetTypeName() const { return FTypeName; }
  void SetCustomPropertySetTypeName(const std::string& value);
  void Setup(const std::shared_ptr<IKWUserPropertySetDef>& definition) override;
  // The registry registers the stored class name through the same CustomPropertySetStoredName
  // call, so both have to keep using it for the names to agree.
  std::string GetSerializeAs() const override { return CustomPropertySetStoredName(FTypeName); }
  // This is the live store and not a copy, so changes made through it show up in the object.
  std::shared_ptr<IPropertyStore> GetPropertyStore() override { return FStore; }
  // A set of this kind has no text as a whole; callers such as the expression descriptor get an
  // empty string and no exception.
  std::string ToString() override { return {}; }

  void UpdateProperty(const std::string& name, const std::string& value) override;
  bool HasProperty(const std::string& name) override { return InternalHasProperty(name); }
  void WriteProperties(ICustomPropertyWriter& writer) override;

protected:
  std::string GetObjectPropertyList() override;
  Variant GetDispatchObject() override;
  bool InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) override;
  std::string InternalGetTypeName() override { return FTypeName; }
  bool InternalHasProperty(const std::string& name) override;
  std::string InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) override;
  void InternalSetPropertyAsString(const std::string& name, const std::string& value, bool raiseExceptions) override;

private:
  // Created in the constructor and refilled in place by Setup, never replaced. The methods use it
  // without a null test, and wrappers handed out earlier rely on it staying the same object.
  std::shared_ptr<IPropertyStore> FStore;
  std::string FTypeName;
};

// What scripts see of a custom property set: its store's entries as members.
class TKWCustomPropertySetDispatchWrapper : public TKWInterfacedDispatchWrapper {
public:
  TKWCustomPropertySetDispatchWrapper(std::shared_ptr<IPropertyStore> store, std::string typeName)
      : FStore(std::move(store)), FTypeName(std::move(typeName)) {}

protected:
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;

private:
  // Finds an entry by name for the script calls and raises EPropertySetException when there is
  // none, so it never returns null.
  std::shared_ptr<IProperty> Entry(const std::string& name);
  std::shared_ptr<IPropertyStore> FStore;
  std::string FTypeName;
};

} // namespace Orvel
