#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TDispatchWrapper, b) { (void)b; }
ORVEL_DEFINE_CLASS(TBaseWrapper, b) { (void)b; }
ORVEL_DEFINE_CLASS(TGlobalWrapper, b) { (void)b; }

TDispatchWrapper::~TDispatchWrapper() = default;
TBaseWrapper::~TBaseWrapper() = default;
TGlobalWrapper::~TGlobalWrapper() = default;

HRESULT TDispatchWrapper::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  ids.assign(names.size(), DISPID_UNKNOWN);
  return names.empty() ? E_INVALIDARG : DISP_E_UNKNOWNNAME;
}

HRESULT TDispatchWrapper::Invoke(TDispID, uint16_t, TDispParams&, Variant*, TExcepInfo*) { return DISP_E_MEMBERNOTFOUND; }

} // namespace Orvel
