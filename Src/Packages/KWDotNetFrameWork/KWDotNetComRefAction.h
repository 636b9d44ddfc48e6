#pragma once
// Fix TlbImp Project Reference: brings one COM reference of a project file to the type library
// registered on the build machine (its GUID and highest version, found by the component's
// ProgID in the registry store) and saves the project file.
#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWDotNetComReferenceFixAction : public TKWAction {
  ORVEL_CLASS(TKWDotNetComReferenceFixAction, TKWAction)
public:
  TKWDotNetComReferenceFixAction();
  ~TKWDotNetComReferenceFixAction() override;

  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FProjectFile + " ]"; }
  int GetHelpTopicID() const override { return 4220; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\ComRefAction.html"; }

  // The Visual Studio 2002/2003 location of the reference ("%s" for its name); empty when the
  // extension is not supported.
  static std::string ProjectTypeFromFileExt(const std::string& fileName);
  static std::string GetMSBuildString() { return "/Project/ItemGroup/COMReference[@Include=\"%s\"]"; }

  std::string FProgID;
  std::string FReferenceName;
  std::string FProjectFile;

private:
  bool FindVersion(const std::string& key, std::string& major, std::string& minor);
  bool UpdateProject(const std::string& file, const std::string& reference, const std::string& guid,
                     const std::string& major, const std::string& minor);
};

} // namespace Orvel
