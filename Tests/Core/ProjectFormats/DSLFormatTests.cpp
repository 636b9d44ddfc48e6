#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>

#include "Core/Parsing/ForwardingTextReader.h"
#include "Core/Parsing/Orvel.Lexing.TextReader.h"
#include "Core/Project/Formats/Orvel.Core.DSL.Parser.h"
#include "Core/Project/Formats/Orvel.Core.DSL.Lexer.h"
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "FormatTestTree.h"

using namespace Orvel;
using namespace KWFmtTest;

namespace {

std::string WriteText(const std::shared_ptr<ISerializable>& root) {
  TDSLWriter writer;
  return writer.SaveToString(root, TEncoding::UTF8());
}

std::shared_ptr<TFmtProject> ReadText(const std::string& text, TDSLReader* reader = nullptr) {
  RegisterFormatTestClasses();
  TDSLReader own(&TFmtProject::StaticClassInfo());
  TDSLReader& r = reader ? *reader : own;
  return std::dynamic_pointer_cast<TFmtProject>(r.LoadFromText(text));
}

std::string ErrorOf(const std::string& text) {
  try {
    ReadText(text);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

} // namespace

// The sample as the format lays it out: properties by name, children in order, scripts indented
// two past "beginscript", continuation lines under the opening quote, no line end after "end".
const char* const cSampleText =
    "project\r\nbegin\r\n"
    "  count = 3\r\n"
    "  name = \"Demo Build\"\r\n"
    "  projectnotes = \"First line\" +\r\n"
    "                 \"Second \\\"quoted\\\" line\" +\r\n"
    "                 \"\"\r\n"
    "  secret = 6zMto0ut\r\n"
    "  tags = \"alpha\" +\r\n"
    "         \"beta gamma\" +\r\n"
    "         \"x\\=y\" +\r\n"
    "         \"\"\r\n"
    "  test.variable\r\n  begin\r\n    defaultvalue = a\\=b\r\n    name = OUTDIR\r\n  end\r\n"
    "  test.variable\r\n  begin\r\n    defaultvalue = \"Hello \\+ world \\> all\"\r\n    name = Greeting\r\n  end\r\n"
    "  action.fmt\r\n  begin\r\n    actionname = Group\r\n    description = \"end\"\r\n    enabled = false\r\n"
    "    action.fmt\r\n    begin\r\n      actionname = Inner\r\n      script >\r\n      beginscript\r\n"
    "        function OnExecute() {\r\n          return \"ok\";\r\n        }\r\n      endscript\r\n    end\r\n  end\r\n"
    "  test.globalscript\r\n  begin\r\n    script >\r\n    beginscript\r\n      var x = 1;\r\n"
    "      function f(a) {\r\n          return a > x;\r\n      }\r\n    endscript\r\n"
    "    scriptlanguage = JavaScript\r\n  end\r\n"
    "end";

TEST(DSLFormat, WritesTheSampleByteForByte) {
  EXPECT_EQ(WriteText(MakeSampleProject()), "\xEF\xBB\xBF" + std::string(cSampleText));
}

TEST(DSLFormat, ReadBackAndWrittenAgainGivesTheSameBytes) {
  std::string first = WriteText(MakeSampleProject());
  auto read = ReadText(first);
  ASSERT_TRUE(read);
  EXPECT_EQ(WriteText(read), first);

  EXPECT_EQ(read->Name, "Demo Build");
  EXPECT_EQ(read->ProjectNotes, "First line\r\nSecond \"quoted\" line\r\n");
  EXPECT_EQ(read->Tags.Text(), "alpha\r\nbeta gamma\r\nx=y\r\n");
  EXPECT_EQ(read->Secret, "s3cret");
  ASSERT_EQ(read->Children.size(), 4u);
  EXPECT_EQ(read->Child<TFmtVariable>(0)->DefaultValue, "a=b");
  EXPECT_EQ(read->Child<TFmtVariable>(1)->DefaultValue, "Hello + world > all");
  auto group = read->Child<TFmtAction>(2);
  ASSERT_TRUE(group);
  EXPECT_FALSE(group->Enabled);
  EXPECT_EQ(group->Description, "end");
  EXPECT_EQ(group->Child<TFmtAction>(0)->Script, "function OnExecute() {\r\n  return \"ok\";\r\n}\r\n");
  EXPECT_EQ(read->Child<TFmtGlobalScript>(3)->Script, "var x = 1;\r\nfunction f(a) {\r\n    return a > x;\r\n}\r\n");
  // Every object heard that its reading ended and holds its root.
  EXPECT_EQ(read->LoadedCalls, 1);
  EXPECT_EQ(group->LoadedCalls, 1);
  EXPECT_EQ(group->GetRootObject(), std::static_pointer_cast<ISerializable>(read));
  EXPECT_TRUE(group->GetObjectStates().IsEmpty());
}

TEST(DSLFormat, ProjectReaderIsNotModifiedForTheCurrentVersion) {
  std::istringstream in(WriteText(MakeSampleProject()));
  TDSLProjectReader reader(kw8, &TFmtProject::StaticClassInfo());
  EXPECT_TRUE(reader.LoadFromStream(in));
  EXPECT_FALSE(reader.GetIsModified());
  EXPECT_TRUE(TDSLProjectReader(kw7).GetIsModified());
}

// How single values are written and that each reads back unchanged.
TEST(DSLFormat, ValueFormsAndEscapes) {
  struct TCase {
    std::string Value;
    std::string Line; // the written property line(s) after "  name = "
  };
  const TCase cases[] = {
      {"a=b", "a\\=b"},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"End", "\"End\""},
      {"BEGINSCRIPT", "\"BEGINSCRIPT\""},
      {"project", "\"project\""},
      {"\\\"", "\\\\\\\""},
      {"a+b>c", "a\\+b\\>c"},
      {"\\+", "\\\\\\+"},
      {"line1\r\nline2\r\n", "\"line1\" +\r\n         \"line2\" +\r\n         \"\""},
      {"one\ntwo", "\"one\" +\r\n         \"two\""},
      {"\"quoted\" and \\", "\"\\\"quoted\\\" and \\\\\""},
      {"ünï cödé", "\"ünï cödé\""},
  };
  for (const auto& c : cases) {
    auto p = std::make_shared<TFmtProject>();
    p->Name = c.Value;
    std::string text = WriteText(p);
    std::string expected = "\xEF\xBB\xBFproject\r\nbegin\r\n  name = " + c.Line + "\r\nend";
    EXPECT_EQ(text, expected) << c.Value;
    auto back = ReadText(text);
    ASSERT_TRUE(back) << c.Value;
    std::string want = c.Value;
    if (want == "one\ntwo") want = "one\r\ntwo"; // lines come back joined by CR LF
    EXPECT_EQ(back->Name, want) << c.Value;
  }
}

TEST(DSLFormat, EmptyValuesAndDefaultsWriteNothing) {
  auto p = std::make_shared<TFmtProject>();
  EXPECT_EQ(WriteText(p), "\xEF\xBB\xBFproject\r\nbegin\r\nend");
}

TEST(DSLFormat, EncodingsAndByteOrderMarks) {
  auto p = std::make_shared<TFmtProject>();
  p->Name = "Zoë";
  TDSLWriter writer;
  std::string utf16 = writer.SaveToString(p, TEncoding::Unicode());
  ASSERT_GE(utf16.size(), 4u);
  EXPECT_EQ(utf16.substr(0, 4), std::string("\xFF\xFEp\0", 4));
  std::istringstream in16(utf16);
  EXPECT_EQ(std::dynamic_pointer_cast<TFmtProject>(TDSLReader(&TFmtProject::StaticClassInfo()).LoadFromStream(in16))->Name, "Zoë");
  // A file without a mark is read in the ANSI code page.
  std::istringstream ansi(std::string("project\r\nbegin\r\n  name = Zo\xEB\r\nend"));
  EXPECT_EQ(std::dynamic_pointer_cast<TFmtProject>(TDSLReader(&TFmtProject::StaticClassInfo()).LoadFromStream(ansi))->Name, "Zoë");
}

TEST(DSLFormat, ReadingQuotedValues) {
  struct TCase {
    std::string Source; // the text after "  name = "
    std::string Value;
  };
  const TCase cases[] = {
      {"\"a \\\" b\"", "a \" b"},          // escaped quote: odd count of backslashes
      {"\"a\\\\\" ", "a\\"},                // even count: the quote closes
      {"\"first\r\nsecond\"", "first\r\nsecond"}, // one pair of quotes over two physical lines
      {"\"x\" +\r\n", "x"},                  // "+" followed by nothing quoted
      {"\"x\" +   \r\n   \"y\"", "x\r\ny"},
      {"plain\\=text", "plain=text"},
  };
  for (const auto& c : cases) {
    auto p = ReadText("project\r\nbegin\r\n  name = " + c.Source + "\r\n  count = 7\r\nend");
    ASSERT_TRUE(p) << c.Source;
    EXPECT_EQ(p->Name, c.Value) << c.Source;
    EXPECT_EQ(p->Count, 7) << c.Source;
  }
  // Lone CR and lone LF end lines too.
  auto p = ReadText("project\rbegin\n  name = x\r  count = 2\nend");
  EXPECT_EQ(p->Name, "x");
  EXPECT_EQ(p->Count, 2);
}

TEST(DSLFormat, ParseErrors) {
  struct TCase {
    std::string Text;
    std::string Message; // the start of the exception's message
  };
  const std::string head = "Error parsing project. Errors Reported: Error 1 ";
  // Looking for "project" reads to the end of the text, where the error stands.
  const TCase cases[] = {
      {"\r\nproject\r\nbegin\r\nend", head + "[4],[4] [Expression Error]: Expected project but got \"\"."},
      {" project\r\nbegin\r\nend", head + "[3],[4] [Expression Error]: Expected project but got \"\"."},
      {"", head + "[1],[1] [Expression Error]: Expected project but got \"\"."},
      {"project\r\n  name = x\r\nend", head + "[2],[3] [Expression Error]: Expected begin but got \"name\"."},
      {"project\r\nbegin\r\nend x", head + "[3],[5] [Expression Error]: Expected CRLF but got \"x\"."},
      {"project\r\nbegin\r\n  name x\r\nend", head + "[3],[8] [Expression Error]: Expected = or > or CRLF but got \"x\"."},
      {"project\r\nbegin\r\n\tname \t x\r\nend", head + "[3],[9] [Expression Error]: Expected = or > or CRLF but got \"x\"."},
      {"project\r\nbegin\r\n  name =\r\nend", head + "[3],[9] [Expression Error]: Expected Text but got \"CRLF\"."},
      {"project\r\nbegin\r\n  = x\r\nend", head + "[3],[3] [Expression Error]: Expected end but got \"=\"."},
      {"project\r\nbegin\r\n  s >\r\n  x\r\nend", head + "[4],[3] [Expression Error]: Expected beginscript but got \"x\"."},
      {"project\r\nbegin\r\n  s >\r\n  beginscript\r\n  x\r\n", head + "[6],[1] [Expression Error]: Expected endscript but got \"\"."},
      // End of text inside a nested block loses the rest of the file: an error, not a load.
      {"project\r\nbegin\r\n  test.variable\r\n  begin\r\n    name = x\r\n", head + "[6],[1] [Expression Error]: Expected end but got \"\"."},
  };
  for (const auto& c : cases) {
    std::string message = ErrorOf(c.Text);
    EXPECT_EQ(message.substr(0, c.Message.size()), c.Message) << c.Text;
    EXPECT_EQ(message.substr(message.size() - 2), "\r\n") << c.Text;
  }
}

namespace {

// All that a parse gives: the errors with their ranges, the range read, what was read (written
// again) and the warnings.
std::string ParseOutcome(const std::shared_ptr<ITextReader>& reader) {
  RegisterFormatTestClasses();
  TDSLParser parser(&TFmtProject::StaticClassInfo());
  auto result = parser.Parse(reader);
  std::string s = "range " + result->GetRange().ToString() + "\n";
  for (int i = 0; i < result->Errors().Count(); ++i) {
    auto error = result->Errors().Items(i);
    s += error->TextPositionRange().ToString() + " " + error->ErrorDescription() + "\n";
  }
  if (auto node = std::dynamic_pointer_cast<TProjectASTNode>(result->GetAST()); node && node->GetProject())
    s += WriteText(node->GetProject());
  for (const std::string& warning : parser.Warnings()) s += "\nwarning " + warning;
  return s;
}

} // namespace

// The parser reads plain lines ("name = value", a block's type name and "begin") whole, straight
// from the kit's reader; through any other reader it reads them token by token. Both ways give
// the same objects, errors, ranges and warnings, wherever the plain lines end.
TEST(DSLFormat, PlainLinesReadWholeReadAsTheirTokens) {
  std::string lf = cSampleText, cr = cSampleText;
  for (std::string* text : {&lf, &cr}) {
    size_t at = 0;
    while ((at = text->find("\r\n", at)) != std::string::npos) text->replace(at, 2, text == &lf ? "\n" : "\r");
  }
  const std::string texts[] = {
      cSampleText, lf, cr,
      // The end of the text right after plain lines, with and without a line end.
      "project\r\nbegin\r\n  name = x\r\n", "project\r\nbegin\r\n  name = x",
      "project\r\nbegin\r\n  test.variable\r\n  begin\r\n",
      // Blanks around "=" and before line ends, empty lines between lines, a line feed right after
      // a closing quote.
      "project\nbegin\n  name=\"a b\"\n\tcount =\t3 \t\n\n  test.variable \t\n \n\t\n  BEGIN \n    name = v\n\n  end\nend",
      // Values that are no plain value: a keyword, escapes, continued lines, 8-bit text, an open quote.
      "project\r\nbegin\r\n  count = 1\r\n  name = end\r\n  count = 2\r\nend",
      "project\r\nbegin\r\n  name = a\\=b\r\n  projectnotes = \"x\\\"y\"\r\n  count = 4\r\nend",
      "project\r\nbegin\r\n  projectnotes = \"a\" +\r\n    \"b\"\r\n  count = 1\r\nend",
      "project\r\nbegin\r\n  name = caf\xC3\xA9\r\n  n\xC3\xA4me = 1\r\n  projectnotes = \"\xC3\xA9\"\r\n  count = 5\r\nend",
      "project\r\nbegin\r\n  name = \"open\r\n  count = 1\r\nend",
      // Errors right after plain lines.
      "project\r\nbegin\r\n  name = x\r\n  count = 2 3\r\nend",
      "project\r\nbegin\r\n  name = x\r\n  = 1\r\nend",
      "project\r\nbegin\r\n  test.variable\r\n  begin\r\n    name = v\r\n  end x\r\nend",
      "project\r\nbegin\r\n  test.variable\r\n  beginx\r\n  end\r\nend",
      "project\r\nbegin\r\n  test.variable\r\n  name = v\r\n  end\r\nend",
      "project\r\nbegin\r\n  name = x\r\n  end\r\n  count = 1\r\nend",
      // Plain lines inside and after a script, in unknown blocks and in custom property objects.
      "project\r\nbegin\r\n  action.fmt\r\n  begin\r\n    script >\r\n    beginscript\r\n      name = x\r\n"
      "    endscript\r\n    actionname = y\r\n  end\r\nend",
      "project\r\nbegin\r\n  unknown.block\r\n  begin\r\n    x = 1\r\n  end\r\n  custom.props\r\n  begin\r\n"
      "    as.path = \"a b\"\r\n    as.count = 5\r\n  end\r\nend",
  };
  for (const std::string& text : texts) {
    const std::string whole = ParseOutcome(std::make_shared<TTextReader>(text));
    EXPECT_EQ(whole, ParseOutcome(std::make_shared<KWParsingTest::TForwardingReader>(text))) << text;
  }
}

TEST(DSLFormat, LenientWhereTheFormatAllowsIt) {
  // The outermost "end" may be missing.
  auto p = ReadText("project\r\nbegin\r\n  name = x\r\n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name, "x");
  // A block of an unregistered type is read to its "end" and dropped; the rest reads normally.
  p = ReadText("PROJECT\r\nbegin\r\n  unknown.thing\r\n  begin\r\n    a = 1\r\n    test.variable\r\n    begin\r\n    end\r\n"
               "  end\r\n  test.variable\r\n  begin\r\n    name = v\r\n  end\r\n  name = after\r\nend");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Name, "after");
  ASSERT_EQ(p->Children.size(), 1u);
  EXPECT_EQ(p->Child<TFmtVariable>(0)->Name, "v");
  // Unknown properties are ignored; keywords in values and names are found in any case.
  p = ReadText("project\r\nBEGIN\r\n  nosuch = 1\r\n  Name = x\r\nEnd");
  EXPECT_EQ(p->Name, "x");
}

TEST(DSLFormat, UnregisteredBlockRaisesWhenTheRegistryAsks) {
  ClassNotFoundProc() = [](const std::string&, bool& raise) { raise = true; };
  std::string message = ErrorOf("project\r\nbegin\r\n  unknown.thing\r\n  begin\r\n  end\r\nend");
  ClassNotFoundProc() = nullptr;
  EXPECT_EQ(message, "class : unknown.thing not registered");
}

TEST(DSLFormat, RejectedAndUndecryptableValuesAreSkippedWithAWarning) {
  TDSLReader reader(&TFmtProject::StaticClassInfo());
  auto p = ReadText("project\r\nbegin\r\n  rejecting = bad\r\n  secret = notciphertext!\r\n  name = next\r\nend", &reader);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Rejecting, "");
  EXPECT_EQ(p->Secret, "");
  EXPECT_EQ(p->Name, "next");
  ASSERT_EQ(reader.Warnings().size(), 2u);
  EXPECT_NE(reader.Warnings()[0].find("Rejecting refuses bad"), std::string::npos);
}

