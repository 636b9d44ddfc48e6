#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"

namespace Orvel {

TCoreBuildStartMessage::TCoreBuildStartMessage(const std::string& AProjectFile, const std::string& AServerProjectID, const std::string& AStartedBy, bool AIsRestart, bool AIsAutoStart) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ProjectFile = AProjectFile;
  ServerProjectID = AServerProjectID;
  StartedBy = AStartedBy;
  IsRestart = AIsRestart;
  IsAutoStart = AIsAutoStart;
}

TCoreBuildEndMessage::TCoreBuildEndMessage(const std::string& AErrorActionID, int32_t AErrorActionInstance, bool ABuildResult, bool ABuildStopped) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ErrorActionID = AErrorActionID;
  ErrorActionInstance = AErrorActionInstance;
  BuildResult = ABuildResult;
  BuildStopped = ABuildStopped;
}

TCoreBuildPauseMessage::TCoreBuildPauseMessage(int32_t) {
  MsgID = kMsgID;
  MessageDateTime = Now();
}

TCoreBuildContinueMessage::TCoreBuildContinueMessage(int32_t) {
  MsgID = kMsgID;
  MessageDateTime = Now();
}

TCoreBuildSetLogTitleMessage::TCoreBuildSetLogTitleMessage(const std::string& ALogTitle) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  LogTitle = ALogTitle;
}

TCoreBuildExportLogMessage::TCoreBuildExportLogMessage(const std::string& ACallingActionID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  CallingActionID = ACallingActionID;
}

TCoreActionListStartMessage::TCoreActionListStartMessage(const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t AActionListInstance, const std::string& AActionListName, const std::string& AParentActionID, int32_t AParentActionInstance, bool AIsAsync) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ActionListInstance = AActionListInstance;
  ActionListName = AActionListName;
  ParentActionID = AParentActionID;
  ParentActionInstance = AParentActionInstance;
  IsAsync = AIsAsync;
}

TCoreActionListEndMessage::TCoreActionListEndMessage(const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t AActionListInstance, const std::string& AActionListName, bool AIsAsync, bool AActionListResult) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ActionListInstance = AActionListInstance;
  ActionListName = AActionListName;
  IsAsync = AIsAsync;
  ActionListResult = AActionListResult;
}

TCoreTargetStatusMessage::TCoreTargetStatusMessage(const std::string& ATargetCurrentID, const std::string& ATargetID, const std::string& AParentTargetID, int32_t AParentTargetInstance, const std::string& ATargetName, bool AIsAsync, TStatusTag AStatus, const std::string& AMessageText, int32_t ATargetInstance) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ParentTargetID = AParentTargetID;
  ParentTargetInstance = AParentTargetInstance;
  TargetName = ATargetName;
  IsAsync = AIsAsync;
  Status = AStatus;
  MessageText = AMessageText;
  TargetInstance = ATargetInstance;
}

TCoreActionStartMessage::TCoreActionStartMessage(const std::string& AActionID, int32_t AActionInstance, int32_t AActionImageIndex, const std::string& AActionClassName, const std::string& AActionName, const std::string& AActionDescription, const std::string& AActionLogTitle, const std::string& AOriginalActionID, TKWActionStatus AActionStatus, bool AActionHidden, const std::string& AParentActionID, int32_t AParentActionInstance, const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t ATargetInstance, bool AIsAsync, bool AIgnoreErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  ActionImageIndex = AActionImageIndex;
  ActionClassName = AActionClassName;
  ActionName = AActionName;
  ActionDescription = AActionDescription;
  ActionLogTitle = AActionLogTitle;
  OriginalActionID = AOriginalActionID;
  ActionStatus = AActionStatus;
  ActionHidden = AActionHidden;
  ParentActionID = AParentActionID;
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  TargetInstance = ATargetInstance;
  IsAsync = AIsAsync;
  IgnoreErrors = AIgnoreErrors;
}

TCoreActionEndMessage::TCoreActionEndMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& AActionLogTitle, const std::string& AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, TCoreEndActionMessageSubType AMessageSubType, const std::string& AParentActionID, int32_t AParentActionInstance, const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t AActionListInstance, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  ActionLogTitle = AActionLogTitle;
  OriginalActionID = AOriginalActionID;
  ActionStatus = AActionStatus;
  ActionResult = AActionResult;
  MessageSubType = AMessageSubType;
  ParentActionID = AParentActionID;
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ActionListInstance = AActionListInstance;
  ActionHidden = AActionHidden;
}

TCoreActionEndGroupMessage::TCoreActionEndGroupMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, const std::string& AParentActionID, int32_t AParentActionInstance, const std::string& ATargetCurrentID, int32_t AActionListInstance) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  OriginalActionID = AOriginalActionID;
  ActionStatus = AActionStatus;
  ActionResult = AActionResult;
  ParentActionID = AParentActionID;
  ParentActionInstance = AParentActionInstance;
  TargetCurrentID = ATargetCurrentID;
  ActionListInstance = AActionListInstance;
}

TCoreActionBreakPointMessage::TCoreActionBreakPointMessage(const std::string& AOriginalActionID, const std::string& ATargetID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  OriginalActionID = AOriginalActionID;
  TargetID = ATargetID;
}

