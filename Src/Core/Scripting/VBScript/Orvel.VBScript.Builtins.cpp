/*
 * Implements the functions and named constants a script can use without declaring them, and hands
 * them out by case-insensitive name. A look-up yields a table entry with the allowed argument
 * counts and a function, which takes the call context and the arguments and answers a Variant. The
 * functions read their arguments through a few shared helpers and report failure by throwing a
 * script error that carries a number. Texts are UTF-8 while scripts count characters, so positions
 * are translated in both directions. Date arithmetic runs on a linear scale, because stored dates
 * below zero do not simply add. The random sequence lives in the context, beside the host's hooks
 * for evaluation, object creation and memory charging.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Builtins.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::VBScript {

namespace {

using TArgs = std::span<Variant>;

// Never returns, so a helper can end in it without a value to return.
[[noreturn]] void Raise(int32_t number) { throw EVBScriptError(number); }
constexpr int32_t errInvalidCall = 5, errOutOfStringSpace = 14, errTypeMismatch = 13, errCantCreate = 429;

// ---- Arguments ---------------------------------------------------------------------------------

bool Given(TArgs args, size_t i) {
  // An argument can be missing in two ways: the list is too short, or its place holds the error
  // value DISP_E_PARAMNOTFOUND, as for the middle one in f(a, , c). Both take the default.
  if (i >= args.size()) return false;
  const Variant& v = args[i].Deref();
  return !(v.VarType() == varError && v.AsInt64() == DISP_E_PARAMNOTFOUND);
}
// Has no bounds check: use it for arguments the table makes mandatory, or after Given has answered
// true. By-reference arguments are followed to the variable's value.
const Variant& Arg(TArgs args, size_t i) { return args[i].Deref(); }
// An omitted argument does not count as Null, so optional places can be asked about directly.
bool IsNullArg(TArgs args, size_t i) { return Given(args, i) && Arg(args, i).IsNull(); }
int32_t LongArg(TArgs args, size_t i, int32_t def) { return Given(args, i) ? ToLong(Arg(args, i)) : def; }
std::string TextArg(TArgs args, size_t i, const std::string& def = {}) { return Given(args, i) ? ToText(Arg(args, i)) : def; }
// The compare mode of the string functions: 0 binary, 1 text.
bool TextCompareArg(TArgs args, size_t i) {
  // Every positive mode compares as text, so vbDatabaseCompare (2) behaves like vbTextCompare (1).
  int32_t mode = LongArg(args, i, 0);
  if (mode < 0) Raise(errInvalidCall);
  return mode != 0;
}

// ---- UTF-8 texts: positions in characters --------------------------------------------------------

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts the bytes that begin a character: "é" is the two bytes C3 A9, of which only C3 counts.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    if (!IsContinuation(c)) ++n;
  return n;
}

// The byte offset of character `chars` (the size when the text is shorter).
size_t ByteOffset(const std::string& s, size_t chars, size_t from = 0) {
  // `from` has to lie on the first byte of a character, or the first step covers only the rest of
  // one. In "héllo", two characters from 0 step over one byte and then two, which gives offset 3.
  size_t i = from;
  while (i < s.size() && chars > 0) {
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    --chars;
  }
  return i;
}

// The inverse of ByteOffset: the number of characters before a byte, counted from 0. Callers add 1
// for the positions scripts see.
size_t CharIndex(const std::string& s, size_t byteOffset) { return CharCount(s.substr(0, byteOffset)); }

// A text result no script needs and no machine can hold.
constexpr int64_t MaxTextBytes = int64_t(1) << 28;

std::string Repeated(int64_t count, const std::string& piece) {
  if (count < 0) Raise(errInvalidCall);
  // The product is formed in 64 bits, so a 32-bit count cannot wrap it for the short pieces used
  // here, and the limit is tested before anything is allocated.
  if (count * static_cast<int64_t>(piece.size()) > MaxTextBytes) Raise(errOutOfStringSpace);
  const size_t size = static_cast<size_t>(count) * piece.size();
  std::string out;
  out.reserve(size);
  // This return is needed by the code below: an empty piece would double for ever without growing,
  // and a zero count would make the final subtraction wrap around.
  if (size == 0) return out;
  // Doubled, not piece by piece: a text of hundreds of megabytes takes milliseconds.
  out = piece;
  while (out.size() * 2 <= size) out.append(out);
  // The rest is copied from the text's own start, which is a whole number of pieces. For five
  // times "ab" the text grows through 2, 4 and 8 bytes, then takes its first 2 bytes again to
  // reach 10.
  out.append(out, 0, size - out.size());
  return out;
}

// A text or list in the making is charged as it grows, a megabyte at a time: past the memory
// limit, or once the run is interrupted, the built-in ends there instead of at its end.
class TGrowth {
public:
  explicit TGrowth(TVBCallContext& ctx) : FCtx(ctx) {}
  // Takes the total size so far, not the increase. With totals of 0.6 and then 1.2 megabytes the
  // first call charges nothing and the second charges all 1.2. The total must never shrink, since
  // the subtraction is unsigned. A last part under one megabyte stays uncharged.
  void Grown(size_t bytes) {
    if (bytes - FCharged < kStep || !FCtx.Charge) return;
    FCtx.Charge(bytes - FCharged);
    FCharged = bytes;
  }

private:
  static constexpr size_t kStep = size_t(1) << 20;
  TVBCallContext& FCtx;
  size_t FCharged = 0;
};

// The byte offset of `what` in `text` from byte `from`, with the compare mode.
size_t FindText(const std::string& text, const std::string& what, size_t from, bool textCompare) {
  // The text mode folds both sides on every call. The offset found in the folded copy is used on
  // the original text, which works because folding keeps every byte position.
  if (!textCompare) return text.find(what, from);
  return FoldCase(text).find(FoldCase(what), from);
}

// ---- Strings -----------------------------------------------------------------------------------

Variant FnLen(TVBCallContext&, TArgs a) {
  if (IsNullArg(a, 0)) return Variant::Null();
  return Variant(static_cast<int>(CharCount(ToText(Arg(a, 0)))));
}

// A count of characters, where zero is allowed and a negative number raises error 5.
int32_t CountArg(TArgs a, size_t i) {
  int32_t n = ToLong(Arg(a, i));
  if (n < 0) Raise(errInvalidCall);
  return n;
}

Variant FnLeft(TVBCallContext&, TArgs a) {
  // The count is checked before the text is looked at, so a negative count is an error even when
  // the text is Null.
  int32_t n = CountArg(a, 1);
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string s = ToText(Arg(a, 0));
  return Variant(s.substr(0, ByteOffset(s, static_cast<size_t>(n))));
}

Variant FnRight(TVBCallContext&, TArgs a) {
  int32_t n = CountArg(a, 1);
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string s = ToText(Arg(a, 0));
  size_t len = CharCount(s);
  // Skips the characters in front of the wanted ones: for "Hello" and 2 that is 5 - 2 = 3, leaving
  // "lo". A count at or above the length skips none; the comparison also keeps the unsigned
  // subtraction from wrapping.
  return Variant(s.substr(ByteOffset(s, len > static_cast<size_t>(n) ? len - n : 0)));
}

Variant FnMid(TVBCallContext&, TArgs a) {
  int32_t start = ToLong(Arg(a, 1));
  if (start < 1) Raise(errInvalidCall);
  // -1 stands for an omitted length and means up to the end; a script cannot pass it itself,
  // because CountArg refuses negative numbers.
  int32_t length = Given(a, 2) ? CountArg(a, 2) : -1;
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string s = ToText(Arg(a, 0));
  size_t begin = ByteOffset(s, static_cast<size_t>(start) - 1);
  // The end is counted on from `begin`, so the characters before it are not walked twice.
  // Mid("Hello", 2, 3) takes bytes 1 up to 4, "ell". A start past the end gives begin = end = size
  // and thus an empty text.
  size_t end = length < 0 ? s.size() : ByteOffset(s, static_cast<size_t>(length), begin);
  return Variant(s.substr(begin, end - begin));
}

Variant FnInStr(TVBCallContext&, TArgs a) {
  // InStr(text, what) or InStr(start, text, what[, compare]).
  bool withStart = a.size() >= 3;
  // The leading start position shifts the two texts by one place, so everything below addresses
  // them through `first`.
  size_t first = withStart ? 1 : 0;
  int32_t start = 1;
  if (withStart) {
    // A Null start is an error, whereas a Null text further down makes the result Null.
    if (IsNullArg(a, 0)) Raise(94);
    start = ToLong(Arg(a, 0));
    if (start < 1) Raise(errInvalidCall);
  }
  // The compare mode can only be given together with a start; the two-argument form is always
  // binary.
  bool textCompare = withStart && TextCompareArg(a, 3);
  if (IsNullArg(a, first) || IsNullArg(a, first + 1)) return Variant::Null();
  std::string text = ToText(Arg(a, first)), what = ToText(Arg(a, first + 1));
  size_t length = CharCount(text);
  // Tested before the empty search text, so searching an empty text gives 0 even for an empty
  // `what`.
  if (static_cast<size_t>(start) > length) return Variant(0);
  if (what.empty()) return Variant(start);
  size_t at = FindText(text, what, ByteOffset(text, static_cast<size_t>(start) - 1), textCompare);
  // Turns the byte offset into a position from 1. In "née" the "e" is at byte 3, with two
  // characters before it, so the answer is 3.
  return Variant(at == std::string::npos ? 0 : static_cast<int>(CharIndex(text, at)) + 1);
}

Variant FnInStrRev(TVBCallContext&, TArgs a) {
  int32_t start = LongArg(a, 2, -1);
  // -1 is the default and means the end of the text; zero and other negative numbers are refused.
  if (start == 0 || start < -1) Raise(errInvalidCall);
  bool textCompare = TextCompareArg(a, 3);
  if (IsNullArg(a, 0) || IsNullArg(a, 1)) return Variant::Null();
  std::string text = ToText(Arg(a, 0)), what = ToText(Arg(a, 1));
  size_t length = CharCount(text);
  // Only now is the length known that replaces -1. For an empty text it becomes 0, which passes
  // the next test and is answered by the later ones.
  if (start == -1) start = static_cast<int32_t>(length);
  if (static_cast<size_t>(start) > length) return Variant(0);
  if (what.empty()) return Variant(start);
  // The match has to end by character `start`.
  std::string head = text.substr(0, ByteOffset(text, static_cast<size_t>(start)));
  if (textCompare) {
    head = FoldCase(head);
    what = FoldCase(what);
  }
  // Searching only the head keeps a match from reaching past `start`: in "abcabc" with start 5 the
  // head is "abcab", so "bc" is found at 2 and not at 5.
  size_t at = head.rfind(what);
  return Variant(at == std::string::npos ? 0 : static_cast<int>(CharIndex(head, at)) + 1);
}

Variant FnReplace(TVBCallContext& ctx, TArgs a) {
  int32_t start = LongArg(a, 3, 1);
  int32_t count = LongArg(a, 4, -1);
  // A count of -1 replaces every occurrence; 0 is valid and leaves the text, cut at `start`, as it
  // is.
  if (start < 1 || count < -1) Raise(errInvalidCall);
  bool textCompare = TextCompareArg(a, 5);
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string text = ToText(Arg(a, 0)), what = ToText(Arg(a, 1)), with = ToText(Arg(a, 2));
  // The result starts at `start`: what lies before it is dropped.
  text = text.substr(ByteOffset(text, static_cast<size_t>(start) - 1));
  // An empty search text would match at each position without moving forward, so it has to leave
  // before the loop.
  if (what.empty() || count == 0) return Variant(text);
  std::string folded = textCompare ? FoldCase(text) : std::string();
  std::string foldedWhat = textCompare ? FoldCase(what) : what;
  // Matches are looked for in the folded copy, but the pieces are taken from `text`, so what is
  // not replaced keeps its case. In binary mode no copy is made.
  const std::string& haystack = textCompare ? folded : text;
  std::string out;
  TGrowth growth(ctx);
  size_t pos = 0;
  for (int32_t done = 0; count < 0 || done < count; ++done) {
    size_t at = haystack.find(foldedWhat, pos);
    if (at == std::string::npos) break;
    out.append(text, pos, at - pos);
    out += with;
    // The search goes on behind the match and never looks at inserted text: replacing "aa" by "b"
    // in "aaa" gives "ba". The length of `what` also holds for its folded form, which has as many
    // bytes.
    pos = at + what.size();
    if (static_cast<int64_t>(out.size()) > MaxTextBytes) Raise(errOutOfStringSpace);
    growth.Grown(out.size());
  }
  // Adds what follows the last match, or the whole text when nothing matched.
  out.append(text, pos, std::string::npos);
  return Variant(out);
}

Variant FnSplit(TVBCallContext& ctx, TArgs a) {
  if (IsNullArg(a, 0)) Raise(94);
  std::string text = ToText(Arg(a, 0));
  std::string delimiter = TextArg(a, 1, " ");
  int32_t count = LongArg(a, 2, -1);
  if (count < -1) Raise(errInvalidCall);
  bool textCompare = TextCompareArg(a, 3);
  std::vector<Variant> parts;
  // An empty text gives an array without elements, not one with an empty text in it.
  if (text.empty() || count == 0) return MakeArrayOf(std::move(parts));
  // An empty delimiter would be found at every position without advancing, so the text is returned
  // as the only element.
  if (delimiter.empty()) return MakeArrayOf({Variant(text)});
  // Folded once for the whole search (folding keeps every position).
  const std::string folded = textCompare ? FoldCase(text) : std::string();
  const std::string& haystack = textCompare ? folded : text;
  if (textCompare) delimiter = FoldCase(delimiter);
  TGrowth growth(ctx);
  size_t pos = 0, bytes = 0;
  // One place is kept for the rest of the text, which is added after the loop. With a count of 2,
  // "a,b,c" stops after "a" and the second element is "b,c"; with 1 the loop never runs.
  while (count < 0 || static_cast<int32_t>(parts.size()) < count - 1) {
    size_t at = haystack.find(delimiter, pos);
    if (at == std::string::npos) break;
    parts.emplace_back(text.substr(pos, at - pos));
    // The size of the Variant is counted too, so a text of nothing but delimiters is charged
    // although its pieces are empty.
    bytes += sizeof(Variant) + at - pos;
    growth.Grown(bytes);
    pos = at + delimiter.size();
  }
  parts.emplace_back(text.substr(pos));
  return MakeArrayOf(std::move(parts));
}

// Answers a reference into the argument's own array, not a copy, so it may be used only while the
// argument keeps that array. A value that is no array raises 13, an array with another number of
// dimensions raises 5.
const TVariantArray& OneDimensional(const Variant& v) {
  const TVariantArray* data = v.Deref().ArrayData();
  if (!data) Raise(errTypeMismatch);
  if (data->UpperBounds.size() != 1) Raise(errInvalidCall);
  return *data;
}

Variant FnJoin(TVBCallContext& ctx, TArgs a) {
  const TVariantArray& list = OneDimensional(Arg(a, 0));
  std::string delimiter = TextArg(a, 1, " ");
  std::string out;
  TGrowth growth(ctx);
  for (size_t i = 0; i < list.Items.size(); ++i) {
    // The delimiter goes before each element but the first, so an empty array joins to an empty
    // text.
    if (i) out += delimiter;
    out += ToText(list.Items[i]);
    if (static_cast<int64_t>(out.size()) > MaxTextBytes) Raise(errOutOfStringSpace);
    growth.Grown(out.size());
  }
  return Variant(out);
}

// Keeps the elements that contain `what`, or with `include` false the ones that do not. Elements
// are compared and returned as texts, whatever their type was, and their order stays.
Variant FnFilter(TVBCallContext& ctx, TArgs a) {
  const TVariantArray& list = OneDimensional(Arg(a, 0));
  if (IsNullArg(a, 1)) Raise(94);
  std::string what = ToText(Arg(a, 1));
  bool include = Given(a, 2) ? ToBoolean(Arg(a, 2)) : true;
  bool textCompare = TextCompareArg(a, 3);
  std::vector<Variant> kept;
  TGrowth growth(ctx);
  size_t bytes = 0;
  for (const Variant& item : list.Items) {
    std::string text = ToText(item);
    bool found = FindText(text, what, 0, textCompare) != std::string::npos;
    if (found != include) continue;
    bytes += sizeof(Variant) + text.size();
    kept.emplace_back(std::move(text));
    growth.Grown(bytes);
  }
  return MakeArrayOf(std::move(kept));
}

Variant FnStrComp(TVBCallContext&, TArgs a) {
  // The mode is checked first, so a negative one is an error even when a text is Null.
  bool textCompare = TextCompareArg(a, 2);
  if (IsNullArg(a, 0) || IsNullArg(a, 1)) return Variant::Null();
  return Variant::FromInteger(CompareText(ToText(Arg(a, 0)), ToText(Arg(a, 1)), textCompare), varSmallint);
}

Variant FnStrReverse(TVBCallContext&, TArgs a) {
  if (IsNullArg(a, 0)) Raise(94);
  std::string s = ToText(Arg(a, 0)), out;
  out.reserve(s.size());
  size_t end = s.size();
  while (end > 0) {
    // Walks back from the last byte of a character to its first, so each character is copied
    // whole. Reversing single bytes would turn "é" (C3 A9) into A9 C3, which is not valid UTF-8.
    size_t begin = end - 1;
    while (begin > 0 && IsContinuation(s[begin])) --begin;
    out.append(s, begin, end - begin);
    end = begin;
  }
  return Variant(out);
}

template <bool Left, bool Right>
Variant FnTrim(TVBCallContext&, TArgs a) {
  // Only the space character is removed; tabs and line breaks stay. The bounds in both loops make
  // a text of nothing but spaces come out empty.
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string s = ToText(Arg(a, 0));
  size_t begin = 0, end = s.size();
  if (Left)
    while (begin < end && s[begin] == ' ') ++begin;
  if (Right)
    while (end > begin && s[end - 1] == ' ') --end;
  return Variant(s.substr(begin, end - begin));
}

// Upper or lower case of ASCII and the Latin-1 letters (both keep their byte length).
template <bool Upper>
Variant FnCase(TVBCallContext&, TArgs a) {
  if (IsNullArg(a, 0)) return Variant::Null();
  std::string s = ToText(Arg(a, 0));
  for (size_t i = 0; i < s.size(); ++i) {
    char& c = s[i];
    // The ASCII letters of the two cases lie 32 apart, so 'a' (97) becomes 'A' (65).
    if (Upper ? (c >= 'a' && c <= 'z') : (c >= 'A' && c <= 'Z')) c = static_cast<char>(c + (Upper ? -32 : 32));
    else if (static_cast<unsigned char>(c) == 0xC3 && i + 1 < s.size()) {
      // The byte after C3 selects the letter: "é" is C3 A9 and "É" is C3 89, which is A9 less 20
      // in hexadecimal. The changed byte stays a continuation byte, so the text remains valid.
      unsigned char& n = reinterpret_cast<unsigned char&>(s[i + 1]);
      // U+00C0–U+00DE and U+00E0–U+00FE: second bytes 0x80–0x9E and 0xA0–0xBE, without × and ÷.
      if (Upper && n >= 0xA0 && n <= 0xBE && n != 0xB7) n = static_cast<unsigned char>(n - 0x20);
      else if (!Upper && n >= 0x80 && n <= 0x9E && n != 0x97) n = static_cast<unsigned char>(n + 0x20);
      // Steps over the second byte, which has been dealt with here.
      ++i;
    }
  }
  return Variant(s);
}

// The unit that String repeats: the first character of a text, or the character with the given
// code. The type decides, so the text "65" gives "6" while the number 65 gives "A".
std::string CharOfArg(const Variant& v) {
  if (v.IsString()) {
    std::string s = v.AsString();
    if (s.empty()) Raise(errInvalidCall);
    return s.substr(0, ByteOffset(s, 1));
  }
  int32_t code = ToLong(v);
  if (code < 0 || code > 255) Raise(errInvalidCall);
  std::string out;
  AppendUtf8(out, static_cast<uint32_t>(code));
  return out;
}

// A text of `count` times `unit`, charged before it is made.
Variant RepeatedText(TVBCallContext& ctx, int32_t count, const std::string& unit) {
  // The charge comes first so that a refusal by the host costs no memory. A negative count is not
  // charged: it would become a huge unsigned number, and Repeated raises the proper error for it.
  if (ctx.Charge && count > 0) ctx.Charge(static_cast<uint64_t>(count) * unit.size());
  return Variant(Repeated(count, unit));
}

Variant FnString(TVBCallContext& ctx, TArgs a) {
  if (IsNullArg(a, 0) || IsNullArg(a, 1)) return Variant::Null();
  return RepeatedText(ctx, ToLong(Arg(a, 0)), CharOfArg(Arg(a, 1)));
}

Variant FnSpace(TVBCallContext& ctx, TArgs a) {
  if (IsNullArg(a, 0)) return Variant::Null();
  return RepeatedText(ctx, ToLong(Arg(a, 0)), " ");
}

template <bool Wide>
Variant FnChr(TVBCallContext&, TArgs a) {
  int32_t code = ToLong(Arg(a, 0));
  // The wide form also takes the negative numbers AscW answers for codes from 8000 hexadecimal up,
  // so the two can be chained.
  if (Wide ? (code < -32768 || code > 65535) : (code < 0 || code > 255)) Raise(errInvalidCall);
  // Maps a negative 16-bit number to its unsigned code: -3 becomes 65533.
  if (code < 0) code += 65536;
  std::string out;
  AppendUtf8(out, static_cast<uint32_t>(code));
  return Variant(out);
}

template <bool Wide>
Variant FnAsc(TVBCallContext&, TArgs a) {
  std::string s = ToText(Arg(a, 0));
  if (s.empty()) Raise(errInvalidCall);
  size_t at = 0;
  uint32_t cp = NextCodePoint(s, at);
  // Characters beyond 255 have no code in the narrow form and answer that of "?", 63.
  if (!Wide) return Variant::FromInteger(cp <= 255 ? cp : '?', varSmallint);
  // Characters beyond 16 bits answer their first UTF-16 unit, as a 16-bit text would.
  if (cp > 0xFFFF) cp = 0xD800 + ((cp - 0x10000) >> 10);
  // The result is a signed 16-bit Integer, so codes from 32768 up come out negative: 65533 gives
  // -3. U+1F600 is first reduced to its unit D83D, which gives -10179.
  return Variant::FromInteger(cp >= 0x8000 ? static_cast<int64_t>(cp) - 65536 : cp, varSmallint);
}

// ---- Conversion and maths ----------------------------------------------------------------------

template <Variant (*Convert)(const Variant&)>
Variant FnConvert(TVBCallContext&, TArgs a) { return Convert(Arg(a, 0)); }

// Passes the format settings of the context, unlike the string functions, which turn their
// arguments into text without them.
Variant FnCStr(TVBCallContext& ctx, TArgs a) { return Variant(ToText(Arg(a, 0), ctx.Format())); }

// Negative Integers (and Bytes, Booleans, Empty) show their 16 bits, everything else 32.
template <bool HexDigits>
Variant FnRadix(TVBCallContext&, TArgs a) {
  // A Null argument gives Null, not an error.
  if (IsNullArg(a, 0)) return Variant::Null();
  const Variant& v = Arg(a, 0);
  int32_t n = ToLong(v);
  int32_t type = VBVarType(v);
  bool narrow = type == varSmallint || type == varByte || type == varBoolean || type == varEmpty;
  // The width follows the type, not the value: Hex of the Integer -1 is FFFF, of the Long -1 it is
  // FFFFFFFF. The cast through 16 bits drops the extended sign.
  uint32_t bits = narrow && n >= INT16_MIN && n < 0 ? static_cast<uint16_t>(n) : static_cast<uint32_t>(n);
  // Large enough for both bases: 32 bits take at most 11 octal digits and the terminating zero.
  char buf[16];
  std::snprintf(buf, sizeof buf, HexDigits ? "%X" : "%o", bits);
  return Variant(std::string(buf));
}

// Int and Fix keep the argument's type (texts become Double).
template <bool Floor>
Variant FnIntFix(TVBCallContext&, TArgs a) {
  const Variant& v = Arg(a, 0);
  if (v.IsNull()) return Variant::Null();
  // An object is reduced to its default value before its type is looked at.
  Variant n = DefaultValue(v);
  // Floor goes down and trunc goes toward zero, so they differ below zero only: Int(-2.5) is -3
  // and Fix(-2.5) is -2. Whole-number types have nothing to cut and return unchanged.
  switch (VBVarType(n)) {
    case varEmpty: return Variant::FromInteger(0, varSmallint);
    case varBoolean: return Variant::FromInteger(n.AsBoolean() ? -1 : 0, varSmallint);
    case varByte:
    case varSmallint:
    case varInteger: return n;
    case varCurrency: {
      double d = n.AsDouble();
      return CCur(Variant(Floor ? std::floor(d) : std::trunc(d)));
    }
    case varSingle: {
      double d = n.AsDouble();
      return Variant(static_cast<float>(Floor ? std::floor(d) : std::trunc(d)));
    }
    case varDate: {
      double d = n.AsDouble();
      return Variant::FromDate(Floor ? std::floor(d) : std::trunc(d));
    }
    default: {
      double d = ToDouble(n);
      return Variant(Floor ? std::floor(d) : std::trunc(d));
    }
  }
}

Variant FnRound(TVBCallContext&, TArgs a) {
  const Variant& v = Arg(a, 0);
  int32_t digits = LongArg(a, 1, 0);
  if (digits < 0 || digits > 22) Raise(errInvalidCall);
  if (v.IsNull()) return Variant::Null();
  Variant n = DefaultValue(v);
  int32_t type = VBVarType(n);
  // Whole numbers have no fraction to round, whatever number of digits is asked for.
  if (type == varByte || type == varSmallint || type == varInteger) return n;
  if (type == varEmpty || type == varBoolean) return CInt(n);
  double d = ToDouble(n);
  double scale = std::pow(10.0, digits);
  // nearbyint follows the current rounding mode, by default halves to the even neighbour: 2.5
  // gives 2 and 3.5 gives 4. FormatNumber rounds halves away from zero instead, so the two can
  // differ for the same number.
  double r = std::nearbyint(d * scale) / scale;
  // The result takes the type of the argument again; the calculation itself is done in Double.
  if (type == varSingle) return Variant(static_cast<float>(r));
  if (type == varCurrency) return CCur(Variant(r));
  if (type == varDate) return Variant::FromDate(r);
  return Variant(r);
}

Variant FnAbs(TVBCallContext&, TArgs a) {
  const Variant& v = Arg(a, 0);
  if (v.IsNull()) return Variant::Null();
  Variant n = DefaultValue(v);
  // Types that are no numbers are converted first: text to Double, Empty and Boolean to Integer.
  // Abs(True) thus becomes -1 and then 1.
  if (n.IsString()) n = CDbl(n);
  else if (n.IsEmpty() || n.IsBoolean()) n = CInt(n);
  // Comparison and negation use the script's own operators, so each numeric type follows their
  // rules and no detour through Double can lose digits.
  if (BinaryOp(TVBBinaryOp::Lt, n, Variant::FromInteger(0, varSmallint)).AsBoolean()) return UnaryOp(TVBUnaryOp::Neg, n);
  return n;
}

Variant FnSgn(TVBCallContext&, TArgs a) {
  double d = ToDouble(Arg(a, 0));
  if (Arg(a, 0).IsNull()) Raise(94);
  return Variant::FromInteger(d < 0 ? -1 : d > 0 ? 1 : 0, varSmallint);
}

// Turns the special results of the maths library into script errors: not-a-number raises 5, an
// infinite result, as from Exp(1000), raises 6.
double Checked(double r) {
  if (std::isnan(r)) Raise(errInvalidCall);
  if (std::isinf(r)) Raise(6);
  return r;
}

// Common frame of the one-argument maths functions: Null raises 94, and the result of F passes
// through Checked, so F reports a bad argument by returning NAN.
template <double (*F)(double)>
Variant FnMath(TVBCallContext&, TArgs a) {
  if (Arg(a, 0).IsNull()) Raise(94);
  return Variant(Checked(F(ToDouble(Arg(a, 0)))));
}

double SqrOf(double d) { return d < 0 ? NAN : std::sqrt(d); }
// Zero is caught here as well: the library would answer minus infinity for it, which Checked would
// report as 6 and not as 5.
double LogOf(double d) { return d <= 0 ? NAN : std::log(d); }
double ExpOf(double d) { return std::exp(d); }
double AtnOf(double d) { return std::atan(d); }
double SinOf(double d) { return std::sin(d); }
double CosOf(double d) { return std::cos(d); }
double TanOf(double d) { return std::tan(d); }

// The 24-bit generator: each value is the next seed over 2^24.
float NextRandom(TVBRandom& r) {
  // The mask keeps 24 bits, so wrap-around of the unsigned product does no harm. From seed 0 the
  // next seed is C39EC3 hexadecimal, 12820163, and the value about 0.76414. A float holds 24 bits
  // exactly, so the quotient always stays below 1.
  r.Seed = (r.Seed * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  r.Last = static_cast<float>(r.Seed) / 16777216.0f;
  return r.Last;
}

Variant FnRnd(TVBCallContext& ctx, TArgs a) {
  if (Given(a, 0)) {
    float n = static_cast<float>(ToDouble(Arg(a, 0)));
    // Zero repeats the last number and leaves the sequence where it is; a positive argument acts
    // like none at all.
    if (n == 0) return Variant(ctx.Random.Last);
    if (n < 0) {
      // A negative argument starts the sequence again from a seed made of its bits.
      uint32_t bits;
      std::memcpy(&bits, &n, sizeof bits);
      // Adds the top byte, with the sign and most of the exponent, to the bits the mask would
      // otherwise keep alone. The seed depends on the argument only, so Rnd(-1) gives the same
      // number each time.
      ctx.Random.Seed = (bits + (bits >> 24)) & 0xFFFFFFu;
    }
  }
  return Variant(NextRandom(ctx.Random));
}

double TimerNow() {
  // The time is read once and used twice, so midnight cannot fall between taking the day and
  // taking the fraction.
  TDateTime now = Now();
  return (now - std::floor(now)) * SecsPerDay;
}

Variant FnRandomize(TVBCallContext& ctx, TArgs a) {
  // Without an argument the seconds since midnight are the seed.
  double n = Given(a, 0) ? ToDouble(Arg(a, 0)) : TimerNow();
  uint64_t bits;
  std::memcpy(&bits, &n, sizeof bits);
  uint32_t high = static_cast<uint32_t>(bits >> 32);
  // Only the upper 32 bits of the Double count, folded to 16 and moved above the lowest byte. For
  // 1.0 they are 3FF00000 hexadecimal, which folds to 3FF0 and gives 3FF000.
  uint32_t mixed = ((high & 0xFFFFu) ^ (high >> 16)) << 8;
  // The lowest byte of the old seed survives, so the same argument does not by itself restart the
  // same sequence. A call of Rnd with a negative number just before sets the whole seed and makes
  // it repeatable.
  ctx.Random.Seed = ((ctx.Random.Seed & 0xFFu) | mixed) & 0xFFFFFFu;
  return Variant();
}

// ---- Types and arrays --------------------------------------------------------------------------

Variant FnIsArray(TVBCallContext&, TArgs a) { return Variant(IsArray(Arg(a, 0))); }
Variant FnIsEmpty(TVBCallContext&, TArgs a) { return Variant(Arg(a, 0).IsEmpty()); }
Variant FnIsNull(TVBCallContext&, TArgs a) { return Variant(Arg(a, 0).IsNull()); }
Variant FnIsObject(TVBCallContext&, TArgs a) { return Variant(IsObject(Arg(a, 0))); }

Variant FnIsNumeric(TVBCallContext& ctx, TArgs a) {
  const Variant& v = Arg(a, 0);
  switch (VBVarType(v)) {
    case varEmpty:
    case varBoolean:
    case varByte:
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency: return Variant(true);
    // 8 is the number of the string type, as in vbString. The text is tried with the context's
    // format settings, so the separators of the region decide.
    case 8: {
      double d;
      return Variant(TryTextToNumber(v.AsString(), d, ctx.Format()));
    }
    // Dates, Null, arrays and objects are not numeric, although a date is stored as a number.
    default: return Variant(false);
  }
}

Variant FnIsDate(TVBCallContext& ctx, TArgs a) {
  const Variant& v = Arg(a, 0);
  if (v.VarType() == varDate) return Variant(true);
  if (!v.IsString()) return Variant(false);
  TDateTime dt;
  // Only texts are parsed; a plain number is not a date here, even though it could be converted to
  // one.
  return Variant(TryStrToDateTime(v.AsString(), dt, ctx.Format()));
}

Variant FnVarType(TVBCallContext&, TArgs a) { return Variant::FromInteger(VBVarType(Arg(a, 0)), varSmallint); }
Variant FnTypeName(TVBCallContext&, TArgs a) { return Variant(TypeName(Arg(a, 0))); }

Variant FnArray(TVBCallContext&, TArgs a) {
  std::vector<Variant> items;
  items.reserve(a.size());
  // Each element goes through CopyArray, so that an array given as an argument is an element of
  // its own and not shared with the caller's variable.
  for (const Variant& v : a) items.push_back(CopyArray(v));
  return MakeArrayOf(std::move(items));
}

Variant FnLBound(TVBCallContext&, TArgs a) {
  ArrayUBound(Arg(a, 0), LongArg(a, 1, 1)); // checks the array and the dimension
  // Every dimension starts at 0, so nothing has to be looked up.
  return Variant(0);
}

Variant FnUBound(TVBCallContext&, TArgs a) { return Variant(ArrayUBound(Arg(a, 0), LongArg(a, 1, 1))); }

// ---- Dates -------------------------------------------------------------------------------------

// Dates before 1899-12-30 keep their time of day as a positive fraction below a negative day
// number; arithmetic goes through a linear scale where time simply adds.
double ToLinear(TDateTime dt) {
  if (dt >= 0) return dt;
  // For -1.25, which is 6:00 on the day before day 0, the day is -1 and the time 0.25, so the
  // linear value is -0.75. Without this step, adding an hour would move the clock backwards.
  double day = std::trunc(dt);
  return day + (day - dt);
}

double FromLinear(double linear) {
  if (linear >= 0) return linear;
  // The way back: -0.75 has the floor -1 and the time 0.25, which gives -1.25 again. A whole day
  // is returned as it is.
  double day = std::floor(linear);
  double time = linear - day;
  return time == 0 ? day : day - time;
}

constexpr double MinDate = -657434.0, MaxDate = 2958465.99999;

Variant DateResult(double dt) {
  // Written as a negated range test so that not-a-number fails it too, since each comparison with
  // it is false.
  if (!(dt >= MinDate && dt <= MaxDate)) Raise(errInvalidCall);
  return Variant::FromDate(dt);
}

TDateTime DateArg(TArgs a, size_t i) { return ToDate(Arg(a, i)); }

// The calendar and clock fields of a date as plain numbers. Being members of one type lets
// FnDatePartOf take the wanted one as a template argument.
struct TParts {
  int Year, Month, Day, Hour, Minute, Second;
};

TParts PartsOf(TDateTime dt) {
  TParts p;
  int ms;
  DecodeDateTime(dt, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, ms);
  if (ms >= 500) {
    // Round to the second as the clock parts of a date show it.
    TDateTime rounded = FromLinear(ToLinear(dt) + (1000 - ms) / MSecsPerDay);
    DecodeDateTime(rounded, p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, ms);
  }
  return p;
}

template <int TParts::*Field>
Variant FnDatePartOf(TVBCallContext&, TArgs a) {
  // A Null date gives Null. Otherwise the date is split as a whole and one field is picked, so
  // Hour and Second see the same rounding to the second as the other parts.
  if (Arg(a, 0).IsNull()) return Variant::Null();
  return Variant::FromInteger(PartsOf(DateArg(a, 0)).*Field, varSmallint);
}

// Day of the week from 1, counted from `firstDay` (0 takes Sunday, as the system setting here).
int WeekdayOf(TDateTime dt, int firstDay) {
  if (firstDay == 0) firstDay = 1;
  // DayOfWeek counts from 1 for Sunday. With Monday (2) as first day a Sunday gives (1 - 2 + 7) %
  // 7 + 1 = 7 and a Monday gives 1; adding 7 keeps the remainder from going negative.
  return (DayOfWeek(DateOf(dt)) - firstDay + 7) % 7 + 1;
}

int FirstDayArg(TArgs a, size_t i) {
  int32_t d = LongArg(a, i, 1);
  if (d < 0 || d > 7) Raise(errInvalidCall);
  // Zero, the system setting, is replaced by Sunday, so callers get a number from 1 to 7.
  return d == 0 ? 1 : d;
}

Variant FnWeekday(TVBCallContext&, TArgs a) {
  int firstDay = FirstDayArg(a, 1);
  if (Arg(a, 0).IsNull()) return Variant::Null();
  return Variant::FromInteger(WeekdayOf(DateArg(a, 0), firstDay), varSmallint);
}

// Cut to whole seconds, so fractions of a second never appear in a script's comparisons with Now.
Variant FnNow(TVBCallContext&, TArgs) { return Variant::FromDate(std::floor(Now() * SecsPerDay) / SecsPerDay); }
Variant FnDate(TVBCallContext&, TArgs) { return Variant::FromDate(DateOf(Now())); }
Variant FnTime(TVBCallContext&, TArgs) {
  TDateTime now = Now();
  return Variant::FromDate(std::floor((now - std::floor(now)) * SecsPerDay) / SecsPerDay);
}
// Seconds since midnight, cut to hundredths and returned as Single.
Variant FnTimer(TVBCallContext&, TArgs) { return Variant(static_cast<float>(std::floor(TimerNow() * 100) / 100)); }

// A year, month and day that may lie outside their ranges: months and days roll over.
double SerialDate(int64_t year, int64_t month, int64_t day) {
  // Two-digit years go to 2000-2029 and 1930-1999. Only the year passed in is mapped, before
  // months roll over into it.
  if (year >= 0 && year < 30) year += 2000;
  else if (year >= 30 && year < 100) year += 1900;
  int64_t months = year * 12 + (month - 1);
  // Rounds down for negative month counts as well, so that the month below always lies between 1
  // and 12. Month 14 of 2024 is 24301 months, year 2025 and month 2; month 0 of 2024 is December
  // 2023.
  int64_t y = months >= 0 ? months / 12 : -((-months + 11) / 12);
  int64_t m = months - y * 12 + 1;
  TDateTime first;
  if (y < 100 || y > 9999 || !TryEncodeDate(static_cast<int>(y), static_cast<int>(m), 1, first)) Raise(errInvalidCall);
  // The day is added to the first of the month, so day 0 is the last day of the month before and
  // day 32 of January is February 1st. The result is linear; callers put it through FromLinear.
  double linear = first + static_cast<double>(day - 1);
  if (!(linear >= MinDate && linear <= MaxDate)) Raise(errInvalidCall);
  return linear;
}

Variant FnDateSerial(TVBCallContext&, TArgs a) {
  for (size_t i = 0; i < 3; ++i)
    if (Arg(a, i).IsNull()) Raise(94);
  return DateResult(FromLinear(SerialDate(ToLong(Arg(a, 0)), ToLong(Arg(a, 1)), ToLong(Arg(a, 2)))));
}

Variant FnTimeSerial(TVBCallContext&, TArgs a) {
  for (size_t i = 0; i < 3; ++i)
    if (Arg(a, i).IsNull()) Raise(94);
  // Each part may exceed its range or be negative: 1 hour and -15 minutes are 2700 seconds, 0:45.
  // The hours and minutes are multiplied in 64 bits, as 32 would overflow for large ones.
  int64_t seconds = int64_t(ToLong(Arg(a, 0))) * 3600 + int64_t(ToLong(Arg(a, 1))) * 60 + ToLong(Arg(a, 2));
  return DateResult(FromLinear(static_cast<double>(seconds) / SecsPerDay));
}

// The argument of DateValue and TimeValue. Texts are read with the context's format settings and
// raise 13 when they are no date; other values go through the usual conversion.
TDateTime TextDateArg(TVBCallContext& ctx, TArgs a) {
  const Variant& v = Arg(a, 0);
  if (v.IsNull()) Raise(94);
  if (!v.IsString()) return ToDate(v);
  TDateTime dt;
  if (!TryStrToDateTime(v.AsString(), dt, ctx.Format())) Raise(errTypeMismatch);
  return dt;
}

// Cuts toward zero, which is right below zero too, because there the time is a fraction that leads
// away from the day number.
Variant FnDateValue(TVBCallContext& ctx, TArgs a) { return Variant::FromDate(std::trunc(TextDateArg(ctx, a))); }
Variant FnTimeValue(TVBCallContext& ctx, TArgs a) {
  TDateTime dt = TextDateArg(ctx, a);
  // Whole milliseconds: the fraction of a large day number carries noise in its last bits.
  return Variant::FromDate(std::round(std::fabs(dt - std::trunc(dt)) * MSecsPerDay) / MSecsPerDay);
}

enum class TInterval { Year, Quarter, Month, DayOfYear, Day, Weekday, Week, Hour, Minute, Second };

TInterval IntervalArg(TArgs a, size_t i) {
  static const std::pair<const char*, TInterval> names[] = {
      {"yyyy", TInterval::Year}, {"q", TInterval::Quarter},   {"m", TInterval::Month},  {"y", TInterval::DayOfYear},
      {"d", TInterval::Day},     {"w", TInterval::Weekday},   {"ww", TInterval::Week},  {"h", TInterval::Hour},
      {"n", TInterval::Minute},  {"s", TInterval::Second}};
  std::string name = ToText(Arg(a, i));
  // Names are compared whole and without regard to case, so "w" and "ww" stay apart and "YYYY" is
  // accepted.
  for (const auto& [text, interval] : names)
    if (CompareText(name, text, true) == 0) return interval;
  Raise(errInvalidCall);
}

Variant FnDateAdd(TVBCallContext&, TArgs a) {
  TInterval interval = IntervalArg(a, 0);
  if (Arg(a, 1).IsNull() || Arg(a, 2).IsNull()) return Variant::Null();
  // Fractions of an interval are dropped toward zero: 1.9 months count as 1.
  double number = std::trunc(ToDouble(Arg(a, 1)));
  TDateTime dt = DateArg(a, 2);
  // Bounds the number before it is cast to a 64-bit integer and multiplied; the negation also
  // refuses not-a-number. Whether the date itself is in range is checked at the end.
  if (!(std::fabs(number) < 1e10)) Raise(errInvalidCall);
  double linear = ToLinear(dt);
  auto addMonths = [&](int64_t months) {
    TParts p = PartsOf(dt);
    double day = SerialDate(p.Year, p.Month + months, 1);
    int y, m, d;
    DecodeDate(FromLinear(day), y, m, d);
    // The time of day is taken from the linear scale, where it is the part above the floor for
    // dates on both sides of day 0.
    double time = linear - std::floor(linear);
    // The day is held to the length of the target month: January 31st 2024 plus one month is
    // min(31, 29), February 29th.
    return day + std::min(p.Day, DaysInMonth(y, m)) - 1 + time;
  };
  int64_t n = static_cast<int64_t>(number);
  switch (interval) {
    case TInterval::Year: linear = addMonths(n * 12); break;
    case TInterval::Quarter: linear = addMonths(n * 3); break;
    case TInterval::Month: linear = addMonths(n); break;
    case TInterval::DayOfYear:
    case TInterval::Day:
    // In DateAdd, "y", "d" and "w" all add plain days; weekends are not skipped.
    case TInterval::Weekday: linear += number; break;
    case TInterval::Week: linear += number * 7; break;
    case TInterval::Hour: linear += number / 24; break;
    case TInterval::Minute: linear += number / 1440; break;
    case TInterval::Second: linear += number / SecsPerDay; break;
  }
  return DateResult(FromLinear(linear));
}

// Division that rounds down, where the language rounds toward zero: -90 by 60 gives -2, not -1.
// Differences of such quotients count the borders crossed, also across day 0. The divisor must be
// positive.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Rounding to the nearest second removes the binary noise of day fractions, which could otherwise
// put a full hour one second too early.
int64_t SecondsOf(TDateTime dt) { return static_cast<int64_t>(std::llround(ToLinear(dt) * SecsPerDay)); }
// Counts days by whole seconds, so a time just before midnight that rounds up belongs to the next
// day.
int64_t DayNumber(TDateTime dt) { return FloorDiv(SecondsOf(dt), 86400); }

// Week of the year from 1: week 1 holds January 1st (vbFirstJan1), its first four days
// (vbFirstFourDays) or is the first full week (vbFirstFullWeek).
int WeekOfYear(TDateTime dt, int firstDay, int firstWeek) {
  int year = PartsOf(dt).Year;
  auto weekOneStart = [&](int y) {
    double jan1 = EncodeDate(y, 1, 1);
    int wd = WeekdayOf(jan1, firstDay);
    // The first day of the week that holds January 1st, often in the old year. `daysInYear` is how
    // many of its days fall in the new one.
    double start = jan1 - (wd - 1);
    int daysInYear = 8 - wd;
    bool counts = firstWeek <= 1 || (firstWeek == 2 && daysInYear >= 4) || (firstWeek == 3 && wd == 1);
    // When that week does not qualify, week 1 is the next one. January 1st 2021 is a Friday:
    // counted from Monday only 3 days of its week lie in 2021, so with vbFirstFourDays week 1
    // starts on January 4th.
    return counts ? start : start + 7;
  };
  double day = static_cast<double>(DayNumber(dt));
  double start = weekOneStart(year);
  if (day < start) {
    if (year <= 100) return 1;
    // Days before week 1 belong to the last week of the year before. January 1st 2021 in the case
    // above lies 368 days after the start of week 1 of 2020, December 30th 2019, which gives week
    // 53.
    start = weekOneStart(year - 1);
  } else if (year < 9999 && day >= weekOneStart(year + 1)) {
    // The last days of December can already lie in week 1 of the next year.
    return 1;
  }
  return static_cast<int>((day - start) / 7) + 1;
}

int FirstWeekArg(TArgs a, size_t i) {
  int32_t w = LongArg(a, i, 1);
  if (w < 0 || w > 3) Raise(errInvalidCall);
  // As with the first day, 0 stands for the system setting and takes the default, the week of
  // January 1st.
  return w == 0 ? 1 : w;
}

Variant FnDateDiff(TVBCallContext&, TArgs a) {
  TInterval interval = IntervalArg(a, 0);
  int firstDay = FirstDayArg(a, 3);
  if (Arg(a, 1).IsNull() || Arg(a, 2).IsNull()) return Variant::Null();
  TDateTime d1 = DateArg(a, 1), d2 = DateArg(a, 2);
  TParts p1 = PartsOf(d1), p2 = PartsOf(d2);
  int64_t r = 0;
  switch (interval) {
    // Years, quarters and months compare calendar numbers, not elapsed time: December 31st to
    // January 1st is one year.
    case TInterval::Year: r = p2.Year - p1.Year; break;
    case TInterval::Quarter: r = (p2.Year * 4 + (p2.Month - 1) / 3) - (p1.Year * 4 + (p1.Month - 1) / 3); break;
    case TInterval::Month: r = (p2.Year * 12 + p2.Month) - (p1.Year * 12 + p1.Month); break;
    case TInterval::DayOfYear:
    case TInterval::Day: r = DayNumber(d2) - DayNumber(d1); break;
    // Full spans of seven days between the two dates, cut toward zero; the first day of the week
    // plays no part, unlike for "ww".
    case TInterval::Weekday: r = (DayNumber(d2) - DayNumber(d1)) / 7; break;
    case TInterval::Week: {
      // Weeks counted by the first days of the week crossed.
      auto weekStart = [&](TDateTime d) { return DayNumber(d) - (WeekdayOf(d, firstDay) - 1); };
      // Both starts are the same day of the week, so the difference divides evenly by 7. From a
      // Saturday to the Sunday after it this gives 1 when weeks start on Sunday.
      r = (weekStart(d2) - weekStart(d1)) / 7;
      break;
    }
    // Counts full hours passed on the clock: 10:59 to 11:01 is 1, although only two minutes lie
    // between. Minutes work the same way.
    case TInterval::Hour: r = FloorDiv(SecondsOf(d2), 3600) - FloorDiv(SecondsOf(d1), 3600); break;
    case TInterval::Minute: r = FloorDiv(SecondsOf(d2), 60) - FloorDiv(SecondsOf(d1), 60); break;
    case TInterval::Second: r = SecondsOf(d2) - SecondsOf(d1); break;
  }
  // The result is a Long. Seconds leave its range after about 68 years, which raises 6.
  if (r < INT32_MIN || r > INT32_MAX) Raise(6);
  return Variant(static_cast<int>(r));
}

Variant FnDatePart(TVBCallContext&, TArgs a) {
  TInterval interval = IntervalArg(a, 0);
  int firstDay = FirstDayArg(a, 2);
  int firstWeek = FirstWeekArg(a, 3);
  if (Arg(a, 1).IsNull()) return Variant::Null();
  TDateTime dt = DateArg(a, 1);
  TParts p = PartsOf(dt);
  int r = 0;
  switch (interval) {
    case TInterval::Year: r = p.Year; break;
    // Months 1 to 3 give 0 after the division, so adding 1 makes quarters 1 to 4.
    case TInterval::Quarter: r = (p.Month - 1) / 3 + 1; break;
    case TInterval::Month: r = p.Month; break;
    // January 1st is day 1: February 1st lies 31 days after it and gives 32.
    case TInterval::DayOfYear: r = static_cast<int>(DayNumber(dt) - static_cast<int64_t>(EncodeDate(p.Year, 1, 1))) + 1; break;
    case TInterval::Day: r = p.Day; break;
    case TInterval::Weekday: r = WeekdayOf(dt, firstDay); break;
    case TInterval::Week: r = WeekOfYear(dt, firstDay, firstWeek); break;
    case TInterval::Hour: r = p.Hour; break;
    case TInterval::Minute: r = p.Minute; break;
    case TInterval::Second: r = p.Second; break;
  }
  return Variant::FromInteger(r, varSmallint);
}

Variant FnFormatDateTime(TVBCallContext& ctx, TArgs a) {
  int32_t kind = LongArg(a, 1, 0);
  if (kind < 0 || kind > 4) Raise(errInvalidCall);
  if (Arg(a, 0).IsNull()) Raise(94);
  TDateTime dt = DateArg(a, 0);
  const TFormatSettings& fs = ctx.Format();
  switch (kind) {
    case 1: return Variant(FormatDateTime(fs.LongDateFormat, dt, fs));
    case 2: return Variant(DateToStr(dt, fs));
    case 3: return Variant(TimeToStr(dt, fs));
    case 4: return Variant(FormatDateTime("hh:nn", dt, fs));
    // Kind 0 formats the date just as a conversion to text does with the same settings.
    default: return Variant(ToText(Variant::FromDate(dt), fs));
  }
}

Variant FnMonthName(TVBCallContext& ctx, TArgs a) {
  int32_t m = ToLong(Arg(a, 0));
  if (m < 1 || m > 12) Raise(errInvalidCall);
  bool abbreviate = Given(a, 1) && ToBoolean(Arg(a, 1));
  const TFormatSettings& fs = ctx.Format();
  return Variant(abbreviate ? fs.ShortMonthNames[m - 1] : fs.LongMonthNames[m - 1]);
}

Variant FnWeekdayName(TVBCallContext& ctx, TArgs a) {
  int32_t w = ToLong(Arg(a, 0));
  bool abbreviate = Given(a, 1) && ToBoolean(Arg(a, 1));
  int firstDay = FirstDayArg(a, 2);
  if (w < 1 || w > 7) Raise(errInvalidCall);
  // Moves the script's number to the index of the name lists: 1 with Monday (2) as first day gives
  // (0 + 1) % 7 = 1, Monday, and 7 wraps round to 0, Sunday.
  int day = (w - 1 + firstDay - 1) % 7; // 0 = Sunday
  const TFormatSettings& fs = ctx.Format();
  return Variant(abbreviate ? fs.ShortDayNames[day] : fs.LongDayNames[day]);
}

// ---- Number formats ----------------------------------------------------------------------------

// The tristate arguments: -1 on, 0 off, -2 (vbUseDefault) the regional default.
bool TristateArg(TArgs a, size_t i, bool def) {
  if (!Given(a, i)) return def;
  int32_t v = ToLong(Arg(a, i));
  // Other numbers than -2 and 0 count as on.
  if (v == -2) return def;
  return v != 0;
}

// Common to FormatNumber and FormatPercent. The value is formatted without its sign, grouped as
// text, and given a minus or parentheses at the end, so grouping never has to deal with a sign.
std::string FormattedNumber(TVBCallContext& ctx, TArgs a, double scale, const char* suffix) {
  if (Arg(a, 0).IsNull()) Raise(94);
  double value = ToDouble(Arg(a, 0)) * scale;
  int32_t digits = LongArg(a, 1, -1);
  if (digits < -1 || digits > 99) Raise(errInvalidCall);
  // -1, also the default, takes two digits here.
  if (digits == -1) digits = 2;
  bool leadingDigit = TristateArg(a, 2, true);
  bool parentheses = TristateArg(a, 3, false);
  bool group = TristateArg(a, 4, true);
  const TFormatSettings& fs = ctx.Format();
  // Halves round away from zero, as the displayed number does.
  double scale10 = std::pow(10.0, digits);
  double magnitude = std::fabs(value);
  // Above 1e15 a Double comes near the end of its exact whole numbers, so scaling could damage
  // digits; such values go to the formatting as they are.
  if (magnitude * scale10 < 1e15) magnitude = std::round(magnitude * scale10) / scale10;
  std::string text = FloatToStrFixed(magnitude, digits, fs);
  // The sign is dropped when only zeros are shown: -0.001 with two digits is "0.00", not "-0.00".
  bool negative = value < 0 && text.find_first_not_of(std::string("0") + fs.DecimalSeparator) != std::string::npos;
  size_t point = text.find(fs.DecimalSeparator);
  // The fraction keeps its decimal separator, so grouping touches the digits before it only, and
  // the two parts join again without further checks.
  std::string whole = text.substr(0, point), fraction = point == std::string::npos ? "" : text.substr(point);
  if (group) {
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
      // A separator goes in wherever a multiple of three digits is left, but not in front:
      // "1234567" has 6 left at index 1 and 3 at index 4, giving "1,234,567" with a comma.
      if (i && (whole.size() - i) % 3 == 0) grouped += fs.ThousandSeparator;
      grouped += whole[i];
    }
    whole = grouped;
  }
  // Without a fraction the zero stays even when the leading digit is off, as nothing would be left
  // of the number.
  if (whole == "0" && !leadingDigit && !fraction.empty()) whole.clear();
  std::string body = whole + fraction + suffix;
  if (!negative) return body;
  return parentheses ? "(" + body + ")" : "-" + body;
}

Variant FnFormatNumber(TVBCallContext& ctx, TArgs a) { return Variant(FormattedNumber(ctx, a, 1, "")); }
// The factor is applied before rounding, so 0.256 becomes 25.6 and is shown as "25.60%" with a
// point as separator.
Variant FnFormatPercent(TVBCallContext& ctx, TArgs a) { return Variant(FormattedNumber(ctx, a, 100, "%")); }

// ---- The host ----------------------------------------------------------------------------------

Variant FnEval(TVBCallContext& ctx, TArgs a) {
  // Without the hook there is no interpreter to run the text, so the call raises 5.
  if (!ctx.Eval) Raise(errInvalidCall);
  return ctx.Eval(ToText(Arg(a, 0)));
}

Variant FnCreateObject(TVBCallContext& ctx, TArgs a) {
  std::string progId = ToText(Arg(a, 0));
  // Both the switch and the hook are needed; if one is missing, the script gets the same error 429
  // as for a class that cannot be created.
  if (!ctx.CreateObjectEnabled || !ctx.CreateObject) Raise(errCantCreate);
  Variant obj;
  try {
    obj = ctx.CreateObject(progId);
  } catch (const EVBScriptError&) {
    // Script errors pass with their own number. This handler has to come before the general one,
    // which turns everything else derived from Exception into 429.
    throw;
  } catch (const Exception&) {
    Raise(errCantCreate);
  }
  // An answer that is no object, or is Nothing, counts as a failure too, so a script never
  // receives either from CreateObject.
  if (!IsObject(obj) || IsNothing(obj)) Raise(errCantCreate);
  return obj;
}

Variant FnMsgBox(TVBCallContext& ctx, TArgs a) {
  std::string text = ToText(Arg(a, 0));
  int32_t buttons = LongArg(a, 1, 0);
  std::string title = TextArg(a, 2, ctx.MessageBoxTitle);
  int answer = 0;
  // Nobody can answer without a hook: the box takes its default button and never waits.
  if (!ShowMessageBox(text, title, buttons, answer)) answer = DefaultMessageBoxResult(buttons);
  return Variant::FromInteger(answer, varSmallint);
}

Variant FnInputBox(TVBCallContext& ctx, TArgs a) {
  std::string prompt = ToText(Arg(a, 0));
  std::string title = TextArg(a, 1, ctx.MessageBoxTitle);
  std::string def = TextArg(a, 2);
  // Without a hook nobody can type, so the default text is returned at once, as if it had been
  // accepted.
  if (!ctx.InputBox) return Variant(def);
  return ctx.InputBox(prompt, title, def);
}

// Upper argument count for Array, which takes a list of any practical length.
constexpr int Many = 1 << 16;

// Each entry holds the name as the language writes it, the least and the greatest number of
// arguments, and the function. The functions rely on the least number, because they read their
// mandatory arguments without a check; a change here has to go together with the function.
const TVBBuiltinInfo Builtins[] = {
    {"Abs", 1, 1, FnAbs},
    {"Array", 0, Many, FnArray},
    {"Asc", 1, 1, FnAsc<false>},
    {"AscW", 1, 1, FnAsc<true>},
    {"Atn", 1, 1, FnMath<AtnOf>},
    {"CBool", 1, 1, FnConvert<CBool>},
    {"CByte", 1, 1, FnConvert<CByte>},
    {"CCur", 1, 1, FnConvert<CCur>},
    {"CDate", 1, 1, FnConvert<CDate>},
    {"CDbl", 1, 1, FnConvert<CDbl>},
    {"Chr", 1, 1, FnChr<false>},
    {"ChrW", 1, 1, FnChr<true>},
    {"CInt", 1, 1, FnConvert<CInt>},
    {"CLng", 1, 1, FnConvert<CLng>},
    {"Cos", 1, 1, FnMath<CosOf>},
    {"CreateObject", 1, 2, FnCreateObject},
    {"CSng", 1, 1, FnConvert<CSng>},
    {"CStr", 1, 1, FnCStr},
    {"Date", 0, 0, FnDate},
    {"DateAdd", 3, 3, FnDateAdd},
    {"DateDiff", 3, 5, FnDateDiff},
    {"DatePart", 2, 4, FnDatePart},
    {"DateSerial", 3, 3, FnDateSerial},
    {"DateValue", 1, 1, FnDateValue},
    {"Day", 1, 1, FnDatePartOf<&TParts::Day>},
    {"Eval", 1, 1, FnEval},
    {"Exp", 1, 1, FnMath<ExpOf>},
    {"Filter", 2, 4, FnFilter},
    {"Fix", 1, 1, FnIntFix<false>},
    {"FormatDateTime", 1, 2, FnFormatDateTime},
    {"FormatNumber", 1, 5, FnFormatNumber},
    {"FormatPercent", 1, 5, FnFormatPercent},
    {"Hex", 1, 1, FnRadix<true>},
    {"Hour", 1, 1, FnDatePartOf<&TParts::Hour>},
    {"InputBox", 1, 7, FnInputBox},
    {"InStr", 2, 4, FnInStr},
    {"InStrRev", 2, 4, FnInStrRev},
    {"Int", 1, 1, FnIntFix<true>},
    {"IsArray", 1, 1, FnIsArray},
    {"IsDate", 1, 1, FnIsDate},
    {"IsEmpty", 1, 1, FnIsEmpty},
    {"IsNull", 1, 1, FnIsNull},
    {"IsNumeric", 1, 1, FnIsNumeric},
    {"IsObject", 1, 1, FnIsObject},
    {"Join", 1, 2, FnJoin},
    {"LBound", 1, 2, FnLBound},
    {"LCase", 1, 1, FnCase<false>},
    {"Left", 2, 2, FnLeft},
    {"Len", 1, 1, FnLen},
    {"Log", 1, 1, FnMath<LogOf>},
    {"LTrim", 1, 1, FnTrim<true, false>},
    {"Mid", 2, 3, FnMid},
    {"Minute", 1, 1, FnDatePartOf<&TParts::Minute>},
    {"Month", 1, 1, FnDatePartOf<&TParts::Month>},
    {"MonthName", 1, 2, FnMonthName},
    {"MsgBox", 1, 5, FnMsgBox},
    {"Now", 0, 0, FnNow},
    {"Oct", 1, 1, FnRadix<false>},
    {"Randomize", 0, 1, FnRandomize},
    {"Replace", 3, 6, FnReplace},
    {"Right", 2, 2, FnRight},
    {"Rnd", 0, 1, FnRnd},
    {"Round", 1, 2, FnRound},
    {"RTrim", 1, 1, FnTrim<false, true>},
    {"Second", 1, 1, FnDatePartOf<&TParts::Second>},
    {"Sgn", 1, 1, FnSgn},
    {"Sin", 1, 1, FnMath<SinOf>},
    {"Space", 1, 1, FnSpace},
    {"Split", 1, 4, FnSplit},
    {"Sqr", 1, 1, FnMath<SqrOf>},
    {"StrComp", 2, 3, FnStrComp},
    {"String", 2, 2, FnString},
    {"StrReverse", 1, 1, FnStrReverse},
    {"Tan", 1, 1, FnMath<TanOf>},
    {"Time", 0, 0, FnTime},
    {"Timer", 0, 0, FnTimer},
    {"TimeSerial", 3, 3, FnTimeSerial},
    {"TimeValue", 1, 1, FnTimeValue},
    {"Trim", 1, 1, FnTrim<true, true>},
    {"TypeName", 1, 1, FnTypeName},
    {"UBound", 1, 2, FnUBound},
    {"UCase", 1, 1, FnCase<true>},
    {"VarType", 1, 1, FnVarType},
    {"Weekday", 1, 2, FnWeekday},
    {"WeekdayName", 1, 3, FnWeekdayName},
    {"Year", 1, 1, FnDatePartOf<&TParts::Year>},
};

// Shortens the table of constants below and makes each number an int Variant.
Variant Code(int v) { return Variant(v); }

} // namespace

// Answers null for an unknown name. The index is built at the first call, which the language
// guarantees to happen once even with several threads, and points into the static table, so a
// result stays valid while the program runs.
const TVBBuiltinInfo* FindBuiltin(std::string_view name) {
  static const auto byName = [] {
    std::unordered_map<std::string, const TVBBuiltinInfo*> map;
    for (const auto& b : Builtins) map.emplace(LowerCase(b.Name), &b);
    return map;
  }();
  auto it = byName.find(LowerCase(name));
  return it != byName.end() ? it->second : nullptr;
}

// Works like FindBuiltin, but the keys are written in lower case already and have to stay so,
// since only the name asked for is lowered. The result points into the shared map and must not be
// changed.
const Variant* FindConstant(std::string_view name) {
  static const auto constants = [] {
    std::unordered_map<std::string, Variant> map = {
        {"vbcrlf", Variant("\r\n")}, {"vbcr", Variant("\r")}, {"vblf", Variant("\n")}, {"vbnewline", Variant("\r\n")},
        {"vbtab", Variant("\t")}, {"vbnullstring", Variant("")}, {"vbnullchar", Variant(std::string(1, '\0'))},
        {"vbformfeed", Variant("\f")}, {"vbverticaltab", Variant("\v")},
        {"vbbinarycompare", Code(0)}, {"vbtextcompare", Code(1)}, {"vbdatabasecompare", Code(2)},
        {"vbempty", Code(0)}, {"vbnull", Code(1)}, {"vbinteger", Code(2)}, {"vblong", Code(3)}, {"vbsingle", Code(4)},
        {"vbdouble", Code(5)}, {"vbcurrency", Code(6)}, {"vbdate", Code(7)}, {"vbstring", Code(8)},
        {"vbobject", Code(9)}, {"vberror", Code(10)}, {"vbboolean", Code(11)}, {"vbvariant", Code(12)},
        {"vbdataobject", Code(13)}, {"vbdecimal", Code(14)}, {"vbbyte", Code(17)}, {"vbarray", Code(8192)},
        {"vbokonly", Code(0)}, {"vbokcancel", Code(1)}, {"vbabortretryignore", Code(2)}, {"vbyesnocancel", Code(3)},
        {"vbyesno", Code(4)}, {"vbretrycancel", Code(5)}, {"vbcritical", Code(16)}, {"vbquestion", Code(32)},
        {"vbexclamation", Code(48)}, {"vbinformation", Code(64)}, {"vbdefaultbutton1", Code(0)},
        {"vbdefaultbutton2", Code(256)}, {"vbdefaultbutton3", Code(512)}, {"vbdefaultbutton4", Code(768)},
        {"vbapplicationmodal", Code(0)}, {"vbsystemmodal", Code(4096)},
        {"vbok", Code(1)}, {"vbcancel", Code(2)}, {"vbabort", Code(3)}, {"vbretry", Code(4)}, {"vbignore", Code(5)},
        {"vbyes", Code(6)}, {"vbno", Code(7)},
        {"vbusesystemdayofweek", Code(0)}, {"vbsunday", Code(1)}, {"vbmonday", Code(2)}, {"vbtuesday", Code(3)},
        {"vbwednesday", Code(4)}, {"vbthursday", Code(5)}, {"vbfriday", Code(6)}, {"vbsaturday", Code(7)},
        {"vbusesystem", Code(0)}, {"vbfirstjan1", Code(1)}, {"vbfirstfourdays", Code(2)}, {"vbfirstfullweek", Code(3)},
        {"vbusedefault", Code(-2)}, {"vbtrue", Code(-1)}, {"vbfalse", Code(0)},
        {"vbgeneraldate", Code(0)}, {"vblongdate", Code(1)}, {"vbshortdate", Code(2)}, {"vblongtime", Code(3)},
        {"vbshorttime", Code(4)},
        {"vbobjecterror", Code(static_cast<int>(0x80040000u))},
        {"vbblack", Code(0)}, {"vbred", Code(0xFF)}, {"vbgreen", Code(0xFF00)}, {"vbyellow", Code(0xFFFF)},
        {"vbblue", Code(0xFF0000)}, {"vbmagenta", Code(0xFF00FF)}, {"vbcyan", Code(0xFFFF00)},
        {"vbwhite", Code(0xFFFFFF)},
    };
    return map;
  }();
  auto it = constants.find(LowerCase(name));
  return it != constants.end() ? &it->second : nullptr;
}

} // namespace Orvel::VBScript
