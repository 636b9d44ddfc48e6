#pragma once
// Reference-counted objects that can be pointed at weakly. Objects live in std::shared_ptr; a
// TWeakReference holds a std::weak_ptr, so it reads as dead once the object is gone and never
// touches a dead object. Each object also has a monitor (a re-entrant lock created on first use).
#include <atomic>
#include <memory>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

struct IWeakReferenceableObject : virtual IInterface {
  ORVEL_INTERFACE(IWeakReferenceableObject);
  // The number of strong (interface) references to the object.
  virtual int GetRefCount() const = 0;
};

// Base of the engine's shared objects: parents and children, channels and dispatchers, proxies
// and their targets point at each other through TWeakReference without keeping each other alive.
class TWeakReferencedObject : public TObject,
                              public virtual IWeakReferenceableObject,
                              public std::enable_shared_from_this<TWeakReferencedObject> {
public:
  TWeakReferencedObject() = default;
  TWeakReferencedObject(const TWeakReferencedObject&) = delete;
  TWeakReferencedObject& operator=(const TWeakReferencedObject&) = delete;
  ~TWeakReferencedObject() override;

  int GetRefCount() const override;

  // The object's monitor.
  std::recursive_mutex& Monitor() const;

  // A strong reference to this object as one of its interfaces (or a derived class).
  template <class T>
  std::shared_ptr<T> SharedAs() {
    return std::dynamic_pointer_cast<T>(shared_from_this());
  }
  template <class T>
  std::shared_ptr<const T> SharedAs() const {
    return std::dynamic_pointer_cast<const T>(shared_from_this());
  }

private:
  mutable std::atomic<std::recursive_mutex*> FMonitor{nullptr};
};

// One attempt to enter the object's monitor without waiting; false for no object.
bool SafeMonitorTryEnter(const TWeakReferencedObject* obj);
void MonitorEnter(const TWeakReferencedObject* obj);
void MonitorExit(const TWeakReferencedObject* obj);

template <class T>
struct IWeakReference : virtual IInterface {
  virtual bool IsAlive() const = 0;
  // A new strong reference to the target, or nothing once it is gone.
  virtual std::shared_ptr<T> Data() const = 0;
};

template <class T>
class TWeakReference : public IWeakReference<T> {
public:
  explicit TWeakReference(const std::shared_ptr<T>& target) {
    if (!target) throw Exception(Format("[%s] passed to TWeakReference was nil", {InterfaceName()}));
    if (!dynamic_cast<const TWeakReferencedObject*>(target.get()))
      throw Exception("TWeakReference can only be used with objects derived from TWeakReferencedObject");
    FData = target;
  }
  bool IsAlive() const override { return !FData.expired(); }
  std::shared_ptr<T> Data() const override { return FData.lock(); }

private:
  static const char* InterfaceName() {
    if constexpr (requires { T::kName; }) return T::kName;
    else return "T";
  }
  std::weak_ptr<T> FData;
};

} // namespace Orvel
