#pragma once
// The action-information object: what custom-action code outside the core sees of one running
// action, its common properties (IActionInfo) and its services (IActionInfoPrivate). Late-bound
// callers use the interface member names, with case, numbered from 200.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"

namespace Orvel {

class TKWAction;

class TKWActionInfo : public TKWTableDispatch, public virtual IActionInfo, public virtual IActionInfoPrivate {
public:
  // The action is not counted: it outlives the object.
  TKWActionInfo(TKWAction* action, std::shared_ptr<IPropertyStore> store);
  // With the action's interfaces known to the caller: no casts at each call of the action.
  TKWActionInfo(TKWAction* action, IKWTimeoutAction* timeout, IKWCustomActionEvents* events,
                IKWActionValidation* validation, std::shared_ptr<IPropertyStore> store);
  ~TKWActionInfo() override;

  bool Get_Enabled() override;
  void Set_Enabled(bool value) override;
  bool Get_IgnoreFailure() override;
  void Set_IgnoreFailure(bool value) override;
  std::string Get_Description() override;
  void Set_Description(const std::string& value) override;
  std::string Get_Comment() override;
  void Set_Comment(const std::string& value) override;
  int Get_PauseInterval() override;
  void Set_PauseInterval(int value) override;
  int Get_MaxRetryAttempts() override;
  void Set_MaxRetryAttempts(int value) override;
  int Get_RetryPauseInterval() override;
  void Set_RetryPauseInterval(int value) override;
  bool Get_SuppressStatusMessages() override;
  void Set_SuppressStatusMessages(bool value) override;
  std::string Get_LogToVariable() override;
  void Set_LogToVariable(const std::string& value) override;
  std::string Get_ExecuteConditionScriptText() override;
  void Set_ExecuteConditionScriptText(const std::string& value) override;
  std::string Get_ExecuteConditionScriptLang() override;
  void Set_ExecuteConditionScriptLang(const std::string& value) override;
  std::string Get_Copyright() override;
  bool Get_CanTimeout() override;
  bool Get_EnableTimeout() override;
  void Set_EnableTimeout(bool value) override;
  int Get_TimeoutLength() override;
  void Set_TimeoutLength(int value) override;
  std::shared_ptr<ICustomEnvironmentBlock> Get_EnvironmentBlock() override;

  void PrivateSendLogMessage(const std::string& message, int64_t statusTag) override;
  void PrivateSendProgressMessage(const std::string& message, int progress) override;
  bool PrivateExecuteScriptEvent(const std::string& eventName) override;
  std::string PrivateExpandExpression(const std::string& text, bool raise) override;
  bool PrivateTryExpandExpression(const std::string& title, const std::string& text, bool failIfEmpty,
                                  std::string& expanded) override;
  std::shared_ptr<IDispatch> GetScriptEvents() override;
  void PrivateSendValidationErrorMessage(const std::string& name, const std::string& message) override;
  std::shared_ptr<IVariablesList> PrivateGetVariablesList(bool editableOnly) override;
  void PrivateSetVariable(const std::string& name, const Variant& value) override;
  std::shared_ptr<IDispatch> PrivateGetOptionsObject(const std::string& category, const std::string& name) override;
  bool PrivateTryExpandExpressionValidate(const std::string& name, const std::string& text, bool failIfEmpty,
                                          std::string& expanded) override;
  std::string DecryptString(const std::string& text) override;
  std::string EncryptString(const std::string& text) override;
  Variant PrivateGetVariable(const std::string& name) override;
  bool Get_IsStopSignalled() override;
  void PrivateStartMessageGroup(const std::string& title) override;
  void PrivateEndMessageGroup() override;
  void PrivateSendOptionsValidationError(const std::string& message) override;
  void PrivateSendStringMetric(const std::string& category, const std::string& metric, const std::string& value) override;
  void PrivateSendIntegerMetric(const std::string& category, const std::string& metric, int value) override;
  void PrivateSetLogTitle(const std::string& title) override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

  TKWAction* FAction;
  std::shared_ptr<IKWTimeoutAction> FActionTimeoutSupport;
  std::shared_ptr<IKWCustomActionEvents> FActionCustomEventSupport;
  std::shared_ptr<IKWActionValidation> FActionValidationSupport;
  std::shared_ptr<IPropertyStore> FPropertyStore;
};

} // namespace Orvel
