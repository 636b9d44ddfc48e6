#pragma once
// The strong-name tool actions: generate, verify, install, extract and re-sign keys with sn.exe
// of the chosen SDK, or run it with a free option string.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

ORVEL_ENUM(TSNExtractFromType, extractFromKeyFile, extractFromAssembly, extractFromContainer)
ORVEL_ENUM(TSNExtractToType, extractToKeyFile, extractToCSV, extractToClipboard)

class TSNBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TSNBaseAction, TKWDotNetAction)
public:
  TSNBaseAction();
  TKWDotNetToolType GetDotNetToolType() const override { return ttSDK; }
  std::string GetDotNetTool() const override { return "sn.exe"; }
};

class TSNGenerateKeyPair : public TSNBaseAction {
  ORVEL_CLASS(TSNGenerateKeyPair, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2660; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetGenerateKeyPair.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FOutputFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TSNVerifyAssembly : public TSNBaseAction {
  ORVEL_CLASS(TSNVerifyAssembly, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2670; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetVerifyAssembly.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FAssembly;
  bool FForce = false;
  bool FFailIfValid = false;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override { return (exitCode == 0) != FFailIfValid; }
};

class TSNInstallKeyPair : public TSNBaseAction {
  ORVEL_CLASS(TSNInstallKeyPair, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2680; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetInstallKeyPair.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FKeyFile;
  std::string FContainerFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TSNExtractPublicKey : public TSNBaseAction {
  ORVEL_CLASS(TSNExtractPublicKey, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2690; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetExtractPublicKey.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FFromKeyFile, FFromAssembly, FFromContainer, FToKeyFile, FToCSV;
  TSNExtractFromType FExtractFromType = extractFromKeyFile;
  TSNExtractToType FExtractToType = extractToKeyFile;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;

private:
  bool ValidateOptions();
};

class TSNResignAssembly : public TSNBaseAction {
  ORVEL_CLASS(TSNResignAssembly, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2700; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetResignAssembly.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FAssembly, FKeyFile, FContainer;
  bool FUseKeyFile = true;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
};

class TSNGenericSN : public TSNBaseAction {
  ORVEL_CLASS(TSNGenericSN, TSNBaseAction)
public:
  int GetHelpTopicID() const override { return 2740; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetRunSN.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
};

} // namespace Orvel
