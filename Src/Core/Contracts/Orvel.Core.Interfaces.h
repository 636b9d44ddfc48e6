#pragma once
// The interfaces that cross subsystems, declared here so that their users do not depend on the
// units that implement them. Each grows its operations with the unit that implements it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"
#include "Core/Orvel.Core.Types.h"

namespace Orvel {

struct IVariableNameSpace;
struct IMessageChannel;
struct IProjectObjectService;
struct IPropertySetService;
struct IFileSetService;
struct IKWAction;
struct ITarget;
struct ITargetParamValueList;
struct ICancellationToken;
struct IStepperTarget;
struct ISteppingTargetState;

// What the stepper offers the targets it runs: its stack of running targets (innermost on top),
// the run of one target, its cancellation token and the step mode of the last command.
struct IStepper : virtual IInterface {
  ORVEL_INTERFACE(IStepper);
  ~IStepper() override;
  // Raises "Nil target is being pushed on the stack!" for none.
  virtual void PushTarget(const std::shared_ptr<IStepperTarget>& target) = 0;
  // Hands the results of a finished child to the target now on top (none: nothing happens).
  virtual void UpdateStackTarget(bool runResult, bool isPaused, bool isBuildStopped, bool buildStoppedResult,
                                 bool interrupted, const std::string& errorMsgs, const std::string& errorActionDesc) = 0;
  // Pushes the target, runs its command loop on the calling thread and pops it again.
  virtual void ProcessCommands(const std::shared_ptr<IStepperTarget>& target, TSteppingMode stepMode,
                               const std::shared_ptr<IKWAction>& firstAction) = 0;
  virtual std::shared_ptr<IStepperTarget> PopTarget() = 0;
  virtual std::shared_ptr<IStepperTarget> PeekTarget() = 0;
  virtual int TargetCount() = 0;
  // None when the stepper has no task.
  virtual std::shared_ptr<ICancellationToken> GetCancellationToken() = 0;
  virtual TSteppingMode GetStepMode() const = 0;
};

// Something the stepper runs: the project task, a dependency runner or an action-list runner.
// The command loop (ProcessCommands) runs on the build's thread; the Send*Command and Interupt*
// operations come from the stepper's thread.
struct IStepperTarget : virtual IInterface {
  ORVEL_INTERFACE(IStepperTarget);
  ~IStepperTarget() override;
  virtual std::shared_ptr<ITargetParamValueList> GetParamValues() = 0;
  virtual void SetParamValues(const std::shared_ptr<ITargetParamValueList>& value) = 0;
  virtual std::shared_ptr<ISteppingTargetState> GetStepState() = 0;
  virtual bool GetRunResult() = 0;
  virtual std::shared_ptr<ITarget> GetTarget() = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNamespace() = 0;
  virtual void SetVariableNamespace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
  virtual void SendRunCommand() = 0;
  virtual void SendStepOverCommand() = 0;
  virtual void SendStepIntoCommand() = 0;
  virtual void HandleInteruptWithStop(const std::shared_ptr<IStepper>& stepper) = 0;
  virtual void InteruptWithPause() = 0;
  virtual void InteruptWithStop() = 0;
  virtual void InteruptWithTerminateAction() = 0;
  virtual void InteruptWithSkipPauseInterval() = 0;
  virtual TSteppingCommand WaitForCommand() = 0;
  virtual bool TrySetNextActionToFirstAction() = 0;
  virtual void ProcessCommands(const std::shared_ptr<IStepper>& stepper, TSteppingMode stepMode,
                               const std::shared_ptr<IKWAction>& firstAction) = 0;
  // Takes over the results of a finished child target.
  virtual void UpdateRunState(bool runResult, bool isPaused, bool buildStopped, bool buildStoppedResult, bool interrupted,
                              const std::string& errorMsgs, const std::string& errorActionDesc) = 0;
};

// Called with the state whenever a state update is sent.
using TOnSteppingStateChanged = std::function<void(ISteppingTargetState& state)>;

// The run state of a stepper target as the stepper reads it: what the target is doing and which
// commands it allows now.
struct ISteppingTargetState : virtual IInterface {
  ORVEL_INTERFACE(ISteppingTargetState);
  virtual bool GetIsPaused() const = 0;
  virtual bool GetIsPausing() const = 0;
  virtual bool GetIsRunning() const = 0;
  virtual bool GetIsStepping() const = 0;
  virtual bool GetIsStopped() const = 0;
  virtual bool GetIsStopping() const = 0;
  virtual bool GetIsInteruptedStopping() const = 0;
  virtual bool GetIsInteruptedStopped() const = 0;
  virtual bool GetIsFinished() const = 0;
  virtual TOnSteppingStateChanged GetOnStateChanged() const = 0;
  virtual void SetOnStateChanged(const TOnSteppingStateChanged& value) = 0;
  virtual bool GetIsDebugging() const = 0;
  virtual bool GetBuildStopped() const = 0;
  virtual bool GetBuildStoppedResult() const = 0;
  virtual bool GetRunResult() const = 0;
  virtual std::string GetErrorActionDesc() const = 0;
  virtual std::string GetErrorMsgs() const = 0;
  virtual bool CanRun() const = 0;
  virtual bool CanStepOver() const = 0;
  virtual bool CanStepInto() const = 0;
  virtual bool CanPause() const = 0;
  virtual bool CanStop() const = 0;
  virtual bool CanTerminateAction() const = 0;
  virtual bool CanSkipPauseInterval() const = 0;
  virtual std::shared_ptr<ISteppingTargetState> Clone() const = 0;
  virtual void SendStateUpdate() = 0;
  virtual void ResetErrors() = 0;
  virtual TTargetState GetRunState() const = 0;
  ~ISteppingTargetState() override;
};

struct IKWAction;
struct IKWActionValidateErrorList;

// The section of a try block that a run is in.
ORVEL_ENUM(TKWExceptionBlockType, ebNone, ebTry, ebCatch, ebFinally)

// One entered try block: its Try, Catch, Finally and End actions (siblings), the section the run
// is in, and whether a failure or a stop of the build is pending. The Handle* operations answer
// the action that runs next, or none.
struct IKWExceptionFrame : virtual IInterface {
  ORVEL_INTERFACE(IKWExceptionFrame);
  ~IKWExceptionFrame() override;
  virtual std::shared_ptr<IKWAction> GetTryAction() const = 0;
  // Keeps the Try action and finds the block's other actions (a missing Try is an assertion).
  virtual void SetTryAction(const std::shared_ptr<IKWAction>& value) = 0;
  virtual std::shared_ptr<IKWAction> GetCatchAction() const = 0;
  virtual std::shared_ptr<IKWAction> GetFinallyAction() const = 0;
  virtual std::shared_ptr<IKWAction> GetEndAction() const = 0;
  virtual bool GetStopOccurred() const = 0;
  virtual TKWExceptionBlockType GetCurrentBlock() const = 0;
  virtual std::shared_ptr<IKWAction> HandleAction_ExitActionList() = 0;
  virtual std::shared_ptr<IKWAction> HandleException(const std::string& errorActionDesc, const std::string& errorMsg) = 0;
  virtual std::shared_ptr<IKWAction> HandleStopBuild(bool runResult) = 0;
  // A failure is pending (not yet handled by a Catch).
  virtual bool ExceptionOccurred() const = 0;
  // Enters the section of a Try, Catch or Finally action; any other action raises
  // "Invalid action passed to TKWExceptionFrame.StartBlock".
  virtual void StartBlock(const std::shared_ptr<IKWAction>& value) = 0;
};

// The try blocks an action-list run has entered and not yet left, the innermost on top.
struct IKWActionExceptionBlockStack : virtual IInterface {
  ORVEL_INTERFACE(IKWActionExceptionBlockStack);
  ~IKWActionExceptionBlockStack() override;
  // A new frame for the Try action, on top and started in its try section.
  virtual void PushTry(const std::shared_ptr<IKWAction>& action) = 0;
  // The top frame, removed; none when the stack is empty.
  virtual std::shared_ptr<IKWExceptionFrame> Pop() = 0;
  virtual std::shared_ptr<IKWExceptionFrame> Peek() const = 0;
  virtual int Depth() const = 0;
  virtual void Clear() = 0;
};

struct ITargetStatusNotifier : virtual IInterface {
  ORVEL_INTERFACE(ITargetStatusNotifier);
  ~ITargetStatusNotifier() override;
};

struct IMessageChannel;
struct IKWLogReceiver;
struct IKWProject;
struct IStringExpand;

struct IKWApplicationInstance : virtual IInterface {
  ORVEL_INTERFACE(IKWApplicationInstance);
  ~IKWApplicationInstance() override;
  // Marks the running project as changed (actions that change their own stored properties).
  virtual void SetModified(bool /*value*/) {}
  // The channels the engine posts its run messages and variable changes to, and the receiver
  // that writes them to the log; none until the application object provides them.
  virtual std::shared_ptr<IMessageChannel> GetActionMessageChannel() { return nullptr; }
  virtual std::shared_ptr<IMessageChannel> GetVariableMessageChannel() { return nullptr; }
  virtual std::shared_ptr<IKWLogReceiver> GetLogReceiver() { return nullptr; }
  virtual std::shared_ptr<IKWProject> GetProject() { return nullptr; }
  // Builds of this instance are kept out of the log archive.
  virtual bool GetDisableSaveLogtoArchive() { return false; }
  // The object ID of the action list a build (or a run of selected actions) starts from.
  virtual void SetEntryActionListID(const std::string& /*value*/) {}
  // The instance that included this one's project (none for a project of its own).
  virtual std::shared_ptr<IKWApplicationInstance> GetParent() const { return nullptr; }
  // Write the log of the running build, of one of its action lists or of one action to a file;
  // false when the export failed or this instance has no log to export.
  virtual bool ExportCurrentLog(const std::shared_ptr<IStringExpand>& /*expander*/, const std::string& /*fileName*/,
                                TExportFormat /*format*/, TLogExportHTMLStyle /*style*/, TLogExportHtmlTheme /*theme*/,
                                TKWLogExportOptions /*options*/, const std::string& /*otherXMLParams*/,
                                const std::string& /*templateFile*/, const std::string& /*sourceID*/,
                                bool /*waitForCompletion*/) {
    return false;
  }
  virtual bool ExportTargetLog(const std::shared_ptr<IStringExpand>& /*expander*/, const std::string& /*targetID*/,
                               const std::string& /*fileName*/, TExportFormat /*format*/, TLogExportHTMLStyle /*style*/,
                               TLogExportHtmlTheme /*theme*/, TKWLogExportOptions /*options*/,
                               const std::string& /*otherXMLParams*/, const std::string& /*templateFile*/,
                               const std::string& /*sourceID*/) {
    return false;
  }
  virtual bool ExportActionLog(const std::shared_ptr<IStringExpand>& /*expander*/, const std::string& /*actionID*/,
                               bool /*recursive*/, const std::string& /*fileName*/, TExportFormat /*format*/,
                               TLogExportHTMLStyle /*style*/, TLogExportHtmlTheme /*theme*/,
                               TKWLogExportOptions /*options*/, const std::string& /*otherXMLParams*/,
                               const std::string& /*templateFile*/, const std::string& /*sourceID*/) {
    return false;
  }
};

// One file of the changes that started a build.
struct IKWTriggerFileInfo : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFileInfo);
  ~IKWTriggerFileInfo() override;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetVersion() const = 0;
  virtual std::string GetUserName() const = 0;
  virtual std::string GetComment() const = 0;
  virtual std::string GetAction() const = 0;
  // File name, action, user name and comment joined with "|".
  virtual std::string ToString() const = 0;
  virtual std::string ToXMLString() const = 0;
};

