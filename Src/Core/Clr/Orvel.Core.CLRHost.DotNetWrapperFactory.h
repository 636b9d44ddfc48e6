#pragma once
// The native half of the managed bridge: Wrap gives a managed object that our managed
// WrapperFactory (in OVManagedScriptHost) builds around a native object from its class
// description, and that calls back into the object's late-bound interface. The factory is made
// on first use (starting the run time "v4.0.30319" when nothing started it) and dropped when the
// domain is about to unload, so the next use makes one in the new domain.
#include <memory>
#include <mutex>

#include "Core/Clr/Orvel.Core.CLR.AssemblyCache.h"
#include "Core/Clr/Orvel.Core.CLRHost.NativeClassInfo.h"

namespace Orvel {

struct IDotNetWrapperFactory : virtual IInterface {
  ORVEL_INTERFACE(IDotNetWrapperFactory);
  ~IDotNetWrapperFactory() override;
  // The managed wrapper (a managed object as a late-bound value); empty for no object.
  virtual Variant Wrap(const std::shared_ptr<IInterface>& object) = 0;
};

// Answers GetClassInfo(class number) to the managed factory.
class TWrapperFactory : public TKWTableDispatch, public virtual IDotNetWrapperFactory, public IAppDomainUnloadNotify {
public:
  TWrapperFactory();
  ~TWrapperFactory() override;
  // Makes the managed factory and registers for unload notifications.
  void Init(const std::shared_ptr<TWrapperFactory>& self);
  Variant Wrap(const std::shared_ptr<IInterface>& object) override;
  void NotifyUnloadPending() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  TManagedRef FManagedWrapperFactory;
};

// The process-wide factory, made on first use.
std::shared_ptr<IDotNetWrapperFactory> WrapperFactory();

} // namespace Orvel
