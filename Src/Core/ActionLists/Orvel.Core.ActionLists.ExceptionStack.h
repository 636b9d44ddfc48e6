#pragma once
// The try blocks of an action-list run: one frame per entered Try action, which finds the
// block's Catch, Finally and End actions among the Try's following siblings and answers, on a
// failure, a stop of the build or an exit of the list, which action runs next.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

class TKWExceptionFrame : public virtual IKWExceptionFrame {
public:
  // Finds the block's actions at once; the frame starts in no section (ebNone).
  explicit TKWExceptionFrame(const std::shared_ptr<IKWAction>& tryAction);
  ~TKWExceptionFrame() override;

  std::shared_ptr<IKWAction> GetTryAction() const override { return FTryAction; }
  void SetTryAction(const std::shared_ptr<IKWAction>& value) override;
  std::shared_ptr<IKWAction> GetCatchAction() const override { return FCatchAction; }
  std::shared_ptr<IKWAction> GetFinallyAction() const override { return FFinallyAction; }
  std::shared_ptr<IKWAction> GetEndAction() const override { return FEndAction; }
  bool GetStopOccurred() const override { return FStopOccurred; }
  TKWExceptionBlockType GetCurrentBlock() const override { return FCurrentBlock; }
  std::shared_ptr<IKWAction> HandleAction_ExitActionList() override;
  std::shared_ptr<IKWAction> HandleException(const std::string& errorActionDesc, const std::string& errorMsg) override;
  std::shared_ptr<IKWAction> HandleStopBuild(bool runResult) override;
  bool ExceptionOccurred() const override { return FExceptionOccurred; }
  void StartBlock(const std::shared_ptr<IKWAction>& value) override;

private:
  // The Finally action, else the End action (or none).
  std::shared_ptr<IKWAction> FinallyOrEnd() const { return FFinallyAction ? FFinallyAction : FEndAction; }

  std::shared_ptr<IKWAction> FTryAction;
  std::shared_ptr<IKWAction> FCatchAction;
  std::shared_ptr<IKWAction> FFinallyAction;
  std::shared_ptr<IKWAction> FEndAction;
  TKWExceptionBlockType FCurrentBlock = ebNone;
  bool FExceptionOccurred = false;
  bool FStopOccurred = false;
};

class TKWActionExceptionBlockStack : public virtual IKWActionExceptionBlockStack {
public:
  ~TKWActionExceptionBlockStack() override;
  void PushTry(const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IKWExceptionFrame> Pop() override;
  std::shared_ptr<IKWExceptionFrame> Peek() const override;
  int Depth() const override { return static_cast<int>(FStack.size()); }
  void Clear() override { FStack.clear(); }

private:
  std::vector<std::shared_ptr<IKWExceptionFrame>> FStack; // the last entry is the top
};

// The first following sibling of `action` that is neither disabled nor a comment, or none.
std::shared_ptr<IKWAction> NextSignificantSibling(const std::shared_ptr<IKWAction>& action);
// The same walk towards the preceding siblings.
std::shared_ptr<IKWAction> PrevSignificantSibling(const std::shared_ptr<IKWAction>& action);

} // namespace Orvel
