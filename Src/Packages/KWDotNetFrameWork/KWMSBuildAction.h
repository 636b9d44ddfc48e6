#pragma once
// MSBuild Project: builds a project or solution with the msbuild.exe of the chosen generation,
// passing properties, targets, verbosity and parallelism, and turns the output into the build
// log (tagged lines with structured logging, MSBuild's summary lines without).
#include <memory>
#include <string>
#include <vector>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildStructuredOuput.h"
#include "Packages/KWDotNetFrameWork/Orvel.MSBuild.Locator.h"

namespace Orvel {

ORVEL_ENUM(TMSLogLevel, llQuiet, llMinimal, llNormal, llDetailed, llDiagnostic)

// The property page that lists a project's properties.
struct IKWMSBuildPropertyPage : virtual IInterface {
  ORVEL_INTERFACE(IKWMSBuildPropertyPage);
  ~IKWMSBuildPropertyPage() override;
  virtual void SetPropertyList(const std::string& fromProject, const std::string& all) = 0;
};

// One pair of surrounding quotes removed, a single trailing backslash doubled, in double quotes.
std::string QuoteMSBuildArg(const std::string& value);

class TMSBuildAction : public TKWDotNetAction {
  ORVEL_CLASS(TMSBuildAction, TKWDotNetAction)
public:
  TMSBuildAction();
  ~TMSBuildAction() override;

  std::string GetMinimumSDKVersion() const override { return "v1.2"; }
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return "msbuild.exe"; }
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void Loaded() override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\MSBuild.html"; }
  int GetHelpTopicID() const override { return 2600; }
  bool GetLogProcessParameters() const override;
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  const TKWMSBuildStructuredOutputHelper& Output() const { return FOutput; }

  std::string FBuildFile;
  TStringList FProperties;
  TMSLogLevel FLogLevel = llNormal;
  bool FOutputToLog = false;
  std::string FTargets;
  bool FNoLogo = true;
  bool FStructuredLogging = true;
  int FMaxCPUCount = 0;
  bool FDesignTimeShowAllTargets = false;
  bool FDesignTimeShowAllProperties = false;
  bool FDisableNodeReuse = true;
  TMSBuildVersion FMSBuildVersion = vUnknown;
  std::string FWorkingDirectory;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  bool AfterGetCommandLine() override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  bool InterpretResult(uint32_t exitCode) override;
  void OnFailure(int64_t exitCode) override;
  bool LogWithGroups() override { return !StructuredRun(); }
  void BeforeExecute(ICommandLineBuilder& builder) override;
  std::string GetParametersStrToLog(ICommandLineBuilder& builder) override;

private:
  bool AddProperties(ICommandLineBuilder& builder);
  std::string LoggerAssembly() const;
  // Structured logging as this run does it: asked for, and the logger assembly is installed.
  bool StructuredRun() const;
  void ScanSummary(const std::string& line);
  TKWMSBuildStructuredOutputHelper FOutput{this};
  std::string FPending;
  std::string FProgram;
  bool FUsingLogged = false;
  bool FStructuredThisRun = false;
  std::vector<std::string> FLeftOut;
};

} // namespace Orvel
