/*
 * Runs action lists through the dependency runner and checks the order of the lists, the messages
 * logged and the result. A runner works through the dependencies of its list first, with a chain
 * recording which lists have run, and then runs the list itself. Parameter values are set before a
 * list runs and out variables are copied back after it. The fixture's helpers build lists with one
 * recording action each, so the journal shows directly which lists ran. The last test reaches the
 * same behaviour from an action inside the main list.
 */
#include <algorithm>

#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyResolver.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyRunner.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "EngineTestFixture.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

class DependencyRunnerTest : public EngineTest {
protected:
  // The base must come first, because it creates the list that Caller is added to. Fresh calls
  // SetUp again, so every case in a table also gets a new Caller.
  void SetUp() override {
    EngineTest::SetUp();
    Caller = Add<TRecordAction>("Caller");
  }
  // A list holding one record action named after it.
  std::shared_ptr<ITarget> NewList(const std::string& name) {
    auto list = Project->Lists()->AddNewActionList(name);
    AddAction<TRecordAction>(list->GetRootAction(), name);
    return list;
  }
  static void DependOn(const std::shared_ptr<ITarget>& list, const std::shared_ptr<ITarget>& on,
                       const std::shared_ptr<ITargetParamValueList>& params = nullptr, bool reset = false, bool enabled = true) {
    // The dependency is stored by target ID and not by pointer, which is how a test can also name
    // a list that does not exist.
    list->GetDependencies()->Add(on->GetTargetID(), params, reset, enabled);
  }
  // A runner started by the Caller action (so its messages are logged), or by the build itself.
  std::shared_ptr<TTargetDependencyRunner> NewRunner(const std::shared_ptr<ITarget>& list, bool byAction = true) {
    // Without a calling action the runner has nothing to log through, so the lists run the same
    // but no status lines appear.
    auto runner = std::make_shared<TTargetDependencyRunner>(App, byAction ? Caller : nullptr, nullptr, Project->Variables,
                                                            nullptr, Stepper);
    runner->SetProject(Project);
    runner->SetTarget(list);
    return runner;
  }
  // Runs the target without stepping, so a test can check the journal and the result as soon as
  // this returns.
  void RunThrough(const std::shared_ptr<TTargetDependencyRunner>& runner) {
    Stepper->ProcessCommands(runner->GetDebugTarget(), TSteppingMode::None, nullptr);
  }
  std::shared_ptr<TTargetDependencyRunner> RunList(const std::shared_ptr<ITarget>& list, bool byAction = true) {
    auto runner = NewRunner(list, byAction);
    RunThrough(runner);
    return runner;
  }
  std::vector<std::string> Lines() const { return App->Actions->StatusLines(); }

  std::shared_ptr<TRecordAction> Caller;
};

// A needs B and C, which both need D. D runs below B, and when C asks for it again the chain
// already holds it. The second request is still announced and numbered, as "3. D", before the
// warning says it is skipped.
TEST_F(DependencyRunnerTest, ADiamondRunsEachListOnceInDependencyOrder) {
  auto a = NewList("A"), b = NewList("B"), c = NewList("C"), d = NewList("D");
  DependOn(a, b);
  DependOn(a, c);
  DependOn(b, d);
  DependOn(c, d);
  for (bool byAction : {true, false}) {
    // The lists are used for both passes, so only the records are cleared. Each pass makes a new
    // runner, whose chain starts empty, and D therefore runs again.
    TJournal::Clear();
    App->Actions->Clear();
    auto runner = RunList(a, byAction);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"ran D", "ran B", "ran C", "ran A"})) << byAction;
    EXPECT_TRUE(runner->GetRunResult());
    const std::vector<std::string> announced = {"Information Running Dependencies For [A]",
                                                "Information 1. D",
                                                "Information 2. B",
                                                "Information 3. D",
                                                "Information 4. C",
                                                "Warning Skipping Target [D]. It has already run in this call chain."};
    // Only a runner that an action started logs through that action.
    EXPECT_EQ(Lines(), byAction ? announced : std::vector<std::string>{}) << Trace();
  }
}

// The circle from A to B and back is found before any dependency runs, so B is left out
// altogether. A still runs, and the run counts as a success.
TEST_F(DependencyRunnerTest, ACircularDependencyIsReportedAndTheListRunsAlone) {
  auto a = NewList("A"), b = NewList("B");
  DependOn(a, b);
  DependOn(b, a);
  auto runner = RunList(a);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran A"}));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Information Circular reference found in Target [A]"})) << Trace();
  EXPECT_TRUE(runner->GetRunResult());
}

