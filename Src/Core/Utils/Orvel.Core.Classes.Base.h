#pragma once
// Base classes of objects that are not shared, and of the automation objects scripts call.
#include <exception>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"

namespace Orvel {

// An object that implements interfaces but is not reference counted: its creator owns it
// (as a value or a std::unique_ptr) and hands out plain pointers or references only.
class TNonReferenceCountedObject : public virtual IInterface {
public:
  ~TNonReferenceCountedObject() override;
};

// Base of the objects that scripts and automation clients call: a failing call turns its
// exception into a result code plus error information tagged with the object's own ID.
class TInterfacedErrorObject : public TWeakReferencedObject, public virtual ISupportErrorInfo {
public:
  TInterfacedErrorObject();
  ~TInterfacedErrorObject() override;

  // S_OK for the object's own ID, S_FALSE for every other.
  HRESULT InterfaceSupportsErrorInfo(const TGUID& iid) override;
  // Records the exception's message as the thread's error information and returns E_UNEXPECTED.
  HRESULT SafeCallException(const std::exception& e);
  const TGUID& MyID() const { return FMyID; }

private:
  TGUID FMyID;
};

} // namespace Orvel
