#include "Core/Actions/Orvel.Core.Actions.Interfaces.h"

namespace Orvel {

IKWActionInternal::~IKWActionInternal() = default;

} // namespace Orvel