TEST_F(DependencyRunnerTest, AListMissingThreeLevelsDownStopsTheStart) {
  auto a = NewList("A"), b = NewList("B"), c = NewList("C");
  DependOn(a, b);
  DependOn(b, c);
  // Adds the ID directly, since there is no list that DependOn could take it from.
  c->GetDependencies()->Add("{MISSING}", nullptr, false, true);
  try {
    RunList(a);
    // FAIL returns from the test and throws nothing, so it cannot end up in the handler below.
    FAIL() << "no exception";
  } catch (const EDependencyNotFound& e) {
    EXPECT_STREQ(e.what(), "Target [{MISSING}] not found in Target Collection provided");
  }
  // The whole tree is checked before anything runs: neither A nor the lists that do exist have
  // left an entry, and no target stays behind on the stepper.
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(Stepper->TargetCount(), 0);
}

TEST_F(DependencyRunnerTest, DisabledAndChainResettingDependencies) {
  // A -> B (disabled) -> D, and A -> C (resets the chain) -> D: the disabled list is announced but
  // not run, its own dependency still runs, and the reset chain lets D run a second time.
  auto a = NewList("A"), b = NewList("B"), c = NewList("C"), d = NewList("D");
  // The two flags are reset and enabled, in that order.
  DependOn(a, b, nullptr, false, false);
  DependOn(a, c, nullptr, true);
  DependOn(b, d);
  DependOn(c, d);
  auto runner = RunList(a);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran D", "ran C", "ran A"})) << Trace();
  // After the reset dependency the chain holds only what it held before (D).
  EXPECT_TRUE(runner->GetDependencyChain()->HasRun(d->GetTargetID()));
  // D was marked below B, then the reset set that aside while D and C ran and were marked.
  // Restoring brings back the earlier record, in which C does not appear.
  EXPECT_FALSE(runner->GetDependencyChain()->HasRun(c->GetTargetID()));
}

TEST_F(DependencyRunnerTest, AFailedDependencyEndsTheRun) {
  auto a = NewList("A"), b = Project->Lists()->AddNewActionList("B"), c = NewList("C");
  // Built by hand and not with NewList, because the action's result has to be set to false.
  AddAction<TRecordAction>(b->GetRootAction(), "B")->Result = false;
  DependOn(a, b);
  DependOn(a, c);
  auto runner = RunList(a);
  // The failure of B ends everything: neither the next dependency C nor A itself runs.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B"}));
  EXPECT_FALSE(runner->GetRunResult());
}

TEST(DependencyChain, RecordsResetsAndRestores) {
  TTargetDependencyChain chain;
  chain.MarkAsRun("{A}");
  // Marking the same list twice does no harm, and a single Reset clears it.
  chain.MarkAsRun("{A}");
  EXPECT_TRUE(chain.HasRun("{A}"));
  EXPECT_FALSE(chain.HasRun("{a}")); // exact comparison, case included
  // Reset puts the record aside instead of discarding it, so that Restore can bring it back.
  chain.Reset();
  EXPECT_FALSE(chain.HasRun("{A}"));
  chain.MarkAsRun("{B}");
  // Restoring replaces the current record and does not merge the two: A is back, and B, marked in
  // between, is gone.
  chain.Restore();
  EXPECT_TRUE(chain.HasRun("{A}"));
  EXPECT_FALSE(chain.HasRun("{B}"));
  chain.Restore(); // nothing kept: no change
  EXPECT_TRUE(chain.HasRun("{A}"));
}

// ---- Parameters --------------------------------------------------------------------------------

TEST_F(DependencyRunnerTest, ParameterValuesAreTrimmedExpandedAndConverted) {
  // Each row passes one value to a parameter called P. An empty value turns a number into zero and
  // a boolean into false in spite of the default, so 7 becomes 0, while a string keeps its
  // default. Other values lose their outer spaces, and the mark between "one" and "two" becomes a
  // line break. Names are compared with case, so a value passed for "p" leaves P at its default.
  struct TCase {
    TTargetParamType Type;
    const char* Default;
    const char* Name; // the name the value is passed under
    const char* Passed;
    Variant Expected;
  };
  const TCase cases[] = {
      {paInteger, "7", "P", "", Variant(0)},
      {paBoolean, "true", "P", "", Variant(false)},
      {paFloat, "2.5", "P", "", Variant(0.0)},
      {paString, "keep", "P", "", Variant(std::string("keep"))},
      {paString, "", "P", "one@@-^-@@two", Variant(std::string("one\r\ntwo"))},
      {paString, "", "P", "  padded  ", Variant(std::string("padded"))},
      {paInteger, "", "P", " 42 ", Variant(42)},
      {paBoolean, "", "P", "true", Variant(true)},
      {paString, "default", "p", "other case", Variant(std::string("default"))},
      {paString, "default", "Q", "no such parameter", Variant(std::string("default"))},
  };
  for (const auto& c : cases) {
    // A new project for each row, so that no parameter or value from the row before is left over.
    Fresh();
    auto sub = NewList("Sub");
    auto p = sub->GetParameters()->AddNewParameter("P");
    p->SetParamType(c.Type);
    p->SetDefaultValue(c.Default);
    auto runner = NewRunner(sub);
    auto values = MakeObject<TTargetParamValueList>();
    values->AddParamValue(c.Name, c.Passed);
    runner->SetParamValues(values);
    RunThrough(runner);
    const std::string label = std::string(c.Name) + "=[" + c.Passed + "] " + EnumName(c.Type);
    // Both sides are turned into text first, so the rows compare what the value reads as.
    EXPECT_EQ(VarToStr(sub->GetParameters()->GetVariableValue("P")), VarToStr(c.Expected)) << label << "\n" << Trace();
    EXPECT_TRUE(runner->GetRunResult()) << label;
  }
}

