// The package's exports: nothing happens at load; everything registers in KWRegister.
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Packages/KWHelpAndManual3/KWHM3Reg.h"

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) { KWHelpAndManual3::RegisterPackage(context); }
