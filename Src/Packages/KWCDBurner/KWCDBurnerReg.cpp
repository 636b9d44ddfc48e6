#include "KWCDBurnerReg.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "KWCDBurnerActions.h"
#include "KWCDBurnerPages.h"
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

void RegisterPages() {
  OptionsService()->RegisterOptionPages(OptionsClassOf<TKWCDOptions>(), {&TCDOptionsFrame::StaticClassInfo()});
  RegisterActionPageRows(CDActionPageRows());
}

} // namespace Orvel::KWCDBurnerReg

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  KWCDBurnerReg::RegisterActions();
  if (context->GetIsIDE()) KWCDBurnerReg::RegisterPages();
}
