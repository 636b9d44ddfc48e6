#include "Core/Contracts/Orvel.Core.Actions.Types.h"

namespace Orvel {

const std::array<const char*, 3> TIncludedAttributesVal = {"Files only", "Directories only", "Files & directories"};

} // namespace Orvel
