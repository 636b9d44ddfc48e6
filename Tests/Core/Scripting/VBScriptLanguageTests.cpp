#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Lexer.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

using namespace Orvel;
using namespace Orvel::VBScript;

namespace {

// The tokens of a text as "kind:text" ("N" name, "#" number or date with its value as text,
// "S" string, "O" operator, "|" line end, ":" colon).
std::string Tokens(const std::string& text) {
  std::string out;
  for (const auto& t : Tokenize(text)) {
    if (!out.empty()) out += ' ';
    switch (t.Kind) {
      case TVBTokenKind::Name: out += "N:" + t.Text; break;
      case TVBTokenKind::Number:
      case TVBTokenKind::Date: out += "#:" + ToText(t.Value); break;
      case TVBTokenKind::String: out += "S:" + t.Text; break;
      case TVBTokenKind::Operator: out += "O:" + t.Text; break;
      case TVBTokenKind::NewLine: out += "|"; break;
      case TVBTokenKind::Colon: out += ":"; break;
      case TVBTokenKind::EndOfText: out += "$"; break;
    }
  }
  return out;
}

int CompileError(const std::string& text, int& line, int& column) {
  try {
    Tokenize(text);
  } catch (const EVBCompileError& e) {
    line = e.Line();
    column = e.Column();
    return e.Number();
  }
  return 0;
}

} // namespace

TEST(VBScriptLexerTest, TokensOfTheLanguage) {
  const struct {
    const char* Text;
    const char* Tokens;
  } cases[] = {
      {"a = 1 ' comment\nb", "N:a O:= #:1 | N:b $"},
      {"a = 1 Rem comment : not a statement\nREM x\nb", "N:a O:= #:1 | | N:b $"},
      {"Remark = 1", "N:Remark O:= #:1 $"},
      {"x = 1 + _\n    2", "N:x O:= #:1 O:+ #:2 $"},
      {"a_b = 1 : c", "N:a_b O:= #:1 : N:c $"},
      {"s = \"say \"\"hi\"\"\"", "N:s O:= S:say \"hi\" $"},
      {"&H1F &o17 &10 &HFFFF &H10000", "#:31 #:15 #:8 #:-1 #:65536 $"},
      {"1.5e3 .5 2E-1 3 e", "#:1500 #:0.5 #:0.2 #:3 N:e $"},
      {"a<>b c<=d e>=f g=<h", "N:a O:<> N:b N:c O:<= N:d N:e O:>= N:f N:g O:<= N:h $"},
      {"[my var] = 1", "N:my var O:= #:1 $"},
  };
  for (const auto& c : cases) EXPECT_EQ(Tokens(c.Text), c.Tokens) << c.Text;

  // Keywords and names without regard to case; whether a blank stands before a token.
  const auto t = Tokenize("IF x.Y (1)");
  EXPECT_TRUE(t[0].Is(TVBKeyword::kwIf));
  EXPECT_FALSE(t[2].SpaceBefore) << "the dot of a member";
  EXPECT_TRUE(t[4].SpaceBefore) << "the parenthesis after a blank";
}

TEST(VBScriptLexerTest, DateLiteralsInBothOrders) {
  const auto tokens = Tokenize("#1/2/2003# #2003-01-02# #2003-01-02 13:45:30# #1/2/2003 1:45 PM# #13:45#");
  ASSERT_EQ(tokens.size(), 6u);
  const TDateTime day = EncodeDate(2003, 1, 2);
  EXPECT_DOUBLE_EQ(tokens[0].Value.AsDateTime(), day) << "month first";
  EXPECT_DOUBLE_EQ(tokens[1].Value.AsDateTime(), day);
  EXPECT_DOUBLE_EQ(tokens[2].Value.AsDateTime(), day + EncodeTime(13, 45, 30, 0));
  EXPECT_DOUBLE_EQ(tokens[3].Value.AsDateTime(), day + EncodeTime(13, 45, 0, 0));
  EXPECT_DOUBLE_EQ(tokens[4].Value.AsDateTime(), EncodeTime(13, 45, 0, 0));
  EXPECT_EQ(tokens[0].Value.VarType(), varDate);
}

TEST(VBScriptLexerTest, ErrorsNameTheirPlaceFromOne) {
  const struct {
    const char* Text;
    int Number, Line, Column;
  } cases[] = {
      {"x = \"open", 1033, 1, 5},
      {"x = 1\n  y = $", 1032, 2, 7},
      {"x = 12abc", 1031, 1, 5},
      {"x = #13/45/2003#", 1002, 1, 5},
      {"x = #1/2/2003", 1032, 1, 5},
      {"s = \"\u00e4\u00f6\" $", 1032, 1, 10},
  };
  for (const auto& c : cases) {
    int line = 0, column = 0;
    EXPECT_EQ(CompileError(c.Text, line, column), c.Number) << c.Text;
    EXPECT_EQ(line, c.Line) << c.Text;
    EXPECT_EQ(column, c.Column) << c.Text << " (columns count characters)";
  }
}

