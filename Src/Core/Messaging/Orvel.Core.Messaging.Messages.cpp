/*
 * Builds the records a build posts about its progress and hands out the texts in them that people
 * read. Apart from the variable change record, a constructor sets the type's own message ID and
 * the current time, then moves its arguments into the fields. The finished record goes into a
 * message wrapper, whose VisitTexts picks the ForEachRecordText overload for the record's type and
 * lets a visitor change the texts in place. That has to happen before the message is shared with
 * dispatchers, because from then on they all read the same record. Nothing here locks or checks
 * values.
 */
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"

#include <utility>

namespace Orvel {

// The two flags sit side by side with the same type, so a call that swaps them still compiles;
// keep the order when adding a parameter.
TCoreBuildStartMessage::TCoreBuildStartMessage(std::string AProjectFile, std::string AServerProjectID, std::string AStartedBy, bool AIsRestart, bool AIsAutoStart) {
  // The wrapper hands the record out as an untyped pointer, so this number is what tells one
  // record type from another after that.
  MsgID = kMsgID;
  // The time is that of construction, not of delivery: a record that waits in a dispatcher's queue
  // keeps the moment it was made.
  MessageDateTime = Now();
  // Taken by value and moved: a caller that passes a temporary pays for no copy, one that passes a
  // variable pays for one. The parameter is spent after this, so code added below must read the
  // field instead.
  ProjectFile = std::move(AProjectFile);
  ServerProjectID = std::move(AServerProjectID);
  StartedBy = std::move(AStartedBy);
  IsRestart = AIsRestart;
  IsAutoStart = AIsAutoStart;
}

// Result and stop flag are stored independently. Passing true for ABuildStopped does not turn
// BuildResult to false, so the caller decides both.
TCoreBuildEndMessage::TCoreBuildEndMessage(std::string AErrorActionID, int32_t AErrorActionInstance, bool ABuildResult, bool ABuildStopped) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ErrorActionID = std::move(AErrorActionID);
  ErrorActionInstance = AErrorActionInstance;
  BuildResult = ABuildResult;
  BuildStopped = ABuildStopped;
}

// The argument's value is ignored; the constructor sets the ID and the time and nothing else.
TCoreBuildPauseMessage::TCoreBuildPauseMessage(int32_t) {
  MsgID = kMsgID;
  MessageDateTime = Now();
}

// Ignores its argument, as the pause record does; the two differ by their type and the ID it gives
// them.
TCoreBuildContinueMessage::TCoreBuildContinueMessage(int32_t) {
  MsgID = kMsgID;
  MessageDateTime = Now();
}

TCoreBuildSetLogTitleMessage::TCoreBuildSetLogTitleMessage(std::string ALogTitle) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  LogTitle = std::move(ALogTitle);
}

TCoreBuildExportLogMessage::TCoreBuildExportLogMessage(std::string ACallingActionID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  CallingActionID = std::move(ACallingActionID);
}

// The list's own instance and the parent action's instance are both plain int32_t, and the three
// shared IDs have one type too. The compiler catches no mix-up among them, so check the argument
// order at each call.
TCoreActionListStartMessage::TCoreActionListStartMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AActionListName, TSharedText AParentActionID, int32_t AParentActionInstance, bool AIsAsync) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ActionListInstance = AActionListInstance;
  ActionListName = std::move(AActionListName);
  ParentActionID = std::move(AParentActionID);
  ParentActionInstance = AParentActionInstance;
  IsAsync = AIsAsync;
}

// Takes no parent action, unlike the start record. What both carry is the target IDs, the list's
// instance, its name and the async flag, so a caller must pass the same values to both for the two
// to be matched.
TCoreActionListEndMessage::TCoreActionListEndMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AActionListName, bool AIsAsync, bool AActionListResult) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ActionListInstance = AActionListInstance;
  ActionListName = std::move(AActionListName);
  IsAsync = AIsAsync;
  ActionListResult = AActionListResult;
}

