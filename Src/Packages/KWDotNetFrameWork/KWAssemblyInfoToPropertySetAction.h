#pragma once
// PropertySet load from AssemblyInfo: reads one AssemblyInfo file, unchanged, and copies its
// version numbers and other attributes into the properties of the same names of a property set.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"
#include "Packages/KWDotNetFrameWork/Orvel.AssemblyInfo.h"

namespace Orvel {

class TAssemblyInfoToPropSetAction : public TPropertySetBaseAction, public virtual IOrvelAssemblyInfoCallBack {
  ORVEL_CLASS(TAssemblyInfoToPropSetAction, TPropertySetBaseAction)
public:
  TAssemblyInfoToPropSetAction();
  ~TAssemblyInfoToPropSetAction() override;

  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 4755; }

  void OnProcessFile(const std::string&, TOrvelAssemblyInfo&) override {}
  void AssemblyInfoProcessMessage(const std::string& text) override;
  void AssemblyInfoProcessEntry(const std::string& fileName, const std::string& entryName, std::string& value) override;

  std::string FAssemblyInfoPath;
  bool FFailIncompleteVersion = true;
  bool FFailNoProperties = true;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>& propertySet) override;

private:
  void ReadAssemblyInfoFile();
  void ReadAssemblyVersion(const std::string& value, bool fileVersion);
  void AssignToPropertySet(IPropertySet& set);

  // The values to assign (name=value lines), while an operation runs.
  std::unique_ptr<TStringList> FValues;
};

} // namespace Orvel