TEST_F(DependencyRunnerTest, LettersForAnIntegerParameterFailTheStart) {
  auto sub = NewList("Sub");
  sub->GetParameters()->AddNewParameter("Count")->SetParamType(paInteger);
  auto runner = NewRunner(sub);
  auto values = MakeObject<TTargetParamValueList>();
  values->AddParamValue("Count", "abc");
  runner->SetParamValues(values);
  // The conversion fails before the list starts, so the exception leaves the runner and the
  // journal stays empty.
  EXPECT_THROW(RunThrough(runner), ETargetParameterException);
  EXPECT_TRUE(Journal().empty());
  bool reported = false;
  // A search from position 0 that returns 0 is a test for the beginning of the line. The text
  // after the bracket is not compared.
  for (const auto& line : Lines()) reported |= line.rfind("Error Error : Setting Parameter [Count] - [", 0) == 0;
  EXPECT_TRUE(reported) << Trace();
}

TEST_F(DependencyRunnerTest, ASetParameterIsAnnouncedOnTheVariableChannel) {
  auto sub = NewList("Sub");
  sub->GetParameters()->AddNewParameter("Label");
  auto runner = NewRunner(sub);
  auto values = MakeObject<TTargetParamValueList>();
  values->AddParamValue("Label", "x");
  runner->SetParamValues(values);
  RunThrough(runner);
  // Exactly one message is expected on this channel, while the readable line goes to the action
  // log.
  EXPECT_EQ(App->Variables->Ids(), (std::vector<uint32_t>{TCoreVariableChangeMessage::kMsgID}));
  EXPECT_TRUE(HasLine("Information Parameter: [Label] = [x]")) << Trace();
}

TEST_F(DependencyRunnerTest, AParameterTakenFromAPasswordIsShownMasked) {
  // The password type of this variable is what makes its value secret wherever it is expanded.
  Project->Variables->AddVariable("Secret", "", btPassword, "", "s3cret", false, false, false, "", "");
  auto sub = NewList("Sub");
  sub->GetParameters()->AddNewParameter("Login");
  auto runner = NewRunner(sub);
  auto values = MakeObject<TTargetParamValueList>();
  // Mixes plain text with the password, so that the test can tell masking the secret part from
  // masking the whole value.
  values->AddParamValue("Login", "user:%Secret%");
  runner->SetParamValues(values);
  RunThrough(runner);
  EXPECT_EQ(VarToStr(sub->GetParameters()->GetVariableValue("Login")), "user:s3cret") << "the list gets the value";
  EXPECT_TRUE(HasLine("Information Parameter: [Login] = [user:*****]")) << Trace();
  // Searches the entire trace, since the value could also leak through a message other than the
  // parameter line.
  EXPECT_EQ(Trace().find("s3cret"), std::string::npos) << Trace();
}

