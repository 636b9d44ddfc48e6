/*
 * KWRegister hands the action classes to the host, then, when the context reports an IDE, the page
 * rows from ExtrasActionPageRows.
 */
#include "KWExtrasReg.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "KWExtrasPages.h"
#include "KWFileDependencyAction.h"
#include "KWKitbenchEncryptPkgAction.h"
#include "KWSpellCheckAction.h"

namespace Orvel::KWExtrasReg {

void RegisterActions() {
  RegisterAction<TFileDependencyAction>("Files & Directories", "FILEDEP");
  RegisterAction<TKWSpellCheckAction>("Misc", "HSPELL");
  RegisterAction<TKWKitbenchEncryptPkgAction>("Misc", "HEXPORTKWAP");
}

void RegisterPages() {
  RegisterActionPageRows(ExtrasActionPageRows());
}

} // namespace Orvel::KWExtrasReg

using namespace Orvel;

KW_PACKAGE_EXPORT void Initialize() {}

// The context must not be null, as it is dereferenced here. Actions are registered with or without
// the IDE; pages serve only for editing.
KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  KWExtrasReg::RegisterActions();
  if (context->GetIsIDE()) KWExtrasReg::RegisterPages();
}
