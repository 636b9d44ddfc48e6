/*
 * Checks how the container registers, resolves and releases implementations, including under
 * concurrent use and across a shared library. Registrations live in one process-wide store, so the
 * fixture empties it before and after each test. The small interfaces and classes at the top give
 * the tests something to tell apart: the number returned by Value shows which class was resolved,
 * and a counter shows how many objects were built. The last tests rely on object lifetime, where
 * the order of release, join and unload matters.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Classes.InterfacedStringList.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

using namespace Orvel;

namespace {

struct IFoo : virtual IInterface {
  ORVEL_INTERFACE(IFoo);
  virtual int Value() const = 0;
};
struct IProcess : virtual IInterface {
  ORVEL_INTERFACE(IProcess);
};
struct IBar : virtual IInterface {
  ORVEL_INTERFACE(IBar);
};

// Atomic because the concurrency tests may construct TFoo from several threads. SetUp resets it,
// so counts are per test.
std::atomic<int> gFooCreated{0};

// Implements two interfaces, so one class can be registered as transient under one and as
// singleton under the other.
class TFoo : public IFoo, public IProcess {
public:
  TFoo() { ++gFooCreated; }
  int Value() const override { return 7; }
};

class TOtherFoo : public IFoo {
public:
  int Value() const override { return 8; }
};

// A class that does not implement the interface it is registered for.
class TNotBar : public IFoo {
public:
  int Value() const override { return 0; }
};

// A class whose set-up needs shared_from_this: the container runs Init() after construction.
class TTwoPhase : public TWeakReferencedObject, public IBar {
public:
  void Init() { Self = weak_from_this(); }
  std::weak_ptr<TWeakReferencedObject> Self;
};

class IoCTest : public testing::Test {
protected:
  void SetUp() override {
    // Besides dropping the instances this removes the registrations, without which a type
    // registered by an earlier test would raise a duplicate error.
    TCoreIoC::ReleaseSingletons();
    gFooCreated = 0;
  }
  void TearDown() override { TCoreIoC::ReleaseSingletons(); }
};

// Puts the class name in front of the message, so one comparison checks both. A call that does not
// throw yields a text that matches none of the expected ones.
template <class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "no exception";
}

} // namespace

TEST_F(IoCTest, TransientGivesDistinctObjectsSingletonOneUntilReleased) {
  TCoreIoCRegister::RegisterType<IFoo, TFoo>();
  TCoreIoCRegister::RegisterSingleton<IProcess, TFoo>();
  // Both temporaries are alive during the comparison, so the second object cannot reuse the
  // address of the first.
  EXPECT_NE(TCoreIoC::Resolve<IFoo>(), TCoreIoC::Resolve<IFoo>());

  auto first = TCoreIoC::Resolve<IProcess>();
  EXPECT_EQ(first, TCoreIoC::Resolve<IProcess>());
  TCoreIoC::ReleaseSingleton<IProcess>();
  auto second = TCoreIoC::Resolve<IProcess>();
  // The variable first still owns the old instance, so a different pointer really means a new
  // object.
  EXPECT_NE(first, second);
  EXPECT_EQ(second, TCoreIoC::Resolve<IProcess>());
  // Releasing a transient registration does nothing and keeps it.
  TCoreIoC::ReleaseSingleton<IFoo>();
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>()->Value(), 7);
}

TEST_F(IoCTest, FailuresCarryTheExactMessages) {
  TCoreIoCRegister::RegisterType<IProcess, TFoo>();
  // The two spaces after "name" surround the place of the registration name, which was not given
  // here.
  EXPECT_EQ(MessageOf([] { TCoreIoCRegister::RegisterType<IProcess, TFoo>(); }),
            "EIoCException: An implementation for type IProcess with name  is already registered with IoC");
  EXPECT_EQ(MessageOf([] { TCoreIoC::Resolve<IFoo>(); }),
            "EIoCResolutionException: No implementation registered for type IFoo");
  EXPECT_EQ(MessageOf([] { TCoreIoC::ReleaseSingleton<IFoo>(); }),
            "EIoCResolutionException: No implementation registered for type IFoo");

  // Registration does not check the class; the first resolution does.
  TCoreIoCRegister::RegisterSingleton<IBar, TNotBar>();
  EXPECT_EQ(MessageOf([] { TCoreIoC::Resolve<IBar>(); }),
            "EIoCResolutionException: The Implementation registered for type IBar does not actually implement IBar");

  // The delegate itself runs without error but returns a null pointer, which the container must
  // report instead of passing on.
  TCoreIoCRegister::RegisterType<IFoo>(TActivatorDelegate<IFoo>([] { return std::shared_ptr<IFoo>(); }));
  EXPECT_EQ(MessageOf([] { TCoreIoC::Resolve<IFoo>(); }),
            "EIoCResolutionException: The Activator Delegate registered for type IFoo did not instantiate an instance");
}

TEST_F(IoCTest, DuplicateRegistrationKeepsTheFirst) {
  TCoreIoCRegister::RegisterType<IFoo, TFoo>();
  EXPECT_THROW((TCoreIoCRegister::RegisterType<IFoo, TOtherFoo>()), EIoCException);
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>()->Value(), 7);
}

TEST_F(IoCTest, NamesAreKeyedWithoutCase) {
  TCoreIoCRegister::RegisterType<IFoo, TOtherFoo>("Special");
  // A named registration does not serve as a fallback for a request without a name.
  EXPECT_THROW(TCoreIoC::Resolve<IFoo>(), EIoCResolutionException);
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>("sPECIAL")->Value(), 8);
  // The key is the interface name and the registration name joined by an underscore, all in lower
  // case.
  EXPECT_EQ(IocKey("IFoo", "Special"), "ifoo_special");
}

TEST_F(IoCTest, DelegatesAndTwoPhaseConstruction) {
  int calls = 0;
  TCoreIoCRegister::RegisterSingleton<IFoo>(TActivatorDelegate<IFoo>([&] {
    ++calls;
    return std::make_shared<TOtherFoo>();
  }));
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>(), TCoreIoC::Resolve<IFoo>());
  // Two resolutions ran the delegate once, so singleton lifetime applies to delegates as well as
  // to classes.
  EXPECT_EQ(calls, 1);

  TCoreIoCRegister::RegisterType<IBar, TTwoPhase>();
  auto bar = TCoreIoC::Resolve<IBar>();
  auto* obj = dynamic_cast<TTwoPhase*>(bar.get());
  ASSERT_NE(obj, nullptr);
  // In a constructor weak_from_this would give an empty pointer, as no shared_ptr owns the object
  // yet. A filled Self shows that Init ran after ownership was set up.
  EXPECT_EQ(obj->Self.lock().get(), static_cast<TWeakReferencedObject*>(obj));
}

TEST_F(IoCTest, ReleaseSingletonsEmptiesTheStore) {
  TCoreIoCRegister::RegisterSingleton<IFoo, TFoo>();
  // The temporary strong pointer is gone after this line, so the store alone keeps the object
  // alive and expiry proves that it let go.
  std::weak_ptr<IFoo> kept = TCoreIoC::Resolve<IFoo>();
  TCoreIoC::ReleaseSingletons();
  EXPECT_TRUE(kept.expired());
  EXPECT_THROW(TCoreIoC::Resolve<IFoo>(), EIoCResolutionException);
  TCoreIoCRegister::RegisterType<IFoo, TFoo>(); // the store comes back on next use
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>()->Value(), 7);
}

// A resolution remembers where it found its registration; a store freed and filled again must
// be looked up anew, never answered from the freed record.
TEST_F(IoCTest, ResolutionAfterTheStoreIsRefilledFindsTheNewRegistration) {
  TCoreIoCRegister::RegisterType<IFoo, TFoo>();
  // This resolution gives the container a chance to remember the first registration before the
  // store is emptied.
  ASSERT_EQ(TCoreIoC::Resolve<IFoo>()->Value(), 7);
  TCoreIoC::ReleaseSingletons();
  TCoreIoCRegister::RegisterSingleton<IFoo, TOtherFoo>();
  auto first = TCoreIoC::Resolve<IFoo>();
  EXPECT_EQ(first->Value(), 8);
  EXPECT_EQ(TCoreIoC::Resolve<IFoo>(), first);
}

TEST_F(IoCTest, ConcurrentFirstResolutionsCreateOneSingleton) {
  TCoreIoCRegister::RegisterSingleton<IFoo, TFoo>();
  constexpr int kThreads = 8;
  // All eight threads wait here and then resolve together, which makes a race on the first
  // creation likely.
  std::barrier start(kThreads);
  std::vector<std::shared_ptr<IFoo>> got(kThreads);
  {
    // The inner scope joins the threads before the results are read. Each thread writes its own
    // element, so the vector needs no lock.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kThreads; ++i)
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        got[i] = TCoreIoC::Resolve<IFoo>();
      });
  }
  EXPECT_EQ(gFooCreated.load(), 1);
  for (auto& g : got) EXPECT_EQ(g, got[0]);
}

// One thread keeps releasing the singleton while four others make 20,000 resolutions each. The
// returned shared_ptr must keep its instance alive until Value has returned.
TEST_F(IoCTest, ResolveRacingWithReleaseNeverSeesAFreedInstance) {
  TCoreIoCRegister::RegisterSingleton<IFoo, TFoo>();
  std::atomic<bool> stop{false};
  std::jthread releaser([&] {
    while (!stop) TCoreIoC::ReleaseSingleton<IFoo>();
  });
  std::vector<std::jthread> readers;
  for (int t = 0; t < 4; ++t)
    readers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) ASSERT_EQ(TCoreIoC::Resolve<IFoo>()->Value(), 7);
    });
  // Clearing joins the readers while releases still go on. Only then is the flag set, and without
  // it the releaser's destructor would wait forever.
  readers.clear();
  stop = true;
}

TEST_F(IoCTest, PackageLoadedWithDlopenSharesTheStore) {
  TCoreIoCRegister::RegisterSingleton<IInterfacedStringList, TInterfacedStringList>();
  std::string path = std::string(KW_TEST_BIN_DIR) + "/KWTestIoCPackage.so";
  // RTLD_NOW makes unresolved symbols fail at this line, and RTLD_LOCAL keeps the package's
  // symbols out of the lookup for libraries loaded later.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // dlsym returns an untyped pointer, so these signatures must be kept equal to the package's
  // functions by hand.
  auto resolveAndAdd = reinterpret_cast<bool (*)(const char*, std::shared_ptr<IInterface>*)>(dlsym(lib, "KWTestResolveAndAdd"));
  auto registerObject = reinterpret_cast<void (*)()>(dlsym(lib, "KWTestRegisterPackageObject"));
  ASSERT_TRUE(resolveAndAdd && registerObject);

  std::shared_ptr<IInterface> fromPackage;
  ASSERT_TRUE(resolveAndAdd("from package", &fromPackage));
  auto list = TCoreIoC::Resolve<IInterfacedStringList>();
  // The package and the test must get the same object, and the cast must work on a pointer that
  // came from the library.
  EXPECT_EQ(std::dynamic_pointer_cast<IInterfacedStringList>(fromPackage), list);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetString(0), "from package");

  // A class defined in the package, resolved here and cast to the core's classes.
  registerObject();
  auto obj = TCoreIoC::Resolve<IWeakReferenceableObject>("package");
  EXPECT_NE(dynamic_cast<TWeakReferencedObject*>(obj.get()), nullptr);
  // The object's class is defined in the package, so its destructor must run before dlclose unmaps
  // that code.
  obj.reset();
  TCoreIoC::ReleaseSingletons(); // the package's registration goes before the package's code does
  dlclose(lib);
}
