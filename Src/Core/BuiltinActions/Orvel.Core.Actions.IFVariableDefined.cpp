/*
 * Tests whether a variable exists and runs or skips the children accordingly. Execute stores the
 * finding in FDefined, TestResult applies Invert to it, and GetNextActionSource uses that result
 * to decide on the children, so Execute must have run first.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.IFVariableDefined.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWIfVariableDefined, b) {
  KWActionInfo(b, "If Variable Defined");
  b.ClassAttr<SerializeAsAttribute>("action.variable.ifdefined");
  b.Prop("FailIfNotDefined", &TKWIfVariableDefined::FFailIfNotDefined).Default(false);
  AsVariableName(b.Prop("KWVariable", &TKWIfVariableDefined::FKWVariable));
  b.Prop("Invert", &TKWIfVariableDefined::FInvert).Default(false);
}

TKWIfVariableDefined::~TKWIfVariableDefined() = default;

bool TKWIfVariableDefined::Execute() {
  FDefined = false;
  std::string name;
  // The name may itself be an expression, so it is expanded before the lookup; a failed expansion
  // fails the action.
  if (!TryExpandExpression("Variable Name", FKWVariable, name, true)) return false;
  FDefined = IsVariableDefined(name);
  SendMessage("Variable " + name + (FDefined ? " is defined." : " is not defined."), TStatusTag::Information);
  if (FFailIfNotDefined) {
    if (TestResult()) return true;
    // The test was false here, so with Invert the variable does exist, which is why the message
    // says "already defined".
    SendMessage(FInvert ? "Failing because variable is already defined." : "Failing because variable is not defined.",
                TStatusTag::Error);
    return false;
  }
  // A false test without FailIfNotDefined is no failure: the action is marked as skipped and still
  // returns true.
  if (!TestResult()) SetActionStatus(bsCompletedSkipped);
  return true;
}

void TKWIfVariableDefined::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state == nsBeforeChildren && !TestResult()) source = naParentNextSibling;
}

} // namespace Orvel

namespace Orvel::Actions::IFVariableDefined {

void RegisterAction() { Orvel::RegisterAction<TKWIfVariableDefined>("Variables", "IFVARDEFINED"); }

} // namespace Orvel::Actions::IFVariableDefined
