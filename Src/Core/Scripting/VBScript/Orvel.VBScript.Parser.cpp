/*
 * Builds a syntax tree from the token list by recursive descent, then binds the names in it.
 * TParser works on a copy of the global scope: statements add their variables, procedures and
 * classes to that copy, while name and New nodes are put on waiting lists with the place they were
 * written in. When the whole text is read, Resolve walks these lists, so a name may be used before
 * its declaration. Only then does a program replace the caller's scope; an error thrown earlier
 * leaves that scope as it was. ParseExpression reads a single expression and does not write the
 * scope back.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Parser.h"

#include "Core/Scripting/VBScript/Orvel.VBScript.Builtins.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Stack.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::VBScript {

namespace {

using K = TVBKeyword;

// Error numbers used here.
constexpr int32_t eSyntax = 1002, eExpectedRParen = 1006, eExpectedName = 1010, eExpectedEquals = 1011,
                  eExpectedIf = 1012, eExpectedTo = 1013, eExpectedEnd = 1014, eExpectedFunction = 1015,
                  eExpectedSub = 1016, eExpectedThen = 1017, eExpectedWend = 1018, eExpectedLoop = 1019,
                  eExpectedNext = 1020, eExpectedCase = 1021, eExpectedSelect = 1022, eExpectedExpression = 1023,
                  eExpectedStatement = 1024, eExpectedEndOfStatement = 1025, eExpectedWith = 1029,
                  eInvalidExit = 1039, eNameRedefined = 1041, eExpectedIn = 1046, eExpectedClass = 1047,
                  eExpectedGetLetSet = 1049, eExpectedProperty = 1050, eMultipleDefault = 1052;

// A name waiting to be resolved, with the procedure and class it was written in.
struct TPendingName {
  TVBExpr* Expr;
  TVBProcedure* Proc;
  TVBClass* Class;
};

// Serves one call of Program or Expression, since both move their result out. The tree nodes live
// on the heap behind unique pointers, so raw pointers to them stay valid while ownership moves
// from the parsing methods into the program.
class TParser {
public:
  // The text is tokenized first, so a lexical error anywhere in it is raised before any parsing
  // starts.
  TParser(std::string_view text, TVBGlobalScope& scope) : FTokens(Tokenize(text)), FScope(scope), FNew(scope) {}

  std::unique_ptr<TVBProgram> Program() {
    FProgram = std::make_unique<TVBProgram>();
    FProgram->Main = std::make_unique<TVBProcedure>();
    FProgram->Main->Kind = TVBProcKind::Main;
    // While FProc is the Main procedure, Declare treats names as globals.
    FProc = FProgram->Main.get();
    for (;;) {
      SkipSeparators();
      if (Cur().Kind == TVBTokenKind::EndOfText) break;
      // Option is accepted only here, between the start and the first other statement: once
      // ParseBlockInto is running, ParseStatement refuses the word.
      if (Cur().Is(K::kwOption)) {
        Next();
        if (!IsWord("explicit")) Fail(eSyntax);
        Next();
        FNew.OptionExplicit = true;
        EndOfStatement();
        continue;
      }
      ParseBlockInto(FProgram->Main->Body, true);
      // The block also stops at closing words, so a stray Next or End If at top level ends up here
      // as an error.
      if (Cur().Kind != TVBTokenKind::EndOfText) Fail(eExpectedStatement);
    }
    // Must run before the move below, because it looks names up in FNew.
    Resolve();
    // The scope now holds plain pointers to procedures and classes that the returned program owns,
    // so the program has to live as long as those entries are used.
    FScope = std::move(FNew);
    return std::move(FProgram);
  }

  std::unique_ptr<TVBProgram> Expression() {
    FProgram = std::make_unique<TVBProgram>();
    FProgram->Main = std::make_unique<TVBProcedure>();
    FProgram->Main->Kind = TVBProcKind::Main;
    FProc = FProgram->Main.get();
    SkipNewLines();
    FProgram->Expression = ParseExpr();
    SkipNewLines();
    // Text left after the expression, as in "1 2", is an error and is not ignored.
    if (Cur().Kind != TVBTokenKind::EndOfText) Fail(eExpectedEndOfStatement);
    Resolve();
    return std::move(FProgram);
  }

private:
  // ---- Tokens --------------------------------------------------------------------------------

  const TVBToken& Cur() const { return FTokens[FPos]; }
  // Clamped to the last token, so looking ahead near the end sees EndOfText.
  const TVBToken& Ahead(size_t n) const { return FTokens[std::min(FPos + n, FTokens.size() - 1)]; }
  // Stays on the final EndOfText, which keeps Cur valid however often a method advances. The token
  // list does not change after construction, so references taken from Cur survive this call.
  void Next() {
    if (FPos + 1 < FTokens.size()) ++FPos;
  }
  // The error is placed at the current token, so call this before stepping past the offending one.
  [[noreturn]] void Fail(int32_t number) const { throw EVBCompileError(number, Cur().Line, Cur().Column); }
  // For words that are special only in one position, such as Explicit, Step or Preserve. The lexer
  // leaves them as plain names, so scripts can use them as variables too.
  bool IsWord(std::string_view word) const {
    return Cur().Kind == TVBTokenKind::Name && Cur().Keyword == K::kwNone && SameText(Cur().Text, word);
  }
  void Expect(TVBKeyword k, int32_t error) {
    if (!Cur().Is(k)) Fail(error);
    Next();
  }
  void ExpectOp(std::string_view op, int32_t error) {
    if (!Cur().IsOp(op)) Fail(error);
    Next();
  }
  void SkipSeparators() {
    while (Cur().Kind == TVBTokenKind::NewLine || Cur().Kind == TVBTokenKind::Colon) Next();
  }
  void SkipNewLines() {
    while (Cur().Kind == TVBTokenKind::NewLine) Next();
  }
  // Checks without consuming: the separator is left for SkipSeparators or for a caller that still
  // needs to see it.
  void EndOfStatement() {
    if (!Cur().EndsStatement()) Fail(eExpectedEndOfStatement);
  }
  // A name that is no reserved word (declarations); members may be any word.
  std::string ExpectName(bool anyWord = false) {
    // After a dot reserved words are allowed, so "obj.End" parses, while "Dim End" fails.
    if (Cur().Kind != TVBTokenKind::Name || (!anyWord && Cur().Keyword != K::kwNone)) Fail(eExpectedName);
    std::string name = Cur().Text;
    Next();
    return name;
  }

  // Guards recursion for as long as the object lives. Nested input costs native stack, so a text
  // with too many levels is turned into a syntax error before the stack runs out. A new method
  // that can recurse into itself without passing a guarded one needs its own TDepth.
  struct TDepth {
    TParser& P;
    explicit TDepth(TParser& p) : P(p) {
      if (++P.FDepth > kMaxNesting || P.FStack.Exhausted()) P.Fail(eSyntax);
    }
    ~TDepth() { --P.FDepth; }
  };

  // ---- Expressions -----------------------------------------------------------------------------

  TVBExprPtr NewExpr(TVBExprKind kind, const TVBToken& at) {
    auto e = std::make_unique<TVBExpr>();
    e->Kind = kind;
    e->Line = at.Line;
    e->Column = at.Column;
    return e;
  }

  // Binary operators by precedence level, lowest first.
  static int LevelOf(const TVBToken& t, TVBBinaryOp& op) {
    if (t.Kind == TVBTokenKind::Name) {
      switch (t.Keyword) {
        case K::kwImp: op = TVBBinaryOp::Imp; return 0;
        case K::kwEqv: op = TVBBinaryOp::Eqv; return 1;
        case K::kwXor: op = TVBBinaryOp::Xor; return 2;
        case K::kwOr: op = TVBBinaryOp::Or; return 3;
        case K::kwAnd: op = TVBBinaryOp::And; return 4;
        case K::kwIs: op = TVBBinaryOp::Is; return 6;
        case K::kwMod: op = TVBBinaryOp::Mod; return 9;
        default: return -1;
      }
    }
    if (t.Kind != TVBTokenKind::Operator) return -1;
    const std::string& s = t.Text;
    if (s == "=") { op = TVBBinaryOp::Eq; return 6; }
    if (s == "<>") { op = TVBBinaryOp::Ne; return 6; }
    if (s == "<") { op = TVBBinaryOp::Lt; return 6; }
    if (s == ">") { op = TVBBinaryOp::Gt; return 6; }
    if (s == "<=") { op = TVBBinaryOp::Le; return 6; }
    if (s == ">=") { op = TVBBinaryOp::Ge; return 6; }
    if (s == "&") { op = TVBBinaryOp::Concat; return 7; }
    if (s == "+") { op = TVBBinaryOp::Add; return 8; }
    if (s == "-") { op = TVBBinaryOp::Sub; return 8; }
    if (s == "\\") { op = TVBBinaryOp::IntDiv; return 10; }
    if (s == "*") { op = TVBBinaryOp::Mul; return 11; }
    if (s == "/") { op = TVBBinaryOp::Div; return 11; }
    if (s == "^") { op = TVBBinaryOp::Pow; return 13; }
    return -1;
  }

  TVBExprPtr ParseExpr() { return ParseBinary(0); }

  // Reads an operand, then takes operators of at least minLevel. For a + b * c the plus has level
  // 8, so its right side is read with minimum 9, which lets the star at 11 go into it.
  TVBExprPtr ParseBinary(int minLevel) {
    TDepth depth(*this);
    TVBExprPtr left = ParseUnary();
    for (;;) {
      TVBBinaryOp op{};
      const int level = LevelOf(Cur(), op);
      if (level < minLevel || level < 0) return left;
      auto e = NewExpr(TVBExprKind::Binary, Cur());
      Next();
      e->Op = static_cast<uint8_t>(op);
      e->Left = std::move(left);
      // One level higher on the right makes equal operators group to the left: 10 - 4 - 3 is (10 -
      // 4) - 3, which is 3, and 2 ^ 3 ^ 2 is 64.
      e->Right = ParseBinary(level + 1);
      left = std::move(e);
    }
  }

  TVBExprPtr ParseUnary() {
    if (Cur().Is(K::kwNot)) {
      auto e = NewExpr(TVBExprKind::Unary, Cur());
      Next();
      e->Op = static_cast<uint8_t>(TVBUnaryOp::Not);
      // Not takes in comparisons but stops before And: "Not a = b And c" reads as (Not (a = b))
      // And c.
      e->Left = ParseBinary(6);
      return e;
    }
    if (Cur().IsOp("-") || Cur().IsOp("+")) {
      const bool negate = Cur().IsOp("-");
      auto e = NewExpr(TVBExprKind::Unary, Cur());
      Next();
      // Only the power operator binds tighter than the sign, so -2 ^ 2 is -(2 ^ 2), that is -4,
      // while -a * b is (-a) * b.
      auto operand = ParseBinary(13);
      // A leading plus is dropped: the operand is returned as it is and the node made for the sign
      // is discarded.
      if (!negate) return operand;
      e->Op = static_cast<uint8_t>(TVBUnaryOp::Neg);
      e->Left = std::move(operand);
      return e;
    }
    return ParsePostfix(false);
  }

  void ParseArgs(TVBExpr& e) {
    // At '(': arguments up to ')', an empty place an omitted argument.
    Next();
    // Set even for an empty list, because "f()" and "f" are resolved differently when f is the
    // function being defined.
    e.HasArgs = true;
    if (Cur().IsOp(")")) {
      Next();
      return;
    }
    for (;;) {
      // An omitted argument is kept as a null pointer so that later ones keep their position:
      // f(a,,b) gives three entries, the middle one null. Code walking Args must expect nulls.
      if (Cur().IsOp(",")) e.Args.push_back(nullptr);
      else e.Args.push_back(ParseExpr());
      if (Cur().IsOp(",")) {
        Next();
        // A comma right before the bracket stands for one more omitted argument: f(a,) gives two
        // entries.
        if (Cur().IsOp(")")) {
          e.Args.push_back(nullptr);
          Next();
          return;
        }
        continue;
      }
      ExpectOp(")", eExpectedRParen);
      return;
    }
  }

  // A name, member chain and argument lists. At the head of a statement an argument list after a
  // blank belongs to the call's arguments ("MsgBox (x)"), not to the name.
  TVBExprPtr ParsePostfix(bool statementHead) {
    TVBExprPtr e = ParsePrimary();
    for (;;) {
      // The dot must touch what is before it. In "foo .bar" inside a With block it starts an
      // argument, the member of the With object.
      if (Cur().IsOp(".") && !Cur().SpaceBefore) {
        Next();
        auto m = NewExpr(TVBExprKind::Member, Cur());
        m->Name = ExpectName(true);
        m->Left = std::move(e);
        e = std::move(m);
        continue;
      }
      if (Cur().IsOp("(") && !(statementHead && Cur().SpaceBefore)) {
        // Arguments go straight onto a name or member that has none yet; a node in brackets counts
        // as a finished value.
        const bool named = (e->Kind == TVBExprKind::Name || e->Kind == TVBExprKind::Member ||
                            e->Kind == TVBExprKind::WithMember) && !e->HasArgs && !e->Paren;
        if (!named) {
          // f(1)(2): the default member of what the first call answered.
          auto m = NewExpr(TVBExprKind::Member, Cur());
          // The new Member node has an empty name, which is how the tree marks the default member.
          m->Left = std::move(e);
          e = std::move(m);
        }
        ParseArgs(*e);
        continue;
      }
      return e;
    }
  }

  TVBExprPtr ParsePrimary() {
    const TVBToken& t = Cur();
    switch (t.Kind) {
      case TVBTokenKind::Number:
      case TVBTokenKind::Date: {
        auto e = NewExpr(TVBExprKind::Literal, t);
        e->Value = t.Value;
        // Whole numbers of up to 32 bits are also kept in Slot with IsInt set, so the value can be
        // read without going through the Variant. In a literal, Slot is therefore a number and not
        // a variable index.
        if (t.Value.VarType() == varSmallint || t.Value.VarType() == varInteger) {
          e->IsInt = true;
          e->Slot = static_cast<int32_t>(t.Value.AsInt64());
        }
        Next();
        return e;
      }
      case TVBTokenKind::String: {
        auto e = NewExpr(TVBExprKind::Literal, t);
        e->Value = Variant(t.Text);
        Next();
        return e;
      }
      case TVBTokenKind::Operator: {
        if (t.Text == "(") {
          Next();
          auto e = ParseExpr();
          ExpectOp(")", eExpectedRParen);
          // The mark keeps "(x)" distinct from "x": a bracketed expression cannot be the target of
          // a call statement or take a following argument list as its own.
          e->Paren = true;
          return e;
        }
        if (t.Text == ".") {
          // A leading dot needs an enclosing With block to refer to.
          if (FWithDepth == 0) Fail(eExpectedExpression);
          auto e = NewExpr(TVBExprKind::WithMember, t);
          Next();
          e->Name = ExpectName(true);
          return e;
        }
        Fail(eExpectedExpression);
      }
      case TVBTokenKind::Name: {
        switch (t.Keyword) {
          case K::kwNone: {
            auto e = NewExpr(TVBExprKind::Name, t);
            e->Name = t.Text;
            Next();
            // Resolving waits until the end for two reasons: the declaration may come later in the
            // text, and HasArgs, which affects the result, is set only after this returns.
            FPending.push_back({e.get(), FProc, FClass});
            return e;
          }
          case K::kwTrue:
          case K::kwFalse: {
            auto e = NewExpr(TVBExprKind::Literal, t);
            e->Value = Variant(t.Keyword == K::kwTrue);
            Next();
            return e;
          }
          case K::kwEmpty: {
            // Value keeps its default-constructed state, which is the Empty value.
            auto e = NewExpr(TVBExprKind::Literal, t);
            Next();
            return e;
          }
          case K::kwNull: {
            auto e = NewExpr(TVBExprKind::Literal, t);
            e->Value = Variant::Null();
            Next();
            return e;
          }
          case K::kwNothing: {
            auto e = NewExpr(TVBExprKind::Literal, t);
            e->Value = Nothing();
            Next();
            return e;
          }
          case K::kwMe: {
            auto e = NewExpr(TVBExprKind::Me, t);
            Next();
            return e;
          }
          case K::kwNew: {
            auto e = NewExpr(TVBExprKind::New, t);
            Next();
            e->Name = ExpectName();
            // Only the class name is kept for now; Resolve looks for the class, which may be
            // defined further down.
            FNews.push_back(e.get());
            return e;
          }
          default: Fail(eExpectedExpression);
        }
      }
      default: Fail(eExpectedExpression);
    }
  }

  // ---- Declarations ----------------------------------------------------------------------------

  // Declares a variable where the parser is: a local, a class field or a global.
  void Declare(const std::string& name, bool isPublic = true) {
    const std::string lower = LowerCase(name);
    if (FProc && FProc->Kind != TVBProcKind::Main) {
      if (FProc->FindLocal(lower) < 0) FProc->Locals.push_back(lower);
      return;
    }
    if (FClass) {
      if (FClass->FindField(lower) >= 0) Fail(eNameRedefined);
      TVBField f;
      f.Name = lower;
      f.Public = isPublic;
      FClass->Fields.push_back(std::move(f));
      return;
    }
    if (!FNew.Vars.count(lower)) {
      // The slot is the index the name is about to get in VarNames, so both must be changed
      // together. Names from earlier texts keep their slots because new ones are only appended.
      FNew.Vars[lower] = static_cast<int32_t>(FNew.VarNames.size());
      FNew.VarNames.push_back(lower);
    }
  }

  // A name expression for a declared variable (Dim targets, Const).
  TVBExprPtr NameExpr(const TVBToken& at, const std::string& name) {
    auto e = NewExpr(TVBExprKind::Name, at);
    e->Name = name;
    FPending.push_back({e.get(), FProc, FClass});
    return e;
  }

  // Starts at the opening bracket. Empty brackets give an empty list, which means an array without
  // fixed bounds; unlike in ParseArgs, no place may be left out.
  std::vector<TVBExprPtr> ParseBounds() {
    std::vector<TVBExprPtr> bounds;
    Next(); // (
    if (Cur().IsOp(")")) {
      Next();
      return bounds;
    }
    for (;;) {
      bounds.push_back(ParseExpr());
      if (Cur().IsOp(",")) {
        Next();
        continue;
      }
      ExpectOp(")", eExpectedRParen);
      return bounds;
    }
  }

  // Dim / Public / Private variable lists; in a class body they declare fields.
  void ParseDimList(TVBBlock& block, bool isPublic) {
    for (;;) {
      const TVBToken& at = Cur();
      const std::string name = ExpectName();
      Declare(name, isPublic);
      TVBDimItem item;
      if (Cur().IsOp("(")) {
        item.IsArray = true;
        item.Bounds = ParseBounds();
      }
      if (FClass && (!FProc || FProc->Kind == TVBProcKind::Main)) {
        // Declare has just appended this field, or thrown on a duplicate, so the last entry is the
        // one being described.
        TVBField& f = FClass->Fields.back();
        f.IsArray = item.IsArray;
        f.Bounds = std::move(item.Bounds);
      } else if (item.IsArray) {
        auto s = NewStmt(TVBStmtKind::Dim, at);
        item.Target = NameExpr(at, name);
        s->Dims.push_back(std::move(item));
        block.push_back(std::move(s));
      }
      if (!Cur().IsOp(",")) break;
      Next();
    }
  }

  // A constant becomes a declared name plus an Assign statement at the same place, so its value is
  // computed when that statement is reached.
  void ParseConst(TVBBlock& block, bool isPublic) {
    for (;;) {
      const TVBToken& at = Cur();
      const std::string name = ExpectName();
      Declare(name, isPublic);
      ExpectOp("=", eExpectedEquals);
      auto s = NewStmt(TVBStmtKind::Assign, at);
      s->Target = NameExpr(at, name);
      s->Value = ParseExpr();
      block.push_back(std::move(s));
      if (!Cur().IsOp(",")) break;
      Next();
    }
  }

  // ---- Statements ------------------------------------------------------------------------------

  std::unique_ptr<TVBStmt> NewStmt(TVBStmtKind kind, const TVBToken& at) {
    auto s = std::make_unique<TVBStmt>();
    s->Kind = kind;
    s->Line = at.Line;
    s->Column = at.Column;
    return s;
  }

  // Reports any closing word, whichever block it belongs to. The caller then demands its own with
  // Expect, so a For closed by Wend is reported as a missing Next.
  bool AtBlockEnd() const {
    const TVBToken& t = Cur();
    if (t.Kind == TVBTokenKind::EndOfText) return true;
    if (t.Kind != TVBTokenKind::Name) return false;
    switch (t.Keyword) {
      case K::kwEnd:
      case K::kwElse:
      case K::kwElseIf:
      case K::kwNext:
      case K::kwLoop:
      case K::kwWend:
      case K::kwCase: return true;
      default: return false;
    }
  }

  // Statements up to the end of the text or a word that closes a block.
  void ParseBlockInto(TVBBlock& block, bool topLevel) {
    TDepth depth(*this);
    for (;;) {
      SkipSeparators();
      if (AtBlockEnd()) return;
      ParseStatement(block, topLevel);
      if (Cur().Kind == TVBTokenKind::Name && Cur().Keyword == K::kwElse && FSingleLineIf) return;
      EndOfStatement();
    }
  }

  TVBBlock ParseBlock() {
    TVBBlock block;
    ParseBlockInto(block, false);
    return block;
  }

  void ParseStatement(TVBBlock& block, bool topLevel) {
    const TVBToken& at = Cur();
    // A statement starts with a word or, inside With, with a dot. The dot's Keyword is kwNone, so
    // it passes through the switch to the assignment or call part below.
    if (at.Kind != TVBTokenKind::Name && !at.IsOp(".")) Fail(eExpectedStatement);
    switch (at.Keyword) {
      case K::kwDim:
        Next();
        ParseDimList(block, true);
        return;
      case K::kwConst:
        Next();
        ParseConst(block, true);
        return;
      case K::kwPublic:
      case K::kwPrivate: {
        const bool isPublic = at.Keyword == K::kwPublic;
        Next();
        bool isDefault = false;
        if (IsWord("default")) {
          // Default is allowed only on a public member of a class.
          if (!isPublic || !FClass) Fail(eSyntax);
          isDefault = true;
          Next();
        }
        if (Cur().Is(K::kwSub) || Cur().Is(K::kwFunction) || Cur().Is(K::kwProperty)) {
          // Procedures cannot be nested: blocks inside loops, conditions and bodies are parsed
          // with topLevel false and fail here.
          if (!topLevel) Fail(eExpectedStatement);
          ParseProcedure(isPublic, isDefault);
          return;
        }
        if (isDefault) Fail(eSyntax);
        if (Cur().Is(K::kwConst)) {
          Next();
          ParseConst(block, isPublic);
          return;
        }
        if (!topLevel) Fail(eExpectedStatement);
        ParseDimList(block, isPublic);
        return;
      }
      case K::kwSub:
      case K::kwFunction:
      case K::kwProperty:
        if (!topLevel) Fail(eExpectedStatement);
        ParseProcedure(true, false);
        return;
      case K::kwClass:
        if (!topLevel || FClass) Fail(eExpectedStatement);
        ParseClass();
        return;
      case K::kwIf: ParseIf(block); return;
      case K::kwFor: ParseFor(block); return;
      case K::kwDo: ParseDo(block); return;
      case K::kwWhile: ParseWhile(block); return;
      case K::kwSelect: ParseSelect(block); return;
      case K::kwWith: ParseWith(block); return;
      case K::kwExit: ParseExit(block); return;
      case K::kwReDim: ParseReDim(block); return;
      case K::kwErase: {
        Next();
        for (;;) {
          auto s = NewStmt(TVBStmtKind::Erase, Cur());
          // ParsePostfix stops before the comma, so each listed array gets its own Erase
          // statement.
          s->Target = ParsePostfix(false);
          block.push_back(std::move(s));
          if (!Cur().IsOp(",")) break;
          Next();
        }
        return;
      }
      case K::kwOn: {
        Next();
        if (!IsWord("error")) Fail(eSyntax);
        Next();
        if (IsWord("resume")) {
          Next();
          Expect(K::kwNext, eSyntax);
          block.push_back(NewStmt(TVBStmtKind::OnErrorResumeNext, at));
          return;
        }
        if (!IsWord("goto")) Fail(eSyntax);
        Next();
        if (Cur().Kind != TVBTokenKind::Number || Cur().Value.AsInteger() != 0) Fail(eSyntax);
        Next();
        block.push_back(NewStmt(TVBStmtKind::OnErrorGoto0, at));
        return;
      }
      case K::kwSet:
      case K::kwLet: {
        Next();
        auto s = NewStmt(at.Keyword == K::kwSet ? TVBStmtKind::Set : TVBStmtKind::Assign, at);
        // The target is read with ParsePostfix because ParseExpr would take the equals sign as a
        // comparison and swallow the whole assignment.
        s->Target = ParsePostfix(false);
        ExpectOp("=", eExpectedEquals);
        s->Value = ParseExpr();
        block.push_back(std::move(s));
        return;
      }
      case K::kwCall: {
        Next();
        auto s = NewStmt(TVBStmtKind::Call, at);
        s->Target = ParsePostfix(false);
        // Here the argument list belongs to the target even after a blank, since ParsePostfix was
        // not told it is at a statement head.
        CheckCallTarget(*s->Target);
        block.push_back(std::move(s));
        return;
      }
      case K::kwNone:
      case K::kwMe: break;
      case K::kwOption: Fail(eExpectedStatement);
      default: Fail(eExpectedStatement);
    }
    // An assignment or a call.
    auto target = ParsePostfix(true);
    if (Cur().IsOp("=")) {
      Next();
      auto s = NewStmt(TVBStmtKind::Assign, at);
      s->Target = std::move(target);
      s->Value = ParseExpr();
      block.push_back(std::move(s));
      return;
    }
    CheckCallTarget(*target);
    auto s = NewStmt(TVBStmtKind::Call, at);
    if (!Cur().EndsStatement() && !(FSingleLineIf && Cur().Is(K::kwElse))) {
      // An argument list in brackets followed by more text, as in "foo(1) 2", cannot be a call
      // without brackets as well.
      if (target->HasArgs) Fail(eExpectedEndOfStatement);
      target->HasArgs = true;
      for (;;) {
        if (Cur().IsOp(",")) target->Args.push_back(nullptr);
        else target->Args.push_back(ParseExpr());
        if (!Cur().IsOp(",")) break;
        Next();
        if (Cur().EndsStatement()) target->Args.push_back(nullptr);
      }
    }
    s->Target = std::move(target);
    block.push_back(std::move(s));
  }

  // Rejects expressions that stand alone as a statement, such as a literal, Me, or a name in
  // brackets.
  void CheckCallTarget(const TVBExpr& e) {
    if (e.Paren || (e.Kind != TVBExprKind::Name && e.Kind != TVBExprKind::Member && e.Kind != TVBExprKind::WithMember))
      Fail(eExpectedStatement);
  }

  // Conditions and Blocks run in parallel: block i belongs to condition i. The Else part is kept
  // apart and marked by HasElse, so an empty Else can be told from none.
  void ParseIf(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::If, Cur());
    Next();
    s->Conditions.push_back(ParseExpr());
    Expect(K::kwThen, eExpectedThen);
    // Only a line end right after Then opens the block form. A comment there does not matter,
    // since the lexer drops it and still emits the line end.
    if (Cur().Kind != TVBTokenKind::NewLine && Cur().Kind != TVBTokenKind::EndOfText) {
      // One line: statements up to the line end, with an optional Else part.
      const bool outer = FSingleLineIf;
      // Tells a call without arguments that a following Else ends it, so in "If a Then foo Else
      // bar" the Else is not read as an argument of foo.
      FSingleLineIf = true;
      s->Blocks.emplace_back();
      ParseLineStatements(s->Blocks.back());
      if (Cur().Is(K::kwElse)) {
        Next();
        s->HasElse = true;
        ParseLineStatements(s->Else);
      }
      // An End If on the same line is accepted and adds nothing to the tree.
      if (Cur().Is(K::kwEnd) && Ahead(1).Is(K::kwIf)) {
        Next();
        Next();
      }
      FSingleLineIf = outer;
      block.push_back(std::move(s));
      return;
    }
    const bool outer = FSingleLineIf;
    // The block form may itself stand inside another construct, so the flag is switched off for
    // its body and restored at the end.
    FSingleLineIf = false;
    s->Blocks.push_back(ParseBlock());
    for (;;) {
      if (Cur().Is(K::kwElseIf)) {
        Next();
        s->Conditions.push_back(ParseExpr());
        Expect(K::kwThen, eExpectedThen);
        s->Blocks.push_back(ParseBlock());
        continue;
      }
      if (Cur().Is(K::kwElse)) {
        Next();
        s->HasElse = true;
        s->Else = ParseBlock();
      }
      // Else must come last: an ElseIf after it is not looked at again and fails at the Expect for
      // End.
      break;
    }
    Expect(K::kwEnd, eExpectedEnd);
    Expect(K::kwIf, eExpectedIf);
    FSingleLineIf = outer;
    block.push_back(std::move(s));
  }

  // Stops at the line end, at Else or at End If without consuming it. With nested one-line
  // conditions the inner ParseIf sees the Else first, so in "If a Then If b Then x Else y" the
  // Else belongs to the inner one.
  void ParseLineStatements(TVBBlock& block) {
    TDepth depth(*this);
    for (;;) {
      while (Cur().Kind == TVBTokenKind::Colon) Next();
      if (Cur().Kind == TVBTokenKind::NewLine || Cur().Kind == TVBTokenKind::EndOfText || Cur().Is(K::kwElse) ||
          (Cur().Is(K::kwEnd) && Ahead(1).Is(K::kwIf)))
        return;
      ParseStatement(block, false);
      if (Cur().Kind != TVBTokenKind::Colon && Cur().Kind != TVBTokenKind::NewLine &&
          Cur().Kind != TVBTokenKind::EndOfText && !Cur().Is(K::kwElse) && !Cur().Is(K::kwEnd))
        Fail(eExpectedEndOfStatement);
    }
  }

  void ParseFor(TVBBlock& block) {
    const TVBToken& at = Cur();
    Next();
    if (Cur().Is(K::kwEach)) {
      Next();
      auto s = NewStmt(TVBStmtKind::ForEach, at);
      const TVBToken& nameAt = Cur();
      // The loop variable must be a plain name; a member or an array element is refused by
      // ExpectName.
      s->Target = NameExpr(nameAt, ExpectName());
      Expect(K::kwIn, eExpectedIn);
      s->Value = ParseExpr();
      s->Blocks.push_back(LoopBody());
      ParseNext();
      block.push_back(std::move(s));
      return;
    }
    auto s = NewStmt(TVBStmtKind::For, at);
    const TVBToken& nameAt = Cur();
    s->Target = NameExpr(nameAt, ExpectName());
    ExpectOp("=", eExpectedEquals);
    s->Value = ParseExpr();
    Expect(K::kwTo, eExpectedTo);
    // The limit ends by itself at Step, because a name that is no operator has level -1: "1 To 10
    // Step 2" leaves 10 here.
    s->Limit = ParseExpr();
    // Without Step the field stays null, which whoever runs the loop has to allow for.
    if (IsWord("step")) {
      Next();
      s->Step = ParseExpr();
    }
    s->Blocks.push_back(LoopBody());
    ParseNext();
    block.push_back(std::move(s));
  }

  // Shared by all loop kinds. FLoopDepth lets ParseExit refuse Exit Do and Exit For outside a
  // loop, so a new loop statement should read its body through here.
  TVBBlock LoopBody() {
    const bool outer = FSingleLineIf;
    FSingleLineIf = false;
    ++FLoopDepth;
    TVBBlock body = ParseBlock();
    --FLoopDepth;
    FSingleLineIf = outer;
    return body;
  }

  void ParseNext() {
    Expect(K::kwNext, eExpectedNext);
    // A name after Next is skipped and not compared with the loop variable.
    if (Cur().Kind == TVBTokenKind::Name && Cur().Keyword == K::kwNone) Next();
  }

  void ParseDo(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::Do, Cur());
    Next();
    bool preTest = false;
    if (Cur().Is(K::kwWhile) || Cur().Is(K::kwUntil)) {
      s->Until = Cur().Is(K::kwUntil);
      Next();
      s->Value = ParseExpr();
      preTest = true;
    }
    s->Blocks.push_back(LoopBody());
    Expect(K::kwLoop, eExpectedLoop);
    if (Cur().Is(K::kwWhile) || Cur().Is(K::kwUntil)) {
      // The condition may stand at the Do or at the Loop, not at both. With neither, Value stays
      // null and the loop has no test of its own.
      if (preTest) Fail(eExpectedEndOfStatement);
      s->Until = Cur().Is(K::kwUntil);
      Next();
      s->Value = ParseExpr();
      // Separates the form that runs its body before the first test from the one that tests first;
      // both keep the condition in Value.
      s->PostTest = true;
    }
    block.push_back(std::move(s));
  }

  void ParseWhile(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::While, Cur());
    Next();
    s->Value = ParseExpr();
    s->Blocks.push_back(LoopBody());
    Expect(K::kwWend, eExpectedWend);
    block.push_back(std::move(s));
  }

  void ParseSelect(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::Select, Cur());
    Next();
    Expect(K::kwCase, eExpectedCase);
    s->Value = ParseExpr();
    EndOfStatement();
    SkipSeparators();
    const bool outer = FSingleLineIf;
    FSingleLineIf = false;
    // Each body is read by ParseBlock, which stops at the next Case, so this loop sees the cases
    // one after another. Anything but Case or End before the first one fails below.
    while (Cur().Is(K::kwCase)) {
      Next();
      if (Cur().Is(K::kwElse)) {
        Next();
        s->HasElse = true;
        s->Else = ParseBlock();
        // Case Else must be the last one; a further Case is then met by the Expect for End.
        break;
      }
      TVBCase c;
      for (;;) {
        TVBCaseItem item;
        if (Cur().Is(K::kwIs)) {
          Next();
          TVBBinaryOp op{};
          // Level 6 holds the comparisons and also the Is operator, which compares objects and has
          // no place here, so "Case Is > 5" passes and "Case Is Is x" fails.
          if (LevelOf(Cur(), op) != 6 || op == TVBBinaryOp::Is) Fail(eSyntax);
          Next();
          item.Kind = TVBCaseKind::Is;
          item.Op = static_cast<uint8_t>(op);
          item.Low = ParseExpr();
        } else {
          item.Low = ParseExpr();
          if (Cur().Is(K::kwTo)) {
            Next();
            item.Kind = TVBCaseKind::Range;
            item.High = ParseExpr();
          }
        }
        // One Case may mix forms: "Case 1 To 5, 9" gives a range item and a plain value item.
        c.Items.push_back(std::move(item));
        if (!Cur().IsOp(",")) break;
        Next();
      }
      c.Body = ParseBlock();
      s->Cases.push_back(std::move(c));
    }
    FSingleLineIf = outer;
    Expect(K::kwEnd, eExpectedEnd);
    Expect(K::kwSelect, eExpectedSelect);
    block.push_back(std::move(s));
  }

  void ParseWith(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::With, Cur());
    Next();
    // Read before the depth is raised, so a leading dot in this expression refers to the outer
    // With, and fails if there is none.
    s->Value = ParseExpr();
    const bool outer = FSingleLineIf;
    FSingleLineIf = false;
    ++FWithDepth;
    s->Blocks.push_back(ParseBlock());
    --FWithDepth;
    FSingleLineIf = outer;
    Expect(K::kwEnd, eExpectedEnd);
    Expect(K::kwWith, eExpectedWith);
    block.push_back(std::move(s));
  }

  // Exit Sub, Exit Function and Exit Property must match the kind of procedure being parsed, so
  // none of them is accepted in the main text.
  void ParseExit(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::Exit, Cur());
    Next();
    const TVBProcKind kind = FProc ? FProc->Kind : TVBProcKind::Main;
    if (Cur().Is(K::kwDo)) s->Exit = TVBExitKind::Do;
    else if (Cur().Is(K::kwFor)) s->Exit = TVBExitKind::For;
    else if (Cur().Is(K::kwSub) && kind == TVBProcKind::Sub) s->Exit = TVBExitKind::Procedure;
    else if (Cur().Is(K::kwFunction) && kind == TVBProcKind::Function) s->Exit = TVBExitKind::Procedure;
    else if (Cur().Is(K::kwProperty) &&
             (kind == TVBProcKind::PropertyGet || kind == TVBProcKind::PropertyLet || kind == TVBProcKind::PropertySet))
      s->Exit = TVBExitKind::Procedure;
    else Fail(eInvalidExit);
    if (s->Exit != TVBExitKind::Procedure && FLoopDepth == 0) Fail(eInvalidExit);
    Next();
    block.push_back(std::move(s));
  }

  void ParseReDim(TVBBlock& block) {
    auto s = NewStmt(TVBStmtKind::ReDim, Cur());
    Next();
    if (IsWord("preserve")) {
      s->Preserve = true;
      Next();
    }
    for (;;) {
      const TVBToken& at = Cur();
      const std::string name = ExpectName();
      TVBDimItem item;
      // ReDim of a name nobody declared declares it where it stands.
      const std::string lower = LowerCase(name);
      // The same places are searched as when the name is resolved: local, field, then global. A
      // known array is thus reused and not hidden by a new variable.
      const bool known = (FProc && FProc->FindLocal(lower) >= 0) || (FClass && FClass->FindField(lower) >= 0) ||
                         FNew.Vars.count(lower);
      if (!known) Declare(name);
      item.Target = NameExpr(at, name);
      if (!Cur().IsOp("(")) Fail(eSyntax);
      // The bounds are kept as expressions, since ReDim may use values known only at run time.
      item.Bounds = ParseBounds();
      item.IsArray = true;
      s->Dims.push_back(std::move(item));
      if (!Cur().IsOp(",")) break;
      Next();
    }
    block.push_back(std::move(s));
  }

  // ---- Procedures and classes --------------------------------------------------------------------

  void ParseProcedure(bool isPublic, bool isDefault) {
    auto proc = std::make_unique<TVBProcedure>();
    proc->Public = isPublic;
    proc->IsDefault = isDefault;
    proc->Line = Cur().Line;
    // The opening keyword is remembered because the same word must follow End.
    K closing = Cur().Keyword;
    int32_t closingError = closing == K::kwSub ? eExpectedSub : closing == K::kwFunction ? eExpectedFunction : eExpectedProperty;
    if (closing == K::kwSub) proc->Kind = TVBProcKind::Sub;
    else if (closing == K::kwFunction) proc->Kind = TVBProcKind::Function;
    Next();
    if (closing == K::kwProperty) {
      // Properties exist only in classes.
      if (!FClass) Fail(1048);
      if (IsWord("get")) proc->Kind = TVBProcKind::PropertyGet;
      else if (Cur().Is(K::kwLet)) proc->Kind = TVBProcKind::PropertyLet;
      else if (Cur().Is(K::kwSet)) proc->Kind = TVBProcKind::PropertySet;
      else Fail(eExpectedGetLetSet);
      Next();
    }
    proc->Name = ExpectName();
    if (Cur().IsOp("(")) {
      Next();
      while (!Cur().IsOp(")")) {
        TVBParam p;
        if (Cur().Is(K::kwByVal)) {
          p.ByVal = true;
          Next();
        } else if (Cur().Is(K::kwByRef)) {
          Next();
        }
        p.Name = ExpectName();
        if (Cur().IsOp("(")) {
          // Empty brackets after a parameter name are accepted and leave no trace in the tree.
          Next();
          ExpectOp(")", eExpectedRParen);
        }
        const std::string lower = LowerCase(p.Name);
        if (proc->FindLocal(lower) >= 0) Fail(eNameRedefined);
        // Parameters are the first locals, in order, so parameter i has slot i. Declare appends
        // the variables of the body after them.
        proc->Locals.push_back(lower);
        proc->Params.push_back(std::move(p));
        if (Cur().IsOp(",")) {
          Next();
          continue;
        }
        if (!Cur().IsOp(")")) Fail(eExpectedRParen);
      }
      Next();
    }
    if (proc->Kind == TVBProcKind::Function || proc->Kind == TVBProcKind::PropertyGet) {
      const std::string lower = LowerCase(proc->Name);
      // The result is a local under the function's own name: for Function F(a, b) the slots are a
      // 0, b 1 and F 2. A parameter of the same name shares its slot with the result.
      proc->ResultSlot = proc->FindLocal(lower);
      if (proc->ResultSlot < 0) {
        proc->ResultSlot = static_cast<int32_t>(proc->Locals.size());
        proc->Locals.push_back(lower);
      }
    }
    EndOfStatement();
    TVBProcedure* outerProc = FProc;
    const bool outerIf = FSingleLineIf;
    const int outerLoops = FLoopDepth;
    // From here until the body is read, Declare adds to this procedure's locals and new names are
    // recorded as written in it.
    FProc = proc.get();
    FSingleLineIf = false;
    FLoopDepth = 0;
    proc->Body = ParseBlock();
    FProc = outerProc;
    FSingleLineIf = outerIf;
    FLoopDepth = outerLoops;
    Expect(K::kwEnd, eExpectedEnd);
    Expect(closing, closingError);

    const std::string lower = LowerCase(proc->Name);
    if (FClass) {
      proc->Owner = FClass;
      if (proc->Kind == TVBProcKind::Sub && lower == "class_initialize") FClass->Initialize = proc.get();
      if (proc->Kind == TVBProcKind::Sub && lower == "class_terminate") FClass->Terminate = proc.get();
      // The parser refuses parameters on the two subs it ties to the start and end of an object.
      if ((FClass->Initialize == proc.get() || FClass->Terminate == proc.get()) && !proc->Params.empty()) Fail(1053);
      if (isDefault) {
        if (FClass->Default) Fail(eMultipleDefault);
        FClass->Default = proc.get();
      }
      // Ownership moves last; the pointers stored above stay valid because the procedure itself
      // does not move.
      FClass->Members.push_back(std::move(proc));
      return;
    }
    // A later definition of a name replaces the earlier one, as the script engine does.
    FNew.Procedures[lower] = proc.get();
    FProgram->Procedures.push_back(std::move(proc));
  }

  void ParseClass() {
    Next();
    auto cls = std::make_unique<TVBClass>();
    cls->Name = ExpectName();
    EndOfStatement();
    // Turns declarations into fields and procedures into members until it is cleared below.
    FClass = cls.get();
    TVBProcedure* outerProc = FProc;
    FProc = nullptr;
    // Fields and procedures register themselves with the class, so this block stays empty unless
    // the body holds something that produces a statement.
    TVBBlock ignored;
    for (;;) {
      SkipSeparators();
      if (Cur().Is(K::kwEnd) && Ahead(1).Is(K::kwClass)) break;
      if (Cur().Kind == TVBTokenKind::EndOfText) Fail(eExpectedEnd);
      const K k = Cur().Keyword;
      if (Cur().Kind != TVBTokenKind::Name ||
          (k != K::kwDim && k != K::kwPublic && k != K::kwPrivate && k != K::kwSub && k != K::kwFunction &&
           k != K::kwProperty && k != K::kwConst))
        Fail(eExpectedStatement);
      ParseStatement(ignored, true);
      EndOfStatement();
    }
    Next();
    Next();
    FProc = outerProc;
    FClass = nullptr;
    if (!ignored.empty()) Fail(eExpectedStatement); // a class holds no statements of its own
    // Registered only once complete. Uses of New inside or above the class still find it, as they
    // are resolved after the whole text.
    FNew.Classes[LowerCase(cls->Name)] = cls.get();
    FProgram->Classes.push_back(std::move(cls));
  }

  // ---- Names -------------------------------------------------------------------------------------

  void Resolve() {
    for (const auto& p : FPending) ResolveName(*p.Expr, p.Proc, p.Class);
    for (TVBExpr* e : FNews) {
      auto it = FNew.Classes.find(LowerCase(e->Name));
      // An unknown class is no error here; the node keeps its name and its Class is left as it was
      // created.
      if (it != FNew.Classes.end()) e->Class = it->second;
    }
  }

  // The order of the tests is the shadowing rule: locals, then fields and members of the class,
  // then globals, then procedures, and last the names of the language. A script can therefore
  // define a name of its own over a built-in one. The node is rewritten in place, so its parents
  // need no change.
  void ResolveName(TVBExpr& e, TVBProcedure* proc, TVBClass* cls) {
    const std::string lower = LowerCase(e.Name);
    if (proc && proc->Kind != TVBProcKind::Main) {
      const int32_t slot = proc->FindLocal(lower);
      // Inside a function its name is its result; with arguments it calls itself.
      if (slot >= 0 && !(slot == proc->ResultSlot && e.HasArgs)) {
        e.Kind = TVBExprKind::Var;
        e.Scope = TVBScope::Local;
        e.Slot = slot;
        return;
      }
    }
    if (cls) {
      const int32_t field = cls->FindField(lower);
      if (field >= 0) {
        e.Kind = TVBExprKind::Var;
        e.Scope = TVBScope::Field;
        e.Slot = field;
        return;
      }
      // FindGet has the first say; the two FindPut lookups are tried only when it finds nothing.
      TVBProcedure* member = cls->FindGet(lower);
      if (!member) member = cls->FindPut(lower, false);
      if (!member) member = cls->FindPut(lower, true);
      if (member) {
        e.Kind = TVBExprKind::Call;
        // Marks a call on the current object, because the script named the member without writing
        // Me.
        e.OnMe = true;
        e.Proc = member;
        return;
      }
    }
    if (auto it = FNew.Vars.find(lower); it != FNew.Vars.end()) {
      e.Kind = TVBExprKind::Var;
      e.Scope = TVBScope::Global;
      e.Slot = it->second;
      return;
    }
    if (auto it = FNew.Procedures.find(lower); it != FNew.Procedures.end()) {
      e.Kind = TVBExprKind::Call;
      e.Proc = it->second;
      return;
    }
    if (lower == "err") {
      e.Kind = TVBExprKind::ErrObject;
      return;
    }
    if (lower == "createobject" || lower == "eval") {
      e.Kind = TVBExprKind::Intrinsic;
      e.Intrinsic = lower == "eval" ? TVBIntrinsic::Eval : TVBIntrinsic::CreateObject;
      return;
    }
    // A constant takes no arguments, so a name used with a list goes on to the built-in functions.
    if (const Variant* constant = FindConstant(lower); constant && !e.HasArgs) {
      e.Kind = TVBExprKind::Literal;
      e.Value = *constant;
      return;
    }
    if (const TVBBuiltinInfo* builtin = FindBuiltin(lower)) {
      e.Kind = TVBExprKind::Builtin;
      e.Builtin = builtin;
      return;
    }
    // An unknown name does not stop the parse; the node is marked Late and keeps its name.
    e.Kind = TVBExprKind::Late;
  }

  std::vector<TVBToken> FTokens;
  size_t FPos = 0;
  TVBGlobalScope& FScope;
  TVBGlobalScope FNew; // the scope with what this text declares
  std::unique_ptr<TVBProgram> FProgram;
  TVBProcedure* FProc = nullptr;
  TVBClass* FClass = nullptr;
  // Plain pointers into the tree under construction; a node discarded after being listed here
  // would leave one dangling until Resolve.
  std::vector<TPendingName> FPending;
  std::vector<TVBExpr*> FNews;
  int FDepth = 0;
  TVBStackLimit FStack;
  int FWithDepth = 0;
  int FLoopDepth = 0;
  bool FSingleLineIf = false;
};

} // namespace

// If parsing throws, the scope passed in is unchanged, so the caller can go on using it with
// another text.
std::unique_ptr<TVBProgram> ParseProgram(std::string_view text, TVBGlobalScope& scope) {
  return TParser(text, scope).Program();
}

// The scope is only read, to resolve names against what earlier programs declared.
std::unique_ptr<TVBProgram> ParseExpression(std::string_view text, TVBGlobalScope& scope) {
  return TParser(text, scope).Expression();
}

} // namespace Orvel::VBScript
