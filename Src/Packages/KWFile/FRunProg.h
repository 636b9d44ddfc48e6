#pragma once
// Execute Program and Run DOS Command: start a program (or the command interpreter with a
// command line), optionally wait for it, capture its output and judge its exit code.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"

namespace Orvel {

ORVEL_ENUM(TKWRunReturnCodeComparator, rcLessThan, rcLessThanEqualTo, rcEqualTo, rcNotEqual, rcGreaterThanEqualTo,
           rcGreaterThan)

class TCustomRunProgramAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TCustomRunProgramAction, TKWExecuteAbstractAction)
public:
  TCustomRunProgramAction();
  ~TCustomRunProgramAction() override;

  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RunProgram.html"; }
  int GetHelpTopicID() const override { return 511; }

  // The parameter string as it goes to the command line.
  virtual std::string GetCommandLineParams();
  virtual void SetParams(const std::string& value) { FParams = value; }

  std::string GetProgramName() const { return FProgramName; }
  void SetProgramName(const std::string& value) { FProgramName = value; }
  std::string GetParams() const { return FParams; }
  std::string GetStartInDir() const { return FStartInDir; }
  void SetStartInDir(const std::string& value) { FStartInDir = value; }
  bool GetLogOutput() const { return FRedirectOutput; }
  void SetLogOutput(bool value) { FRedirectOutput = value; }
  bool GetWaitForCompletion() const { return FWaitForCompletion; }
  void SetWaitForCompletion(bool value) { FWaitForCompletion = value; }
  bool GetHideWindow() const { return FHideWindow; }
  void SetHideWindow(bool value) { FHideWindow = value; }
  // The older form of the return-code check: success for codes up to the value.
  uint32_t GetSuccessRC() const { return FReturnCodeToCheck; }
  void SetSuccessRC(uint32_t value);
  uint32_t GetReturnCode() const { return FReturnCode; }
  bool GetRedirectStdErr() const { return FRedirectStdErr; }
  void SetRedirectStdErr(bool value) { FRedirectStdErr = value; }
  bool GetEnableLiveCapture() const { return FUseOutputCallback; }
  void SetEnableLiveCapture(bool value) { FUseOutputCallback = value; }
  std::string GetInputFile() const { return FInputFile; }
  void SetInputFile(const std::string& value) { FInputFile = value; }
  int GetOutputCodePage() const { return FOutputCodePage; }
  void SetOutputCodePage(int value) { FOutputCodePage = value; }
  bool GetEnableReturnCodeCheck() const { return FEnableReturnCodeCheck; }
  void SetEnableReturnCodeCheck(bool value) { FEnableReturnCodeCheck = value; }
  uint32_t GetReturnCodeToCheck() const { return FReturnCodeToCheck; }
  void SetReturnCodeToCheck(uint32_t value) { FReturnCodeToCheck = value; }
  TKWRunReturnCodeComparator GetReturnCodeComparator() const { return FReturnCodeComparator; }
  void SetReturnCodeComparator(TKWRunReturnCodeComparator value) { FReturnCodeComparator = value; }
  uint32_t GetProcessID() const { return FStartedProcessID; }

protected:
  std::string GetExecutable() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;
  void OnFailure(int64_t /*exitCode*/) override {}
  // Adds the parameter string (already expanded) to the builder.
  virtual void AddParams(ICommandLineBuilder& builder, const std::string& params);
  // Whether the stored parameter string refers to a password variable.
  bool ParamsUsePassword();

  std::string FProgramName;
  std::string FParams;
  std::string FStartInDir;
  uint32_t FReturnCode = 0;
  int FOutputCodePage = 1;
  bool FEnableReturnCodeCheck = true;
  uint32_t FReturnCodeToCheck = 0;
  TKWRunReturnCodeComparator FReturnCodeComparator = rcEqualTo;
  uint32_t FStartedProcessID = 0;
};

class TRunProgramAction : public TCustomRunProgramAction {
  ORVEL_CLASS(TRunProgramAction, TCustomRunProgramAction)
public:
  ~TRunProgramAction() override;
};

class TCustomRunDosCMDAction : public TCustomRunProgramAction {
  ORVEL_CLASS(TCustomRunDosCMDAction, TCustomRunProgramAction)
public:
  ~TCustomRunDosCMDAction() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\RunDosCommand.html"; }
  int GetHelpTopicID() const override { return 512; }
  std::string GetCommandLineParams() override;

protected:
  std::string GetExecutable() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  // The command text goes to the interpreter as one argument after "-c".
  void AddParams(ICommandLineBuilder& builder, const std::string& params) override;
};

class TRunDosCMDAction : public TCustomRunDosCMDAction {
  ORVEL_CLASS(TRunDosCMDAction, TCustomRunDosCMDAction)
public:
  ~TRunDosCMDAction() override;
  std::string GetCommand() const { return FParams; }
  void SetCommand(const std::string& value) {
    if (value != FParams) SetParams(value);
  }
};

namespace FRunProg {

// A text quoted so that the Windows argument rules (which split the command line the process
// layer receives) give it back as exactly one argument.
std::string QuoteAsOneArgument(const std::string& text);

} // namespace FRunProg

} // namespace Orvel
