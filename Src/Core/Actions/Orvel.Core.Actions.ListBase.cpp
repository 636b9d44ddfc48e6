#include "Core/Actions/Orvel.Core.Actions.ListBase.h"

#include <algorithm>
#include <cstdint>

#include "Core/Actions/Orvel.Core.Actions.HeldObject.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace {

const char* const kCategory = "Stacks & Queues";

std::string JoinLines(const std::shared_ptr<IInterfacedStringList>& items) {
  std::string text;
  for (int i = 0; i < items->GetCount(); ++i) {
    if (i) text += "\r\n";
    text += items->GetString(i);
  }
  return text;
}

// A pushed item as the log shows it: at most 20 characters, on one line.
std::string ShortForm(const std::string& value) {
  std::string shown = Utf16Length(value) > 20 ? Utf16Copy(value, 1, 20) + "..." : value;
  shown = StringReplace(shown, "\r", " ", {rfReplaceAll});
  return StringReplace(shown, "\n", "", {rfReplaceAll});
}

} // namespace

// ---- Base --------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TListBaseAction, b) { b.Prop("ListName", &TListBaseAction::GetListName, &TListBaseAction::SetListName); }

std::shared_ptr<IKWList> TListBaseAction::FindList() const {
  auto service = GetProjectObjectService();
  if (!service || FListName.empty()) return nullptr;
  return std::dynamic_pointer_cast<IKWList>(service->GetRegisteredObject(FListName, KWListObjectCategory));
}

std::string TListBaseAction::ListTypeText(const std::shared_ptr<IKWList>& list) {
  if (!list) return "List";
  return list->GetListType() == ltStack ? "Stack" : "Queue";
}

std::string TListBaseAction::GetFormattedDescription() const {
  auto list = FindList();
  if (!list) return GetActionName();
  return GetActionVerb() + " " + ListTypeText(list) + " [" + list->GetName() + "]";
}

std::shared_ptr<IKWList> TListBaseAction::AcquireList() {
  if (FListName.empty()) {
    SendMessage(ListTypeText() + " name is not set", TStatusTag::Error);
    return nullptr;
  }
  auto service = GetProjectObjectService();
  auto object = service ? service->AquireProjectObject(FListName, KWListObjectCategory) : nullptr;
  auto list = std::dynamic_pointer_cast<IKWList>(object);
  if (!list) {
    // Something of the list category that is not a list is still held: give it back.
    if (object) service->ReleaseObject(object);
    SendMessage(ListTypeText() + " object not found: " + FListName, TStatusTag::Error);
  }
  return list;
}

bool TListBaseAction::Execute() {
  auto list = AcquireList();
  if (!list) return false;
  try {
    return WithHeldObject(GetProjectObjectService(), list, [&] { return DoListOperation(list); });
  } catch (const std::exception& e) {
    SendMessage(ListTypeText() + " operation failed:", TStatusTag::Error);
    SendMessage(std::string(e.what()), TStatusTag::Error);
    return false;
  }
}

bool TListBaseAction::FailWith(const std::string& failureText, const std::exception& e) {
  SendMessage(failureText, TStatusTag::Error);
  SendMessage(std::string(e.what()), TStatusTag::Error);
  return false;
}

void TListBaseAction::StoreInVariable(const std::string& variable, const Variant& value) {
  if (!variable.empty()) SetVariable(variable, value);
}

// ---- Log items ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListLogItemsAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.logitems");
  KWActionInfo(b, "Stack/Queue Log Items");
}

bool TKWListLogItemsAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  try {
    SendMessage(JoinLines(list->GetListItems()), TStatusTag::Information);
    return true;
  } catch (const std::exception& e) {
    return FailWith(ListTypeText(list) + " operation failed", e);
  }
}

// ---- Push --------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListPushAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.push");
  KWActionInfo(b, "Stack/Queue Push Item");
  b.Prop("Item", &TKWListPushAction::GetItem, &TKWListPushAction::SetItem);
  b.Prop("ExpandVars", &TKWListPushAction::GetExpandVars, &TKWListPushAction::SetExpandVars).Default(true);
  b.Prop("AddMultipleItems", &TKWListPushAction::GetAddMultipleItems, &TKWListPushAction::SetAddMultipleItems)
      .Default(false);
}

bool TKWListPushAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  try {
    std::string value = FItem;
    if (FExpandVars && !TryExpandExpression("Item to push", FItem, value, false)) return false;
    if (value.empty()) return true;
    if (FAddMultipleItems) {
      TStringList lines;
      lines.SetText(value);
      list->Push(lines);
      SendMessage(Format("Pushed: %d items", {lines.Count()}), TStatusTag::Information);
    } else {
      list->Push(value);
      SendMessage("Pushed: " + ShortForm(value), TStatusTag::Information);
    }
    return true;
  } catch (const std::exception& e) {
    return FailWith("Push operation failed", e);
  }
}

