/*
 * Keeps the program's commands, its default command and the layout settings for help output in one
 * shared state, and registers, parses and prints usage from there. Command keys are lower-cased
 * names, so registration and lookup ignore case. Each parse builds a new parser with the current
 * separator. Printing goes from the command list down to single options, wraps the texts to the
 * console width and hands the result line by line to a callback. The state has no lock, so calls
 * that change it must not overlap with others.
 */
#include "Core/Utils/Orvel.CommandLine.Options.h"

#include <algorithm>

#include "Core/Utils/Orvel.CommandLine.CommandDef.h"
#include "Core/Utils/Orvel.CommandLine.Parser.h"
#include "Core/Utils/Orvel.CommandLine.Utils.h"

namespace Orvel {

ICommandDefinition::~ICommandDefinition() = default;
ICommandLineParseResult::~ICommandLineParseResult() = default;
ICommandLineParser::~ICommandLineParser() = default;

using CommandLine::TStringUtils;

namespace {

// The default command always exists, is hidden and has empty texts. It stays outside CommandDefs,
// so lookups by name and command listings do not meet it, and the usage printers add its options
// explicitly.
struct TRegistryState {
  std::string NameValueSeparator = ":";
  int DescriptionTab = 35;
  // Measured once, when the state is first used; afterwards only SetConsoleWidth changes it.
  int ConsoleWidth = CommandLine::GetConsoleWidth();
  TCommandDefinition DefaultCommand{std::make_shared<TCommandDefImpl>("", "", "", "", "", false, true)};
  std::map<std::string, TCommandRef> CommandDefs;
};

// Built on first use, so static initializers in other source files can register commands whatever
// order they run in.
TRegistryState& State() {
  static TRegistryState state;
  return state;
}

// Hidden commands are dropped here, yet GetCommandByName still finds them.
std::vector<TCommandRef> SortedVisibleCommands() {
  std::vector<TCommandRef> commands;
  for (const auto& [key, command] : State().CommandDefs)
    if (command->GetVisible()) commands.push_back(command);
  std::stable_sort(commands.begin(), commands.end(),
                   [](const TCommandRef& a, const TCommandRef& b) { return CompareText(a->GetName(), b->GetName()) < 0; });
  return commands;
}

// Raises for an unknown name, whereas PrintUsage by name reports it through its callback.
TCommandRef FindCommandOrRaise(std::string_view commandName) {
  auto command = TOptionsRegistry::GetCommandByName(commandName);
  if (!command) throw Exception("Unknown command : " + std::string(commandName));
  return command;
}

} // namespace

// Passes when the long name is not empty and neither name is taken; the short name may be empty.
// Long and short names share one lookup that ignores case, so a short name "o" is refused if
// another option already uses "O" as either name.
void TCommandDefinition::CheckOptionNames(const std::string& longName, const std::string& shortName) const {
  if (longName.empty()) throw Exception("Name required - use RegisterUnamed to register unamed options");
  for (const std::string* name : {&longName, &shortName}) {
    if (name->empty()) continue;
    if (FCommandDef->HasOption(*name))
      throw Exception("Option [" + *name + "] already registered on command [" + FCommandDef->GetName() + "]");
  }
}

const std::string& TOptionsRegistry::NameValueSeparator() { return State().NameValueSeparator; }
void TOptionsRegistry::SetNameValueSeparator(std::string_view value) { State().NameValueSeparator = value; }
int TOptionsRegistry::DescriptionTab() { return State().DescriptionTab; }
void TOptionsRegistry::SetDescriptionTab(int value) { State().DescriptionTab = value; }
int TOptionsRegistry::ConsoleWidth() { return State().ConsoleWidth; }
void TOptionsRegistry::SetConsoleWidth(int value) { State().ConsoleWidth = value; }

TCommandDefinition TOptionsRegistry::RegisterCommand(const std::string& name, const std::string& alias,
                                                     const std::string& description, const std::string& helpString,
                                                     const std::string& usage, bool visible) {
  // With "add" registered, "Add" maps to the same key and raises. Only the name becomes a key, not
  // the alias.
  std::string key = LowerCase(name);
  if (State().CommandDefs.count(key)) throw EListError("Duplicates not allowed");
  auto command = std::make_shared<TCommandDefImpl>(name, alias, usage, description, helpString, visible, false);
  State().CommandDefs.emplace(std::move(key), command);
  // The returned definition wraps the same object as the map entry, so options added through it
  // show up in the registry.
  return TCommandDefinition(command);
}

std::shared_ptr<ICommandLineParseResult> TOptionsRegistry::Parse() {
  TCommandLineParser parser(State().NameValueSeparator);
  return parser.Parse();
}

std::shared_ptr<ICommandLineParseResult> TOptionsRegistry::Parse(const std::vector<std::string>& values) {
  TCommandLineParser parser(State().NameValueSeparator);
  return parser.Parse(values);
}

std::shared_ptr<ICommandLineParseResult> TOptionsRegistry::Parse(const TStringList& values) {
  return Parse(values.ToVector());
}

// The default command is emptied in place, so definitions already obtained for it remain attached.
// Named commands leave the map and live on only while someone else holds them. Separator, tab and
// console width keep their values.
void TOptionsRegistry::Clear() {
  State().DefaultCommand.Command()->Clear();
  State().CommandDefs.clear();
}

// Returns null for an unknown name.
TCommandRef TOptionsRegistry::GetCommandByName(std::string_view name) {
  auto it = State().CommandDefs.find(LowerCase(name));
  return it == State().CommandDefs.end() ? nullptr : it->second;
}

TCommandDefinition TOptionsRegistry::GetDefaultCommand() { return State().DefaultCommand; }

const std::map<std::string, TCommandRef>& TOptionsRegistry::Commands() { return State().CommandDefs; }

void TOptionsRegistry::EnumerateCommands(const std::function<void(const TCommandRef&)>& proc) {
  for (const auto& command : SortedVisibleCommands()) proc(command);
}

void TOptionsRegistry::EnumerateCommands(
    const std::function<void(const std::string& name, const std::string& description)>& proc) {
  for (const auto& command : SortedVisibleCommands()) proc(command->GetName(), command->GetDescription());
}

void TOptionsRegistry::EmumerateCommandOptions(std::string_view commandName, const TEnumerateOptionProc& proc) {
  FindCommandOrRaise(commandName)->EmumerateCommandOptions(proc);
}

void TOptionsRegistry::EmumerateCommandOptions(std::string_view commandName, const TEnumerateOptionDefProc& proc) {
  FindCommandOrRaise(commandName)->EmumerateCommandOptions(proc);
}

void TOptionsRegistry::PrintUsage(const TPrintUsageProc& proc, bool printDefaultUsage) {
  const std::string program = CommandLine::GetProgramName();
  const auto& state = State();
  proc("");
  if (state.CommandDefs.empty()) {
    // The flag matters only while no commands are registered; otherwise the usage line is always
    // printed.
    if (printDefaultUsage) {
      proc("");
      proc("Usage : " + program + " [options]");
    }
    PrintUsage(state.DefaultCommand.Command(), proc);
    return;
  }
  proc("Usage : " + program + " [command] [options]");
  proc("");
  proc("Commands :");
  const int tab = state.DescriptionTab;
  // Computed in 64 bits because a negative tab can push the width past the int range, which the
  // next line then caps. With tab 35 and console width 80, 80 - 35 - 2 leaves 43 columns for the
  // description.
  const long long width = static_cast<long long>(state.ConsoleWidth) - tab - 2;
  const int maxCol = width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width);
  for (const auto& command : SortedVisibleCommands()) {
    auto lines = TStringUtils::Split(CommandLine::WrapText(command->GetDescription(), "\r\n", " -\t", maxCol), "\r\n");
    // One blank plus the name padded to tab - 1 places the description at the tab column, in line
    // with the blanks that indent the following lines.
    proc(" " + TStringUtils::PadRight(command->GetName(), tab - 1) + (lines.empty() ? std::string() : lines[0]));
    // A negative tab is raised to 0 first, since converting it to size_t would ask for an enormous
    // string.
    for (size_t i = 1; i < lines.size(); ++i) proc(std::string(static_cast<size_t>(std::max(tab, 0)), ' ') + lines[i]);
  }
  proc("");
  PrintUsage(state.DefaultCommand.Command(), proc);
}

