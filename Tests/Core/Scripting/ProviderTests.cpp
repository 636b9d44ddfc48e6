// The engine provider: classes by language, the pool of idle engines, the busy engines by action.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "ScriptEngineTestSupport.h"
#include "Support/TestScriptEngine.h"

using namespace Orvel;
using namespace KWScriptingTest;

namespace {

// Test engines of other languages: the TestLang engine with its class-level answers changed.
struct TLanguageDef {
  // Name for the class information, different for each definition so that the test classes can be
  // told apart.
  const char* ClassName;
  const char* Language;
  // The class's own word on pooling; a release may ask for caching and still be overruled by it.
  bool Cache;
};
constexpr TLanguageDef kVB{"TPoolVBEngine", "VBScript", true};
constexpr TLanguageDef kJS{"TPoolJSEngine", "JavaScript", true};
constexpr TLanguageDef kOtherVB{"TPoolOtherVBEngine", "vbSCRIPT", true}; // VBScript in other letter cases
constexpr TLanguageDef kUncached{"TPoolUncachedEngine", "Uncached", false};

// The parameter is a reference to a definition, so each constant yields a distinct type with class
// information of its own, even where two languages differ only in letter case.
template <const TLanguageDef& Def>
class TPoolEngine : public KWTest::TTestScriptEngine {
public:
  static const TClassInfo& StaticClassInfo() {
    return KWTest::HeaderEngineClassInfo<TPoolEngine, KWTest::TTestScriptEngine>(Def.ClassName);
  }
  const TClassInfo& ClassType() const override { return StaticClassInfo(); }
  // Static functions hide those of the base class and do not override them: they take effect where
  // this type itself is named, as in ScriptEngineClass<TVBEngine>().
  static std::string EngineLanguage() { return Def.Language; }
  static bool CanBeCached() { return Def.Cache; }
  // Set while a user holds the engine, to catch two users at once.
  std::atomic<bool> InUse{false};
};
using TVBEngine = TPoolEngine<kVB>;
using TJSEngine = TPoolEngine<kJS>;

// An engine whose constructor raises.
class TBrokenEngine : public KWTest::TTestScriptEngine {
public:
  static const TClassInfo& StaticClassInfo() {
    return KWTest::HeaderEngineClassInfo<TBrokenEngine, KWTest::TTestScriptEngine>("TPoolBrokenEngine");
  }
  const TClassInfo& ClassType() const override { return StaticClassInfo(); }
  static std::string EngineLanguage() { return "Broken"; }
  // The exception leaves the constructor, so no engine object comes into being and the request for
  // one ends in the exception itself.
  TBrokenEngine() { throw Exception("cannot start"); }
};

// googletest builds a new fixture for each test, so every test starts with a provider of its own,
// an empty pool and these four classes.
class ProviderTest : public testing::Test {
protected:
  // The order of these registrations is visible: the list of languages is expected in the same
  // order.
  void SetUp() override {
    Provider->RegisterScriptEngine(ScriptEngineClass<TVBEngine>());
    Provider->RegisterScriptEngine(ScriptEngineClass<TJSEngine>());
    Provider->RegisterScriptEngine(ScriptEngineClass<TPoolEngine<kUncached>>());
    Provider->RegisterScriptEngine(ScriptEngineClass<TBrokenEngine>());
  }
  std::shared_ptr<IKWActionScriptEngine> Get(const std::string& language, bool forceNew = false) {
    return Provider->GetScriptEngine(language, forceNew);
  }
  // Returns the message of the exception, or an empty string when an engine was obtained, which
  // then fails the comparison with the expected text.
  std::string ErrorOf(const std::string& language) {
    try {
      Get(language);
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }
  std::shared_ptr<TKWScriptEngineProvider> Provider = std::make_shared<TKWScriptEngineProvider>();
};

TEST_F(ProviderTest, FiveReleasesLeaveFourIdleEnginesWhichServeTheNextRequestsOldestFirst) {
  std::vector<std::shared_ptr<IKWActionScriptEngine>> engines;
  // All five are held at the same time, so none can be a reuse of another.
  for (int i = 0; i < 5; ++i) engines.push_back(Get("VBScript"));
  // Weak pointers tell whether an engine is alive without keeping it alive themselves.
  std::vector<std::weak_ptr<IKWActionScriptEngine>> watched(engines.begin(), engines.end());
  for (const auto& e : engines) Provider->ReleaseScriptEngine(e, true);
  // Drops the test's own references; an engine that lives on after this is held by the pool.
  engines.clear();
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(watched[i].expired()) << i;
  EXPECT_TRUE(watched[4].expired()) << "the fifth goes with its last user";

  // Each request takes one engine out of the pool, and as it is not released here it does not go
  // back. The fifth request therefore finds no idle engine.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Get("VBScript"), watched[i].lock()) << i;
  auto fresh = Get("VBScript");
  for (const auto& w : watched) EXPECT_NE(fresh, w.lock());
}

TEST_F(ProviderTest, AnEngineReleasedTwiceIsPooledOnceSoItNeverServesTwoUsers) {
  auto engine = Get("VBScript");
  Provider->ReleaseScriptEngine(engine, true);
  Provider->ReleaseScriptEngine(engine, true);
  auto first = Get("VBScript");
  // Had the second release added another entry, this request would be given the same engine as the
  // one before, with both users still holding it.
  auto second = Get("VBScript");
  EXPECT_EQ(first, engine);
  EXPECT_NE(second, engine);
}

TEST_F(ProviderTest, LanguagesMatchWithoutRegardToCaseAndTheFirstClassOfALanguageStays) {
  // This class names its language "vbSCRIPT" and comes after TVBEngine, so it must neither replace
  // the first class nor appear as a language of its own.
  Provider->RegisterScriptEngine(ScriptEngineClass<TPoolEngine<kOtherVB>>());
  const TKWScriptEngineClass* vb = &ScriptEngineClass<TVBEngine>();
  for (const char* spelling : {"vbscript", "VBScript", "VBSCRIPT"})
    EXPECT_EQ(Provider->GetScriptEngineClass(spelling), vb) << spelling;
  // Only letter case is disregarded; a space makes it another name, and an unknown name gives a
  // null class, not an exception.
  EXPECT_EQ(Provider->GetScriptEngineClass("vb script"), nullptr);

  auto engine = Get("vbscript");
  EXPECT_EQ(engine->GetLanguage(), "VBScript");
  Provider->ReleaseScriptEngine(engine, true);
  EXPECT_EQ(Get("VBSCRIPT"), engine) << "one class, one pool entry";

  TStringList languages;
  Provider->GetLanguages(languages);
  EXPECT_EQ(languages.CommaText(), "VBScript,JavaScript,Uncached,Broken");
}

TEST_F(ProviderTest, APooledEngineServesOnlyItsOwnLanguage) {
  auto js = Get("JavaScript");
  Provider->ReleaseScriptEngine(js, true);
  // An idle engine is waiting at this moment, but of the wrong language, so a new one has to be
  // made.
  auto vb = Get("VBScript");
  EXPECT_NE(vb, js);
  EXPECT_EQ(vb->GetLanguage(), "VBScript");
  EXPECT_EQ(Get("javascript"), js) << "still idle, and found by its own language";
}

TEST_F(ProviderTest, ForceNewSkipsThePoolButItsEngineMayBePooled) {
  auto pooled = Get("VBScript");
  Provider->ReleaseScriptEngine(pooled, true);
  auto forced = Get("VBScript", true);
  EXPECT_NE(forced, pooled);
  // After this the pool holds pooled and then forced, and the two requests below get them in that
  // order.
  Provider->ReleaseScriptEngine(forced, true);
  EXPECT_EQ(Get("VBScript"), pooled);
  EXPECT_EQ(Get("VBScript"), forced);
}

TEST_F(ProviderTest, EnginesNotToBePooledAreDropped) {
  struct TCase {
    const char* Language;
    bool Cache;
  };
  // The two ways out of pooling: the class refuses although the caller allows it, and the caller
  // refuses although the class allows it.
  for (const auto& c : {TCase{"Uncached", true}, TCase{"VBScript", false}}) {
    auto engine = Get(c.Language);
    std::weak_ptr<IKWActionScriptEngine> watched = engine;
    Provider->ReleaseScriptEngine(engine, c.Cache);
    // The last reference outside the provider goes here, so the engine can be alive afterwards
    // only if the provider kept it.
    engine.reset();
    EXPECT_TRUE(watched.expired()) << c.Language;
  }
}

TEST_F(ProviderTest, FailuresToGetAnEngineRaiseAndLeaveTheProviderUsable) {
  EXPECT_EQ(ErrorOf("Tcl"), "No script engine registered for language : Tcl");
  EXPECT_EQ(ErrorOf("PowerShell"), "No script engine registered for language : PowerShell");
  // The constructor's own exception reaches the caller with its text unchanged, unlike the two
  // above, which come from a language without a class.
  EXPECT_EQ(ErrorOf("Broken"), "cannot start");
  EXPECT_NE(Get("VBScript"), nullptr) << "the lock was left on the way out";
}

TEST_F(ProviderTest, TheBusyEngineOfAnActionIsFoundUntilItIsReleased) {
  TVariableChain first, second;
  auto engine = Get("VBScript");
  auto other = Get("VBScript");
  engine->SetAction(first.Action);
  // Two busy engines of one language make sure that the lookup goes by action and not by language
  // or by the latest request.
  other->SetAction(second.Action);
  EXPECT_EQ(Provider->GetEngineForAction(first.Action), engine);
  EXPECT_EQ(Provider->GetEngineForAction(second.Action), other);
  Provider->ReleaseScriptEngine(engine, true);
  EXPECT_EQ(Provider->GetEngineForAction(first.Action), nullptr);
  EXPECT_EQ(engine->GetAction(), nullptr) << "the release unbinds it";
}

TEST_F(ProviderTest, AReleaseResetsTheEngineAndTellsIt) {
  TVariableChain chain;
  // The counters Allocated and Released belong to the test engine, so the interface has to be cast
  // back to it.
  auto engine = std::dynamic_pointer_cast<TVBEngine>(Get("VBScript"));
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->Allocated, 1);
  engine->SetAction(chain.Action);
  // Both switches are moved away from their resting value, so that the release has something to
  // undo.
  engine->SetDisableDebugger(true);
  engine->SetDisableVariables(true);
  Provider->ReleaseScriptEngine(engine, true);
  EXPECT_EQ(engine->GetAction(), nullptr);
  EXPECT_FALSE(engine->GetDisableDebugger());
  EXPECT_FALSE(engine->GetDisableVariables());
  EXPECT_EQ(engine->Released, 1);
  EXPECT_EQ(Get("VBScript"), engine);
  // The same object was handed out twice, and it is told each time, whether new or taken from the
  // pool.
  EXPECT_EQ(engine->Allocated, 2);
}

TEST_F(ProviderTest, EmptyingThePoolFreesIdleEnginesAndForgetsBusyOnes) {
  auto idle = Get("VBScript");
  std::weak_ptr<IKWActionScriptEngine> watched = idle;
  Provider->ReleaseScriptEngine(idle, true);
  idle.reset();
  TVariableChain chain;
  // Binding an action is what makes this engine findable as busy; the emptied provider forgets
  // that link but must not touch the engine.
  auto busy = Get("JavaScript");
  busy->SetAction(chain.Action);
  Provider->EmptyPool();
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(Provider->GetEngineForAction(chain.Action), nullptr);
  EXPECT_EQ(busy->GetAction(), chain.Action) << "its user still has it";
}

TEST_F(ProviderTest, ThreadsSharingThePoolNeverGetOneEngineAtOnce) {
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // Odd and even threads use two spellings and so compete for one pool. Every seventh round
        // forces a new engine, 29 of 200 for each thread, which keeps more engines arriving than
        // the pool would otherwise see.
        auto engine = std::dynamic_pointer_cast<TVBEngine>(Get(t % 2 ? "VBScript" : "vbscript", i % 7 == 0));
        // exchange sets the flag and returns the old value in one step, so true means that another
        // thread holds this engine right now.
        if (engine->InUse.exchange(true)) ++shared;
        // Has to be cleared before the release: once the engine is back in the pool, another
        // thread may take it and set the flag.
        engine->InUse = false;
        Provider->ReleaseScriptEngine(engine, true);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared.load(), 0);
}

// The shutdown empties the process's script registries for good, so it runs in a process of its
// own: the tests after it in this program still have the core.
TEST(CoreProvider, ShutDownEmptiesThePoolOfTheCoresProvider) {
  // In this style googletest starts the program anew for the child instead of carrying on in a
  // plain fork of a process in which other tests have used threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The block runs in the child, which passes if it exits with code 0 and its error output
  // contains "emptied".
  EXPECT_EXIT(
      {
        InitCore();
        auto provider = TCoreScripting::Provider();
        provider->RegisterScriptEngine(ScriptEngineClass<KWTest::TTestScriptEngine>());
        auto engine = provider->GetScriptEngine("TestLang", false);
        std::weak_ptr<IKWActionScriptEngine> watched = engine;
        provider->ReleaseScriptEngine(engine, true);
        engine.reset();
        if (watched.expired()) {
          // An engine already gone before the shutdown would make the final check pass for
          // nothing, so this case ends with its own exit code.
          std::fputs("the pool kept no engine", stderr);
          std::_Exit(2);
        }
        ShutDownCore();
        std::fputs(watched.expired() ? "emptied" : "the engine outlived the shutdown", stderr);
        std::_Exit(watched.expired() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "emptied");
}

} // namespace