struct ITidewellContext;

// The files whose changes started the build.
struct IKWTriggerFiles : virtual IInterface {
  ORVEL_INTERFACE(IKWTriggerFiles);
  ~IKWTriggerFiles() override;
  virtual int GetCount() const = 0;
  // False for a missing or unreadable file (a missing one leaves the list as it was).
  virtual bool LoadFromFile(const std::string& fileName) = 0;
  virtual bool LoadFromTidewellContext(const std::shared_ptr<ITidewellContext>& context) = 0;
  // Nothing outside the list.
  virtual std::shared_ptr<IKWTriggerFileInfo> GetItem(int index) const = 0;
  virtual void Add(const std::string& fileName, const std::string& version, const std::string& userName,
                   const std::string& action, const std::string& comment) = 0;
  virtual std::string ToString() const = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::string GetTriggerName() const = 0;
};

struct IKWApplicationBuildNotifier : virtual IInterface {
  ORVEL_INTERFACE(IKWApplicationBuildNotifier);
  ~IKWApplicationBuildNotifier() override;
};

struct IKWProject;
struct IKWAction;
struct IKWActionValidateErrorList;
struct IProjectObjectList;
struct IActionBreakPointList;
struct IKWFileSet;
struct IKWFileSetList;
struct ITarget;
struct ITargetCollection;
struct IProjectDebuggingInfo;