// Objects that are no actions are named by their stored type; the property keeps its value.
TEST(DSLFormat, ValuesNotOfThePropertysTypeAreSkippedWithAWarningNamingTheObject) {
  TDSLReader reader(&TFmtProject::StaticClassInfo());
  auto p = ReadText("project\r\nbegin\r\n  count = 1.5\r\n  enabled = maybe\r\n  test.variable\r\n  begin\r\n"
                    "    variabletype = btBogus\r\n  end\r\nend",
                    &reader);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Count, 0);
  EXPECT_TRUE(p->Enabled);
  EXPECT_EQ(p->Child<TFmtVariable>(0)->VariableType, btString);
  EXPECT_EQ(reader.Warnings(),
            (std::vector<std::string>{
                "project: the integer property Count cannot take \"1.5\"; it keeps \"0\".",
                "project: the Boolean property Enabled cannot take \"maybe\"; it keeps \"True\".",
                "test.variable: the enumeration property VariableType cannot take \"btBogus\" (one of btVariant, "
                "btString, btInteger, btDouble, btDateTime, btBoolean, btPassword); it keeps \"btString\"."}));
  EXPECT_TRUE(HasValueWarnings(reader.LoadWarnings()));
}

TEST(DSLFormat, EncryptedValuesFollowTheProjectAlgorithm) {
  for (int level : {0, 1}) {
    auto p = std::make_shared<TFmtProject>();
    p->Level = level;
    p->Secret = "pa55 word";
    std::string text = WriteText(p);
    EXPECT_EQ(text.find("pa55"), std::string::npos);
    EXPECT_EQ(text.find("cryptolevel = 1") != std::string::npos, level == 1);
    auto back = ReadText(text);
    EXPECT_EQ(back->Secret, "pa55 word") << level;
  }
}

