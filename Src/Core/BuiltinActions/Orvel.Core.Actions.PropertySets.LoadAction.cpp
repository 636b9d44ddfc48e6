/*
 * Copies values from an INI section, a registry key or the project information into a property
 * set, and registers the three loaders. Each DoPropertySetOperation first locates its source; if
 * that is missing, the action's own flag decides between failing and falling back to
 * SetDefaultValues. Otherwise it copies the values whose names the set also has, leaving out
 * ObjectID and Name. Nothing is rolled back: if one value throws, those copied before it stay in
 * the set.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.LoadAction.h"

#include <filesystem>

#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SaveAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.SetValuesAction.h"
#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel {

namespace {

const char* const kCategory = "Property Sets";

} // namespace

// ---- Defaults ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetLoadAction, b) {
  using T = TKWPropertySetLoadAction;
  b.Strings("ValuesToSet", &T::FValuesToSet);
  b.Strings("SetValuesTo", &T::FSetValuesTo);
}

TKWPropertySetLoadAction::TKWPropertySetLoadAction() = default;
TKWPropertySetLoadAction::~TKWPropertySetLoadAction() = default;

// The action passes itself in so that AssignPropertyValues can expand texts and log through it. A
// false result can leave the defaults before the failing line assigned. propertySet is
// dereferenced, so it must not be null.
bool TKWPropertySetLoadAction::SetDefaultValues(const std::shared_ptr<IPropertySet>& propertySet) {
  SendMessage("Loading default values", TStatusTag::Information);
  return AssignPropertyValues(*this, *propertySet, FValuesToSet, FSetValuesTo);
}

// ---- INI ---------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetLoadFromINIBaseAction, b) {
  using T = TKWPropertySetLoadFromINIBaseAction;
  b.Prop("INIFilename", &T::FINIFilename);
  b.Prop("Section", &T::FSection);
  b.Prop("FailIfFileMissing", &T::FFailIfFileMissing);
}

TKWPropertySetLoadFromINIBaseAction::TKWPropertySetLoadFromINIBaseAction() = default;

std::string TKWPropertySetLoadFromINIBaseAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Load From [ " + FINIFilename + " ]";
}

bool TKWPropertySetLoadFromINIBaseAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string fileName, section;
  if (!TryExpandExpression("INI File name", FINIFilename, fileName, true)) return false;
  if (!TryExpandExpression("Section", FSection, section, true)) return false;
  const std::string path = PropertySetIniFilePath(fileName);
  std::error_code ec;
  // The error_code overload returns false instead of throwing, so a path that cannot be examined
  // is handled like a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    SendMessage("INI file not found: " + fileName, TStatusTag::Error);
    // With the flag set, && stops before SetDefaultValues and the set is left untouched; with it
    // clear, the result is that of the defaults. The error message goes out either way.
    return !FFailIfFileMissing && SetDefaultValues(propertySet);
  }
  TOrvelIniFile ini(path);
  if (!ini.SectionExists(section)) {
    SendMessage("Section not found: " + section, TStatusTag::Error);
    return !FFailIfFileMissing && SetDefaultValues(propertySet);
  }
  // A default that cannot be applied fails the load, even though the section is there.
  if (!SetDefaultValues(propertySet)) return false;
  // The section overrides the defaults just applied: with defaults Major=1 and Minor=0 and a
  // section holding only Major=2, the set ends with Major 2 and Minor 0.
  TStringList keys;
  ini.ReadSection(section, keys);
  for (int i = 0; i < keys.Count(); ++i) {
    const std::string& key = keys[i];
    // A key the set has no property for is passed over, not treated as an error.
    if (IsProjectObjectProperty(key) || !propertySet->HasProperty(key)) continue;
    propertySet->SetPropertyAsString(key, ini.ReadString(section, key, ""), true);
    SendMessage("[" + key + "]", TStatusTag::Information);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

ORVEL_DEFINE_CLASS(TKWPropertySetLoadFromINIAction, b) {
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.loadfromini");
  KWActionInfo(b, "PropertySet load from INI file");
}

// ---- Registry ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetLoadFromRegAction, b) {
  using T = TKWPropertySetLoadFromRegAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.loadfromreg");
  KWActionInfo(b, "PropertySet load from registry");
  b.Prop("RegRoot", &T::FRegRoot);
  b.Prop("RegKey", &T::FRegKey);
  b.Prop("FailIfRegKeyMissing", &T::FFailIfRegKeyMissing);
}

TKWPropertySetLoadFromRegAction::TKWPropertySetLoadFromRegAction() = default;

std::string TKWPropertySetLoadFromRegAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Load From [ " + FRegKey + " ]";
}

bool TKWPropertySetLoadFromRegAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  std::string key;
  if (!TryExpandExpression("Key", FRegKey, key, true)) return false;
  const auto root = static_cast<HKEY>(FRegRoot);
  std::string valueNames;
  // The root is checked first, so RegEnumValues is not called with any other number. The initial
  // FRegRoot of 0 is not a predefined root and is reported here as a key not found.
  if (!IsPredefinedRegRoot(FRegRoot) || !RegEnumValues(root, key, valueNames)) {
    SendMessage("Registry key not found: " + key, TStatusTag::Error);
    return !FFailIfRegKeyMissing && SetDefaultValues(propertySet);
  }
  TStringList present;
  present.SetText(valueNames);
  TStringList names;
  names.SetCommaText(propertySet->GetPropertyList());
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& name = names[i];
    // The loop follows the set's names, so registry values without a matching property are
    // ignored. A property without a value keeps what it had, since the defaults are not applied
    // when the key exists.
    if (IsProjectObjectProperty(name) || present.IndexOf(name) < 0) continue;
    const std::string path = key + "\\" + name;
    std::string value;
    // If the lookup does not fill this in, it stays REG_NONE, matches neither string type and ends
    // in the exception below.
    uint32_t type = REG_NONE;
    RegGetValueType(root, path, type);
    // REG_SZ is read as it is and REG_EXPAND_SZ through the expanding reader. Any other type, such
    // as REG_DWORD, gives false and throws, as does a failed read.
    bool read = type == REG_SZ ? RegGetString(root, path, value) : type == REG_EXPAND_SZ && RegGetExpandString(root, path, value);
    if (!read) throw Exception("Invalid data type for '" + name + "'");
    propertySet->SetPropertyAsString(name, value, true);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

// ---- Project information -----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWPropertySetLoadFromKWDAction, b) {
  using T = TKWPropertySetLoadFromKWDAction;
  b.ClassAttr<SerializeAsAttribute>("action.propertyset.loadfromkwd");
  KWActionInfo(b, "PropertySet load from proj info");
  b.Prop("FailIfFileMissing", &T::FFailIfFileMissing);
}

std::string TKWPropertySetLoadFromKWDAction::GetFormattedDescription() const {
  return "PropertySet  [ " + GetPropertySetName() + " ] Load From Proj Info";
}

bool TKWPropertySetLoadFromKWDAction::DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) {
  auto project = GetProject();
  if (!project) throw Exception("The action is not part of a project");
  const std::string& setName = ExpandedPropertySetName();
  if (!project->ProjectInfoPropertySetSectionExists(setName)) {
    SendMessage("Section not found: " + propertySet->Get_Name(), TStatusTag::Error);
    // FFailIfFileMissing starts out false in this class, unlike in the INI loader, so by default a
    // missing section means the defaults are applied.
    return !FFailIfFileMissing && SetDefaultValues(propertySet);
  }
  TStringList names;
  project->ProjectInfoPropertySetGetNames(setName, names);
  for (int i = 0; i < names.Count(); ++i) {
    const std::string& name = names[i];
    // As with the registry, the defaults are not applied when the section exists, so a property it
    // lacks keeps its current value.
    if (IsProjectObjectProperty(name) || !propertySet->HasProperty(name)) continue;
    propertySet->SetPropertyAsString(name, project->ProjectInfoPropertySetRetrieveValue(setName, name), true);
  }
  SendMessage("PropertySet loaded", TStatusTag::Success);
  return true;
}

} // namespace Orvel

namespace Orvel::Actions::PropertySets::LoadAction {

void RegisterActions() {
  Orvel::RegisterAction<TKWPropertySetLoadFromINIAction>(kCategory, "PROPSETLOADINI");
  Orvel::RegisterAction<TKWPropertySetLoadFromRegAction>(kCategory, "PROPSETLOADREG");
  Orvel::RegisterAction<TKWPropertySetLoadFromKWDAction>(kCategory, "PROPSETLOADKWD");
}

} // namespace Orvel::Actions::PropertySets::LoadAction
