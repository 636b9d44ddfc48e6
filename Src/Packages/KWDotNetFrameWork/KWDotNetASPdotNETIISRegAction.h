#pragma once
// ASP.Net IIS Registration: Aspnet_regiis.exe with a free option string. The tool exits with 0
// after printing its usage or an error, so its output decides the result too.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TASPIISRegBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TASPIISRegBaseAction, TKWDotNetAction)
public:
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "Aspnet_regiis.exe"; }
};

class TASPIISRegGeneric : public TASPIISRegBaseAction {
  ORVEL_CLASS(TASPIISRegGeneric, TASPIISRegBaseAction)
public:
  int GetHelpTopicID() const override { return 2760; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetASPIISReg.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override { return exitCode == 0 && FOutputAccepted; }

private:
  bool FOutputAccepted = true;
};

} // namespace Orvel