TEST(DSLFormat, SecretsUseTheirAttributesKeyAndOldPlainTextIsKept) {
  auto p = std::make_shared<TFmtProject>();
  p->KeyedSecret = "keyed value";
  const std::string text = WriteText(p);
  EXPECT_EQ(text.find("keyed value"), std::string::npos);
  EXPECT_EQ(ReadText(text)->KeyedSecret, "keyed value") << "read with the key it was written with";

  TDSLReader reader(&TFmtProject::StaticClassInfo());
  auto old = ReadText("project\r\nbegin\r\n  oldsecret = \"plain phrase\"\r\n  secret = plain\r\nend", &reader);
  ASSERT_TRUE(old);
  EXPECT_EQ(old->OldSecret, "plain phrase");
  EXPECT_EQ(old->Secret, "") << "a value older projects never stored plain is still refused";
  EXPECT_EQ(reader.Warnings().size(), 1u);
  const std::string saved = WriteText(old);
  EXPECT_EQ(saved.find("plain phrase"), std::string::npos) << "the next save encrypts it";
  EXPECT_EQ(ReadText(saved)->OldSecret, "plain phrase");
}

TEST(DSLFormat, ScriptBlocks) {
  struct TCase {
    std::string Script;
    std::string ReadBack;
  };
  const TCase cases[] = {
      // A script that holds the word endscript is written quoted and reads back whole.
      {"a();\r\n  endscript\r\nb();\r\n", "a();\r\n  endscript\r\nb();\r\n"},
      {"x = 'ENDSCRIPT';\r\n", "x = 'ENDSCRIPT';\r\n"},
      // The first line keeps its indentation; trailing white space goes.
      {"    indented();\r\nnext();   \r\n\r\n", "    indented();\r\nnext();\r\n"},
      {"say(\"end\"); begin + = > \"q\"\r\n", "say(\"end\"); begin + = > \"q\"\r\n"},
      {"no line end", "no line end\r\n"},
  };
  for (const auto& c : cases) {
    auto p = std::make_shared<TFmtProject>();
    auto a = std::make_shared<TFmtAction>();
    a->Script = c.Script;
    p->Children.push_back(a);
    std::string text = WriteText(p);
    auto back = ReadText(text);
    ASSERT_TRUE(back) << c.Script;
    auto read = back->Child<TFmtAction>(0);
    ASSERT_TRUE(read) << c.Script;
    EXPECT_EQ(read->Script, c.ReadBack) << text;
    EXPECT_EQ(WriteText(back), WriteText(back)) << c.Script;
  }
}