// The target's own instance comes last, far from its ID, while the int32_t in the middle is the
// parent's instance.
TCoreTargetStatusMessage::TCoreTargetStatusMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, std::string AParentTargetID, int32_t AParentTargetInstance, std::string ATargetName, bool AIsAsync, TStatusTag AStatus, std::string AMessageText, int32_t ATargetInstance) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ParentTargetID = std::move(AParentTargetID);
  ParentTargetInstance = AParentTargetInstance;
  TargetName = std::move(ATargetName);
  IsAsync = AIsAsync;
  Status = AStatus;
  MessageText = std::move(AMessageText);
  TargetInstance = ATargetInstance;
}

// Name, description and log title are three neighbouring strings, and they are the ones the
// visitor gets to change. The IDs and the class name are shared texts and are left out of the
// visit.
TCoreActionStartMessage::TCoreActionStartMessage(TSharedText AActionID, int32_t AActionInstance, int32_t AActionImageIndex, TSharedText AActionClassName, std::string AActionName, std::string AActionDescription, std::string AActionLogTitle, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionHidden, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t ATargetInstance, bool AIsAsync, bool AIgnoreErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  ActionImageIndex = AActionImageIndex;
  ActionClassName = std::move(AActionClassName);
  ActionName = std::move(AActionName);
  ActionDescription = std::move(AActionDescription);
  ActionLogTitle = std::move(AActionLogTitle);
  OriginalActionID = std::move(AOriginalActionID);
  ActionStatus = AActionStatus;
  ActionHidden = AActionHidden;
  ParentActionID = std::move(AParentActionID);
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  TargetInstance = ATargetInstance;
  IsAsync = AIsAsync;
  IgnoreErrors = AIgnoreErrors;
}

// Carries the action list's instance, where the start record carries the target's instance: the
// last int32_t of the two constructors does not mean the same thing.
TCoreActionEndMessage::TCoreActionEndMessage(TSharedText AActionID, int32_t AActionInstance, std::string AActionLogTitle, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, TCoreEndActionMessageSubType AMessageSubType, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  ActionLogTitle = std::move(AActionLogTitle);
  OriginalActionID = std::move(AOriginalActionID);
  ActionStatus = AActionStatus;
  ActionResult = AActionResult;
  MessageSubType = AMessageSubType;
  ParentActionID = std::move(AParentActionID);
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ActionListInstance = AActionListInstance;
  ActionHidden = AActionHidden;
}

// Takes no target ID, log title, sub-type or hidden flag, unlike the end of a single action. A
// field not assigned here keeps the value its declaration gives it.
TCoreActionEndGroupMessage::TCoreActionEndGroupMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  OriginalActionID = std::move(AOriginalActionID);
  ActionStatus = AActionStatus;
  ActionResult = AActionResult;
  ParentActionID = std::move(AParentActionID);
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  ActionListInstance = AActionListInstance;
}

TCoreActionBreakPointMessage::TCoreActionBreakPointMessage(TSharedText AOriginalActionID, TSharedText ATargetID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  OriginalActionID = std::move(AOriginalActionID);
  TargetID = std::move(ATargetID);
}

// Has the same parameters as the break point record above, so only the type chosen by the caller,
// and with it the message ID, separates reaching a break point from leaving it.
TCoreActionEndBreakPointMessage::TCoreActionEndBreakPointMessage(TSharedText AOriginalActionID, TSharedText ATargetID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  OriginalActionID = std::move(AOriginalActionID);
  TargetID = std::move(ATargetID);
}

TCoreActionStatusMessage::TCoreActionStatusMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText AActionClassName, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, TStatusTag AStatus, std::string AMessageText, bool AActionHidden, bool AActionIgnoreErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  ActionClassName = std::move(AActionClassName);
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ActionListInstance = AActionListInstance;
  Status = AStatus;
  MessageText = std::move(AMessageText);
  ActionHidden = AActionHidden;
  ActionIgnoreErrors = AActionIgnoreErrors;
}