// A project stands in for another during a run (runs of selected actions, asynchronous action
// lists); asking for this interface tells whether one holds a proxy and reaches the real project.
struct IKWProjectProxy : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectProxy);
  static constexpr const char* kIID = "{10CAD021-9AEC-491A-BB7E-EF71BDE04181}";
  ~IKWProjectProxy() override;
  virtual std::shared_ptr<IKWProject> RootProject() = 0;
};

// The script text shared by every script of one language in a project.
struct IKWProjectGlobalScript : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectGlobalScript);
  static constexpr const char* kIID = "{06A3D301-0085-428C-A537-CACA1D2A1031}";
  ~IKWProjectGlobalScript() override;
  virtual std::string GetScriptLanguage() const = 0;
  virtual std::string GetScript() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual void SetScript(const std::string& value) = 0;
};

// The file sets among a project's objects.
struct IKWFileSetService : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetService);
  static constexpr const char* kIID = "{645FD313-9BAB-4B0E-836A-9C0D67631314}";
  ~IKWFileSetService() override;
  // A new list, in project-object order.
  virtual std::shared_ptr<IKWFileSetList> GetFileSetList() = 0;
  virtual std::shared_ptr<IKWFileSet> GetFileSetByName(const std::string& name) = 0;
  // -1 when there is none.
  virtual int GetFileSetIndex(const std::string& name) = 0;
  // Nothing outside the list or for an object that is no file set.
  virtual std::shared_ptr<IKWFileSet> GetFileSetByIndex(int index) = 0;
};

