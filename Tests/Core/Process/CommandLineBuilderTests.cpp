#include <gtest/gtest.h>

#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"
#include "Core/Process/Orvel.Core.Process.Impl.h"
#include "ProcessTestSupport.h"

using namespace Orvel;

namespace {

struct TQuoteCase {
  const char* Text;
  TQuoted Quoted;
  const char* Expected;
};

TEST(QuoteTextTest, RulesOfEachQuoting) {
  const TQuoteCase cases[] = {
      {"a b", qtNone, "a b"},
      {"\"ab\"", qtNone, "\"ab\""},          // qtNone strips nothing
      {"ab", qtSingle, "'ab'"},
      {"'ab'", qtSingle, "'ab'"},            // one pair removed, then wrapped
      {"ab", qtDouble, "\"ab\""},
      {"\"ab\"", qtDouble, "\"ab\""},
      {"'ab'", qtDouble, "\"ab\""},
      {"'ab\"", qtDouble, "\"'ab\\\"\""},    // unmatched quotes are not a pair
      {"ab", qtAutoDouble, "ab"},
      {"\"abc\"", qtAutoDouble, "abc"},      // no blank inside: the quotes go
      {"\"a c\"", qtAutoDouble, "\"a c\""},  // a blank: exactly one pair
      {"a\tb", qtAutoDouble, "\"a\tb\""},    // a tab separates arguments as a blank does
      {"a b", qtAutoSingle, "'a b'"},
      {"ab", qtAutoSingle, "ab"},
      {"x", qtDouble, "\"x\""},
      {"\"\"", qtNone, "\"\""},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteText(c.Text, c.Quoted), c.Expected) << c.Text << " / " << c.Quoted;
}

// A value keeps being one argument whatever it holds: quotes inside are escaped, and so are the
// backslashes in front of them or of the closing quote.
TEST(QuoteTextTest, ValuesCannotBreakOutOfTheirArgument) {
  const char* values[] = {"a\" -evil \"b", "x\"", "C:\\dir\\", "a\\\"b", "tab\there \"q\"", "\"\"", "a\\\\\" -x"};
  for (TQuoted q : {qtDouble, qtAutoDouble}) {
    for (const char* v : values) {
      auto cmd = NewCommandLineBuilder();
      cmd->AddArgument("-p", v, q);
      cmd->AddArgument("-last", "", q);
      auto argv = SplitCommandLineArgs(cmd->GetAsString());
      ASSERT_EQ(argv.size(), 3u) << cmd->GetAsString();
      // Only one pair of surrounding quotes is ever stripped from a longer value.
      std::string expected = v;
      if (expected.size() >= 3 && expected.front() == '"' && expected.back() == '"') expected = expected.substr(1, expected.size() - 2);
      EXPECT_EQ(argv[1], expected) << cmd->GetAsString();
      EXPECT_EQ(argv[2], "-last");
    }
  }
}

TEST(CommandLineBuilderTest, RendersArgumentsAsTheyAreAdded) {
  auto cmd = NewCommandLineBuilder();
  cmd->AddArgument("-out", "/tmp/my dir/file.txt", qtAutoDouble);
  cmd->AddArgument("-in", "/tmp/plain", qtAutoDouble);
  cmd->AddArgument("-q", "\"quoted\"", qtAutoDouble);
  cmd->AddArgument("-s", "\"with space\"", qtAutoDouble);
  cmd->AddArgument("name with blanks", "", qtAutoDouble);
  auto quotedName = cmd->AddArgument("quoted name", "", qtAutoDouble);
  quotedName->SetQuoteName(true);
  EXPECT_EQ(cmd->GetAsString(),
            "-out \"/tmp/my dir/file.txt\" -in /tmp/plain -q quoted -s \"with space\" name with blanks \"quoted name\"");
  EXPECT_EQ(NewCommandLineBuilder()->GetAsString(), "");
}

TEST(CommandLineBuilderTest, TwoQuotesAreNotStrippedAndPassThroughWhole) {
  auto cmd = NewCommandLineBuilder();
  cmd->AddArgument("-v", "\"\"", qtDouble);
  // Too short to lose a pair; each quote is escaped, so the program receives the two quotes.
  EXPECT_EQ(cmd->GetAsString(), "-v \"\\\"\\\"\"");
  EXPECT_EQ(SplitCommandLineArgs(cmd->GetAsString()), (std::vector<std::string>{"-v", "\"\""}));
}

TEST(CommandLineBuilderTest, PasswordIsMaskedOnlyInTheLogText) {
  auto cmd = NewCommandLineBuilder();
  cmd->AddPasswordArgument("-p", "s3cret", qtNone);
  cmd->AddPasswordArgument("-k", "two words", qtAutoDouble);
  auto bare = cmd->AddPasswordArgument("hunter2", "", qtAutoDouble);
  EXPECT_EQ(cmd->GetAsString(), "-p s3cret -k \"two words\" hunter2");
  EXPECT_EQ(cmd->GetAsLogString(), "-p **** -k **** ****");
  bare->SetQuoteName(true);
  bare->SetQuoted(qtDouble);
  EXPECT_EQ(bare->GetAsLogString(), "\"****\"");
}

TEST(CommandLineBuilderTest, SeparatorsAndDefaults) {
  auto cmd = NewCommandLineBuilder();
  cmd->SetDefValueSep(":");
  auto a = cmd->AddArgument("/a", "1", qtNone);
  cmd->SetDefValueSep("=");
  cmd->SetDefArgSep(",");
  auto b = cmd->AddArgument("/b", "2", qtNone);
  cmd->AddArgument("/c", "3", qtNone);
  // Defaults reach only arguments added after the change; the last separator is never written.
  EXPECT_EQ(cmd->GetAsString(), "/a:1 /b=2,/c=3");
  a->SetSep("");
  EXPECT_EQ(cmd->GetAsString(), "/a:1/b=2,/c=3");
}

TEST(CommandLineBuilderTest, FindingInsertingAndRemoving) {
  auto cmd = NewCommandLineBuilder();
  auto first = cmd->AddArgument("-a", "", qtNone);
  auto last = cmd->AddArgument("-z", "", qtNone);
  EXPECT_EQ(cmd->GetArgumentByName("-A"), nullptr); // case counts
  EXPECT_EQ(cmd->GetArgumentByName("-a"), first);
  EXPECT_EQ(cmd->GetArgument(2), nullptr);
  EXPECT_EQ(cmd->GetArgument(-1), nullptr);

  auto loose = MakeObject<TArgument>("-m", "", false);
  EXPECT_TRUE(cmd->InsertArgumentAfter(loose, first));
  EXPECT_FALSE(cmd->InsertArgumentAfter(MakeObject<TArgument>("-x", "", false), "-missing"));
  // Found by name: the new argument is double-quoted whatever quoting is asked for.
  auto byName = cmd->AddArgumentBefore("-z", "-y", "v", qtNone);
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->GetQuoted(), qtDouble);
  EXPECT_EQ(cmd->AddArgumentAfter(std::shared_ptr<IArgument>(MakeObject<TArgument>()), "-n", "", qtNone), nullptr);
  EXPECT_EQ(cmd->GetAsString(), "-a -m -y \"v\" -z");

