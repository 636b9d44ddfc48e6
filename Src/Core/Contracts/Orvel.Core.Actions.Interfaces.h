/*
 * Fixes how actions, their runner and their scripts talk to each other, with almost no code of its
 * own: three methods have a default body and the rest are pure. A run brings its context into an
 * action through StartAction and gives its outcome to EndAction. The context's message calls name
 * the action they come from, while the action's own calls leave it out. Families such as loops,
 * try blocks and switches are separate interfaces beside IKWAction, not derived from it, so a
 * caller finds them with a run-time cast. Scripts, breakpoints, monitors and validation errors
 * refer back to actions by pointer or by ID.
 */
#pragma once
// The interfaces every action, the action-list runner, the scripts and the packages share: the
// action itself (IKWAction, implemented once by TKWAction), the run context the runner hands to
// an action, script events, breakpoints, validation errors and the small interfaces by which the
// runner and editors recognise action families.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.SharedText.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// The interfaces below name each other in circles, and the aliases use some of them before their
// definitions. The three services at the end are used here only through shared pointers, so their
// full types are needed only where they are called.
struct IKWAction;
struct IKWActionContext;
struct IKWActionScript;
struct IKWActionOutputMonitor;
struct IActionBreakPoint;
struct IKWActionValidateErrorList;
struct IKWActionValidationError;
struct ITargetDependencyChain;
struct ITargetsRunning;
struct IProjectObjectService;
struct IPropertySetService;
struct IFileSetService;

using TKWActionArray = std::vector<std::shared_ptr<IKWAction>>;
using TOutputMonitorList = std::vector<std::shared_ptr<IKWActionOutputMonitor>>;
// Called with the new value when an action's can-terminate flag changes.
using TCanTerminateChangedCallback = std::function<void(bool canTerminate)>;

// Says how the match string is compared with the output. Case sensitivity and whole words are
// separate switches of the monitor, not further modes.
ORVEL_ENUM(TMonitorMatchMode, mmString, mmWildcard, mmRegex)
ORVEL_ENUM(TMonitorBehaviour, mbFailIfFound, mbFailIfNotFound, mbSucceedIfFound, mbSucceedIfNotFound, mbSuppress,
           mbSuppressNonMatching, mbTerminateIfFound, mbFirstMatchToVariable, mbLastMatchToVariable, mbAllMatchesToVariable,
           mbMatchCountToVariable)

// The action's own expansion, handed to its output monitors.
using TMonitorExpandExpressionProc = std::function<std::string(const std::string& text, bool raiseExceptions)>;
// A text search over actions: tests one text; records one hit.
using TSearchTestStringFunc = std::function<bool(const std::string& text)>;
using TSearchRegisterResultProc =
    std::function<void(const std::shared_ptr<IKWAction>& action, const std::string& propertyName, const std::string& text)>;

// ---- Script events -----------------------------------------------------------------------------

struct IKWActionScriptParameter : virtual IInterface {
  ORVEL_INTERFACE(IKWActionScriptParameter);
  ~IKWActionScriptParameter() override;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetName() const = 0;
  virtual void SetParamType(TScriptParamType value) = 0;
  virtual TScriptParamType GetParamType() const = 0;
  // The value is handed out as a Variant object of its own, so a new value has to be put back with
  // SetValue.
  virtual Variant GetValue() const = 0;
  virtual void SetValue(const Variant& value) = 0;
  // The declared type's name ("Boolean", "TActionStatusMessageScriptImpl"); empty when not set.
  virtual std::string GetTypeInfo() const = 0;
  virtual void SetTypeInfo(const std::string& value) = 0;
  virtual std::string GetTypeName() const = 0;
  virtual void SetTypeName(const std::string& value) = 0;
};

// The parameters of one script, reached by position or by name. Position lookups outside the range
// and unknown names are ordinary cases, so test the pointer before using it.
struct IKWActionScriptParams : virtual IInterface {
  ORVEL_INTERFACE(IKWActionScriptParams);
  ~IKWActionScriptParams() override;
  virtual int GetCount() const = 0;
  virtual std::shared_ptr<IKWActionScriptParameter> GetParam(int index) const = 0;       // none outside
  virtual std::shared_ptr<IKWActionScriptParameter> GetParamByName(const std::string& name) const = 0; // ignoring case
  virtual TScriptType GetScriptType() const = 0;
  virtual void SetScriptType(TScriptType value) = 0;
  // Returns a parameter for the caller to fill in; the overload below takes the name and type at
  // once. A class that overrides only one of the two hides the other from calls made through the
  // class itself.
  virtual std::shared_ptr<IKWActionScriptParameter> AddParam() = 0;
  virtual std::shared_ptr<IKWActionScriptParameter> AddParam(const std::string& name, TScriptParamType type) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
};

// One script event of an action ("BeforeAction", …); persisted with Name, Script, ScriptLanguage
// and BreakPointsStore. Its parameters are set up again whenever it is attached to an action.
struct IKWActionScript : virtual ISerializable {
  ORVEL_INTERFACE(IKWActionScript);
  ~IKWActionScript() override;
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& value) = 0;
  virtual std::string GetScript() const = 0;
  virtual void SetScript(const std::string& value) = 0;
  virtual std::string GetScriptLanguage() const = 0;
  virtual void SetScriptLanguage(const std::string& value) = 0;
  virtual void AddBreakPoint(int line) = 0;
  virtual void RemoveBreakPoint(int line) = 0;
  virtual int GetBreakPointCount() const = 0;
  virtual int GetBreakPoint(int index) const = 0;
  // The parameters are not among the persisted parts, so a value put into them is not saved with
  // the script.
  virtual std::shared_ptr<IKWActionScriptParams> GetParams() const = 0;
  // The breakpoints as one text, which is the form that is persisted. Adding or removing a
  // breakpoint has to show up here, or it is lost on saving.
  virtual std::string GetBreakPointsStore() const = 0;
  virtual void SetBreakPointsStore(const std::string& value) = 0;
  virtual void ClearBreakPoints() = 0;
};

