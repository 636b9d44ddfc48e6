#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Interfaces.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IKWUserActionPropertyDef::~IKWUserActionPropertyDef() = default;
IKWUserPropertySetDef::~IKWUserPropertySetDef() = default;

std::string CustomPropertySetStoredName(const std::string& typeName) {
  std::string out = "propertyset.";
  for (char c : LowerCase(typeName))
    if (c != ' ' && c != '.') out += c;
  return out;
}

} // namespace Orvel
