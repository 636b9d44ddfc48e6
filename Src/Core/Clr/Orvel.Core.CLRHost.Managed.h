#pragma once
// Calls between the engine and managed code. Managed objects the engine holds are GC handles;
// native objects reach managed code as handles into the engine's table, which the managed half
// (our OVManagedScriptHost) calls back through its one internal call. Every call runs in the
// bound application domain on an attached thread; a managed exception raises ECLRException.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Clr/Orvel.Core.CLRHost.Interfaces.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel {

struct MonoObject;

// Attaches the calling thread to the run time once; it is detached when the thread ends.
struct TThreadAttach {
  static void Ensure();
};

// A wait on one of our own locks by a thread that attached itself here. With cooperative
// suspension the run time stops the world only when every thread it knows has reached a safe
// point, and such a thread, back in native code, is still counted as running: blocked on a lock
// whose holder waits inside the run time for a collection or a domain unload, it would stop the
// world for ever. The region tells the run time that the thread touches no managed object until
// it ends. It does nothing on other threads (the thread that started the run time is outside the
// run time's running state already) nor where the run time stops threads by signals.
class TRuntimeBlockingRegion {
public:
  TRuntimeBlockingRegion();
  ~TRuntimeBlockingRegion();
  TRuntimeBlockingRegion(const TRuntimeBlockingRegion&) = delete;
  TRuntimeBlockingRegion& operator=(const TRuntimeBlockingRegion&) = delete;

private:
  void* FCookie = nullptr;
  void* FStackData = nullptr;
  bool FEntered = false;
};

// Takes `lock` (anything with try_lock and lock), blocking only inside a TRuntimeBlockingRegion.
template <class TLockable>
void LockOutsideRuntime(TLockable& lock) {
  if (lock.try_lock()) return;
  TRuntimeBlockingRegion region;
  lock.lock();
}

// A recursive mutex whose waits are blocking regions, for a lock held across calls into the run
// time; std::lock_guard takes it as it takes the mutex.
class TRuntimeSafeRecursiveMutex {
public:
  void lock() { LockOutsideRuntime(FMutex); }
  bool try_lock() { return FMutex.try_lock(); }
  void unlock() { FMutex.unlock(); }

private:
  std::recursive_mutex FMutex;
};

// One managed object, kept alive until the last reference goes (or its domain is unloaded).
class TManagedObject {
public:
  explicit TManagedObject(MonoObject* object);
  ~TManagedObject();
  TManagedObject(const TManagedObject&) = delete;
  TManagedObject& operator=(const TManagedObject&) = delete;
  // Null once the object's domain was unloaded.
  MonoObject* Target() const;

private:
  uint32_t FHandle;
  uint64_t FGeneration;
};
using TManagedRef = std::shared_ptr<TManagedObject>;

// The interfaces a native object may be handed to managed code as, chosen by what it implements
// (contexts, string lists, property stores, command-line builders, messages, mailboxes); any
// other object goes as a plain native object.
class TClrBridge {
public:
  // Loads our two assemblies from `assemblyFolder` into the domain and runs calls there from now.
  static void Bind(MonoDomain* domain, const std::string& assemblyFolder);
  // Before `domain` is unloaded: waits for running calls; handles of the domain are dropped. A
  // domain bound since (by a thread that needed one while the unload was on its way) stays bound.
  static void Unbind(MonoDomain* domain);
  static bool IsBound();
  // Called (once per failure) when managed code reports that the domain was unloaded.
  static void SetOnDomainUnloaded(std::function<void()> handler);

  static TManagedRef LoadAssembly(const std::string& key);
  static void AppendPrivatePath(const std::string& path);
  static TManagedRef CreateInstance(const TManagedRef& assembly, const std::string& typeName, bool ignoreCase);
  static TManagedRef TypeOf(const TManagedRef& assembly, const std::string& typeName, bool ignoreCase);
  static bool Implements(const TManagedRef& object, const std::string& interfaceName);
  // A member of one of the custom-action interfaces; by-reference arguments come back in args.
  static Variant CallInterface(const TManagedRef& object, const std::string& interfaceName, const std::string& member,
                               std::vector<Variant>& args);
  // Type.InvokeMember with the binding flags.
  static Variant InvokeMember(const TManagedRef& type, const TManagedRef& object, const std::string& name,
                              int bindingFlags, std::vector<Variant> args);
  // A member by name with DISPATCH_ flags.
  static Variant Invoke(const TManagedRef& object, const std::string& name, uint16_t flags, std::vector<Variant> args);
  // The same, keeping the answer as the managed object it is (a wrapper of a native object too).
  static TManagedRef InvokeForObject(const TManagedRef& object, const std::string& name, uint16_t flags,
                                     std::vector<Variant> args);
  // A managed object as the engine's late-bound object, and back (null for other values).
  static Variant ToVariant(const TManagedRef& object);
  static TManagedRef ManagedOf(const Variant& value);
  // Native objects currently handed out to managed code.
  static size_t NativeHandleCount();
};

// Registers the internal call of the managed half (done once, when the run time starts).
void RegisterManagedBridgeCalls();

} // namespace Orvel
