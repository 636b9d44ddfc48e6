#pragma once
// Run Target: runs another action list of the same project as a nested call, passing parameter
// values in and taking out-parameters back. The list is named by its target ID.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TRunActionListAction : public TKWAction,
                             public virtual IKWRunActionListAction,
                             public virtual ITargetIDReference,
                             public virtual IActionRenameVariableReferences,
                             public virtual IActionSearchInternals {
  ORVEL_CLASS(TRunActionListAction, TKWAction)
public:
  TRunActionListAction();
  ~TRunActionListAction() override;

  // ---- Stored form: the parameter values follow the child actions, when there are any.
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  // The older "Parameters" lines (name=value) become the parameter values.
  void Loaded() override;

  TKWActionType GetActionType() const override { return atRunActionListAction; }
  bool Execute() override;
  bool GetCanIgnoreFailure() const override { return false; }
  void StopSignalled() override;
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "RunActionList.html"; }
  int GetHelpTopicID() const override { return 1650; }
  // The errors of a failed nested run when there was one, else the action's own.
  std::string GetErrors() const override;
  std::string GetErrorActionDescription() const override;
  std::unique_ptr<TStringList> GetDefinedVariables() override;

  // ---- IKWRunActionListAction
  void SetErrorsInfo(const std::string& errorActionDescription, const std::string& errors) override;
  std::string GetActionListID() const override { return FActionListID; }
  void SetActionListID(const std::string& value) { FActionListID = value; }
  // ---- ITargetIDReference
  std::string GetReferencedTargetID() const override { return FActionListID; }
  void SetReferencedTargetID(const std::string& value) override { FActionListID = value; }
  // ---- Variables and search
  void RenameVariableReference(const TStringList& renames) override;
  void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) override;
  void DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) override;

  // Finds the project's list of that name and runs it from now on; raises when there is none.
  void SetActionListByName(const std::string& name);
  std::shared_ptr<ITargetParamValueList> GetTargetParamValueList() const { return FParamValues; }
  TStringList* GetOldParameters() const { return &FOldParameters; }

  std::string FActionListID;
  bool FFailIfActionListEmpty = false;
  bool FResetDependencyChain = false;

private:
  std::shared_ptr<ITarget> FindActionList() const;

  std::shared_ptr<ITargetParamValueList> FParamValues;
  mutable TStringList FOldParameters; // the older stored form, read into FParamValues by Loaded
  std::atomic<bool> FStopRequested{false};
  mutable std::mutex FErrorsLock;
  std::string FRunErrors;
  std::string FRunErrorActionDescription;
};

} // namespace Orvel

namespace Orvel::Actions::RunActionListAction {

void RegisterActions();

} // namespace Orvel::Actions::RunActionListAction
