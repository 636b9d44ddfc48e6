#pragma once
// A project's objects: the named build data (property sets, file sets, lists, XML objects) that
// actions define while a project runs, in the order they were added. Actions in parallel
// branches take turns on one object through AquireObject and ReleaseObject.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"

namespace Orvel {

class TProjectObjectLock;

class TKWProjectObjectList : public TKWInterfacedDispatchWrapper,
                             public virtual IKWProjectObjectListPrvIntf,
                             public virtual IProjectObjectList {
  ORVEL_CLASS(TKWProjectObjectList, TKWInterfacedDispatchWrapper)
public:
  TKWProjectObjectList();
  ~TKWProjectObjectList() override;

  void AddObject(const std::shared_ptr<IProjectObject>& object) override;
  void DeleteObject(const std::string& name, const std::string& category) override;
  int GetObjectByName(const std::string& name, const std::string& category, std::shared_ptr<IProjectObject>& object) override;
  void Clear() override;
  void ResetObjects() override;
  bool IsDuplicateObject(const std::string& name, const std::string& category) override;
  std::shared_ptr<IProjectObject> AquireObject(const std::string& name, const std::string& category) override;
  bool ReleaseObject(const std::shared_ptr<IProjectObject>& object) override;
  int GetCount() override;

  int Get_Count() override;
  std::shared_ptr<IProjectObject> FindObjectByName(const std::string& name) override;
  std::shared_ptr<IProjectObject> ProjectObjects(int index) override;

  // The holds and waits on the listed object not yet released; 0 once it has no lock object.
  int LockRefCount(const std::string& name, const std::string& category) const;

protected:
  // "Count" or "Get_Count" 200, "FindObjectByName" 201, "ProjectObjects" 202.
  TDispID GetIDOfName(const std::string& name) override;
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  TDispMemberKind MemberKind(TDispID id) override;

private:
  struct TListItem {
    std::shared_ptr<IProjectObject> FProjectObject;
    int FLockRefCount = 0;                    // acquisitions not yet released, waits included
    std::shared_ptr<TProjectObjectLock> FLock; // from the first acquisition until the count is 0
  };
  std::vector<TListItem>::iterator Find(const std::string& name, const std::string& category);
  // Keeps an item that is held or waited for releasable after it leaves the list.
  void Retire(TListItem&& item);

  mutable std::recursive_mutex FListLock;
  std::vector<TListItem> FList;
  std::vector<TListItem> FRetired;
};

} // namespace Orvel
