#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"

#include <algorithm>

namespace Orvel {

bool TVariableAntiRecursion::TryPushVariable(const std::string& name) {
  if (std::find(FAntiRecursionStack.begin(), FAntiRecursionStack.end(), name) != FAntiRecursionStack.end()) return false;
  FAntiRecursionStack.push_back(name);
  return true;
}

bool TVariableAntiRecursion::TryPopVariable(const std::string& name) {
  if (FAntiRecursionStack.empty() || FAntiRecursionStack.back() != name) return false;
  FAntiRecursionStack.pop_back();
  return true;
}

} // namespace Orvel
