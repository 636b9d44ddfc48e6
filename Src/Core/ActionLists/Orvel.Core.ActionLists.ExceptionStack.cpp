#include "Core/ActionLists/Orvel.Core.ActionLists.ExceptionStack.h"

namespace Orvel {

namespace {

constexpr const char* kUnit = "Orvel.Core.ActionLists.ExceptionStack";

bool IsSignificant(const IKWAction& action) { return action.GetEnabled() && action.GetActionType() != atCommentAction; }

bool IsKind(const std::shared_ptr<IKWAction>& action, TKWActionType kind) { return action && action->GetActionType() == kind; }

} // namespace

std::shared_ptr<IKWAction> NextSignificantSibling(const std::shared_ptr<IKWAction>& action) {
  for (auto next = action ? action->GetNextSibling() : nullptr; next; next = next->GetNextSibling())
    if (IsSignificant(*next)) return next;
  return nullptr;
}

std::shared_ptr<IKWAction> PrevSignificantSibling(const std::shared_ptr<IKWAction>& action) {
  for (auto prev = action ? action->GetPrevSibling() : nullptr; prev; prev = prev->GetPrevSibling())
    if (IsSignificant(*prev)) return prev;
  return nullptr;
}

// ---- TKWExceptionFrame --------------------------------------------------------------------------

TKWExceptionFrame::TKWExceptionFrame(const std::shared_ptr<IKWAction>& tryAction) { SetTryAction(tryAction); }

TKWExceptionFrame::~TKWExceptionFrame() = default;

void TKWExceptionFrame::SetTryAction(const std::shared_ptr<IKWAction>& value) {
  ORVEL_ASSERT(value != nullptr, std::string("An exception frame needs its Try action (") + kUnit + ")");
  FTryAction = value;
  FCatchAction.reset();
  FFinallyAction.reset();
  FEndAction.reset();
  FExceptionOccurred = false;
  FStopOccurred = false;
  FCurrentBlock = ebNone;

  auto next = NextSignificantSibling(FTryAction);
  if (IsKind(next, atCatchAction)) {
    FCatchAction = next;
    if (auto c = std::dynamic_pointer_cast<IKWCatchAction>(FCatchAction)) c->SetException(false);
    auto afterCatch = NextSignificantSibling(FCatchAction);
    if (IsKind(afterCatch, atFinallyAction))
      FFinallyAction = afterCatch;
    else if (IsKind(afterCatch, atEndAction))
      FEndAction = afterCatch;
  } else if (IsKind(next, atFinallyAction)) {
    FFinallyAction = next;
  }
  if (FFinallyAction) {
    auto afterFinally = NextSignificantSibling(FFinallyAction);
    if (IsKind(afterFinally, atEndAction)) FEndAction = afterFinally;
  }
  if (FEndAction)
    if (auto e = std::dynamic_pointer_cast<IKWEndAction>(FEndAction)) e->SetException(false);
}

void TKWExceptionFrame::StartBlock(const std::shared_ptr<IKWAction>& value) {
  ORVEL_ASSERT(value != nullptr, std::string("StartBlock needs an action (") + kUnit + ")");
  switch (value->GetActionType()) {
  case atTryAction:
    FCurrentBlock = ebTry;
    FExceptionOccurred = false;
    FStopOccurred = false;
    break;
  case atCatchAction:
    FCurrentBlock = ebCatch;
    FExceptionOccurred = false; // the failure is handled now
    FStopOccurred = false;
    break;
  case atFinallyAction:
    // The pending flags stay, so that the End action learns what the finally section ran for.
    FCurrentBlock = ebFinally;
    break;
  default:
    throw Exception("Invalid action passed to TKWExceptionFrame.StartBlock");
  }
}

std::shared_ptr<IKWAction> TKWExceptionFrame::HandleException(const std::string& errorActionDesc, const std::string& errorMsg) {
  FExceptionOccurred = true;
  std::shared_ptr<IKWAction> next;
  switch (FCurrentBlock) {
  case ebNone:
    return nullptr; // the failure stays pending
  case ebTry:
    if (FCatchAction) {
      if (auto c = std::dynamic_pointer_cast<IKWCatchAction>(FCatchAction)) {
        c->SetErrors(errorActionDesc, errorMsg);
        c->SetException(true);
      }
      FExceptionOccurred = false;
      return FCatchAction;
    }
    next = FinallyOrEnd();
    break;
  case ebCatch:
    next = FinallyOrEnd();
    break;
  case ebFinally:
    next = FEndAction;
    break;
  }
  if (auto e = std::dynamic_pointer_cast<IKWEndAction>(FEndAction)) {
    e->StoreErrors(errorActionDesc, errorMsg);
    e->SetException(true);
    e->SetRunResult(false);
  }
  return next;
}

std::shared_ptr<IKWAction> TKWExceptionFrame::HandleStopBuild(bool runResult) {
  FStopOccurred = true;
  std::shared_ptr<IKWAction> next;
  switch (FCurrentBlock) {
  case ebNone:
    return nullptr;
  case ebTry:
  case ebCatch:
    next = FinallyOrEnd();
    break;
  case ebFinally:
    next = FEndAction;
    break;
  }
  if (auto e = std::dynamic_pointer_cast<IKWEndAction>(FEndAction)) {
    e->SetStopBuild(true);
    e->SetRunResult(runResult);
  }
  return next;
}

std::shared_ptr<IKWAction> TKWExceptionFrame::HandleAction_ExitActionList() {
  switch (FCurrentBlock) {
  case ebTry:
  case ebCatch:
    return FinallyOrEnd();
  case ebFinally:
    return FEndAction;
  case ebNone:
    break;
  }
  return nullptr;
}

// ---- TKWActionExceptionBlockStack ----------------------------------------------------------------

TKWActionExceptionBlockStack::~TKWActionExceptionBlockStack() = default;

void TKWActionExceptionBlockStack::PushTry(const std::shared_ptr<IKWAction>& action) {
  auto frame = std::make_shared<TKWExceptionFrame>(action);
  FStack.push_back(frame);
  frame->StartBlock(action);
}

std::shared_ptr<IKWExceptionFrame> TKWActionExceptionBlockStack::Pop() {
  if (FStack.empty()) return nullptr;
  auto top = FStack.back();
  FStack.pop_back();
  return top;
}

std::shared_ptr<IKWExceptionFrame> TKWActionExceptionBlockStack::Peek() const { return FStack.empty() ? nullptr : FStack.back(); }

} // namespace Orvel
