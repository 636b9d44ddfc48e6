/*
 * Links the string properties that hold file names in the help actions to the dialogs that edit
 * them. The editor classes get their filters and titles in the header; here they only receive
 * class information, which RegisterOutputEditors hands to the action service.
 */
#include "Packages/KWHelpAndManual3/KWHM3Editors.h"

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Packages/KWHelpAndManual3/KWHMBaseAction.h"

namespace Orvel::KWHelpAndManual3 {

ORVEL_DEFINE_CLASS(THM3WinHelpFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3HTMLHelpFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3MSHelp2FileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3PDFFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3RTFFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3MMHelpFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3PDFTemplateFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3LogFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3ProjectFileNameEdit, b) { (void)b; }
ORVEL_DEFINE_CLASS(THM3BrowserHelpFileNameEdit, b) { (void)b; }

void RegisterOutputEditors() {
  // The names must match the action's property names exactly, because they are plain text that the
  // compiler cannot check.
  const std::pair<const char*, const TClassInfo*> editors[] = {
      {"WinHelpFile", &THM3WinHelpFileNameEdit::StaticClassInfo()},
      {"HTMLHelpFile", &THM3HTMLHelpFileNameEdit::StaticClassInfo()},
      {"MSHelp2File", &THM3MSHelp2FileNameEdit::StaticClassInfo()},
      {"BrowserHelpFile", &THM3BrowserHelpFileNameEdit::StaticClassInfo()},
      {"PDFFile", &THM3PDFFileNameEdit::StaticClassInfo()},
      {"RTFFile", &THM3RTFFileNameEdit::StaticClassInfo()},
      {"MMHFile", &THM3MMHelpFileNameEdit::StaticClassInfo()},
      {"PDFTemplateFile", &THM3PDFTemplateFileNameEdit::StaticClassInfo()},
      {"ErrorLogFile", &THM3LogFileNameEdit::StaticClassInfo()},
  };
  // Registering on the shared base class TCustomHMAction spares a list per action version. The
  // action service must be in place before this runs.
  for (const auto& [property, editor] : editors)
    ActionService()->RegisterActionPropertyEditor(&typeid(std::string), &TCustomHMAction::StaticClassInfo(), property,
                                                  editor);
}

} // namespace Orvel::KWHelpAndManual3
