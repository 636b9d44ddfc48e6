#pragma once
// Enumerations of the managed compilers that scripts see as constants.
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// The AssemblyInfo updater's class, whose entry methods scripts call.
const TClassInfo& AssemblyInfoClassInfo();
// The classes of the two actions over the updater.
const TClassInfo* AssemblyInfoUpdaterActionClass();
const TClassInfo* AssemblyInfoToPropSetActionClass();

ORVEL_ENUM(TDotNetDebugOptions, DebugOff, DebugFull, DebugPDBOnly)
ORVEL_ENUM(TDotNetTarget, Exe, Lib, Module, WindowsExe)
ORVEL_ENUM(TDotNetWarningLevels, WarnOff, WarnLevel1, WarnLevel2, WarnLevel3, WarnLevel4)

} // namespace Orvel
