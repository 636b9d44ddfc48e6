/*
 * Provides in-memory versions of the strings object and the property store, and the destructor
 * bodies of the automation interfaces. Callers get the two objects through the Create functions
 * and see only interfaces. Both keep their entries in insertion order, look names up without
 * regard to case and raise EListError for a bad index.
 */
#include "Core/Actions/Custom/KW80CustomActionInterfaces_TLB.h"

#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// The interfaces' other methods are pure, but a destructor needs a body even then, because
// destroying an implementing object runs it.
IStringsObject::~IStringsObject() = default;
IProjectObject::~IProjectObject() = default;
IProjectObjectList::~IProjectObjectList() = default;
IProjectObjectService::~IProjectObjectService() = default;
IPropertySet::~IPropertySet() = default;
IProperty::~IProperty() = default;
IPropertyStore::~IPropertyStore() = default;
IPropertyStoreBuilder::~IPropertyStoreBuilder() = default;

namespace {

class TStringsObject : public IStringsObject {
public:
  int Count() override { return static_cast<int>(FItems.size()); }
  std::string Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
  }
  // Duplicates are allowed by Add, so this finds the first of them.
  int IndexOf(const std::string& text) override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (SameText(FItems[i], text)) return static_cast<int>(i);
    return -1;
  }
  void Add(const std::string& text) override { FItems.push_back(text); }
  void Clear() override { FItems.clear(); }

private:
  std::vector<std::string> FItems;
};

// The type code is only a label: neither setter converts to it or checks against it. After
// SetValueAsText("5") on an integer entry (code 2) the value held is the text "5".
class TStoreProperty : public IProperty {
public:
  TStoreProperty(std::string name, int type, Variant value) : FName(std::move(name)), FType(type), FValue(std::move(value)) {}
  std::string Name() override { return FName; }
  int TypeCode() override { return FType; }
  // An empty or null value reads as empty text instead of going through the conversion.
  std::string GetValueAsText() override { return FValue.IsEmptyOrNull() ? std::string() : VarToStr(FValue); }
  void SetValueAsText(const std::string& value) override { FValue = Variant(value); }
  Variant GetValue() override { return FValue; }
  void SetValue(const Variant& value) override { FValue = value; }

private:
  std::string FName;
  int FType;
  Variant FValue;
};

// One object carries both the reading and the building interface. A holder of IPropertyStore
// reaches Clear and Add by casting to IPropertyStoreBuilder.
class TPropertyStore : public IPropertyStore, public IPropertyStoreBuilder {
public:
  int Count() override { return static_cast<int>(FItems.size()); }
  // Hands out the stored entry itself, so setting its value changes the store. An entry still held
  // by a caller outlives Clear.
  std::shared_ptr<IProperty> Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
  }
  std::shared_ptr<IProperty> ItemByName(const std::string& name) override {
    int i = IndexOf(name);
    return i < 0 ? nullptr : FItems[static_cast<size_t>(i)];
  }
  int IndexOf(const std::string& name) override {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (SameText(FItems[i]->Name(), name)) return static_cast<int>(i);
    return -1;
  }
  void Clear() override { FItems.clear(); }
  // Names are not checked for duplicates; a second entry of the same name is reachable by index
  // only, since ItemByName stops at the first.
  void Add(const std::string& name, int typeCode, const Variant& defaultValue) override {
    FItems.push_back(std::make_shared<TStoreProperty>(name, typeCode, defaultValue));
  }

private:
  std::vector<std::shared_ptr<IProperty>> FItems;
};

} // namespace

// Each call makes a new, empty object that shares nothing with earlier ones.
std::shared_ptr<IStringsObject> CoStringsImpl::Create() { return std::make_shared<TStringsObject>(); }
std::shared_ptr<IPropertyStore> CoPropertyStoreImpl::Create() { return std::make_shared<TPropertyStore>(); }
IPropertySetService::~IPropertySetService() = default;
IPropertySetList::~IPropertySetList() = default;
IKWPropertySetListPrivate::~IKWPropertySetListPrivate() = default;
IFileSetService::~IFileSetService() = default;
IFileSet::~IFileSet() = default;
IFileSetList::~IFileSetList() = default;
IFileSetListPrivate::~IFileSetListPrivate() = default;

} // namespace Orvel
