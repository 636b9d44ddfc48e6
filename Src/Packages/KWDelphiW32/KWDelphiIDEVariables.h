#pragma once
// The variables of every installed IDE version: its root folder and compilers as system
// variables of the host, and its further folders in the per-version table of TDelphiVariables.
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

struct IPackageLoadContext;

void InitSystemVariables(IPackageLoadContext* context);
// One version's variables (step 2 to 4 of the registration), when its root is in the registry.
void InitVersionVariables(IPackageLoadContext* context, TCompilerVersion version, bool readEnvironment);

} // namespace Orvel
