#include "Core/Actions/Orvel.Core.Actions.Lists.Interfaces.h"

#include <chrono>

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EKWListException);

IKWList::~IKWList() = default;
IKWListTypeRegistry::~IKWListTypeRegistry() = default;
IKWListList::~IKWListList() = default;
IKWListListPrivate::~IKWListListPrivate() = default;
IKWListDesignServices::~IKWListDesignServices() = default;

// ---- The list object ---------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWListObject, b) {
  b.ClassAttr<SerializeAsAttribute>("list");
  b.Prop("ListType", &TKWListObject::StoredListType, &TKWListObject::SetStoredListType);
  b.Prop("Name", &TKWListObject::StoredName, &TKWListObject::SetName);
}

TKWListObject::TKWListObject() = default;
TKWListObject::~TKWListObject() = default;

std::string TKWListObject::GetName() {
  std::lock_guard guard(FLock);
  return FName;
}

std::string TKWListObject::StoredName() const {
  std::lock_guard guard(FLock);
  return FName;
}

void TKWListObject::SetName(const std::string& name) {
  std::lock_guard guard(FLock);
  FName = name;
}

void TKWListObject::ClearList() {
  std::lock_guard guard(FLock);
  FItems.clear();
}

int TKWListObject::GetCount() {
  std::lock_guard guard(FLock);
  return static_cast<int>(FItems.size());
}

bool TKWListObject::IsEmpty() { return GetCount() == 0; }

// A queue appends at the tail; a stack puts the new item on top, at index 0.
void TKWListObject::AddItemLocked(const std::string& item) {
  if (FListType == ltStack)
    FItems.insert(FItems.begin(), item);
  else
    FItems.push_back(item);
}

void TKWListObject::AddListItems(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  {
    std::lock_guard guard(FLock);
    for (int i = 0; i < lines.Count(); ++i) AddItemLocked(lines[i]);
  }
  FItemAdded.notify_all();
}

void TKWListObject::Push(const std::string& item) {
  if (item.empty()) return;
  {
    std::lock_guard guard(FLock);
    AddItemLocked(item);
  }
  FItemAdded.notify_all();
}

void TKWListObject::Push(const TStringList& items) {
  {
    std::lock_guard guard(FLock);
    for (int i = 0; i < items.Count(); ++i) {
      const std::string& item = items[i];
      if (item.empty() || item == "\r\n") continue;
      AddItemLocked(item);
    }
  }
  FItemAdded.notify_all();
}

// Waits for an item on a condition rather than polling, so a push from another branch is taken
// at once; the lock is released while waiting.
std::string TKWListObject::Pop(int timeoutSeconds) {
  std::unique_lock guard(FLock);
  if (FItems.empty() && timeoutSeconds > 0)
    FItemAdded.wait_for(guard, std::chrono::seconds(timeoutSeconds), [this] { return !FItems.empty(); });
  if (FItems.empty()) {
    if (timeoutSeconds <= 0) throw EKWListException("No items in the list.");
    throw EKWListException("No items in the list. Timed out after " + IntToStr(timeoutSeconds) + " seconds.");
  }
  std::string item = std::move(FItems.front());
  FItems.erase(FItems.begin());
  return item;
}

std::string TKWListObject::Peek() {
  std::lock_guard guard(FLock);
  if (FItems.empty()) throw EKWListException("No items in the list");
  return FItems.front();
}

void TKWListObject::Insert(const std::string& item, int index) {
  if (item.empty()) return;
  {
    std::lock_guard guard(FLock);
    if (index < 0 || index > static_cast<int>(FItems.size()))
      throw EStringListError(Format("List index out of bounds (%d)", {index}));
    FItems.insert(FItems.begin() + index, item);
  }
  FItemAdded.notify_all();
}

std::shared_ptr<IInterfacedStringList> TKWListObject::GetListItems() {
  auto copy = MakeObject<TInterfacedStringList>();
  std::lock_guard guard(FLock);
  for (const auto& item : FItems) copy->Add(item);
  return copy;
}

// ---- The list-type registry --------------------------------------------------------------------

void TKWListTypeRegistry::RegisterListClass(const TClassInfo* cls) {
  if (!cls) return;
  auto instance = std::dynamic_pointer_cast<TKWListObject>(cls->CreateInstance());
  if (!instance) throw EArgumentException(std::string("Not a list class: ") + cls->Name());
  std::lock_guard guard(FLock);
  const std::string typeName = instance->GetTypeName();
  for (const auto& e : FEntries)
    if (SameText(e.TypeName, typeName)) return;
  FEntries.push_back({typeName, cls});
}

void TKWListTypeRegistry::GetListTypes(TStringList& list) {
  std::lock_guard guard(FLock);
  for (const auto& e : FEntries) list.Add(e.TypeName);
}

const TClassInfo* TKWListTypeRegistry::FindListClass(const std::string& typeName) {
  std::lock_guard guard(FLock);
  for (const auto& e : FEntries)
    if (SameText(e.TypeName, typeName)) return e.Class;
  return nullptr;
}

std::shared_ptr<IKWListTypeRegistry> KWListTypeRegistry() {
  static const auto registry = std::shared_ptr<IKWListTypeRegistry>(MakeObject<TKWListTypeRegistry>());
  return registry;
}

// ---- Lists of lists and the design service -----------------------------------------------------

std::shared_ptr<IKWList> TKWListList::GetList(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FLists[static_cast<std::size_t>(index)];
}

std::shared_ptr<IKWList> TKWListList::FindListByName(const std::string& name) {
  for (const auto& list : FLists)
    if (SameText(list->GetName(), name)) return list;
  return nullptr;
}

std::shared_ptr<IKWListList> TKWListDesignServices::GetLists(const std::string& typeFilter) {
  auto result = MakeObject<TKWListList>();
  auto design = KWProjectObjectDesignServices();
  if (!design) return result;
  auto objects = design->GetObjectList(KWListObjectCategory);
  if (!objects) return result;
  TStringList kinds;
  kinds.SetCommaText(typeFilter);
  for (int i = 0; i < objects->Get_Count(); ++i) {
    auto list = std::dynamic_pointer_cast<IKWList>(objects->ProjectObjects(i));
    if (!list) continue;
    if (!typeFilter.empty() && kinds.IndexOf(list->TypeName()) < 0) continue;
    result->AddList(list);
  }
  return result;
}

std::shared_ptr<IKWListDesignServices> KWListDesignServices() {
  static const auto service = std::shared_ptr<IKWListDesignServices>(MakeObject<TKWListDesignServices>());
  return service;
}

} // namespace Orvel

namespace Orvel::Actions::Lists {

void RegisterClasses() {
  KWListTypeRegistry()->RegisterListClass(&TKWListObject::StaticClassInfo());
  TSerializationRegistry::RegisterClass(&TKWListObject::StaticClassInfo());
}

} // namespace Orvel::Actions::Lists