TEST(DSLFormat, ScriptLinesLessIndentedKeepTheirText) {
  auto p = ReadText("project\r\nbegin\r\n  action.fmt\r\n  begin\r\n    script >\r\n    beginscript\r\n"
                    "      f() {\r\n  }\r\n   \r\n        deep\r\n    endscript\r\n  end\r\nend");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Child<TFmtAction>(0)->Script, "f() {\r\n}\r\n\r\n  deep\r\n");
}

TEST(DSLFormat, WriterFailureNamesTheChainOfTypes) {
  auto p = std::make_shared<TFmtProject>();
  auto a = std::make_shared<TFmtAction>();
  a->Children.push_back(std::make_shared<TFmtNode>()); // no stored name
  p->Children.push_back(a);
  try {
    WriteText(p);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "project: action.fmt: No serializationType for TFmtNode");
  }
  EXPECT_TRUE(p->GetObjectStates().IsEmpty());
}

TEST(DSLFormat, KeywordsAndEscapeRoutines) {
  EXPECT_EQ(GetKeyword("PROJECT", true), TDSLTokenKind::tkProject);
  EXPECT_EQ(GetKeyword("project", false), TDSLTokenKind::tkText);
  EXPECT_EQ(GetKeyword("EndScript", false), TDSLTokenKind::tkEndScript);
  EXPECT_EQ(GetKeyword("ends", false), TDSLTokenKind::tkText);
  EXPECT_EQ(EscapeString("\\\"+=>"), "\\\\\\\"\\+\\=\\>");
  EXPECT_EQ(UnEscapeString("\\\\\\\"\\+\\=\\>"), "\\\"+=>");
}

