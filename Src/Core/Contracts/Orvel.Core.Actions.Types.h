#pragma once
// Enumerations of actions shared by the actions, the engine and the log; the stored and
// scripted form of a value is its name.
#include <array>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// The level of every log and build message; the order is also the severity order of a message
// group that takes on the level of its worst message.
ORVEL_ENUM_CLASS(TStatusTag, Information, Success, Warning, Error, Debug)
ORVEL_ENUM(TMessageGroupType, gtMessages, gtConsole, gtActionProperties, gtTestResults, gtExecuteCondition, gtOther)
ORVEL_ENUM(TKWActionType, atStandardAction, atCommentAction, atTryAction, atCatchAction, atFinallyAction, atEndAction,
           atIfThenAction, atSwitchAction, atCaseAction, atElseAction, atAsyncAction, atStopAction, atExitActionListAction,
           atRunActionListAction, atIteratorAction, atCheckIfAction, atCustomAction, atExitLoop, atIncludeProjectAction)
// Values 2 and 8 hold the places of removed states, so the ordinals stay.
ORVEL_ENUM(TKWActionStatus, bsReady, bsBreak, bsDoNotUseRemoved_CheckCondition, bsRunning, bsSkipped, bsCompleted, bsError,
           bsErrorIgnored, bsDoNotUseRemoved_SwitchingList, bsCompletedSkipped)
ORVEL_ENUM(TScriptParamType, ptConst, ptVar)
ORVEL_ENUM(TScriptType, stProcedure, stFunction)
ORVEL_ENUM(TIncludedAttributes, FilesOnly, DirectoriesOnly, FilesAndDirectories)

// A property that holds the name of a variable: a text whose declared type name is
// "TVariableName", so editors can offer the variables (see AsVariableName).
using TVariableName = std::string;
constexpr const char* kVariableNameTypeName = "TVariableName";
// Marks a declared text property as a variable name.
inline TPropBuilder& AsVariableName(TPropBuilder& prop) {
  prop.Info().TypeName = kVariableNameTypeName;
  return prop;
}
inline TPropBuilder AsVariableName(TPropBuilder&& prop) {
  prop.Info().TypeName = kVariableNameTypeName;
  return prop;
}

// Display texts of TIncludedAttributes, by value.
extern const std::array<const char*, 3> TIncludedAttributesVal;

// Stands for a line break (CR LF) in texts that must stay on one line.
constexpr const char* CRLFToken = "@@-^-@@";

} // namespace Orvel
