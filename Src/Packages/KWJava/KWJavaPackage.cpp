// The package's exports: nothing happens at load; everything registers in KWRegister.
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Packages/KWJava/KWJavaReg.h"

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) { KWJava::RegisterPackage(context); }
