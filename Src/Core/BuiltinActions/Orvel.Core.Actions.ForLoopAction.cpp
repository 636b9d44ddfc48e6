/*
 * Runs a counting loop by filling in the hooks of the iterator base. BeforeFirstIteration reads
 * the bounds, works out the count and sets the start value; NoMoreIterations tests the value
 * against To; AfterEachIteration reads the bounds again and steps on. The hooks pass the value
 * along through GetLoopValue and SetLoopValue, which join FLoopValue and the loop variable.
 * NoMoreIterations goes by that value and FOverflowed, not by the count set at the start.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.ForLoopAction.h"

#include <climits>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWForLoop, b) {
  KWActionInfo(b, "For Loop");
  b.ClassAttr<SerializeAsAttribute>("action.forloop");
  b.Prop("FromValue", &TKWForLoop::FFromValue).Default(0);
  b.Prop("ToValue", &TKWForLoop::FToValue).Default(0);
  b.Prop("StepValue", &TKWForLoop::FStepValue).Default(1);
  b.Prop("UseFromVariable", &TKWForLoop::FUseFromVariable).Default(false);
  b.Prop("UseToVariable", &TKWForLoop::FUseToVariable).Default(false);
  b.Prop("UseStepVariable", &TKWForLoop::FUseStepVariable).Default(false);
  AsVariableName(b.Prop("FromVariable", &TKWForLoop::FFromVariable));
  AsVariableName(b.Prop("ToVariable", &TKWForLoop::FToVariable));
  AsVariableName(b.Prop("StepVariable", &TKWForLoop::FStepVariable));
  b.Prop("SubtractOneFromVar", &TKWForLoop::FSubtractOneFromVar).Default(false);
  b.Prop("LoopValueInLogTitle", &TKWForLoop::FLoopValueInLogTitle).Default(true);
}

TKWForLoop::TKWForLoop() { SetVariableNotCompulsory(true); }

TKWForLoop::~TKWForLoop() = default;

void TKWForLoop::GetPropertyHelp(TStringList& list) const {
  TKWBaseIterator::GetPropertyHelp(list);
  for (const char* line : {"FromValue=From Value (integer)", "ToValue=To Value (integer)", "StepValue=Step Value (integer)",
                           "UseFromVariable=Use From Variable (instead of the From value)",
                           "UseToVariable=Use To Variable (instead of the To value)",
                           "UseStepVariable=Use Step Variable (instead of the Step value)",
                           "FromVariable=Variable representing the From value",
                           "ToVariable=Variable representing the To value",
                           "StepVariable=Variable respresenting the Step value",
                           "SubtractOneFromVar=Subtracts 1 From the value of the To variable"})
    list.Add(line);
}

void TKWForLoop::GetPropertyAlias(TStringList& list) const {
  TKWBaseIterator::GetPropertyAlias(list);
  list.Add("[For Loop]");
  for (const char* line : {"FromValue=From Value", "ToValue=To Value", "StepValue=Step Value",
                           "UseFromVariable=Use From Variable", "UseToVariable=Use To Variable",
                           "UseStepVariable=Use Step Variable", "FromVariable=From Variable", "ToVariable=To Variable",
                           "StepVariable=Step Variable", "SubtractOneFromVar=Subtract One From To Variable"})
    list.Add(line);
}

// Gives the fixed value, or the variable's content when useVariable is set. A variable that is
// undefined or holds no integer raises an exception instead of counting as 0, which would silently
// change the loop.
int64_t TKWForLoop::ReadValue(bool useVariable, const std::string& variable, int value) {
  if (!useVariable) return value;
  if (!IsVariableDefined(variable)) throw Exception("Variable not defined : " + variable);
  const std::string text = GetVariableAsString(variable);
  long long number = 0;
  if (!TryStrToInt64(text, number))
    throw Exception("Variable " + variable + " does not hold an integer value : " + text);
  return number;
}

void TKWForLoop::ReadBounds() {
  FTo = ReadValue(FUseToVariable, FToVariable, FToValue);
  // The subtraction applies only to a To taken from a variable. A variable holding the count 5
  // with From 0 then gives the values 0 to 4. The INT64_MIN test keeps the decrement from
  // overflowing.
  if (FUseToVariable && FSubtractOneFromVar && FTo > INT64_MIN) --FTo;
  FFrom = ReadValue(FUseFromVariable, FFromVariable, FFromValue);
  FStep = ReadValue(FUseStepVariable, FStepVariable, FStepValue);
  // The loop value would never move, and the loop never end.
  if (FStep == 0)
    throw EIteratorException("For Loop \"" + GetDescription() + "\" has a step of 0" +
                             (FUseStepVariable ? " (variable " + FStepVariable + ")" : std::string()) +
                             ": it would never end.");
}

// The loop variable wins while it holds an integer, so the loop body can move the loop: with Step
// 1, setting it to 10 makes the next value 11. If it is unnamed, undefined, empty or not an
// integer, FLoopValue is used.
int64_t TKWForLoop::GetLoopValue() {
  const std::string& name = GetKWVariable();
  if (!name.empty()) {
    try {
      if (IsVariableDefined(name)) {
        const std::string text = GetVariableAsString(name);
        long long number = 0;
        if (!text.empty() && TryStrToInt64(text, number)) return number;
      }
    } catch (const std::exception&) {
      // An unreadable variable leaves the stored value in charge.
    }
  }
  return FLoopValue;
}

void TKWForLoop::SetLoopValue(int64_t value) {
  FLoopValue = value;
  const std::string& name = GetKWVariable();
  // An undefined variable is not created here; the loop then counts on FLoopValue alone.
  if (!name.empty() && IsVariableDefined(name)) SetVariable(name, Variant(static_cast<long long>(value)));
}

bool TKWForLoop::BeforeFirstIteration() {
  // Cleared on each start, or a loop that had ended by overflow would end at once when run again.
  FOverflowed = false;
  ReadBounds();
  // floor((To - From) / Step) + 1 without overflow, never below 0.
  const __int128 span = static_cast<__int128>(FTo) - FFrom;
  // Division truncates toward zero, so a quotient with a remainder and mixed signs is lowered by
  // one to get the floor. From 1 To 0 Step 2: span -1, quotient 0, lowered to -1, count 0; without
  // it the count would be 1. From 1 To 10 Step 3: span 9, quotient 3, count 4, for 1, 4, 7 and 10.
  __int128 quotient = span / FStep;
  if ((span % FStep != 0) && ((span < 0) != (FStep < 0))) --quotient;
  __int128 count = quotient + 1;
  if (count < 0) count = 0;
  if (count > INT_MAX) count = INT_MAX;
  SetIterationCount(static_cast<int>(count));
  SetLoopValue(FFrom);
  return true;
}

bool TKWForLoop::NoMoreIterations() {
  // FOverflowed has to be tested apart from the value, which stays at its last number after an
  // overflow and may still lie within To.
  if (GetExitLoopCalled() || FOverflowed) return true;
  const int64_t value = GetLoopValue();
  // To is included in both directions: a rising loop ends above it, a falling one below it.
  return FStep < 0 ? value < FTo : value > FTo;
}

void TKWForLoop::AfterEachIteration() {
  // Reading the bounds again lets the body change the To and Step variables while the loop runs.
  // It also means that a variable made unreadable, or a step set to 0, raises an exception here.
  ReadBounds();
  int64_t next = 0;
  // Loop values are 32-bit integers, as the properties and integer variables hold them: a next
  // value outside that range would wrap, so the loop ends instead.
  if (__builtin_add_overflow(GetLoopValue(), FStep, &next) || next > INT32_MAX || next < INT32_MIN) {
    FOverflowed = true;
    return;
  }
  SetLoopValue(next);
}

Variant TKWForLoop::GetCurrentValue() {
  const int64_t value = GetLoopValue();
  const std::string text = IntToStr(value);
  SendMessage("Looping with " + GetKWVariable() + " set to " + text, TStatusTag::Success);
  if (FLoopValueInLogTitle)
    if (auto context = GetActionContext())
      context->SendSetActionLogTitleMessage(Self(), GetActionLogTitle() + "  [ " + GetKWVariable() + " = " + text + " ]");
  return Variant(static_cast<long long>(value));
}

std::string TKWForLoop::GetFormattedDescription() const {
  std::string text = "For [ " + GetKWVariable() + " ] = [ " + (FUseFromVariable ? FFromVariable : IntToStr(FFromValue)) +
                     " ] To [ " + (FUseToVariable ? FToVariable : IntToStr(FToValue)) + " ]";
  // A fixed step of 1 is left out, so the text reads "For [ i ] = [ 1 ] To [ 10 ]", while a step
  // of 2 adds " Step [ 2 ]".
  if (FUseStepVariable || FStepValue != 1)
    text += " Step [ " + (FUseStepVariable ? FStepVariable : IntToStr(FStepValue)) + " ]";
  return text;
}

} // namespace Orvel

namespace Orvel::Actions::ForLoopAction {

void RegisterAction() { Orvel::RegisterAction<TKWForLoop>("Flow Control", "FORLOOPACTION"); }

} // namespace Orvel::Actions::ForLoopAction
