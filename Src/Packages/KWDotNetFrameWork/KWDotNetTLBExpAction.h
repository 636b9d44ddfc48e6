#pragma once
// Type Library Export: writes the type library of an assembly with TLBExp.exe of the chosen SDK.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TTLBExportBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TTLBExportBaseAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "TLBExp.exe"; }
};

class TTLBExportAction : public TTLBExportBaseAction {
  ORVEL_CLASS(TTLBExportAction, TTLBExportBaseAction)
public:
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FAssemblyName + " ]"; }
  int GetHelpTopicID() const override { return 2730; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetTLBExport.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FOutputFile, FAssemblyName;
  bool FNoLogo = false;
  bool FSilent = false;
  std::string FNamesCaseFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
