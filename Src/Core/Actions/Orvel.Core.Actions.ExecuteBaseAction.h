#pragma once
// TKWExecuteAbstractAction: the base of actions that run exactly one program per execution. A
// concrete action supplies the program (GetExecutable), its arguments (GetCommandLine) and, when
// exit code 0 is not the only success, its reading of the exit code (InterpretResult); the base
// resolves the program and its starting directory, applies the environment lines, starts it,
// logs its output and lets the OnInterpretResult script event have the last word.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"

namespace Orvel {

class TKWExecuteAbstractAction : public TKWMultiExecAction, public virtual IStdIOCallback {
  ORVEL_CLASS(TKWExecuteAbstractAction, TKWMultiExecAction)
public:
  TKWExecuteAbstractAction();
  ~TKWExecuteAbstractAction() override;

  bool Execute() override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  // ---- IStdIOCallback (called on the process's reader side while Execute waits)
  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;
  void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

  std::string GetExtraCmdLineParamsAtStart() const { return FExtraCmdLineParamsAtStart; }
  void SetExtraCmdLineParamsAtStart(const std::string& value) { FExtraCmdLineParamsAtStart = value; }
  std::string GetExtraCmdLineParamsAtEnd() const { return FExtraCmdLineParamsAtEnd; }
  void SetExtraCmdLineParamsAtEnd(const std::string& value) { FExtraCmdLineParamsAtEnd = value; }
  virtual bool GetLogProcessParameters() const { return FLogProcessParameters; }
  virtual void SetLogProcessParameters(bool value) { FLogProcessParameters = value; }
  // NAME=value lines applied to the inherited environment of the program.
  TStringList& EnvironmentVariables() { return FEnvironmentVariables; }
  TStringList* GetEnvironmentVariablesList() const { return const_cast<TStringList*>(&FEnvironmentVariables); }
  bool IsEnvironmentVariablesStored() const { return FEnvironmentVariables.Count() > 0; }

  std::string LastCommandLine() const { return FLastCommandLine; }
  uint32_t ProcessID() const { return FProcessID; }
  void SetOutputEncoding(std::optional<TTextEncoding> encoding) { FOutputEncoding = std::move(encoding); }

protected:
  // Logs each line of a batch of output as a message of its own.
  void SendOutputLines(const std::string& text, TStatusTag tag);
  // The same, each line with the tag `tagOf` gives it.
  void SendOutputLines(const std::string& text, const std::function<TStatusTag(const std::string& line)>& tagOf);
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

  virtual std::string GetParametersStrToLog(ICommandLineBuilder& builder) { return builder.GetAsLogString(); }
  virtual bool GetCommandLine(ICommandLineBuilder& /*builder*/) { return true; }
  virtual std::string GetExecutable() = 0;
  // Which tool and which setting holds its path, said after "Target executable not specified.";
  // empty says nothing more.
  virtual std::string GetExecutableSetting() const { return {}; }
  // The folder part of the program file with its trailing delimiter; empty for a bare name.
  virtual std::string GetStartingDir(const std::string& programFile);
  virtual bool BeforeGetCommandLine() { return true; }
  virtual bool AfterGetCommandLine() { return true; }
  virtual void BeforeExecute(ICommandLineBuilder& builder);
  virtual bool InterpretResult(uint32_t exitCode) { return exitCode == 0; }
  virtual void OnSuccess(int64_t /*exitCode*/) {}
  virtual void OnFailure(int64_t exitCode);
  virtual void OnExeNotFound(const std::string& programFile);
  virtual void OnProcessOutput(TStringList& /*lines*/) {}
  virtual bool LogWithGroups() { return true; }

  bool InterpretProcessResult(const std::shared_ptr<IProcess>& process, std::string& message);
  bool OnInterpretResultScript(bool result);

  bool FWaitForCompletion = true;
  bool FHideWindow = true;
  bool FRedirectOutput = true;
  bool FUseOutputCallback = true;
  bool FRedirectStdErr = false;
  std::string FInputFile;
  std::optional<TTextEncoding> FOutputEncoding;
  std::string FLastCommandLine;
  uint32_t FProcessID = 0;

  // Whether the unexpanded text names a password variable (its value is then masked in the log).
  bool UsesPasswordVariable(const std::string& raw);

private:
  // Adds an extra-parameter text verbatim; a text that uses a password variable is masked in the log.
  bool AddExtraParams(ICommandLineBuilder& builder, const char* propName, const std::string& raw);
  bool RunProcess(const std::shared_ptr<IProcess>& process, const std::string& programFile);

  std::string FExtraCmdLineParamsAtStart;
  std::string FExtraCmdLineParamsAtEnd;
  bool FLogProcessParameters = true;
  TStringList FEnvironmentVariables;
};

} // namespace Orvel
