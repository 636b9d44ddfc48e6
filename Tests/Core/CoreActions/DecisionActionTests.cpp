#include <gtest/gtest.h>

#include "Core/BuiltinActions/Orvel.Core.Actions.IFVariableDefined.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IfThenAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.SwitchCaseActions.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.CommentAction.h"
#include "FlowTestSupport.h"

using namespace Orvel;
using namespace FlowTest;

namespace {

using Trail = std::vector<std::string>;

std::vector<std::string> DetailLines(const TFlowWalker& w) {
  std::vector<std::string> out;
  for (const auto& l : w.Context->Lines())
    if (l.Text.rfind("     ", 0) == 0 && l.Text.rfind("     If ", 0) != 0) out.push_back(l.Text);
  return out;
}

TEST(IfThenTest, ComparesByTheTypeBothSidesShare) {
  struct Case {
    const char* left;
    TKWIfOperator op;
    const char* right;
    bool expected;
    const char* detail;
  } cases[] = {
      {"5", coLessThan, "10", true, "     5 < 10  [integer comparison evaluates true]"},
      {"5", coLessThan, "10a", false, "     5 < 10a  [string comparison evaluates false]"},
      {"True", coEqual, "1", true, "     True = 1  [boolean comparison evaluates true]"},
      {"false", coLessThan, "TRUE", true, "     false < TRUE  [boolean comparison evaluates true]"},
      {"1.5", coGreaterThan, "1.25", true, "     1.5 > 1.25  [floating point comparison evaluates true]"},
      {"abc", coEqual, "ABC", true, "     abc = ABC  [string comparison evaluates true]"},
      {"abc", coNotEqual, "ABC", false, "     abc <> ABC  [string comparison evaluates false]"},
      {"10", coGreaterThanOrEqual, "10", true, "     10 >= 10  [integer comparison evaluates true]"},
      {"9", coLessThanOrEqual, "-3", false, "     9 <= -3  [integer comparison evaluates false]"},
      {"Build-123", coRegExpMatch, "^build-\\d+$", true, "     \"Build-123\" matches Regular Expression \"^build-\\d+$\""},
      {"Build-123", coNotRegExpMatch, "^build", false, "     \"Build-123\" does not match Regular Expression \"^build\""},
      {"ell", coIsSubstring, "Hello", true, "     \"ell\" is in \"Hello\""},
      {"ELL", coIsSubstring, "Hello", false, "     \"ELL\" is in \"Hello\""},
      {"ELL", coNotSubstring, "Hello", true, "     \"ELL\" is not in \"Hello\""},
      {"b", coIsCSVMember, "a,B,c", true, "     \"b\" is in CSV \"a,B,c\""},
      {"d", coNotCSVMember, "a,B,c", true, "     \"d\" is not in CSV \"a,B,c\""},
      {"Release.zip", coStartsWith, "release", true, "     \"Release.zip\" starts with \"release\""},
      {"Release.zip", coNotStartsWith, "rel", false, "     \"Release.zip\" does not start with \"rel\""},
      {"Release.zip", coEndsWith, ".ZIP", true, "     \"Release.zip\" ends with \".ZIP\""},
      {"Release.zip", coNotEndsWith, ".zip", false, "     \"Release.zip\" does not end with \".zip\""},
      {"0123456789012345678901234567890123456789", coEqual, "x", false,
       "     012345678901234567890123456789... = x  [string comparison evaluates false]"},
  };
  for (const auto& c : cases) {
    TFlowWalker w;
    auto test = w.Add<TKWIfThenAction>();
    test->SetValue1(c.left);
    test->SetValue2(c.right);
    test->SetOperator(c.op);
    auto child = w.Mark("child", test);
    auto after = w.Mark("after");
    ASSERT_TRUE(w.Run()) << c.left << " " << c.right;
    EXPECT_EQ(test->TestResult(), c.expected) << c.detail;
    EXPECT_EQ(w.Trail, c.expected ? Trail({"child", "after"}) : Trail({"after"})) << c.detail;
    EXPECT_EQ(DetailLines(w), std::vector<std::string>{c.detail});
    EXPECT_EQ(test->GetActionStatus(), c.expected ? bsCompleted : bsCompletedSkipped);
    EXPECT_EQ(w.Context->Events().back(),
              std::string("action title ") + test->GetActionLogTitle() + (c.expected ? "  [ True ]" : "  [ False ]"));
  }
}

TEST(IfThenTest, JoinersShortCircuitAndTheExpressionLine) {
  TFlowWalker w;
  auto test = w.Add<TKWIfThenAction>();
  test->SetLHSStorageString("1\r\n2\r\n3");
  test->SetRHSStorageString("2\r\n2\r\n3");
  test->SetOperatorsStorageString("=\r\n=\r\n=");
  test->FTermJoiner = jwAnd;
  ASSERT_TRUE(w.Run());
  EXPECT_FALSE(test->TestResult());
  EXPECT_EQ(DetailLines(w).size(), 1u) << "a false first term settles an AND";
  EXPECT_TRUE(w.Logged("     If ( 1 = 2 ) and ( 2 = 2 ) and ( 3 = 3 ) "));
  EXPECT_TRUE(w.Logged("Expression evaluated False - child actions will be skipped"));

  test->FShortCircuitEvaluation = false;
  ASSERT_TRUE(w.Run());
  EXPECT_EQ(DetailLines(w).size(), 3u);
  EXPECT_FALSE(test->TestResult());

  test->FTermJoiner = jwOr;
  test->FShortCircuitEvaluation = true;
  test->SetLHSStorageString("x\r\n2\r\n3");
  ASSERT_TRUE(w.Run());
  EXPECT_TRUE(test->TestResult());
  EXPECT_EQ(DetailLines(w).size(), 2u) << "the first true term settles an OR";
  EXPECT_EQ(test->GetFormattedDescription(), "If [x] = [2]  or  [2] = [2]  or  [3] = [3]");
}

TEST(IfThenTest, TermListsStayInStepAndOperatorTextsReadBack) {
  InitFlowTests();
  auto test = MakeObject<TKWIfThenAction>();
  EXPECT_EQ(test->GetTermCount(), 1);
  EXPECT_EQ(test->GetFormattedDescription(), "If [] = []");
  test->SetLHSStorageString("a\r\nb");
  test->SetRHSStorageString("c");
  test->SetOperatorsStorageString("<\r\n>\r\n<>");
  EXPECT_EQ(test->GetTermCount(), 3);
  EXPECT_EQ(test->GetLHSValues()->Count(), 3);
  EXPECT_EQ(test->GetRHSValues()->Count(), 3);
  EXPECT_EQ(test->GetLHSStorageString(), "a\r\nb\r\n\r\n");
  test->DeleteTerm(1);
  EXPECT_EQ(test->GetOperatorsStorageString(), "<\r\n<>\r\n");
  test->DeleteTerm(7);
  EXPECT_EQ(test->GetTermCount(), 2);
  test->SetOperators(4, coEndsWith);
  EXPECT_EQ(test->GetOperatorList()->Count(), 5);
  EXPECT_EQ(test->GetOperatorList()->Get(3), "=");

  struct Case {
    const char* text;
    TKWIfOperator op;
  } cases[] = {{"=", coEqual}, {" <= ", coLessThanOrEqual}, {"is in CSV", coIsCSVMember}, {"  matches RegExp ", coRegExpMatch},
               {"does not match RegExp", coNotRegExpMatch}, {"IS IN", coEqual}, {"bogus", coEqual},
               {"does not end with", coNotEndsWith}};
  for (const auto& c : cases) EXPECT_EQ(TKWIfThenAction::GetOperatorFromString(c.text), c.op) << c.text;
}

TEST(IfThenTest, FailuresStopTheEvaluation) {
  TFlowWalker w;
  auto test = w.Add<TKWIfThenAction>();
  test->SetValue1("abc");
  test->SetValue2("([");
  test->SetOperator(coRegExpMatch);
  EXPECT_FALSE(w.Run());
  ASSERT_EQ(w.Errors().size(), 1u);
  EXPECT_EQ(w.Errors()[0].rfind("Error : Could not evaluate expression \"([\" : ", 0), 0u) << w.Errors()[0];

  test->SetLHSStorageString("");
  test->SetRHSStorageString("");
  test->SetOperatorsStorageString("");
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors().back(), "Error : No terms specified for evaluation.");

