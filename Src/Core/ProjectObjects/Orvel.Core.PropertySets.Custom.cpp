/*
 * Backs property sets whose members come from a definition at run time instead of from compiled
 * fields. Assigning the type name, or calling Setup directly, fills one property store with an
 * entry per defined property; text reads and writes, value checks and property output then go
 * through that store. The script wrapper holds the same store, so a value set by a script is also
 * the object's value. Its ids for store entries are positions in the store, so they hold only
 * while the layout stays as it is.
 */
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Custom.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWCustomPropertySetObject, b) {
  b.Prop("CustomPropertySetTypeName", &TKWCustomPropertySetObject::GetCustomPropertySetTypeName,
         &TKWCustomPropertySetObject::SetCustomPropertySetTypeName);
}

TKWCustomPropertySetObject::TKWCustomPropertySetObject() : FStore(CoPropertyStoreImpl::Create()) {}
TKWCustomPropertySetObject::~TKWCustomPropertySetObject() = default;

void TKWCustomPropertySetObject::SetCustomPropertySetTypeName(const std::string& value) {
  // The name is kept before the lookup, so a name without a definition is still reported and
  // serialized, and the store keeps its entries. When a definition is found, Setup replaces the
  // name with the definition's own spelling: "build info" finds "Build Info" and FTypeName ends as
  // "Build Info".
  FTypeName = value;
  if (auto registry = TPropertySetServices::TypeRegistry())
    if (auto def = registry->GetPropertySetDef(value)) Setup(def);
}

void TKWCustomPropertySetObject::Setup(const std::shared_ptr<IKWUserPropertySetDef>& definition) {
  if (!definition) return;
  if (auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(FStore)) {
    // The layout is replaced, not merged, so values set earlier are lost and the type name has to
    // be assigned before any values are loaded.
    builder->Clear();
    for (int i = 0; i < definition->GetPropertyCount(); ++i) {
      auto def = definition->GetProperty(i);
      // Skipped entries leave no gap: for A, null, B the store holds A at 0 and B at 1, so store
      // positions can differ from definition indexes.
      if (!def) continue;
      // The type is kept as its integer code, which InternalCanAcceptValue and WriteProperties
      // later branch on.
      builder->Add(def->GetName(), static_cast<int>(def->GetPropertyType()), Variant(def->GetDefaultValue()));
    }
  }
  FTypeName = definition->GetTypeName();
}

bool TKWCustomPropertySetObject::InternalHasProperty(const std::string& name) { return FStore->IndexOf(name) >= 0; }

std::string TKWCustomPropertySetObject::InternalGetPropertyAsString(const std::string& name, bool raiseExceptions) {
  if (auto e = FStore->ItemByName(name)) return e->GetValueAsText();
  if (raiseExceptions) throw EPropertySetException("Property :" + name + " not found on PropertySet : " + GetName());
  // An absent property reads the same as an empty value here; call HasProperty first where the
  // difference matters.
  return {};
}

void TKWCustomPropertySetObject::InternalSetPropertyAsString(const std::string& name, const std::string& value,
                                                             bool raiseExceptions) {
  if (auto e = FStore->ItemByName(name)) {
    e->SetValueAsText(value);
    return;
  }
  if (raiseExceptions) throw EPropertySetException("Property :" + name + " not found on PropertySet : " + GetName());
}

std::string TKWCustomPropertySetObject::GetObjectPropertyList() {
  std::string out;
  // The comma goes in front of every entry but the first, so "Major" and "Minor" give
  // "Major,Minor" and an empty store gives an empty string.
  for (int i = 0; i < FStore->Count(); ++i) out += (i ? "," : "") + FStore->Item(i)->Name();
  return out;
}

bool TKWCustomPropertySetObject::InternalCanAcceptValue(const std::string& name, const std::string& value, std::string& typeName) {
  // The expected type is reported even when the value is refused, so "abc" for a Float returns
  // false with typeName "Float". It stays empty for an unknown property or an unknown type code.
  typeName.clear();
  auto e = FStore->ItemByName(name);
  if (!e) return false;
  switch (e->TypeCode()) {
    case 0: typeName = "String"; return true;
    case 1:
    case 2: typeName = "Integer"; return StrIsInt(value);
    case 3: typeName = "Boolean"; return value.empty() || StrIsBool(value);
    case 4: {
      typeName = "DateTime";
      // Only the success of the parse counts; the parsed date is dropped.
      TDateTime dt;
      return TryStrToDateTime(value, dt);
    }
    case 5: typeName = "Float"; return StrIsFloat(value);
    default: return false;
  }
}

