/*
 * Answers late-bound calls for objects that describe their members by hand. A script first has
 * names turned into identifiers, then Invoke sorts the call by its flags into a put or a
 * method-or-get and hands it to the matching virtual hook; the default hooks know no member and
 * refuse. The three functions with Reflected in their names are ready-made bodies for those hooks.
 * They share one numbering over the class tables, so a change to it has to be made in all three
 * together.
 */
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWInterfacedDispatchWrapper, b) { (void)b; }

IKWDispatchWrapper::~IKWDispatchWrapper() = default;
TKWInterfacedDispatchWrapper::~TKWInterfacedDispatchWrapper() = default;

HRESULT TKWInterfacedDispatchWrapper::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return S_OK;
}

HRESULT TKWInterfacedDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  if (names.empty()) return DISP_E_UNKNOWNNAME;
  // Only grows the vector, so a longer one from the caller keeps its length; added slots start as
  // DISPID_UNKNOWN.
  if (ids.size() < names.size()) ids.resize(names.size(), DISPID_UNKNOWN);
  for (size_t i = 0; i < names.size(); ++i) {
    ids[i] = GetIDOfName(names[i]);
    if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  }
  return S_OK;
}

TDispMemberKind TKWInterfacedDispatchWrapper::GetMemberKind(TDispID id) {
  return id == DISPID_UNKNOWN ? TDispMemberKind::dmkUnknown : MemberKind(id);
}

HRESULT TKWInterfacedDispatchWrapper::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result,
                                              TExcepInfo* excepInfo) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  const TInvokePath path = InvokePathOf(flags);
  if (path == TInvokePath::ipNone) return DISP_E_MEMBERNOTFOUND;
  return GuardedInvoke(excepInfo, [&]() -> HRESULT {
    if (path == TInvokePath::ipPut) {
      if (params.Args.empty()) return E_FAIL;
      // Automation passes arguments last first, so the value being put is at Args[0].
      return InvokePropertyPut(id, params.Args[0].Deref(), PutIndexArgs(params)) ? S_OK : E_FAIL;
    }
    // The hook works on copies. When it returns false, neither the by-reference arguments nor the
    // caller's result has been written.
    std::vector<Variant> args = SourceOrderArgs(params);
    Variant value;
    // Seeded from the caller, so a hook that succeeds without assigning a result leaves the
    // earlier value in place.
    if (result) value = *result;
    if (!InvokeMethodOrGet(id, value, static_cast<int>(args.size()), args)) return E_FAIL;
    WriteBackByRefArgs(params, args);
    if (result) *result = std::move(value);
    return S_OK;
  });
}

TDispID TKWInterfacedDispatchWrapper::GetIDOfName(const std::string&) { return DISPID_UNKNOWN; }
bool TKWInterfacedDispatchWrapper::InvokeMethodOrGet(TDispID, Variant&, int, std::vector<Variant>&) { return false; }
bool TKWInterfacedDispatchWrapper::InvokePropertyPut(TDispID, const Variant&, const std::vector<Variant>&) { return false; }
TDispMemberKind TKWInterfacedDispatchWrapper::MemberKind(TDispID) { return TDispMemberKind::dmkUnknown; }

TDispID TKWInterfacedDispatchWrapper::ReflectedIDOfName(const std::string& name) const {
  const TClassInfo& cls = ClassType();
  const auto& methods = cls.Methods();
  for (size_t i = 0; i < methods.size(); ++i)
    if (SameText(methods[i]->Name, name)) return static_cast<TDispID>(i + 1);
  const auto& props = cls.Properties();
  // Unpublished properties are skipped but still use up their position, which keeps the numbers in
  // step with props[index] in InvokeReflected. With 3 methods, the second property gets 3 + 1 + 1
  // = 5.
  for (size_t i = 0; i < props.size(); ++i)
    if (props[i]->IsPublished() && SameText(props[i]->Name, name)) return static_cast<TDispID>(methods.size() + i + 1);
  return DISPID_UNKNOWN;
}

TDispMemberKind TKWInterfacedDispatchWrapper::ReflectedMemberKind(TDispID id) const {
  const TClassInfo& cls = ClassType();
  if (id < 1) return TDispMemberKind::dmkUnknown;
  const size_t index = static_cast<size_t>(id - 1);
  if (index < cls.Methods().size()) return TDispMemberKind::dmkMethod;
  // The subtraction cannot wrap, as index is at least the method count here. With 3 methods and 2
  // properties, identifier 5 gives index 4, and 4 - 3 = 1 is a property.
  if (index - cls.Methods().size() < cls.Properties().size()) return TDispMemberKind::dmkProperty;
  return TDispMemberKind::dmkUnknown;
}

bool TKWInterfacedDispatchWrapper::InvokeReflected(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant& result) {
  const TClassInfo& cls = ClassType();
  const auto& methods = cls.Methods();
  const auto& props = cls.Properties();
  if (id < 1) return false;
  size_t index = static_cast<size_t>(id - 1);
  if (index < methods.size()) {
    if (kind == TInvokeKind::PropertyPut) return false;
    result = methods[index]->Invoke(*this, args);
    return true;
  }
  index -= methods.size();
  if (index >= props.size()) return false;
  const TPropInfo* prop = props[index];
  if (kind == TInvokeKind::PropertyPut) {
    if (args.empty() || !prop->IsWritable()) return false;
    // The value comes last because args are in the order written, unlike in TDispParams.
    const Variant& v = args.back();
    if (prop->SetVar) prop->SetVar(*this, v);
    else if (prop->SetIntf && v.IsInterface()) prop->SetIntf(*this, v.AsInterface());
    else SetPropAsString(*this, prop, VarToStr(v));
    return true;
  }
  // The first matching source wins: the property's own variant getter, then its interface getter,
  // then conversion by kind. TDateTime is a float kind and is picked out by type name so that
  // scripts receive a date; kinds without a branch are read as text.
  if (prop->GetVar) result = prop->GetVar(*this);
  else if (prop->GetIntf) result = Variant(prop->GetIntf(*this));
  else if (prop->Kind == TTypeKind::tkInteger || prop->Kind == TTypeKind::tkInt64) result = Variant(static_cast<long long>(prop->GetOrd(*this)));
  else if (IsBoolType(prop)) result = Variant(prop->GetOrd(*this) != 0);
  else if (prop->Kind == TTypeKind::tkFloat) result = prop->TypeName == "TDateTime" ? Variant::FromDate(prop->GetFloat(*this)) : Variant(prop->GetFloat(*this));
  else result = Variant(GetPropAsString(*this, prop));
  HandOutProperty(*prop, result);
  return true;
}

} // namespace Orvel
