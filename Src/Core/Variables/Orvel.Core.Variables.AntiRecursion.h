#pragma once
// The recursion guard of one top-level expansion or reset.
#include <memory>
#include <vector>

#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

class TVariableAntiRecursion : public virtual IVariableAntiRecursion {
public:
  bool TryPushVariable(const std::string& name) override;
  bool TryPopVariable(const std::string& name) override;
  bool IsEmpty() const override { return FDepth == 0; }
  size_t Depth() const { return FDepth; }

private:
  // The names below FDepth are on the stack; the strings above it are kept for their storage,
  // so the pushes and pops of one expansion do not allocate again and again.
  std::vector<std::string> FAntiRecursionStack;
  size_t FDepth = 0;
};

// A caller's guard handed to code that takes a shared pointer, without taking ownership: the
// caller keeps it alive for as long as that code runs.
inline std::shared_ptr<IVariableAntiRecursion> BorrowAntiRecursion(IVariableAntiRecursion& guard) {
  return std::shared_ptr<IVariableAntiRecursion>(std::shared_ptr<void>(), &guard);
}

} // namespace Orvel