TEST_F(DependencyRunnerTest, OutVariablesAreCopiedBackAndAMissingOneFailsTheRun) {
  // Got is defined and X is not, which gives one out variable that works and one that fails.
  Project->Variables->AddVariable("Got", "", btString, "", "", false, false, false, "", "");
  auto sub = NewList("Sub");
  sub->GetParameters()->AddNewParameter("Result")->SetDefaultValue("done");
  auto runner = NewRunner(sub);
  auto values = MakeObject<TTargetParamValueList>();
  // An empty value leaves a string parameter at its default, so "done" is what gets copied out.
  values->AddParamValue("Result", "");
  // Items are numbered in the order they were added. The missing variable comes first, to show
  // that the runner goes on to the next one after an error.
  values->GetParameterValueItem(0)->SetOutVariableName("X");
  values->AddParamValue("Result", "");
  values->GetParameterValueItem(1)->SetOutVariableName("Got");
  runner->SetParamValues(values);
  RunThrough(runner);
  EXPECT_TRUE(HasLine("Error Unable to set out variable [X]. [X] does not exist in [Project] namespace.")) << Trace();
  // The other out variables are still set.
  EXPECT_TRUE(HasLine("Success Out variable [Got] was set to [done].")) << Trace();
  EXPECT_EQ(VarToStr(Project->Variables->GetVariableValue("Got")), "done");
  // One missing out variable is enough to fail the run, although the list itself succeeded.
  EXPECT_FALSE(runner->GetRunResult());
}

TEST_F(DependencyRunnerTest, OutVariableReportsMaskPasswords) {
  struct TCase {
    bool SecretParameter;
    bool SecretVariable;
  };
  // The secret is marked on the parameter in the first case and on the receiving variable in the
  // second. Either one must be enough to mask the report.
  for (const auto& c : {TCase{true, false}, TCase{false, true}}) {
    Fresh();
    Project->Variables->AddVariable("Got", "", c.SecretVariable ? btPassword : btString, "", "", false, false, false, "", "");
    auto sub = NewList("Sub");
    auto p = sub->GetParameters()->AddNewParameter("Token");
    p->SetDefaultValue("s3cret");
    if (c.SecretParameter) p->SetVariableType(btPassword);
    auto runner = NewRunner(sub);
    auto values = MakeObject<TTargetParamValueList>();
    values->AddParamValue("Token", "");
    values->GetParameterValueItem(0)->SetOutVariableName("Got");
    runner->SetParamValues(values);
    RunThrough(runner);
    EXPECT_TRUE(HasLine("Success Out variable [Got] was set to [*****].")) << c.SecretParameter << "\n" << Trace();
    EXPECT_EQ(Trace().find("s3cret"), std::string::npos) << Trace();
    EXPECT_TRUE(runner->GetRunResult());
  }
}

// Differs from a dependency whose action fails, which also keeps A from running. Here B itself
// succeeds and only copying its value back goes wrong.
TEST_F(DependencyRunnerTest, ADependencyWhoseOutVariableFailsStopsTheRemainingDependencies) {
  auto a = NewList("A"), b = NewList("B"), c = NewList("C");
  b->GetParameters()->AddNewParameter("R")->SetDefaultValue("r");
  auto values = MakeObject<TTargetParamValueList>();
  values->AddParamValue("R", "");
  values->GetParameterValueItem(0)->SetOutVariableName("Undefined");
  // The values belong to the dependency of A on B, so they apply when B is run on behalf of A.
  DependOn(a, b, values);
  DependOn(a, c);
  RunList(a);
  // C does not run; A itself still runs, since its runner's result is true.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ran B", "ran A"})) << Trace();
}

// ---- Run Target --------------------------------------------------------------------------------

TEST_F(DependencyRunnerTest, RunTargetRunsItsListAfterTheListsDependencies) {
  // The expected journal begins with Caller because the fixture has already put that action at the
  // head of the main list.
  struct TCase {
    bool SubFails;
    std::vector<std::string> Journal;
  };
  for (const auto& c : {TCase{false, {"ran Caller", "ran D", "ran Sub", "ran After"}},
                        TCase{true, {"ran Caller", "ran D", "ran Sub"}}}) {
    Fresh();
    auto sub = Project->Lists()->AddNewActionList("Sub");
    AddAction<TRecordAction>(sub->GetRootAction(), "Sub")->Result = !c.SubFails;
    // The dependency belongs to Sub and not to the main list, so D runs only when Call reaches
    // Sub.
    DependOn(sub, NewList("D"));
    auto call = Add<TRunActionListAction>("Call");
    call->SetActionListID(sub->GetTargetID());
    Add<TRecordAction>("After");
    // Runs the main list with the fixture's own runner, so Call starts Sub from inside a normal
    // run.
    Run();
    EXPECT_EQ(Journal(), c.Journal) << Trace();
    // A failure in the called list fails the calling one too, which is why After is missing from
    // the second journal.
    EXPECT_EQ(Runner->GetRunResult(), !c.SubFails);
    const auto lines = Lines();
    // Looks for the one line among the others, as the run logs more than this test is about.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Information Running Target : Sub"), lines.end()) << Trace();
    if (c.SubFails) {
      // The calling action takes over the error text of the action that failed in Sub.
      EXPECT_EQ(call->GetErrors(), "Sub failed");
    }
  }
}

} // namespace
