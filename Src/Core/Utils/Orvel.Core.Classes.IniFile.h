#pragma once
// The profile INI file without length limits on values and lists (this one never had them).
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"

namespace Orvel {

class TOrvelIniFile : public TIniFile {
public:
  using TIniFile::TIniFile;
  ~TOrvelIniFile() override;
};

} // namespace Orvel
