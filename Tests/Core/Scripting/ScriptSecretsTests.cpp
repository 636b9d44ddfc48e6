// A password's value that a script reads, by any route and in any language, joins the build's
// secrets before the script has it, as when an expansion hands it out: every later message masks
// it, wherever the script puts the value.
#include <gtest/gtest.h>

#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "Core/Scripting/Orvel.Core.Scripting.PythonEngine.h"
#include "ScriptEngineTestSupport.h"

using namespace Orvel;
using namespace KWScriptingTest;

namespace {

constexpr const char* kSecret = "Kw8-script-4471";

class ScriptSecretsTest : public testing::Test {
protected:
  void SetUp() override {
    InitCore();
    Chain.Project->AddVariable("PW", "", btPassword, "", kSecret, false, false, false, "", "");
    TBuildSecrets::Clear();
  }
  void TearDown() override { TBuildSecrets::Clear(); }

  // Runs `text` on a new engine of the language bound to the chain's action, as an event of a
  // user-defined action (Python: as an action script); true when it ran.
  bool Run(const std::string& language, const std::string& text) {
    Variant result;
    if (language == "Python") {
      auto engine = MakeObject<TKWPythonScriptEngine>();
      engine->SetAction(Chain.Action);
      auto script = CreateScriptObject();
      script->SetName("OnExecute");
      script->SetScriptLanguage(language);
      script->SetScript(text);
      std::string error;
      const bool ok = engine->ExecuteScript(script, result, error, "");
      engine->SetAction(nullptr);
      EXPECT_EQ(error, "");
      return ok;
    }
    std::shared_ptr<TKWScriptEngine> engine;
    if (language == "JavaScript") engine = MakeObject<TKWActiveJavaScriptEngine>();
    else engine = MakeObject<TKWActiveVBScriptEngine>();
    engine->SetAction(Chain.Action);
    const bool ok = engine->ExecuteScript(NewScriptDef(text), result, false, "", "");
    engine->SetAction(nullptr);
    return ok;
  }
  static bool Masked() { return TBuildSecrets::Mask(std::string("is ") + kSecret) == "is *****"; }

  TVariableChain Chain;
};

} // namespace

TEST_F(ScriptSecretsTest, EveryRouteByWhichAScriptReadsAPasswordMasksIt) {
  struct TCase {
    const char* Language;
    const char* Script;
  } cases[] = {
      {"JavaScript", "var a = KWVars.PW;"},
      {"JavaScript", "var a = KWVariables.GetVariable('PW');"},
      {"JavaScript", "var a = PW;"},
      {"VBScript", "a = KWVars.PW"},
      {"VBScript", "a = KWVariables.GetVariable(\"PW\")"},
      {"VBScript", "a = PW"},
      {"Python", "a = KWVariables.GetVariable('PW')"},
  };
  for (const auto& c : cases) {
    TBuildSecrets::Clear();
    ASSERT_TRUE(Run(c.Language, c.Script)) << c.Language << ": " << c.Script;
    EXPECT_TRUE(Masked()) << c.Language << ": " << c.Script;
  }
}

TEST_F(ScriptSecretsTest, ACopyIntoAPlainVariableIsMaskedWhenLaterExpandedAndPlainValuesStayReadable) {
  ASSERT_TRUE(Run("JavaScript", "KWVars.MYVAR = KWVars.OTHER + KWVars.PW;"));
  EXPECT_EQ(VarToStr(Chain.Project->GetVariableValue("MYVAR")), std::string("two") + kSecret);
  EXPECT_EQ(TBuildSecrets::Mask(VarToStr(Chain.Project->GetVariableValue("MYVAR"))), "two*****");
  EXPECT_EQ(TBuildSecrets::Mask("one two"), "one two") << "a plain value read by a script is no secret";
}
