// A package built only for the tests: registers one action type and one system variable.
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"

using namespace Orvel;

namespace {

class TPackagedAction : public TKWAction {
  ORVEL_CLASS(TPackagedAction, TKWAction)
public:
  bool Execute() override { return true; }
};

} // namespace

ORVEL_DEFINE_CLASS(TPackagedAction, b) {
  KWActionInfo(b, "Packaged Action");
  b.ClassAttr<SerializeAsAttribute>("action.test.packaged");
}

namespace {
int gInitialized = 0;
}

KW_PACKAGE_EXPORT void Initialize() { ++gInitialized; }

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  RegisterAction<TPackagedAction>("Test Packages");
  context->AddSystemVariable("KW_TEST_PACKAGE", "loaded", "set by the test package");
}

KW_PACKAGE_EXPORT int KWTestInitializeCount() { return gInitialized; }
