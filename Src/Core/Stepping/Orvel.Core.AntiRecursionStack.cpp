/*
 * Keeps a stack of names that refuses a name already on it, comparing upper-case forms but handing
 * back the spelling that was pushed.
 */
#include "Core/Stepping/Orvel.Core.AntiRecursionStack.h"

#include <algorithm>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"

namespace Orvel {

TKWAntiRecursionStack::~TKWAntiRecursionStack() = default;

bool TKWAntiRecursionStack::TryPush(const std::string& name) {
  std::string folded = AnsiUpperCase(name);
  // With "Build" on the stack, "BUILD" is refused and nothing is added, so a Pop that pairs with a
  // refused push would remove another caller's entry.
  if (std::any_of(FStack.begin(), FStack.end(), [&](const TEntry& e) { return e.Folded == folded; })) return false;
  FStack.push_back({name, std::move(folded)});
  return true;
}

std::string TKWAntiRecursionStack::Pop() {
  // An empty stack gives an empty string, not an error.
  if (FStack.empty()) return {};
  std::string top = std::move(FStack.back().Name);
  FStack.pop_back();
  return top;
}

void TKWAntiRecursionStack::Clear() { FStack.clear(); }

std::shared_ptr<IKWAntiRecursionStack> TAntiRecursionStack::CreateStack() {
  return TCoreIoC::Resolve<IKWAntiRecursionStack>();
}

} // namespace Orvel

namespace Orvel::AntiRecursionStack {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.AntiRecursionStack.RegisterTypes");
  TCoreIoCRegister::RegisterType<IKWAntiRecursionStack, TKWAntiRecursionStack>();
}

} // namespace Orvel::AntiRecursionStack
