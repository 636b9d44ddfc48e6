#include "Core/Contracts/Orvel.Core.Scripting.Types.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

bool IsScriptLanguage(std::string_view a, std::string_view b) { return SameText(a, b); }

} // namespace Orvel
