/*
 * Gives each kind of build event its own struct with a fixed number, kMsgID, so that code holding
 * an untyped pointer can read the id with MessageIdOf and then cast to the matching struct. The
 * structs are plain data: constructors take the values by position, and small methods join an id
 * with its instance number into a key by which records about the same run of an action or action
 * list can be matched. ForEachRecordText gives in-place access to a record's readable texts, and
 * the compiler picks its version from the record's static type.
 */
#pragma once
// The records by which the engine, the actions and the variables report what happens during a
// build. They travel over message channels to the log receiver and the host; producers build one
// on the stack and post it (the channel copies it). Each record begins with its 32-bit id and a
// 12-byte filler, then (all but the variable change) the local time it was made.
#include <array>
#include <cstdint>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.SharedText.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// The end, end-group and children-done records all start from msNone, so the other two values
// appear only where they are set on purpose.
ORVEL_ENUM(TCoreEndActionMessageSubType, msNone, msEndSwitchList, msExceptionHandled)
ORVEL_ENUM(TCoreMetricType, mtInt, mtString)

using TMessageFiller = std::array<uint8_t, 12>;

// Four bytes of id and twelve of filler make a 16-byte header. MessageIdOf casts an untyped
// pointer straight to this type, so it must stay the first base of a record, and records must not
// gain virtual functions: a table pointer placed in front would be read as the id. The pointer
// must not be null, because it is read at once.
struct TCoreMessageHeader {
  // Zero is none of the kMsgID values below, so a header whose id was not filled in matches no
  // record type.
  uint32_t MsgID = 0;
  // The braces zero the filler, so copying a record does not carry indeterminate bytes along.
  TMessageFiller Dummy{};
};

// The id of any record (its first field).
inline uint32_t MessageIdOf(const void* record) { return static_cast<const TCoreMessageHeader*>(record)->MsgID; }

struct TCoreBuildStartMessage : TCoreMessageHeader {
  // Belongs to the type and takes no room in the record, so it can be compared with MsgID before
  // the cast. Each record type needs a number of its own, or a receiver could not tell which
  // struct it holds.
  static constexpr uint32_t kMsgID = 5121;
  TDateTime MessageDateTime = 0;
  std::string ProjectFile;
  std::string ServerProjectID;
  std::string StartedBy;
  bool IsAutoStart = false;
  bool IsRestart = false;
  // The last two flags come in the opposite order to the fields: restart first, then auto start.
  // Both are bool, so a swapped call still compiles.
  TCoreBuildStartMessage(std::string AProjectFile, std::string AServerProjectID, std::string AStartedBy, bool AIsRestart, bool AIsAutoStart);
};

struct TCoreBuildEndMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5122;
  TDateTime MessageDateTime = 0;
  std::string ErrorActionID;
  // Completes ErrorActionID: an action can run more than once, and the number says which run is
  // meant. This record has no method that joins the two, so a receiver must do it itself to
  // compare with ActionInstanceID of another record.
  int32_t ErrorActionInstance = 0;
  bool BuildResult = false;
  // Kept apart from BuildResult, so a receiver can tell a stopped build from one that ran to its
  // end, whatever the result says.
  bool BuildStopped = false;
  TCoreBuildEndMessage(std::string AErrorActionID, int32_t AErrorActionInstance, bool ABuildResult, bool ABuildStopped);
};

struct TCoreBuildPauseMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5123;
  TDateTime MessageDateTime = 0;
  // The argument has no field to go to; a pause is fully told by its id and time. Its default lets
  // the record be made without arguments, and explicit keeps a bare integer from turning into a
  // pause record by conversion.
  explicit TCoreBuildPauseMessage(int32_t ignored = 0);
};

// Has the same fields as the pause record, so only the id tells the two apart.
struct TCoreBuildContinueMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5124;
  TDateTime MessageDateTime = 0;
  explicit TCoreBuildContinueMessage(int32_t ignored = 0);
};

struct TCoreBuildSetLogTitleMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5125;
  TDateTime MessageDateTime = 0;
  std::string LogTitle;
  // Not explicit, so a std::string converts to this record where one is expected.
  TCoreBuildSetLogTitleMessage(std::string ALogTitle);
};

struct TCoreBuildExportLogMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5127;
  TDateTime MessageDateTime = 0;
  std::string CallingActionID;
  TCoreBuildExportLogMessage(std::string ACallingActionID);
};

