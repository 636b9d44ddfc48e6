#include "FlowTestSupport.h"

#include "Core/Orvel.Core.Init.h"

namespace FlowTest {

ORVEL_DEFINE_CLASS(TMarkAction, b) {
  KWActionInfo(b, "Mark", "test");
  b.ClassAttr<SerializeAsAttribute>("action.test.mark");
}

bool TMarkAction::Execute() {
  if (Work) Work(*this);
  if (Trail) Trail->push_back(ShowVariable.empty() ? Name : Name + "=" + GetVariableAsString(ShowVariable));
  return Result;
}

void InitFlowTests() {
  InitCore();
  RegisterAction<TMarkAction>("Tests");
}

TFlowWalker::TFlowWalker() {
  InitFlowTests();
  Root->SetVariableNameSpace(NS);
}

std::shared_ptr<TMarkAction> TFlowWalker::Mark(const std::string& name, const std::shared_ptr<IKWAction>& parent,
                                               const std::string& showVariable) {
  auto mark = Add<TMarkAction>(parent);
  mark->Name = name;
  mark->ShowVariable = showVariable;
  mark->Trail = &Trail;
  return mark;
}

bool TFlowWalker::Run() {
  Root->ResetBuildStatus();
  Trail.clear();
  Executed.clear();
  Context = std::make_shared<Orvel::Testing::TRecordingContext>();
  std::shared_ptr<IKWAction> current = Root->GetFirstExcutableChildAction();
  for (int guard = 0; current && guard < 500; ++guard) {
    auto action = std::dynamic_pointer_cast<TKWAction>(current);
    action->StartAction(Context);
    auto condition = Conditions.find(action.get());
    if (condition != Conditions.end() && !condition->second()) {
      action->SetActionStatus(bsSkipped);
    } else {
      Executed.push_back(current);
      const bool ok = action->DoExecute();
      action->EndAction(ok);
      if (!ok && !action->GetIgnoreFailure()) return false;
    }
    auto next = action->GetNextAction(Context, current);
    // The runner resets a loop's descendants after an Exit Loop left it.
    if (action->GetActionType() == atExitLoop && action->GetActionStatus() == bsCompleted)
      if (auto exit = std::dynamic_pointer_cast<IKWExitLoopAction>(current))
        if (auto loop = exit->GetLoopAction()) loop->ResetChildrenAtRuntime(true);
    current = next;
  }
  return true;
}

std::vector<std::string> TFlowWalker::Errors() const {
  std::vector<std::string> out;
  for (const auto& l : Context->Lines())
    if (l.Tag == TStatusTag::Error) out.push_back(l.Text);
  return out;
}

bool TFlowWalker::Logged(const std::string& text) const {
  for (const auto& l : Context->Lines())
    if (l.Text == text) return true;
  return false;
}

} // namespace FlowTest