  test->SetValue1("%UNDEFINED_THING%");
  test->SetValue2("1");
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors().back().rfind("Error expanding Term 1 left hand value : ", 0), 0u) << w.Errors().back();
}

TEST(IfThenTest, DateTimeVariablesCompareByDate) {
  TFlowWalker w;
  w.NS->AddVariable("D1", "", btDateTime, "", "", false, false, false, "", "")->SetAsVariant(Variant::FromDate(45000.25));
  w.NS->AddVariable("D2", "", btDateTime, "", "", false, false, false, "", "")->SetAsVariant(Variant::FromDate(45000.5));
  auto test = w.Add<TKWIfThenAction>();
  test->SetValue1("%D1%");
  test->SetValue2("$(D2)");
  test->SetOperator(coLessThan);
  ASSERT_TRUE(w.Run());
  EXPECT_TRUE(test->TestResult());
  ASSERT_EQ(DetailLines(w).size(), 1u);
  EXPECT_NE(DetailLines(w)[0].find("[datetime comparison evaluates true]"), std::string::npos) << DetailLines(w)[0];
}

TEST(ElseTest, RunsWhenThePrecedingDecisionWasFalse) {
  for (bool condition : {true, false}) {
    TFlowWalker w;
    auto test = w.Add<TKWIfThenAction>();
    test->SetValue1(condition ? "1" : "0");
    test->SetValue2("1");
    w.Mark("then", test);
    w.Add<TCommentAction>();
    auto otherwise = w.Add<TKWElseAction>();
    w.Mark("else", otherwise);
    w.Mark("after");
    ASSERT_TRUE(w.Run());
    EXPECT_EQ(w.Trail, condition ? Trail({"then", "after"}) : Trail({"else", "after"}));
    EXPECT_EQ(otherwise->GetActionStatus(), condition ? bsCompletedSkipped : bsCompleted);
  }

  TFlowWalker w;
  w.Mark("first");
  auto orphan = w.Add<TKWElseAction>();
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors(), std::vector<std::string>{"Error : Previous Sibling Action must be an \"If Then\" Action, or the "
                                                 "Parent Action must be a Switch Action!"});
  EXPECT_EQ(orphan->GetActionStatus(), bsError);
  EXPECT_TRUE(orphan->GetIsErrorFatal());
}