TEST(DSLFormat, LexerReadsARawScriptBlock) {
  auto reader = std::make_shared<TTextReader>(std::string("    a();\r\n      b();\n  c\r\n    EndScript\r\nrest"));
  TDSLLexer lexer(reader);
  EXPECT_EQ(lexer.ReadScript(5), "a();\r\n  b();\r\n  c");
  // The "endscript" line is left for the tokens.
  auto t = lexer.Next();
  while (t.TokenKind() == TDSLTokenKind::tkWhiteSpace) t = lexer.Next();
  EXPECT_EQ(t.TokenKind(), TDSLTokenKind::tkEndScript);
}

TEST(DSLFormat, DeepNestingEndsTheLoadWithAnError) {
  for (const char* type : {"action.fmt", "no.such.type"}) {
    std::string text = "project\r\nbegin\r\n";
    for (int i = 0; i < 300; ++i) text += std::string(type) + "\r\nbegin\r\n";
    EXPECT_EQ(ErrorOf(text), "Objects are nested more than 256 deep.") << type;
  }
  // 200 levels still read.
  std::string text = "project\r\nbegin\r\n";
  for (int i = 0; i < 200; ++i) text += "action.fmt\r\nbegin\r\n";
  for (int i = 0; i < 200; ++i) text += "end\r\n";
  auto p = ReadText(text + "end");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->Children.size(), 1u);
}

