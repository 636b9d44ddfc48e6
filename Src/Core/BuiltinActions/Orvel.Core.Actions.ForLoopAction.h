#pragma once
// For Loop: counts an integer from From to To by Step on the iterator base. From, To and Step
// come from the properties or from variables; the loop value lives in the loop variable when one
// is named, so changing that variable inside the loop changes the loop. The count is worked out
// without overflow, and a step that would leave the 32-bit integer range ends the loop instead
// of wrapping.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

namespace Orvel {

class TKWForLoop : public TKWBaseIterator {
  ORVEL_CLASS(TKWForLoop, TKWBaseIterator)
public:
  TKWForLoop();
  ~TKWForLoop() override;

  std::string GetStatusText() const override { return TKWBaseIterator::GetStatusText(); }
  std::string GetFormattedDescription() const override;
  void GetHiddenProperties(TStringList& list) const override { TKWBaseIterator::GetHiddenProperties(list); }
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "ForLoop.html"; }
  int GetHelpTopicID() const override { return 5020; }

  // The iterator hooks.
  Variant GetCurrentValue() override;
  bool NoMoreIterations() override;
  bool BeforeFirstIteration() override;
  void AfterEachIteration() override;

  // The current loop value (from the loop variable when it holds an integer).
  int64_t GetLoopValue();
  void SetLoopValue(int64_t value);

  int FFromValue = 0;
  int FToValue = 0;
  int FStepValue = 1;
  bool FUseFromVariable = false;
  bool FUseToVariable = false;
  bool FUseStepVariable = false;
  TVariableName FFromVariable;
  TVariableName FToVariable;
  TVariableName FStepVariable;
  bool FSubtractOneFromVar = false;
  bool FLoopValueInLogTitle = true;

private:
  void ReadBounds();
  int64_t ReadValue(bool useVariable, const std::string& variable, int value);

  int64_t FLoopValue = 0;
  int64_t FFrom = 0;
  int64_t FTo = 0;
  int64_t FStep = 1;
  // The next value would have left the integer range: the loop is over.
  bool FOverflowed = false;
};

} // namespace Orvel

namespace Orvel::Actions::ForLoopAction {

void RegisterAction();

} // namespace Orvel::Actions::ForLoopAction
