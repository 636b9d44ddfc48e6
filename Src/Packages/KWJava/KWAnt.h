#pragma once
// The Ant action: runs Ant's launcher on a build file with properties, a property file, logging
// switches and targets. Ant starts from an argument vector, without a wrapper script, so a
// property value with blanks or shell characters stays one argument and never runs as a command.
// A run that exited with 0 but wrote to standard error fails when FailOnWarnings is set.
#include <atomic>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"

namespace Orvel::KWJava {

ORVEL_ENUM(TAntLogLevel, llQuiet, llNormal, llVerbose)

class TAntAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TAntAction, TKWExecuteAbstractAction)
public:
  TAntAction();
  ~TAntAction() override;

  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\Ant.html"; }
  int GetHelpTopicID() const override { return 2580; }
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  // Ant's arguments, as the "Ant Command : " line shows them.
  std::string AntCommand() const { return FAntCommand; }

  std::string FBuildFile;
  TStringList FProperties;
  std::string FPropFile;
  TAntLogLevel FLogLevel = llNormal;
  bool FEmacsFlag = false;
  bool FOutputToLog = false;
  std::string FLogFile;
  std::string FTargets;
  bool FCustomLogger = false;
  std::string FLoggerClass;
  bool FFailOnWarnings = true;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override { return FLocation; }
  std::string GetStartingDir(const std::string& programFile) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;
  void OnFailure(int64_t exitCode) override;

private:
  // Adds Ant's arguments to `builder` (quoted so that each stays one argument) and to `shown`
  // (quoted as the log line shows them); false after an error was logged.
  bool BuildArguments(ICommandLineBuilder& builder, ICommandLineBuilder& shown);

  std::string FLocation;
  std::string FAntCommand;
  std::atomic<bool> FStdErrSeen{false};
};

} // namespace Orvel::KWJava
