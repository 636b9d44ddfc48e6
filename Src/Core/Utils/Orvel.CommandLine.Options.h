#pragma once
// The command-line library's registry: a console program registers its commands and typed options
// once at start-up, parses its arguments into calls of the setters it registered (every problem
// becomes an error line of the result), and prints usage text wrapped to the console width.
// Process-wide state without locks: fill and use it from the main thread.
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.CommandLine.OptionDef.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

using TOptionRef = std::shared_ptr<IOptionDefinition>;
using TOptionList = std::vector<TOptionRef>;
using TEnumerateOptionProc = std::function<void(const std::string& longName, const std::string& shortName,
                                                const std::string& helpText)>;
using TEnumerateOptionDefProc = std::function<void(const TOptionRef& option)>;
using TPrintUsageProc = std::function<void(const std::string& line)>;

// A command with its own options; the default command (empty name) holds the global options.
struct ICommandDefinition : virtual IInterface {
  ORVEL_INTERFACE(ICommandDefinition);
  ~ICommandDefinition() override;
  virtual const TOptionList& GetRegisteredOptions() const = 0;
  virtual const TOptionList& GetUnNamedOptions() const = 0;
  // Appends the unnamed options, then the named ones.
  virtual void GetAllRegisteredOptions(TOptionList& list) const = 0;
  virtual const std::string& GetName() const = 0;
  virtual const std::string& GetAlias() const = 0;
  virtual const std::string& GetDescription() const = 0;
  virtual const std::string& GetHelpText() const = 0;
  virtual const std::string& GetUsage() const = 0;
  virtual bool GetVisible() const = 0;
  virtual bool GetIsDefault() const = 0;
  virtual std::vector<std::string>& GetExamples() = 0;
  virtual void AddOption(const TOptionRef& option) = 0;
  virtual bool TryGetOption(std::string_view name, TOptionRef& option) const = 0;
  virtual bool HasOption(std::string_view name) const = 0;
  virtual void Clear() = 0;
  // Unnamed options first, then all by long name without regard to case.
  virtual void EmumerateCommandOptions(const TEnumerateOptionProc& proc) const = 0;
  virtual void EmumerateCommandOptions(const TEnumerateOptionDefProc& proc) const = 0;
};
using TCommandRef = std::shared_ptr<ICommandDefinition>;

struct ICommandLineParseResult : virtual IInterface {
  ORVEL_INTERFACE(ICommandLineParseResult);
  ~ICommandLineParseResult() override;
  virtual bool HasErrors() const = 0;
  // The error lines, each followed by CR LF.
  virtual std::string ErrorText() const = 0;
  // The selected command's name; empty when none was selected.
  virtual std::string CommandName() const = 0;
};

struct ICommandLineParser : virtual IInterface {
  ORVEL_INTERFACE(ICommandLineParser);
  ~ICommandLineParser() override;
  // The process's own arguments, without the program.
  virtual std::shared_ptr<ICommandLineParseResult> Parse() = 0;
  virtual std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& values) = 0;
};

// A handle on one command, through which a program registers that command's options.
class TCommandDefinition {
public:
  TCommandDefinition() = default;
  explicit TCommandDefinition(TCommandRef commandDef) : FCommandDef(std::move(commandDef)) {}

  const std::string& GetName() const { return FCommandDef->GetName(); }
  const std::string& GetAlias() const { return FCommandDef->GetAlias(); }
  const std::string& GetDescription() const { return FCommandDef->GetDescription(); }
  const std::string& GetUsage() const { return FCommandDef->GetUsage(); }
  std::vector<std::string>& GetExamples() const { return FCommandDef->GetExamples(); }
  bool HasOption(std::string_view name) const { return FCommandDef->HasOption(name); }
  const TCommandRef& Command() const { return FCommandDef; }

  template <class T>
  TOptionRef RegisterOption(const std::string& longName, const std::string& shortName, TConstProc<T> setter) const {
    CheckOptionNames(longName, shortName);
    auto option = std::make_shared<TOptionDefinition<T>>(longName, shortName, std::string(), std::move(setter));
    FCommandDef->AddOption(option);
    return option;
  }
  // One more positional slot, filled by the next bare word.
  template <class T>
  TOptionRef RegisterUnamed(const std::string& helpText, TConstProc<T> setter) const {
    auto option = std::make_shared<TOptionDefinition<T>>(std::string(), std::string(), helpText, std::move(setter));
    option->SetHasValue(false);
    FCommandDef->AddOption(option);
    return option;
  }

private:
  void CheckOptionNames(const std::string& longName, const std::string& shortName) const;
  TCommandRef FCommandDef;
};

class TOptionsRegistry {
public:
  // How a named option receives its value: ":" splits -name:value; " " takes the next argument.
  static const std::string& NameValueSeparator();
  static void SetNameValueSeparator(std::string_view value);
  static int DescriptionTab();
  static void SetDescriptionTab(int value);
  // Read from the terminal once; settable so that usage text can be produced for a given width.
  static int ConsoleWidth();
  static void SetConsoleWidth(int value);

  // A duplicate name raises EListError "Duplicates not allowed".
  static TCommandDefinition RegisterCommand(const std::string& name, const std::string& alias,
                                            const std::string& description, const std::string& helpString,
                                            const std::string& usage, bool visible = true);
  // Options of the default command: the global options.
  template <class T>
  static TOptionRef RegisterOption(const std::string& longName, const std::string& shortName, TConstProc<T> setter) {
    return GetDefaultCommand().RegisterOption<T>(longName, shortName, std::move(setter));
  }
  template <class T>
  static TOptionRef RegisterUnamed(const std::string& helpText, TConstProc<T> setter) {
    return GetDefaultCommand().RegisterUnamed<T>(helpText, std::move(setter));
  }

  static std::shared_ptr<ICommandLineParseResult> Parse();
  static std::shared_ptr<ICommandLineParseResult> Parse(const std::vector<std::string>& values);
  static std::shared_ptr<ICommandLineParseResult> Parse(const TStringList& values);
  static std::shared_ptr<ICommandLineParseResult> Parse(std::initializer_list<std::string> values) {
    return Parse(std::vector<std::string>(values));
  }
  // Forgets the global options and every command.
  static void Clear();

  static TCommandRef GetCommandByName(std::string_view name);
  static TCommandDefinition GetDefaultCommand();
  // Keyed by lower-cased name.
  static const std::map<std::string, TCommandRef>& Commands();

  // Visible commands in order of name without regard to case.
  static void EnumerateCommands(const std::function<void(const TCommandRef&)>& proc);
  static void EnumerateCommands(const std::function<void(const std::string& name, const std::string& description)>& proc);
  // An unknown command raises "Unknown command : " + commandName.
  static void EmumerateCommandOptions(std::string_view commandName, const TEnumerateOptionProc& proc);
  static void EmumerateCommandOptions(std::string_view commandName, const TEnumerateOptionDefProc& proc);

  static void PrintUsage(const TPrintUsageProc& proc, bool printDefaultUsage = false);
  static void PrintUsage(std::string_view commandName, const TPrintUsageProc& proc);
  static void PrintUsage(const TCommandRef& command, const TPrintUsageProc& proc);

private:
  static void PrintOption(const TOptionRef& option, const TPrintUsageProc& proc);
};

} // namespace Orvel