// ---- Action families ---------------------------------------------------------------------------

struct IKWActionOutputMonitor : virtual IInterface {
  ORVEL_INTERFACE(IKWActionOutputMonitor);
  ~IKWActionOutputMonitor() override;
  // The monitor's verdict on a run that gave `result`.
  virtual bool GetResult(bool result, const std::shared_ptr<IKWAction>& action) = 0;
  // text, tag and suppress are the caller's own variables: a monitor can rewrite the line, change
  // its level or hold it back. If the caller passes the same variables to several monitors in
  // turn, a later one sees what the earlier ones left, so their order counts.
  virtual void MonitorOutput(const std::shared_ptr<IKWAction>& action, const TMonitorExpandExpressionProc& expand,
                             std::string& text, TStatusTag& tag, bool& suppress) = 0;
  // GetResult gets no text, so what was found in the output has to be remembered between the two
  // calls. This clears it; without it a match from one run would count in the next.
  virtual void Reset() = 0;
  virtual TMonitorBehaviour GetBehaviour() const = 0;
  virtual TMonitorMatchMode GetMatchMode() const = 0;
  virtual void SetBehaviour(TMonitorBehaviour value) = 0;
  virtual void SetMatchMode(TMonitorMatchMode value) = 0;
  virtual std::string GetMatchString() const = 0;
  virtual void SetMatchString(const std::string& value) = 0;
  virtual bool GetCaseSensitive() const = 0;
  virtual void SetCaseSensitive(bool value) = 0;
  virtual std::string GetVariableName() const = 0;
  virtual void SetVariableName(const std::string& value) = 0;
  virtual bool GetWholeWords() const = 0;
  virtual void SetWholeWords(bool value) = 0;
};

struct IActionBreakPoint : virtual IInterface {
  ORVEL_INTERFACE(IActionBreakPoint);
  ~IActionBreakPoint() override;
  // The action is named by ID and not by pointer, while the action hands out its breakpoint as a
  // shared pointer. This way the two do not keep each other alive.
  virtual std::string GetActionID() const = 0;
  virtual void SetActionID(const std::string& value) = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual std::string GetCondition() const = 0;
  virtual void SetCondition(const std::string& value) = 0;
  virtual std::string GetConditionLang() const = 0;
  virtual void SetConditionLang(const std::string& value) = 0;
  virtual int GetPassCount() const = 0;
  virtual void SetPassCount(int value) = 0;
  virtual void Reset() = 0;
  // Returns a separate object, so a condition or pass count changed in the copy leaves the first
  // one alone.
  virtual std::shared_ptr<IActionBreakPoint> Clone() const = 0;
  // Not const, so treat a call as one that can change the breakpoint: ask once per arrival at the
  // action and keep the answer.
  virtual bool Evaluate(const std::shared_ptr<IKWAction>& action) = 0;
};

// An ordered collection of breakpoints. AddNewBreakPoint makes the object and returns it, while
// Add and Insert take one that exists already.
struct IActionBreakPointList : virtual IInterface {
  ORVEL_INTERFACE(IActionBreakPointList);
  ~IActionBreakPointList() override;
  virtual int GetCount() const = 0;
  virtual std::shared_ptr<IActionBreakPoint> AddNewBreakPoint() = 0;
  virtual void Add(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  virtual void AddList(const std::shared_ptr<IActionBreakPointList>& list) = 0;
  virtual void Insert(const std::shared_ptr<IActionBreakPoint>& breakPoint, int index) = 0;
  virtual void Remove(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  virtual std::shared_ptr<IActionBreakPoint> GetByAction(const std::shared_ptr<IKWAction>& action) const = 0;
  virtual std::shared_ptr<IActionBreakPoint> GetByIndex(int index) const = 0;
  virtual int IndexOf(const std::shared_ptr<IActionBreakPoint>& breakPoint) const = 0;
  virtual void Clear() = 0;
};

// The problems of one action, collected in one object. Action and list are given as texts, so a
// report can be shown without reaching back to the action.
struct IKWActionValidationError : virtual IInterface {
  ORVEL_INTERFACE(IKWActionValidationError);
  ~IKWActionValidationError() override;
  virtual std::string GetActionID() const = 0;
  virtual std::string GetActionListID() const = 0;
  virtual std::string GetActionDescription() const = 0;
  virtual std::string GetActionListName() const = 0;
  // One line per problem: property name "=" message.
  virtual TStringList& GetErrors() = 0;
  // `options` is the option object whose page fixes the problem, or none.
  virtual void AddError(const std::string& propertyName, const std::string& message,
                        const std::shared_ptr<IInterface>& options = nullptr) = 0;
  // AddError takes the options as an object, but the answer here is a text.
  virtual std::string GetErrorOption(int index) const = 0;
  // Empties the problems of this one action; Clear of the error list is the call for all actions.
  virtual void ClearErrors() = 0;
  virtual int GetImageIndex() const = 0;
};

struct IKWActionValidateErrorList : virtual IInterface {
  ORVEL_INTERFACE(IKWActionValidateErrorList);
  ~IKWActionValidateErrorList() override;
  virtual int GetErrorCount() const = 0;
  virtual void Clear() = 0;
  // AddActionValidationError receives only the action, so the action list has to be named here
  // first. When several lists are validated into one collection, call this again before each of
  // them.
  virtual void SetActionList(const std::string& id, const std::string& name) = 0;
  virtual std::shared_ptr<IKWActionValidationError> AddActionValidationError(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void Remove(const std::shared_ptr<IKWActionValidationError>& error) = 0;
  virtual std::shared_ptr<IKWActionValidationError> GetValidationErrors(int index) const = 0;
};

// The action's side of validation: it reports a property and a message without having to know the
// error object. For options it passes a name, whereas AddError of the error object wants the
// option object itself.
struct IKWActionValidation : virtual IInterface {
  ORVEL_INTERFACE(IKWActionValidation);
  ~IKWActionValidation() override;
  virtual void AddValidationErrorMessage(const std::string& propertyName, const std::string& message) = 0;
  virtual void AddOptionsValidationError(const std::string& propertyName, const std::string& message,
                                         const std::string& optionsName) = 0;
};

struct IKWCustomActionEvents : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomActionEvents);
  ~IKWCustomActionEvents() override;
  // Const, yet the script it hands out can be edited, and such an edit changes the event of the
  // action itself.
  virtual std::shared_ptr<IKWActionScript> GetScript(int index) const = 0;
  virtual std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const = 0;
  virtual int GetScriptCount() const = 0;
  virtual int GetBaseEventCount() const = 0;
};

struct IKWCustomUserAction : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomUserAction);
  ~IKWCustomUserAction() override;
  // For an action that is built from a definition: once the definition has changed, the action
  // keeps working with what it took over until this is called.
  virtual void ReloadFromActionDef() = 0;
};

