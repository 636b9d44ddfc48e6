/*
 * Parses texts with references against a fake resolver and checks the syntax tree, the error
 * reports and the ranges of the nodes. The fixture's Parse sets up a resolver over World, runs the
 * parser and makes sure that the resolver's depth is back at zero; Dump and Errors then turn the
 * result into strings to compare. Other tests build the parser themselves, to use it twice, to see
 * it throw, or to choose the reader. Two of them compare a quick way through plain text with a
 * parse that takes the long way, which must give the same result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "Core/Kennet/KennetTestWorld.h"
#include "Core/Parsing/ForwardingTextReader.h"
#include "Core/Parsing/Orvel.Lexing.TextReader.h"

using namespace KennetTest;

namespace {

using N = TKennetASTNodeType;
using E = TKennetParserErrorType;

class KennetParserTest : public testing::Test {
protected:
  // Each call gets a new resolver, so what a test adds to World has to be added before it. The
  // resolver stays in the member for the test to look at. Null options leave both kinds of
  // reference switched on.
  std::shared_ptr<IKennetParseData> Parse(const std::string& text, std::shared_ptr<IKennetParserOptions> options = nullptr) {
    Resolver = std::make_shared<TFakeResolver>(World);
    TKennetParser parser(std::move(options), Resolver, nullptr);
    auto result = parser.Parse(text);
    // Whatever the parser opens on the resolver it must close again, on failing texts as well;
    // each test that goes through Parse checks this.
    EXPECT_EQ(Resolver->Depth, 0) << text;
    return result;
  }
  // Joins the descriptions in the order of the reports with a bar between them; no errors give an
  // empty string.
  std::string Errors(const IKennetParseData& data) {
    std::string s;
    for (int i = 0; i < data.Errors().Count(); ++i) {
      if (i) s += "|";
      s += data.Errors().Items(i)->ErrorDescription();
    }
    return s;
  }

  TWorld World = TWorld::Standard();
  std::shared_ptr<TFakeResolver> Resolver;
};

TEST_F(KennetParserTest, ReferencesEscapesAndCalls) {
  struct Case {
    const char* text;
    // The tree as Dump writes it. Each argument of a call has its own brackets, literals stand in
    // single quotes, and Var! marks a reference written with an exclamation mark. Plain text
    // outside references leaves no node, so abc gives an empty string.
    const char* tree;
  };
  // Only $$( is an escape for the dollar form; $$A and $5 are plain text. Blanks around an
  // unquoted argument are dropped, those inside quotes are kept. An empty argument still counts:
  // SubString(,2) gives [] and then ['2']. Round and square brackets both enclose arguments, and a
  // dot before the closing token is accepted. Parentheses can also belong to a name, as in
  // ProgramFiles(x86).
  const Case cases[] = {
      {"abc", ""},
      {"", ""},
      {"%A%", "Var(name:A)"},
      {"$(A)", "Var(name:A)"},
      {"n=%Count% and $(B)!", "Var(name:Count), Var(name:B)"},
      {"%!T%", "Var!(name:T)"},
      {"a!b%!A%", "Var!(name:A)"},
      {"50%%", "esc:%"},
      {"%%A%%", "esc:%, esc:%"},
      {"$$(A)", "esc:$("},
      {"$$A $5 $(A)", "Var(name:A)"},
      {"%S.SubString(2,3)%", "Var(name:S fn:SubString['2']['3'])"},
      {"%S.SubString( 2 , 3 )%", "Var(name:S fn:SubString['2']['3'])"},
      {"%S.SubString[2,3]%", "Var(name:S fn:SubString['2']['3'])"},
      {"%N.Trim().ToUpper()%", "Var(name:N fn:Trim fn:ToUpper)"},
      {"%N.Trim.ToUpper%", "Var(name:N fn:Trim fn:ToUpper)"},
      {"%n.trim().toupper()%", "Var(name:n fn:trim fn:toupper)"},
      {"%S.Trim().%", "Var(name:S fn:Trim)"},
      // A member that is not a function, with or without an empty argument list.
      {"%S.Length%", "Var(name:S prop:Length)"},
      {"%S.Length( )%", "Var(name:S prop:Length( ))"},
      {"$(S.Trim().Length())", "Var(name:S fn:Trim prop:Length())"},
      {"%ProgramFiles(x86)%", "Var(name:ProgramFiles(x86))"},
      {"$(ProgramFiles(x86))", "Var(name:ProgramFiles(x86))"},
      {"%a.b%", "Var(name:a.b)"},
      {"%Env.Path%", "Var(ns:Env name:Path)"},
      {"%!Env.Path%", "Var(ns:Env name:Path)"},
      {"$(Project.A.Trim())", "Var(ns:Project name:A fn:Trim)"},
      {"%KW.Name%", "Obj(obj:KW prop:Name)"},
      {"%KW%", "Obj(obj:KW)"},
      {"%KW.Name.%", "Obj(obj:KW prop:Name)"},
      {"%KW.Format(1, 2)%", "Obj(obj:KW fn:Format['1']['2'])"},
      {"$(Props.Item[x])", "Obj(obj:Props fn:Item['x'])"},
      {"$(Props.Value)", "Obj(obj:Props prop:Value)"},
      {"%S.SubString(%Count%,$(B))%", "Var(name:S fn:SubString[Var(name:Count)][Var(name:B)])"},
      {"%S.SubString(x%Count%y,2)%", "Var(name:S fn:SubString['x' Var(name:Count) 'y']['2'])"},
      {"%S.SubString(%%,$$()%", "Var(name:S fn:SubString[esc:%][esc:$(])"},
      // Quoted arguments are taken literally; a backslash escapes the quote and itself.
      {"%S.Contains('a,b%')%", "Var(name:S fn:Contains['a,b%'])"},
      {"%S.Contains(\"x\\\"y\\\\z\")%", "Var(name:S fn:Contains['x\"y\\z'])"},
      {"%S.Contains('  two  spaces ')%", "Var(name:S fn:Contains['  two  spaces '])"},
      {"%S.Contains(\"it's\", 'say \"hi\"')%", "Var(name:S fn:Contains['it's']['say \"hi\"'])"},
      {"%S.SubString(,2)%", "Var(name:S fn:SubString[]['2'])"},
  };
  for (const Case& c : cases) {
    auto result = Parse(c.text);
    EXPECT_EQ(Dump(result->GetAST(), c.text), c.tree) << c.text;
    // The errors are checked apart from the tree because a failed parse returns a tree too.
    EXPECT_EQ(Errors(*result), "") << c.text;
  }
}

TEST_F(KennetParserTest, ErrorMessagesWithTheirPositions) {
  struct Case {
    const char* text;
    const char* error;
    // All count from 1, in UTF-16 code units, and endOffset is one past the last unit. The space
    // in %My Var% is the fourth unit, so its range runs from 4 to 5. An error at the end of the
    // text has an empty range, such as 15 to 15.
    int startOffset, startLine, startChar, endOffset;
  };
  // The range and the caret can differ. For %Unknown% the range covers the name, 2 to 9, while the
  // caret stands after it, where the closing token was reached. In %S.x.y% the variable S exists
  // but x is not one of its members, so the whole dotted name is looked up and reported. In %S.%
  // the closing percent sign is taken as the name of the member.
  const Case cases[] = {
      {"%", "[Expression Error]: Empty Variable Reference. [\u2038%]", 1, 1, 1, 2},
      {"ab %", "[Expression Error]: Empty Variable Reference. [ab \u2038%]", 4, 1, 4, 5},
      {"%My Var%", "[Expression Error]: Expected . or % but got \" \". [%My\u2038 Var%]", 4, 1, 4, 5},
      {"$(My Var)", "[Expression Error]: Expected . or ) but got \" \". [$(My\u2038 Var)]", 5, 1, 5, 6},
      {"%Unknown%", "[Expression Error]: Variable\\Object \"Unknown\" does not exist! [%Unknown\u2038%]", 2, 1, 2, 9},
      {"x %Unknown", "[Expression Error]: Expected . or % but got \"EOF\". [x %Unknown\u2038]", 11, 1, 11, 11},
      {"%A)%", "[Expression Error]: Expected . or % but got \")\". [%A\u2038)%]", 3, 1, 3, 4},
      {"% A%", "[Expression Error]: Variable\\Object \" \" does not exist! [%\u2038 A%]", 2, 1, 2, 3},
      {"%.%", "[Expression Error]: Variable\\Object \".\" does not exist! [%\u2038.%]", 2, 1, 2, 3},
      {"%S.Length(2)%", "[Expression Error]: Expected ) but got \"2\". [%S.Length(\u20382)%]", 11, 1, 11, 12},
      {"%S.x.y%", "[Expression Error]: Variable\\Object \"S.x.y\" does not exist! [%S.x.y\u2038%]", 2, 1, 2, 7},
      {"%S.%", "[Expression Error]: Property \"%\" does not exist! [%S.\u2038%]", 4, 1, 4, 5},
      {"%S.Trim()x%", "[Expression Error]: Expected . or % but got \"x\". [%S.Trim()\u2038x%]", 10, 1, 10, 11},
      {"%S.Trim..%", "[Expression Error]: Expected text but got [.] [%S.Trim.\u2038.%]", 9, 1, 9, 10},
      {"%KW.Nope%", "[Expression Error]: Property \"Nope\" does not exist! [%KW.\u2038Nope%]", 5, 1, 5, 9},
      {"%KW x%", "[Expression Error]: Expected . or % but got \" \". [%KW\u2038 x%]", 4, 1, 4, 5},
      {"%KW.Name()%", "[Expression Error]: Expected . but got \"(\". [%KW.Name\u2038()%]", 9, 1, 9, 10},
      {"%Env%", "[Expression Error]: Expected . but got \"%\". [%Env\u2038%]", 5, 1, 5, 6},
      {"%Env..%", "[Expression Error]: Variable\\Object \".\" does not exist! [%Env.\u2038.%]", 6, 1, 6, 7},
      {"%S.SubString(1 2)%", "[Expression Error]: Expected , or ) but got \"2\". [%S.SubString(1 \u20382)%]", 16, 1, 16, 17},
      {"%S.SubString(1", "[Expression Error]: Expected ) but got \"EOF\". [%S.SubString(1\u2038]", 15, 1, 15, 15},
      {"%S.SubString[1)%", "[Expression Error]: Variable\\Object \")\" does not exist! [%S.SubString[1\u2038)%]", 15, 1, 15, 16},
      {"%S.Contains('a\nb')%", "[Expression Error]: Unexpected line ending. [%S.Contains('a\u2038\nb')%]", 15, 1, 15, 16},
      {"%S.Contains('a\\b')%", "[Expression Error]: Unexpected escape character [b] [%S.Contains('a\\\u2038b')%]", 16, 1, 16, 17},
      {"%S.Contains(a.b)%", "[Expression Error]: Variable\\Object \".\" does not exist! [%S.Contains(a\u2038.b)%]", 14, 1, 14, 15},
  };
  for (const Case& c : cases) {
    auto result = Parse(c.text);
    // The ASSERT guards the access to the first report below, and the exact count shows that one
    // mistake does not cause further reports.
    ASSERT_EQ(result->Errors().Count(), 1) << c.text << " " << Errors(*result);
    auto error = result->Errors().Items(0);
    EXPECT_EQ(error->ErrorDescription(), c.error) << c.text;
    const TTextPositionRange& range = error->TextPositionRange();
    EXPECT_EQ(range.GetStartPosition().GetOffset(), c.startOffset) << c.text;
    EXPECT_EQ(range.GetStartPosition().GetLine(), c.startLine) << c.text;
    EXPECT_EQ(range.GetStartPosition().GetCharacter(), c.startChar) << c.text;
    EXPECT_EQ(range.GetEndPosition().GetOffset(), c.endOffset) << c.text;
  }
}

TEST_F(KennetParserTest, ErrorKindsOfTheReports) {
  struct Case {
    const char* text;
    E kind;
  };
  // Most texts come from the table of messages above. The last one has a lone CR within quotes,
  // which counts as a line ending just as LF does. A text that stops inside an argument list
  // reports a missing closing token.
  const Case cases[] = {{"%", E::EmptyVariableReference},       {"%My Var%", E::ExpectedPeriodOrClosingToken},
                        {"%Unknown%", E::UnknownVariableOrObject}, {"%KW.Nope%", E::UnknownProperty},
                        {"%S.Trim..%", E::ExpectedText},         {"%KW.Name()%", E::ExpectedPeriod},
                        {"%S.SubString(1 2)%", E::ExpectedCommaOrCloseParen},
                        {"%S.SubString(1", E::ExpectedClosingToken},
                        {"%S.Contains('a\\b')%", E::UnexpectedEscape},
                        {"%S.Contains('a\rb')%", E::UnexpectedLineEnding}};
  for (const Case& c : cases) {
    auto result = Parse(c.text);
    ASSERT_EQ(result->Errors().Count(), 1) << c.text;
    EXPECT_EQ(result->Errors().Items(0)->ErrorType(), c.kind) << c.text;
  }
}

// The reference still gets its node, so a caller that does not raise shows the name.
TEST_F(KennetParserTest, AnUnknownNameKeepsItsNodeWithoutAVariable) {
  auto result = Parse("x%Unknown%");
  auto& refs = result->GetAST()->GetChildNodes();
  ASSERT_EQ(refs.Count(), 1);
  auto var = std::dynamic_pointer_cast<IASTVariableExpressionNode>(refs[0]);
  EXPECT_EQ(var->GetNameNode()->GetName(), "Unknown");
  // A node without a variable is a normal result after a failure, so code that walks the tree has
  // to allow for null here.
  EXPECT_EQ(var->GetVariable(), nullptr);
  // The node's range includes both percent signs: x is unit 1, the nine units of %Unknown% are 2
  // to 10, and the end is one past them.
  EXPECT_EQ(refs[0]->GetTextRange().ToString(), "(2,11)");
}

TEST_F(KennetParserTest, AFailedReferenceEndsTheParse) {
  auto result = Parse("%Foo% and %Bar%");
  // Foo keeps its node although it is unknown; Bar gets none, because reading stopped before it.
  EXPECT_EQ(Dump(result->GetAST(), "%Foo% and %Bar%"), "Var(name:Foo)");
  EXPECT_EQ(result->Errors().Count(), 1);
  // An error at a closing token that ends the text lets the parse go on.
  result = Parse("%Unknown%%");
  // Both reports are kept in the order of the text: first the unknown name, then the last percent
  // sign, which opens a reference with nothing in it.
  EXPECT_EQ(Errors(*result),
            "[Expression Error]: Variable\\Object \"Unknown\" does not exist! [%Unknown\u2038%%]|"
            "[Expression Error]: Empty Variable Reference. [%Unknown%\u2038%]");
}

TEST_F(KennetParserTest, PositionsCountUtf16CodeUnitsAndLines) {
  // "é" is one code unit, the emoji two; the line end starts line 2.
  const std::string text = "\xC3\xA9\xF0\x9F\x98\x80\r\n %Unknown%";
  auto result = Parse(text);
  ASSERT_EQ(result->Errors().Count(), 1);
  const TTextPosition& start = result->Errors().Items(0)->TextPositionRange().GetStartPosition();
  EXPECT_EQ(start.GetOffset(), 8);
  EXPECT_EQ(start.GetLine(), 2);
  EXPECT_EQ(start.GetCharacter(), 3);
  EXPECT_EQ(start.GetByteOffset(), 10);
  auto ref = result->GetAST()->GetChildNodes()[0];
  EXPECT_EQ(ref->GetStartTextPosition().GetOffset(), 7);
  EXPECT_EQ(ref->GetStartTextPosition().GetByteOffset(), 9);
  EXPECT_EQ(ref->GetEndTextPosition().GetOffset(), 16);
  EXPECT_EQ(ref->GetEndTextPosition().GetByteOffset(), 18);
  // The context never cuts a character in two.
  result = Parse(std::string(30, 'x') + "\xF0\x9F\x98\x80" + "%" + std::string(30, 'y') + "\xF0\x9F\x98\x80 %");
  ASSERT_EQ(result->Errors().Count(), 1);
  // The context of a message is cut to a limited length. A cut by bytes could fall inside one of
  // the four-byte emoji and leave text that is not valid UTF-8.
  EXPECT_TRUE(IsValidUtf8(result->Errors().Items(0)->ErrorDescription()));
}

TEST_F(KennetParserTest, IgnoredReferenceKindsArePlainText) {
  auto ignoreDollar = std::make_shared<TKennetParserOptions>();
  ignoreDollar->SetIgnoreDollarExpressions(true);
  // With the dollar form ignored, $$( is no escape either, so B is the only node.
  auto result = Parse("$(A) %B% $$(", ignoreDollar);
  EXPECT_EQ(Dump(result->GetAST(), ""), "Var(name:B)");
  EXPECT_FALSE(result->HasErrors());

  auto ignorePercent = std::make_shared<TKennetParserOptions>();
  ignorePercent->SetIgnorePercentExpressions(true);
  // The lone percent sign at the end would be an empty reference if that form were read; ignored,
  // it causes no error.
  result = Parse("%A% $(B) 100%", ignorePercent);
  EXPECT_EQ(Dump(result->GetAST(), ""), "Var(name:B)");
  EXPECT_FALSE(result->HasErrors());
}

TEST_F(KennetParserTest, ResolvedVariablesAreAttached) {
  auto result = Parse("%Env.Path% %A% $(Project.A)");
  auto& refs = result->GetAST()->GetChildNodes();
  ASSERT_EQ(refs.Count(), 3);
  auto env = std::dynamic_pointer_cast<IASTVariableExpressionNode>(refs[0]);
  ASSERT_NE(env->GetVariable(), nullptr);
  EXPECT_EQ(env->GetVariableName(), "Path");
  // An environment variable named through its namespace reads its default value.
  EXPECT_TRUE(std::dynamic_pointer_cast<IVariableDescriptor>(env->GetDescriptor())->GetUseDefault());
  EXPECT_EQ(env->GetDisplayText(), "Variable : Path Scope    : Environment");
  EXPECT_EQ(env->ToString(), "VariableExpression \"Path\"");

  auto a = std::dynamic_pointer_cast<IASTVariableExpressionNode>(refs[1]);
  // The same kind of variable named without its namespace is read by its current value, so the
  // flag stays off.
  EXPECT_FALSE(std::dynamic_pointer_cast<IVariableDescriptor>(a->GetDescriptor())->GetUseDefault());
  EXPECT_EQ(a->GetDisplayText(), "Variable : A Scope    : Project");
  auto projectA = std::dynamic_pointer_cast<IASTVariableExpressionNode>(refs[2]);
  EXPECT_NE(projectA->GetVariable(), a->GetVariable()); // the namespace's own A

  // Calls carry the descriptor of the function the resolver found.
  result = Parse("%S.SubString(2,3)%");
  // The first child of a reference is its name and the calls follow it, so SubString is child 1.
  auto& children = result->GetAST()->GetChildNodes()[0]->GetChildNodes();
  auto call = std::dynamic_pointer_cast<IASTFunctionExpressionNode>(children[1]);
  ASSERT_NE(call, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<IFunctionDescriptor>(call->GetDescriptor()), nullptr);
  // The arguments hang directly under the call, one node for each here.
  EXPECT_EQ(call->GetChildNodeCount(), 2);
  EXPECT_EQ(children[1]->GetParentNode(), result->GetAST()->GetChildNodes()[0]);
}

TEST_F(KennetParserTest, ADottedVariableNameTakesOverTheCallsReadBeforeIt) {
  // S and its function Trim both exist, so the parser has taken Trim for a call by the time it
  // meets X. The longer name must then replace what was read, or the dump would still show
  // fn:Trim.
  World.AddVariable("S.Trim.X");
  auto result = Parse("%S.Trim.X%");
  EXPECT_EQ(Dump(result->GetAST(), ""), "Var(name:S.Trim.X)");
  EXPECT_FALSE(result->HasErrors());
  auto var = std::dynamic_pointer_cast<IASTVariableExpressionNode>(result->GetAST()->GetChildNodes()[0]);
  EXPECT_EQ(var->GetVariableName(), "S.Trim.X");
}

TEST_F(KennetParserTest, AResolverFailureLeavesTheResolverBalanced) {
  // The fixture's Parse is not used here: its depth check would be skipped by the exception, and
  // the same parser has to be called a second time.
  Resolver = std::make_shared<TFakeResolver>(World);
  TKennetParser parser(nullptr, Resolver, nullptr);
  // Boom makes the fake resolver throw while the argument of SubString is being read, so the
  // exception passes through a call and a reference that are still open. The parser has to close
  // both on the resolver on the way out.
  EXPECT_THROW(parser.Parse("%S.SubString(%Boom%)%"), EFakeResolveError);
  EXPECT_EQ(Resolver->Depth, 0);
  // The parser can be used again.
  EXPECT_EQ(Dump(parser.Parse("%A%")->GetAST(), ""), "Var(name:A)");
}

TEST_F(KennetParserTest, DeepNestingIsAnErrorNotAStackOverflow) {
  std::string text;
  // Each round opens a reference inside the argument of the one before it, and none is ever
  // closed. The parser must give up at its limit with a single report instead of recursing 5000
  // levels down.
  for (int i = 0; i < 5000; ++i) text += "%S.SubString(";
  auto result = Parse(text);
  ASSERT_EQ(result->Errors().Count(), 1);
  EXPECT_EQ(result->Errors().Items(0)->ErrorType(), E::TooDeeplyNested);
  EXPECT_NE(result->Errors().Items(0)->ErrorDescription().find("References nested more than 64 deep."), std::string::npos);
  // Nesting within the limit parses.
  text.clear();
  // One less than the limit, because the %A% in the middle is a level too: 63 calls and the
  // variable make the 64 that are allowed. SubString gets a single argument here, which the parser
  // accepts; it does not check the number of arguments.
  for (int i = 0; i < TKennetParser::kMaxNesting - 1; ++i) text += "%S.SubString(";
  text += "%A%";
  for (int i = 0; i < TKennetParser::kMaxNesting - 1; ++i) text += ")%";
  EXPECT_FALSE(Parse(text)->HasErrors());
}

// A text that cannot hold a reference is not tokenised; its result must be the full parse's.
TEST_F(KennetParserTest, PlainTextShortcutGivesTheFullParsesResult) {
  const std::string texts[] = {"",        "abc",      "a\r\nb",     "a\rb\n",  "line\r\n", "\xC3\xA9\xF0\x9F\x98\x80x",
                               "a$b$$c",  "tab\there", std::string("a\0%b%", 5), std::string("\0", 1), "$ (x)", "a b  c"};
  for (const std::string& text : texts) {
    // The text with a NUL has percent signs behind it and still counts as plain, because the NUL
    // ends the text.
    ASSERT_FALSE(TKennetParser::MayHoldReferences(text, false, false)) << text;
    auto resolver = std::make_shared<TFakeResolver>(World);
    TKennetParser parser(nullptr, resolver, nullptr);
    // The overload for a string view can take the shortcut, the one for a reader does the full
    // parse. Both run on one parser, so nothing of the first may carry over into the second.
    auto quick = parser.Parse(std::string_view(text));
    auto full = parser.Parse(std::make_shared<TTextReader>(text));
    EXPECT_EQ(quick->GetRange().ToString(), full->GetRange().ToString()) << text;
    EXPECT_EQ(quick->GetAST()->GetTextPositionRange().ToString(), full->GetAST()->GetTextPositionRange().ToString()) << text;
    // Compared on its own because the printed range shows character, line and offset but no byte
    // offset.
    EXPECT_EQ(quick->GetAST()->GetEndTextPosition().GetByteOffset(), full->GetAST()->GetEndTextPosition().GetByteOffset()) << text;
    EXPECT_EQ(full->GetAST()->GetChildNodeCount(), 0);
    // Neither way may ask the resolver anything when there is no reference.
    EXPECT_EQ(resolver->Resolutions, 0);
  }
  EXPECT_TRUE(TKennetParser::MayHoldReferences("50%", false, false));
  EXPECT_TRUE(TKennetParser::MayHoldReferences("x$(", false, false));
  // The second argument switches off the dollar form and the third the percent form; a text
  // holding only the form that is switched off counts as plain.
  EXPECT_FALSE(TKennetParser::MayHoldReferences("50%", false, true));
  EXPECT_FALSE(TKennetParser::MayHoldReferences("x$(", true, false));
}

namespace {

// Every node's range with its byte offsets, depth first.
std::string Ranges(const std::shared_ptr<IASTKennetNodeBase>& node) {
  // The byte offsets are added by hand because the printed range leaves them out, and a scan could
  // get them wrong while the other numbers agree.
  std::string s = node->GetTextPositionRange().ToString() + std::to_string(node->GetStartTextPosition().GetByteOffset()) + "-" +
                  std::to_string(node->GetEndTextPosition().GetByteOffset()) + ";";
  if (node->GetChildNodeCount() > 0)
    for (const auto& child : node->GetChildNodes()) s += Ranges(child);
  return s;
}

} // namespace

// Moving over plain text in one scan gives the tree, the ranges, the errors (with the tokens
// around them) and the range of a parse that reads every token.
TEST_F(KennetParserTest, PlainTextScanGivesTheTokenByTokenResult) {
  const std::string texts[] = {"Building %A% %B%.%Count% for $(S) done.",
                               "a!b %A%",
                               "x !%A% !!%A% !ab%A% a!!%A%",
                               "tab\t %A%\t\t%",
                               "line one\r\nline two %A%\rthree\n%B%\n",
                               "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80 %A%\xF0\x9F\x98\x80%Unknown%",
                               "quotes ' and \" and [x] (y), z. back\\slash %A%",
                               "ends with a lone %",
                               "50%% of $$( and $5 then %My Var% never read",
                               "words before an error %S.Nope(%",
                               std::string("text\0 %A%", 10),
                               "\xFF\xC3 broken %A% \xE2\x82",
                               "%A%plain%B%"};
  // A "%" at the end is an empty reference, whose message shows the last plain token before it
  // and as much of the text before that as the token leaves room for.
  const std::string endings[] = {"x !", "x !!", "a!!", " !ab", "tab\t ", "wide \xC3\xA9t\xF0\x9F\x98\x80", "quote '",
                                 "quote \"", "(y)", "z.", "back\\", "[x]", "a,", "US$", "$$", "line\r\nnext", "cr\r", "a b  c"};
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  // The long lead-in puts each ending right before the failing percent sign, where the message
  // quotes it. Without enough words before it, a context of the wrong length would go unnoticed.
  for (const std::string& ending : endings) all.push_back("%A% and then words enough to fill the context of a message " + ending + "%");
  for (const std::string& text : all) {
    // The two low bits stand for the two switches, so 0 reads both forms, 1 ignores the dollar
    // form, 2 the percent form and 3 both.
    for (int flags = 0; flags < 4; ++flags) {
      auto options = std::make_shared<TKennetParserOptions>();
      options->SetIgnoreDollarExpressions(flags & 1);
      options->SetIgnorePercentExpressions(flags & 2);
      TKennetParser parser(options, std::make_shared<TFakeResolver>(World), nullptr);
      auto scanned = parser.Parse(std::make_shared<TTextReader>(text));
      // The reader decides the way taken: the parser scans ahead in a plain TTextReader, but goes
      // token by token through the forwarding one.
      auto stepped = parser.Parse(std::make_shared<KWParsingTest::TForwardingReader>(text));
      EXPECT_EQ(Dump(scanned->GetAST(), text), Dump(stepped->GetAST(), text)) << text << " " << flags;
      EXPECT_EQ(Ranges(scanned->GetAST()), Ranges(stepped->GetAST())) << text << " " << flags;
      // The descriptions hold the text around the error, so this also compares the tokens the
      // parser remembered while it scanned.
      EXPECT_EQ(Errors(*scanned), Errors(*stepped)) << text << " " << flags;
      EXPECT_EQ(scanned->GetRange().ToString(), stepped->GetRange().ToString()) << text << " " << flags;
    }
  }
}

// Inputs the fuzzer found: after a failure, nodes ended before their children, or past a NUL
// that ended the text.
TEST_F(KennetParserTest, NodeRangesNestAlsoAfterFailures) {
  // A std::function and not auto, because the lambda calls itself through this name. The ASSERT
  // macros return from the current call only, so after a failure in a child the walk goes on with
  // the next node.
  std::function<void(const std::shared_ptr<IASTKennetNodeBase>&, const std::string&)> check =
      [&](const std::shared_ptr<IASTKennetNodeBase>& node, const std::string& text) {
        int64_t start = node->GetStartTextPosition().GetByteOffset(), end = node->GetEndTextPosition().GetByteOffset();
        ASSERT_LE(start, end) << text;
        // No node may end behind the text, and the text ends at its first NUL if it has one,
        // otherwise at its size.
        ASSERT_LE(end, static_cast<int64_t>(text.find('\0') == std::string::npos ? text.size() : text.find('\0'))) << text;
        if (node->GetChildNodeCount() == 0) return;
        // The lowest byte at which the next child may start. It moves to the end of each child, so
        // children must come in order, must not overlap and must stay within their parent.
        int64_t at = start;
        for (const auto& child : node->GetChildNodes()) {
          ASSERT_GE(child->GetStartTextPosition().GetByteOffset(), at) << text;
          check(child, text);
          at = child->GetEndTextPosition().GetByteOffset();
        }
        ASSERT_LE(at, end) << text;
      };
  const std::string texts[] = {"%My Var%", "%KW.Format(1, KW%", std::string("%N.Trim()\0%!.Trim()%", 20),
                               "%S.SubString(%Bad x%)%", std::string("%S.Contains('a\0", 15)};
  for (const std::string& text : texts) {
    auto result = Parse(text);
    // The ranges are of interest after a failure, so a text that parses cleanly would test nothing
    // here.
    EXPECT_TRUE(result->HasErrors()) << text;
    check(result->GetAST(), text);
  }
}

TEST_F(KennetParserTest, UndefinedKindsRaise) {
  TKennetParser parser(nullptr, std::make_shared<TFakeResolver>(World), nullptr);
  try {
    parser.GetErrorString(static_cast<E>(99), "", "");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "GetErrorString - Undefined error type [99].");
  }
  try {
    parser.CreateNode(N::Unknown, TTextPosition());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unknown node type passed to TKennetParser.");
  }
  // Unlike an unknown kind, which throws, this kind gives null, so a caller of CreateNode has to
  // expect both.
  EXPECT_EQ(parser.CreateNode(N::CollectionIndex, TTextPosition()), nullptr);
  EXPECT_EQ(parser.CreateNode(N::Literal, TTextPosition(3, 2, 1))->GetStartTextPosition().GetOffset(), 3);

  auto source = std::make_shared<TSourceASTNode>();
  try {
    // The source node's list refuses a literal while adding it, and the count of 0 below shows
    // that nothing was left behind. An escape is one of the kinds it accepts.
    source->GetChildNodes().Add(std::make_shared<TLiteralNode>("x"));
    FAIL();
  } catch (const EArgumentException& e) {
    EXPECT_EQ(e.Message(), "Only variable, object, or escapes can be added to the source node.");
  }
  EXPECT_EQ(source->GetChildNodeCount(), 0);
  source->GetChildNodes().Add(std::make_shared<TEscapedNode>("%"));
  EXPECT_EQ(source->GetChildNodeCount(), 1);
}

TEST(KennetNodeTest, QuotedTextNodesDropTheirQuotes) {
  // Each quote of the given kind is dropped, also the doubled pair in the middle, so 'a''b'
  // becomes ab and not a'b.
  TQuotedTextNode single("'a''b'", '\'');
  EXPECT_EQ(single.GetStringLiteral(), "ab");
  EXPECT_EQ(single.GetNodeType(), N::SingleQuotedText);
  // The quote character passed in decides the kind of the node.
  TQuotedTextNode dbl("\"x\"", '"');
  EXPECT_EQ(dbl.GetNodeType(), N::DoubleQuotedText);
  EXPECT_EQ(dbl.ToString(), "DoubleQuotedText");
}

} // namespace