  cmd->RemoveArgument(loose);
  cmd->RemoveArgument2("-y");
  cmd->RemoveArgument2("-nothing");
  EXPECT_EQ(cmd->GetAsString(), "-a -z");
  cmd->Clear();
  EXPECT_EQ(cmd->GetCount(), 0);
}

TEST(CommandLineBuilderTest, ScriptsReachTheBuilderMethodsAndConstants) {
  InitCmdLineScriptProcs();
  auto builder = MakeObject<TCommandLine>();
  const TClassInfo& info = TCommandLine::StaticClassInfo();
  for (const char* name : {"RemoveArgument", "RemoveArgument2", "RemoveArgumentByName", "GetArgument", "GetArgumentByName",
                           "AddArgument", "AddPasswordArgument"})
    EXPECT_NE(info.FindMethod(name), nullptr) << name;

  std::vector<Variant> args{Variant(std::string("-o")), Variant(std::string("a b")), Variant(static_cast<int>(qtAutoDouble))};
  info.FindMethod("AddArgument")->Invoke(*builder, args);
  std::vector<Variant> byName{Variant(std::string("-o"))};
  Variant found = info.FindMethod("GetArgumentByName")->Invoke(*builder, byName);
  EXPECT_NE(std::dynamic_pointer_cast<IArgument>(found.AsInterface()), nullptr);
  EXPECT_EQ(builder->GetAsString(), "-o \"a b\"");
  info.FindMethod("RemoveArgumentByName")->Invoke(*builder, byName);
  EXPECT_EQ(builder->GetCount(), 0);

  const auto& constants = CmdLineScriptConstants();
  ASSERT_EQ(constants.size(), 5u);
  EXPECT_EQ(constants[4], (std::pair<std::string, int>{"qtAutoDouble", 4}));
}

// What the log shows is what runs: the password reaches the program in clear, the log text has
// the mask, and a hostile value stays one argument.
TEST(CommandLineBuilderTest, ProgramReceivesWhatTheBuilderRenders) {
  auto cmd = NewCommandLineBuilder();
  cmd->AddArgument("args", "", qtNone);
  cmd->AddPasswordArgument("-p", "open sesame", qtAutoDouble);
  cmd->AddArgument("-v", "x\" -injected \"y", qtDouble);
  auto process = MakeObject<TKWProcess>();
  process->SetExecutable(ProcessTest::Probe());
  process->SetParams(cmd->GetAsString());
  TStringList out;
  EXPECT_EQ(process->Execute(out), 0u);
  EXPECT_EQ(out.ToVector(), (std::vector<std::string>{"[-p]", "[open sesame]", "[-v]", "[x\" -injected \"y]"}));
  EXPECT_EQ(cmd->GetAsLogString().find("open sesame"), std::string::npos);
  EXPECT_NE(cmd->GetAsLogString().find("-p ****"), std::string::npos);
}

} // namespace
