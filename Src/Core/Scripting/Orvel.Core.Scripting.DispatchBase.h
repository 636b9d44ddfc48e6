#pragma once
// Base of objects that give scripts a late-bound interface by hand: the object says which member
// names it knows and what each identifier answers. Subclasses that declare their members in the
// class tables can answer through ReflectedIDOfName / InvokeReflected.
#include <string>
#include <vector>

#include "Core/Platform/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"

namespace Orvel {

class TKWInterfacedDispatchWrapper : public TInterfacedErrorObject, public virtual IDispatch {
  ORVEL_CLASS(TKWInterfacedDispatchWrapper, TObject)
public:
  ~TKWInterfacedDispatchWrapper() override;

  HRESULT GetTypeInfoCount(unsigned& count) const {
    count = 0;
    return S_OK;
  }
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant* result, TExcepInfo* excepInfo) override;

protected:
  // The identifier of a member name, or DISPID_UNKNOWN.
  virtual TDispID GetIDOfName(const std::string& name);
  // A method call or property get; false when not handled (the call fails with E_FAIL).
  virtual bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args);
  virtual bool InvokePropertyPut(TDispID id, const Variant& value);

  // Members of the class tables: methods first, then published properties, by position.
  TDispID ReflectedIDOfName(const std::string& name) const;
  bool InvokeReflected(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant& result);
};

} // namespace Orvel