struct IKWDotNetBackedAction : virtual IInterface {
  ORVEL_INTERFACE(IKWDotNetBackedAction);
  ~IKWDotNetBackedAction() override;
  virtual Variant GetActionObject() = 0;
};

struct IHasPropertyStore : virtual IInterface {
  ORVEL_INTERFACE(IHasPropertyStore);
  ~IHasPropertyStore() override;
  // Not const, as the store is handed out for writing too; a caller with a const pointer cannot
  // get at it.
  virtual std::shared_ptr<IPropertyStore> GetPropertyStore() = 0;
};

// Actions with run-time state that a build or a loop iteration resets.
struct IKWActionNeedsRuntimeReset : virtual IInterface {
  ORVEL_INTERFACE(IKWActionNeedsRuntimeReset);
  ~IKWActionNeedsRuntimeReset() override;
  // Has to clear only what a run leaves behind. Settings must survive, since a loop calls this
  // between iterations and the action then runs again with them.
  virtual void Reset() = 0;
};

struct IActionRenameVariableReferences : virtual IInterface {
  ORVEL_INTERFACE(IActionRenameVariableReferences);
  ~IActionRenameVariableReferences() override;
  // Lines old=new.
  virtual void RenameVariableReference(const TStringList& renames) = 0;
};

struct IKWCustomUnusedVariableSearch : virtual IInterface {
  ORVEL_INTERFACE(IKWCustomUnusedVariableSearch);
  ~IKWCustomUnusedVariableSearch() override;
  // Returns nothing, so the list passed in is the only way the answer gets out.
  virtual void SearchForUnusedVariables(TStringList& variableNames) = 0;
};

struct IActionSearchInternals : virtual IInterface {
  ORVEL_INTERFACE(IActionSearchInternals);
  ~IActionSearchInternals() override;
  // The action walks its own texts and decides nothing itself: each text goes to test, and
  // registerResult is called with the action, the property name and the text for a hit.
  virtual void DoInternalSearch(const TSearchTestStringFunc& test, const TSearchRegisterResultProc& registerResult) = 0;
  // Takes the search text and not a test function, because such a function only says yes or no and
  // not where in the text the match is. The case flag therefore has to be passed along too.
  virtual void DoInternalReplace(const std::string& searchText, const std::string& replaceText, bool caseSensitive) = 0;
};

// Settings of an action that waits by polling. Whether a timeout applies and whether running into
// it counts as a failure are two separate switches.
struct IKWWaitAction : virtual IInterface {
  ORVEL_INTERFACE(IKWWaitAction);
  ~IKWWaitAction() override;
  virtual bool GetEnableTimeout() const = 0;
  virtual bool GetFailTimeout() const = 0;
  virtual int GetPollFreq() const = 0;
  virtual int GetTimeout() const = 0;
  virtual void SetEnableTimeout(bool value) = 0;
  virtual void SetFailTimeout(bool value) = 0;
  virtual void SetPollFreq(int value) = 0;
  virtual void SetTimeout(int value) = 0;
};

struct IKWTimeoutAction : virtual IInterface {
  ORVEL_INTERFACE(IKWTimeoutAction);
  ~IKWTimeoutAction() override;
  // IKWWaitAction declares the same signature, as it does for the setter. In a class that
  // implements both interfaces one function overrides both, so they cannot answer differently
  // there.
  virtual bool GetEnableTimeout() const = 0;
  virtual void SetEnableTimeout(bool value) = 0;
  virtual int GetTimeoutLength() const = 0;
  virtual void SetTimeoutLength(int value) = 0;
  // IKWAction declares this too with the same signature, so an action implementing both interfaces
  // answers both with one function.
  virtual bool GetCanTimeout() const = 0;
};

struct IDecisionAction : virtual IInterface {
  ORVEL_INTERFACE(IDecisionAction);
  ~IDecisionAction() override;
  // Not const: the call may work out the result anew, so keep the answer if it is needed twice.
  virtual bool TestResult() = 0;
};

// The set of running action lists.
struct ITargetsRunning : virtual IInterface {
  ORVEL_INTERFACE(ITargetsRunning);
  ~ITargetsRunning() override;
  // True when the list was running already (its count rises); false when it starts now.
  virtual bool Enter(const std::string& actionListID) = 0;
  // Takes back one Enter. The first Enter of a list gives false, a second gives true and raises
  // the count, and after one Leave the list still counts as running. So a caller owes a Leave even
  // when Enter gave true, and owes it on the error path as well.
  virtual void Leave(const std::string& actionListID) = 0;
};

