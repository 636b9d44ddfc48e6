// A package built only for the tests: it can be initialised but has no registration routine.
#include "Core/Actions/Orvel.Core.Packages.Context.h"

namespace {
int gInitialized = 0;
}

KW_PACKAGE_EXPORT void Initialize() { ++gInitialized; }
KW_PACKAGE_EXPORT int KWTestInitializeCount() { return gInitialized; }
