#include "KWCDBurnerReg.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "KWCDBurnerActions.h"
#include "KWCDOptions.h"

namespace Orvel::KWCDBurnerReg {

void RegisterActions() {
  constexpr const char* kCategory = "CD/DVD Burning";
  RegisterAction<TKWCDBurnCDAction>(kCategory, "BURNCD");
  RegisterAction<TKWCDCreateISOAction>(kCategory, "CREATEISO");
  RegisterAction<TKWCDBurnISOAction>(kCategory, "BURNISO");
  RegisterAction<TKWCDCheckReadyAction>(kCategory, "CDREADY");
  RegisterAction<TKWCDEraseCDRWAction>(kCategory, "ERASECDRW");
  RegisterCDOptions();
}

// The pages are page models over the page kit; none is built yet.
void RegisterPages() {}

} // namespace Orvel::KWCDBurnerReg

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  KWCDBurnerReg::RegisterActions();
  if (context->GetIsIDE()) KWCDBurnerReg::RegisterPages();
}
