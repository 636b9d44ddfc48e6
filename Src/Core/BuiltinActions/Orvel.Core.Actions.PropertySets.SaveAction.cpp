/*
 * Writes a set's properties as strings to an INI section, a registry key or the project
 * information, and registers the three savers. SavedNames gives all three the same name list,
 * filtered by the test the load actions also apply. Each saver turns standard exceptions from its
 * writing loop into two logged errors and a false result, and logs success only after the writing
 * is done. IsPredefinedRegRoot is shared with the registry loader, so both accept the same roots.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SaveAction.h"

#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"
#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

namespace {

const char* const kCategory = "Property Sets";

// The set's property names without the two every project object has.
std::vector<std::string> SavedNames(IPropertySet& propertySet) {
  // The names keep the order of the property list, which is also the order in which the savers
  // write them.
  TStringList names;
  names.SetCommaText(propertySet.GetPropertyList());
  std::vector<std::string> out;
  for (int i = 0; i < names.Count(); ++i)
    if (!IsProjectObjectProperty(names[i])) out.push_back(names[i]);
  return out;
}

} // namespace

bool IsPredefinedRegRoot(uint32_t root) {
  // The stored number is compared as an HKEY; one that matches no case, such as the initial 0,
  // drops out of the switch to false.
  switch (static_cast<HKEY>(root)) {
    case HKEY::HKEY_CLASSES_ROOT:
    case HKEY::HKEY_CURRENT_USER:
    case HKEY::HKEY_LOCAL_MACHINE:
    case HKEY::HKEY_USERS:
    case HKEY::HKEY_CURRENT_CONFIG: return true;
  }
  return false;
}

// ---- INI ---------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetSaveToINIBaseAction, b) {
  using T = TKWPropertySetSaveToINIBaseAction;
  b.Prop("INIFilename", &T::FINIFilename);
  b.Prop("Section", &T::FSection);
}

std::string TKWPropertySetSaveToINIBaseAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Save To [ " + FINIFilename + " ]";
}

bool TKWPropertySetSaveToINIBaseAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string fileName, section;
  if (!TryExpandExpression("INI File name", FINIFilename, fileName, true)) return false;
  if (!TryExpandExpression("Section", FSection, section, true)) return false;
  try {
    // Built inside the try so that an exception while resolving or opening the file is logged as
    // well.
    TOrvelIniFile ini(PropertySetIniFilePath(fileName));
    // Without this, keys of properties the set no longer has would stay in the section beside the
    // new values.
    ini.EraseSection(section);
    for (const auto& name : SavedNames(*propertySet)) ini.WriteString(section, name, propertySet->GetPropertyAsString(name, false));
  } catch (const std::exception& e) {
    SendMessage("An error occured trying to save the property set : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("PropertySet saved.", TStatusTag::Success);
  return true;
}

ORVEL_DEFINE_CLASS(TKWPropertySetSaveToINIAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.savetoini");
  KWActionInfo(b, "PropertySet save to INI file");
}

// ---- Registry ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetSaveAction, b) { (void)b; }

ORVEL_DEFINE_CLASS(TKWPropertySetSaveToRegAction, b) {
  using T = TKWPropertySetSaveToRegAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.savetoregistry");
  KWActionInfo(b, "PropertySet save to Registry");
  b.Prop("RegRoot", &T::FRegRoot);
  b.Prop("RegKey", &T::FRegKey);
}

std::string TKWPropertySetSaveToRegAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Save To [ " + FRegKey + " ]";
}

bool TKWPropertySetSaveToRegAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string key;
  if (!TryExpandExpression("Key", FRegKey, key, true)) return false;
  try {
    // A key that can be neither opened nor created saves nothing, which is a failure.
    bool written = IsPredefinedRegRoot(FRegRoot);
    // An FRegRoot that is not predefined skips the loop and shares the error message below with a
    // failed write.
    if (written) {
      const auto root = static_cast<HKEY>(FRegRoot);
      for (const auto& name : SavedNames(*propertySet)) {
        // The first failed write ends the loop, and the values written before it stay in the key.
        if (!RegSetString(root, key + "\\" + name, propertySet->GetPropertyAsString(name, false))) {
          written = false;
          break;
        }
      }
    }
    if (!written) {
      SendMessage("Registry key could not be opened or created: " + key, TStatusTag::Error);
      return false;
    }
  } catch (const std::exception& e) {
    SendMessage("An error occurred trying to save to the registry : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  SendMessage("PropertySet saved", TStatusTag::Success);
  return true;
}

// ---- Project information -----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetSaveToKWDAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.savetokwd");
  KWActionInfo(b, "PropertySet save to proj info");
}

std::string TKWPropertySetSaveToKWDAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Save to Proj Info";
}

bool TKWPropertySetSaveToKWDAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  auto project = GetProject();
  // Thrown outside the try, so running without a project reaches the caller as an exception
  // instead of being logged here.
  if (!project) throw Exception("The action is not part of a project");
  const std::string& setName = ExpandedPropertySetName();
  try {
    // Cleared first so that names saved earlier but no longer in the set do not linger under
    // setName.
    project->ProjectInfoPropertySetClearValues(setName);
    for (const auto& name : SavedNames(*propertySet))
      project->ProjectInfoPropertySetPersistValue(setName, name, propertySet->GetPropertyAsString(name, false));
  } catch (const std::exception& e) {
    SendMessage("An error occurred trying to save the property set : ", TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  // Reached only when the loop has stored every value, so a failed loop returns without this save.
  // It stands outside the try, so an exception from it goes to the caller instead of being logged
  // here.
  project->SaveProjectInfo();
  SendMessage("PropertySet saved.", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::SaveAction {

void RegisterActions() {
  Orvel::RegisterAction<TKWPropertySetSaveToINIAction>(kCategory, "PROPSETSAVEINI");
  Orvel::RegisterAction<TKWPropertySetSaveToRegAction>(kCategory, "PROPSETSAVEREG");
  Orvel::RegisterAction<TKWPropertySetSaveToKWDAction>(kCategory, "PROPSETSAVEKWD");
}

} // namespace Orvel::Actions::PropertySets::SaveAction
