#include "Core/CustomActions/Orvel.Core.Actions.Custom.Interfaces.h"

#include <atomic>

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

std::string CustomPropertySetStoredName(const std::string& typeName) {
  std::string out = "propertyset.";
  for (char c : LowerCase(typeName))
    if (c != ' ' && c != '.') out += c;
  return out;
}

namespace {
// Starts at 1: an action that never bound holds 0.
std::atomic<uint64_t> gDefinitionsGeneration{1};
} // namespace

uint64_t CustomDefinitionsGeneration() { return gDefinitionsGeneration.load(std::memory_order_acquire); }
void NoteCustomDefinitionsChanged() { gDefinitionsGeneration.fetch_add(1, std::memory_order_acq_rel); }

} // namespace Orvel