void TOptionsRegistry::PrintUsage(std::string_view commandName, const TPrintUsageProc& proc) {
  if (commandName.empty()) {
    PrintUsage(proc, true);
    return;
  }
  auto command = GetCommandByName(commandName);
  if (!command) {
    proc("Unknown command : " + std::string(commandName));
    return;
  }
  PrintUsage(command, proc);
}

// The default command gets no usage line or description. For another command, the default
// command's options follow its own as a second, separately sorted group under the same heading.
void TOptionsRegistry::PrintUsage(const TCommandRef& command, const TPrintUsageProc& proc) {
  const std::string program = CommandLine::GetProgramName();
  if (!command->GetIsDefault()) {
    proc("Usage: " + program + " " + command->GetUsage());
    proc("");
    proc(command->GetDescription());
    if (!command->GetHelpText().empty()) {
      proc("");
      proc(command->GetHelpText());
    }
  }
  proc("");
  proc("Options:");
  command->EmumerateCommandOptions([&](const TOptionRef& option) { PrintOption(option, proc); });
  if (!command->GetIsDefault())
    State().DefaultCommand.Command()->EmumerateCommandOptions([&](const TOptionRef& option) { PrintOption(option, proc); });
  if (!command->GetExamples().empty()) {
    proc("");
    proc("Examples :");
    for (const auto& example : command->GetExamples()) {
      proc("");
      proc("  " + program + " " + example);
    }
  }
}

void TOptionsRegistry::PrintOption(const TOptionRef& option, const TPrintUsageProc& proc) {
  const auto& state = State();
  const int tab = state.DescriptionTab;
  // One column less is reserved than in the command list: tab 35 and width 80 leave 80 - 35 - 1 =
  // 44.
  const long long width = static_cast<long long>(state.ConsoleWidth) - tab - 1;
  const int maxCol = width > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(width);
  auto lines = TStringUtils::Split(CommandLine::WrapText(option->GetHelpText(), "\r\n", "\t ,-", maxCol), "\r\n");
  // Blanks left at the break points would shift lines away from the tab column.
  for (auto& line : lines) line = Trim(line);

  std::string head;
  if (option->IsUnnamed()) {
    head = " <" + option->ShortName() + ">";
  } else {
    // Long name "output", short name "o", a value and separator ":" give " -output|-o:<output>".
    head = " -" + option->LongName();
    if (!option->ShortName().empty()) head += "|-" + option->ShortName();
  }
  if (option->GetHasValue()) head += state.NameValueSeparator + "<" + option->LongName() + ">";
  // Both endings are two characters wide, so the mark for repeatable options does not change the
  // length of the head.
  head += option->GetAllowMultiple() ? " +" : "  ";

  proc(TStringUtils::PadRight(head, tab) + (lines.empty() ? std::string() : lines[0]));
  for (size_t i = 1; i < lines.size(); ++i) proc(std::string(static_cast<size_t>(std::max(tab, 0)), ' ') + lines[i]);
  // An empty line sets off help text that took several lines from the next option; single-line
  // entries stay close together.
  if (lines.size() > 1) proc("");
}

} // namespace Orvel