struct TCoreActionListStartMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5140;
  TDateTime MessageDateTime = 0;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t ActionListInstance = 0;
  std::string ActionListName;
  TSharedText ParentActionID;
  int32_t ParentActionInstance = 0;
  bool IsAsync = false;
  TCoreActionListStartMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AActionListName, TSharedText AParentActionID, int32_t AParentActionInstance, bool AIsAsync);
  // With no parent, an empty ParentActionID and instance 0 give "0", not an empty string, so test
  // ParentActionID itself to find out whether there is a parent.
  std::string ParentActionInstanceID() const { return ParentActionID + std::to_string(ParentActionInstance); }
  // Uses TargetCurrentID, not TargetID, and puts no separator between the parts: "Build" with
  // instance 3 gives "Build3". The other records form their list key the same way, so a change
  // here must be made in all of them or their keys no longer match.
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreActionListEndMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5141;
  TDateTime MessageDateTime = 0;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t ActionListInstance = 0;
  std::string ActionListName;
  bool IsAsync = false;
  bool ActionListResult = false;
  // The two flags at the end are both bool, async first and result second, so a swapped call
  // compiles and reports the wrong outcome.
  TCoreActionListEndMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AActionListName, bool AIsAsync, bool AActionListResult);
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreTargetStatusMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5144;
  TDateTime MessageDateTime = 0;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  std::string MessageText;
  TStatusTag Status = TStatusTag::Information;
  // Plays the part that ActionListInstance has in the list records: ActionListInstanceID below
  // joins it to TargetCurrentID, so a status finds the list run it belongs to.
  int32_t TargetInstance = 0;
  std::string TargetName;
  std::string ParentTargetID;
  int32_t ParentTargetInstance = 0;
  bool IsAsync = false;
  // The order differs from that of the fields: the parent's id and instance come before the
  // target's name, and the target's own instance comes last. Both instances are int32_t, so the
  // compiler does not notice if they are exchanged.
  TCoreTargetStatusMessage(TSharedText ATargetCurrentID, TSharedText ATargetID, std::string AParentTargetID, int32_t AParentTargetInstance, std::string ATargetName, bool AIsAsync, TStatusTag AStatus, std::string AMessageText, int32_t ATargetInstance);
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(TargetInstance); }
};

struct TCoreActionStartMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5150;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  int32_t ActionImageIndex = 0;
  TSharedText ActionClassName;
  std::string ActionName;
  std::string ActionDescription;
  std::string ActionLogTitle;
  // Held beside ActionID because the two may differ. The instance keys are built from ActionID,
  // while the breakpoint records carry only this id, so it is the one to match those by.
  TSharedText OriginalActionID;
  TKWActionStatus ActionStatus = bsReady;
  bool ActionHidden = false;
  TSharedText ParentActionID;
  int32_t ParentActionInstance = 0;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t TargetInstance = 0;
  bool IsAsync = false;
  bool IgnoreErrors = false;
  // With 17 positional arguments, neighbours of one type are easy to mix up: the instance and the
  // image index, then the name, description and log title, and at the end the async and
  // ignore-errors flags.
  TCoreActionStartMessage(TSharedText AActionID, int32_t AActionInstance, int32_t AActionImageIndex, TSharedText AActionClassName, std::string AActionName, std::string AActionDescription, std::string AActionLogTitle, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionHidden, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t ATargetInstance, bool AIsAsync, bool AIgnoreErrors);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ParentActionInstanceID() const { return ParentActionID + std::to_string(ParentActionInstance); }
  // Named after the action list although the number comes from TargetInstance. For target "Build"
  // and instance 3 it gives "Build3", the same key as a list record with those values.
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(TargetInstance); }
};

