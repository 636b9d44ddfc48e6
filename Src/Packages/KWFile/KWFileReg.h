#pragma once
// The registration of the KWFile package: everything the package contributes is made known
// in KWRegister, in a fixed order. Rows whose action is not part of the package yet are
// skipped; their place in the order is kept.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel::KWFileReg {

// One row of the action table: category, class (none while not built) and icon resource.
struct TActionRow {
  const char* Category;
  const char* ClassName;
  const char* Icon;
  const TClassInfo* (*Class)();
};

// The package's action rows in call order (rows 23 to 25 are the registry unit's).
const TActionRow* ActionRows(size_t& count);

void RegisterActionClasses(bool isIDE);
void RegisterPropertyEditors();
void RegisterPropertyPages();

} // namespace Orvel::KWFileReg

namespace Orvel::KWRegistryReg {

// Registry action rows, the registry value-type and root-key constants, and in the interactive
// editor the registry editors and pages.
void RegisterActions(bool isIDE);

} // namespace Orvel::KWRegistryReg