// AProgress is stored as given, with no limit to a range; a receiver gets whatever number the
// action reported.
TCoreActionProgressMessage::TCoreActionProgressMessage(TSharedText AActionID, TSharedText AOriginalActionID, TSharedText ATargetID, std::string AMessageText, int32_t AProgress, TStatusTag AStatus) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  OriginalActionID = std::move(AOriginalActionID);
  TargetID = std::move(ATargetID);
  MessageText = std::move(AMessageText);
  Progress = AProgress;
  Status = AStatus;
}

TCoreActionPausingMessage::TCoreActionPausingMessage(uint32_t AMilliseconds) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  Milliseconds = AMilliseconds;
}

TCoreActionContinuingMessage::TCoreActionContinuingMessage(int32_t) {
  MsgID = kMsgID;
  MessageDateTime = Now();
}

TCoreActionSetLogTitleMessage::TCoreActionSetLogTitleMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, std::string ALogTitle) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  ActionListInstance = AActionListInstance;
  LogTitle = std::move(ALogTitle);
}

// The group's name comes after its type here, but directly after the action ID in the end record;
// the two argument lists cannot be copied from one another.
TCoreActionStartMessageGroupMessage::TCoreActionStartMessageGroupMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, TMessageGroupType AMessageGroupType, std::string AMessageGroupName, TStatusTag AStatus, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  ActionListInstance = AActionListInstance;
  MessageGroupType = AMessageGroupType;
  MessageGroupName = std::move(AMessageGroupName);
  Status = AStatus;
  ActionHidden = AActionHidden;
}

TCoreActionEndMessageGroupMessage::TCoreActionEndMessageGroupMessage(TSharedText AActionID, std::string AGroupName, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, TStatusTag AStatus, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  GroupName = std::move(AGroupName);
  ActionInstance = AActionInstance;
  TargetCurrentID = std::move(ATargetCurrentID);
  ActionListInstance = AActionListInstance;
  Status = AStatus;
  ActionHidden = AActionHidden;
}

// The result comes before the status here, the reverse of the action end record. HasChildErrors is
// stored apart from ActionResult and neither is derived from the other.
TCoreActionChildrenDoneMessage::TCoreActionChildrenDoneMessage(TSharedText AActionID, int32_t AActionInstance, bool AActionResult, TKWActionStatus AActionStatus, TSharedText AOriginalActionID, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AMessageText, TSharedText AParentActionID, int32_t AParentActionInstance, TCoreEndActionMessageSubType AMessageSubType, TStatusTag AStatus, bool AHasChildErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  ActionResult = AActionResult;
  ActionStatus = AActionStatus;
  OriginalActionID = std::move(AOriginalActionID);
  TargetCurrentID = std::move(ATargetCurrentID);
  TargetID = std::move(ATargetID);
  ActionListInstance = AActionListInstance;
  MessageText = std::move(AMessageText);
  ParentActionID = std::move(AParentActionID);
  ParentActionInstance = AParentActionInstance;
  MessageSubType = AMessageSubType;
  Status = AStatus;
  HasChildErrors = AHasChildErrors;
}

// All three values are stored whatever AMetricType says, and nothing compares them with it. A
// caller that uses one of them still has to pass something for the other two.
TCoreMetricsDataMessage::TCoreMetricsDataMessage(TSharedText AActionID, int32_t AActionInstance, std::string ACategory, std::string AName, TCoreMetricType AMetricType, bool ASingleton, std::string AStringValue, int32_t AIntValue, double AFloatValue) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = std::move(AActionID);
  ActionInstance = AActionInstance;
  Category = std::move(ACategory);
  Name = std::move(AName);
  MetricType = AMetricType;
  Singleton = ASingleton;
  StringValue = std::move(AStringValue);
  IntValue = AIntValue;
  FloatValue = AFloatValue;
}

