/*
 * Registers the package's actions, options and editor pages with the host's services in two
 * independent steps. The common step runs on the first call from any host, and the editor step on
 * the first call from a host that reports itself as the IDE.
 */
#include "Packages/KWHelpAndManual3/KWHM3Reg.h"

#include <mutex>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Packages/KWHelpAndManual3/KWHM3Action.h"
#include "Packages/KWHelpAndManual3/KWHM3Editors.h"
#include "Packages/KWHelpAndManual3/KWHM3Frames.h"
#include "Packages/KWHelpAndManual3/KWHM3Options.h"
#include "Packages/KWHelpAndManual3/KWHM4Action.h"

namespace Orvel::KWHelpAndManual3 {

void RegisterPackage(IPackageLoadContext* context) {
  // The actions and options once whatever the host; what an editor host adds, once more for it.
  static std::once_flag common, editor;
  std::call_once(common, [] {
    RegisterAction<THM3Action>("Help Compilers", "HM3");
    RegisterAction<TKWHM4Action>("Help Compilers", "HM4");
    RegisterOptions();
  });
  // Each step has its own flag, so a first call from another host does not use up the editor step
  // for a later IDE call.
  if (!context->GetIsIDE()) return;
  std::call_once(editor, [] {
    ActionService()->RegisterActionPropertyEditor(&typeid(std::string), &THM3Action::StaticClassInfo(), "ProjectFile",
                                                  &THM3ProjectFileNameEdit::StaticClassInfo());
    ActionService()->RegisterActionPages(&THM3Action::StaticClassInfo(), {&THM3SettingsFrame::StaticClassInfo()});
    ActionService()->RegisterActionPages(&TKWHM4Action::StaticClassInfo(), {&THM3SettingsFrame::StaticClassInfo()});
    auto hm3 = HM3ActionPages();
    auto hm4 = HM4ActionPages();
    // Everything but the first entry of each page list is added here, so both lists must hold at
    // least one page.
    ActionService()->RegisterActionPages(&THM3Action::StaticClassInfo(), {hm3.begin() + 1, hm3.end()});
    ActionService()->RegisterActionPages(&TKWHM4Action::StaticClassInfo(), {hm4.begin() + 1, hm4.end()});
    RegisterOutputEditors();
    OptionsService()->RegisterOptionPages(OptionsClassOf<TKWHM3Options>(), {&TKWHM3OptFrame::StaticClassInfo()});
  });
}

} // namespace Orvel::KWHelpAndManual3
