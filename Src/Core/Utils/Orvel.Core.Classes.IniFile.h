#pragma once
#include <string>
// The profile INI file without length limits on values and lists (this one never had them).
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"

namespace Orvel {

class TOrvelIniFile : public TIniFile {
public:
  using TIniFile::TIniFile;
  ~TOrvelIniFile() override;
};

// An INI file name without a folder lies in the Windows folder, as the profile functions have it.
std::string PropertySetIniFilePath(const std::string& fileName);

} // namespace Orvel
