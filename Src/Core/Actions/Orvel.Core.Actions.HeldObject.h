#pragma once
// Runs work on a project object that the caller holds through the project-object service and
// gives the object back however the work ends.
#include <memory>
#include <utility>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"

namespace Orvel {

template <class TWork>
auto WithHeldObject(const std::shared_ptr<IProjectObjectService>& service, const std::shared_ptr<IProjectObject>& object,
                    TWork&& work) -> decltype(work()) {
  struct TRelease {
    const std::shared_ptr<IProjectObjectService>& Service;
    const std::shared_ptr<IProjectObject>& Object;
    ~TRelease() {
      if (Service) Service->ReleaseObject(Object);
    }
  } release{service, object};
  return std::forward<TWork>(work)();
}

} // namespace Orvel