// The open project as every other part sees it. The operations past the first few have
// defaults so that small stand-ins (tests, hosts) implement only what they use.
struct IKWProject : virtual IInterface {
  ORVEL_INTERFACE(IKWProject);
  static constexpr const char* kIID = "{3B12441F-CE26-4D17-AFA7-708570206835}";
  ~IKWProject() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetFileName() const = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariables() = 0;
  virtual TCryptoAlgorithm GetCryptoAlgorithm() const = 0;
  virtual void SetCryptoAlgorithm(TCryptoAlgorithm algorithm) = 0;

  // Also names the side files beside the project file.
  virtual void SetFileName(const std::string& /*fileName*/) {}
  virtual void SetModified(bool /*value*/) {}
  // The project's own flag, or changes of its side files.
  virtual bool GetModified() const { return false; }
  virtual void SetIsIncluded(bool /*value*/) {}
  virtual bool GetIsIncluded() const { return false; }
  // Kept encrypted with the project's algorithm; an empty value clears it.
  virtual void SetEditPassword(const std::string& /*value*/) {}
  virtual std::string GetEditPassword() const { return {}; }
  // The script of that language (without regard to case), made on first request.
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(const std::string& /*scriptLanguage*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IKWProjectGlobalScript> GetProjectGlobalScript(int /*index*/) { return nullptr; }
  virtual int GetProjectGlobalScriptCount() const { return 0; }
  // Makes action-list IDs and object IDs unique; one line per repair, none when all were unique.
  virtual std::unique_ptr<TStringList> ValidateProjectIDs() { return std::make_unique<TStringList>(); }
  // Gives every action whose ID an action before it in the project has (a copied block) a new
  // ID of its own, and nothing else one: one line per action, naming both; none when all differ.
  virtual std::vector<std::string> RenewRepeatedActionIDs() { return {}; }
  virtual std::shared_ptr<ITargetCollection> GetActionLists() { return nullptr; }

  // The project's services; none until the project model provides them.
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() { return nullptr; }
  virtual std::shared_ptr<IProjectObjectList> GetProjectObjectList() { return nullptr; }
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() { return nullptr; }
  virtual std::shared_ptr<IFileSetService> GetFileSetService() { return nullptr; }
  virtual std::shared_ptr<IKWFileSetService> GetFileSetAPI() { return nullptr; }
  // Variables that an including project defines for this one while it runs.
  virtual std::shared_ptr<IVariableNameSpace> GetRuntimeDefinedVariables() { return nullptr; }

  virtual std::string GetProjectAuthor() const { return {}; }
  virtual std::string GetProjectNotes() const { return {}; }
  virtual void SetProjectAuthor(const std::string& /*value*/) {}
  virtual void SetProjectNotes(const std::string& /*value*/) {}
  virtual std::string GetProjectID() const { return {}; }
  // An empty value is ignored.
  virtual void SetProjectID(const std::string& /*value*/) {}

