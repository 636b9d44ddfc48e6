#pragma once
// The four actions of a try block, siblings in this order: Try (its children are guarded), Catch
// (its children run for a failure), Finally (its children always run) and End. They check the
// block's shape and hold the per-run state that the action-list runner's exception frames set.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"

namespace Orvel {

// Raised by the structure checks of the block actions.
ORVEL_DECLARE_EXCEPTION(EProjectStructure, Exception);

class TKWExceptionBlockAction : public TKWFlowControlAction {
  ORVEL_CLASS(TKWExceptionBlockAction, TKWFlowControlAction)
public:
  ~TKWExceptionBlockAction() override;
  // Raises EProjectStructure when the block around this action is malformed.
  virtual void CheckProjectStructure() const = 0;
  // Reports a malformed block as "Project Structure".
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool GetCanIgnoreFailure() const override { return false; }
  std::string GetQuickHelpFilename() const override { return "trycatchfinally.html"; }
  int GetHelpTopicID() const override { return 3060; }

protected:
  // Runs the structure check; a malformed block is logged as an error and fails the action.
  bool CheckStructureForRun();
};

class TKWTryAction : public TKWExceptionBlockAction, public virtual IKWTryAction, public virtual IKWActionNeedsRuntimeReset {
  ORVEL_CLASS(TKWTryAction, TKWExceptionBlockAction)
public:
  ~TKWTryAction() override;
  TKWActionType GetActionType() const override { return atTryAction; }
  void CheckProjectStructure() const override;
  bool Execute() override;
  void ResetBuildStatus() override;
  bool GetException() const override { return FException; }
  void SetException(bool value) override { FException = value; }
  // A new pass of the block starts without retries.
  void Reset() override { SetRetryCount(0); }

private:
  bool FException = false;
};

class TKWExceptAction : public TKWExceptionBlockAction, public virtual IKWCatchAction {
  ORVEL_CLASS(TKWExceptAction, TKWExceptionBlockAction)
public:
  ~TKWExceptAction() override;
  TKWActionType GetActionType() const override { return atCatchAction; }
  void CheckProjectStructure() const override;
  bool Execute() override;
  void ResetBuildStatus() override;
  // Before the children: without a handed-over failure the children are skipped; the flag is
  // cleared there, so the children run once per failure.
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;

  void SetException(bool value) override { FException = value; }
  bool GetException() const override { return FException; }
  void SetErrors(const std::string& errorActionDescription, const std::string& errorText) override;
  std::string GetHandedErrors() const { return FErrorText; }
  std::string GetHandedErrorAction() const { return FErrorActionDescription; }

  std::string FErrorsVariableName;
  std::string FErrorActionVariableName;
  bool FAppendErrors = false;

private:
  bool FException = false;
  std::string FErrorText;
  std::string FErrorActionDescription;
};

class TKWFinallyAction : public TKWExceptionBlockAction, public virtual IKWFinallyAction {
  ORVEL_CLASS(TKWFinallyAction, TKWExceptionBlockAction)
public:
  ~TKWFinallyAction() override;
  TKWActionType GetActionType() const override { return atFinallyAction; }
  void CheckProjectStructure() const override;
  bool Execute() override { return CheckStructureForRun(); }
};

class TKWEndBlockAction : public TKWExceptionBlockAction, public virtual IKWEndAction {
  ORVEL_CLASS(TKWEndBlockAction, TKWExceptionBlockAction)
public:
  ~TKWEndBlockAction() override;
  TKWActionType GetActionType() const override { return atEndAction; }
  void CheckProjectStructure() const override;
  bool Execute() override;
  void ResetBuildStatus() override;
  // The failed action's description when a failure was stored, else the base class's.
  std::string GetErrorActionDescription() const override;

  void SetRunResult(bool value) override { FRunResult = value; }
  bool GetRunResult() const override { return FRunResult; }
  void SetException(bool value) override { FException = value; }
  bool GetException() const override { return FException; }
  void SetStopBuild(bool value) override { FStopBuild = value; }
  bool GetStopBuild() const override { return FStopBuild; }
  void StoreErrors(const std::string& errorActionDescription, const std::string& errorText) override;

private:
  bool FRunResult = true;
  bool FException = false;
  bool FStopBuild = false;
  std::string FErrorActionDescription;
  std::string FErrorText;
};

// Raise Exception: always fails, logging its message, so that the enclosing try block takes over.
class TKWRaiseExceptionAction : public TKWFlowControlAction {
  ORVEL_CLASS(TKWRaiseExceptionAction, TKWFlowControlAction)
public:
  ~TKWRaiseExceptionAction() override;
  // Logs the expanded message when it is not empty; the action fails in every case.
  bool Execute() override;
  // The failure goes to the enclosing block like any other.
  bool GetIsErrorFatal() const override { return false; }
  std::string GetFormattedDescription() const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "RaiseException.html"; }
  int GetHelpTopicID() const override { return 3190; }

  std::string FExceptionMessage = "Exception raised";
};

} // namespace Orvel

namespace Orvel::Actions::TryExceptFinallyActions {

// Registers the four block actions and Raise Exception with the action service (category "Flow Control").
void RegisterActions();

} // namespace Orvel::Actions::TryExceptFinallyActions
