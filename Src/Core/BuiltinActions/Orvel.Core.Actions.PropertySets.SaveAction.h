#pragma once
// PropertySet save actions: write every property of a set to an INI file section, a registry key
// or the project information file, from where the load actions read them back.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

// Saving to an INI section: the section is emptied first, so it holds exactly the set's values.
class TKWPropertySetSaveToINIBaseAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetSaveToINIBaseAction, TPropertySetBaseAction)
public:
  std::string GetFormattedDescription() const override;
  std::string FINIFilename;
  std::string FSection;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

class TKWPropertySetSaveToINIAction : public TKWPropertySetSaveToINIBaseAction {
  ORVEL_CLASS(TKWPropertySetSaveToINIAction, TKWPropertySetSaveToINIBaseAction)
public:
  int GetHelpTopicID() const override { return 4700; }
};

// The base of the registry and project-information savers.
class TKWPropertySetSaveAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetSaveAction, TPropertySetBaseAction)
};

// Saving to a registry key: values already in the key that the set lacks stay.
class TKWPropertySetSaveToRegAction : public TKWPropertySetSaveAction {
  ORVEL_CLASS(TKWPropertySetSaveToRegAction, TKWPropertySetSaveAction)
public:
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4710; }
  // A predefined root key, as its unsigned value (HKEY_CURRENT_USER is 0x80000001).
  uint32_t FRegRoot = 0;
  std::string FRegKey;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

// Saving to the project information file, under the set's expanded name.
class TKWPropertySetSaveToKWDAction : public TKWPropertySetSaveAction {
  ORVEL_CLASS(TKWPropertySetSaveToKWDAction, TKWPropertySetSaveAction)
public:
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4720; }

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

// Whether a stored RegRoot names one of the predefined root keys.
bool IsPredefinedRegRoot(uint32_t root);

} // namespace Orvel

namespace Orvel::Actions::PropertySets::SaveAction {

void RegisterActions();

} // namespace Orvel::Actions::PropertySets::SaveAction
