#include "Core/BuiltinActions/Orvel.Core.Actions.ListDefineAction.h"
#include "Core/Actions/Orvel.Core.Actions.OwnedProjectObject.h"

namespace Orvel {

namespace {

const char* const kCategory = "Stacks & Queues";

} // namespace

ORVEL_DEFINE_CLASS(TKWListDefineAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.stack-queue.define");
  KWActionInfo(b, "Stack/Queue define");
  b.Prop("ListName", &TKWListDefineAction::GetListName, &TKWListDefineAction::SetListName);
  // Stored as the action's child, not as a property.
  b.Prop("ListObject", &TKWListDefineAction::GetListObject, &TKWListDefineAction::SetListObject);
  b.Prop("IsStack", &TKWListDefineAction::GetIsStack, &TKWListDefineAction::SetIsStack).Stored(false);
  b.Prop("IsQueue", &TKWListDefineAction::GetIsQueue, &TKWListDefineAction::SetIsQueue).Stored(false);
}

TKWListDefineAction::TKWListDefineAction() = default;

// A project that is being destroyed is gone already; only a living project forgets the list.
TKWListDefineAction::~TKWListDefineAction() {
  try {
    UnregisterList();
  } catch (...) {
  }
}

// ---- Storage -----------------------------------------------------------------------------------

void TKWListDefineAction::GetChildren(const TSerializeChildProc& proc) {
  TKWAction::GetChildren(proc);
  if (auto stored = std::dynamic_pointer_cast<ISerializable>(FListObject)) proc(stored);
}

void TKWListDefineAction::AddChildObject(const std::shared_ptr<ISerializable>& child) {
  TKWAction::AddChildObject(child);
  if (auto list = std::dynamic_pointer_cast<IKWList>(child)) SetListObject(list);
}

void TKWListDefineAction::SetRootObject(const std::shared_ptr<ISerializable>& root) {
  TKWAction::SetRootObject(root);
  if (FListObject && !FListName.empty()) RegisterList();
}

// ---- The owned list and its registration -------------------------------------------------------

bool TKWListDefineAction::IsRegistered(const std::shared_ptr<IProjectObjectService>& service) const {
  return FListObject && !FListName.empty() && IsRegisteredProjectObject(service, FListObject, FListObject->GetName(), KWListObjectCategory);
}

// Registers the owned list under the action's name, made unique first, unless it is registered.
void TKWListDefineAction::RegisterList() {
  auto service = GetProjectObjectService();
  if (!service || !FListObject || FListName.empty() || IsRegistered(service)) return;
  FListName = FreeProjectObjectName(service, FListObject, KWListObjectCategory, FListName);
  FListObject->SetName(FListName);
  service->RegisterObject(FListObject);
}

// Only the owned list is taken out of the project: another list of the same name stays.
void TKWListDefineAction::UnregisterList() {
  auto service = GetProjectObjectService();
  if (IsRegistered(service)) service->UnRegisterObject(FListObject);
}

void TKWListDefineAction::SetListName(const std::string& value) {
  if (value.empty()) return;
  auto service = GetProjectObjectService();
  if (!service) {
    FListName = value;
    if (!FListObject) MakeList();
    FListObject->SetName(FListName);
    return;
  }
  if (value == FListName && IsRegistered(service)) return;
  UnregisterList();
  FListName = FreeProjectObjectName(service, FListObject, KWListObjectCategory, value);
  if (!FListObject) MakeList();
  FListObject->SetName(FListName);
  service->RegisterObject(FListObject);
}

void TKWListDefineAction::MakeList() {
  FListObject = MakeObject<TKWListObject>();
  FListObject->SetListType(FKind);
}

void TKWListDefineAction::SetListObject(const std::shared_ptr<IKWList>& list) {
  if (!list || list == FListObject) return;
  UnregisterList();
  FListObject = list;
  FKind = list->GetListType();
  if (FListName.empty()) {
    // A list without the action's name (a list read before its name) names the action.
    FListName = list->GetName();
  } else {
    list->SetName(FListName);
  }
  RegisterList();
}

bool TKWListDefineAction::GetIsStack() const { return (FListObject ? FListObject->GetListType() : FKind) == ltStack; }

void TKWListDefineAction::SetIsStack(bool value) {
  FKind = value ? ltStack : ltQueue;
  if (FListObject) FListObject->SetListType(FKind);
}

void TKWListDefineAction::SetIsQueue(bool value) { SetIsStack(!value); }

// ---- Run ---------------------------------------------------------------------------------------

std::string TKWListDefineAction::GetFormattedDescription() const {
  if (!FListObject) return GetActionName() + " [ " + FListName + " ]";
  return std::string(GetIsStack() ? "Define stack [" : "Define queue [") + FListName + "]";
}

bool TKWListDefineAction::Execute() {
  if (FListName.empty()) {
    SendMessage("List name is blank", TStatusTag::Error);
    return false;
  }
  if (!FListObject) {
    SendMessage("List object is nil - have you set the list name?", TStatusTag::Error);
    return false;
  }
  if (FListName.find(' ') != std::string::npos) {
    SendMessage("List names cannot contain spaces.", TStatusTag::Error);
    return false;
  }
  FListObject->ClearList();
  SendMessage(std::string(GetIsStack() ? "Stack" : "Queue") + " [" + FListObject->GetName() + "] defined",
              TStatusTag::Information);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::ListDefineAction {

void RegisterAction() { Orvel::RegisterAction<TKWListDefineAction>(kCategory, "QDEFINE"); }

} // namespace Orvel::Actions::ListDefineAction
