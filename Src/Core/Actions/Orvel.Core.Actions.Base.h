#pragma once
// TKWAction: the one base class of every action of every package. It holds the stored
// properties, script events, the place in the action tree, the run cycle with retries and the
// pause after a run, message and group logging, variable expansion and validation.
//
// Deriving an action, declaring its properties and registering it:
//
//   // MyActions.h
//   class TCopyFileAction : public TKWAction {
//     ORVEL_CLASS(TCopyFileAction, TKWAction)
//   public:
//     bool Execute() override;          // the work; true for success, or throw EFailAction
//     std::string FSource;
//     bool FOverwrite = false;
//   };
//   // MyActions.cpp
//   ORVEL_DEFINE_CLASS(TCopyFileAction, b) {
//     KWActionInfo(b, "Copy File", "copy file");          // class-level name and keywords
//     b.ClassAttr<SerializeAsAttribute>("action.file.copy"); // stored type name
//     b.Prop("Source", &TCopyFileAction::FSource);
//     b.Prop("Overwrite", &TCopyFileAction::FOverwrite);
//   }
//   bool TCopyFileAction::Execute() {
//     std::string source;
//     if (!TryExpandExpression("Source", FSource, source, true)) return false;
//     ...
//   }
//   // the package's registration routine
//   RegisterAction<TCopyFileAction>("Files", "COPYFILE");
//
// Actions are made by MakeObject<T>() (or the class registry, which uses it): the constructor
// sets the defaults and Init() runs what needs the finished object (AddActionScripts and the
// other virtual set-up).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.ClassRecord.h"
#include "Core/Contracts/Orvel.Core.Actions.Interfaces.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.LazyVector.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// How flow-control actions steer the walk (GetNextActionSource).
ORVEL_ENUM(TKWNextAction, naNone, naFirstChild, naSelf, naDelegateToParent, naParentNextSibling)
ORVEL_ENUM(TKWNextActionSourceState, nsBeforeChildren, nsAfterChildren)

// Raised by Execute to fail the attempt with a message (logged as an error; retries apply).
ORVEL_DECLARE_EXCEPTION(EFailAction, Exception);

// The object of a variable-list entry made with type information: the variable's type.
class TVariableTypeTag : public IInterface {
public:
  explicit TVariableTypeTag(TVariableType type) : Type(type) {}
  ~TVariableTypeTag() override;
  TVariableType Type;
};

// What a script sees as the "StatusMessage" parameter of OnStatusMessage.
class TActionStatusMessageScriptImpl : public TWeakReferencedObject {
  ORVEL_CLASS(TActionStatusMessageScriptImpl, TObject)
public:
  TActionStatusMessageScriptImpl(const std::string& text, TStatusTag tag, const std::string& title);
  ~TActionStatusMessageScriptImpl() override;
  TStringList* GetLines() const { return const_cast<TStringList*>(&FLines); }
  // The lines joined with CR LF, without a final line break.
  std::string GetMessageText() const;
  void SetMessageText(const std::string& value);
  std::string GetMessageTitle() const { return FMessageTitle; }
  void SetMessageTitle(const std::string& value) { FMessageTitle = value; }
  TStatusTag GetStatusTag() const { return FStatusTag; }
  void SetStatusTag(TStatusTag value) { FStatusTag = value; }

private:
  TStringList FLines;
  std::string FMessageTitle;
  TStatusTag FStatusTag;
};

