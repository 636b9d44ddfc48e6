#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Interfaces.h"

#include <mutex>
#include <utility>

namespace Orvel {

IKWProjectObjectListPrvIntf::~IKWProjectObjectListPrvIntf() = default;
IGetProjectObjListPriv::~IGetProjectObjListPriv() = default;
IProjectObjectDesignService::~IProjectObjectDesignService() = default;
IKWProjectObjectServiceImpl::~IKWProjectObjectServiceImpl() = default;

namespace {

std::mutex& DesignServiceLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<IProjectObjectDesignService>& DesignServiceSlot() {
  static std::shared_ptr<IProjectObjectDesignService> slot;
  return slot;
}

} // namespace

std::shared_ptr<IProjectObjectDesignService> KWProjectObjectDesignServices() {
  std::lock_guard<std::mutex> guard(DesignServiceLock());
  return DesignServiceSlot();
}

void SetKWProjectObjectDesignServices(std::shared_ptr<IProjectObjectDesignService> service) {
  std::shared_ptr<IProjectObjectDesignService> old;
  {
    std::lock_guard<std::mutex> guard(DesignServiceLock());
    old = std::exchange(DesignServiceSlot(), std::move(service));
  }
  // `old` is released here, outside the lock.
}

} // namespace Orvel