// A NUL would end the text where it stands and drop the rest: the load fails and names its place.
TEST(DSLFormat, ANulCharacterFailsTheLoadWithItsPlace) {
  using namespace std::string_literals;
  struct TCase {
    std::string Text;
    std::string Message;
  };
  const std::string head = "Error parsing project. Errors Reported: Error 1 ";
  const TCase cases[] = {
      {"project\r\nbegin\r\n  name = a\0b\r\nend"s, head + "[3],[11] The text holds a NUL character.\r\n"},
      {"project\r\nbegin\r\n  name = ab\r\n\0  count = 2\r\nend"s, head + "[4],[1] The text holds a NUL character.\r\n"},
      {"\0project\r\nbegin\r\nend"s, head + "[1],[1] The text holds a NUL character.\r\n"},
      {"project\nbegin\r  name = \"zo\xC3\xAB\0\"\r\nend"s, head + "[3],[14] The text holds a NUL character.\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.Text), c.Message);
}

// Whatever the bytes, a load that fails says why: kwcmd prints the message and nothing else.
TEST(DSLFormat, RandomBytesLoadOrFailWithAReason) {
  RegisterFormatTestClasses();
  std::mt19937 random(20261219);
  const std::string heads[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "project\r\nbegin\r\n", "project\r\nbegin\r\n  name = \""};
  for (int i = 0; i < 400; ++i) {
    std::string bytes = heads[static_cast<size_t>(i) % std::size(heads)];
    size_t length = random() % 300;
    for (size_t k = 0; k < length; ++k) bytes += static_cast<char>(random() % 256);
    std::istringstream in(bytes);
    try {
      TDSLProjectReader(kw8, &TFmtProject::StaticClassInfo()).LoadFromStream(in);
    } catch (const Exception& e) {
      // A NUL inside the message would end it where a host prints it.
      const std::string& message = e.Message();
      EXPECT_EQ(message.find('\0'), std::string::npos) << "bytes " << i;
      EXPECT_GT(std::string_view(e.what()).size(), std::string_view("Error parsing project. Errors Reported: ").size())
          << "bytes " << i << ": " << message;
    }
  }
}