TEST(VBScriptInterpreterTest, ErrorsCarryTheStatementsPosition) {
  TVBInterpreter vb;
  try {
    vb.Execute("Dim a\na = 1\nSub S\n  a = a / 0\nEnd Sub\n    S\n");
    FAIL() << "division by zero";
  } catch (const EVBRuntimeError& e) {
    EXPECT_EQ(e.Number(), 11);
    EXPECT_EQ(e.Message(), "Division by zero");
    EXPECT_EQ(e.Source(), "VBScript runtime error");
    EXPECT_EQ(e.Line(), 4) << "where it was raised, not where the Sub was called";
    EXPECT_EQ(e.Column(), 3);
  }
  // The names of a text join the script: a later text and an expression see them.
  vb.Execute("Function Twice(x)\n  Twice = 2 * x\nEnd Function\n");
  EXPECT_EQ(vb.Evaluate("Twice(a)").AsInteger(), 2);
  EXPECT_TRUE(vb.HasRoutine("TWICE"));
  // A failed parse leaves the script as it was.
  EXPECT_THROW(vb.Execute("Dim b\nFunction Twice(x)\n  Twice = 0\n"), EVBCompileError);
  EXPECT_EQ(vb.Evaluate("Twice(3)").AsInteger(), 6);
}

TEST(VBScriptInterpreterTest, ClassTerminateRunsWhenTheLastReferenceGoes) {
  TVBInterpreter vb;
  vb.Execute("Dim log\nClass C\n  Public Name\n  Sub Class_Terminate\n    log = log & Name & \";\"\n  End Sub\nEnd Class\n"
             "Sub Use\n  Dim o\n  Set o = New C\n  o.Name = \"local\"\nEnd Sub\n"
             "Use\nDim g\nSet g = New C\ng.Name = \"global\"\nSet g = Nothing\n");
  EXPECT_EQ(vb.Evaluate("log").AsString(), "local;global;");
}

TEST(VBScriptInterpreterTest, TheStatementBudgetEndsAnEndlessScript) {
  TVBInterpreter vb;
  vb.SetStatementBudget(1000);
  try {
    vb.Execute("Do\nLoop\n");
    FAIL() << "the loop never ends by itself";
  } catch (const EVBRuntimeError& e) {
    EXPECT_TRUE(e.Interrupted());
    EXPECT_EQ(e.Message(), "Script execution interrupted.");
  }
  // On Error Resume Next does not swallow it.
  EXPECT_THROW(vb.Execute("On Error Resume Next\nWhile True\nWend\n"), EVBRuntimeError);
}

// An undeclared name is looked up once at each place it is written, and looked up again when the
// script gains names: a variable made by assignment, a global or a procedure of a later text. A
// procedure's own undeclared variables stay its frame's, and Option Explicit keeps failing.
TEST(VBScriptInterpreterTest, UndeclaredNamesFollowWhatTheScriptGains) {
  TVBInterpreter vb;
  vb.SetStatementBudget(10000); // a loop counter that is never found again would run for ever
  vb.Execute("For n = 1 To 3\n  r = r & \"[\" & x & \"]\"\n  x = n\nNext\n"
             "Function Walk(n)\n  If n > 0 Then inner = Walk(n - 1)\n  mine = mine & n\n  Walk = inner & mine\n"
             "End Function\n"
             "Function Read()\n  Read = TypeName(v) & v & \"/\" & later\nEnd Function\n");
  EXPECT_EQ(vb.Evaluate("r").AsString(), "[][1][2]") << "the variable made after the first pass";
  EXPECT_EQ(vb.Evaluate("Walk(3)").AsString(), "0123") << "each call has its own variables";
  EXPECT_EQ(vb.Evaluate("Walk(3)").AsString(), "0123");
  EXPECT_EQ(vb.Evaluate("Read()").AsString(), "Empty/");
  vb.Execute("Dim v\nv = 7\n");
  EXPECT_EQ(vb.Evaluate("Read()").AsString(), "Integer7/") << "a global a later text declares";
  vb.Execute("Function Later()\n  Later = \"p\"\nEnd Function\n");
  EXPECT_EQ(vb.Evaluate("Read()").AsString(), "Integer7/p") << "a procedure a later text declares";

  TVBInterpreter strict;
  strict.Execute("Option Explicit\nDim n, r\nOn Error Resume Next\nFor n = 1 To 2\n"
                 "  undeclared = n\n  r = r & Err.Number & \";\"\n  Err.Clear\n"
                 "  r = r & undeclared\n  r = r & Err.Number & \";\"\n  Err.Clear\nNext\n");
  EXPECT_EQ(strict.Evaluate("r").AsString(), "500;500;500;500;") << "every pass, writes and reads alike";
}