  virtual void ReloadAllCustomActionsFromPackageDefs() {}
  // Whether the start action list ("Default") has actions to run.
  virtual bool GetProjectHasActions() { return false; }
  virtual void ResetBuildStatus() {}
  virtual int GetMyRefCount() const { return 0; }
  virtual std::shared_ptr<IKWActionValidateErrorList> ValidateProject(const std::shared_ptr<IInterface>& /*appInstance*/) {
    return nullptr;
  }
  virtual std::shared_ptr<IKWActionValidateErrorList>
  ValidateSelectedActions(const std::shared_ptr<IInterface>& /*appInstance*/,
                          const std::vector<std::shared_ptr<IKWAction>>& /*actions*/, bool /*includeChildren*/) {
    return nullptr;
  }
  virtual void ResetProjectObjects() {}
  virtual void ResetLocalVariables() {}
  // The breakpoint side file, made on first request.
  virtual std::shared_ptr<IProjectDebuggingInfo> ProjectDebuggingInfo() { return nullptr; }
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& /*actionID*/) { return nullptr; }
  // Raises on a project that is not included.
  virtual std::shared_ptr<IVariable> AddRuntimeDefinedVariable(const std::string& /*name*/, TVariableType /*type*/,
                                                               const std::string& /*formatString*/,
                                                               const std::string& /*defaultValue*/, bool /*makeEnv*/,
                                                               bool /*isMacro*/, bool /*isPersistent*/) {
    return nullptr;
  }
  virtual void AddRuntimeDefinedVariable(const std::shared_ptr<IVariable>& /*variable*/) {}

  // The project information side file.
  virtual void ProjectInfoGetWatchesList(TStringList& /*list*/) {}
  virtual void ProjectInfoSetWatchesList(const TStringList& /*list*/) {}
  virtual void ProjectInfoUpdatePersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoSavePersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoLoadPersistentVariables(const std::shared_ptr<IVariableNameSpace>& /*ns*/) {}
  virtual void ProjectInfoSetCollapsedNodeStates(const TStringList& /*list*/) {}
  virtual void ProjectInfoGetCollapsedNodeStates(TStringList& /*list*/) {}
  // Values an action keeps from one build to the next, under its original ID and a name.
  virtual void ProjectInfoActionPersistValue(const std::string& /*actionID*/, const std::string& /*name*/,
                                             const std::string& /*value*/) {}
  // An empty text when nothing is stored.
  virtual std::string ProjectInfoActionRetrieveValue(const std::string& /*actionID*/, const std::string& /*name*/) {
    return {};
  }
  virtual void ProjectInfoActionClearPersistValues(const std::string& /*actionID*/) {}
  virtual void ProjectInfoPropertySetPersistValue(const std::string& /*propSetName*/, const std::string& /*name*/,
                                                  const std::string& /*value*/) {}
  virtual std::string ProjectInfoPropertySetRetrieveValue(const std::string& /*propSetName*/, const std::string& /*name*/) {
    return {};
  }
  virtual void ProjectInfoPropertySetClearValues(const std::string& /*propSetName*/) {}
  virtual bool ProjectInfoPropertySetSectionExists(const std::string& /*propSetName*/) { return false; }
  virtual void ProjectInfoPropertySetGetNames(const std::string& /*propSetName*/, TStringList& /*names*/) {}
  // Stores the project's author and notes with the last build's facts.
  virtual void ProjectInfoApplyProjectProperties(TDateTime /*lastBuildStart*/, TDateTime /*lastBuildRun*/,
                                                 bool /*lastBuildState*/, int /*lastBuildID*/) {}
  virtual void SaveProjectInfo() {}
  virtual void LoadProjectInfo(bool /*attemptToUpgrade*/) {}
  virtual std::string GetProjectInfoFilename() const { return {}; }
};

// What a project file can hand to an included project's parameters.
struct IKWProjectParameters : virtual IInterface {
  ORVEL_INTERFACE(IKWProjectParameters);
  ~IKWProjectParameters() override;
};

struct IKWPluginLoaderService : virtual IInterface {
  ORVEL_INTERFACE(IKWPluginLoaderService);
  ~IKWPluginLoaderService() override;
};

// A stack of names that refuses a name already on it, for a walk that must not enter the same
// thing twice. Names compare without regard to case (locale case folding, not only A-Z).
struct IKWAntiRecursionStack : virtual IInterface {
  ORVEL_INTERFACE(IKWAntiRecursionStack);
  static constexpr const char* kIID = "{F3CD465B-7A22-443F-8D8A-C1AC47243560}";
  // False, leaving the stack as it is, when the name is already on it; otherwise puts it on top.
  virtual bool TryPush(const std::string& name) = 0;
  // Removes and answers the top name; an empty text when the stack is empty.
  virtual std::string Pop() = 0;
  virtual void Clear() = 0;
  ~IKWAntiRecursionStack() override;
};

