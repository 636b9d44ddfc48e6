/*
 * Keeps the names now being expanded or reset as a stack, so that a name met again inside its own
 * expansion is refused instead of looping. A push that returns true needs a pop of the same name,
 * in reverse order.
 */
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"

#include <algorithm>

namespace Orvel {

bool TVariableAntiRecursion::TryPushVariable(const std::string& name) {
  const auto top = FAntiRecursionStack.begin() + static_cast<std::ptrdiff_t>(FDepth);
  // Only the live part is searched; names above FDepth are leftovers of earlier pops and must not
  // count as active.
  if (std::find(FAntiRecursionStack.begin(), top, name) != top) return false;
  if (FDepth < FAntiRecursionStack.size())
    FAntiRecursionStack[FDepth] = name;
  else
    FAntiRecursionStack.push_back(name);
  ++FDepth;
  return true;
}

bool TVariableAntiRecursion::TryPopVariable(const std::string& name) {
  if (FDepth == 0 || FAntiRecursionStack[FDepth - 1] != name) return false;
  --FDepth;
  return true;
}

} // namespace Orvel
