#include "Core/BuiltinActions/Orvel.Core.Actions.ListTypeIteratorAction.h"

#include "Core/Actions/Orvel.Core.Actions.HeldObject.h"
#include "Core/Actions/Orvel.Core.Actions.Lists.Interfaces.h"

namespace Orvel {

namespace {

const char* const kCategory = "Stacks & Queues";

} // namespace

ORVEL_DEFINE_CLASS(TStackQueueIteratorAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.iterator");
  KWActionInfo(b, "Stack/Queue Iterator");
  b.Prop("ListName", &TStackQueueIteratorAction::GetListName, &TStackQueueIteratorAction::SetListName);
  b.Prop("ExpandVariables", &TStackQueueIteratorAction::GetExpandVariables, &TStackQueueIteratorAction::SetExpandVariables)
      .Default(false);
  AsVariableName(b.Prop("KWVariable", &TStackQueueIteratorAction::GetKWVariable, &TStackQueueIteratorAction::SetKWVariable));
  b.Prop("VariableNotCompulsory", &TStackQueueIteratorAction::GetVariableNotCompulsory,
         &TStackQueueIteratorAction::SetVariableNotCompulsory)
      .Stored(false);
  b.Prop("FailIfNoIterations", &TStackQueueIteratorAction::GetFailIfNoIterations,
         &TStackQueueIteratorAction::SetFailIfNoIterations)
      .Default(false);
}

TStackQueueIteratorAction::TStackQueueIteratorAction() = default;
TStackQueueIteratorAction::~TStackQueueIteratorAction() = default;

void TStackQueueIteratorAction::Reset() {
  FFinished = false;
  FCount = 0;
}

std::string TStackQueueIteratorAction::GetFormattedDescription() const {
  auto service = GetProjectObjectService();
  auto list = service && !FListName.empty()
                  ? std::dynamic_pointer_cast<IKWList>(service->GetRegisteredObject(FListName, KWListObjectCategory))
                  : nullptr;
  if (!list) return GetActionName();
  const auto type = list->GetListType();
  const char* kind = type == ltQueue ? "Queue" : type == ltStack ? "Stack" : "List";
  return std::string("Iterate ") + kind + " [" + list->GetName() + "]";
}

bool TStackQueueIteratorAction::Execute() {
  if (FListName.empty()) {
    SendMessage("The Stack/Queue name hasn't been set.", TStatusTag::Error);
    return false;
  }
  if (!FVariableNotCompulsory && FKWVariable.empty()) {
    SendMessage("The Variable name hasn't been set.", TStatusTag::Error);
    return false;
  }
  // A variable that does not exist would take every text without a trace: refuse before any
  // text leaves the list.
  if (!FKWVariable.empty() && !IsVariableDefined(FKWVariable)) {
    SendMessage("Variable not defined : " + FKWVariable, TStatusTag::Error);
    return false;
  }
  auto service = GetProjectObjectService();
  auto object = service ? service->AquireProjectObject(FListName, KWListObjectCategory) : nullptr;
  auto list = std::dynamic_pointer_cast<IKWList>(object);
  if (!list) {
    if (object) service->ReleaseObject(object);
    SendMessage("List object not found: " + FListName, TStatusTag::Error);
    return false;
  }
  // The list stays held until the text has reached the variable, so that a text whose
  // assignment fails can go back to the head of the list in its old place.
  return WithHeldObject(service, list, [&] {
    if (list->IsEmpty()) {
      FFinished = true;
      SendMessage("Stack/Queue is empty.", TStatusTag::Information);
      if (FFailIfNoIterations && FCount == 0) {
        SendMessage("No iterations done and Fail if no Iterations is set.", TStatusTag::Error);
        return false;
      }
      return true;
    }
    const std::string taken = list->Pop(0);
    try {
      const std::string text = FExpandVariables ? ExpandExpression(taken, false) : taken;
      if (!FKWVariable.empty()) SetVariable(FKWVariable, Variant(text));
    } catch (const std::exception& e) {
      // Such as a text that an integer variable cannot take.
      list->Insert(taken, 0);
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    } catch (...) {
      list->Insert(taken, 0);
      throw;
    }
    ++FCount;
    return true;
  });
}

void TStackQueueIteratorAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state == nsBeforeChildren) {
    if (FFinished) {
      // The list is empty: the children are skipped and the run goes on after the loop.
      source = naDelegateToParent;
      Reset();
    }
    return;
  }
  // After the children: take the next text, unless Exit Loop ended the loop.
  if (!FFinished) source = naSelf;
}

} // namespace Orvel

namespace Orvel::Actions::ListTypeIteratorAction {

void RegisterAction() {
  Orvel::RegisterAction<TStackQueueIteratorAction>(kCategory, "QITERATOR");
  TSerializationRegistry::RegisterClassAlias(&TStackQueueIteratorAction::StaticClassInfo(), "TListIteratorAction");
}

} // namespace Orvel::Actions::ListTypeIteratorAction
