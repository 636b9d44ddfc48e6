/*
 * Turns script text into a vector of tokens in one left-to-right pass. Tokenize builds a TLexer
 * over the text and calls Run, whose loop looks at the current character and either skips it,
 * emits a token directly, or hands over to a Read method that consumes the literal and returns its
 * value. The methods share one position with its line and column, and move it through Advance so
 * that the three stay in step. The first error ends the pass with an EVBCompileError, so a caller
 * gets either the full list or none.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Lexer.h"

#include <cmath>
#include <unordered_map>

#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::VBScript {

// Throwers pass only the number and the place; the message is looked up here, so number and text
// cannot disagree.
EVBCompileError::EVBCompileError(int32_t number, int line, int column)
    : Exception(CompileErrorText(number)), FNumber(number), FLine(line), FColumn(column) {}
EVBCompileError::~EVBCompileError() = default;

std::string CompileErrorText(int32_t number) {
  // Compilation errors are in the language's one table of error texts.
  const char* text = FindErrorText(number);
  // FindErrorText can answer null, and a std::string must not be built from a null pointer.
  return text ? text : "Syntax error";
}

namespace {

// Expects text already in lower case, since the lookup is exact: "end" is found, "End" would come
// back as kwNone.
TVBKeyword KeywordOf(const std::string& lower) {
  static const std::unordered_map<std::string, TVBKeyword> words = {
      {"and", TVBKeyword::kwAnd}, {"byref", TVBKeyword::kwByRef}, {"byval", TVBKeyword::kwByVal},
      {"call", TVBKeyword::kwCall}, {"case", TVBKeyword::kwCase}, {"class", TVBKeyword::kwClass},
      {"const", TVBKeyword::kwConst}, {"dim", TVBKeyword::kwDim}, {"do", TVBKeyword::kwDo},
      {"each", TVBKeyword::kwEach}, {"else", TVBKeyword::kwElse}, {"elseif", TVBKeyword::kwElseIf},
      {"empty", TVBKeyword::kwEmpty}, {"end", TVBKeyword::kwEnd}, {"eqv", TVBKeyword::kwEqv},
      {"erase", TVBKeyword::kwErase}, {"exit", TVBKeyword::kwExit}, {"false", TVBKeyword::kwFalse},
      {"for", TVBKeyword::kwFor}, {"function", TVBKeyword::kwFunction}, {"if", TVBKeyword::kwIf},
      {"imp", TVBKeyword::kwImp}, {"in", TVBKeyword::kwIn}, {"is", TVBKeyword::kwIs}, {"let", TVBKeyword::kwLet},
      {"loop", TVBKeyword::kwLoop}, {"me", TVBKeyword::kwMe}, {"mod", TVBKeyword::kwMod}, {"new", TVBKeyword::kwNew},
      {"next", TVBKeyword::kwNext}, {"not", TVBKeyword::kwNot}, {"nothing", TVBKeyword::kwNothing},
      {"null", TVBKeyword::kwNull}, {"on", TVBKeyword::kwOn}, {"option", TVBKeyword::kwOption},
      {"or", TVBKeyword::kwOr}, {"private", TVBKeyword::kwPrivate}, {"property", TVBKeyword::kwProperty},
      {"public", TVBKeyword::kwPublic}, {"redim", TVBKeyword::kwReDim}, {"select", TVBKeyword::kwSelect},
      {"set", TVBKeyword::kwSet}, {"sub", TVBKeyword::kwSub}, {"then", TVBKeyword::kwThen}, {"to", TVBKeyword::kwTo},
      {"true", TVBKeyword::kwTrue}, {"until", TVBKeyword::kwUntil}, {"wend", TVBKeyword::kwWend},
      {"while", TVBKeyword::kwWhile}, {"with", TVBKeyword::kwWith}, {"xor", TVBKeyword::kwXor}};
  auto it = words.find(lower);
  return it == words.end() ? TVBKeyword::kwNone : it->second;
}

// Bytes from 0x80 up count as letters, so a UTF-8 name passes byte by byte without being decoded.
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80; }
// Digits and the underscore may continue a name but not open one; a leading underscore is left to
// the continuation check in Run.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A whole number in the smallest of Integer, Long and Double that holds it.
Variant IntegerValue(double v) {
  // 32767 stays an Integer, 32768 becomes a Long and 2147483648 a Double. The range tests come
  // before the casts because casting an out-of-range double to an integer is undefined.
  if (v >= -32768 && v <= 32767) return Variant::FromInteger(static_cast<int64_t>(v), varSmallint);
  if (v >= -2147483648.0 && v <= 2147483647.0) return Variant(static_cast<int>(v));
  return Variant(v);
}

// Good for one Run only, as the token list is moved out at the end.
class TLexer {
public:
  explicit TLexer(std::string_view text) : FText(text) {}

  std::vector<TVBToken> Run() {
    // Tells whether a blank or line start came before the next token. The parser needs it to tell
    // "f (x)" from "f(x)", so each branch that skips or emits must leave it right.
    bool space = true;
    while (FPos < FText.size()) {
      const char c = FText[FPos];
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v') {
        Advance();
        space = true;
        continue;
      }
      // The start is kept because the branches advance before they emit or throw; tokens and
      // errors then point at the first character.
      const int line = FLine, column = FColumn;
      // The returned pointer is for filling in Keyword or Value at once; the next push_back may
      // move the tokens and leave it dangling.
      auto emit = [&](TVBTokenKind kind, std::string text) {
        TVBToken t;
        t.Kind = kind;
        t.Text = std::move(text);
        t.Line = line;
        t.Column = column;
        t.SpaceBefore = space;
        FTokens.push_back(std::move(t));
        space = false;
        return &FTokens.back();
      };
      if (c == '\r' || c == '\n') {
        // A carriage return and line feed pair gives one token and one line, while either
        // character alone also ends a line.
        if (c == '\r' && Peek(1) == '\n') Advance();
        Advance();
        NewLine();
        emit(TVBTokenKind::NewLine, "\n");
        space = true;
        continue;
      }
      if (c == '\'') {
        // The comment stops in front of the line end, so the next round still emits the NewLine
        // that closes the statement.
        SkipComment();
        continue;
      }
      // The blank before the underscore is required: in "a_" the underscore has already been read
      // as part of the name.
      if (c == '_' && IsLineEnd(FPos + 1) && space) {
        // A continued line: the break counts as a blank.
        Advance();
        SkipBlanks();
        if (FPos < FText.size() && FText[FPos] == '\r') Advance();
        if (FPos < FText.size() && FText[FPos] == '\n') Advance();
        // No NewLine token is emitted, which is what joins the two lines, but the line counter
        // must still move for later positions.
        NewLine();
        space = true;
        continue;
      }
      if (c == ':') {
        Advance();
        emit(TVBTokenKind::Colon, ":");
        continue;
      }
      if (IsNameStart(c)) {
        const size_t start = FPos;
        while (FPos < FText.size() && IsNameChar(FText[FPos])) Advance();
        // The whole word is read before it is compared, so "Reminder" stays a name and only a bare
        // "Rem" starts a comment.
        std::string name(FText.substr(start, FPos - start));
        const std::string lower = LowerCase(name);
        if (lower == "rem" && (FPos >= FText.size() || !IsNameChar(FText[FPos]))) {
          SkipComment();
          continue;
        }
        emit(TVBTokenKind::Name, name)->Keyword = KeywordOf(lower);
        continue;
      }
      if (c == '[') {
        // A bracketed name may hold any character but the bracket and a line end.
        Advance();
        const size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] != ']' && FText[FPos] != '\n' && FText[FPos] != '\r') Advance();
        if (FPos >= FText.size() || FText[FPos] != ']') throw EVBCompileError(1032, line, column);
        std::string name(FText.substr(start, FPos - start));
        Advance();
        // Keyword stays kwNone, so "[End]" can serve as an ordinary name although End is reserved.
        emit(TVBTokenKind::Name, name);
        continue;
      }
      if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
        // From C++17 the right side of an assignment is evaluated first, so the number is read
        // before the token is pushed; a bad number throws with no token added.
        emit(TVBTokenKind::Number, "")->Value = ReadNumber(line, column);
        continue;
      }
      // This test must come before the operators. An ampersand directly before h, o or a digit
      // starts a literal, so a concatenation there needs a blank after the sign.
      if (c == '&' && (Peek(1) == 'h' || Peek(1) == 'H' || Peek(1) == 'o' || Peek(1) == 'O' || IsDigit(Peek(1)))) {
        emit(TVBTokenKind::Number, "")->Value = ReadRadix(line, column);
        continue;
      }
      if (c == '"') {
        emit(TVBTokenKind::String, ReadString(line, column));
        continue;
      }
      if (c == '#') {
        emit(TVBTokenKind::Date, "")->Value = ReadDate(line, column);
        continue;
      }
      // Pairs are tried before single characters; otherwise "<=" would come out as "<" and "=".
      static constexpr std::string_view kTwo[] = {"<>", "<=", ">=", "=<", "=>"};
      bool two = false;
      for (auto op : kTwo)
        if (FText.substr(FPos, 2) == op) {
          Advance();
          Advance();
          std::string text(op);
          // The swapped spellings are stored in the usual form, so the parser has to know only
          // "<=" and ">=".
          if (text == "=<") text = "<=";
          if (text == "=>") text = ">=";
          emit(TVBTokenKind::Operator, text);
          two = true;
          break;
        }
      if (two) continue;
      static constexpr std::string_view kOne = "+-*/\\^&=<>(),.";
      if (kOne.find(c) != std::string_view::npos) {
        Advance();
        emit(TVBTokenKind::Operator, std::string(1, c));
        continue;
      }
      throw EVBCompileError(1032, line, column);
    }
    // The closing token gives the parser something to stand on at the end and a place to report
    // errors there.
    TVBToken end;
    end.Kind = TVBTokenKind::EndOfText;
    end.Line = FLine;
    end.Column = FColumn;
    end.SpaceBefore = true;
    FTokens.push_back(std::move(end));
    return std::move(FTokens);
  }

