#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"

#include <condition_variable>
#include <thread>

#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// A re-entrant lock that knows its holder, so that only the holder can release it.
class TProjectObjectLock {
public:
  void Enter() {
    std::unique_lock<std::mutex> guard(FMutex);
    auto me = std::this_thread::get_id();
    if (FCount > 0 && FOwner == me) {
      ++FCount;
      return;
    }
    FFree.wait(guard, [this] { return FCount == 0; });
    FOwner = me;
    FCount = 1;
  }
  bool HeldByCaller() const {
    std::lock_guard<std::mutex> guard(FMutex);
    return FCount > 0 && FOwner == std::this_thread::get_id();
  }
  // Only for the holder.
  void Leave() {
    std::unique_lock<std::mutex> guard(FMutex);
    if (--FCount > 0) return;
    FOwner = std::thread::id();
    guard.unlock();
    FFree.notify_one();
  }

private:
  mutable std::mutex FMutex;
  std::condition_variable FFree;
  std::thread::id FOwner;
  int FCount = 0;
};

namespace {

const void* Identity(const std::shared_ptr<IProjectObject>& object) { return dynamic_cast<const void*>(object.get()); }

bool Matches(const std::shared_ptr<IProjectObject>& object, const std::string& name, const std::string& category) {
  return SameText(object->Get_Name(), name) && SameText(object->Get_Category(), category);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWProjectObjectList, b) { (void)b; }

TKWProjectObjectList::TKWProjectObjectList() = default;
TKWProjectObjectList::~TKWProjectObjectList() = default;

std::vector<TKWProjectObjectList::TListItem>::iterator TKWProjectObjectList::Find(const std::string& name,
                                                                                  const std::string& category) {
  for (auto it = FList.begin(); it != FList.end(); ++it)
    if (Matches(it->FProjectObject, name, category)) return it;
  return FList.end();
}

void TKWProjectObjectList::Retire(TListItem&& item) {
  if (item.FLockRefCount > 0) FRetired.push_back(std::move(item));
}

void TKWProjectObjectList::AddObject(const std::shared_ptr<IProjectObject>& object) {
  if (!object) return;
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  if (Find(object->Get_Name(), object->Get_Category()) != FList.end()) return;
  FList.push_back(TListItem{object, 0, nullptr});
}

void TKWProjectObjectList::DeleteObject(const std::string& name, const std::string& category) {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  auto it = Find(name, category);
  if (it == FList.end()) return;
  TListItem item = std::move(*it);
  FList.erase(it);
  Retire(std::move(item));
}

int TKWProjectObjectList::GetObjectByName(const std::string& name, const std::string& category,
                                          std::shared_ptr<IProjectObject>& object) {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  auto it = Find(name, category);
  if (it == FList.end()) {
    object = nullptr;
    return -1;
  }
  object = it->FProjectObject;
  return static_cast<int>(it - FList.begin());
}

void TKWProjectObjectList::Clear() {
  std::vector<TListItem> items;
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  items.swap(FList);
  for (auto& item : items) Retire(std::move(item));
}

void TKWProjectObjectList::ResetObjects() {
  std::vector<std::shared_ptr<IProjectObject>> objects;
  {
    std::lock_guard<std::recursive_mutex> guard(FListLock);
    for (const auto& item : FList) objects.push_back(item.FProjectObject);
  }
  for (const auto& object : objects) object->Reset();
}

bool TKWProjectObjectList::IsDuplicateObject(const std::string& name, const std::string& category) {
  if (name.empty()) return false;
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  return Find(name, category) != FList.end();
}

std::shared_ptr<IProjectObject> TKWProjectObjectList::AquireObject(const std::string& name, const std::string& category) {
  std::shared_ptr<IProjectObject> object;
  std::shared_ptr<TProjectObjectLock> lock;
  {
    std::lock_guard<std::recursive_mutex> guard(FListLock);
    auto it = Find(name, category);
    if (it == FList.end()) return nullptr;
    if (!it->FLock) it->FLock = std::make_shared<TProjectObjectLock>();
    ++it->FLockRefCount;
    object = it->FProjectObject;
    lock = it->FLock;
  }
  // Waits outside the list lock, so a waiting thread does not block the list.
  lock->Enter();
  return object;
}

bool TKWProjectObjectList::ReleaseObject(const std::shared_ptr<IProjectObject>& object) {
  if (!object) return false;
  const void* id = Identity(object);
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  bool heldElsewhere = false;
  for (auto* items : {&FList, &FRetired}) {
    for (auto it = items->begin(); it != items->end(); ++it) {
      if (Identity(it->FProjectObject) != id || !it->FLock) continue;
      if (!it->FLock->HeldByCaller()) {
        heldElsewhere = true;
        continue;
      }
      it->FLock->Leave();
      if (--it->FLockRefCount == 0) {
        it->FLock.reset();
        if (items == &FRetired) FRetired.erase(it);
      }
      return true;
    }
  }
  // Releasing what another thread holds would let two threads use the object at once.
  if (heldElsewhere)
    TDiagnostics::Log()->Error("Release of project object \"%s\" (%s) refused: the calling thread does not hold it",
                               {object->Get_Name(), object->Get_Category()});
  return false;
}

int TKWProjectObjectList::GetCount() {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  return static_cast<int>(FList.size());
}

int TKWProjectObjectList::Get_Count() { return GetCount(); }

std::shared_ptr<IProjectObject> TKWProjectObjectList::FindObjectByName(const std::string& name) {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  for (const auto& item : FList)
    if (SameText(item.FProjectObject->Get_Name(), name)) return item.FProjectObject;
  return nullptr;
}

std::shared_ptr<IProjectObject> TKWProjectObjectList::ProjectObjects(int index) {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  if (index < 0 || index >= static_cast<int>(FList.size())) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FList[static_cast<size_t>(index)].FProjectObject;
}

int TKWProjectObjectList::LockRefCount(const std::string& name, const std::string& category) const {
  std::lock_guard<std::recursive_mutex> guard(FListLock);
  for (const auto& item : FList)
    if (Matches(item.FProjectObject, name, category)) return item.FLock ? item.FLockRefCount : 0;
  return 0;
}

TDispMemberKind TKWProjectObjectList::MemberKind(TDispID id) {
  switch (id) {
  case 200: return TDispMemberKind::dmkProperty;
  case 201: return TDispMemberKind::dmkMethod;
  case 202: return TDispMemberKind::dmkIndexedProperty;
  default: return TDispMemberKind::dmkUnknown;
  }
}

TDispID TKWProjectObjectList::GetIDOfName(const std::string& name) {
  if (SameText(name, "Count") || SameText(name, "Get_Count")) return 200;
  if (SameText(name, "FindObjectByName")) return 201;
  if (SameText(name, "ProjectObjects")) return 202;
  return DISPID_UNKNOWN;
}

bool TKWProjectObjectList::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  switch (id) {
  case 200:
    result = Variant(Get_Count());
    return true;
  case 201:
    if (argCount != 1) return false;
    result = Variant(std::shared_ptr<IInterface>(FindObjectByName(VarToStr(args[0]))));
    return true;
  case 202:
    if (argCount != 1) return false;
    result = Variant(std::shared_ptr<IInterface>(ProjectObjects(args[0].AsInteger())));
    return true;
  default:
    return false;
  }
}

} // namespace Orvel