// The action lists already run in one call chain of dependencies.
struct ITargetDependencyChain : virtual IInterface {
  ORVEL_INTERFACE(ITargetDependencyChain);
  ~ITargetDependencyChain() override;
  // Whether the target ID is in the current record (exact comparison, case included).
  virtual bool HasRun(const std::string& targetID) = 0;
  // Goes into the current record only. Mark A, call Reset, and HasRun(A) is false; mark B, call
  // Restore, and A is known again while B is gone with its record. As case counts, an ID marked as
  // "{AB}" is not found as "{ab}".
  virtual void MarkAsRun(const std::string& targetID) = 0;
  // Keeps the current record aside and starts an empty one.
  virtual void Reset() = 0;
  // Brings back the record kept by the last Reset; nothing when there is none.
  virtual void Restore() = 0;
};

// For actions that run their children repeatedly. IsLoopAction is a question of its own, so
// implementing this interface does not by itself make an action a loop.
struct IKWIteratorAction : virtual IInterface {
  ORVEL_INTERFACE(IKWIteratorAction);
  ~IKWIteratorAction() override;
  virtual void ExitLoop() = 0;
  virtual bool IsLoopAction() const = 0;
};

struct IKWExitLoopAction : virtual IInterface {
  ORVEL_INTERFACE(IKWExitLoopAction);
  ~IKWExitLoopAction() override;
  // Gives the loop as a plain action; to end it, the caller still has to cast the result to
  // IKWIteratorAction and call ExitLoop.
  virtual std::shared_ptr<IKWAction> GetLoopAction() const = 0;
};

// Remembers that something inside the block raised an exception. The flag has a setter, so it can
// be cleared again before the block runs another time.
struct IKWTryAction : virtual IInterface {
  ORVEL_INTERFACE(IKWTryAction);
  ~IKWTryAction() override;
  virtual bool GetException() const = 0;
  virtual void SetException(bool value) = 0;
};

// Receives the failure of the block it belongs to: the exception flag and the error details come
// by separate calls, and a caller that sets just one leaves the other from an earlier pass.
struct IKWCatchAction : virtual IInterface {
  ORVEL_INTERFACE(IKWCatchAction);
  ~IKWCatchAction() override;
  virtual void SetException(bool value) = 0;
  virtual bool GetException() const = 0;
  // Both arguments are strings, so a swap compiles. The order, description of the failed action
  // first and error text second, is the same in StoreErrors and SetErrorsInfo.
  virtual void SetErrors(const std::string& errorActionDescription, const std::string& errorText) = 0;
};

// A marker with no operations: the runner can only recognise the action by it.
struct IKWFinallyAction : virtual IInterface {
  ORVEL_INTERFACE(IKWFinallyAction);
  ~IKWFinallyAction() override;
};

// Keeps the outcome of a block in three flags and an error text, so that a false run result, an
// exception and a stopped build can be told apart afterwards. None of the flags implies another
// through this interface, so set each one that applies.
struct IKWEndAction : virtual IInterface {
  ORVEL_INTERFACE(IKWEndAction);
  ~IKWEndAction() override;
  virtual void SetRunResult(bool value) = 0;
  virtual bool GetRunResult() const = 0;
  virtual void SetException(bool value) = 0;
  virtual bool GetException() const = 0;
  virtual void SetStopBuild(bool value) = 0;
  virtual bool GetStopBuild() const = 0;
  virtual void StoreErrors(const std::string& errorActionDescription, const std::string& errorText) = 0;
};

// One pass over the cases of a switch. With the switch value "b", testing "a" gives false and
// CaseFound stays false; testing "b" gives true and CaseFound is true from then on. Since a match
// is recorded, TestValue must not be used just to look.
struct IKWSwitchAction : virtual IInterface {
  ORVEL_INTERFACE(IKWSwitchAction);
  ~IKWSwitchAction() override;
  // Compares a case value with the switch value (as a pattern with useRegex); a match is recorded.
  virtual bool TestValue(const std::string& caseValue, bool useRegex) = 0;
  // Whether a case of the current pass matched.
  virtual bool CaseFound() const = 0;
};

struct IKWAsyncGroupAction : virtual IInterface {
  ORVEL_INTERFACE(IKWAsyncGroupAction);
  ~IKWAsyncGroupAction() override;
  // Const, while the context's method of the same name is not; to the language they are two
  // different functions, and overriding one does not override the other.
  virtual bool GetBuildStopped() const = 0;
};

struct IKWIncludeProjectAction : virtual IInterface {
  ORVEL_INTERFACE(IKWIncludeProjectAction);
  ~IKWIncludeProjectAction() override;
  virtual std::string GetProjectFileName() const = 0;
};

struct IKWRunActionListAction : virtual IInterface {
  ORVEL_INTERFACE(IKWRunActionListAction);
  ~IKWRunActionListAction() override;
  // Hands the failure to the action that runs another list, description first and error text
  // second.
  virtual void SetErrorsInfo(const std::string& errorActionDescription, const std::string& errors) = 0;
  virtual std::string GetActionListID() const = 0;
};

// ---- The run context ---------------------------------------------------------------------------

