#pragma once
// The anti-recursion stack service: every resolution of IKWAntiRecursionStack gives a new,
// independent stack. (The expander's per-expansion guard, TVariableAntiRecursion, is a different
// contract: lower-cased names compared exactly, and a pop that must name the top.)
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include <vector>

namespace Orvel {

class TKWAntiRecursionStack : public virtual IKWAntiRecursionStack {
public:
  ~TKWAntiRecursionStack() override;
  bool TryPush(const std::string& name) override;
  std::string Pop() override;
  void Clear() override;

private:
  struct TEntry {
    std::string Name;
    std::string Folded; // locale upper case, what names are compared by
  };
  // The top is the last entry.
  std::vector<TEntry> FStack;
};

class TAntiRecursionStack {
public:
  TAntiRecursionStack() = delete;
  // A new stack from the service container.
  static std::shared_ptr<IKWAntiRecursionStack> CreateStack();
};

} // namespace Orvel

namespace Orvel::AntiRecursionStack {

// Registers TKWAntiRecursionStack for IKWAntiRecursionStack (a new object per resolution).
void RegisterTypes();

} // namespace Orvel::AntiRecursionStack
