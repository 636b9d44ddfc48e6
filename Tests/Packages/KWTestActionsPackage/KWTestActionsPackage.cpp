// A package built only for the tests: registers its action types and one system variable.
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"

using namespace Orvel;

namespace {

class TPackagedAction : public TKWAction {
  ORVEL_CLASS(TPackagedAction, TKWAction)
public:
  bool Execute() override { return true; }
};

// The log archive's next query (an Export Log action's, a script's) fails as a failed read of the
// disk does. The receiver has written everything before this action first, so that none of its
// own reads (those of the build's start) is the one that fails.
class TFailArchiveReadAction : public TKWAction {
  ORVEL_CLASS(TFailArchiveReadAction, TKWAction)
public:
  bool Execute() override {
    auto context = GetActionContext();
    auto app = context ? context->GetApplicationInstance() : nullptr;
    auto receiver = app ? app->GetLogReceiver() : nullptr;
    if (!receiver) return false;
    context->SendExportLogMessage();
    receiver->WaitForExportReady(GetObjectID());
    TSqliteDatabase::FailNextPreparesForTests(1);
    return true;
  }
};

} // namespace

ORVEL_DEFINE_CLASS(TPackagedAction, b) {
  KWActionInfo(b, "Packaged Action");
  b.ClassAttr<SerializeAsAttribute>("action.test.packaged");
}

ORVEL_DEFINE_CLASS(TFailArchiveReadAction, b) {
  KWActionInfo(b, "Fail Archive Read");
  b.ClassAttr<SerializeAsAttribute>("action.test.failarchiveread");
}

namespace {
int gInitialized = 0;
}

KW_PACKAGE_EXPORT void Initialize() { ++gInitialized; }

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  RegisterAction<TPackagedAction>("Test Packages");
  RegisterAction<TFailArchiveReadAction>("Test Packages");
  context->AddSystemVariable("KW_TEST_PACKAGE", "loaded", "set by the test package");
}

KW_PACKAGE_EXPORT int KWTestInitializeCount() { return gInitialized; }