// The breakpoint side file of a project.
struct IProjectDebuggingInfo : virtual IInterface {
  ORVEL_INTERFACE(IProjectDebuggingInfo);
  static constexpr const char* kIID = "{1D063C9D-8898-4C7F-B1D6-0EA8252B1106}";
  ~IProjectDebuggingInfo() override;
  virtual void Save() = 0;
  virtual void Load() = 0;
  virtual void SetProjectFilename(const std::string& projectFileName) = 0;
  virtual bool GetModified() const = 0;
  virtual void SetBreakpoints(const std::shared_ptr<IActionBreakPointList>& list) = 0;
  virtual std::shared_ptr<IActionBreakPointList> GetBreakpoints() = 0;
};

struct ITargetParamValue : virtual IInterface {
  ORVEL_INTERFACE(ITargetParamValue);
  static constexpr const char* kIID = "{B4808350-4612-40A5-AC81-4CCB87AF8222}";
  ~ITargetParamValue() override;
  virtual std::string GetVariableName() const = 0;
  virtual void SetVariableName(const std::string& value) = 0;
  virtual std::string GetValue() const = 0;
  virtual void SetValue(const std::string& value) = 0;
  virtual std::string GetOutVariableName() const = 0;
  virtual void SetOutVariableName(const std::string& value) = 0;
};

// The values one action list passes to another, and the variables that receive values back.
struct ITargetParamValueList : virtual IInterface {
  ORVEL_INTERFACE(ITargetParamValueList);
  static constexpr const char* kIID = "{D0785748-5FC9-45FF-84BA-B3A8099866D7}";
  ~ITargetParamValueList() override;
  virtual int GetCount() const = 0;
  // EListError "List index out of bounds (%d)" outside the list.
  virtual std::shared_ptr<ITargetParamValue> GetParameterValueItem(int index) const = 0;
  virtual void AddParamValue(const std::string& name, const std::string& value) = 0;
  virtual void Add(const std::shared_ptr<ITargetParamValue>& value) = 0;
  virtual void Remove(const std::shared_ptr<ITargetParamValue>& value) = 0;
  // The first item whose name equals `name` exactly (letter case counts), else -1.
  virtual int IndexOfName(const std::string& name) const = 0;
  virtual void Clear() = 0;
  virtual std::vector<std::shared_ptr<ITargetParamValue>> ToList() const = 0;
  // Takes the source's items (shared, not copied).
  virtual void Apply(const std::shared_ptr<ITargetParamValueList>& source) = 0;
};

// ---- Action lists (targets), their parameters and dependencies ---------------------------------

ORVEL_ENUM(TTargetParamType, paString, paInteger, paFloat, paBoolean, paDateTime)

// A typed parameter of an action list; its variable scope is always vtParameters.
struct ITargetParameter : virtual IVariable {
  ORVEL_INTERFACE(ITargetParameter);
  ~ITargetParameter() override;
  virtual TTargetParamType GetParamType() const = 0;
  // Also sets the variable type (paString btString, paInteger btInteger, paFloat btDouble, …).
  virtual void SetParamType(TTargetParamType value) = 0;
  virtual std::string GetReturnValueToVariable() const = 0;
  virtual void SetReturnValueToVariable(const std::string& value) = 0;
  virtual int GetDisplayOrder() const = 0;
  virtual void SetDisplayOrder(int value) = 0;
};

// The parameters of an action list: a namespace (names ignore case) that is also the variable
// namespace of the list's root action.
struct ITargetParametersCollection : virtual IVariableNameSpace {
  ORVEL_INTERFACE(ITargetParametersCollection);
  ~ITargetParametersCollection() override;
  virtual std::shared_ptr<ITargetParameter> AddNewParameter(const std::string& name) = 0;
  virtual void AddExistingParameter(const std::shared_ptr<ITargetParameter>& value) = 0;
  // Removes the variable of the parameter's name; nothing happens when there is none.
  virtual void RemoveParam(const std::shared_ptr<ITargetParameter>& value) = 0;
  virtual std::shared_ptr<ITargetParameter> GetParamByName(const std::string& name) = 0;
  // The parameters in the namespace's variable order.
  virtual std::vector<std::shared_ptr<ITargetParameter>> ToList() = 0;
  // A new collection "ClonedTargetParameters" holding a copy of each parameter, in order.
  virtual std::shared_ptr<ITargetParametersCollection> Clone() = 0;
};

