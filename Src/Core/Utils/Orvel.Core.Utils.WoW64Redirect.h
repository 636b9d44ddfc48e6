#pragma once
// The guard that turns file-system redirection of 32-bit programs off. Linux has no such
// redirection: the guard reports it unavailable and switching does nothing.
#include <memory>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IWow64Redirect : virtual IInterface {
  ORVEL_INTERFACE(IWow64Redirect);
  ~IWow64Redirect() override;
  virtual bool IsRedirectionAvailable() const = 0;
  virtual bool DisableRedirection() = 0;
  virtual bool RevertRedirection() = 0;
};

std::shared_ptr<IWow64Redirect> NewWow64Redirect();

} // namespace Orvel
