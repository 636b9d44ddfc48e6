#pragma once
// The VBScript lexer: the whole text becomes a list of tokens before parsing. Names and keywords
// compare without regard to case; " _" at the end of a line continues the statement; ":" and a
// line end separate statements; ' and Rem start comments. Lines and columns count from 1
// (columns in characters, not bytes).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel::VBScript {

// A syntax error: the compilation error number, its text, and where it is.
class EVBCompileError : public Exception {
public:
  EVBCompileError(int32_t number, int line, int column);
  ~EVBCompileError() override;
  const char* ClassName() const noexcept override { return "EVBCompileError"; }
  int32_t Number() const noexcept { return FNumber; }
  int Line() const noexcept { return FLine; }
  int Column() const noexcept { return FColumn; }

private:
  int32_t FNumber;
  int FLine, FColumn;
};

// The text of a compilation error number ("Expected 'End'"); "Syntax error" for unknown ones.
std::string CompileErrorText(int32_t number);

enum class TVBTokenKind { EndOfText, NewLine, Colon, Name, Number, String, Date, Operator };

// Reserved words; names that are no keyword carry kwNone. Words that are keywords only in one
// place (Explicit, Preserve, Step, Error, Resume, Get, Default) stay names.
enum class TVBKeyword {
  kwNone, kwAnd, kwByRef, kwByVal, kwCall, kwCase, kwClass, kwConst, kwDim, kwDo, kwEach, kwElse, kwElseIf, kwEmpty,
  kwEnd, kwEqv, kwErase, kwExit, kwFalse, kwFor, kwFunction, kwIf, kwImp, kwIn, kwIs, kwLet, kwLoop, kwMe, kwMod,
  kwNew, kwNext, kwNot, kwNothing, kwNull, kwOn, kwOption, kwOr, kwPrivate, kwProperty, kwPublic, kwReDim, kwSelect,
  kwSet, kwSub, kwThen, kwTo, kwTrue, kwUntil, kwWend, kwWhile, kwWith, kwXor
};

struct TVBToken {
  TVBTokenKind Kind = TVBTokenKind::EndOfText;
  TVBKeyword Keyword = TVBKeyword::kwNone;
  std::string Text;  // names as written, operators, string contents
  Variant Value;     // numbers and dates
  int Line = 1, Column = 1;
  bool SpaceBefore = false; // blank (or line start) right before the token
  bool Is(TVBKeyword k) const { return Kind == TVBTokenKind::Name && Keyword == k; }
  bool IsOp(std::string_view op) const { return Kind == TVBTokenKind::Operator && Text == op; }
  bool EndsStatement() const {
    return Kind == TVBTokenKind::NewLine || Kind == TVBTokenKind::Colon || Kind == TVBTokenKind::EndOfText;
  }
};

// The tokens of `text`, ending with EndOfText; raises EVBCompileError (1032 invalid character,
// 1033 unterminated string, 1031 invalid number).
std::vector<TVBToken> Tokenize(std::string_view text);

} // namespace Orvel::VBScript