TCoreActionEndBreakPointMessage::TCoreActionEndBreakPointMessage(const std::string& AOriginalActionID, const std::string& ATargetID) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  OriginalActionID = AOriginalActionID;
  TargetID = ATargetID;
}

TCoreActionStatusMessage::TCoreActionStatusMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& AActionClassName, const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t AActionListInstance, TStatusTag AStatus, const std::string& AMessageText, bool AActionHidden, bool AActionIgnoreErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  ActionClassName = AActionClassName;
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ActionListInstance = AActionListInstance;
  Status = AStatus;
  MessageText = AMessageText;
  ActionHidden = AActionHidden;
  ActionIgnoreErrors = AActionIgnoreErrors;
}

TCoreActionProgressMessage::TCoreActionProgressMessage(const std::string& AActionID, const std::string& AOriginalActionID, const std::string& ATargetID, const std::string& AMessageText, int32_t AProgress, TStatusTag AStatus) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  OriginalActionID = AOriginalActionID;
  TargetID = ATargetID;
  MessageText = AMessageText;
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

TCoreActionSetLogTitleMessage::TCoreActionSetLogTitleMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& ATargetCurrentID, int32_t AActionListInstance, const std::string& ALogTitle) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  TargetCurrentID = ATargetCurrentID;
  ActionListInstance = AActionListInstance;
  LogTitle = ALogTitle;
}

TCoreActionStartMessageGroupMessage::TCoreActionStartMessageGroupMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& ATargetCurrentID, int32_t AActionListInstance, TMessageGroupType AMessageGroupType, const std::string& AMessageGroupName, TStatusTag AStatus, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  TargetCurrentID = ATargetCurrentID;
  ActionListInstance = AActionListInstance;
  MessageGroupType = AMessageGroupType;
  MessageGroupName = AMessageGroupName;
  Status = AStatus;
  ActionHidden = AActionHidden;
}

TCoreActionEndMessageGroupMessage::TCoreActionEndMessageGroupMessage(const std::string& AActionID, const std::string& AGroupName, int32_t AActionInstance, const std::string& ATargetCurrentID, int32_t AActionListInstance, TStatusTag AStatus, bool AActionHidden) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  GroupName = AGroupName;
  ActionInstance = AActionInstance;
  TargetCurrentID = ATargetCurrentID;
  ActionListInstance = AActionListInstance;
  Status = AStatus;
  ActionHidden = AActionHidden;
}

TCoreActionChildrenDoneMessage::TCoreActionChildrenDoneMessage(const std::string& AActionID, int32_t AActionInstance, bool AActionResult, TKWActionStatus AActionStatus, const std::string& AOriginalActionID, const std::string& ATargetCurrentID, const std::string& ATargetID, int32_t AActionListInstance, const std::string& AMessageText, const std::string& AParentActionID, int32_t AParentActionInstance, TCoreEndActionMessageSubType AMessageSubType, TStatusTag AStatus, bool AHasChildErrors) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  ActionResult = AActionResult;
  ActionStatus = AActionStatus;
  OriginalActionID = AOriginalActionID;
  TargetCurrentID = ATargetCurrentID;
  TargetID = ATargetID;
  ActionListInstance = AActionListInstance;
  MessageText = AMessageText;
  ParentActionID = AParentActionID;
  ParentActionInstance = AParentActionInstance;
  MessageSubType = AMessageSubType;
  Status = AStatus;
  HasChildErrors = AHasChildErrors;
}

TCoreMetricsDataMessage::TCoreMetricsDataMessage(const std::string& AActionID, int32_t AActionInstance, const std::string& ACategory, const std::string& AName, TCoreMetricType AMetricType, bool ASingleton, const std::string& AStringValue, int32_t AIntValue, double AFloatValue) {
  MsgID = kMsgID;
  MessageDateTime = Now();
  ActionID = AActionID;
  ActionInstance = AActionInstance;
  Category = ACategory;
  Name = AName;
  MetricType = AMetricType;
  Singleton = ASingleton;
  StringValue = AStringValue;
  IntValue = AIntValue;
  FloatValue = AFloatValue;
}

TCoreMetricsDataMessage::TCoreMetricsDataMessage(const std::string& ACategory, const std::string& AName, TCoreMetricType AMetricType, bool ASingleton, const std::string& AStringValue, int32_t AIntValue, double AFloatValue)
    : TCoreMetricsDataMessage("", 0, ACategory, AName, AMetricType, ASingleton, AStringValue, AIntValue, AFloatValue) {}

TCoreVariableChangeMessage::TCoreVariableChangeMessage(const std::string& AName, const Variant& AValue, TVariableScope AVariableScope, bool AIsReset, const std::string& AProjectID) {
  MsgID = kMsgID;
  Name = AName;
  Value = AValue;
  VariableScope = AVariableScope;
  IsReset = AIsReset;
  ProjectID = AProjectID;
}

void ForEachRecordText(TCoreBuildSetLogTitleMessage& m, const TRecordTextVisitor& visit) { visit(m.LogTitle); }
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
void ForEachRecordText(TCoreMetricsDataMessage& m, const TRecordTextVisitor& visit) { visit(m.StringValue); }
void ForEachRecordText(TCoreVariableChangeMessage& m, const TRecordTextVisitor& visit) {
  if (!m.Value.IsString()) return;
  std::string text = m.Value.AsString();
  visit(text);
  m.Value = Variant(text);
}

} // namespace Orvel