TEST(IfPrevFailedTest, LooksAtThePreviousEnabledSibling) {
  for (bool fails : {true, false}) {
    TFlowWalker w;
    auto prev = w.Mark("prev");
    prev->Result = !fails;
    prev->SetIgnoreFailure(true);
    w.Mark("disabled")->SetEnabled(false);
    w.Add<TCommentAction>();
    auto check = w.Add<TKWIfPrevFailedAction>();
    w.Mark("child", check);
    w.Mark("after");
    ASSERT_TRUE(w.Run());
    EXPECT_EQ(check->TestResult(), fails);
    EXPECT_EQ(w.Trail, fails ? Trail({"prev", "child", "after"}) : Trail({"prev", "after"}));
    EXPECT_TRUE(w.Logged(fails ? "Previous action failed, child actions will be run"
                               : "Previous action succeeded, child actions will not be run"));
  }
  TFlowWalker w;
  w.Add<TKWIfPrevFailedAction>();
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors(), std::vector<std::string>{"Error : Action has no Previous Sibling!"});
}

class SwitchTest : public testing::Test {
protected:
  std::shared_ptr<TKWCaseAction> Case(const std::string& value, const std::string& name, bool regex = false) {
    auto c = W.Add<TKWCaseAction>(Switch);
    c->FCaseValue = value;
    c->FUseRegex = regex;
    W.Mark(name, c);
    return c;
  }
  TFlowWalker W;
  std::shared_ptr<TKWSwitchAction> Switch = W.Add<TKWSwitchAction>();
};

TEST_F(SwitchTest, TheFirstMatchingCaseWinsAndElseRunsWhenNoneMatched) {
  W.NS->AddVariable("KIND", "", btString, "", "Release", false, false, false, "", "");
  Switch->FSwitchValue = "%KIND%";
  Case("debug", "debug");
  auto first = Case("RELEASE", "release");
  W.Add<TCommentAction>(Switch);
  auto second = Case("^rel", "regex", true);
  auto otherwise = W.Add<TKWElseAction>(Switch);
  W.Mark("else", otherwise);
  W.Mark("after");
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(W.Trail, Trail({"release", "after"}));
  EXPECT_TRUE(W.Logged("Switch value: Release"));
  EXPECT_TRUE(W.Logged("Case [RELEASE] matches"));
  EXPECT_TRUE(W.Executed.end() == std::find(W.Executed.begin(), W.Executed.end(), second) ||
              second->GetActionStatus() == bsCompletedSkipped);
  EXPECT_FALSE(second->GetMatched());
  EXPECT_EQ(Switch->GetFormattedDescription(), "Switch [%KIND%]");
  EXPECT_EQ(first->GetFormattedDescription(), "Case [RELEASE]");

  W.NS->SetVariableValue("KIND", Variant("Nightly"));
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(W.Trail, Trail({"else", "after"}));
  EXPECT_TRUE(W.Logged("Case [RELEASE] doesn't match"));

  W.NS->SetVariableValue("KIND", Variant("relX"));
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(W.Trail, Trail({"regex", "after"}));
}

