// The CLR host and the assembly cache over Mono: one domain with the application base and
// private path, assemblies cached by key, the version hint for an assembly of another CLR, the
// unload protocol, and managed failures as ECLRException.
#include "ClrTestSupport.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

using namespace Orvel;
using namespace KWClrTest;

namespace {

// Counts how often the cache announces an unload, so a test can tell one notice from none or two.
struct TCountingNotify : IAppDomainUnloadNotify {
  int Calls = 0;
  void NotifyUnloadPending() override { ++Calls; }
};

// The tests use the result without a null check, so the cache that CoreAssemblyCache gives must be
// a TKWAssemblyCache; for another class the cast would give null.
std::shared_ptr<TKWAssemblyCache> Cache() { return std::dynamic_pointer_cast<TKWAssemblyCache>(CoreAssemblyCache()); }

} // namespace

TEST(ClrHost, StartsOnceAndRecordsWhatItWasGiven) {
  KW_REQUIRE_CLR();
  EXPECT_TRUE(CLRHost()->GetIsStarted());
  // The arguments differ on purpose from those in KW_REQUIRE_CLR (rtServer, 1): if the refused
  // call still overwrote the record, the checks of run time type and flags below would show it.
  EXPECT_FALSE(CLRHost()->Start("v4.0.30319", rtWorkstation, 0)) << "Mono starts once per process";
  EXPECT_EQ(CLRHost()->GetStartedVersion(), "v4.0.30319");
  EXPECT_EQ(CLRHost()->GetRuntimeType(), rtServer);
  EXPECT_EQ(CLRHost()->GetStartupFlags(), 1u);
}

TEST(AssemblyCache, OneKeyForTheFileNameAndTheBareNameInAnyCase) {
  KW_REQUIRE_CLR();
  auto cache = Cache();
  auto first = cache->GetAssembly("Tools.dll");
  ASSERT_TRUE(first) << "Tools.dll sits in the application base";
  EXPECT_EQ(cache->GetAssembly("tools"), first);
  EXPECT_EQ(cache->GetAssembly("TOOLS.DLL"), first);
  auto action = cache->GetAssembly("SampleActions");
  ASSERT_TRUE(action) << "found through the private path ActionDefs/Assemblies/4.0";
  EXPECT_NE(action, first);
}

TEST(AssemblyCache, AnAssemblyOfAnotherClrGetsTheVersionHint) {
  KW_REQUIRE_CLR();
  try {
    // OldOnly.dll is compiled from the same source as SampleActions.dll, so only the folder it
    // lies in can make this load fail.
    Cache()->GetAssembly("OldOnly");
    FAIL() << "OldOnly is only in ActionDefs/Assemblies/2.0";
  } catch (const ECLRException& e) {
    EXPECT_NE(e.Message().find(" Assembly OldOnly is only available under CLR version(s) 2.0. To change your CLR version, "
                               "go to Tools->Options->Dot Net Tools->CLR Hosting (the machine-wide option file, [CLRHOST] "
                               "HostedFrameworkVersion)."),
              std::string::npos)
        << e.Message();
    // The hint is added to the message only; the type name stays that of the managed failure.
    EXPECT_EQ(e.Info().TypeName, "System.IO.FileNotFoundException");
  }
  // A name found in no version folder fails as well, but must not get the hint, which would send
  // the user to a useless option.
  try {
    Cache()->GetAssembly("NowhereAtAll");
    FAIL() << "no such assembly";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Message().find("is only available"), std::string::npos) << e.Message();
  }
}

TEST(AssemblyCache, UnloadNotifiesEveryObjectAndTheNextLoadMakesANewDomain) {
  KW_REQUIRE_CLR();
  auto cache = Cache();
  auto before = cache->GetAssembly("SampleActions");
  ASSERT_TRUE(before);
  auto instance = TClrBridge::CreateInstance(before, "Samples.LogAndSet", false);
  ASSERT_TRUE(instance);
  // Other tests in the same process may have made domains already, so only the difference from
  // this count is checked.
  const int domains = cache->GetDomainCount();
  // The cache is handed the addresses of these two locals, which is why both are removed again
  // before the test ends.
  TCountingNotify a, b;
  cache->AddUnloadNotify(&a);
  cache->AddUnloadNotify(&b);
  cache->UnloadDomain();
  EXPECT_EQ(a.Calls, 1);
  EXPECT_EQ(b.Calls, 1);
  EXPECT_EQ(instance->Target(), nullptr) << "a handle of the unloaded domain is gone";
  cache->UnloadDomain();
  EXPECT_EQ(a.Calls, 1) << "a second unload without a domain does nothing";
  cache->RemoveUnloadNotify(&a);
  cache->RemoveUnloadNotify(&b);

  auto after = cache->GetAssembly("SampleActions");
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  // The count is of domains made, not of domains alive: with 2 before the unload, the unload
  // leaves 2 and the next load makes it 3.
  EXPECT_EQ(cache->GetDomainCount(), domains + 1);
  EXPECT_TRUE(TClrBridge::CreateInstance(after, "samples.logandset", true)) << "type names may ignore case";
}

