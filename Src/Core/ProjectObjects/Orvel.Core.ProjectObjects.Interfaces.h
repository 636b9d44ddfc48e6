#pragma once
// The project-object list as its owners see it, the design-time service through which a host
// lists a project's objects, and the process-wide slot that holds that service.
#include <memory>
#include <string>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

// The private side of a project's object list. An object is identified by its name and its
// category together, both compared without regard to case.
struct IKWProjectObjectListPrvIntf : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectObjectListPrvIntf);
  static constexpr const char* kIID = "{E8143366-67E0-425E-8FFE-19E14D4A942E}";
  ~IKWProjectObjectListPrvIntf() override;
  // Appends the object unless one of the same name and category is listed; nothing for none.
  virtual void AddObject(const std::shared_ptr<IProjectObject>& object) = 0;
  // Removes the first object of that name and category. One that is held or waited for stays
  // releasable by its holder.
  virtual void DeleteObject(const std::string& name, const std::string& category) = 0;
  // The object's index (and the object), or -1 (and nothing).
  virtual int GetObjectByName(const std::string& name, const std::string& category,
                              std::shared_ptr<IProjectObject>& object) = 0;
  virtual void Clear() = 0;
  // Reset on every object, in list order.
  virtual void ResetObjects() = 0;
  // False for an empty name.
  virtual bool IsDuplicateObject(const std::string& name, const std::string& category) = 0;
  // Waits until no other thread holds the object, then holds it (a thread may hold it more than
  // once); nothing, and nothing held, when there is no such object.
  virtual std::shared_ptr<IProjectObject> AquireObject(const std::string& name, const std::string& category) = 0;
  // Gives up one hold of the calling thread on the object (found by identity). False when
  // nothing was released: the object is not listed or not held, or another thread holds it,
  // which is refused and reported to the diagnostics log.
  virtual bool ReleaseObject(const std::shared_ptr<IProjectObject>& object) = 0;
  virtual int GetCount() = 0;
};

// What a project (or proxy) offers to reach its list's private side.
struct IGetProjectObjListPriv : virtual IInterface {
  ORVEL_INTERFACE(IGetProjectObjListPriv);
  ~IGetProjectObjListPriv() override;
  virtual std::shared_ptr<IKWProjectObjectListPrvIntf> GetProjObjListPriv() = 0;
};

// Lists a project's objects for a host's editors.
struct IProjectObjectDesignService : virtual IInterface {
  ORVEL_INTERFACE(IProjectObjectDesignService);
  static constexpr const char* kIID = "{780B4FD9-B9F4-4587-941B-4575E74C3CEC}";
  ~IProjectObjectDesignService() override;
  virtual std::shared_ptr<IProjectObject> GetRegisteredObject(const std::string& name, const std::string& category) = 0;
  // A new list of the project's objects of that category, in the project's order.
  virtual std::shared_ptr<IProjectObjectList> GetObjectList(const std::string& category) = 0;
};

struct IKWProjectObjectServiceImpl : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectObjectServiceImpl);
  static constexpr const char* kIID = "{C84A6B0C-4804-4E8E-B4C5-439C16C93F98}";
  ~IKWProjectObjectServiceImpl() override;
  virtual void SetProject(const std::shared_ptr<IKWProject>& project) = 0;
};

// The design service a host installed, or nothing; the design services of file sets, lists,
// property sets and XML objects read it.
std::shared_ptr<IProjectObjectDesignService> KWProjectObjectDesignServices();
void SetKWProjectObjectDesignServices(std::shared_ptr<IProjectObjectDesignService> service);

} // namespace Orvel
