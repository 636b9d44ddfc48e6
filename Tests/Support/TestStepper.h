#pragma once
// A stepper for the tests: a stack of targets under a lock, a clearable token and a step mode.
// ProcessCommands pushes the target, lets it process its commands and pops it again, even when
// it raises. How run-state updates reach the targets is each test's own (UpdateStackTarget).
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.CancellationToken.Impl.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace KWTest {

class TTestStepperBase : public Orvel::TWeakReferencedObject, public virtual Orvel::IStepper {
public:
  std::shared_ptr<Orvel::TCancellationToken> Token = std::make_shared<Orvel::TCancellationToken>();
  std::atomic<Orvel::TSteppingMode> StepMode{Orvel::TSteppingMode::None};

  void PushTarget(const std::shared_ptr<Orvel::IStepperTarget>& target) override {
    if (!target) throw Orvel::Exception("Nil target is being pushed on the stack!");
    std::lock_guard guard(FLock);
    FStack.push_back(target);
  }
  std::shared_ptr<Orvel::IStepperTarget> PopTarget() override {
    std::lock_guard guard(FLock);
    if (FStack.empty()) return nullptr;
    auto top = FStack.back();
    FStack.pop_back();
    return top;
  }
  std::shared_ptr<Orvel::IStepperTarget> PeekTarget() override {
    std::lock_guard guard(FLock);
    return FStack.empty() ? nullptr : FStack.back();
  }
  int TargetCount() override {
    std::lock_guard guard(FLock);
    return static_cast<int>(FStack.size());
  }
  void ProcessCommands(const std::shared_ptr<Orvel::IStepperTarget>& target, Orvel::TSteppingMode stepMode,
                       const std::shared_ptr<Orvel::IKWAction>& firstAction) override {
    PushTarget(target);
    try {
      target->ProcessCommands(SharedAs<Orvel::IStepper>(), stepMode, firstAction);
    } catch (...) {
      PopTarget();
      throw;
    }
    PopTarget();
  }
  std::shared_ptr<Orvel::ICancellationToken> GetCancellationToken() override { return Token; }
  Orvel::TSteppingMode GetStepMode() const override { return StepMode.load(); }

private:
  std::mutex FLock;
  std::vector<std::shared_ptr<Orvel::IStepperTarget>> FStack;
};

} // namespace KWTest
