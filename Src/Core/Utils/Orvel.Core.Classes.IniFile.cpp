#include "Core/Utils/Orvel.Core.Classes.IniFile.h"

namespace Orvel {

TOrvelIniFile::~TOrvelIniFile() = default;

} // namespace Orvel
