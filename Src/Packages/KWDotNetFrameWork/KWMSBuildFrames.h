#pragma once
// The MSBuild pages as headless page models: "MS Build" (project file, generation, targets,
// logging and build options) and "Project Properties" (the properties to pass). The first page
// reads the chosen project's targets and properties through the project helper and hands the
// properties to every page of its owner that lists them; a project that cannot be read offers
// nothing.
#include <memory>
#include <string>

#include "Core/DesignSupport/Orvel.Core.PluginAPI.h"
#include "Packages/KWDotNetFrameWork/KWDotNetPropertyPage.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"

namespace Orvel {

class TMSBuildProjectFrame : public TKWDotNetPropertyPage {
  ORVEL_CLASS(TMSBuildProjectFrame, TKWDotNetPropertyPage)
public:
  TMSBuildProjectFrame();
  void SetPageOwner(const std::shared_ptr<IPropertyPageOwner>& owner) { FOwner = owner; }
  // The framework version whose MSBuild folder the last reload read the project with.
  const std::string& LastFrameworkVersion() const { return FLastFrameworkVersion; }

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Reload();
  std::weak_ptr<IPropertyPageOwner> FOwner;
  std::string FLastFrameworkVersion;
  std::string FReadFile;
};

// "lbProjectProperties" lists the project's properties not yet in "veProperties"; "Pick" is its
// double-click.
class TMSBuildPropertyFrame : public TKWDotNetPropertyPage, public virtual IKWMSBuildPropertyPage {
  ORVEL_CLASS(TMSBuildPropertyFrame, TKWDotNetPropertyPage)
public:
  TMSBuildPropertyFrame();
  void SetPropertyList(const std::string& fromProject, const std::string& all) override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void Refresh();
  void Pick();
  std::string FPropsFromProject, FAllProperties;
};

} // namespace Orvel
