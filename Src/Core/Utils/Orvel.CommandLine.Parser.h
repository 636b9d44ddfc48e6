#pragma once
// The parser of the command-line library and its result. Parsing never raises for bad input:
// each problem becomes an error line, and validation of required options runs afterwards.
#include "Core/Utils/Orvel.CommandLine.Options.h"

namespace Orvel {

// What the parser records into a result.
struct IInternalParseResult : virtual IInterface {
  ORVEL_INTERFACE(IInternalParseResult);
  ~IInternalParseResult() override;
  virtual void AddError(const std::string& text) = 0;
  virtual void SetCommand(const TCommandRef& command) = 0;
  virtual TCommandRef GetCommand() const = 0;
};

class TCommandLineParseResult : public virtual ICommandLineParseResult, public virtual IInternalParseResult {
public:
  ~TCommandLineParseResult() override;
  bool HasErrors() const override { return FErrors.Count() > 0; }
  std::string ErrorText() const override { return FErrors.Text(); }
  std::string CommandName() const override { return FCommand ? FCommand->GetName() : std::string(); }
  void AddError(const std::string& text) override { FErrors.Add(text); }
  void SetCommand(const TCommandRef& command) override { FCommand = command; }
  TCommandRef GetCommand() const override { return FCommand; }
  const TStringList& Errors() const { return FErrors; }

private:
  TStringList FErrors;
  TCommandRef FCommand;
};

class TCommandLineParser : public virtual ICommandLineParser {
public:
  // Parameter files may include one another this deep.
  static constexpr int MaxParameterFileDepth = 16;

  explicit TCommandLineParser(std::string nameValueSeparator);
  ~TCommandLineParser() override;
  std::shared_ptr<ICommandLineParseResult> Parse() override;
  std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& values) override;

private:
  void ParseArguments(const std::vector<std::string>& values, IInternalParseResult& result);
  void ParseParameterFile(const std::string& fileName, IInternalParseResult& result);
  void Validate(IInternalParseResult& result);
  bool HasPrefix(std::string_view arg) const;

  size_t FUnamedIndex = 0;
  std::string FNameValueSeparator;
  int FFileDepth = 0;
};

// The lines of a parameter file: a byte-order mark selects the encoding, otherwise the ANSI
// code page (Windows-1252).
std::vector<std::string> ReadParameterFileLines(const std::string& fileName);

} // namespace Orvel
