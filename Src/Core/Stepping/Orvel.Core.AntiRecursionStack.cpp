#include "Core/Stepping/Orvel.Core.AntiRecursionStack.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"

namespace Orvel {

TKWAntiRecursionStack::TKWAntiRecursionStack() : FStack(false, TDuplicates::dupAccept, false) {}

TKWAntiRecursionStack::~TKWAntiRecursionStack() = default;

bool TKWAntiRecursionStack::TryPush(const std::string& name) {
  if (FStack.IndexOf(name) >= 0) return false;
  FStack.Insert(0, name);
  return true;
}

std::string TKWAntiRecursionStack::Pop() {
  if (FStack.Count() == 0) return {};
  std::string top = FStack[0];
  FStack.Delete(0);
  return top;
}

void TKWAntiRecursionStack::Clear() { FStack.Clear(); }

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
