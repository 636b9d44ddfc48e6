#pragma once
// Action Group: runs its children in order and gives them a scope of local variables. The
// group's namespace hangs under the namespace of the action it sits in; its variables are stored
// as children of the group, before the child actions.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TGroupAction : public TKWAction, public virtual IActionSearchInternals, public virtual IOwnsVariableNamespace {
  ORVEL_CLASS(TGroupAction, TKWAction)
public:
  TGroupAction();
  ~TGroupAction() override;

  // Persistence: the local variables, then what the base writes.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;

  bool Execute() override { return true; }
  // Also when the group is taken out of the tree: a group without a parent has no parent namespace.
  void SetParent(const std::shared_ptr<IKWAction>& value) override;
  void HandleParentChanged() override;
  bool ActionHasVariables() const override;
  std::string GetQuickHelpFilename() const override { return "ActionGroup.html"; }
  int GetHelpTopicID() const override { return 508; }
  std::unique_ptr<TStringList> GetDefinedVariables() override;
  void ResetLocalVariables() override { ResetLocalVariablesEx(true); }
  void ResetLocalVariablesEx(bool raiseErrors) override;
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override { return FNameSpace; }

  // IOwnsVariableNamespace
  void UpdateNamespaceParent() override;
  // IActionSearchInternals: the local variables' names and default values.
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) override;
  void DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) override;

protected:
  std::shared_ptr<IVariableNameSpace> FNameSpace;
};

} // namespace Orvel

namespace Orvel::Actions::GroupAction {

void RegisterAction();

} // namespace Orvel::Actions::GroupAction
