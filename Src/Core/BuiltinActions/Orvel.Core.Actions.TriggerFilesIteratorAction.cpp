#include "Core/BuiltinActions/Orvel.Core.Actions.TriggerFilesIteratorAction.h"

#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TTrigerFilesIteratorAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.kwserver.triggerfiles.iterate");
  KWActionInfo(b, "Trigger Files Iterator");
  // The loop variable follows FileNameVariable, which is what is stored.
  AsVariableName(b.Prop("KWVariable", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp)).Stored(false);
  AsVariableName(b.Prop("FileNameVariable", &TTrigerFilesIteratorAction::GetFileNameVariable,
                        &TTrigerFilesIteratorAction::SetFileNameVariable));
  AsVariableName(b.Prop("VersionVariable", &TTrigerFilesIteratorAction::FVersionVariable));
  AsVariableName(b.Prop("UserNameVariable", &TTrigerFilesIteratorAction::FUserNameVariable));
  AsVariableName(b.Prop("CommentVariable", &TTrigerFilesIteratorAction::FCommentVariable));
  AsVariableName(b.Prop("ActionVariable", &TTrigerFilesIteratorAction::FActionVariable));
}

void TTrigerFilesIteratorAction::SetFileNameVariable(const TVariableName& value) {
  FFileNameVariable = value;
  SetKWVariable(value);
}

void TTrigerFilesIteratorAction::GetHiddenProperties(TStringList& list) const {
  TKWBaseIterator::GetHiddenProperties(list);
  list.Add("KWVariable");
}

bool TTrigerFilesIteratorAction::BeforeFirstIteration() {
  try {
    if (!TKWBaseIterator::BeforeFirstIteration()) return false;
    const int count = TriggerFiles()->GetCount();
    SetIterationCount(count);
    SendMessage(IntToStr(count) + " items in Trigger Files", TStatusTag::Information);
    return true;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error initialising: ") + e.what(), TStatusTag::Error);
    return false;
  }
}

Variant TTrigerFilesIteratorAction::GetCurrentValue() {
  try {
    auto item = TriggerFiles()->GetItem(GetCurrentIteration() - 1);
    // The list may have changed since the loop counted it.
    if (!item) throw Exception("No trigger file at index " + IntToStr(GetCurrentIteration() - 1));
    const std::pair<const TVariableName*, std::string> values[] = {
        {&FFileNameVariable, item->GetFileName()}, {&FVersionVariable, item->GetVersion()},
        {&FUserNameVariable, item->GetUserName()}, {&FCommentVariable, item->GetComment()},
        {&FActionVariable, item->GetAction()}};
    for (const auto& [name, value] : values)
      if (!name->empty()) SetVariable(*name, Variant(value));
    return Variant(item->GetFileName());
  } catch (const std::exception& e) {
    throw EIteratorException(std::string("Error Setting Variable: ") + e.what());
  }
}

} // namespace Orvel

namespace Orvel::Actions::TriggerFilesIteratorAction {

void RegisterAction() { Orvel::RegisterAction<TTrigerFilesIteratorAction>("Misc", "TRIGGERFILES"); }

} // namespace Orvel::Actions::TriggerFilesIteratorAction