// What the action-list runner hands to an action for one run; the runner turns the calls into
// engine messages for the host and the log.
struct IKWActionContext : virtual IInterface {
  ORVEL_INTERFACE(IKWActionContext);
  ~IKWActionContext() override;
  // Takes its text and its number together, so a caller that changes only one of them still has to
  // pass the other.
  virtual void SendProgress(const std::shared_ptr<IKWAction>& action, const std::string& statusText, int progress) = 0;
  virtual void SendMessage(const std::shared_ptr<IKWAction>& action, const std::string& text, TStatusTag tag) = 0;
  // Metrics come in two forms by value type; the names differ, so a number held as text goes to
  // SendMetricString and is not converted on the way.
  virtual void SendMetricInt(const std::shared_ptr<IKWAction>& action, const std::string& category, const std::string& metric,
                             int value, bool singleton) = 0;
  virtual void SendMetricString(const std::shared_ptr<IKWAction>& action, const std::string& category,
                                const std::string& metric, const std::string& value, bool singleton) = 0;
  virtual void SendActionGroupEndMessage(const std::shared_ptr<IKWAction>& action, bool value) = 0;
  virtual void SendActionPausingMessage(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SendActionContinuingMessage(const std::shared_ptr<IKWAction>& action) = 0;
  virtual void SendSetLogTitleMessage(const std::string& title) = 0;
  virtual void SendSetActionLogTitleMessage(const std::shared_ptr<IKWAction>& action, const std::string& title) = 0;
  virtual void SendExportLogMessage() = 0;
  // The matching end call carries no group name, so start and end belong together by order alone.
  // Every start needs its end, also when the work between them fails, or later messages land in a
  // group that was never closed.
  virtual void SendStartMessageGroup(const std::shared_ptr<IKWAction>& action, const std::string& groupName,
                                     TMessageGroupType groupType, TStatusTag tag) = 0;
  virtual void SendEndMessageGroup(const std::shared_ptr<IKWAction>& action, TStatusTag tag) = 0;
  virtual std::shared_ptr<IKWProject> GetProject() = 0;
  virtual std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() = 0;
  virtual std::shared_ptr<ITargetDependencyChain> GetDependencyChain() = 0;
  virtual std::shared_ptr<IStepper> GetStepper() = 0;
  virtual std::shared_ptr<ITargetsRunning> GetRunningList() = 0;
  virtual bool GetEnableBreakPoints() = 0;
  // Runs the action's script of that name; false when it did not run.
  virtual bool ExecuteScript(const std::shared_ptr<IKWAction>& action, const std::string& scriptName, Variant& scriptResult) = 0;
  virtual void Synchronize(const std::function<void()>& method) = 0;
  // Returns a new string on each call. The shared form below is built from this one unless a
  // context overrides it, so an override has to give the same ID.
  virtual std::string GetCurrentActionListID() = 0;
  // The same, shared: an action keeps it for its run without a copy of its own.
  virtual TSharedText GetSharedCurrentActionListID() { return GetCurrentActionListID(); }
  virtual bool GetIsAsync() = 0;
  // The lock is known by its name alone and no guard object is returned. The caller must call
  // UnLockObject with the same name on every way out, exceptions included.
  virtual void LockObject(const std::string& lockName) = 0;
  virtual void UnLockObject(const std::string& lockName) = 0;
  virtual std::shared_ptr<ITarget> GetCurrentActionList() = 0;
  virtual bool GetBuildStoppedResult() = 0;
  // Asks whether the build was stopped; an exception is a separate question, answered by
  // GetExceptionOccurred.
  virtual bool GetBuildStopped() = 0;
  virtual bool GetExceptionOccurred() = 0;
  // Depth is raised by hand: read 2, set 3, run the nested call, then set 2 again. Read and write
  // are two calls, and leaving out the last step on an error path makes every later call look one
  // level deeper.
  virtual int GetCallDepth() = 0;
  virtual void SetCallDepth(int value) = 0;
};

// ---- The action --------------------------------------------------------------------------------

// What the variables subsystem needs of the action that uses it.
struct IKWActionInternal : virtual IInterface {
  // SendMessage, TryExpandExpression and GetVariableValue have the same signatures as in
  // IKWAction, so a class that implements both interfaces overrides each pair with a single
  // function. Changing a signature in one interface alone would split the pair.
  ORVEL_INTERFACE(IKWActionInternal);
  ~IKWActionInternal() override;
  // Expands `text` with the action's expander. With errorIfEmpty, an empty result sends
  // "<name> is empty" as an error and gives false; a failed expansion sends
  // "Error expanding <name> : <message>" and gives false.
  virtual bool TryExpandExpression(const std::string& name, const std::string& text, std::string& result,
                                   bool errorIfEmpty) = 0;
  virtual void SendMessage(const std::string& text, TStatusTag level) = 0;
  // A question to be asked repeatedly during long work; nothing interrupts the caller by itself.
  virtual bool IsStopSignalled() const = 0;
  // The action's local variable of that name, else the namespace's, else an empty text.
  virtual Variant GetVariableValue(const std::string& name) = 0;
};

struct IKWVariableResolve : virtual IInterface {
  ORVEL_INTERFACE(IKWVariableResolve);
  ~IKWVariableResolve() override;
  // The result says whether the name was resolved and value carries the text, so a variable that
  // is known but empty differs from one that is unknown. Do not use value when the result is
  // false.
  virtual bool ResolveVariable(const std::string& name, std::string& value) = 0;
};

// The interface of every action. Operations in their fixed order (see TKWAction for what each does).
struct IKWAction : virtual ISerializable {
  ORVEL_INTERFACE(IKWAction);
  // IRootAction declares a constant of the same name, so IRootAction::kIID and IKWAction::kIID are
  // different texts. Name the interface that is meant.
  static constexpr const char* kIID = "{7A2C1C0B-6C1B-4C0E-9B52-4E3C7C1A5D01}";
  ~IKWAction() override;
  // The numbers behind some operations count from zero: this one is 0 and SetDescription is 5.
  // MayHaveScript is left out of the count, so GetScriptCount is 28, GetOutputMonitors 29 and
  // GetNodeCollapsed 30. An operation added in between shifts all the numbers after it.
  virtual std::string GetActionTypeID() const = 0;
  virtual void SetActionTypeID(const std::string& value) = 0;
  virtual TKWActionType GetActionType() const = 0;
  // The context arrives with StartAction, so it is of use during a run; test the pointer
  // elsewhere.
  virtual std::shared_ptr<IKWActionContext> GetActionContext() const = 0;
  virtual std::string GetDescription() const = 0;
  virtual void SetDescription(const std::string& value) = 0; // 5
  // The condition is a script object, so it has a language and breakpoints of its own like the
  // event scripts.
  virtual std::shared_ptr<IKWActionScript> GetCondition() const = 0;
  virtual bool GetIgnoreFailure() const = 0;
  virtual void SetIgnoreFailure(bool value) = 0;
  // Parent and children are both handed out as shared pointers. An implementation that stored both
  // that way would form a cycle and the tree would never be freed, so one direction has to be held
  // weakly.
  virtual std::shared_ptr<IKWAction> GetParent() const = 0;
  virtual void SetParent(const std::shared_ptr<IKWAction>& value) = 0; // 10
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool GetFiltered() const = 0;
  virtual void SetFiltered(bool value) = 0;
  virtual std::shared_ptr<IActionBreakPoint> GetBreakPoint() const = 0; // 15
  virtual void CreateBreakPoint() = 0;
  // Takes the same argument type as CloneBreakPoint, so the compiler does not notice a mix-up. Two
  // actions must not end up with one breakpoint object, as it holds a single action ID.
  virtual void AssignBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  virtual void CloneBreakPoint(const std::shared_ptr<IActionBreakPoint>& breakPoint) = 0;
  virtual void ClearBreakPoint() = 0;
  virtual bool GetLocked() const = 0; // 20
  virtual void SetLocked(bool value) = 0;
  virtual TKWActionStatus GetActionStatus() const = 0;
  virtual void SetActionStatus(TKWActionStatus value) = 0;
  virtual std::string GetActionLogTitle() const = 0;
  virtual void SetActionLogTitle(const std::string& value) = 0; // 25
  virtual std::shared_ptr<IKWActionScript> GetScript(int index) const = 0;
  virtual std::shared_ptr<IKWActionScript> GetScriptByName(const std::string& name) const = 0;
  virtual int GetScriptCount() const = 0;
  // False only when the script of that name certainly has no text, answered without making the
  // action's scripts: the run asks it of every action before it looks for the script itself.
  virtual bool MayHaveScript(const std::string& name) const {
    (void)name;
    // The default answer is the careful one. A needless true costs only the search for the script,
    // but a wrong false makes the run pass over a script that has text, with no message. An
    // override may give false only when it is certain.
    return true;
  }
  // Hands out the action's own list: adding to it or removing from it changes the action at once.
  // The reference is good only while the action lives, and iterators into the vector do not
  // survive an insertion.
  virtual TOutputMonitorList& GetOutputMonitors() = 0;
  virtual bool GetNodeCollapsed() const = 0; // 30
  virtual void SetNodeCollapsed(bool value) = 0;
  virtual bool GetCanHaveScripts() const = 0;
  virtual bool GetCanIgnoreFailure() const = 0;
  virtual bool GetIsErrorFatal() const = 0;
  virtual bool GetIsPausingAfterRun() const = 0; // 35
  virtual bool CanSkipPause() const = 0;
  virtual void SkipPause() = 0;
  // Intervals and retry counts are unsigned, so subtracting past zero wraps to a huge value;
  // compare before subtracting.
  virtual uint32_t GetPauseInterval() const = 0;
  virtual void SetPauseInterval(uint32_t value) = 0;
  virtual uint32_t GetRetryPauseInterval() const = 0; // 40
  virtual void SetRtryPauseInterval(uint32_t value) = 0;
  // This and the four list methods after it write into the caller's list and are const for the
  // action. Pass a fresh list to each, so that the answers do not mix.
  virtual void GetNonSearchProperties(TStringList& list) const = 0;
  virtual void GetHiddenProperties(TStringList& list) const = 0;
  virtual void GetPropertyHelp(TStringList& list) const = 0;
  virtual void GetPropertyAlias(TStringList& list) const = 0; // 45
  virtual void GetReadOnlyProperties(TStringList& list) const = 0;
  virtual std::string GetDefaultPropertyName() const = 0;
  virtual int GetRunCount() const = 0;
  virtual void SetRunCount(int value) = 0;
  virtual std::string GetInstanceID() const = 0; // 50
  virtual std::string GetParentInstanceID() const = 0;
  // A plain pointer that gives no ownership. Keep a shared pointer to the action for as long as it
  // is used, and never delete it.
  virtual TObject* GetObjectImplmentation() = 0;
  virtual bool GetIsRootAction() const = 0;
  virtual bool GetIsRunable() const = 0;
  virtual std::string GetStatusText() const = 0; // 55
  virtual int GetImageIndex() const = 0;
  virtual void SetimageIndex(int value) = 0;
  virtual void ResetBuildStatus() = 0;
  virtual void Clear() = 0;
  virtual void BeforeDeletion() = 0; // 60
  virtual void Updated() = 0;
  // Tells the action that a stop was requested. GetStopSignalled is the question that belongs to
  // it.
  virtual void StopSignalled() = 0;
  virtual void RemoveChildren() = 0;
  // Brings in the context of this run. EndAction is its counterpart and is given the result, so
  // the action need not have remembered it.
  virtual void StartAction(const std::shared_ptr<IKWActionContext>& context) = 0;
  virtual void EndAction(bool actionResult) = 0; // 65
  virtual void LoadDynamicProperties() = 0;
  virtual bool DoExecute() = 0;
  // Reports success, unlike LoadDynamicProperties, so the caller has to look at the result.
  virtual bool SaveDynamicProperties() = 0;
  virtual std::string GetParentActionID() const = 0;
  virtual void InternalSetParent(const std::shared_ptr<IKWAction>& parent) = 0; // 70
  virtual std::string InternalGetActionName() const = 0;
  virtual void Inject(const std::shared_ptr<IKWAction>& action) = 0;
  virtual bool ShowInCodeComplete(const TPropInfo& prop) const = 0;
  virtual std::shared_ptr<IKWAction> GetActionByOriginalID(const std::string& originalID) const = 0;
  virtual std::shared_ptr<IKWAction> GetNextSibling() const = 0; // 75
  virtual std::shared_ptr<IKWAction> GetPrevSibling() const = 0;
  virtual std::shared_ptr<IKWAction> GetChildAction(int index) const = 0;
  virtual int GetChildActionCount() const = 0;
  virtual bool GetHasChildActions() const = 0;
  virtual void AddChildAction(const std::shared_ptr<IKWAction>& action) = 0; // 80
  virtual void RemoveChildAction(const std::shared_ptr<IKWAction>& action) = 0;
  // Both arguments are actions, so a swap compiles; childAction stands first here and in
  // MoveChildAfter.
  virtual void MoveChildBefore(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) = 0;
  virtual void MoveChildAfter(const std::shared_ptr<IKWAction>& childAction, const std::shared_ptr<IKWAction>& action) = 0;
  virtual bool IsChildAction(const std::shared_ptr<IKWAction>& action) const = 0;
  virtual bool IsUnder(const std::shared_ptr<IKWAction>& action) const = 0; // 85
  virtual void ParentChanged() = 0;
  // Two overloads, with and without a context. A class that overrides only one hides the other for
  // calls through the class, and if the two order the children differently, a walk outside a run
  // would not match the run.
  virtual std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                   const std::shared_ptr<IKWAction>& action) = 0;
  virtual std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) = 0;
  virtual int GetChildActionIndexOf(const std::shared_ptr<IKWAction>& action) const = 0;
  virtual std::shared_ptr<IKWAction> GetFirstExcutableChildAction() const = 0; // 90
  virtual uint32_t GetMaxRetryAttempts() const = 0;
  virtual uint32_t GetRetryCount() const = 0;
  virtual void SetMaxRetryAttempts(uint32_t value) = 0;
  virtual void SetRetryCount(uint32_t value) = 0;
  virtual bool GetExpandActionLogTitle() const = 0; // 95
  virtual void SetExpandActionLogTitle(bool value) = 0;
  virtual void SendMessage(const std::string& text, TStatusTag tag) = 0;
  virtual void SendProgress(const std::string& statusText, int progress) = 0;
  virtual void SendMetricInt(const std::string& category, const std::string& metric, int value, bool singleton) = 0;
  virtual void SendMetricString(const std::string& category, const std::string& metric, const std::string& value,
                                bool singleton) = 0; // 100
  virtual void SetLogTitle(const std::string& value) = 0;
  virtual void SetDefaultScriptLang(const std::string& language) = 0;
  virtual void StartMessageGroup(const std::string& groupName, TMessageGroupType groupType, TStatusTag tag) = 0;
  virtual void EndMessageGroup(TStatusTag tag) = 0;
  // Ends a group without giving a status tag; the overload above is for a caller that has one to
  // report. Use just one of them per started group.
  virtual void EndMessageGroup() = 0; // 105
  virtual bool ActionHasScript() const = 0;
  virtual bool ActionHasCondition() const = 0;
  virtual bool ActionHasVariables() const = 0;
  virtual bool GetCanTerminate() const = 0;
  virtual void SetCanTerminate(bool value) = 0; // 110
  virtual TCanTerminateChangedCallback GetCanTerminateChanged() const = 0;
  // There is room for one callback, so setting a new one replaces the old. To keep both, read the
  // old one with GetCanTerminateChanged and call it from the new one. It may be empty, and calling
  // an empty std::function throws, so test it first.
  virtual void SetCanTerminateChanged(const TCanTerminateChangedCallback& value) = 0;
  virtual void TerminateAction() = 0;
  // The application instance comes as the bare base interface and needs a cast before use. Without
  // validateChildActions the errors below this action go unreported.
  virtual bool InternalValidate(const std::shared_ptr<IInterface>& appInstance,
                                const std::shared_ptr<IKWActionValidateErrorList>& errorList, bool validateChildActions) = 0;
  // The result is a separate action. newIDs decides about the identity of the copy: when a copy is
  // to live beside its source, equal IDs would make lookups by ID ambiguous.
  virtual std::shared_ptr<IKWAction> CloneAction(bool includeChildren, const std::shared_ptr<ISerializable>& newRoot,
                                                 bool newIDs) = 0; // 115
  virtual std::string GetQuickHelpFilename() const = 0;
  virtual bool GetSuppressStatusMessages() const = 0;
  virtual void SetSuppressStatusMessages(bool value) = 0;
  virtual int GetHelpTopicID() const = 0;
  // Declared pure again, so every concrete action must supply it even if the serialization base
  // has a body.
  void Loaded() override = 0; // 120
  virtual std::shared_ptr<IKWProject> GetProject() const = 0;
  virtual std::shared_ptr<IProjectObjectService> GetProjectObjectService() const = 0;
  virtual std::shared_ptr<IPropertySetService> GetPropertySetService() const = 0;
  virtual std::shared_ptr<IFileSetService> GetFileSetService() const = 0;
  virtual std::string GetPropSetID(const std::string& name) = 0; // 125
  // The value comes back through the last argument, and there is no result to tell a missing value
  // from an empty one. GetFileSetValue is built the same way.
  virtual void GetPropSetValue(const std::string& varName, const std::string& varID, Variant& varValue) = 0;
  virtual std::string GetFileSetID(const std::string& name) = 0;
  virtual void GetFileSetValue(const std::string& varName, const std::string& varID, Variant& varValue) = 0;
  // Asks what the action is able to do; IsUnderAsync asks where it stands now, and
  // IsActionOrKidsBannedUnderAsync takes its children into account as well.
  virtual bool CanRunUnderAsync() const = 0;
  virtual std::string GetEffectiveLockID() const = 0; // 130
  virtual std::string GetOriginalActionID() const = 0;
  virtual std::string GetActionComment() const = 0;
  virtual void SetActionComment(const std::string& value) = 0;
  virtual uint32_t GetActionTextColor() const = 0;
  virtual void SetActionTextColor(uint32_t value) = 0; // 135
  virtual bool GetLogActionProperties() const = 0;
  virtual void SetLogActionProperties(bool value) = 0;
  virtual bool GetHideActionFromLog() const = 0;
  virtual void SetHideActionFromLog(bool value) = 0;
  virtual bool GetTimedOut() const = 0; // 140
  // Also what GetFailureReason gives for an action class that does not override it.
  virtual std::string GetErrors() const = 0;
  virtual std::string GetErrorActionDescription() const = 0;
  virtual bool GetHasChildErrors() const = 0;
  // Goes with ResumeMonitoring. If the second call is missed on an error path, later output passes
  // the monitors unseen.
  virtual void SuspendMonitoring() = 0;
  virtual void ResumeMonitoring() = 0; // 145
  virtual bool GetCanTimeout() const = 0;
  virtual bool CanMoveTo(const std::shared_ptr<IKWAction>& newParent) const = 0;
  virtual bool IsUnderAsync() const = 0;
  virtual bool IsActionOrKidsBannedUnderAsync() const = 0;
  virtual void ResetLocalVariables() = 0; // 150
  virtual void ResetLocalVariblesForDesignTime() = 0;
  virtual void GetVariablesList(TStringList& list, bool editableVarsOnly, TVariableScopes updatableScopes, bool includeTypeInfo,
                                TVariableTypes typeFilter) = 0;
  virtual void GetDateTimeVariables(TStringList& list, bool editableVarsOnly) = 0;
  virtual std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const = 0;
  // Three ways to read a variable: as a Variant, as text, and its default as text.
  // IsVariableDefined is the call to use when an unknown name must be told from an empty value.
  virtual Variant GetVariableValue(const std::string& variableName) = 0; // 155
  virtual std::string GetVariableAsString(const std::string& variableName) = 0;
  virtual std::string GetVariableDefaultValue(const std::string& variableName) = 0;
  virtual bool IsVariableDefined(const std::string& name) = 0;
  virtual void SetVariable(const std::string& variableName, const Variant& value) = 0;
  // The caller owns the returned list, which is freed with the unique_ptr; a raw pointer or
  // reference taken from a temporary result would dangle.
  virtual std::unique_ptr<TStringList> GetDefinedVariables() = 0; // 160
  virtual std::string SafeExpandExpression(const std::string& value, bool raiseExceptions) = 0;
  // With raiseExceptions false a failure does not come as an exception, so the caller sees only
  // the returned text. Use TryExpandExpression where success has to be known.
  virtual std::string ExpandExpression(const std::string& value, bool raiseExceptions) = 0;
  virtual std::string ExpandExpressionDefaults(const std::string& value, bool raiseExceptions) = 0;
  // Reports through its result and leaves the text in newValue. With propName "Path", failIfBlank
  // true and an expression that expands to nothing, it sends "Path is empty" and gives false; with
  // failIfBlank false the same empty text is accepted.
  virtual bool TryExpandExpression(const std::string& propName, const std::string& value, std::string& newValue,
                                   bool failIfBlank) = 0;
  // The flag decides whether this action is reset together with its children, so pass false when
  // its own run-time state must be kept.
  virtual void ResetChildrenAtRuntime(bool resetParentAction) = 0; // 165
  virtual std::string GetLogToVariable() const = 0;
  virtual void SetLogToVariable(const std::string& value) = 0;
  virtual bool GetStopSignalled() const = 0;
  // Has no setter, unlike the GetHideActionFromLog setting, so it is an answer and not a stored
  // choice made through this interface.
  virtual bool IsHiddenFromLog() const = 0;
  // Why the action failed, for a host's last line: its Error messages and the last line of its
  // output that names an error; when it posted no Error, that line, else its last lines of output.
  virtual std::string GetFailureReason() const { return GetErrors(); }
};

// The root of an action list's tree: it carries the list's variable namespace.
struct IRootAction : virtual IKWAction {
  ORVEL_INTERFACE(IRootAction);
  static constexpr const char* kIID = "{E09CAE25-BF8E-4A1F-836A-735EB4259CD5}";
  ~IRootAction() override;
  // IKWAction can only read its namespace; this is where one is put in. Do it before the actions
  // of the tree look up variables, as they depend on what the root carries.
  virtual void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& value) = 0;
};

// Actions that keep a namespace of their own re-link its parent when their parent's changes.
struct IOwnsVariableNamespace : virtual IInterface {
  ORVEL_INTERFACE(IOwnsVariableNamespace);
  ~IOwnsVariableNamespace() override;
  // IKWAction has no such call, so code that moves an action has to test for this interface. If
  // the call is left out, names not found in the action's own namespace are still looked up
  // through the former parent.
  virtual void UpdateNamespaceParent() = 0;
};

} // namespace Orvel
