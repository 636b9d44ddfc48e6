/*
 * Hands the package over to its host. KWRegister drives it: the action classes go to the action
 * service first, then the options, and the pages follow only when the context reports the IDE.
 * ActionRows lends out the same table that RegisterActionClasses walks, so both keep one order.
 */
#include "KWSubversionReg.h"

#include <iterator>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "KWSubversionActions.h"
#include "KWSubversionFrames.h"
#include "KWSubversionInfo.h"
#include "KWSubversionOptions.h"
#include "KWSubversionPinExternals.h"
#include "KWSubversionStatus.h"

namespace Orvel::KWSubversion {

namespace {

template <class T>
const TClassInfo* ClassOf() {
  return &T::StaticClassInfo();
}

// Each row holds a pointer to a ClassOf instance, not its result, so StaticClassInfo is first
// called through this table when a row is used and not while static data is being set up.
const TActionRow kRows[] = {
    {&ClassOf<TKWSubversionAdd>, "Subversion_Add"},
    {&ClassOf<TKWSubversionDelete>, "Subversion_Delete"},
    {&ClassOf<TKWSubversionCheckout>, "Subversion_Checkout"},
    {&ClassOf<TKWSubversionCleanup>, "Subversion_Cleanup"},
    {&ClassOf<TKWSubversionCommit>, "Subversion_Commit"},
    {&ClassOf<TKWSubversionCopy>, "Subversion_Copy"},
    {&ClassOf<TKWSubversionExport>, "Subversion_Export"},
    {&ClassOf<TKWSubversionImport>, "Subversion_Import"},
    {&ClassOf<TKWSubversionInfo>, "Subversion_Info"},
    {&ClassOf<TKWSubversionMkDir>, "Subversion_MkDir"},
    {&ClassOf<TKWSubversionRevert>, "Subversion_Revert"},
    {&ClassOf<TKWSubversionStatus>, "Subversion_Status"},
    {&ClassOf<TKWSubversionSwitch>, "Subversion_Switch"},
    {&ClassOf<TKWSubversionUpdate>, "Subversion_Update"},
    {&ClassOf<TKWSubversionGeneric>, "Subversion"},
    {&ClassOf<TKWSubversionPinExternal>, "Subversion"},
};
// Adding or dropping a row stops the build until this number is changed too.
static_assert(std::size(kRows) == 16);

} // namespace

const TActionRow* ActionRows(size_t& count) {
  // The array is static and stays owned here; the caller must not free it.
  count = std::size(kRows);
  return kRows;
}

void RegisterActionClasses() {
  for (const auto& row : kRows) ActionService()->RegisterActionClass("Subversion", row.Class(), row.Icon);
}

} // namespace Orvel::KWSubversion

using namespace Orvel;

// Nothing registers when the package is loaded; everything happens in KWRegister.
KW_PACKAGE_EXPORT void Initialize() {}

KW_PACKAGE_EXPORT void KWRegister(IPackageLoadContext* context) {
  KWSubversion::RegisterActionClasses();
  KWSubversion::RegisterOptions();
  // Without the IDE the actions and options are still registered, but no pages are.
  if (!context->GetIsIDE()) return;
  RegisterActionPageRows(KWSubversion::ActionPageRows());
  OptionsService()->RegisterOptionPages(OptionsClassOf<KWSubversion::TSubversionOptions>(),
                                        KWSubversion::OptionPageClasses());
}
