#include "Core/Utils/Orvel.Core.Utils.WoW64Redirect.h"

namespace Orvel {

IWow64Redirect::~IWow64Redirect() = default;

namespace {
class TNoRedirect : public IWow64Redirect {
public:
  bool IsRedirectionAvailable() const override { return false; }
  bool DisableRedirection() override { return false; }
  bool RevertRedirection() override { return false; }
};
} // namespace

std::shared_ptr<IWow64Redirect> NewWow64Redirect() { return std::make_shared<TNoRedirect>(); }

} // namespace Orvel
