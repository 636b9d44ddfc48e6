#pragma once
// Extensions of project files: their version, whether they are zipped and which format they hold.
#include <string_view>

#include "Core/Orvel.Core.Types.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TProjectFileType, dsl, xml, ovxml)

// The version of an extension given with its dot, in lower case.
TProjectFileVersion GetProjectVersion(std::string_view extension, bool& zipped, TProjectFileType& fileType);

} // namespace Orvel
