#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWInterfacedDispatchWrapper, b) { (void)b; }

TKWInterfacedDispatchWrapper::~TKWInterfacedDispatchWrapper() = default;

HRESULT TKWInterfacedDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  ids.assign(names.size(), DISPID_UNKNOWN);
  for (size_t i = 0; i < names.size(); ++i) {
    ids[i] = GetIDOfName(names[i]);
    if (ids[i] == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
  }
  return S_OK;
}

HRESULT TKWInterfacedDispatchWrapper::Invoke(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant* result,
                                              TExcepInfo* excepInfo) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  try {
    bool handled;
    if (kind == TInvokeKind::PropertyPut) {
      handled = InvokePropertyPut(id, args.empty() ? Variant() : args.back());
    } else {
      Variant value;
      handled = InvokeMethodOrGet(id, value, static_cast<int>(args.size()), args);
      if (result) *result = value;
    }
    return handled ? S_OK : E_FAIL;
  } catch (const Exception& e) {
    if (excepInfo) *excepInfo = TExcepInfo{e.ClassName(), e.Message(), DISP_E_EXCEPTION};
    return DISP_E_EXCEPTION;
  } catch (const std::exception& e) {
    if (excepInfo) *excepInfo = TExcepInfo{"Exception", e.what(), DISP_E_EXCEPTION};
    return DISP_E_EXCEPTION;
  }
}

TDispID TKWInterfacedDispatchWrapper::GetIDOfName(const std::string&) { return DISPID_UNKNOWN; }
bool TKWInterfacedDispatchWrapper::InvokeMethodOrGet(TDispID, Variant&, int, std::vector<Variant>&) { return false; }
bool TKWInterfacedDispatchWrapper::InvokePropertyPut(TDispID, const Variant&) { return false; }

TDispID TKWInterfacedDispatchWrapper::ReflectedIDOfName(const std::string& name) const {
  const TClassInfo& cls = ClassType();
  const auto& methods = cls.Methods();
  for (size_t i = 0; i < methods.size(); ++i)
    if (SameText(methods[i]->Name, name)) return static_cast<TDispID>(i + 1);
  const auto& props = cls.Properties();
  for (size_t i = 0; i < props.size(); ++i)
    if (props[i]->IsPublished() && SameText(props[i]->Name, name)) return static_cast<TDispID>(methods.size() + i + 1);
  return DISPID_UNKNOWN;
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
    const Variant& v = args.back();
    if (prop->SetVar) prop->SetVar(*this, v);
    else if (prop->SetIntf && v.IsInterface()) prop->SetIntf(*this, v.AsInterface());
    else SetPropAsString(*this, prop, VarToStr(v));
    return true;
  }
  if (prop->GetVar) result = prop->GetVar(*this);
  else if (prop->GetIntf) result = Variant(prop->GetIntf(*this));
  else if (prop->Kind == TTypeKind::tkInteger || prop->Kind == TTypeKind::tkInt64) result = Variant(static_cast<long long>(prop->GetOrd(*this)));
  else if (IsBoolType(prop)) result = Variant(prop->GetOrd(*this) != 0);
  else if (prop->Kind == TTypeKind::tkFloat) result = prop->TypeName == "TDateTime" ? Variant::FromDate(prop->GetFloat(*this)) : Variant(prop->GetFloat(*this));
  else result = Variant(GetPropAsString(*this, prop));
  return true;
}

} // namespace Orvel
