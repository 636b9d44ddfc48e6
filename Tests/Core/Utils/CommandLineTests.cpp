/*
 * Registers options, commands and positional parameters, parses argument lists, and checks both
 * what reaches the setters and the exact text of errors and usage. The registry is static and
 * shared by the tests, so the fixture clears it around each one. Parsing converts each value and
 * calls the setter; problems are collected as lines in the result, while mistakes made during
 * registration raise. Further tests read arguments from files and check the helpers for splitting,
 * booleans and wrapping.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/Utils/Orvel.CommandLine.Options.h"
#include "Core/Utils/Orvel.CommandLine.Parser.h"
#include "Core/Utils/Orvel.CommandLine.Utils.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

enum class TColour { Red, Green, Blue };
struct TColourNames {
  // Ignores case and answers the position in the list, which must match the order of the enum
  // values; -1 means that the name is unknown.
  int ValueOf(std::string_view name) const {
    const char* names[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i)
      if (SameText(name, names[i])) return i;
    return -1;
  }
};
// The pointer is there to select the overload for TColour and is not read. The function sits in
// the enum's own namespace, so argument-dependent lookup can find it.
[[maybe_unused]] TColourNames OrvelEnumInfo(TColour*) { return {}; }

// A type with no conversion from text, used to show that registering such an option is refused.
struct TPoint {
  int X = 0;
};

// What the registered setters received.
struct TOptions {
  int Count = 0;
  long long Size = 0;
  double Ratio = 0;
  bool Verbose = false;
  // Starts true, so that "-flag:No" makes a visible difference.
  bool Flag = true;
  TColour Colour = TColour::Red;
  TSet<TColour> Colours;
  std::string Name;
  std::string Path;
  std::vector<std::string> Files;
};

class CommandLineTest : public testing::Test {
protected:
  void SetUp() override {
    TOptionsRegistry::Clear();
    TOptionsRegistry::SetNameValueSeparator(":");
  }
  // Clearing also drops the registered setters, which hold pointers to this fixture or to a test's
  // local variables. The console width is restored because the usage tests change it.
  void TearDown() override {
    TOptionsRegistry::Clear();
    TOptionsRegistry::SetNameValueSeparator(":");
    TOptionsRegistry::SetConsoleWidth(CommandLine::GetConsoleWidth());
  }

  void RegisterGlobals() {
    TOptionsRegistry::RegisterOption<int>("count", "c", [this](const int& v) { O.Count = v; });
    TOptionsRegistry::RegisterOption<long long>("size", "", [this](const long long& v) { O.Size = v; });
    TOptionsRegistry::RegisterOption<double>("ratio", "", [this](const double& v) { O.Ratio = v; });
    // Without a value this is a plain switch: "-v" alone passes true to the setter.
    TOptionsRegistry::RegisterOption<bool>("verbose", "v", [this](const bool& v) { O.Verbose = v; })->SetHasValue(false);
    TOptionsRegistry::RegisterOption<bool>("flag", "", [this](const bool& v) { O.Flag = v; });
    TOptionsRegistry::RegisterOption<TColour>("colour", "", [this](const TColour& v) { O.Colour = v; });
    TOptionsRegistry::RegisterOption<TSet<TColour>>("colours", "", [this](const TSet<TColour>& v) { O.Colours = v; });
    TOptionsRegistry::RegisterOption<std::string>("name", "n", [this](const std::string& v) { O.Name = v; });
    TOptionsRegistry::RegisterOption<std::string>("path", "", [this](const std::string& v) { O.Path = v; });
  }

  // Splits the error text into lines so that a test can compare messages and their order.
  static std::vector<std::string> Errors(const std::shared_ptr<ICommandLineParseResult>& result) {
    TStringList lines;
    lines.SetText(result->ErrorText());
    return lines.ToVector();
  }

  // The test framework builds a new fixture for each test, so the values start from their
  // defaults.
  TOptions O;
};

} // namespace

TEST_F(CommandLineTest, ValuesReachTheSettersConverted) {
  RegisterGlobals();
  // Covers the four prefixes and both long and short names. The value begins after the first
  // separator, so the later colons in the path belong to it.
  auto result = TOptionsRegistry::Parse({"-count:5", "--size:1234567890123", "/ratio:1.5", "@colour:green",
                                         "-colours:[red,Blue]", "-n:'a b'", "-path:C:\\dir:x", "-v", "-flag:No"});
  EXPECT_FALSE(result->HasErrors()) << result->ErrorText();
  EXPECT_EQ(O.Count, 5);
  EXPECT_EQ(O.Size, 1234567890123LL);
  EXPECT_DOUBLE_EQ(O.Ratio, 1.5);
  EXPECT_EQ(O.Colour, TColour::Green);
  EXPECT_EQ(O.Colours, (TSet<TColour>{TColour::Red, TColour::Blue}));
  EXPECT_EQ(O.Name, "a b");
  EXPECT_EQ(O.Path, "C:\\dir:x");
  EXPECT_TRUE(O.Verbose);
  EXPECT_FALSE(O.Flag);
  EXPECT_EQ(result->CommandName(), "");
}

TEST_F(CommandLineTest, OnePairOfQuotesIsStripped) {
  RegisterGlobals();
  // One character is taken from each end, even if the two quotes differ, as in "x' giving x. A
  // lone quote has no partner and stays, and of two pairs the inner one survives.
  const std::pair<const char*, const char*> cases[] = {
      {"-name:'a b'", "a b"}, {"-name:\"x'", "x"}, {"-name:'", "'"}, {"-name:\"\"inner\"\"", "\"inner\""}};
  for (const auto& [arg, value] : cases) {
    TOptionsRegistry::Parse({arg});
    EXPECT_EQ(O.Name, value) << arg;
  }
}

TEST_F(CommandLineTest, EveryProblemBecomesAnErrorLine) {
  RegisterGlobals();
  TOptionsRegistry::RegisterOption<std::string>("output", "o", nullptr)->SetRequired(true);
  // Errors come in the order of the arguments, with the missing required option last. A bad
  // argument does not stop the parse: the closing "-n:ok" still takes effect. The empty argument
  // is skipped without a message.
  auto result = TOptionsRegistry::Parse({"-verbose:maybe", "-count", "-count:abc", "-colour:purple", "-colours:red,pink",
                                         "-nosuch", "-", "--", "word", "", "-n:ok"});
  EXPECT_TRUE(result->HasErrors());
  EXPECT_EQ(Errors(result), (std::vector<std::string>{
                                "Error setting option : verbose to maybe : Invalid value, not boolean",
                                "Option [count] expected a following :<value> but none was found",
                                "Error setting option : count to abc : 'abc' is not a valid integer value",
                                "Error setting option : colour to purple : Invalid Enum Value : purple",
                                "Error setting option : colours to red,pink : Invalid Enum Value : pink",
                                "Unknown command line option : -nosuch",
                                "Unknown command line option : -",
                                "Unknown command line option : --",
                                "Unknown option : word",
                                "Required option [output] was not specified",
                            }));
  EXPECT_EQ(O.Name, "ok");
  // The first message has 68 characters; with the line break that follows it, 70.
  EXPECT_EQ(result->ErrorText().substr(0, 70), "Error setting option : verbose to maybe : Invalid value, not boolean\r\n");
}

TEST_F(CommandLineTest, SpaceSeparatorTakesTheNextArgument) {
  TOptionsRegistry::SetNameValueSeparator(" ");
  RegisterGlobals();
  // An argument that starts with a dash is not taken as a value, so "-count" fails and "-5" is
  // then treated as an option of its own. "-flag" does take the word "build", and the last
  // "-count" has nothing after it.
  auto result = TOptionsRegistry::Parse({"-count", "-5", "-name", "a b", "-flag", "build", "-count"});
  EXPECT_EQ(Errors(result), (std::vector<std::string>{
                                "Option [count] expected a following  <value> but none was found",
                                "Unknown command line option : -5",
                                "Error setting option : flag to build : Invalid value, not boolean",
                                "Option [count] expected a following  <value> but none was found",
                            }));
  EXPECT_EQ(O.Name, "a b");

  TOptionsRegistry::Parse({"-n", "'q'", "-v"});
  // The argument after a space separator is used as it stands, with its quotes. With ":" the same
  // text would lose them.
  EXPECT_EQ(O.Name, "'q'");
  EXPECT_TRUE(O.Verbose);
}

TEST_F(CommandLineTest, CommandsPositionalsAndValidation) {
  bool verbose = false;
  std::string target, project, extra, first;
  TOptionsRegistry::RegisterOption<bool>("verbose", "v", [&](const bool& v) { verbose = v; })->SetHasValue(false);
  TOptionsRegistry::RegisterUnamed<std::string>("first", [&](const std::string& v) { first = v; });
  auto build = TOptionsRegistry::RegisterCommand("Build", "b", "Builds", "", "build [options] <project>");
  build.RegisterOption<std::string>("target", "t", [&](const std::string& v) { target = v; })->SetRequired(true);
  build.RegisterUnamed<std::string>("project", [&](const std::string& v) { project = v; })->SetRequired(true);
  build.RegisterUnamed<std::string>("extra", [&](const std::string& v) { extra = v; })->SetRequired(true);

  // A command's option before its word is unknown; after it, global options stay valid.
  auto result = TOptionsRegistry::Parse({"-target:early", "BUILD", "-v", "-t:x", "build", "p2", "p3"});
  // Reports the name as it was registered, not as it was typed.
  EXPECT_EQ(result->CommandName(), "Build");
  EXPECT_EQ(Errors(result), (std::vector<std::string>{"Unknown command line option : -target:early",
                                                      "Unknown option : p3"}));
  EXPECT_TRUE(verbose);
  EXPECT_EQ(target, "x");
  // Once a command is chosen, the same word again is an ordinary positional value. Values fill the
  // command's parameters in order of registration, so "build" and "p2" use both and "p3" has no
  // place left.
  EXPECT_EQ(project, "build");
  EXPECT_EQ(extra, "p2");

  // The second half needs an empty registry, as the earlier command and parameters would otherwise
  // take part in the parse.
  TOptionsRegistry::Clear();
  TOptionsRegistry::RegisterUnamed<std::string>("a", nullptr)->SetRequired(true);
  TOptionsRegistry::RegisterUnamed<std::string>("b", nullptr)->SetRequired(true);
  auto cmd = TOptionsRegistry::RegisterCommand("run", "", "", "", "");
  cmd.RegisterOption<int>("n", "", nullptr)->SetRequired(true);
  cmd.RegisterUnamed<int>("m", nullptr)->SetRequired(true);
  EXPECT_EQ(Errors(TOptionsRegistry::Parse({"run"})),
            (std::vector<std::string>{"Required parameter <> was not specified", "Required parameter <> was not specified",
                                      "Required option [n] was not specified"}));
}

TEST_F(CommandLineTest, AnUnnamedOptionThatTakesAValueNeverGetsOne) {
  std::string seen;
  // A positional argument carries no separator and value, so demanding one turns the argument into
  // an error and the setter is not called.
  TOptionsRegistry::RegisterUnamed<std::string>("p", [&](const std::string& v) { seen = v; })->SetHasValue(true);
  EXPECT_EQ(Errors(TOptionsRegistry::Parse({"file.txt"})),
            (std::vector<std::string>{"Option [file.txt] expected a following :<value> but none was found"}));
  EXPECT_EQ(seen, "");
}

TEST_F(CommandLineTest, ParameterFilesAreParsedAsArguments) {
  std::string tmpl = (fs::temp_directory_path() / "kwcl.XXXXXX").string();
  // mkdtemp writes the final name into the buffer it is given, so it needs a modifiable string.
  fs::path dir = mkdtemp(tmpl.data());
  RegisterGlobals();
  TOptionsRegistry::RegisterOption<std::string>("params", "", nullptr)->SetIsOptionFile(true);
  std::string rest;
  auto cmd = TOptionsRegistry::RegisterCommand("deploy", "", "", "", "");
  cmd.RegisterUnamed<std::string>("rest", [&](const std::string& v) { rest = v; });
  // No byte-order mark: the ANSI code page.
  std::ofstream(dir / "args.txt", std::ios::binary) << "-count:3\r\n\r\n-name:caf\xE9\r\ndeploy\r\nthere\r\n";
  // The length is given because the text contains zero bytes: a two-byte mark and four two-byte
  // characters make 10. Each temporary file stream closes at the end of its statement, so the
  // files are complete before Parse reads them.
  std::ofstream(dir / "utf16.txt", std::ios::binary) << std::string("\xFF\xFE-\0v\0\r\0\n\0", 10);
  // This file names itself as a parameter file, so the nesting goes on until the depth limit stops
  // it.
  std::ofstream(dir / "self.txt") << "-params:" << (dir / "self.txt").string() << "\n";

  auto result = TOptionsRegistry::Parse({"-params:" + (dir / "args.txt").string(), "-params:" + (dir / "utf16.txt").string(),
                                         "-params:" + (dir / "missing.txt").string(), "-params:" + (dir / "self.txt").string()});
  // Removed before the checks, so that a failed one leaves no files behind; from here on just the
  // path names are used.
  fs::remove_all(dir);
  EXPECT_EQ(O.Count, 3);
  // The single byte E9 is é in the default code page and arrives as two bytes of UTF-8.
  EXPECT_EQ(O.Name, "caf\xC3\xA9");
  EXPECT_TRUE(O.Verbose);
  EXPECT_EQ(result->CommandName(), "deploy");
  // The command selected inside the file stays in force for the next line, which fills its
  // positional parameter.
  EXPECT_EQ(rest, "there");
  EXPECT_EQ(Errors(result),
            (std::vector<std::string>{"Parameter File [" + (dir / "missing.txt").string() + "] does not exist",
                                      "Error parsing Parameter File [" + (dir / "self.txt").string() +
                                          "] : Parameter files are nested more than 16 deep"}));
}

TEST_F(CommandLineTest, RegistrationMistakesRaise) {
  // Returns the message, or a fixed text when nothing was thrown, so that a missing exception
  // shows up as a readable mismatch.
  auto raised = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return std::string("(nothing raised)");
  };
  TOptionsRegistry::RegisterOption<int>("count", "c", nullptr);
  auto cmd = TOptionsRegistry::RegisterCommand("go", "", "", "", "");
  EXPECT_EQ(raised([] { TOptionsRegistry::RegisterOption<int>("", "x", nullptr); }),
            "Name required - use RegisterUnamed to register unamed options");
  EXPECT_EQ(raised([] { TOptionsRegistry::RegisterOption<int>("COUNT", "", nullptr); }),
            "Option [COUNT] already registered on command []");
  // Short and long names share one set without regard to case: "C" clashes with the short name of
  // "count". The empty brackets in the message stand for the default command.
  EXPECT_EQ(raised([] { TOptionsRegistry::RegisterOption<int>("other", "C", nullptr); }),
            "Option [C] already registered on command []");
  // The first registration succeeds and the second one raises, this time naming the command.
  EXPECT_EQ(raised([&] {
              cmd.RegisterOption<int>("x", "", nullptr);
              cmd.RegisterOption<int>("x", "", nullptr);
            }),
            "Option [x] already registered on command [go]");
  EXPECT_EQ(raised([] { TOptionsRegistry::RegisterOption<TPoint>("point", "", nullptr); }),
            "Invalid Option type - only string, integer, float, boolean, enum and sets are supported");
  EXPECT_THROW(TOptionsRegistry::RegisterCommand("GO", "", "", "", ""), EListError);
  EXPECT_EQ(raised([] { TOptionsRegistry::EmumerateCommandOptions("nope", TEnumerateOptionProc()); }),
            "Unknown command : nope");
}

TEST_F(CommandLineTest, UsageTextOfTheGlobalOptions) {
  // A fixed width makes the line breaks independent of the terminal that runs the test.
  TOptionsRegistry::SetConsoleWidth(60);
  TOptionsRegistry::RegisterOption<bool>("verbose", "v", nullptr)->SetHasValue(false);
  // Reaches the option just registered through the default command, which holds the global
  // options.
  TOptionsRegistry::GetDefaultCommand().Command()->GetRegisteredOptions().back()->SetHelpText("Print more");
  auto output = TOptionsRegistry::RegisterOption<std::string>("output", "o", nullptr);
  output->SetHelpText("Where the results go, one file per project, replacing what is there");
  TOptionsRegistry::RegisterOption<int>("jobs", "", nullptr)->SetAllowMultiple(true);
  TOptionsRegistry::RegisterUnamed<std::string>("The project file", nullptr);

  std::vector<std::string> lines;
  TOptionsRegistry::PrintUsage([&](const std::string& line) { lines.push_back(line); }, true);
  const std::string program = CommandLine::GetProgramName();
  const std::string tab(35, ' ');
  auto pad = [](std::string s) { return CommandLine::TStringUtils::PadRight(s, 35); };
  // The options come out by name, not in the order of registration, with the unnamed one first. A
  // "+" marks the option that may be repeated, and the switch shows no value. Help that is too
  // long continues on lines indented to column 35.
  EXPECT_EQ(lines, (std::vector<std::string>{"", "", "Usage : " + program + " [options]", "", "Options:",
                                             pad(" <>  ") + "The project file", pad(" -jobs:<jobs> +"),
                                             pad(" -output|-o:<output>  ") + "Where the results go,",
                                             tab + "one file per project,", tab + "replacing what is there", "",
                                             pad(" -verbose|-v  ") + "Print more"}));
}

TEST_F(CommandLineTest, UsageTextOfCommands) {
  TOptionsRegistry::SetConsoleWidth(60);
  TOptionsRegistry::RegisterOption<bool>("quiet", "", nullptr)->SetHasValue(false);
  auto build = TOptionsRegistry::RegisterCommand("build", "b", "Builds the project files given on the command line one by one",
                                                 "Extra help.", "build <project>");
  build.RegisterOption<std::string>("target", "", nullptr)->SetHelpText("Target");
  build.GetExamples().push_back("build my.kwp8");
  // With its leading blank this name fills all 35 columns, so the description follows it directly
  // without a gap.
  const std::string longName(34, 'z');
  TOptionsRegistry::RegisterCommand(longName, "", "Short", "", "");
  // The last argument keeps the command out of the usage text and of the enumeration at the end.
  TOptionsRegistry::RegisterCommand("hidden", "", "Not listed", "", "", false);

  std::vector<std::string> lines;
  auto collect = [&](const std::string& line) { lines.push_back(line); };
  TOptionsRegistry::PrintUsage(collect);
  const std::string program = CommandLine::GetProgramName();
  const std::string tab(35, ' ');
  auto pad = [](std::string s) { return CommandLine::TStringUtils::PadRight(s, 35); };
  EXPECT_EQ(lines, (std::vector<std::string>{"", "Usage : " + program + " [command] [options]", "", "Commands :",
                                             pad(" build") + "Builds the project ", tab + "files given on the ",
                                             tab + "command line one by one", " " + longName + "Short", "", "",
                                             "Options:", pad(" -quiet  ")}));

  lines.clear();
  // The command is found regardless of case, and its own options are listed before the global
  // ones, which are valid with it too.
  TOptionsRegistry::PrintUsage("BUILD", collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"Usage: " + program + " build <project>", "",
                                             "Builds the project files given on the command line one by one", "",
                                             "Extra help.", "", "Options:", pad(" -target:<target>  ") + "Target",
                                             pad(" -quiet  "), "", "Examples :", "", "  " + program + " build my.kwp8"}));
  lines.clear();
  TOptionsRegistry::PrintUsage("nope", collect);
  EXPECT_EQ(lines, (std::vector<std::string>{"Unknown command : nope"}));

  std::vector<std::string> names;
  TOptionsRegistry::EnumerateCommands([&](const std::string& name, const std::string&) { names.push_back(name); });
  EXPECT_EQ(names, (std::vector<std::string>{"build", longName}));
}

TEST(CommandLineUtilsTest, SplitBooleansAndWrap) {
  using CommandLine::TStringUtils;
  using CommandLine::OptionDef::StringToBoolean;
  // Empty parts are left out, both between two separators and after the last one.
  EXPECT_EQ(TStringUtils::Split("a,,b,", ","), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(TStringUtils::Split("", ",").empty());
  // An empty text counts as true, and "-1" does too, although "-" alone means false.
  for (const char* t : {"yes", "YES", "t", "+", "On", "enabled", "1", "-1", ""}) EXPECT_TRUE(StringToBoolean(t)) << t;
  for (const char* f : {"no", "F", "-", "off", "Disable", "0"}) EXPECT_FALSE(StringToBoolean(f)) << f;
  EXPECT_THROW(StringToBoolean("2"), Exception);
  // The blank stays at the end of the line it breaks, so "aaa " fills the width of 4 exactly.
  EXPECT_EQ(CommandLine::WrapText("aaa bbb ccc", "|", " ", 4), "aaa |bbb |ccc");
  // Text in quotes is not broken even when it exceeds the width; the break comes at the first
  // blank after it.
  EXPECT_EQ(CommandLine::WrapText("'a b c d' e", "|", " ", 3), "'a b c d' |e");
  // Without a blank there is no place to break, so the word stays whole.
  EXPECT_EQ(CommandLine::WrapText("abcdefgh", "|", " ", 3), "abcdefgh");
  // A break already in the text starts a new line for the count: "cd ef" has 5 characters, one too
  // many, and is split after its blank.
  EXPECT_EQ(CommandLine::WrapText("ab|cd ef", "|", " ", 4), "ab|cd |ef");
}
