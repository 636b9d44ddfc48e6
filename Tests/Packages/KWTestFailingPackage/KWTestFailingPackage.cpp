// A package built only for the tests: its registration fails.
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

KW_PACKAGE_EXPORT void Initialize() {}
KW_PACKAGE_EXPORT void KWRegister(Orvel::IPackageLoadContext*) { throw Orvel::Exception("registration refused"); }