void TKWCustomPropertySetObject::UpdateProperty(const std::string& name, const std::string& value) {
  // An unknown name is ignored without an error, so a value for a property that the definition
  // does not have is simply dropped.
  if (auto e = FStore->ItemByName(name)) e->SetValueAsText(value);
}

void TKWCustomPropertySetObject::WriteProperties(ICustomPropertyWriter& writer) {
  // Store type codes to the stored kinds (3, a Boolean, is stored as text, as before).
  static const TCustomPropType kinds[6] = {ptString, ptStrings, ptInteger, ptString, ptDateTime, ptDouble};
  for (int i = 0; i < FStore->Count(); ++i) {
    auto e = FStore->Item(i);
    int code = e->TypeCode();
    // The range test comes before the array access: code 5 gives ptDouble, while code 9 falls back
    // to ptString. The value itself is passed as text whatever the kind.
    writer.WriteProperty(e->Name(), code >= 0 && code < 6 ? kinds[code] : ptString, e->GetValueAsText());
  }
}

Variant TKWCustomPropertySetObject::GetDispatchObject() {
  // The store is shared but the type name is copied, so a wrapper made earlier follows a rebuilt
  // store while still reporting the old name.
  return Variant(std::make_shared<TKWCustomPropertySetDispatchWrapper>(FStore, FTypeName));
}

// ---- Script view -------------------------------------------------------------------------------

std::shared_ptr<IProperty> TKWCustomPropertySetDispatchWrapper::Entry(const std::string& name) {
  auto e = FStore->ItemByName(name);
  // Raising here lets the callers use the returned entry without a null test.
  if (!e) throw EPropertySetException("Property :" + name + " not found");
  return e;
}

// The four calls, the type name, then the store's entries.
TDispMemberKind TKWCustomPropertySetDispatchWrapper::MemberKind(TDispID id) {
  if (id >= 0 && id <= 3) return TDispMemberKind::dmkMethod;
  // With three entries in the store, ids 10 to 12 are properties and 13 is unknown; ids 5 to 9 are
  // unused.
  if (id == 4 || (id >= 10 && id - 10 < FStore->Count())) return TDispMemberKind::dmkProperty;
  return TDispMemberKind::dmkUnknown;
}

TDispID TKWCustomPropertySetDispatchWrapper::GetIDOfName(const std::string& name) {
  std::string n = LowerCase(name);
  if (n == "hasproperty") return 0;
  if (n == "getpropertyasstring") return 1;
  if (n == "setpropertyasstring") return 2;
  if (n == "getpropertylist") return 3;
  if (n == "typename") return 4;
  // The built-in names were tried first, so a property called "TypeName" is hidden behind id 4 and
  // is reached through GetPropertyAsString instead.
  int i = FStore->IndexOf(name);
  return i < 0 ? DISPID_UNKNOWN : 10 + i;
}

bool TKWCustomPropertySetDispatchWrapper::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  // An argument that was not passed reads as an empty string, which keeps the access within args.
  auto arg = [&](int i) { return i < argCount ? VarToStr(args[static_cast<size_t>(i)]) : std::string(); };
  switch (id) {
    case 0: result = Variant(FStore->IndexOf(arg(0)) >= 0); return true;
    case 1: result = Variant(Entry(arg(0))->GetValueAsText()); return true;
    case 2: Entry(arg(0))->SetValueAsText(arg(1)); return true;
    case 3: {
      std::string out;
      for (int i = 0; i < FStore->Count(); ++i) out += (i ? "," : "") + FStore->Item(i)->Name();
      result = Variant(out);
      return true;
    }
    case 4: result = Variant(FTypeName); return true;
    default:
      // The id is tested against the present count, because the store may have been rebuilt with
      // fewer entries since the id was handed out. Unlike GetPropertyAsString, this returns the
      // entry's own variant and not its text.
      if (id >= 10 && id - 10 < FStore->Count()) {
        result = FStore->Item(id - 10)->GetValue();
        return true;
      }
      return false;
  }
}

bool TKWCustomPropertySetDispatchWrapper::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& /*indexArgs*/) {
  // Only store entries can be assigned; TypeName and the four calls lie below 10 and are refused.
  if (id < 10 || id - 10 >= FStore->Count()) return false;
  FStore->Item(id - 10)->SetValue(value);
  return true;
}

} // namespace Orvel
