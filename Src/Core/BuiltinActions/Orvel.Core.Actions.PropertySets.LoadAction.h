#pragma once
// PropertySet load actions: read a set's values back from an INI file section, a registry key or
// the project information file. Each has default values (the lists of the assign action) that it
// applies when the source is missing and it is not to fail; the INI loader applies them first in
// any case, so properties the section lacks get their defaults.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

class TKWPropertySetLoadAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetLoadAction, TPropertySetBaseAction)
public:
  TKWPropertySetLoadAction();
  ~TKWPropertySetLoadAction() override;
  // Logs "Loading default values" and assigns the default values; false when one fails.
  bool SetDefaultValues(const std::shared_ptr<IPropertySet>& propertySet);

  // Lines "Name=Boolean": which properties get a default value.
  TStringList FValuesToSet;
  // The default for the line of the same index in FValuesToSet.
  TStringList FSetValuesTo;
};

class TKWPropertySetLoadFromINIBaseAction : public TKWPropertySetLoadAction {
  ORVEL_CLASS(TKWPropertySetLoadFromINIBaseAction, TKWPropertySetLoadAction)
public:
  TKWPropertySetLoadFromINIBaseAction();
  std::string GetFormattedDescription() const override;
  std::string FINIFilename;
  std::string FSection;
  bool FFailIfFileMissing = true;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

class TKWPropertySetLoadFromINIAction : public TKWPropertySetLoadFromINIBaseAction {
  ORVEL_CLASS(TKWPropertySetLoadFromINIAction, TKWPropertySetLoadFromINIBaseAction)
public:
  int GetHelpTopicID() const override { return 4730; }
};

class TKWPropertySetLoadFromRegAction : public TKWPropertySetLoadAction {
  ORVEL_CLASS(TKWPropertySetLoadFromRegAction, TKWPropertySetLoadAction)
public:
  TKWPropertySetLoadFromRegAction();
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4740; }
  // A predefined root key, as its unsigned value (HKEY_CURRENT_USER is 0x80000001).
  uint32_t FRegRoot = 0;
  std::string FRegKey;
  bool FFailIfRegKeyMissing = true;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

class TKWPropertySetLoadFromKWDAction : public TKWPropertySetLoadAction {
  ORVEL_CLASS(TKWPropertySetLoadFromKWDAction, TKWPropertySetLoadAction)
public:
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4750; }
  bool FFailIfFileMissing = false;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

} // namespace Orvel

namespace Orvel::Actions::PropertySets::LoadAction {

void RegisterActions();

} // namespace Orvel::Actions::PropertySets::LoadAction