class TKWAction : public TSerializableObject,
                  public virtual IKWAction,
                  public virtual IKWActionInternal,
                  public virtual IKWVariableResolve,
                  public virtual IStringExpand {
  ORVEL_CLASS(TKWAction, TSerializableObject)
public:
  TKWAction();
  ~TKWAction() override;
  // The second construction phase: the script events and the image index.
  virtual void Init();

  // Process-wide settings of the run cycle.
  static void SetSupportAddress(const std::string& address); // appended to "Please report this error to "
  static std::string SupportAddress();
  static void SetConsoleHost(bool value); // a console host shows no progress
  static bool IsConsoleHost();

  // Class-level answers (see TKWActionClassRecord).
  const TKWActionClassRecord& ActionClassRecord() const { return ActionClassRecordOf(ClassType()); }
  std::string GetActionName() const { return ActionClassRecord().ActionName; }
  std::string GetActionKeywords() const { return ActionClassRecord().Keywords; }
  bool IsComment() const { return ActionClassRecord().IsComment; }
  static std::string GetCopyRight();

  // ---- ISerializable
  void GetChildren(const TSerializeChildProc& proc) override;
  void AddChildObject(const std::shared_ptr<ISerializable>& child) override;
  void Loaded() override;
  void ResetID() override;
  void ResetAllIDs() override;
  void RestoreID() override;

  // ---- Identity and kind
  std::string GetActionTypeID() const override { return Rare().ActionTypeID; }
  void SetActionTypeID(const std::string& value) override { SetRare(&TRareProps::ActionTypeID, value); }
  TKWActionType GetActionType() const override { return atStandardAction; }
  TObject* GetObjectImplmentation() override { return this; }
  bool GetIsRootAction() const override { return !FHasParentRef; }
  std::string GetParentActionID() const override;
  std::string InternalGetActionName() const override { return GetActionName(); }
  std::shared_ptr<IKWAction> GetActionByOriginalID(const std::string& originalID) const override;
  virtual std::string GetObjectLockID() const { return {}; }
  std::string GetEffectiveLockID() const override;
  std::string GetOriginalActionID() const override;
  // Whether the original and the parent's IDs read as the texts given, asked without making them:
  // the runner checks the texts it keeps for an action each time the action starts.
  bool OriginalActionIDIs(std::string_view text) const;
  bool ParentActionIDIs(std::string_view text) const;
  void SetOriginalActionID(const std::string& value);
  // Keeps the original ID when the ID changes.
  void SetObjectID(const std::string& id) override;
  std::string GetID() const { return GetObjectID(); }
  void SetID(const std::string& value) { SetObjectID(value); }
  std::shared_ptr<IKWActionContext> GetActionContext() const override;

  // ---- Description and display
  std::string GetDescription() const override;
  void SetDescription(const std::string& value) override;
  virtual std::string GetFormattedDescription() const { return GetActionName(); }
  std::string GetActionLogTitle() const override;
  void SetActionLogTitle(const std::string& value) override;
  bool GetNodeCollapsed() const override { return FNodeCollapsed; }
  void SetNodeCollapsed(bool value) override { FNodeCollapsed = value; }
  int GetImageIndex() const override { return FImageIndex; }
  void SetimageIndex(int value) override { FImageIndex = value; }
  std::string GetActionComment() const override { return Rare().ActionComment; }
  void SetActionComment(const std::string& value) override { SetRare(&TRareProps::ActionComment, value); }
  uint32_t GetActionTextColor() const override { return FActionTextColor; }
  void SetActionTextColor(uint32_t value) override { FActionTextColor = value; }
  bool GetHideActionFromLog() const override { return FHideActionFromLog; }
  void SetHideActionFromLog(bool value) override { FHideActionFromLog = value; }
  bool IsHiddenFromLog() const override;
  virtual std::string GetActionPackage() const;
  // ActionDescription is the automatic description for display; writes are ignored.
  void SetActionDescriptionIgnored(const std::string&) {}
  // Stored-property rules: only a custom description and log title are stored.
  bool IsDescriptionStored() const;
  bool IsActionLogTitleStored() const;

  // ---- Scripts
  std::shared_ptr<IKWActionScript> GetCondition() const override { return GetScriptByName("Condition"); }
  std::shared_ptr<IKWActionScript> GetScript(int index) const override;
  std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const override;
  int GetScriptCount() const override {
    EnsureScripts();
    return static_cast<int>(FScripts.size());
  }
  bool MayHaveScript(const std::string& name) const override;
  int GetIndexOfScript(const std::string& name) const;
  std::shared_ptr<IKWActionScript> AddScript(const std::string& name);
  void ClearScripts();
  void SetDefaultScriptLang(const std::string& language) override;
  bool ActionHasScript() const override;
  bool ActionHasCondition() const override;
  bool ActionHasVariables() const override { return false; }
  bool GetCanHaveScripts() const override { return true; }

  // ---- Behaviour switches
  bool GetIgnoreFailure() const override { return GetCanIgnoreFailure() && FIgnoreFailure; }
  void SetIgnoreFailure(bool value) override { FIgnoreFailure = value; }
  bool GetEnabled() const override { return FEnabled; }
  void SetEnabled(bool value) override { FEnabled = value; }
  bool GetFiltered() const override { return FFiltered; }
  void SetFiltered(bool value) override { FFiltered = value; }
  bool GetLocked() const override { return FLocked; }
  void SetLocked(bool value) override { FLocked = value; }
  bool GetCanIgnoreFailure() const override { return GetActionType() != atRunActionListAction; }
  bool GetIsErrorFatal() const override { return false; }
  uint32_t GetPauseInterval() const override { return FPauseInterval; }
  void SetPauseInterval(uint32_t value) override; // at most 18000000 (five hours)
  uint32_t GetRetryPauseInterval() const override { return FRetryPauseInterval; }
  void SetRtryPauseInterval(uint32_t value) override { FRetryPauseInterval = value; }
  uint32_t GetMaxRetryAttempts() const override { return FMaxRetryAttempts; }
  void SetMaxRetryAttempts(uint32_t value) override { FMaxRetryAttempts = value; }
  uint32_t GetRetryCount() const override { return FRetryCount; }
  void SetRetryCount(uint32_t value) override { FRetryCount = value; }
  bool GetExpandActionLogTitle() const override { return FExpandActionLogTitle; }
  void SetExpandActionLogTitle(bool value) override { FExpandActionLogTitle = value; }
  bool GetSuppressStatusMessages() const override { return FSuppressStatusMessages; }
  void SetSuppressStatusMessages(bool value) override { FSuppressStatusMessages = value; }
  bool GetLogActionProperties() const override { return FLogActionProperties; }
  void SetLogActionProperties(bool value) override { FLogActionProperties = value; }
  std::string GetLogToVariable() const override { return Rare().LogToVariable; }
  void SetLogToVariable(const std::string& value) override { SetRare(&TRareProps::LogToVariable, value); }

  // ---- Tree
  std::shared_ptr<IKWAction> GetParent() const override;
  // Refuses this action and its descendants (the tree would become a cycle).
  void SetParent(const std::shared_ptr<IKWAction>& value) override;
  void InternalSetParent(const std::shared_ptr<IKWAction>& parent) override;
  void ParentChanged() override;
  virtual void HandleParentChanged() {}
  void AddChildAction(const std::shared_ptr<IKWAction>& action) override;
  void RemoveChildAction(const std::shared_ptr<IKWAction>& action) override;
  void RemoveChildren() override { FChildActions.reset(); }
  std::shared_ptr<IKWAction> GetChildAction(int index) const override;
  int GetChildActionCount() const override { return FChildActions ? static_cast<int>(FChildActions->size()) : 0; }
  bool GetHasChildActions() const override { return GetChildActionCount() > 0; }
  int GetChildActionIndexOf(const std::shared_ptr<IKWAction>& action) const override;
  bool IsChildAction(const std::shared_ptr<IKWAction>& action) const override { return GetChildActionIndexOf(action) != -1; }
  bool IsChild(const std::shared_ptr<IKWAction>& action) const;
  bool IsSibling(const std::shared_ptr<IKWAction>& action) const;
  bool IsUnder(const std::shared_ptr<IKWAction>& action) const override;
  std::shared_ptr<IKWAction> GetNextSibling() const override;
  std::shared_ptr<IKWAction> GetPrevSibling() const override;
  void MoveChildBefore(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) override;
  void MoveChildAfter(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) override;
  void Clear() override;
  bool CanRunUnderAsync() const override { return true; }
  bool IsUnderAsync() const override;
  bool IsActionOrKidsBannedUnderAsync() const override;
  bool CanMoveTo(const std::shared_ptr<IKWAction>& newParent) const override;
  std::shared_ptr<IKWAction> CloneAction(bool includeChildren, const std::shared_ptr<ISerializable>& newRoot,
                                         bool newIDs) override;
  bool GetIsRunable() const override;

  // ---- Next-action contract
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                           const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  // Flow-control actions change `source`; the base leaves it.
  virtual void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source);
  std::shared_ptr<IKWAction> GetFirstExcutableChildAction() const override;
  std::shared_ptr<IKWAction> GetNextExcutableChildAction(const std::shared_ptr<IKWAction>& child) const;

  // ---- Breakpoint
  std::shared_ptr<IActionBreakPoint> GetBreakPoint() const override;
  void CreateBreakPoint() override;
  void AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) override;
  void CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) override;
  void ClearBreakPoint() override;

  // ---- Run cycle
  void StartAction(const std::shared_ptr<IKWActionContext>& context) override;
  bool DoExecute() override;
  void EndAction(bool actionResult) override;
  // The action's work: true for success. The base fails.
  virtual bool Execute() { return false; }
  virtual void BeforeActionExecute() {}
  virtual void AfterExecute(bool /*result*/) {}
  TKWActionStatus GetActionStatus() const override { return FActionStatus.load(); }
  void SetActionStatus(TKWActionStatus value) override;
  int GetRunCount() const override { return FRunCount; }
  void SetRunCount(int value) override;
  std::string GetInstanceID() const override;
  std::string GetParentInstanceID() const override;
  std::string GetStatusText() const override;
  void ResetBuildStatus() override;
  void ResetChildrenAtRuntime(bool resetParentAction) override;
  void Inject(const std::shared_ptr<IKWAction>& action) override;
  std::shared_ptr<IKWAction> GetInjectedAction() const;
  bool GetIsPausingAfterRun() const override { return FPausingAfterRun.load(); }
  bool CanSkipPause() const override;
  void SkipPause() override;
  void StopSignalled() override;
  void TerminateAction() override;
  bool GetStopSignalled() const override { return FStopSignalled.load(); }
  bool IsStopSignalled() const override { return FStopSignalled.load(); }
  bool GetIsRunning() const { return GetActionStatus() == bsRunning; }
  bool GetTerminated() const { return FTerminated.load(); }
  bool GetCanTerminate() const override;
  void SetCanTerminate(bool value) override;
  TCanTerminateChangedCallback GetCanTerminateChanged() const override;
  void SetCanTerminateChanged(const TCanTerminateChangedCallback& value) override;
  bool GetTimedOut() const override { return false; }
  bool GetCanTimeout() const override { return false; }
  int GetErrorCount() const { return FErrorCount; }
  std::string GetErrors() const override;
  std::string GetFailureReason() const override;
  void SetErrors(const std::string& value);
  std::string GetErrorActionDescription() const override;
  bool GetHasChildErrors() const override;
  std::string CurrentActionListID() const { return FCurrentActionListID.str(); }
  // Waits of descendants that a terminate request must wake; only while DoExecute runs. Made
  // on first use, so an action that never waits costs no descriptor.
  TEvent* TerminateEvent() const;
  static void Sleep(uint32_t milliseconds);
  // Sleep as scripts call it (a negative time does not wait).
  void SleepFromScript(int milliseconds);

  // ---- Messages and logging
  void SendMessage(const std::string& text, TStatusTag tag) override;
  void SendLogMessage(const std::string& text, TStatusTag tag) { SendMessage(text, tag); }
  void Echo(const std::string& text) { SendMessage(text, TStatusTag::Information); }
  // SendLogMessage of scripts: the text, and optionally its status tag; other counts log nothing.
  void SendMessageFromScript(const TParamsArray& args);
  void SendProgress(const std::string& statusText, int progress) override;
  void SendMetricInt(const std::string& category, const std::string& metric, int value, bool singleton) override;
  void SendMetricString(const std::string& category, const std::string& metric, const std::string& value,
                        bool singleton) override;
  void SetLogTitle(const std::string& value) override;
  void StartMessageGroup(const std::string& groupName, TMessageGroupType groupType, TStatusTag tag) override;
  void EndMessageGroup(TStatusTag tag) override;
  void EndMessageGroup() override;
  bool IsInMessageGroup() const;
  void ResetStatusStack();
  void SuspendMonitoring() override;
  void ResumeMonitoring() override;
  void MonitorActionOutput(std::string& text, TStatusTag& tag, bool& suppress);
  TOutputMonitorList& GetOutputMonitors() override { return MadeSeldom().OutputMonitors; }
  bool ExecuteScript(const std::string& scriptName, Variant& scriptResult);
  void Synchronize(const std::function<void()>& method);
  void SetProjectModified();
  void DoLogActionProperties();

  // ---- Design-time lists
  void GetNonSearchProperties(TStringList& list) const override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetReadOnlyProperties(TStringList& list) const override;
  std::string GetDefaultPropertyName() const override { return "Description"; }
  bool ShowInCodeComplete(const TPropInfo& prop) const override;
  virtual bool ShowInCodeCompleteEx(const std::string& typeName, const std::string& propName) const;
  std::string GetQuickHelpFilename() const override { return {}; }
  int GetHelpTopicID() const override { return -1; }
  // Run-as settings; actions that can impersonate (CanImpersonateUser) publish them.
  virtual bool CanImpersonateUser() const { return false; }
  std::string GetImpersonateUserPassword() const { return Rare().ImpersonatePassword; }
  void SetImpersonateUserPassword(const std::string& value) { SetRare(&TRareProps::ImpersonatePassword, value); }
  bool GetImpersonateUser() const { return Rare().ImpersonateUser; }
  void SetImpersonateUser(bool value) { SetRare(&TRareProps::ImpersonateUser, value); }
  std::string GetImpersonateUserName() const { return Rare().ImpersonateUserName; }
  void SetImpersonateUserName(const std::string& value) { SetRare(&TRareProps::ImpersonateUserName, value); }
  bool GetImpersonateUseNetCredOnly() const { return Rare().ImpersonateUseNetCredOnly; }
  void SetImpersonateUseNetCredOnly(bool value) { SetRare(&TRareProps::ImpersonateUseNetCredOnly, value); }
  bool GetExpandImpersonationToken() const { return Rare().ExpandImpersonationToken; }
  void SetExpandImpersonationToken(bool value) { SetRare(&TRareProps::ExpandImpersonationToken, value); }

  // ---- Lifecycle
  void BeforeDeletion() override;
  void Updated() override {}
  void RegisterDynamicProperty(const std::string& name);
  void UnRegisterDynamicProperty(const std::string& name);
  void ClearDynamicProperties();
  void LoadDynamicProperties() override;
  bool SaveDynamicProperties() override;
  bool InternalValidate(const std::shared_ptr<IInterface>& appInstance,
                        const std::shared_ptr<IKWActionValidateErrorList>& errorList, bool validateChildActions) override;
  // Adds the action's problems to `error` and answers false when there is one.
  virtual bool Validate(const std::shared_ptr<IKWActionValidationError>& error);
  std::shared_ptr<IInterface> GetAppInstance() const { return FAppInstance ? *FAppInstance : nullptr; }
  bool IsValidating() const { return FValidating; }
  // Secrets of the action, with the project's algorithm (AES256 outside a project).
  std::string EncryptString(const std::string& value) const { return EncryptStringWithKey(value, {}); }
  std::string DecryptString(const std::string& value) const { return DecryptStringWithKey(value, {}); }
  std::string EncryptStringWithKey(const std::string& value, const std::string& key) const;
  std::string DecryptStringWithKey(const std::string& value, const std::string& key) const;

  // ---- Project services
  std::shared_ptr<IKWProject> GetProject() const override;
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() const override;
  std::shared_ptr<IPropertySetService> GetPropertySetService() const override;
  std::shared_ptr<IFileSetService> GetFileSetService() const override;
  std::string GetProjectFileName() const;
  TCryptoAlgorithm GetProjectCryptoAlgorithm() const;
  std::string GetPropSetID(const std::string& name) override;
  void GetPropSetValue(const std::string& varName, const std::string& varID, Variant& varValue) override;
  std::string GetFileSetID(const std::string& name) override;
  void GetFileSetValue(const std::string& varName, const std::string& varID, Variant& varValue) override;

  // ---- Variables and expansion
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override;
  bool IsVariableDefined(const std::string& name) override;
  Variant GetVariableValue(const std::string& variableName) override;
  std::string GetVariableAsString(const std::string& variableName) override;
  std::string GetVariableDefaultValue(const std::string& variableName) override;
  void SetVariableDefaultValue(const std::string& variableName, const std::string& value);
  void SetVariable(const std::string& variableName, const Variant& value) override;
  TVariableType GetVariableType(const std::string& variableName);
  bool ResolveVariable(const std::string& name, std::string& value) override;
  std::unique_ptr<TStringList> GetDefinedVariables() override { return std::make_unique<TStringList>(); }
  virtual bool GetLocalVariableValue(const std::string& /*name*/, Variant& /*value*/) { return false; }
  virtual bool GetLocalVariableValueAsString(const std::string& /*name*/, std::string& /*value*/) { return false; }
  void ResetLocalVariables() override {}
  virtual void ResetLocalVariablesEx(bool /*flag*/) {}
  void ResetLocalVariblesForDesignTime() override;
  void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                        TVariableTypes typeFilter) override;
  void GetDateTimeVariables(TStringList& list, bool editableVarsOnly) override;
  void GetVariablesNameDefaultValuePairs(TStringList& list) override;
  bool GetIsInteractive();
  // Tokens of the action's own; the identity in the base.
  virtual std::string ActionExpandExpression(const std::string& value) { return value; }
  std::string ExpandExpression(const std::string& value, bool raiseExceptions) override;
  std::string SafeExpandExpression(const std::string& value, bool raiseExceptions) override;
  std::string ExpandExpressionDefaults(const std::string& value, bool raiseExceptions) override;
  std::string ExpandString(const std::string& s, bool raiseExceptions) override { return ExpandExpression(s, raiseExceptions); }
  std::string ExpandStringWithDefaultValues(const std::string& s, bool raiseExceptions) override {
    return ExpandExpressionDefaults(s, raiseExceptions);
  }
  std::string ExpandExpressionFunc(bool useDefaults, const std::shared_ptr<IVariableNameSpace>& ns,
                                   IVariableAntiRecursion& antiRecursion, const std::string& text, bool raiseExceptions);
  // ExpandExpression of scripts: the text, and optionally whether to raise; other counts give "".
  Variant ExpandExpressionFromScript(const TParamsArray& args);
  bool TryExpandExpression(const std::string& propName, const std::string& value, std::string& newValue,
                           bool failIfBlank) override;

