#pragma once
// Finding installed tools in the registry store.
#include <string>

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel::KWDotNetToolDetect {

// The installer's assembly registrations: the first subkey of `key` whose name holds `fileName`
// (without regard to case), with each "|" of the name standing for a folder separator; empty when
// the key does not open or nothing matches.
std::string FromInstallerAssemblies(HKEY root, const std::string& key, const std::string& fileName);

// An environment variable: the exact name first, then the name without regard to case.
std::string EnvironmentValue(const std::string& name);

} // namespace Orvel::KWDotNetToolDetect
