#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TAppendToVariableAction, b) {
  KWActionInfo(b, "Append To Variable", "Assign Modify Set Variable");
  b.ClassAttr<SerializeAsAttribute>("action.variable.append");
  b.Prop("SeparateWithCRLF", &TAppendToVariableAction::FSeparateWithCRLF).Stored(false);
  b.Prop("SeparateWithTAB", &TAppendToVariableAction::FSeparateWithTAB).Stored(false);
  AsVariableName(b.Prop("TheVariable", &TAppendToVariableAction::GetTheVariable, &TAppendToVariableAction::SetTheVariable)
                     .Stored(false));
  b.Prop("ExpandVariables", &TAppendToVariableAction::FExpandVariables);
  b.Prop("NewValue", &TAppendToVariableAction::FNewValue);
  AsVariableName(b.Prop("VariableName", &TAppendToVariableAction::FVariableName));
  b.Prop("Separator", &TAppendToVariableAction::FSeparator).Default(sepNone);
}

TAppendToVariableAction::~TAppendToVariableAction() = default;

void TAppendToVariableAction::Loaded() {
  TKWAction::Loaded();
  if (FSeparateWithCRLF) FSeparator = sepCRLF;
  else if (FSeparateWithTAB) FSeparator = sepTab;
}

bool TAppendToVariableAction::Execute() {
  try {
    if (FVariableName.empty()) throw Exception("No Variable specified");
    if (!IsVariableDefined(FVariableName)) throw Exception("Variable " + FVariableName + " is not defined or in scope.");
    const std::string value = FExpandVariables ? ExpandExpression(FNewValue, true) : FNewValue;
    if (auto ns = GetVariableNameSpace()) {
      const char* separator = FSeparator == sepCRLF ? "\r\n" : FSeparator == sepTab ? "\t" : "";
      ns->AppendToVariable(FVariableName, separator, Variant(value));
    }
  } catch (const Exception& e) {
    SendMessage("Unable to Append to Variable : " + FVariableName + " to : " + FNewValue, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("Value appended to variable : " + FVariableName, TStatusTag::Success);
  return true;
}

std::string TAppendToVariableAction::GetFormattedDescription() const { return GetActionName() + "[" + FVariableName + "]"; }

bool TAppendToVariableAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = true;
  if (FVariableName.empty()) {
    error->AddError("VariableName", "No variable Selected");
    ok = false;
  }
  if (FNewValue.empty()) {
    error->AddError("Text to Append", "No text provided.");
    ok = false;
  }
  return ok;
}

void TAppendToVariableAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("SeparateWithCRLF");
  list.Add("SeparateWithTAB");
  list.Add("TheVariable");
}

} // namespace Orvel

namespace Orvel::Actions::AppendToVariableAction {

void RegisterAction() { Orvel::RegisterAction<TAppendToVariableAction>("Variables", "HSETVARIABLE"); }

} // namespace Orvel::Actions::AppendToVariableAction