// One action list that must run before the list that holds the dependency.
struct ITargetDependency : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependency);
  ~ITargetDependency() override;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool GetResetDependencyChain() const = 0;
  virtual void SetResetDependencyChain(bool value) = 0;
  virtual std::string GetTargetID() const = 0;
  virtual void SetTargetID(const std::string& value) = 0;
  // Always present (empty by default).
  virtual std::shared_ptr<ITargetParamValueList> GetParams() const = 0;
  // Empties the own list and takes the given list's value objects (shared, not copied).
  virtual void SetParams(const std::shared_ptr<ITargetParamValueList>& value) = 0;
  // Same target ID and flags; a new value list holding the same value objects.
  virtual std::shared_ptr<ITargetDependency> Clone() const = 0;
};

using TTargetDependencyList = std::vector<std::shared_ptr<ITargetDependency>>;

// The dependencies of an action list, in the order the user listed them.
struct ITargetDependencies : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependencies);
  ~ITargetDependencies() override;
  virtual int GetCount() const = 0;
  // The list itself: changing it changes the action list.
  virtual TTargetDependencyList& GetItems() = 0;
  // EListError outside the list.
  virtual std::shared_ptr<ITargetDependency> GetItem(int index) const = 0;
  virtual void SetItem(int index, const std::shared_ptr<ITargetDependency>& value) = 0;
  // Empties the list and takes the given list's dependency objects (shared, not copied).
  virtual void Assign(const std::shared_ptr<ITargetDependencies>& value) = 0;
  // The first dependency whose target ID equals the key ignoring case, else -1.
  virtual int IndexOf(const std::string& key) const = 0;
  virtual void Clear() = 0;
  // Removes that dependency object; nothing happens when it is not in the list.
  virtual void Delete(const std::shared_ptr<ITargetDependency>& value) = 0;
  virtual void Add(const std::string& targetID, const std::shared_ptr<ITargetParamValueList>& params,
                   bool resetDependencyChain, bool enabled) = 0;
  // A new list holding a Clone of each dependency, in order.
  virtual std::shared_ptr<ITargetDependencies> Clone() const = 0;
};

// An action list: a named tree of actions under an invisible root action, with parameters and
// dependencies. Found by its target ID, which a new list takes from its object ID.
struct ITarget : virtual ISerializable {
  ORVEL_INTERFACE(ITarget);
  ~ITarget() override;
  virtual std::string GetID() const = 0;
  virtual void SetID(const std::string& value) = 0;
  virtual std::string GetTargetID() const = 0;
  virtual void SetTargetID(const std::string& value) = 0;
  virtual std::string GetListName() const = 0;
  virtual void SetListName(const std::string& value) = 0;
  virtual std::shared_ptr<IKWAction> GetRootAction() const = 0;
  virtual bool GetIsMain() const = 0;
  virtual void SetIsMain(bool value) = 0;
  // Validates the root action and every action below it into the error list.
  virtual bool ValidateActionList(const std::shared_ptr<IInterface>& applicationInstance,
                                  const std::shared_ptr<IKWActionValidateErrorList>& errorList) = 0;
  virtual int GetRunInstance() const = 0;
  virtual void SetRunInstance(int value) = 0;
  virtual void IncRunInstance() = 0;
  // Resets the build status of the actions; the run counter too unless the list is included.
  virtual void Reset() = 0;
  virtual bool GetIsPseudoActionList() const = 0;
  virtual bool GetIsIncluded() const = 0;
  virtual void SetIsIncluded(bool value) = 0;
  // A run-time copy with new action IDs under `newRoot` (none: the list's project), whose
  // parameters hang below `variableNS`. The stored list is not changed.
  virtual std::shared_ptr<ITarget> Clone(const std::shared_ptr<ISerializable>& newRoot,
                                         const std::shared_ptr<IVariableNameSpace>& variableNS) = 0;
  virtual std::shared_ptr<ITargetDependencies> GetDependencies() const = 0;
  virtual TTargetState GetStatus() const = 0;
  virtual void SetStatus(TTargetState value) = 0;
  // Actions below the root at any depth (the root not counted).
  virtual int GetActionCount() const = 0;
  virtual std::string GetParentID() const = 0;
  virtual void SetParentID(const std::string& value) = 0;
  virtual std::string GetParentInstanceID() const = 0;
  virtual void SetParentInstanceID(const std::string& value) = 0;
  virtual void ReloadAllCustomActionsFromPackageDefs() = 0;
  virtual std::shared_ptr<ITargetParametersCollection> GetParameters() const = 0;
  // True when the root has a child that can run.
  virtual bool HasActions() const = 0;
  // Depth-first searches from the root (the root first); exact, case-sensitive comparisons.
  virtual std::shared_ptr<IKWAction> FindActionByID(const std::string& actionID) const = 0;
  virtual std::shared_ptr<IKWAction> FindActionByOriginalID(const std::string& actionID) const = 0;
  virtual std::shared_ptr<IKWAction> FindActionByDescription(const std::string& description) const = 0;
  // A new object ID (a GUID in braces), which also becomes the target ID.
  virtual void GenerateNewID() = 0;
  virtual void ResetLocalVariablesForDesignTime() = 0;
  // Removes every action of the list.
  virtual void Clear() = 0;
  // The project becomes the root object and its variables the parameters' parent; none clears both.
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
};