struct TCoreActionEndMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5151;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  bool ActionResult = false;
  TKWActionStatus ActionStatus = bsReady;
  bool ActionHidden = false;
  TSharedText OriginalActionID;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t ActionListInstance = 0;
  std::string ActionLogTitle;
  TSharedText ParentActionID;
  int32_t ParentActionInstance = 0;
  TCoreEndActionMessageSubType MessageSubType = msNone;
  // Status comes before result here, while TCoreActionChildrenDoneMessage takes the result first.
  // The log title is the third argument although its field stands near the end.
  TCoreActionEndMessage(TSharedText AActionID, int32_t AActionInstance, std::string AActionLogTitle, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, TCoreEndActionMessageSubType AMessageSubType, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, bool AActionHidden);
  // Gives the same key as ActionInstanceID of the start record when id and number agree, which is
  // how a receiver can pair an end with its start. The producer must therefore pass the same two
  // values to both.
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ParentActionInstanceID() const { return ParentActionID + std::to_string(ParentActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreActionEndGroupMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5152;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  bool ActionResult = false;
  TKWActionStatus ActionStatus = bsReady;
  TSharedText OriginalActionID;
  TSharedText TargetCurrentID;
  int32_t ActionListInstance = 0;
  TSharedText ParentActionID;
  int32_t ParentActionInstance = 0;
  // No constructor argument supplies this value, unlike in TCoreActionEndMessage.
  TCoreEndActionMessageSubType MessageSubType = msNone;
  // Takes neither a TargetID nor any readable text. The record has no ForEachRecordText overload
  // of its own, so the empty template serves it.
  TCoreActionEndGroupMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText AOriginalActionID, TKWActionStatus AActionStatus, bool AActionResult, TSharedText AParentActionID, int32_t AParentActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ParentActionInstanceID() const { return ParentActionID + std::to_string(ParentActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

// Names the action by OriginalActionID and target alone, with no instance number, so it cannot say
// which run of the action stopped. The end record carries the same pair, by which the two can be
// matched.
struct TCoreActionBreakPointMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5153;
  TDateTime MessageDateTime = 0;
  TSharedText OriginalActionID;
  TSharedText TargetID;
  TCoreActionBreakPointMessage(TSharedText AOriginalActionID, TSharedText ATargetID);
};

struct TCoreActionEndBreakPointMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5154;
  TDateTime MessageDateTime = 0;
  TSharedText OriginalActionID;
  TSharedText TargetID;
  TCoreActionEndBreakPointMessage(TSharedText AOriginalActionID, TSharedText ATargetID);
};

struct TCoreActionStatusMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5155;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  TSharedText ActionClassName;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t ActionListInstance = 0;
  TStatusTag Status = TStatusTag::Information;
  std::string MessageText;
  bool ActionHidden = false;
  bool ActionIgnoreErrors = false;
  // The two flags at the end, hidden and ignore errors, are both bool and follow the message text;
  // they keep the order of the fields.
  TCoreActionStatusMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText AActionClassName, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, TStatusTag AStatus, std::string AMessageText, bool AActionHidden, bool AActionIgnoreErrors);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

// Has no instance number and so no key method: progress can be tied to an action and a target, but
// not to one run among several.
struct TCoreActionProgressMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5156;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  TSharedText OriginalActionID;
  TSharedText TargetID;
  std::string MessageText;
  int32_t Progress = 0;
  TStatusTag Status = TStatusTag::Information;
  TCoreActionProgressMessage(TSharedText AActionID, TSharedText AOriginalActionID, TSharedText ATargetID, std::string AMessageText, int32_t AProgress, TStatusTag AStatus);
};

struct TCoreActionPausingMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5157;
  TDateTime MessageDateTime = 0;
  // Unsigned, so a pause length is never negative; an int of -1 passed in would become 4294967295,
  // about 49.7 days.
  uint32_t Milliseconds = 0;
  TCoreActionPausingMessage(uint32_t AMilliseconds);
};

struct TCoreActionContinuingMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5158;
  TDateTime MessageDateTime = 0;
  explicit TCoreActionContinuingMessage(int32_t ignored = 0);
};

struct TCoreActionSetLogTitleMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5159;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  TSharedText TargetCurrentID;
  int32_t ActionListInstance = 0;
  std::string LogTitle;
  // Carries both the action's and the list's key parts, so a receiver can find the one entry whose
  // title changes even when the same action runs in several lists.
  TCoreActionSetLogTitleMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, std::string ALogTitle);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreActionStartMessageGroupMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5160;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  bool ActionHidden = false;
  TSharedText TargetCurrentID;
  int32_t ActionListInstance = 0;
  TMessageGroupType MessageGroupType = gtMessages;
  std::string MessageGroupName;
  TStatusTag Status = TStatusTag::Information;
  // The group's type, name and status stand between the list instance and the hidden flag,
  // although ActionHidden is an early field.
  TCoreActionStartMessageGroupMessage(TSharedText AActionID, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, TMessageGroupType AMessageGroupType, std::string AMessageGroupName, TStatusTag AStatus, bool AActionHidden);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreActionEndMessageGroupMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5161;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  bool ActionHidden = false;
  TSharedText TargetCurrentID;
  int32_t ActionListInstance = 0;
  TStatusTag Status = TStatusTag::Information;
  std::string GroupName;
  // The group name is the second argument here, ahead of the instance, while the start record
  // takes it after the group type. A call copied from one to the other needs its arguments
  // reordered.
  TCoreActionEndMessageGroupMessage(TSharedText AActionID, std::string AGroupName, int32_t AActionInstance, TSharedText ATargetCurrentID, int32_t AActionListInstance, TStatusTag AStatus, bool AActionHidden);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreActionChildrenDoneMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5162;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  bool ActionResult = false;
  TKWActionStatus ActionStatus = bsReady;
  TSharedText OriginalActionID;
  TSharedText TargetCurrentID;
  TSharedText TargetID;
  int32_t ActionListInstance = 0;
  std::string MessageText;
  TSharedText ParentActionID;
  int32_t ParentActionInstance = 0;
  TCoreEndActionMessageSubType MessageSubType = msNone;
  TStatusTag Status = TStatusTag::Information;
  // Separate from ActionResult, so errors among the children can be reported even when the
  // action's own result is true.
  bool HasChildErrors = false;
  // Result comes before status, the reverse of TCoreActionEndMessage, and the message text stands
  // in the middle, between the list instance and the parent.
  TCoreActionChildrenDoneMessage(TSharedText AActionID, int32_t AActionInstance, bool AActionResult, TKWActionStatus AActionStatus, TSharedText AOriginalActionID, TSharedText ATargetCurrentID, TSharedText ATargetID, int32_t AActionListInstance, std::string AMessageText, TSharedText AParentActionID, int32_t AParentActionInstance, TCoreEndActionMessageSubType AMessageSubType, TStatusTag AStatus, bool AHasChildErrors);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
  std::string ParentActionInstanceID() const { return ParentActionID + std::to_string(ParentActionInstance); }
  std::string ActionListInstanceID() const { return TargetCurrentID + std::to_string(ActionListInstance); }
};

struct TCoreMetricsDataMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5180;
  TDateTime MessageDateTime = 0;
  TSharedText ActionID;
  int32_t ActionInstance = 0;
  // The record has room for a text, an integer and a floating value at once, and zero or an empty
  // text can be a real measurement, so a reader must go by this tag and not by which field is
  // filled.
  TCoreMetricType MetricType = mtInt;
  std::string StringValue;
  int32_t IntValue = 0;
  double FloatValue = 0;
  bool Singleton = false;
  std::string Category;
  std::string Name;
  TCoreMetricsDataMessage(TSharedText AActionID, int32_t AActionInstance, std::string ACategory, std::string AName, TCoreMetricType AMetricType, bool ASingleton, std::string AStringValue, int32_t AIntValue, double AFloatValue);
  // For a metric that belongs to no action. With an empty ActionID and instance 0,
  // ActionInstanceID gives "0", so check ActionID before using the key.
  TCoreMetricsDataMessage(std::string ACategory, std::string AName, TCoreMetricType AMetricType, bool ASingleton, std::string AStringValue, int32_t AIntValue, double AFloatValue);
  std::string ActionInstanceID() const { return ActionID + std::to_string(ActionInstance); }
};

// Without a time field, the data after the header starts with Name. Code that treats records alike
// must not expect MessageDateTime at a common place here.
struct TCoreVariableChangeMessage : TCoreMessageHeader {
  static constexpr uint32_t kMsgID = 5190;
  std::string Name;
  Variant Value;
  TVariableScope VariableScope = vtLocal;
  bool IsReset = false;
  std::string ProjectID;
  TCoreVariableChangeMessage(std::string AName, const Variant& AValue, TVariableScope AVariableScope, bool AIsReset, std::string AProjectID);
};
// Calls `visit` on each text of a record that a person reads (titles, descriptions, message texts,
// string values), never on identifiers; a record without such texts has none. The channel masks
// secrets through it.
template <class T>
void ForEachRecordText(T&, const TRecordTextVisitor&) {}
// These overloads win over the template only for a non-const record of exactly the named type. A
// const record, or a new type without an overload, falls to the empty template without a compile
// error, and its texts then go unmasked. Add an overload together with any record that has
// readable text.
void ForEachRecordText(TCoreBuildSetLogTitleMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreTargetStatusMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionStartMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionEndMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionStatusMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionProgressMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionSetLogTitleMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionStartMessageGroupMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionEndMessageGroupMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreActionChildrenDoneMessage& m, const TRecordTextVisitor& visit);
void ForEachRecordText(TCoreMetricsDataMessage& m, const TRecordTextVisitor& visit);
// The visitor takes a std::string by reference, whereas Value is a Variant, so this overload has
// to bridge the two for a string value.
void ForEachRecordText(TCoreVariableChangeMessage& m, const TRecordTextVisitor& visit);

} // namespace Orvel
