#include "Core/Utils/Orvel.Core.Utils.Tree.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ETreeNodeAlreadyExists);

} // namespace Orvel
