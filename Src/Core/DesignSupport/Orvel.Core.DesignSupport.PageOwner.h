#pragma once
// How a page learns the dialog that owns it, for pages that follow their sibling pages.
#include <memory>

#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"

namespace Orvel {

// The host hands such a page the component that owns it; the page asks that component for
// IPropertyPageOwner and goes without its siblings when it does not answer.
struct IPropertyPageOwned : virtual IInterface {
  ORVEL_INTERFACE(IPropertyPageOwned);
  ~IPropertyPageOwned() override;
  virtual void SetPageOwner(const std::shared_ptr<IInterface>& owner) = 0;
};

} // namespace Orvel