// An action that names an action list by its target ID (Run Target, Export Log of one list), so
// that the ID can follow when a list gets a new one.
struct ITargetIDReference : virtual IInterface {
  ORVEL_INTERFACE(ITargetIDReference);
  ~ITargetIDReference() override;
  // The target ID the action refers to now; empty when it refers to none.
  virtual std::string GetReferencedTargetID() const = 0;
  virtual void SetReferencedTargetID(const std::string& value) = 0;
};

// The action lists of a project in display order, keyed by target ID (ignoring case).
struct ITargetCollection : virtual IInterface {
  ORVEL_INTERFACE(ITargetCollection);
  ~ITargetCollection() override;
  // Puts a run-time copy in the place of the stored list with the same target ID.
  virtual void PushTarget(const std::shared_ptr<ITarget>& target) = 0;
  // Puts the stored list back in the place of the copy.
  virtual void PopTarget(const std::shared_ptr<ITarget>& target) = 0;
  virtual int GetCount() const = 0;
  // Raises "Target : [<name>] already exists" when a list has that name (ignoring case).
  virtual std::shared_ptr<ITarget> AddNewActionList(const std::string& name) = 0;
  virtual void Insert(const std::shared_ptr<ITarget>& value, int index) = 0;
  virtual void RemoveActionList(const std::shared_ptr<ITarget>& value) = 0;
  // EStringListError outside the list.
  virtual std::shared_ptr<ITarget> GetListByIndex(int index) const = 0;
  virtual std::shared_ptr<ITarget> GetListByName(const std::string& name) const = 0;
  virtual std::shared_ptr<ITarget> GetListByTargetID(const std::string& id) const = 0;
  // The list named "Default", or none.
  virtual std::shared_ptr<ITarget> GetStartActionList() const = 0;
  virtual void Swap(int index1, int index2) = 0;
  // Empties the collection and creates the main list "Default".
  virtual void Reset() = 0;
  virtual void SetProject(const std::shared_ptr<IKWProject>& value) = 0;
  // Re-keys every entry with its list's current target ID.
  virtual void FixUpIds() = 0;
  virtual void Add(const std::shared_ptr<ITarget>& value) = 0;

  // References to action lists by target ID, for a project that gives a list a new ID.
  // The dependencies (of every stored list) that name the target ID, ignoring case.
  virtual TTargetDependencyList FindDependenciesOn(const std::string& targetID) const = 0;
  // The actions (of every stored list, depth first) that refer to the target ID, ignoring case.
  virtual std::vector<std::shared_ptr<IKWAction>> FindActionsReferencing(const std::string& targetID) const = 0;
  // Rewrites every dependency and referring action whose target ID is a name of `remap` (lines
  // old=new, names ignoring case) to the new ID; answers how many references changed.
  virtual int RemapTargetIDReferences(const TStringList& remap) = 0;
};

// Expansion of texts by whoever sees variables (every action).
struct IStringExpand : virtual IInterface {
  ORVEL_INTERFACE(IStringExpand);
  ~IStringExpand() override;
  virtual std::string ExpandString(const std::string& s, bool raiseExceptions) = 0;
  virtual std::string ExpandStringWithDefaultValues(const std::string& s, bool raiseExceptions) = 0;
  virtual void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                                TVariableTypes typeFilter) = 0;
  // Lines name=value (defaults for empty non-macro values), sorted, passwords masked.
  virtual void GetVariablesNameDefaultValuePairs(TStringList& list) = 0;
};

// Raised by the application object when loading a project fails; carries the underlying message.
ORVEL_DECLARE_EXCEPTION(EKWProjectLoadException, Exception);
// Raised by a namespace reset whose dependency ordering does not end.
ORVEL_DECLARE_EXCEPTION(EKWVariableRecursionException, Exception);

// Makes the application object (with or without a log file) and returns it.
std::shared_ptr<IKWApplicationInstance> NewApplicationInstance(bool useLogFile);

} // namespace Orvel
