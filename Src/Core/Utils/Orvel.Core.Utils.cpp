#include "Core/Utils/Orvel.Core.Utils.h"

#include "Core/Utils/Orvel.Core.Rtl.Guid.h"

namespace Orvel {

std::string NewGUIDString() { return GUIDToString(CreateGUID()); }

} // namespace Orvel
