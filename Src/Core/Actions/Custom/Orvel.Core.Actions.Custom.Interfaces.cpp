/*
 * Holds the out-of-line destructors of the definition interfaces and derives the stored name of a
 * property set from its type name.
 */
#include "Core/Actions/Custom/Orvel.Core.Actions.Custom.Interfaces.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IKWUserActionPropertyDef::~IKWUserActionPropertyDef() = default;
IKWUserActionEventDef::~IKWUserActionEventDef() = default;
IKWUserActionControlEventDef::~IKWUserActionControlEventDef() = default;
IKWUserActionPropertyPageDef::~IKWUserActionPropertyPageDef() = default;
IKWUserPropPageWithScriptDef::~IKWUserPropPageWithScriptDef() = default;
IKWUserSharedPropertyPage::~IKWUserSharedPropertyPage() = default;
IKWUserActionPropertyPageProxyDef::~IKWUserActionPropertyPageProxyDef() = default;
IKWUserPropertyListDef::~IKWUserPropertyListDef() = default;
IKWUserOptionsDef::~IKWUserOptionsDef() = default;
IKWUserPropertySetDef::~IKWUserPropertySetDef() = default;
IKWUserActionDef::~IKWUserActionDef() = default;
IKWUserActionPackageDef::~IKWUserActionPackageDef() = default;
IKWCustomActionServices::~IKWCustomActionServices() = default;

// Only the type name is filtered, so the dot of the prefix stays: "My Set.V2" gives
// "propertyset.mysetv2". Names that differ only in case, blanks or dots share one stored name, and
// an empty name gives the bare prefix.
std::string CustomPropertySetStoredName(const std::string& typeName) {
  std::string out = "propertyset.";
  for (char c : LowerCase(typeName))
    if (c != ' ' && c != '.') out += c;
  return out;
}

} // namespace Orvel
