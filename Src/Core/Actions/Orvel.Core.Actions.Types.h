#pragma once
// Enumerations of actions shared by the actions, the engine and the log; the stored and
// scripted form of a value is its name.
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

} // namespace Orvel
