/*
 * Places bare INI file names in the Windows folder; a name with either slash, such as ./a.ini,
 * stays unchanged.
 */
#include "Core/Utils/Orvel.Core.Classes.IniFile.h"

#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

TOrvelIniFile::~TOrvelIniFile() = default;

std::string PropertySetIniFilePath(const std::string& fileName) {
  if (fileName.find_first_of("/\\") != std::string::npos) return fileName;
  return TPathUtils::GetWinDirectory() + "/" + fileName;
}

} // namespace Orvel
