#pragma once
// The decision actions If .. Then, Else and If Prev Action Failed. They decide whether their
// children run: a false decision marks the action completed-skipped, and the next-action answer
// before the children sends the walk on to the parent instead.
#include <array>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"

namespace Orvel {

ORVEL_ENUM(TKWIfOperator, coEqual, coNotEqual, coLessThan, coLessThanOrEqual, coGreaterThan, coGreaterThanOrEqual,
           coRegExpMatch, coNotRegExpMatch, coIsSubstring, coNotSubstring, coIsCSVMember, coNotCSVMember, coStartsWith,
           coNotStartsWith, coEndsWith, coNotEndsWith)
ORVEL_ENUM(TKWIfComparisonType, ctString, ctInteger, ctFloat, ctBoolean, ctDateTime)
ORVEL_ENUM(TKWIfTermJoiner, jwAnd, jwOr)

// The operator texts: stored in projects, shown in descriptions and written to the log.
extern const std::array<const char*, 16> KWIfOperatorText;
// The comparison-type names of the log's detail lines.
extern const std::array<const char*, 5> KWIfComparisonTypeName;

// One or more typed comparisons (left, operator, right) joined by AND or OR.
class TKWIfThenAction : public TKWAction, public virtual IDecisionAction {
  ORVEL_CLASS(TKWIfThenAction, TKWAction)
public:
  TKWIfThenAction();
  ~TKWIfThenAction() override;

  TKWActionType GetActionType() const override { return atIfThenAction; }
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }
  void GetHiddenProperties(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "IfThenAction.html"; }
  int GetHelpTopicID() const override { return 2900; }

  // The terms. Asking for the count pads the shorter lists, so the three stay in step.
  int GetTermCount();
  TKWIfOperator GetOperators(int index);
  void SetOperators(int index, TKWIfOperator op);
  void DeleteTerm(int index);
  static std::string GetOperatorString(TKWIfOperator op);
  static TKWIfOperator GetOperatorFromString(const std::string& text);
  bool TestResult() override { return FTestResult; }

  // Published properties.
  std::string GetOperatorsStorageString() const { return FOperators.Text(); }
  void SetOperatorsStorageString(const std::string& value) { FOperators.SetText(value); }
  std::string GetLHSStorageString() const { return FLHS.Text(); }
  void SetLHSStorageString(const std::string& value) { FLHS.SetText(value); }
  std::string GetRHSStorageString() const { return FRHS.Text(); }
  void SetRHSStorageString(const std::string& value) { FRHS.SetText(value); }
  TStringList* GetLHSValues() const { return const_cast<TStringList*>(&FLHS); }
  TStringList* GetRHSValues() const { return const_cast<TStringList*>(&FRHS); }
  TStringList* GetOperatorList() const { return const_cast<TStringList*>(&FOperators); }
  TKWIfOperator GetOperator() const { return const_cast<TKWIfThenAction*>(this)->GetOperators(0); }
  void SetOperator(TKWIfOperator value) { SetOperators(0, value); }
  std::string GetValue1() const { return FLHS.Count() > 0 ? FLHS[0] : std::string(); }
  void SetValue1(const std::string& value);
  std::string GetValue2() const { return FRHS.Count() > 0 ? FRHS[0] : std::string(); }
  void SetValue2(const std::string& value);

  TKWIfTermJoiner FTermJoiner = jwOr;
  bool FShortCircuitEvaluation = true;
  bool FResultInLogTitle = true;

private:
  // One term: expands both sides, compares them, logs the detail line.
  bool EvaluateTerm(int index, bool& ok);
  // A value as the log may show it: expanded with passwords masked.
  std::string DisplayValue(const std::string& text);

  TStringList FLHS;
  TStringList FRHS;
  TStringList FOperators;
  bool FTestResult = false;
};

// Runs its children when the If .. Then before it was false, or, directly under a Switch, when no
// case matched.
class TKWElseAction : public TKWFlowControlAction {
  ORVEL_CLASS(TKWElseAction, TKWFlowControlAction)
public:
  ~TKWElseAction() override;
  TKWActionType GetActionType() const override { return atElseAction; }
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetQuickHelpFilename() const override { return "ElseAction.html"; }
  int GetHelpTopicID() const override { return 3010; }
  bool GetTestResult() const { return FTestResult; }

private:
  bool FTestResult = false;
};

// Runs its children when the previous (enabled, non-comment) sibling failed.
class TKWIfPrevFailedAction : public TKWFlowControlAction, public virtual IDecisionAction {
  ORVEL_CLASS(TKWIfPrevFailedAction, TKWFlowControlAction)
public:
  ~TKWIfPrevFailedAction() override;
  TKWActionType GetActionType() const override { return atIfThenAction; }
  bool Execute() override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                           const std::shared_ptr<IKWAction>& action) override;
  using TKWAction::GetNextAction;
  std::string GetQuickHelpFilename() const override { return "PrevActionFailed.html"; }
  int GetHelpTopicID() const override { return 3050; }
  bool TestResult() override { return FTestResult; }

private:
  bool FTestResult = false;
};

} // namespace Orvel

namespace Orvel::Actions::IfThenAction {

// Registers If .. Then, Else and If Prev Action Failed (category "Flow Control").
void RegisterAction();

} // namespace Orvel::Actions::IfThenAction