TEST_F(SwitchTest, StructureAndBlankValueErrors) {
  Switch->FSwitchValue = "";
  Case("a", "a");
  EXPECT_FALSE(W.Run());
  EXPECT_EQ(W.Errors(), std::vector<std::string>{"SwitchValue is empty"});
  EXPECT_FALSE(Switch->GetIsErrorFatal());

  Switch->FAllowBlankValue = true;
  Case("", "blank");
  ASSERT_TRUE(W.Run());
  EXPECT_EQ(W.Trail, Trail({"blank"}));

  TFlowWalker early;
  auto sw1 = early.Add<TKWSwitchAction>();
  sw1->FSwitchValue = "a";
  early.Add<TKWElseAction>(sw1);
  early.Add<TKWCaseAction>(sw1)->FCaseValue = "b";
  EXPECT_FALSE(early.Run());
  EXPECT_EQ(early.Errors(), std::vector<std::string>{"Error : Else must be the last child of Switch!"});

  TFlowWalker w;
  auto sw = w.Add<TKWSwitchAction>();
  sw->FSwitchValue = "x";
  w.Mark("stray", sw);
  EXPECT_FALSE(w.Run());
  EXPECT_EQ(w.Errors(), std::vector<std::string>{"Only Case or Else Actions may be child actions of the Switch Action"});

  TFlowWalker loose;
  loose.Add<TKWCaseAction>()->FCaseValue = "x";
  EXPECT_FALSE(loose.Run());
  EXPECT_EQ(loose.Errors(), std::vector<std::string>{"Error : Parent Action not Switch Action!"});
}

TEST(IfVariableDefinedTest, DefinedInvertedAndFailing) {
  struct Case {
    bool defined, invert, failIfNot;
    bool ok;
    std::vector<std::string> trail;
    const char* error;
  } cases[] = {
      {true, false, false, true, {"child", "after"}, nullptr},
      {false, false, false, true, {"after"}, nullptr},
      {false, true, false, true, {"child", "after"}, nullptr},
      {true, true, false, true, {"after"}, nullptr},
      {false, false, true, false, {}, "Failing because variable is not defined."},
      {true, true, true, false, {}, "Failing because variable is already defined."},
      {true, false, true, true, {"child", "after"}, nullptr},
  };
  for (const auto& c : cases) {
    TFlowWalker w;
    if (c.defined) w.NS->AddVariable("THING", "", btString, "", "x", false, false, false, "", "");
    w.NS->AddVariable("NAME", "", btString, "", "THING", false, false, false, "", "");
    auto test = w.Add<TKWIfVariableDefined>();
    test->FKWVariable = "%NAME%";
    test->FInvert = c.invert;
    test->FFailIfNotDefined = c.failIfNot;
    w.Mark("child", test);
    w.Mark("after");
    EXPECT_EQ(w.Run(), c.ok);
    EXPECT_EQ(w.Trail, c.trail) << c.defined << c.invert << c.failIfNot;
    EXPECT_TRUE(w.Logged(c.defined ? "Variable THING is defined." : "Variable THING is not defined."));
    if (c.error) {
      EXPECT_EQ(w.Errors(), std::vector<std::string>{c.error});
    }
    EXPECT_EQ(test->GetFormattedDescription(), "If Variable Defined [%NAME%]");
  }
}

} // namespace

namespace {

TEST(DecisionLogTest, PasswordsAreComparedButNeverLogged) {
  TFlowWalker w;
  w.NS->AddVariable("PW", "", btPassword, "", "s3cret", false, false, false, "", "");
  w.NS->AddVariable("COPY", "", btPassword, "", "s3cret", false, false, false, "", "");
  auto test = w.Add<TKWIfThenAction>();
  test->SetValue1("%PW%");
  test->SetValue2("%COPY%");
  auto sw = w.Add<TKWSwitchAction>();
  sw->FSwitchValue = "%PW%";
  auto matching = w.Add<TKWCaseAction>(sw);
  matching->FCaseValue = "%COPY%";
  ASSERT_TRUE(w.Run());
  EXPECT_TRUE(test->TestResult());
  EXPECT_TRUE(matching->GetMatched());
  for (const auto& line : w.Context->Texts()) {
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
  }
  EXPECT_TRUE(w.Logged("Switch value: *****"));
  EXPECT_TRUE(w.Logged("Case [*****] matches"));
}

} // namespace