protected:
  // The script events of the type; the base adds Condition and, unless a comment, the four others.
  virtual void AddActionScripts();
  // Parameters of script events the base does not know (loops and packages add theirs).
  virtual void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& /*script*/) {}
  std::shared_ptr<IKWAction> Self();
  std::shared_ptr<const IKWAction> Self() const;

private:
  bool IsSteppable() const;
  bool IsSelf(const std::shared_ptr<IKWAction>& action) const;
  std::shared_ptr<IKWAction> ParentNextAfterThis();
  std::shared_ptr<IKWAction> NextBySource(TKWNextAction source);
  std::shared_ptr<IKWAction> NextParentSibling();
  bool InternalExecute();
  bool OnRetryAllows();
  void ReportUnhandled(const std::string& message);
  void SendSafely(const std::string& text, TStatusTag tag) noexcept;
  void ProcessStatusMessage(TActionStatusMessageScriptImpl& message);
  void EscalateGroupTag(TStatusTag tag);
  void AttachScript(const std::shared_ptr<IKWActionScript>& script);
  void InitStandardScriptParams(const std::shared_ptr<IKWActionScript>& script, bool fromFile);
  void ResetOutputMonitors();
  std::shared_ptr<IActionBreakPoint> NewBreakPoint() const;
  std::shared_ptr<TSerializableObject> CopyForClone(TSerializableObject& source, const std::shared_ptr<ISerializable>& parent,
                                                    const std::shared_ptr<ISerializable>& root);

  // Stored properties.
  std::string FDescription;
  // The stored properties most actions leave at their default, made when one is set: a large
  // project's actions then hold a pointer for them.
  struct TRareProps {
    std::string ActionTypeID;   // custom actions' type
    std::string ActionLogTitle; // empty: the description
    std::string ActionComment;
    std::string LogToVariable;
    std::string ImpersonatePassword;
    std::string ImpersonateUserName;
    bool ImpersonateUser = false;
    bool ImpersonateUseNetCredOnly = false;
    bool ExpandImpersonationToken = false;
  };
  std::unique_ptr<TRareProps> FRare;
  template <class V, class T>
  void SetRare(V TRareProps::*field, const T& value) {
    if (!FRare) {
      if (value == V()) return;
      FRare = std::make_unique<TRareProps>();
    }
    (*FRare).*field = value;
  }
  // The block, or one of defaults while none is made.
  const TRareProps& Rare() const;
  // (Members are ordered so that a large project's many actions carry no padding.)
  uint32_t FPauseInterval = 0;
  uint32_t FRetryPauseInterval = 1000;
  uint32_t FMaxRetryAttempts = 0;
  uint32_t FActionTextColor = 0;
  bool FIgnoreFailure = false;
  bool FEnabled = true;
  bool FFiltered = false;
  bool FLocked = false;
  bool FNodeCollapsed = false;
  bool FSuppressStatusMessages = false;
  bool FLogActionProperties = false;
  bool FHideActionFromLog = false;
  bool FExpandActionLogTitle = true;
  mutable std::atomic<bool> FScriptsMade{false}; // see FScripts
  mutable bool FScriptsMaking = false; // under the scripts' lock, on the thread making them
  bool FScriptsCreated = false;
  int FImageIndex = -1;

  // What few actions have (attached objects, a copy's original), made when first set and kept
  // until the action goes: published with release and read with acquire, so a runner thread
  // that finds the block finds it whole.
  struct TSeldom {
    TOutputMonitorList OutputMonitors;
    std::shared_ptr<IActionBreakPoint> BreakPoint;
    std::unique_ptr<TStringList> DynamicProperties;
    std::shared_ptr<IKWAction> InjectedAction;
  };
  mutable std::atomic<TSeldom*> FSeldom{nullptr};
  TSeldom* Seldom() const { return FSeldom.load(std::memory_order_acquire); }
  TSeldom& MadeSeldom() const;
  TStringList* DynamicProperties() const;

  // Identity and scripts. The original ID is the ID itself until the two differ (the ID reset).
  std::unique_ptr<std::string> FOriginalActionID;
  // The scripts are made when first asked for (EnsureScripts), not with the action: most actions
  // of a large project never have one, and five script objects each were most of its memory.
  mutable TLazyVector<std::shared_ptr<IKWActionScript>> FScripts;
  void EnsureScripts() const;

  // Tree.
  std::unique_ptr<TKWActionArray> FChildActions;
  std::weak_ptr<IKWAction> FParentRef;
  // Where the last child was found: the walk asks for the child after the one it just ran, so
  // the next look starts there instead of at the front of a long list.
  mutable std::atomic<uint32_t> FChildIndexHint{0};

  // Run state.
  std::atomic<TKWActionStatus> FActionStatus{bsReady};
  int FRunCount = 0;
  uint32_t FRetryCount = 0;
  int FErrorCount = 0;
  // Guards the creation, signalling and freeing of both events, the context pointer swap and the
  // can-terminate callback. Nothing else is locked while it is held.
  mutable TCompactMutex FActionLock;
  std::atomic<bool> FStopSignalled{false};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FPausingAfterRun{false};
  std::atomic<bool> FDestroying{false};
  // Guarded by FActionLock: whether DoExecute runs (a terminate event may exist), and whether a
  // terminate came in the current attempt before the event was made.
  bool FTerminateArmed = false;
  bool FTerminatePending = false;
  bool FCanTerminate = false;
  uint8_t FLastProgress = 254;
  std::string FErrors;
  // The last three lines kept, oldest first when joined.
  struct TLastLines {
    std::array<std::string, 3> Lines;
    size_t Count = 0;
    // The slot's text is overwritten in place, keeping its storage.
    // At most kMostChars bytes of a line are kept (cut at a character's start), then "…".
    static constexpr size_t kMostChars = 300;
    void Add(std::string_view line);
    std::string Joined() const;
  };
  // The run's last lines of output and the last of them that name an error: the failure's reason
  // beside the Error messages the action posted, or in their place.
  void KeepRecentOutput(const std::string& text);
  void ForgetRecentOutput();
  // Made with the first line kept and let go of with the output: an action that passed keeps none.
  struct TRecentOutput {
    TLastLines All;
    TLastLines NamingError;
  };
  // The kept output the calling thread let go of last, for the next action it keeps output for.
  static std::unique_ptr<TRecentOutput>& SpareRecentOutput();
  std::unique_ptr<TRecentOutput> FRecent;
  std::shared_ptr<IKWActionContext> FContext;
  TSharedText FCurrentActionListID;
  mutable std::unique_ptr<TEvent> FTerminateEvent;
  std::unique_ptr<TEvent> FPauseEvent;
  // The runner sets one for the step of the action and clears it after.
  std::unique_ptr<TCanTerminateChangedCallback> FCanTerminateChanged;
  std::unique_ptr<std::string> FLogBuffer;

  // Messages.
  mutable TCompactRecursiveMutex FMessageLock; // terminate and stop report from another thread
  int FMonitorSuspendCount = 0;
  TLazyVector<TStatusTag> FStatusTagStack;

  // Validation: the application InternalValidate was given, while it runs.
  const std::shared_ptr<IInterface>* FAppInstance = nullptr;
  bool FValidating = false;
  bool FInStatusMessage = false; // with the messages
  bool FHasParentRef = false;    // with the tree: whether FParentRef was set
};

// Registers an action class with the action service under a category (and an image resource).
template <class T>
void RegisterAction(const std::string& category, const std::string& imageResourceName = {});

} // namespace Orvel

#include "Core/Actions/Orvel.Core.Actions.Service.h"

namespace Orvel {

template <class T>
void RegisterAction(const std::string& category, const std::string& imageResourceName) {
  ActionService()->RegisterActionClass(category, &T::StaticClassInfo(), imageResourceName);
}

} // namespace Orvel

namespace Orvel::Actions::Base {

// Registers TKWAction with the serialization registry under its class name (once).
void RegisterClasses();

} // namespace Orvel::Actions::Base
