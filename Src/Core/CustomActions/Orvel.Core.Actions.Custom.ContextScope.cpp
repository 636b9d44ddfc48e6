#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextScope.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"

namespace Orvel {

std::shared_ptr<IActionInfo> NewActionInfo(TKWAction& action, const std::shared_ptr<IPropertyStore>& store) {
  return std::make_shared<TKWActionInfo>(&action, store);
}

} // namespace Orvel
