#pragma once
// The recursion guard of one top-level expansion or reset.
#include <vector>

#include "Core/Variables/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

class TVariableAntiRecursion : public virtual IVariableAntiRecursion {
public:
  bool TryPushVariable(const std::string& name) override;
  bool TryPopVariable(const std::string& name) override;
  size_t Depth() const { return FAntiRecursionStack.size(); }

private:
  std::vector<std::string> FAntiRecursionStack;
};

} // namespace Orvel