TEST(AssemblyCache, AManagedExceptionCarriesItsMessageSourceAndStackTrace) {
  KW_REQUIRE_CLR();
  auto thrower = TClrBridge::CreateInstance(Cache()->GetAssembly("SampleActions"), "Samples.Thrower", false);
  ASSERT_TRUE(thrower);
  std::vector<Variant> args{Variant()};
  try {
    TClrBridge::CallInterface(thrower, "ICustomAction", "Execute", args);
    FAIL() << "Execute throws";
  } catch (const ECLRException& e) {
    EXPECT_EQ(e.Info().TypeName, "System.InvalidOperationException");
    EXPECT_EQ(e.Info().Message, "boom");
    EXPECT_EQ(e.Source(), "SampleActions");
    EXPECT_NE(e.StackTrace().find("Samples.Thrower.Execute"), std::string::npos) << e.StackTrace();
    // Message() puts the type name before the text, while Info().Message is the bare "boom". A
    // result of 0 from rfind with position 0 means the text starts with this prefix.
    EXPECT_EQ(e.Message().rfind("System.InvalidOperationException: boom", 0), 0u) << e.Message();
  }
}

TEST(AssemblyCache, LoadsFromBuildThreadsWhileTheHostUnloads) {
  KW_REQUIRE_CLR();
  auto cache = Cache();
  // Failures are counted and checked after the join. An exception that left a thread function
  // would end the whole process, so the workers catch it and count it.
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 3; ++t)
    threads.emplace_back([&] {
      // Even rounds load Tools and odd ones SampleActions, so the three threads make 60 loads over
      // two keys.
      for (int i = 0; i < 20; ++i) {
        try {
          if (!cache->GetAssembly(i % 2 ? "SampleActions" : "Tools")) ++failures;
        } catch (const std::exception&) {
          ++failures;
        }
      }
    });
  // Nothing fixes how these unloads fall between the loads, so the cache must give a handle under
  // any interleaving.
  for (int i = 0; i < 5; ++i) cache->UnloadDomain();
  // The workers hold cache and failures by reference, so they must be done before the count is
  // read and the locals go.
  for (auto& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_TRUE(cache->GetAssembly("SampleActions"));
}

// A build thread may bind a new domain while the host's unload of the old one is on its way: the
// unload then unbinds only its own domain, and the handles of the old one are let go.
TEST(AssemblyCache, AnUnloadLeavesADomainBoundSinceInPlace) {
  KW_REQUIRE_CLR();
  auto cache = Cache();
  auto tools = cache->GetAssembly("Tools");
  ASSERT_TRUE(tools);
  MonoDomain* old = cache->GetDomain();
  // Made through the host and not through the cache, so the cache still has the old domain as its
  // own.
  MonoDomain* fresh = CLRHost()->CreateDomain("Kilnworth8Other", cache->GetApplicationBase());
  ASSERT_TRUE(fresh);
  TClrBridge::Bind(fresh, TPathUtils::GetAppPath());
  EXPECT_FALSE(tools->Target()) << "a handle of the domain bound before is not used any more";

  // Unbind takes the domain it is meant for. The bridge is bound to fresh by now, so the call for
  // old must change nothing.
  TClrBridge::Unbind(old);
  EXPECT_TRUE(TClrBridge::IsBound()) << "the unload of the old domain leaves the new one bound";
  EXPECT_TRUE(TClrBridge::LoadAssembly("Tools"));

  TClrBridge::Unbind(fresh);
  EXPECT_FALSE(TClrBridge::IsBound());
  // The cache has to let go of the old domain before the host unloads it directly; otherwise the
  // load at the end could go back to a domain that is gone.
  cache->Reset();
  CLRHost()->UnloadDomain(fresh);
  CLRHost()->UnloadDomain(old);
  EXPECT_TRUE(cache->GetAssembly("Tools")) << "the next load makes a domain of its own";
}
