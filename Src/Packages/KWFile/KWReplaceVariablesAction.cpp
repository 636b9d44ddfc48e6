#include "KWReplaceVariablesAction.h"

#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"
#include "KWFileUtils.h"

namespace Orvel {

// A failure that Execute reports after "An error occurred:".
ORVEL_DECLARE_EXCEPTION(EReplaceVariablesFailure, Exception);
ORVEL_DEFINE_EXCEPTION(EReplaceVariablesFailure);

ORVEL_DEFINE_CLASS(TKWReplaceVariablesAction, b) {
  KWActionInfo(b, "Replace Variables");
  b.ClassAttr<SerializeAsAttribute>("action.variable.replace");
  b.Prop("SourceFile", &TKWReplaceVariablesAction::FSourceFile);
  b.Prop("SourceType", &TKWReplaceVariablesAction::FSourceType).Default(static_cast<int>(rfFile));
  AsVariableName(b.Prop("SourceVariable", &TKWReplaceVariablesAction::FSourceVariable));
  b.Prop("WriteBackToSource", &TKWReplaceVariablesAction::FWriteBackToSource).Default(true);
  b.Prop("DestType", &TKWReplaceVariablesAction::FDestType).Default(static_cast<int>(rfFile));
  b.Prop("DestFile", &TKWReplaceVariablesAction::FDestFile);
  AsVariableName(b.Prop("DestVariable", &TKWReplaceVariablesAction::FDestVariable));
  b.Prop("FailOnVariableErrors", &TKWReplaceVariablesAction::FFailOnVariableErrors).Default(true);
  b.Prop("WriteToLog", &TKWReplaceVariablesAction::FWriteToLog);
  b.Prop("IgnoreDollarExpressions", &TKWReplaceVariablesAction::FIgnoreDollarExpressions);
  b.Prop("IgnorePercentExpressions", &TKWReplaceVariablesAction::FIgnorePercentExpressions);
}

TKWReplaceVariablesAction::~TKWReplaceVariablesAction() = default;

std::string TKWReplaceVariablesAction::MaskPasswords(std::string text) {
  TStringList names;
  GetVariablesList(names, false, {}, false, TVariableTypes{btPassword});
  for (int i = 0; i < names.Count(); ++i) {
    const std::string value = GetVariableAsString(names[i]);
    if (!value.empty()) text = StringReplace(text, value, "*****", {rfReplaceAll});
  }
  return text;
}

std::string TKWReplaceVariablesAction::GetFormattedDescription() const {
  std::string s = FSourceType == rfVariable ? "Source Variable: " + FSourceVariable : "Source File: " + FSourceFile;
  std::string d;
  if (!FWriteBackToSource) d = " => " + (FDestType == rfVariable ? FDestVariable : FDestFile);
  return GetActionName() + " [ " + s + d + " ]";
}

bool TKWReplaceVariablesAction::Execute() {
  try {
    return Run();
  } catch (const EReplaceVariablesFailure& e) {
    SendMessage("An error occurred:", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWReplaceVariablesAction::Run() {
  TOrvelStringList list;
  std::string sourcePath;
  if (FSourceType == rfVariable) {
    if (!IsVariableDefined(FSourceVariable)) throw EReplaceVariablesFailure("Variable not defined: " + FSourceVariable);
    SendMessage("Loading data from variable " + FSourceVariable, TStatusTag::Information);
    list.SetText(GetVariableAsString(FSourceVariable));
  } else {
    if (!TryExpandExpression("Source File Path", FSourceFile, sourcePath, true)) return false;
    if (!KWFileUtils::FileExists(sourcePath)) throw EReplaceVariablesFailure("Source file not found: " + sourcePath);
    SendMessage("Loading data from file " + sourcePath + "...", TStatusTag::Information);
    list.LoadFromFile(sourcePath);
  }
  auto options = TExpressionExpander::CreateOptions();
  options->SetIgnoreDollarExpressions(FIgnoreDollarExpressions);
  options->SetIgnorePercentExpressions(FIgnorePercentExpressions);
  std::string expanded;
  try {
    expanded = TExpressionExpander::ExpandExpressionWithOptions(options, GetProject(), GetVariableNameSpace(),
                                                               list.Text(), FFailOnVariableErrors);
  } catch (const std::exception& e) {
    throw EReplaceVariablesFailure(std::string("Could not expand variables: ") + e.what());
  }
  list.SetText(expanded);
  std::string result = list.Text();
  if (result.size() >= 2 && result.compare(result.size() - 2, 2, "\r\n") == 0) result.resize(result.size() - 2);
  if (FWriteToLog) {
    SendMessage("Contents with Replaced Variables:", TStatusTag::Information);
    SendMessage(MaskPasswords(list.Text()), TStatusTag::Information);
  }
  auto save = [&](const std::string& path) {
    try {
      list.SaveToFile(path);
    } catch (const std::exception& e) {
      throw EReplaceVariablesFailure(std::string("Could not save file: ") + e.what());
    }
  };
  if (FWriteBackToSource) {
    if (FSourceType == rfVariable) {
      SendMessage("Writing result to source variable.", TStatusTag::Information);
      SetVariable(FSourceVariable, Variant(result));
    } else {
      SendMessage("Writing result back to source file.", TStatusTag::Information);
      save(sourcePath);
    }
  } else if (FDestType == rfVariable) {
    if (!IsVariableDefined(FDestVariable)) throw EReplaceVariablesFailure("Destination variable not defined: " + FDestVariable);
    SendMessage("Writing result to variable " + FDestVariable, TStatusTag::Information);
    SetVariable(FDestVariable, Variant(result));
  } else {
    std::string dest;
    if (!TryExpandExpression("Destination File Path", FDestFile, dest, true)) return false;
    SendMessage("Writing result to file " + dest, TStatusTag::Information);
    save(dest);
  }
  return true;
}

} // namespace Orvel
