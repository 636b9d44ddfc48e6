#pragma once
// Where EurekaLog 6, 7 and 8 are installed and which of their command-line compilers serves an
// IDE. Versions above 8 count as not installed.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EEurekaLogPathsError, Exception);

enum TIDEPersonality { ipDelphi, ipCBuilder };

// Finds the installations again (the unit's initialisation).
void FindEurekaLogInstallations();
int GetHighestInstalledEurekalogVersion();
std::string ELPath(int eurekaVersion);
bool ELExists(int eurekaVersion);
std::string ELCompiler(int eurekaVersion, int ideNumber, TIDEPersonality personality);

} // namespace Orvel
