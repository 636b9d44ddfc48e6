/*
 * Gives each error-reporting object its own GUID at construction; SafeCallException stamps it on
 * the error information, and InterfaceSupportsErrorInfo answers S_OK for that same ID.
 */
#include "Core/Utils/Orvel.Core.Classes.Base.h"

namespace Orvel {

TNonReferenceCountedObject::~TNonReferenceCountedObject() = default;

TInterfacedErrorObject::TInterfacedErrorObject() : FMyID(CreateGUID()) {}
TInterfacedErrorObject::~TInterfacedErrorObject() = default;

HRESULT TInterfacedErrorObject::InterfaceSupportsErrorInfo(const TGUID& iid) { return iid == FMyID ? S_OK : S_FALSE; }

HRESULT TInterfacedErrorObject::SafeCallException(const std::exception& e) {
  SetErrorInfo(TErrorInfo{FMyID, "", e.what(), ""});
  return E_UNEXPECTED;
}

} // namespace Orvel
