#pragma once
// The store of the service container: one process-wide dictionary from a lower-cased key to a
// registration record, shared with every package loaded at run time (the accessor is exported
// from the core library), and the class activator that creates registered classes.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

// One registration. The interface-typed record of the registration side derives from it.
struct TIoCRegistrationBase {
  virtual ~TIoCRegistrationBase();

  std::string InterfaceName;
  // Creates the implementing class; empty when the registration uses a delegate instead.
  std::function<std::shared_ptr<IInterface>()> ImplClass;
  bool IsSingleton = false;
  // The singleton instance once it exists. Atomic, so that a resolution reading it without the
  // store lock never races with a release clearing it.
  std::atomic<std::shared_ptr<IInterface>> Instance;

  // The delegate of the registration as an untyped factory, or empty.
  virtual std::function<std::shared_ptr<IInterface>()> Delegate() const = 0;
};

using TIoCStore = std::unordered_map<std::string, std::unique_ptr<TIoCRegistrationBase>>;

// The store, created on first call (concurrent first calls create one store).
TIoCStore& IocContainerInfo();
// Frees every registration and the store; the next use creates an empty one. Takes no lock:
// the host calls it when no other thread uses the container.
void IocContainerCleanUp();
// The container's one re-entrant lock: serialises object creation and singleton release.
std::recursive_mutex& IocContainerLock();

class TClassActivator {
public:
  // A new instance of the class as its IInterface, made by the shared two-phase factory.
  template <class TImplementation>
  static std::shared_ptr<IInterface> CreateInstance() {
    static_assert(std::is_default_constructible_v<TImplementation>,
                  "a registered class needs a constructor without parameters");
    static_assert(std::is_base_of_v<IInterface, TImplementation>, "a registered class implements IInterface");
    return std::static_pointer_cast<IInterface>(MakeObject<TImplementation>());
  }
};

} // namespace Orvel
