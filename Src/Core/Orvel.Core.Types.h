/*
 * Declares the enumerations through macros, with set types for two of them and a helper that names
 * variable types. Since value names are stored, renaming one changes what is written and what can
 * be read back.
 */
#pragma once
// Enumerations shared across the engine; their value names are also their stored forms.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// A type added here also needs a case in TVariableTypeHelper::Name, which otherwise raises for it.
ORVEL_ENUM(TVariableType, btVariant, btString, btInteger, btDouble, btDateTime, btBoolean, btPassword)
using TVariableTypes = TSet<TVariableType>;

// Gives names that differ from the stored ones: btInteger becomes "Integer".
class TVariableTypeHelper {
public:
  // "Variant", "String", … "Password"; any other value raises "Invalid Variable Type".
  static std::string Name(TVariableType type);
};

// Adding a version does not make it current; cCurrentProjectFileVersion has to be moved to it as
// well.
ORVEL_ENUM(TProjectFileVersion, pfInvalid, kw1, kw2, kw3, kw4, kw5, kw6, kw7, kw8)
constexpr TProjectFileVersion cCurrentProjectFileVersion = kw8;

ORVEL_ENUM_CLASS(TSteppingMode, None, SteppingInto, SteppingOver)
ORVEL_ENUM_CLASS(TSteppingCommand, Run, StepOver, StepInto, Pause, Stop, TerminateAction, SkipPauseInterval)
ORVEL_ENUM(TTargetState, asInteruptStopping, asInteruptStopped, asStopped, asStopping, asPausing, asPaused, asStepping,
           asRunning)
ORVEL_ENUM(TExportFormat, efXML, efHTML, efText)
ORVEL_ENUM_CLASS(TLogExportHtmlTheme, Dark, Light, Unset)
ORVEL_ENUM_CLASS(TLogExportHTMLStyle, Flat, Tree, Custom)
ORVEL_ENUM(TKWLogExportOption, eoErrorActionsOnly, eoIncludeHiddedActions, eoIncludeActionOutput, eoIncludeActionType,
           eoIncludeActionStartTime, eoIncludeActionEndTime, eoIncludeActionRunTime, eoIncludeXMLRoot, eoIncludeSummary,
           eoIncludeHeading, eoExportFromRoot, eoExportFromTarget, eoIncludeLineNumbers, eoIncludeSearch)
using TKWLogExportOptions = TSet<TKWLogExportOption>;

} // namespace Orvel