private:
  // Answers a zero character past the end, which is neither digit nor letter, so the reading loops
  // stop without a bounds check of their own.
  char Peek(size_t ahead) const { return FPos + ahead < FText.size() ? FText[FPos + ahead] : '\0'; }
  // Needs FPos to be inside the text. It does not touch the line number, so whoever steps over a
  // line end calls NewLine afterwards.
  void Advance() {
    // Columns count characters: continuation bytes of UTF-8 do not move them.
    const auto b = static_cast<unsigned char>(FText[FPos++]);
    if ((b & 0xC0) != 0x80) ++FColumn;
  }
  void NewLine() {
    ++FLine;
    FColumn = 1;
  }
  bool IsLineEnd(size_t pos) const {
    while (pos < FText.size() && (FText[pos] == ' ' || FText[pos] == '\t')) ++pos;
    return pos >= FText.size() || FText[pos] == '\r' || FText[pos] == '\n';
  }
  void SkipBlanks() {
    while (FPos < FText.size() && (FText[FPos] == ' ' || FText[FPos] == '\t')) Advance();
  }
  void SkipComment() {
    while (FPos < FText.size() && FText[FPos] != '\r' && FText[FPos] != '\n') Advance();
  }

  Variant ReadNumber(int line, int column) {
    const size_t start = FPos;
    bool real = false;
    while (IsDigit(Peek(0))) Advance();
    if (Peek(0) == '.') {
      // A point makes the literal a Double even with no digits after it: "2" is an Integer, "2." a
      // Double.
      real = true;
      Advance();
      while (IsDigit(Peek(0))) Advance();
    }
    if (Peek(0) == 'e' || Peek(0) == 'E') {
      const size_t save = FPos;
      const int saveColumn = FColumn;
      Advance();
      if (Peek(0) == '+' || Peek(0) == '-') Advance();
      if (!IsDigit(Peek(0))) {
        FPos = save;
        FColumn = saveColumn;
      } else {
        real = true;
        while (IsDigit(Peek(0))) Advance();
      }
    }
    // Letters stuck to a number are an error, not a second token: "12abc" fails as a whole.
    if (IsNameStart(Peek(0))) throw EVBCompileError(1031, line, column);
    const std::string text(FText.substr(start, FPos - start));
    const double v = std::strtod(text.c_str(), nullptr);
    // A literal such as 1e999 overflows to infinity in strtod and is refused here.
    if (!std::isfinite(v)) throw EVBCompileError(1031, line, column);
    return real ? Variant(v) : IntegerValue(v);
  }

  Variant ReadRadix(int line, int column) {
    Advance(); // &
    int radix = 8;
    if (Peek(0) == 'h' || Peek(0) == 'H') {
      radix = 16;
      Advance();
    } else if (Peek(0) == 'o' || Peek(0) == 'O') {
      Advance();
    }
    uint64_t v = 0;
    int digits = 0;
    for (;;) {
      const char c = Peek(0);
      int d = -1;
      if (IsDigit(c)) d = c - '0';
      else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0 || d >= radix) break;
      v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
      // Checking after each digit keeps v within 32 bits before the next multiplication, so the
      // 64-bit product cannot wrap however long the literal is.
      if (v > 0xFFFFFFFFull) throw EVBCompileError(1031, line, column);
      ++digits;
      Advance();
    }
    if (Peek(0) == '&') Advance(); // the Long suffix
    // Catches "&H" without digits and digits outside the radix: "&18" stops at the 8, which is a
    // name character, and fails.
    if (digits == 0 || IsNameChar(Peek(0))) throw EVBCompileError(1031, line, column);
    // Four hex digits are an Integer with its sign bit, eight a Long.
    if (v <= 0xFFFF) return Variant::FromInteger(static_cast<int16_t>(static_cast<uint16_t>(v)), varSmallint);
    // The bits are taken as signed: &H10000 gives 65536, &HFFFFFFFF gives -1.
    return Variant(static_cast<int>(static_cast<int32_t>(static_cast<uint32_t>(v))));
  }

  std::string ReadString(int line, int column) {
    Advance();
    std::string s;
    for (;;) {
      if (FPos >= FText.size() || FText[FPos] == '\n' || FText[FPos] == '\r') throw EVBCompileError(1033, line, column);
      if (FText[FPos] == '"') {
        // Two quotes inside a string stand for one, so "a""b" yields a"b; a single quote ends the
        // string.
        if (Peek(1) == '"') {
          s += '"';
          Advance();
          Advance();
          continue;
        }
        Advance();
        return s;
      }
      s += FText[FPos];
      Advance();
    }
  }

  // #M/d/yyyy#, #yyyy-mm-dd#, each with an optional time "h:mm[:ss] [AM|PM]", or a time alone.
  Variant ReadDate(int line, int column) {
    Advance();
    const size_t start = FPos;
    while (FPos < FText.size() && FText[FPos] != '#' && FText[FPos] != '\n' && FText[FPos] != '\r') Advance();
    // The closing # must be on the same line; a missing one is 1032, while a closed literal that
    // is no date is 1002.
    if (FPos >= FText.size() || FText[FPos] != '#') throw EVBCompileError(1032, line, column);
    const std::string text = Trim(std::string(FText.substr(start, FPos - start)));
    Advance();
    TDateTime value = 0;
    if (!ParseDateLiteral(text, value)) throw EVBCompileError(1002, line, column);
    return Variant::FromDate(value);
  }

  // Takes at most five digits, so value cannot overflow; a sixth digit stays unread and makes the
  // caller's next check fail. Answers false if there is no digit at all.
  static bool ReadInt(const std::string& s, size_t& pos, int& value) {
    size_t n = 0;
    value = 0;
    while (pos < s.size() && IsDigit(s[pos]) && n < 5) {
      value = value * 10 + (s[pos++] - '0');
      ++n;
    }
    return n > 0;
  }

  static bool ParseDateLiteral(const std::string& s, TDateTime& value) {
    size_t pos = 0;
    TDateTime date = 0, time = 0;
    bool haveDate = false;
    int a = 0, b = 0, c = 0;
    const size_t save = pos;
    if (ReadInt(s, pos, a) && pos < s.size() && (s[pos] == '/' || s[pos] == '-')) {
      const char sep = s[pos++];
      if (!ReadInt(s, pos, b) || pos >= s.size() || s[pos] != sep) return false;
      ++pos;
      if (!ReadInt(s, pos, c)) return false;
      // With dashes, a first number above 31 can only be a year: 2024-3-5 is 5 March 2024, and
      // 3-5-2024 is the same day.
      const bool isoOrder = sep == '-' && a > 31;
      const int year = isoOrder ? a : c, month = isoOrder ? b : a, day = isoOrder ? c : b;
      // Two-digit years turn at 30: 29 becomes 2029, 30 becomes 1930.
      if (!TryEncodeDate(year < 100 ? (year < 30 ? 2000 + year : 1900 + year) : year, month, day, date)) return false;
      haveDate = true;
      while (pos < s.size() && s[pos] == ' ') ++pos;
    } else {
      pos = save;
    }
    if (pos < s.size()) {
      int h = 0, m = 0, sec = 0;
      if (!ReadInt(s, pos, h)) return false;
      if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ReadInt(s, pos, m)) return false;
        if (pos < s.size() && s[pos] == ':') {
          ++pos;
          if (!ReadInt(s, pos, sec)) return false;
        }
      } else if (pos >= s.size()) {
        // A bare number is no time: "5" fails here, while "5 PM" goes on to the suffix.
        return false;
      }
      while (pos < s.size() && s[pos] == ' ') ++pos;
      const std::string rest = LowerCase(s.substr(pos));
      if (rest == "pm" || rest == "p") {
        // 12 PM stays 12 and 12 AM becomes 0; 10:30 PM becomes 22:30.
        if (h < 12) h += 12;
      } else if (rest == "am" || rest == "a") {
        if (h == 12) h = 0;
      } else if (!rest.empty()) {
        return false;
      }
      if (!TryEncodeTime(h, m, sec, 0, time)) return false;
    } else if (!haveDate) {
      return false;
    }
    // In a TDateTime below zero the fraction still counts forward within the day, so the time is
    // subtracted: day -1 at 06:00 is -1.25.
    value = date + (date < 0 ? -time : time);
    return true;
  }

  // A view, not a copy: the caller's text must outlive the run.
  std::string_view FText;
  size_t FPos = 0;
  int FLine = 1, FColumn = 1;
  std::vector<TVBToken> FTokens;
};

} // namespace

std::vector<TVBToken> Tokenize(std::string_view text) { return TLexer(text).Run(); }

} // namespace Orvel::VBScript
