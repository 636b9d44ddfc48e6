/*
 * Turns arguments into calls on the options held by TOptionsRegistry, so commands and options must
 * be registered before Parse runs. Parse walks the arguments from left to right, then Validate
 * checks which required options that walk reached. An option that names a parameter file sends the
 * file's decoded lines back through the same walk, one argument per line, with the same result
 * object and positional counter.
 */
#include "Core/Utils/Orvel.CommandLine.Parser.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IInternalParseResult::~IInternalParseResult() = default;
TCommandLineParseResult::~TCommandLineParseResult() = default;

namespace {

// Windows-1252 code points of the bytes 0x80..0x9F; the other bytes are Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Converts file bytes to UTF-8. The marks are tested first because without one every byte is taken
// as a single character: 0x80 becomes kCp1252High[0], U+20AC, while 0xE9 maps to itself.
std::string DecodeText(const std::string& bytes) {
  auto starts = [&](std::string_view bom) { return bytes.compare(0, bom.size(), bom) == 0; };
  if (starts("\xEF\xBB\xBF")) return bytes.substr(3);
  if (starts("\xFF\xFE") || starts("\xFE\xFF")) {
    bool little = bytes[0] == '\xFF';
    std::u16string units;
    // Starts after the two-byte mark and reads whole pairs, so an odd last byte is dropped. With
    // FF FE 41 00, lo is 0x41 and hi is 0, which gives "A".
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
      auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
      units.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return Utf16ToUtf8(units);
  }
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) out.push_back(ch);
    else AppendUtf8(out, b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

// Follows symbolic links and accepts regular files only, so a directory or a pipe counts as
// missing.
bool FileExists(const std::string& fileName) {
  struct stat st{};
  return stat(fileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The kernel separates the arguments with NUL bytes, which keeps blanks and empty arguments
// intact. The first entry is the program itself and is removed.
std::vector<std::string> ProcessArguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (!args.empty()) args.erase(args.begin());
  return args;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

} // namespace

std::vector<std::string> ReadParameterFileLines(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw Exception("Cannot open file \"" + fileName + "\"");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TStringList lines;
  lines.SetText(DecodeText(bytes));
  return lines.ToVector();
}

TCommandLineParser::TCommandLineParser(std::string nameValueSeparator)
    : FNameValueSeparator(std::move(nameValueSeparator)) {}

TCommandLineParser::~TCommandLineParser() = default;

std::shared_ptr<ICommandLineParseResult> TCommandLineParser::Parse() {
  return Parse(ProcessArguments());
}

std::shared_ptr<ICommandLineParseResult> TCommandLineParser::Parse(const std::vector<std::string>& values) {
  auto result = std::make_shared<TCommandLineParseResult>();
  ParseArguments(values, *result);
  Validate(*result);
  return result;
}

bool TCommandLineParser::HasPrefix(std::string_view arg) const {
  return !arg.empty() && (arg[0] == '-' || arg[0] == '/' || arg[0] == '@');
}

void TCommandLineParser::ParseArguments(const std::vector<std::string>& values, IInternalParseResult& result) {
  const TCommandRef defaultCommand = TOptionsRegistry::GetDefaultCommand().Command();
  TCommandRef current = defaultCommand;
  const bool spaceSeparated = FNameValueSeparator == " ";
  size_t i = 0;
  while (i < values.size()) {
    const std::string& arg = values[i++];
    if (arg.empty()) continue;

    bool named = HasPrefix(arg);
    std::string rest;
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] == '-') rest = arg.substr(2);
    else if (named) rest = arg.substr(1);

    std::string name, value;
    TOptionRef option;
    if (!named) {
      // A command is looked up only until one is selected; later bare words are positional even if
      // they match a command name. The lookup precedes the positional slots, so a command name
      // never fills a global slot. Resetting the index lets the next bare word fill the command's
      // first slot.
      if (current == defaultCommand) {
        if (auto command = TOptionsRegistry::GetCommandByName(arg)) {
          current = command;
          result.SetCommand(command);
          FUnamedIndex = 0;
          continue;
        }
      }
      const auto& unnamed = current->GetUnNamedOptions();
      if (FUnamedIndex >= unnamed.size()) {
        result.AddError("Unknown option : " + arg);
        continue;
      }
      option = unnamed[FUnamedIndex++];
      name = arg;
    } else {
      if (!spaceSeparated) {
        // Only the first separator splits: with ":", "--out:a:b" gives the name "out" and the
        // value "a:b". Without a separator the whole rest is the name and the value stays empty.
        size_t p = FNameValueSeparator.empty() ? std::string::npos : rest.find(FNameValueSeparator);
        if (p == std::string::npos) {
          name = rest;
        } else {
          name = rest.substr(0, p);
          value = rest.substr(p + FNameValueSeparator.size());
          if (value.size() >= 2 && IsQuote(value.front()) && IsQuote(value.back()))
            value = value.substr(1, value.size() - 2);
        }
      } else {
        name = rest;
        // A following argument that starts with a prefix character is left for the next round, so
        // in this mode a value cannot begin with "-", "/" or "@".
        if (i < values.size() && !HasPrefix(values[i])) value = values[i++];
      }
      // The selected command's options hide global ones of the same name; the global options are
      // the fallback.
      if (!current->TryGetOption(name, option) && current != defaultCommand)
        defaultCommand->TryGetOption(name, option);
      if (!option) {
        result.AddError("Unknown command line option : " + arg);
        continue;
      }
    }

    // Slots made by RegisterUnamed have HasValue off, so a bare word passes here although value is
    // empty.
    if (option->GetHasValue() && value.empty()) {
      result.AddError("Option [" + name + "] expected a following " + FNameValueSeparator + "<value> but none was found");
      continue;
    }

    if (option->GetIsOptionFile()) {
      // A positional file slot has its word in name, not in value.
      std::string fileName = option->GetHasValue() ? value : name;
      if (!FileExists(fileName)) {
        result.AddError("Parameter File [" + fileName + "] does not exist");
        continue;
      }
      try {
        ParseParameterFile(fileName, result);
      } catch (const Exception& e) {
        result.AddError("Error parsing Parameter File [" + fileName + "] : " + e.Message());
      }
      continue;
    }

    auto invoke = std::dynamic_pointer_cast<IOptionDefInvoke>(option);
    if (!invoke) continue;
    try {
      // Bare words are handed over whole, named options pass just their value. An Exception from
      // the call becomes an error line and the walk goes on.
      invoke->Invoke(named ? value : arg);
    } catch (const Exception& e) {
      result.AddError("Error setting option : " + name + " to " + value + " : " + e.Message());
    }
  }
}

void TCommandLineParser::ParseParameterFile(const std::string& fileName, IInternalParseResult& result) {
  // Checked before the counter rises, so a throw here leaves it balanced. Sixteen nested files
  // pass with depths 0 to 15 and the seventeenth is refused, which also ends a file that includes
  // itself.
  if (FFileDepth >= MaxParameterFileDepth)
    throw Exception(Format("Parameter files are nested more than %d deep", {MaxParameterFileDepth}));
  std::vector<std::string> lines = ReadParameterFileLines(fileName);
  ++FFileDepth;
  try {
    ParseArguments(lines, result);
  } catch (...) {
    // The counter must drop on this path too, or later files would reach the limit early.
    --FFileDepth;
    throw;
  }
  --FFileDepth;
}

// Runs after the whole walk, so required options may come in any order. Global options are checked
// even when a command was selected.
void TCommandLineParser::Validate(IInternalParseResult& result) {
  auto wasFound = [](const TOptionRef& option) {
    auto invoke = std::dynamic_pointer_cast<IOptionDefInvoke>(option);
    return invoke && invoke->WasFound();
  };
  auto checkNamed = [&](const TCommandRef& command) {
    for (const auto& option : command->GetRegisteredOptions())
      if (option->GetRequired() && !wasFound(option))
        result.AddError("Required option [" + option->LongName() + "] was not specified");
  };
  auto checkUnnamed = [&](const TCommandRef& command) {
    for (const auto& option : command->GetUnNamedOptions())
      if (option->GetRequired() && !wasFound(option)) {
        result.AddError("Required parameter <" + option->ShortName() + "> was not specified");
        // Slots fill in order, so once one is missing the later ones are too, and one error line
        // is enough.
        break;
      }
  };
  const TCommandRef defaultCommand = TOptionsRegistry::GetDefaultCommand().Command();
  checkNamed(defaultCommand);
  checkUnnamed(defaultCommand);
  if (auto command = result.GetCommand()) {
    checkUnnamed(command);
    checkNamed(command);
  }
}

} // namespace Orvel
