#pragma once
// The action service: the process-wide registry of action types. This first cut keeps what the
// action base class asks of it: registration by class (forwarded to the serialization registry),
// the class of an action name, the package of a type (the core's types are "Core") and image
// indexes (no images yet: every type answers -1).
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

using TKWActionClass = const TClassInfo*;

struct ICoreActionService : virtual IInterface {
  ORVEL_INTERFACE(ICoreActionService);
  ~ICoreActionService() override;
  // A second registration of a class is ignored.
  virtual void RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                                   const std::string& imageResourceName = {}) = 0;
  // The class of the type with that action name (ignoring case), or none.
  virtual TKWActionClass FindActionClass(const std::string& actionName) const = 0;
};

struct IActionServiceInternal : virtual IInterface {
  ORVEL_INTERFACE(IActionServiceInternal);
  ~IActionServiceInternal() override;
  virtual TKWActionClass FindActionClass(const std::string& actionName) const = 0;
  virtual std::string GetActionPackage(const std::string& actionName) const = 0;
  virtual std::string GetActionPackageByTypeID(const std::string& typeKey) const = 0;
  virtual std::string GetCurrentPackage() const = 0;
  virtual void SetCurrentPackage(const std::string& package) = 0;
  virtual std::string GetActionNameByTypeID(const std::string& typeKey) const = 0;
};

struct ICoreActionImageManager : virtual IInterface {
  ORVEL_INTERFACE(ICoreActionImageManager);
  ~ICoreActionImageManager() override;
  virtual int GetImageIndexByTypeID(const std::string& typeKey) const = 0;
  virtual int GetImageIndexByClass(TKWActionClass actionClass) const = 0;
  virtual int GetImageIndexByClassName(const std::string& typeKey) const = 0;
  virtual void AssignImageIndex(const std::shared_ptr<IKWAction>& action) const = 0;
};

class TCoreActionService : public virtual ICoreActionService,
                           public virtual IActionServiceInternal,
                           public virtual ICoreActionImageManager {
public:
  ~TCoreActionService() override;
  void RegisterActionClass(const std::string& category, TKWActionClass actionClass,
                           const std::string& imageResourceName) override;
  TKWActionClass FindActionClass(const std::string& actionName) const override;
  std::string GetActionPackage(const std::string& actionName) const override;
  std::string GetActionPackageByTypeID(const std::string& typeKey) const override;
  std::string GetCurrentPackage() const override;
  void SetCurrentPackage(const std::string& package) override;
  std::string GetActionNameByTypeID(const std::string& typeKey) const override;
  int GetImageIndexByTypeID(const std::string& typeKey) const override;
  int GetImageIndexByClass(TKWActionClass actionClass) const override;
  int GetImageIndexByClassName(const std::string& typeKey) const override;
  void AssignImageIndex(const std::shared_ptr<IKWAction>& action) const override;

private:
  struct TTypeData {
    TKWActionClass ActionClass = nullptr;
    std::string Name, Category, Package, ActionTypeID, Keywords;
    int ImageIndex = -1;
  };
  const TTypeData* ByKey(const std::string& key) const;
  const TTypeData* ByName(const std::string& name) const;

  mutable std::mutex FLock; // packages register on the host thread while builds look types up
  std::vector<std::unique_ptr<TTypeData>> FTypes;
  std::unordered_map<std::string, TTypeData*> FTypesByName, FTypesByKey; // lower-case keys
  std::string FCurrentPackage = "Core";
};

std::shared_ptr<ICoreActionService> ActionService();
// Stops with an assertion naming Orvel.Core.Actions.Service.Internal when unsupported.
std::shared_ptr<IActionServiceInternal> ActionServiceInternal();
// None when the service has no image manager (or none is registered yet).
std::shared_ptr<ICoreActionImageManager> ActionImageManager();

} // namespace Orvel

namespace Orvel::Actions::Service {

void RegisterTypes();
// Drops the kept instance; a later ActionService() makes a new one.
void Shutdown();

} // namespace Orvel::Actions::Service