TEST(VBScriptInterpreterTest, CreateObjectCanBeSwitchedOff) {
  TVBInterpreter vb;
  vb.Context().CreateObjectEnabled = false;
  vb.Execute("On Error Resume Next\nSet o = CreateObject(\"Scripting.Dictionary\")\nn = Err.Number\n");
  EXPECT_EQ(vb.Evaluate("n").AsInteger(), 429);
}

TEST(VBScriptInterpreterTest, ObjectsOfTheRegistryAreCreatedAndWalked) {
  RegisterScriptObjectClasses();
  TVBInterpreter vb;
  vb.Execute("Set d = CreateObject(\"Scripting.Dictionary\")\n"
             "For Each w In Split(\"a b a c a\")\n"
             "  If d.Exists(w) Then d(w) = d(w) + 1 Else d.Add w, 1\n"
             "Next\n"
             "s = \"\"\n"
             "For Each k In d\n"
             "  s = s & k & \"=\" & d(k) & \";\"\n"
             "Next\n"
             "On Error Resume Next\n"
             "Set x = CreateObject(\"No.Such.Object\")\n"
             "n = Err.Number\n");
  EXPECT_EQ(vb.Evaluate("s").AsString(), "a=3;b=1;c=1;") << "For Each asks the object for its enumerator";
  EXPECT_EQ(vb.Evaluate("n").AsInteger(), 429);
}

// Past the memory limit a statement raises 7 "Out of memory" at its line before it makes or stores
// the value: a text or array too big on its own, or one that would not fit beside what the script
// holds already, wherever it keeps it (globals, locals of the running calls, array elements, its
// objects' fields, a Dictionary, a built-in's arguments beside the value it makes). Values made
// and dropped again do not add up.
TEST(VBScriptInterpreterTest, TheMemoryLimitEndsAScriptThatHoldsTooMuch) {
  RegisterScriptObjectClasses();
  struct TCase {
    const char* Text;
    bool Fails;
  } cases[] = {
      {"s = \"x\"\nDo\n  s = s & s\nLoop\n", true},
      {"Sub Grow\n  Dim s\n  s = \"x\"\n  Do : s = s + s : Loop\nEnd Sub\nGrow\n", true},
      {"ReDim a(1000)\nFor i = 0 To 1000\n  a(i) = String(100000, \"x\")\nNext\n", true},
      {"s = Space(100000000)\n", true},
      {"ReDim a(100000000)\n", true},
      {"For i = 1 To 100\n  s = String(1000000, \"x\") & i\nNext\n", false},
      {"ReDim a(1000)\nFor i = 0 To 1000\n  a(i) = String(1000, \"x\")\nNext\n", false},
      {"Class Box\n  Public Text\nEnd Class\nReDim a(1000)\nFor i = 0 To 1000\n  Set a(i) = New Box\n"
       "  a(i).Text = String(100000, \"x\")\nNext",
       true},
      {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 1000\n  d.Add i, String(100000, \"x\")\nNext", true},
      {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 1000\n  d(1) = String(100000, \"x\")\nNext", false},
      {"Set d = CreateObject(\"Scripting.Dictionary\")\nFor i = 1 To 200000\n  d.Add i, i\nNext", true},
      {"Class Box\n  Public Text\nEnd Class\nReDim a(150000)\nFor i = 0 To 150000\n  Set a(i) = New Box\nNext", true},
      {"Sub Down(n)\n  Dim s\n  s = String(100000, \"x\")\n  If n > 0 Then Down n - 1\nEnd Sub\nDown 500", true},
      {"Sub Down(n)\n  Dim s\n  s = String(100000, \"x\")\n  If n > 0 Then Down n - 1\nEnd Sub\nFor i = 1 To 50\n"
       "  Down 50\nNext",
       false},
      {"s = Space(6000000)\nt = Replace(s, \" \", \"a\")", true},
      {"s = Space(4000000)\nt = Replace(s, \" \", \"a\")", false},
  };
  for (const auto& c : cases) {
    TVBInterpreter vb;
    vb.SetMemoryLimit(16 << 20);
    try {
      vb.Execute(c.Text);
      EXPECT_FALSE(c.Fails) << c.Text;
    } catch (const EVBRuntimeError& e) {
      EXPECT_TRUE(c.Fails) << c.Text << e.Message();
      EXPECT_EQ(e.Number(), 7) << c.Text;
      EXPECT_EQ(e.Message(), "Out of memory") << c.Text;
      EXPECT_GT(e.Line(), 0) << c.Text;
    }
  }
}
