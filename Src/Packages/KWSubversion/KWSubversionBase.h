#pragma once
// TKWSubversionBaseAction: the spine of the svn actions. Each action names one subcommand; the
// command line is composed from the switch and subcommand tables, with the switch values held in
// an ISVNOptions store. A password never reaches svn's argument vector: it goes to the
// program's standard input ("--password-from-stdin"), and every logged command line is masked.
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "KWSubversionConst.h"
#include "KWSubversionData.h"
#include "XPStrings.h"

namespace Orvel::KWSubversion {

// Every "--password" value of a logged command line (quoted, unquoted or after "=") shows as
// "--password [suppressed]"; so does the stdin switch that carries the real one.
std::string MaskPassword(const std::string& commandLine);

// Holds a secret in an anonymous in-memory file that a program gets as its standard input.
class TSecretInput {
public:
  TSecretInput() = default;
  ~TSecretInput() { Close(); }
  TSecretInput(const TSecretInput&) = delete;
  TSecretInput& operator=(const TSecretInput&) = delete;
  // The path that opens the secret ("/proc/self/fd/N"); raises EOSError when it cannot be made.
  std::string Open(const std::string& secret);
  void Close();

private:
  int FFd = -1;
};

class TKWSubversionBaseAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TKWSubversionBaseAction, TKWExecuteAbstractAction)
public:
  TKWSubversionBaseAction();
  ~TKWSubversionBaseAction() override;

  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  int GetHelpTopicID() const override { return CommandRow(FCommand).HelpTopicID; }
  std::string GetQuickHelpFilename() const override { return CommandRow(FCommand).HelpFileName; }

  bool GetFlagOption(TSVNOption option) const { return FOptions->GetFlag(option); }
  void SetFlagOption(TSVNOption option, bool value) { FOptions->SetFlag(option, value); }
  std::string GetArgumentOption(TSVNOption option) const { return FOptions->GetArgument(option); }
  void SetArgumentOption(TSVNOption option, const std::string& value) { FOptions->SetArgument(option, value); }
  // The indexed accessors as member functions, for the published switch properties.
  template <TSVNOption O>
  bool GetFlagT() const { return GetFlagOption(O); }
  template <TSVNOption O>
  void SetFlagT(bool value) { SetFlagOption(O, value); }
  template <TSVNOption O>
  std::string GetArgT() const { return GetArgumentOption(O); }
  template <TSVNOption O>
  void SetArgT(std::string value) { SetArgumentOption(O, value); }

  std::string GetWorkFolder() const { return FWorkFolder; }
  void SetWorkFolder(std::string value) { FWorkFolder = std::move(value); }
  std::string GetExtraCommandLineArgs() const { return FExtraCommandLineArgs; }
  void SetExtraCommandLineArgs(std::string value) { FExtraCommandLineArgs = std::move(value); }
  bool GetUseAbsolutePaths() const { return FUseAbsolutePaths; }
  void SetUseAbsolutePaths(bool value) { FUseAbsolutePaths = value; }
  std::string GetPath() const { return FPath; }
  void SetPath(std::string value) { FPath = std::move(value); }
  std::string GetSource() const { return FSource; }
  void SetSource(std::string value) { FSource = std::move(value); }
  std::string GetDestination() const { return FDestination; }
  void SetDestination(std::string value) { FDestination = std::move(value); }
  TSVNCommand GetSVNCommand() const { return FCommand; }
  // The trimmed, non-empty lines svn printed in the current run.
  TStringList& OutputLines() const { return FOutputLines->GetStrings(); }

  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override;

protected:
  bool BeforeGetCommandLine() override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  bool AfterGetCommandLine() override;
  virtual std::string GetCommand() const { return "svn"; }
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;
  void BeforeExecute(ICommandLineBuilder& builder) override;
  std::string GetParametersStrToLog(ICommandLineBuilder& builder) override;
  bool InterpretResult(uint32_t exitCode) override;
  void OnSuccess(int64_t exitCode) override;
  void OnFailure(int64_t exitCode) override;
  void OnExeNotFound(const std::string& programFile) override;
  virtual int ProcessedFileCount() { return 0; }
  // The subcommand text in messages.
  virtual std::string CommandText() const { return CommandRow(FCommand).Text; }
  // Counts the output lines that start with one of the prefixes.
  int CountLinesStartingWith(std::initializer_list<const char*> prefixes) const;

  bool AddPath(ICommandLineBuilder& builder, bool errorIfEmpty) { return AddPaths(builder, "Path", FPath, errorIfEmpty); }
  bool AddSource(ICommandLineBuilder& builder, bool errorIfEmpty) {
    return AddPaths(builder, "Source", FSource, errorIfEmpty);
  }
  bool AddDestination(ICommandLineBuilder& builder, bool errorIfEmpty) {
    return AddPaths(builder, "Destination", FDestination, errorIfEmpty);
  }
  bool AddPaths(ICommandLineBuilder& builder, const char* name, const std::string& value, bool errorIfEmpty);
  // Adds "--username" and marks the password for standard input; false when an expansion failed.
  bool AddCredentials(ICommandLineBuilder& builder, const std::string& user, const std::string& password);
  void CheckLocation(const std::shared_ptr<IKWActionValidationError>& error);
  void CheckWorkFolder(const std::shared_ptr<IKWActionValidationError>& error);

  TSVNCommand FCommand = svcAdd;
  bool FUseAbsolutePaths = false;
  std::string FRunWorkFolder;
  bool FDebugLogging = false;
  std::string FDestination, FPath, FSource, FWorkFolder, FExtraCommandLineArgs;
  std::shared_ptr<ISVNOptions> FOptions;
  std::shared_ptr<IXPStrings> FOutputLines = CreateXPStrings();
  // The password of the current run, handed to svn on its standard input.
  std::string FRunPassword;
  TSecretInput FSecret;
};

} // namespace Orvel::KWSubversion
