#pragma once
// Base of objects that give scripts a late-bound interface by hand: the object says which member
// names it knows, what kind of member each identifier is and what it answers. Subclasses that
// declare their members in the class tables can answer through ReflectedIDOfName /
// InvokeReflected / ReflectedMemberKind.
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"

namespace Orvel {

// Gets from the automation interface back to the native object that implements it.
struct IKWDispatchWrapper : virtual IInterface {
  ORVEL_INTERFACE(IKWDispatchWrapper);
  ~IKWDispatchWrapper() override;
  virtual TObject* GetImplementation() = 0;
};

enum class TInvokeKind { Method, PropertyGet, PropertyPut };

class TKWInterfacedDispatchWrapper : public TInterfacedErrorObject, public virtual IDispatch, public virtual IKWDispatchWrapper {
  ORVEL_CLASS(TKWInterfacedDispatchWrapper, TObject)
public:
  ~TKWInterfacedDispatchWrapper() override;

  HRESULT GetTypeInfoCount(unsigned& count) override; // 0, S_OK
  // Stops at the first unknown name: that position gets DISPID_UNKNOWN, later ones stay as they
  // were, and the answer is DISP_E_UNKNOWNNAME (also for no names at all).
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;
  TDispMemberKind GetMemberKind(TDispID id) override;
  TObject* GetImplementation() override { return this; }

protected:
  // The identifier of a member name, or DISPID_UNKNOWN.
  virtual TDispID GetIDOfName(const std::string& name);
  // A method call or property get with the arguments in the order written (named ones
  // included); false when not handled (the call fails with E_FAIL). By-reference arguments
  // arrive as their values; what the method leaves in `args` is written back to them.
  virtual bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args);
  // A put; `indexArgs` are the index arguments in the order written (empty for a plain put).
  virtual bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs);
  // What the identifier is (engines that cannot tell a call from a read ask); unknown by default.
  virtual TDispMemberKind MemberKind(TDispID id);

  // Members of the class tables: methods first, then published properties, by position.
  TDispID ReflectedIDOfName(const std::string& name) const;
  bool InvokeReflected(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant& result);
  TDispMemberKind ReflectedMemberKind(TDispID id) const;
};

} // namespace Orvel
