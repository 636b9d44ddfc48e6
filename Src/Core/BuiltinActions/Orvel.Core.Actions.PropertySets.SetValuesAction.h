#pragma once
// PropertySet assign properties: sets chosen properties of a set to expanded texts. Its loop is
// shared with the load actions, which apply the same two lists as their default values.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"

namespace Orvel {

class TKWPropertySetSetValuesAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TKWPropertySetSetValuesAction, TPropertySetBaseAction)
public:
  TKWPropertySetSetValuesAction();
  ~TKWPropertySetSetValuesAction() override;
  int GetHelpTopicID() const override { return 4780; }

  // Lines "Name=Boolean": which properties to assign.
  TStringList FValuesToSet;
  // The value for the line of the same index in FValuesToSet.
  TStringList FSetValuesTo;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;
};

// Whether a line of a ValuesToSet list asks for its property to be assigned.
bool PropertyValueChosen(const TStringList& valuesToSet, int index);
// Assigns every chosen property of `valuesToSet` the expanded text of the same line of
// `setValuesTo`, logging each; false at the first expansion or assignment that fails.
bool AssignPropertyValues(TKWAction& action, IPropertySet& propertySet, const TStringList& valuesToSet,
                          const TStringList& setValuesTo);
// "ObjectID" and "Name" belong to every project object and are never copied.
bool IsProjectObjectProperty(const std::string& name);

} // namespace Orvel

namespace Orvel::Actions::PropertySets::SetValuesAction {

void RegisterAction();

} // namespace Orvel::Actions::PropertySets::SetValuesAction
