#include "Core/Clr/Orvel.Core.CLRHost.DotNetWrapperFactory.h"

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.Registry.h"

namespace Orvel {

IDotNetWrapperFactory::~IDotNetWrapperFactory() = default;

namespace {
const std::vector<TKWDispatchMember> kMembers = {{"GetClassInfo", TDispMemberKind::dmkMethod}};

// Kept to the end of the process (the factory unregisters from the cache when it goes).
std::mutex& FactoryLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::shared_ptr<TWrapperFactory>& Factory() {
  static auto* factory = new std::shared_ptr<TWrapperFactory>;
  return *factory;
}
} // namespace

TWrapperFactory::TWrapperFactory() : TKWTableDispatch(kMembers, false) {}

TWrapperFactory::~TWrapperFactory() { CoreAssemblyCache()->RemoveUnloadNotify(this); }

void TWrapperFactory::Init(const std::shared_ptr<TWrapperFactory>& self) {
  if (!CLRHost()->GetIsStarted()) CLRHost()->Start("v4.0.30319", rtWorkstation, 0);
  auto assembly = CoreAssemblyCache()->GetAssembly("OVManagedScriptHost");
  auto managed = assembly ? TClrBridge::CreateInstance(assembly, "Orvel.ManagedScriptHost.NativeBridge.WrapperFactory", true)
                          : nullptr;
  if (!managed) throw Exception("Managed WrapperFactory object not available.");
  TClrBridge::Invoke(managed, "SetClassInfoFactory", DISPATCH_METHOD,
                     {Variant(std::static_pointer_cast<IInterface>(std::static_pointer_cast<IDispatch>(self)))});
  FManagedWrapperFactory = managed;
  CoreAssemblyCache()->AddUnloadNotify(this);
}

Variant TWrapperFactory::Wrap(const std::shared_ptr<IInterface>& object) {
  if (!object) return Variant();
  auto disp = std::dynamic_pointer_cast<IDispatch>(object);
  auto* native = dynamic_cast<TObject*>(object.get());
  if (!disp && native)
    disp = TDispatchWrapperRegistry::GetDispatchWrapper(std::shared_ptr<TObject>(object, native), false);
  if (!disp) throw EOleSysError(ComErrorMessage(E_NOINTERFACE), E_NOINTERFACE);
  const int classRef = native ? NativeClassRef(&native->ClassType()) : 0;
  // The wrapper itself: passed back as a value it would turn into the native object again.
  return TClrBridge::ToVariant(TClrBridge::InvokeForObject(FManagedWrapperFactory, "CreateWrapper", DISPATCH_METHOD,
                                                           {Variant(std::static_pointer_cast<IInterface>(disp)), classRef}));
}

void TWrapperFactory::NotifyUnloadPending() {
  FManagedWrapperFactory.reset();
  std::shared_ptr<TWrapperFactory> dropped;
  {
    std::lock_guard guard(FactoryLock());
    if (Factory().get() == this) dropped = std::move(Factory());
  }
  // The factory may go with this reference: nothing of it is used after.
  dropped.reset();
}

bool TWrapperFactory::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  if (IndexOfID(id) != 0) return false;
  auto info = GetNativeClassInfo(NativeClassOf(args.empty() ? 0 : args[0].AsInteger()));
  result = info ? Variant(std::static_pointer_cast<IInterface>(std::static_pointer_cast<IDispatch>(info))) : Variant();
  return true;
}

std::shared_ptr<IDotNetWrapperFactory> WrapperFactory() {
  {
    std::lock_guard guard(FactoryLock());
    if (Factory()) return Factory();
  }
  // Made outside the lock: making it takes the assembly cache's lock, which an unload holds
  // while it notifies the factory.
  auto made = std::make_shared<TWrapperFactory>();
  made->Init(made);
  std::lock_guard guard(FactoryLock());
  if (!Factory()) Factory() = made;
  return Factory();
}

} // namespace Orvel