// ---- Pop and peek ------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListTakeAction, b) {
  AsVariableName(b.Prop("SaveToVariable", &TKWListTakeAction::GetSaveToVariable, &TKWListTakeAction::SetSaveToVariable));
  b.Prop("ExpandVars", &TKWListTakeAction::GetExpandVars, &TKWListTakeAction::SetExpandVars).Default(false);
}

bool TKWListTakeAction::Deliver(std::string value, const std::string& label, const std::string& shownAs) {
  if (FExpandVars) {
    std::string expanded;
    if (!TryExpandExpression(label, value, expanded, false)) return false;
    value = expanded;
  }
  SendMessage(shownAs + value, TStatusTag::Information);
  StoreInVariable(FSaveToVariable, Variant(value));
  return true;
}

ORVEL_DEFINE_CLASS(TKWListPopAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.pop");
  KWActionInfo(b, "Stack/Queue Pop");
  b.Prop("WaitTime", &TKWListPopAction::GetWaitTime, &TKWListPopAction::SetWaitTime).Default(0);
}

bool TKWListPopAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  try {
    return Deliver(list->Pop(0), "Popped value", "Item popped: ");
  } catch (const std::exception& e) {
    return FailWith("Pop operation failed", e);
  }
}

bool TKWListPopAction::Execute() {
  auto context = GetActionContext();
  if (FWaitTime == 0 || !context || !context->GetIsAsync()) return TListBaseAction::Execute();
  return WaitAndPop();
}

// Polls the list, holding it only for each look, so that other branches can push meanwhile. A
// negative wait time never runs out: the wait ends with an item or with the build's stop.
bool TKWListPopAction::WaitAndPop() {
  auto context = GetActionContext();
  auto stopped = [&] { return GetStopSignalled() || GetTerminated() || (context && context->GetBuildStopped()); };
  int64_t remaining = static_cast<int64_t>(FWaitTime) * 1000;
  std::string value;
  try {
    while (value.empty() && remaining != 0 && !stopped()) {
      auto list = AcquireList();
      if (!list) return false;
      WithHeldObject(GetProjectObjectService(), list, [&] {
        if (list->IsEmpty())
          remaining -= 10;
        else
          value = list->Pop(0);
      });
      Sleep(10);
    }
  } catch (const std::exception& e) {
    return FailWith("Pop operation failed", e);
  }
  if (remaining == 0 && value.empty()) {
    SendMessage("Pop operation failed", TStatusTag::Error);
    SendMessage("Timeout occured while waiting on the list", TStatusTag::Error);
    return false;
  }
  try {
    return Deliver(value, "Popped value", "Item popped: ");
  } catch (const std::exception& e) {
    return FailWith("Pop operation failed", e);
  }
}

ORVEL_DEFINE_CLASS(TKWListPeekAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.peek");
  KWActionInfo(b, "Stack/Queue Peek");
}

bool TKWListPeekAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  try {
    return Deliver(list->Peek(), "Peeked value", "Item peeked: ");
  } catch (const std::exception& e) {
    return FailWith("Peek operation failed", e);
  }
}

// ---- Count -------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListGetCountAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.count");
  KWActionInfo(b, "Stack/Queue get Count");
  AsVariableName(
      b.Prop("SaveToVariable", &TKWListGetCountAction::GetSaveToVariable, &TKWListGetCountAction::SetSaveToVariable));
}

bool TKWListGetCountAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  try {
    const std::string count = IntToStr(list->GetCount());
    SendMessage("Items in " + ListTypeText(list) + ": " + count, TStatusTag::Information);
    StoreInVariable(FSaveToVariable, Variant(count));
    return true;
  } catch (const std::exception& e) {
    return FailWith("Get count operation failed", e);
  }
}

// ---- Insert ------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListInsertAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.insert");
  KWActionInfo(b, "Stack/Queue Insert item");
  b.Prop("Item", &TKWListInsertAction::GetItem, &TKWListInsertAction::SetItem);
  b.Prop("Index", &TKWListInsertAction::GetIndex, &TKWListInsertAction::SetIndex);
  b.Prop("ExpandVars", &TKWListInsertAction::GetExpandVars, &TKWListInsertAction::SetExpandVars).Default(false);
}

