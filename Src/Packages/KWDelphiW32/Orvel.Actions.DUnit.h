#pragma once
// The DUnit and Vantrel test-runner actions: start a test program with its report file on the
// command line, read the NUnit-style report into test results, count them, store the counts in
// variables and tell the CI server where the report is.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Logging/Orvel.Core.UnitTestXML.h"

namespace Orvel {

class TKWTestRunnerAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWTestRunnerAction, TKWExecuteAbstractAction)
public:
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

  int GetTestsRun() const { return FTestsRun; }
  int GetTestsPassed() const { return FTestsPassed; }
  int GetTestTimeMS() const { return FTestTimeMS; }
  int GetTestsNotRun() const { return FTestsNotRun; }
  // Reads the report at the run's path into `results`; false (with the error logged) when the
  // file is missing or does not parse. Raises on a test case it cannot read.
  bool InterpretReportFile(TKWArrayOfNUnitTestResult& results);
  // The CI server's line for the report, its path escaped the service-message way.
  std::string TidewellServiceLine() const;

  std::string FTestExecutable, FXMLReportFile;
  bool FFailIfTestFailures = true;
  std::string FPassedVariableName, FFailedVariableName, FTestTimeVariable;
  bool FTidewellRegisterResults = false, FTidewellFailIfTestsFail = false, FTidewellFailIfTestsError = false;
  bool FTidewellQuiet = false, FTidewellVerbose = false;
  std::string FXMLLoggerType = "nunit";
  std::string FReportPath;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;

  virtual bool IsVantrel() const = 0;

  int FTestsRun = 0, FTestsPassed = 0, FTestTimeMS = 0, FTestsNotRun = 0, FFailed = 0;
  bool FReportRead = false;
  TDateTime FClock = 0;
};

class TDUnitAction : public TKWTestRunnerAction {
  ORVEL_CLASS(TDUnitAction, TKWTestRunnerAction)
protected:
  bool IsVantrel() const override { return false; }
};

class TVantrelAction : public TKWTestRunnerAction {
  ORVEL_CLASS(TVantrelAction, TKWTestRunnerAction)
protected:
  bool IsVantrel() const override { return true; }
};

} // namespace Orvel

namespace Orvel::DUnit {

void RegisterActions();

} // namespace Orvel::DUnit
