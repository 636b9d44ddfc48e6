#pragma once
// Stack/Queue Iterator: a loop that takes one text off a project's stack or queue per pass, puts
// it into a variable and runs its child actions, until the list is empty. Texts that the children
// push during the loop are taken in later passes. It steers the walk itself through its
// next-action answers (naSelf after the children, naDelegateToParent once the list is empty).
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TStackQueueIteratorAction : public TKWAction,
                                  public virtual IKWIteratorAction,
                                  public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TStackQueueIteratorAction, TKWAction)
public:
  TStackQueueIteratorAction();
  ~TStackQueueIteratorAction() override;

  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\StackAndQueues.html"; }
  int GetHelpTopicID() const override { return 7080; }

  // IKWIteratorAction: Exit Loop ends the loop after the current pass.
  void ExitLoop() override { FFinished = true; }
  bool IsLoopAction() const override { return true; }
  // IKWActionNeedsRuntimeReset: a new build or an enclosing loop's next pass starts afresh.
  void Reset() override;

  const std::string& GetListName() const { return FListName; }
  void SetListName(const std::string& value) { FListName = value; }
  bool GetExpandVariables() const { return FExpandVariables; }
  void SetExpandVariables(bool value) { FExpandVariables = value; }
  const TVariableName& GetKWVariable() const { return FKWVariable; }
  void SetKWVariable(const TVariableName& value) { FKWVariable = value; }
  bool GetVariableNotCompulsory() const { return FVariableNotCompulsory; }
  void SetVariableNotCompulsory(bool value) { FVariableNotCompulsory = value; }
  bool GetFailIfNoIterations() const { return FFailIfNoIterations; }
  void SetFailIfNoIterations(bool value) { FFailIfNoIterations = value; }

  // The texts taken in the current loop.
  int GetIterationCount() const { return FCount; }

private:
  std::string FListName;
  bool FExpandVariables = false;
  TVariableName FKWVariable;
  bool FVariableNotCompulsory = false;
  bool FFailIfNoIterations = false;

  // Run state: the loop is over (list empty or Exit Loop), and the texts taken in this loop.
  bool FFinished = false;
  int FCount = 0;
};

} // namespace Orvel

namespace Orvel::Actions::ListTypeIteratorAction {

// Also reads the older stored class name "TListIteratorAction" as this iterator.
void RegisterAction();

} // namespace Orvel::Actions::ListTypeIteratorAction
