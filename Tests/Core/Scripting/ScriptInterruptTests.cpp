// A terminate that reaches an action's script before the engine's call starts: the action has
// taken its engine from the pool and bound it, the engine is not running yet. The interrupt is
// kept for that run only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>

#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "ScriptEngineTestSupport.h"

using namespace Orvel;
using namespace KWScriptingTest;

namespace {

struct TLanguageCase {
  const char* Language;
  const char* EndlessLoop; // a definition script that never ends by itself
  const char* Finite;      // one that ends and sets Out to 42
  bool Pooled;             // the provider hands the released engine out again
};

const TLanguageCase kCases[] = {
    {"JavaScript", "while (true) {}", "Out = 42;", true},
    {"VBScript", "Do\r\nLoop", "Out = 42", true},
    {"Python", "while True:\n  pass", "Out = 42", false},
};

class ScriptInterruptTest : public testing::Test {
protected:
  void SetUp() override { InitCore(); }

  // Takes an engine as an action's script runner does: from the pool, bound to the action.
  std::shared_ptr<IKWActionScriptEngine> Take(const TLanguageCase& c, const std::shared_ptr<IKWAction>& action) {
    auto engine = TCoreScripting::Provider()->GetScriptEngine(c.Language, false);
    engine->SetAction(action);
    engine->SetDisableDebugger(true); // as a build without the script debugger runs it
    return engine;
  }
  static void Release(const std::shared_ptr<IKWActionScriptEngine>& engine) {
    engine->SetAction(nullptr);
    TCoreScripting::Provider()->ReleaseScriptEngine(engine, true);
  }

  // Runs the script on a thread of its own. A run that is still going after a bound far beyond
  // any real run is a hang: the test fails and stops it while it runs.
  static bool Run(const std::shared_ptr<IKWActionScriptEngine>& engine, const std::shared_ptr<TScriptDef>& def) {
    auto done = std::async(std::launch::async, [&] {
      Variant result;
      return engine->ExecuteScript(def, result, false, "", "");
    });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "the interrupt was lost: the script ran on";
      engine->InterruptScript();
    }
    return done.get();
  }

  static bool Logged(const TScriptAction& action, const std::string& part) {
    return std::any_of(action.Log.begin(), action.Log.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  // The terminate comes after the action bound the engine and before the engine's call: the
  // endless script ends with the interrupted error. The engine is still bound.
  std::shared_ptr<IKWActionScriptEngine> RunInterruptedBeforeTheCall(const TLanguageCase& c,
                                                                    const std::shared_ptr<TScriptAction>& action) {
    auto engine = Take(c, action);
    engine->InterruptScript();
    EXPECT_FALSE(Run(engine, NewScriptDef(c.EndlessLoop)));
    EXPECT_TRUE(Logged(*action, "Script execution interrupted.")) << testing::PrintToString(action->Log);
    EXPECT_FALSE(engine->IsRunning());
    return engine;
  }
};

TEST_F(ScriptInterruptTest, AnInterruptBeforeTheCallStartsEndsTheRun) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Language);
    TVariableChain chain;
    Release(RunInterruptedBeforeTheCall(c, chain.Action));
  }
}

TEST_F(ScriptInterruptTest, AnInterruptKeptForOneRunNeverStopsTheNextActionsRun) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.Language);
    TVariableChain first;
    auto engine = RunInterruptedBeforeTheCall(c, first.Action);
    engine->InterruptScript(); // late: the run is over
    Release(engine);
    // An action terminated before its script started gives its engine back unused.
    TVariableChain second;
    auto unused = Take(c, second.Action);
    EXPECT_EQ(unused == engine, c.Pooled);
    unused->InterruptScript();
    Release(unused);

    TVariableChain third;
    auto next = Take(c, third.Action);
    EXPECT_EQ(next == engine, c.Pooled);
    auto def = NewScriptDef(c.Finite);
    def->Params = {std::make_shared<TParamDef>("Out", Variant(0), ptInOut)};
    EXPECT_TRUE(Run(next, def)) << testing::PrintToString(third.Action->Log);
    EXPECT_EQ(def->Params[0]->GetValue().AsInteger(), 42);
    EXPECT_FALSE(Logged(*third.Action, "interrupted"));
    Release(next);
  }
}

} // namespace