// Insert has no failure text of its own: an error of the list reaches the base's report.
bool TKWListInsertAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  std::string value = FItem;
  if (FExpandVars && !TryExpandExpression("Item to insert", FItem, value, false)) return false;
  std::string indexText;
  if (!TryExpandExpression("Index to insert", FIndex, indexText, true)) return false;
  int index = 0;
  try {
    index = StrToInt(Trim(indexText));
  } catch (const std::exception& e) {
    return FailWith("Invalid index: " + FIndex, e);
  }
  if (value.empty()) return true;
  list->Insert(value, index);
  SendMessage("Added (at index " + indexText + "): " + value, TStatusTag::Information);
  return true;
}

// ---- Is empty ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListIsEmptyAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.isempty");
  KWActionInfo(b, "Stack/Queue is Empty");
  AsVariableName(
      b.Prop("SaveToVariable", &TKWListIsEmptyAction::GetSaveToVariable, &TKWListIsEmptyAction::SetSaveToVariable));
  b.Prop("FailIfCondition", &TKWListIsEmptyAction::GetFailIfCondition, &TKWListIsEmptyAction::SetFailIfCondition)
      .Default(lfFailIfEmpty);
}

bool TKWListIsEmptyAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  const std::string t = ListTypeText(list);
  try {
    const bool empty = list->IsEmpty();
    SendMessage(t + (empty ? " is empty" : " is not empty"), TStatusTag::Information);
    StoreInVariable(FSaveToVariable, Variant(empty));
    switch (FFailIfCondition) {
      case lfFailIfEmpty: return !empty;
      case lfFailIfNotEmpty: return empty;
      default: return true;
    }
  } catch (const std::exception& e) {
    return FailWith(t + " is Empty operation failed", e);
  }
}

// ---- Clear -------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListClearAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.clear");
  KWActionInfo(b, "Stack/Queue Clear");
}

bool TKWListClearAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  const std::string t = ListTypeText(list);
  try {
    list->ClearList();
    SendMessage(t + " cleared", TStatusTag::Information);
    return true;
  } catch (const std::exception& e) {
    return FailWith("Clear " + t + " failed", e);
  }
}

// ---- Contains ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListContainsAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.contains");
  KWActionInfo(b, "Stack/Queue Contains");
  AsVariableName(
      b.Prop("SaveToVariable", &TKWListContainsAction::GetSaveToVariable, &TKWListContainsAction::SetSaveToVariable));
  b.Prop("ContainsValue", &TKWListContainsAction::GetContainsValue, &TKWListContainsAction::SetContainsValue);
  b.Prop("FailIfCondition", &TKWListContainsAction::GetFailIfCondition, &TKWListContainsAction::SetFailIfCondition)
      .Default(lcFailIfContains);
}

std::string TKWListContainsAction::GetFormattedDescription() const {
  auto list = FindList();
  if (!list) return GetActionName();
  return ListTypeText(list) + " " + GetActionVerb() + " [" + list->GetName() + "]";
}

bool TKWListContainsAction::DoListOperation(const std::shared_ptr<IKWList>& list) {
  const std::string t = ListTypeText(list);
  std::string value;
  try {
    value = ExpandExpression(FContainsValue, true);
    auto items = list->GetListItems();
    bool contains = false;
    for (int i = 0; i < items->GetCount() && !contains; ++i) contains = SameText(items->GetString(i), value);
    StoreInVariable(FSaveToVariable, Variant(contains));
    const bool fails = (contains && FFailIfCondition == lcFailIfContains) ||
                       (!contains && FFailIfCondition == lcFailIfNotContains);
    SendMessage(t + (contains ? " contains : " : " does not contain : ") + value,
                fails ? TStatusTag::Error : TStatusTag::Information);
    return !fails;
  } catch (const std::exception& e) {
    return FailWith(t + " contains : " + value + " failed", e);
  }
}

} // namespace Orvel

namespace Orvel::Actions::ListBase {

void RegisterActions() {
  RegisterAction<TKWListLogItemsAction>(kCategory, "QLOG");
  RegisterAction<TKWListPushAction>(kCategory, "QPUSH");
  RegisterAction<TKWListPopAction>(kCategory, "QPOP");
  RegisterAction<TKWListPeekAction>(kCategory, "QPEEK");
  RegisterAction<TKWListGetCountAction>(kCategory, "QCOUNT");
  RegisterAction<TKWListInsertAction>(kCategory, "QINSERT");
  RegisterAction<TKWListIsEmptyAction>(kCategory, "QISEMPTY");
  RegisterAction<TKWListClearAction>(kCategory, "QCLEAR");
  RegisterAction<TKWListContainsAction>(kCategory, "QPEEK");
}

} // namespace Orvel::Actions::ListBase
