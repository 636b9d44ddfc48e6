/*
 * Turns a file set into one text and stores it in a variable. Two flags decide, independently of
 * each other, whether the quote and the separator come from the set or from the action, and
 * together they pick the GetFileListAsString overload. The separator expression and the variable
 * name are checked before the list is built, so a failure there leaves the variable as it was.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetToVariableAction.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWFileSetToVariableAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.fileset.tovariable");
  KWActionInfo(b, "FileSet to Variable");
  AsVariableName(b.Prop("KWVariable", &TKWFileSetToVariableAction::FKWVariable));
  b.Prop("QuoteType", &TKWFileSetToVariableAction::FQuoteType).Default(TFileSetQuoteType::qtDouble);
  b.Prop("UseDefaultQuote", &TKWFileSetToVariableAction::FUseDefaultQuote).Default(false);
  b.Prop("SeparatorType", &TKWFileSetToVariableAction::FSeparatorType).Default(TFileSetSepType::spCRLF);
  b.Prop("SeparatorChar", &TKWFileSetToVariableAction::FSeparatorChar);
  b.Prop("UseDefaultSeparator", &TKWFileSetToVariableAction::FUseDefaultSeparator).Default(false);
}

bool TKWFileSetToVariableAction::DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) {
  // The action's own separator text, only for "other" separators that the action chooses.
  const bool otherSeparator = !FUseDefaultSeparator && FSeparatorType == TFileSetSepType::spOther;
  std::string separator;
  // The expansion is tried only when its result will be used, so a bad expression left in
  // FSeparatorChar cannot fail the action under another separator type.
  if (otherSeparator && !TryExpandExpression("Separator", FSeparatorChar, separator, true)) return false;
  if (FKWVariable.empty()) {
    SendMessage("Error: Variable not set", TStatusTag::Error);
    return false;
  }
  SendMessage("Setting variable: " + FKWVariable, TStatusTag::Information);
  std::string text;
  if (FUseDefaultQuote && FUseDefaultSeparator) {
    text = fileSet->GetFileListAsString();
  } else if (FUseDefaultQuote) {
    text = otherSeparator ? fileSet->GetFileListAsString(separator) : fileSet->GetFileListAsString(FSeparatorType);
  } else if (FUseDefaultSeparator) {
    text = fileSet->GetFileListAsString(FQuoteType);
  } else {
    // spOther needs the overload that takes the expanded text; the other types are passed on as
    // they are. With qtDouble, spOther and ";" this calls GetFileListAsString(qtDouble, ";").
    text = otherSeparator ? fileSet->GetFileListAsString(FQuoteType, separator)
                          : fileSet->GetFileListAsString(FQuoteType, FSeparatorType);
  }
  SetVariable(FKWVariable, Variant(text));
  SendMessage("Success", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::FileSetToVariableAction {

void RegisterAction() { Orvel::RegisterAction<TKWFileSetToVariableAction>("File Sets", "FILESETTOVAR"); }

} // namespace Orvel::Actions::FileSetToVariableAction
