#include "Core/CustomActions/Orvel.Core.Actions.Custom.Register.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

std::shared_ptr<ICoreCustomActionRegister> CustomActionRegister() {
  auto reg = std::dynamic_pointer_cast<ICoreCustomActionRegister>(ActionService());
  if (!reg) throw EAssertionFailed("Assertion failure (Orvel.Core.Actions.Custom.Register)");
  return reg;
}

} // namespace Orvel
