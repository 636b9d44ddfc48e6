#pragma once
// Type Library Import: writes the interop assembly of a type library with TLBImp.exe of the
// chosen SDK.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TTLBImportBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TTLBImportBaseAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "TLBImp.exe"; }
};

class TTLBImportAction : public TTLBImportBaseAction {
  ORVEL_CLASS(TTLBImportAction, TTLBImportBaseAction)
public:
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FTypeLibraryName + " ]"; }
  int GetHelpTopicID() const override { return 2720; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetTLBImport.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  std::string FTypeLibraryName, FAssemblyOutFile, FNamespace, FAsmVersion;
  TStringList FReferences;
  std::string FPublicKeyFile, FKeyFile, FKeyContainer;
  bool FDelaySign = false;
  bool FAllowUnsafe = false;
  bool FNoLogo = false;
  bool FSilent = false;
  bool FVerbose = false;
  bool FPrimary = false;
  bool FSysArray = false;
  bool FTransform = false;
  bool FStrictRef = false;
  std::string FResourceID;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

} // namespace Orvel
