#pragma once
// The dispatch objects of the script bridge: wrappers that show a reflectable native object (or a
// class, for constructors and class methods) to scripts through the automation layer.
#include "Core/Platform/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Classes.Base.h"

namespace Orvel {

class TDispatchWrapper : public TInterfacedErrorObject, public virtual IDispatch {
  ORVEL_CLASS(TDispatchWrapper, TObject)
public:
  ~TDispatchWrapper() override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) override;
};

// A wrapper whose visible members are those of its own class.
class TBaseWrapper : public TDispatchWrapper {
  ORVEL_CLASS(TBaseWrapper, TDispatchWrapper)
public:
  ~TBaseWrapper() override;
};

// Base of global script objects: their public methods become global functions of every script;
// none of the base classes' members are shown. Made through the class's factory (no arguments).
class TGlobalWrapper : public TBaseWrapper {
  ORVEL_CLASS(TGlobalWrapper, TBaseWrapper)
public:
  ~TGlobalWrapper() override;
};

} // namespace Orvel