// For a metric that belongs to no particular action. It delegates, so the ID and the time are set
// in one place, and the action instance is 0.
TCoreMetricsDataMessage::TCoreMetricsDataMessage(std::string ACategory, std::string AName, TCoreMetricType AMetricType, bool ASingleton, std::string AStringValue, int32_t AIntValue, double AFloatValue)
    : TCoreMetricsDataMessage("", 0, std::move(ACategory), std::move(AName), AMetricType, ASingleton, std::move(AStringValue), AIntValue, AFloatValue) {}

// The one constructor here that sets no time. The value comes by reference and is copied, so the
// caller's variable can change afterwards without touching the record.
TCoreVariableChangeMessage::TCoreVariableChangeMessage(std::string AName, const Variant& AValue, TVariableScope AVariableScope, bool AIsReset, std::string AProjectID) {
  MsgID = kMsgID;
  Name = std::move(AName);
  Value = AValue;
  VariableScope = AVariableScope;
  IsReset = AIsReset;
  ProjectID = std::move(AProjectID);
}

// The visitor gets the field itself, not a copy, so what it writes is what the dispatchers later
// deliver. A text added to one of these records reaches the visitor only if its overload here is
// extended too.
void ForEachRecordText(TCoreBuildSetLogTitleMessage& m, const TRecordTextVisitor& visit) { visit(m.LogTitle); }
// The parent target's ID is also a plain string but is not visited: a visitor that changed it
// would break the link to the parent.
void ForEachRecordText(TCoreTargetStatusMessage& m, const TRecordTextVisitor& visit) {
  visit(m.TargetName);
  visit(m.MessageText);
}
void ForEachRecordText(TCoreActionStartMessage& m, const TRecordTextVisitor& visit) {
  visit(m.ActionName);
  visit(m.ActionDescription);
  visit(m.ActionLogTitle);
}
void ForEachRecordText(TCoreActionEndMessage& m, const TRecordTextVisitor& visit) { visit(m.ActionLogTitle); }
void ForEachRecordText(TCoreActionStatusMessage& m, const TRecordTextVisitor& visit) { visit(m.MessageText); }
void ForEachRecordText(TCoreActionProgressMessage& m, const TRecordTextVisitor& visit) { visit(m.MessageText); }
void ForEachRecordText(TCoreActionSetLogTitleMessage& m, const TRecordTextVisitor& visit) { visit(m.LogTitle); }
void ForEachRecordText(TCoreActionStartMessageGroupMessage& m, const TRecordTextVisitor& visit) {
  visit(m.MessageGroupName);
}
void ForEachRecordText(TCoreActionEndMessageGroupMessage& m, const TRecordTextVisitor& visit) { visit(m.GroupName); }
void ForEachRecordText(TCoreActionChildrenDoneMessage& m, const TRecordTextVisitor& visit) { visit(m.MessageText); }
// Category and name are passed over, so a visitor cannot alter what a metric is called, only its
// string value. The numeric values are not offered either.
void ForEachRecordText(TCoreMetricsDataMessage& m, const TRecordTextVisitor& visit) { visit(m.StringValue); }
// The variable's name is not visited, only its value.
void ForEachRecordText(TCoreVariableChangeMessage& m, const TRecordTextVisitor& visit) {
  // A value that is not a string keeps its type: the integer 7 stays an integer instead of coming
  // back as the text "7".
  if (!m.Value.IsString()) return;
  // The visitor needs a string it can change, so it works on a local copy.
  std::string text = m.Value.AsString();
  visit(text);
  // Without this the visitor's change would be lost with the local copy. If it turns "abc" into
  // "***", the record then holds the string "***"; an untouched text is written back as it was.
  m.Value = Variant(text);
}

} // namespace Orvel
