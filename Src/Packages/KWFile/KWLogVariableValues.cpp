/*
 * Writes variables and their values to the log, either all that exist, sorted by name, or those in
 * FVariablesToLog. Execute takes one of the two paths, and both pass each value through Shown,
 * which decides what may appear. The list can also be read and set as one text through the
 * VariableStorageString property.
 */
#include "KWLogVariableValues.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "KWFileUtils.h"
#include "KWVariablesSaveLoadAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWLogVariablesAction, b) {
  KWActionInfo(b, "Log Variable Values");
  b.ClassAttr<SerializeAsAttribute>("action.variables.logvalues");
  b.Strings("VariablesToLog", &TKWLogVariablesAction::FVariablesToLog);
  b.Prop("VariableStorageString", &TKWLogVariablesAction::GetVariableStorageString,
         &TKWLogVariablesAction::SetVariableStorageString);
  b.Prop("FailIfNotDefined", &TKWLogVariablesAction::FFailIfNotDefined).Default(true);
  b.Prop("LogAllVariables", &TKWLogVariablesAction::FLogAllVariables);
}

TKWLogVariablesAction::~TKWLogVariablesAction() = default;

// Puts breaks between entries and none at the end, so "A" and "B" become "A\r\nB" and the setter
// reads back the same two.
std::string TKWLogVariablesAction::GetVariableStorageString() const {
  std::string text;
  for (int i = 0; i < FVariablesToLog.Count(); ++i) text += (i ? "\r\n" : "") + FVariablesToLog[i];
  return text;
}

// Replaces the whole list. CR, LF and CRLF each end an entry, and blank lines are kept:
// "A\r\n\r\nB" gives "A", "" and "B". A break at the very end adds no empty entry.
void TKWLogVariablesAction::SetVariableStorageString(const std::string& value) {
  FVariablesToLog.Clear();
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find_first_of("\r\n", start);
    if (end == std::string::npos) end = value.size();
    FVariablesToLog.Add(value.substr(start, end - start));
    start = end;
    // Skipping an optional CR and then an optional LF makes CRLF count as one break.
    if (start < value.size() && value[start] == '\r') ++start;
    if (start < value.size() && value[start] == '\n') ++start;
  }
}

std::string TKWLogVariablesAction::GetFormattedDescription() const {
  if (FLogAllVariables) return GetActionName() + " [All Variables]";
  return GetActionName() + " [Variables: " + FVariablesToLog.CommaText() + "]";
}

void TKWLogVariablesAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  // It is the same list as VariablesToLog in another form.
  list.Add("VariableStorageString");
}

void TKWLogVariablesAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  KWFileUtils::AddLines(list, {"[Log Variable Values]", "VariablesToLog=Variables To Log",
                               "FailIfNotDefined=Fail If Not Defined", "LogAllVariables=Log All Variables"});
}

void TKWLogVariablesAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  KWFileUtils::AddLines(list, {"VariablesToLog=A list of all the variables to log",
                               "FailIfNotDefined=Fail the action if a selected variable isn't defined when the action runs",
                               "LogAllVariables=Log all variables that exist when the action runs"});
}

void TKWLogVariablesAction::RenameVariableReference(const TStringList& renames) {
  RenameVariableEntries(FVariablesToLog, renames);
  // A description that matches the generated text, ignoring case, is emptied. The comparison uses
  // the list with its names already replaced.
  if (SameText(GetDescription(), GetFormattedDescription())) SetDescription("");
}

std::string TKWLogVariablesAction::Shown(const std::string& name, const char* unrepresentable) {
  // Tested first, so the value of a password variable is not fetched at all.
  if (GetVariableType(name) == btPassword) return "*****";
  auto ns = GetVariableNameSpace();
  // Without a namespace this check is skipped and the conversion itself decides, with the handler
  // below catching a failure.
  if (ns && !ns->CanConvertToString(name)) return unrepresentable;
  try {
    return GetVariableAsString(name);
  } catch (const std::exception&) {
    return unrepresentable;
  }
}

bool TKWLogVariablesAction::Execute() {
  if (FLogAllVariables) {
    SendMessage("All variable values : ", TStatusTag::Information);
    TStringList names;
    GetVariablesList(names, false, {}, false, {});
    names.Sort();
    for (int i = 0; i < names.Count(); ++i)
      SendMessage(names[i] + " = " + Shown(names[i], "(Cannot be represented as a string)"), TStatusTag::Information);
    SendMessage("Success", TStatusTag::Success);
    return true;
  }
  SendMessage("Current variable values : ", TStatusTag::Information);
  for (int i = 0; i < FVariablesToLog.Count(); ++i) {
    std::string name;
    // An entry may itself contain an expression, so the name is known only after expansion; one
    // that expands to nothing is skipped.
    if (!TryExpandExpression("Variable to Log", FVariablesToLog[i], name, false)) return false;
    if (name.empty()) continue;
    if (IsVariableDefined(name)) {
      SendMessage(name + " = " + Shown(name, "(Cannot be represented as string)"), TStatusTag::Information);
      continue;
    }
    SendMessage("Variable " + name + " not defined.", FFailIfNotDefined ? TStatusTag::Error : TStatusTag::Warning);
    // Ends at the first undefined variable, after the earlier ones have been logged. With the
    // option off, it is a warning and the loop goes on.
    if (FFailIfNotDefined) return false;
  }
  SendMessage("Success", TStatusTag::Success);
  return true;
}

} // namespace Orvel
