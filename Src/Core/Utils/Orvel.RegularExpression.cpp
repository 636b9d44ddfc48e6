/*
 * Implements the regular expression interfaces on PCRE2, which works in UTF-8 bytes, while callers
 * see 1-based UTF-16 positions. An expression compiles its pattern into a shared TPattern; each
 * operation wraps its input in a TSubject, which converts between the two ways of counting, and
 * runs a TMatcher over it. The matcher yields an ovector, a list of start and end byte offsets per
 * group, from which matches, groups, replacements and split pieces are made. Matches share the
 * pattern and the subject, so they can outlive the expression. Loops over many matches go on
 * through ResumeAfter, which keeps empty matches from repeating for ever.
 */
#include "Core/Utils/Orvel.RegularExpression.h"

// Has to stand before the include: pcre2.h uses it to map the plain function names to the 8-bit
// library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ERegularExpressionError);
ICapture::~ICapture() = default;
IGroup::~IGroup() = default;
IGroupCollection::~IGroupCollection() = default;
IMatch::~IMatch() = default;
IMatchCollection::~IMatchCollection() = default;
IRegularExpression::~IRegularExpression() = default;

namespace {

// The same value as PCRE2_UNSET, so an offset that the library left unset compares equal to it
// without conversion.
constexpr size_t kUnset = static_cast<size_t>(-1);
// From this many bytes to search on, a pattern is compiled to machine code.
constexpr size_t kJitSubjectSize = 1 << 20;

// Byte offset just after the character at `offset` (one byte for a malformed one).
size_t NextCharOffset(std::string_view s, size_t offset) {
  // The result past the end is deliberate: TMatcher::Exec refuses a start beyond the stop, and
  // that ends a loop whose last match was empty at the end of the text.
  if (offset >= s.size()) return s.size() + 1;
  NextCodePoint(s, offset);
  return offset;
}

// The subject of one operation: the UTF-8 text, the part the matcher may see, and the map between
// byte offsets and UTF-16 positions. The map is built lazily from the nearest known pair, so
// reading match after match along a long subject stays linear; ASCII subjects need none.
class TSubject {
public:
  // A subject that results outlive keeps its own copy; one that lives only inside a call, or
  // whose caller keeps the text alive for as long as the results, reads the text in place.
  enum TKeep : bool { Copy, InPlace };
  explicit TSubject(std::string_view text, size_t stop = kUnset, TKeep keep = Copy)
      : FOwned(keep == Copy ? std::string(text) : std::string()), FText(keep == Copy ? std::string_view(FOwned) : text) {
    // The stop is clamped to the text, so it can be handed to PCRE2 as the subject length.
    FStop = stop == kUnset || stop > FText.size() ? FText.size() : stop;
    FAscii = IsSevenBit(FText);
    FValidUtf8 = FAscii || IsValidUtf8(FText); // well-formed as PCRE2 checks it
  }
  // Not copyable, because FText may point into this object's own FOwned and a copied view would
  // still refer to the old object.
  TSubject(const TSubject&) = delete;
  TSubject& operator=(const TSubject&) = delete;
  bool ValidUtf8() const { return FValidUtf8; }
  std::string_view Text() const { return FText; }
  size_t Stop() const { return FStop; }

  // 1-based UTF-16 position of the character at `offset`.
  int PosOf(size_t offset) const {
    if (offset > FText.size()) offset = FText.size();
    // In seven-bit text a byte is a UTF-16 unit, so the position is the offset plus one and
    // neither map nor lock is needed.
    if (FAscii) return static_cast<int>(offset) + 1;
    std::lock_guard<std::mutex> lock(FLock);
    // Finds the last known pair at or before the offset and walks on from there. For a one-byte
    // letter, a two-byte letter, a four-byte character and "b", PosOf(7) walks {0,1}, {1,2},
    // {3,3}, {7,5} and returns 5.
    auto it = std::upper_bound(FPairs.begin(), FPairs.end(), offset,
                               [](size_t o, const TPair& p) { return o < p.Offset; });
    TPair from = it == FPairs.begin() ? TPair{0, 1} : *std::prev(it);
    if (from.Offset == offset) return static_cast<int>(from.Pos);
    TPair to = Walk(from, [&](const TPair& p) { return p.Offset < offset; });
    Remember(to);
    return static_cast<int>(to.Pos);
  }

  // Byte offset of the 1-based UTF-16 position `pos`; positions past the end give the length.
  size_t OffsetOf(int pos) const {
    // Zero and negative positions mean the start of the text, as 1 does.
    if (pos <= 1) return 0;
    size_t want = static_cast<size_t>(pos);
    if (FAscii) return std::min(want - 1, FText.size());
    std::lock_guard<std::mutex> lock(FLock);
    auto it = std::upper_bound(FPairs.begin(), FPairs.end(), want, [](size_t p, const TPair& q) { return p < q.Pos; });
    TPair from = it == FPairs.begin() ? TPair{0, 1} : *std::prev(it);
    if (from.Pos == want) return from.Offset;
    // A position in the middle of a surrogate pair gives the character after it, since the walk
    // moves by whole characters. In the example at PosOf, position 4 is the second half of the
    // four-byte character and yields offset 7.
    TPair to = Walk(from, [&](const TPair& p) { return p.Pos < want; });
    Remember(to);
    return to.Offset;
  }

  int Utf16Length() const { return PosOf(FText.size()) - 1; }

private:
  struct TPair {
    size_t Offset;
    size_t Pos;
  };
  template <class F>
  TPair Walk(TPair p, F more) const {
    while (p.Offset < FText.size() && more(p)) {
      char32_t cp = NextCodePoint(FText, p.Offset);
      // Characters from U+10000 on take two UTF-16 units, the others one.
      p.Pos += cp >= 0x10000 ? 2 : 1;
    }
    return p;
  }
  void Remember(const TPair& p) const {
    // Keeps the pairs sorted and free of duplicates, which both binary searches rely on. The
    // caller must hold FLock. Walking forward through matches adds pairs at the end, so the
    // insertion seldom moves anything.
    auto it = std::lower_bound(FPairs.begin(), FPairs.end(), p.Offset,
                               [](const TPair& q, size_t o) { return q.Offset < o; });
    if (it == FPairs.end() || it->Offset != p.Offset) FPairs.insert(it, p);
  }

  // FOwned must stay declared before FText, because members are initialized in this order and
  // FText may be made from FOwned.
  std::string FOwned;
  std::string_view FText;
  size_t FStop;
  bool FAscii;
  bool FValidUtf8;
  // The conversions are const but extend the map, and all matches of one operation share the
  // subject, so the map needs its own lock.
  mutable std::mutex FLock;
  mutable std::vector<TPair> FPairs; // sorted by offset, and therefore by position
};

// A compiled pattern; immutable once made, shared by the expression and its matches.
class TPattern {
public:
  TPattern(std::string_view pattern, RegExOptions options) {
    if (pattern.empty()) throw ERegularExpressionError("A regular expression specified in RegEx is required");
    // With the invalid-UTF option a malformed subject is searched around its bad bytes instead of
    // being rejected with an error.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    if (options.Contains(RegExOption::IgnoreCase)) flags |= PCRE2_CASELESS;
    if (options.Contains(RegExOption::MultiLine)) flags |= PCRE2_MULTILINE;
    if (options.Contains(RegExOption::SingleLine)) flags |= PCRE2_DOTALL;
    if (options.Contains(RegExOption::IgnorePatternSpace)) flags |= PCRE2_EXTENDED;
    // Plain parentheses then only group; named ones still capture.
    if (options.Contains(RegExOption::ExplicitCapture)) flags |= PCRE2_NO_AUTO_CAPTURE;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // Makes any Unicode line ending count as a newline for the dot, "^" and "$", not just LF.
    pcre2_set_newline(context, PCRE2_NEWLINE_ANY);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), flags, &error, &errorOffset,
                          context);
    // In invalid-UTF mode PCRE2 looks for the end of the valid stretch on every call, so a walk
    // along the matches of a long subject is quadratic; valid subjects use a strict twin.
    if (FCode)
      FStrictCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  flags & ~PCRE2_MATCH_INVALID_UTF, &error, &errorOffset, context);
    pcre2_compile_context_free(context);
    // The strict compile runs only after the first one succeeded, so error and errorOffset here
    // still belong to the failure being reported. Both code pointers are null at this point, so
    // throwing from the constructor leaks nothing. A failed strict compile raises no error;
    // StrictCode then returns FCode.
    if (!FCode) {
      PCRE2_UCHAR text[256];
      pcre2_get_error_message(error, text, sizeof text);
      throw ERegularExpressionError(Format("Error in regular expression at offset %d: %s",
                                           {static_cast<long long>(errorOffset), reinterpret_cast<const char*>(text)}));
    }
    // The count leaves out group 0, the whole match; code that sizes an ovector therefore adds
    // one.
    uint32_t count = 0;
    pcre2_pattern_info(FCode, PCRE2_INFO_CAPTURECOUNT, &count);
    FGroupCount = static_cast<int>(count);
  }
  ~TPattern() {
    // pcre2_code_free accepts null, which FStrictCode may be.
    pcre2_code_free(FCode);
    pcre2_code_free(FStrictCode);
  }
  TPattern(const TPattern&) = delete;
  TPattern& operator=(const TPattern&) = delete;

  const pcre2_code* Code() const { return FCode; }
  // The same pattern for subjects known to be valid UTF-8 (matched with PCRE2_NO_UTF_CHECK).
  const pcre2_code* StrictCode() const { return FStrictCode ? FStrictCode : FCode; }
  // Long subjects are worth the machine code of PCRE2's JIT; it is made once, on first need.
  void NeedJit() const {
    std::call_once(FJitOnce, [this] {
      // The result is ignored because machine code is only a gain in speed: without it pcre2_match
      // interprets the pattern.
      if (FStrictCode) pcre2_jit_compile(FStrictCode, PCRE2_JIT_COMPLETE);
    });
  }
  int GroupCount() const { return FGroupCount; }
  // The number of a named group, or -1.
  int GroupNumber(std::string_view name) const {
    if (name.empty()) return -1;
    // The library wants a name ending in a zero, which a view into a replacement text does not
    // have.
    std::string n(name);
    int number = pcre2_substring_number_from_name(FCode, reinterpret_cast<PCRE2_SPTR>(n.c_str()));
    // Errors such as an unknown name come back negative and all become -1.
    return number > 0 ? number : -1;
  }

private:
  pcre2_code* FCode = nullptr;
  pcre2_code* FStrictCode = nullptr;
  mutable std::once_flag FJitOnce;
  int FGroupCount = 0;
};

// Runs a pattern over a subject, reusing one match block for a whole operation.
class TMatcher {
public:
  // A match block per thread is kept for the next matcher (with PCRE2's backtracking frames in
  // it), since walking along many matches makes a matcher per match.
  explicit TMatcher(const TPattern& pattern) : FPattern(pattern) {
    const uint32_t pairs = static_cast<uint32_t>(pattern.GroupCount()) + 1;
    TCache& cache = Cache();
    // Another matcher on this thread is still at work, as when a replace evaluator runs an
    // expression of its own. Sharing the block would overwrite its offsets, so this matcher gets a
    // private one.
    if (cache.Busy) {
      FData = pcre2_match_data_create_from_pattern(pattern.Code(), nullptr);
      return;
    }
    // The block only grows. A pattern with 3 groups needs 4 pairs and gets the minimum of 16; one
    // with 20 groups later needs 21, so the block is replaced by one of 21 pairs.
    if (!cache.Data || cache.Pairs < pairs) {
      if (cache.Data) pcre2_match_data_free(cache.Data);
      cache.Pairs = std::max<uint32_t>(pairs, 16);
      cache.Data = pcre2_match_data_create(cache.Pairs, nullptr);
    }
    cache.Busy = true;
    FCached = true;
    FData = cache.Data;
  }
  ~TMatcher() {
    // The flag belongs to the thread, so a matcher must be destroyed on the thread that made it.
    // Without the reset each later matcher there would allocate its own block.
    if (FCached) Cache().Busy = false;
    else pcre2_match_data_free(FData);
  }
  TMatcher(const TMatcher&) = delete;
  TMatcher& operator=(const TMatcher&) = delete;

  // True on a match at or after `start`; an error while matching counts as no match.
  bool Exec(const TSubject& subject, size_t start) {
    // This test also ends the match loops, whose start moves past the stop after an empty match at
    // the end.
    if (start > subject.Stop()) return false;
    // The strict code may be used only on well-formed text, since the UTF check is switched off
    // for it. The start must then lie on a character boundary, which is what OffsetOf and
    // NextCharOffset give for such text.
    const bool valid = subject.ValidUtf8() && FPattern.StrictCode() != FPattern.Code();
    // What counts is the stretch still to be searched, not the size of the whole subject.
    if (valid && subject.Stop() - start >= kJitSubjectSize) FPattern.NeedJit();
    // The text is passed from its beginning with a start offset, so a lookbehind can see what
    // stands before the start and "^" does not match there merely because the search begins there.
    // The stop is the end of the subject for the pattern: "$" can match at it and a lookahead sees
    // nothing beyond.
    int rc = pcre2_match(valid ? FPattern.StrictCode() : FPattern.Code(), reinterpret_cast<PCRE2_SPTR>(subject.Text().data()),
                         subject.Stop(), start, valid ? PCRE2_NO_UTF_CHECK : 0, FData, nullptr);
    // FOvector keeps the offsets of the previous match on this path, so callers may read it only
    // after a true result.
    if (rc < 0) return false;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(FData);
    size_t pairs = static_cast<size_t>(FPattern.GroupCount()) + 1;
    // Copied out because the match block is reused by the next search, while matches keep their
    // offsets. With 3 groups and only the first one set, rc is 2 and the loop below unsets entries
    // 4 to 7.
    FOvector.assign(ov, ov + 2 * pairs);
    // Groups the match did not reach (rc counts the set ones) are unset.
    for (size_t g = static_cast<size_t>(rc); g < pairs; ++g) FOvector[2 * g] = FOvector[2 * g + 1] = kUnset;
    if (FOvector[1] < FOvector[0]) FOvector[1] = FOvector[0]; // \K can leave the end before the start
    return true;
  }
  const std::vector<size_t>& Ovector() const { return FOvector; }
  size_t MatchStart() const { return FOvector[0]; }
  size_t MatchEnd() const { return FOvector[1]; }

private:
  struct TCache {
    pcre2_match_data* Data = nullptr;
    uint32_t Pairs = 0;
    bool Busy = false;
    // Runs when the thread ends and releases the block kept for it.
    ~TCache() { pcre2_match_data_free(Data); }
  };
  static TCache& Cache() {
    thread_local TCache cache;
    return cache;
  }
  const TPattern& FPattern;
  pcre2_match_data* FData = nullptr;
  bool FCached = false;
  std::vector<size_t> FOvector;
};

// Where the next search starts after a match: its end, or one character further after an empty one.
size_t ResumeAfter(const TSubject& subject, size_t start, size_t end) {
  // For the pattern "a*" on "ba" the matches are empty at 0, then 1 to 2, then empty at 2. The
  // searches start at 0, 1, 2 and finally 3, which is past the end and finds nothing.
  return end == start ? NextCharOffset(subject.Text(), end) : end;
}

// The group's text, empty for a group out of range or not set.
std::string_view GroupText(std::string_view s, const std::vector<size_t>& ov, int groupCount, int group) {
  if (group < 0 || group > groupCount) return {};
  size_t b = ov[2 * static_cast<size_t>(group)];
  if (b == kUnset) return {};
  // The group number selects a pair of offsets: group 2 has its start at index 4 and its end at
  // index 5.
  return s.substr(b, ov[2 * static_cast<size_t>(group) + 1] - b);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// Characters after which \I starts a new word: everything up to '&', ( * + , - . < ? [ { and
// the middle dot.
bool IsWordBreak(char32_t c) {
  if (c <= 38 || c == 183) return true;
  switch (c) {
    case '(': case '*': case '+': case ',': case '-': case '.': case '<': case '?': case '[': case '{': return true;
    default: return false;
  }
}

std::string ChangeCase(std::string_view text, char how) {
  if (how == 'U') return AnsiUpperCase(text);
  std::string lower = AnsiLowerCase(text);
  if (how == 'L') return lower;
  std::string out;
  out.reserve(lower.size());
  bool wordStart = true;
  for (size_t i = 0; i < lower.size();) {
    size_t at = i;
    char32_t cp = NextCodePoint(lower, i);
    // A genuine U+FFFD takes three bytes, so one that used up a single byte stands for a malformed
    // byte. That byte is copied as it is, which keeps the text's bytes instead of putting a
    // replacement character in.
    bool malformed = cp == 0xFFFD && i - at == 1;
    if (malformed) {
      out += lower[at];
    } else {
      AppendUtf8(out, wordStart ? AnsiUpperChar(cp) : cp);
    }
    wordStart = how == 'I' && !malformed && IsWordBreak(cp);
  }
  return out;
}

// Reads a group number of one digit, or of two when the pattern has that many groups.
int ReadGroupNumber(std::string_view r, size_t& i, int groupCount) {
  // The caller must have checked that r[i] is a digit. "$12" means group 12 in a pattern with at
  // least 12 groups; with 3 groups it means group 1 followed by the text "2". On return i stands
  // after the digits used.
  int g = r[i] - '0';
  ++i;
  if (i < r.size() && IsDigit(r[i])) {
    int two = g * 10 + (r[i] - '0');
    if (two <= groupCount) {
      g = two;
      ++i;
    }
  }
  return g;
}

// Expands a replacement text against one match: group numbers and names ($d \d ${n} ${name}
// \g<name>), the match and its surroundings ($& $` $' $+ $_), the escapes $$ and a doubled
// backslash, and the case forms \U \L \F \I. Anything else stays as written.
void ExpandReplacement(const TPattern& pattern, std::string_view s, const std::vector<size_t>& ov,
                       std::string_view r, std::string& out) {
  const int groups = pattern.GroupCount();
  size_t i = 0;
  while (i < r.size()) {
    char c = r[i];
    // A "$" or backslash at the very end has nothing to introduce and is copied like any other
    // character.
    if ((c != '$' && c != '\\') || i + 1 >= r.size()) {
      out += c;
      ++i;
      continue;
    }
    char d = r[i + 1];
    if (IsDigit(d)) {
      i += 1;
      // A number beyond the pattern's groups, or a group that took no part, adds nothing, yet the
      // reference is still consumed.
      out += GroupText(s, ov, groups, ReadGroupNumber(r, i, groups));
      continue;
    }
    if (c == '$' && d == '{') {
      size_t j = i + 2;
      if (j < r.size() && IsDigit(r[j])) {
        long long number = 0;
        while (j < r.size() && IsDigit(r[j])) {
          // The cap keeps a long row of digits from overflowing; a capped number is out of range
          // for GroupText and gives empty text.
          number = std::min<long long>(number * 10 + (r[j] - '0'), INT_MAX);
          ++j;
        }
        if (j < r.size() && r[j] == '}') {
          out += GroupText(s, ov, groups, static_cast<int>(number));
          i = j + 1;
          continue;
        }
      } else if (j < r.size() && IsNameStart(r[j])) {
        size_t nameStart = j;
        while (j < r.size() && IsNameChar(r[j])) ++j;
        if (j < r.size() && r[j] == '}') {
          int number = pattern.GroupNumber(r.substr(nameStart, j - nameStart));
          // An unknown name leaves "${name}" in the output as written, unlike the \g<name> form
          // below, which is dropped.
          if (number >= 0) {
            out += GroupText(s, ov, groups, number);
            i = j + 1;
            continue;
          }
        }
      }
      // Reached when the brace is not closed or its content is no valid reference. Only the "$" is
      // copied, and the rest is read again as ordinary text, so references further on still work.
      out += c;
      ++i;
      continue;
    }
    if (c == '\\' && d == 'g' && i + 2 < r.size() && r[i + 2] == '<') {
      size_t close = r.find('>', i + 3);
      if (close != std::string_view::npos) {
        int number = pattern.GroupNumber(r.substr(i + 3, close - i - 3));
        if (number >= 0) out += GroupText(s, ov, groups, number);
        i = close + 1;
        continue;
      }
      // Without a closing ">" the backslash is plain text and reading goes on at the "g".
      out += c;
      ++i;
      continue;
    }
    // A digit has to follow, or the letter stays plain text. For group 1 holding "abc", "\U1" adds
    // "ABC"; the number follows the same two-digit rule as "$12".
    if (c == '\\' && (d == 'U' || d == 'L' || d == 'F' || d == 'I') && i + 2 < r.size() && IsDigit(r[i + 2])) {
      i += 2;
      int g = ReadGroupNumber(r, i, groups);
      out += ChangeCase(GroupText(s, ov, groups, g), d);
      continue;
    }
    // Most of these forms take "$" and the backslash alike, so "\&" is the same as "$&". The two
    // exceptions test c themselves: "_" needs "$", and a backslash needs a backslash before it.
    switch (d) {
      case '&': out += GroupText(s, ov, groups, 0); break;
      case '`': out += s.substr(0, ov[0]); break;
      case '\'': out += s.substr(ov[1]); break;
      // The group with the highest number in the pattern, even if it took no part in this match;
      // the text is then empty.
      case '+': out += GroupText(s, ov, groups, groups); break;
      case '$': out += '$'; break;
      case '_':
        if (c != '$') {
          out += c;
          ++i;
          continue;
        }
        out += s;
        break;
      case '\\':
        if (c != '\\') {
          // Copies only the "$", so that the backslash after it can begin an escape of its own.
          out += c;
          ++i;
          continue;
        }
        out += '\\';
        break;
      default:
        out += c;
        ++i;
        continue;
    }
    // The forms handled by a break are two characters long; all the others have moved i themselves
    // and continued.
    i += 2;
  }
}

// ---- Results -----------------------------------------------------------------------------------

class TCapture : public virtual ICapture {
public:
  TCapture(std::shared_ptr<const TSubject> subject, size_t offset, size_t length)
      : FSubject(std::move(subject)), FOffset(offset), FLength(length) {}
  // Positions start at 1, so 0 marks a capture that was not set.
  int Index() const override { return FOffset == kUnset ? 0 : FSubject->PosOf(FOffset); }
  int Length() const override {
    if (FOffset == kUnset || FLength == 0) return 0;
    // The difference of two positions gives UTF-16 units, not bytes: a capture of one four-byte
    // character has FLength 4 and Length 2.
    return FSubject->PosOf(FOffset + FLength) - FSubject->PosOf(FOffset);
  }
  std::string Value() const override {
    return FOffset == kUnset ? std::string() : std::string(FSubject->Text().substr(FOffset, FLength));
  }

protected:
  std::shared_ptr<const TSubject> FSubject;
  size_t FOffset;
  size_t FLength;
};

class TGroup : public TCapture, public virtual IGroup {
public:
  TGroup(std::shared_ptr<const TSubject> subject, size_t offset, size_t length, bool success)
      : TCapture(std::move(subject), offset, length), FSuccess(success) {}
  // Tells a group that matched empty text from one that took no part; Value is empty for both.
  bool Success() const override { return FSuccess; }

private:
  bool FSuccess;
};

template <class TItem, class TCollection>
class TEnumerator final : public IRegExEnumerator<TItem> {
public:
  explicit TEnumerator(std::shared_ptr<const TCollection> c) : FCollection(std::move(c)) {}
  // Starts before the first item, so MoveNext has to return true before Current is read.
  bool MoveNext() override { return ++FIndex < FCollection->Count(); }
  std::shared_ptr<TItem> Current() const override { return FCollection->At(FIndex); }

private:
  // Owning the collection lets an enumerator outlive the caller's own pointer to it.
  std::shared_ptr<const TCollection> FCollection;
  int FIndex = -1;
};

// Has to be held by a shared_ptr, since GetEnumerator calls shared_from_this. The same goes for
// TMatchCollection.
class TGroupCollection final : public IGroupCollection, public std::enable_shared_from_this<TGroupCollection> {
public:
  TGroupCollection(std::shared_ptr<const TPattern> pattern, std::vector<std::shared_ptr<IGroup>> groups)
      : FPattern(std::move(pattern)), FGroups(std::move(groups)) {}
  int Count() const override { return static_cast<int>(FGroups.size()); }
  // Integers select by number and strings by group name; other variant types give null. Null means
  // that the pattern has no such group, whereas an existing group that took no part comes back as
  // an object whose Success is false.
  std::shared_ptr<IGroup> Item(const Variant& index) const override {
    switch (index.VarType()) {
      case varSmallint:
      case varInteger:
      case varByte:
      case varWord:
      case varLongWord: {
        // Read as 64 bits, so a large unsigned value fails the range test instead of turning
        // negative.
        int64_t n = index.AsInt64();
        return n >= 0 && n < Count() ? FGroups[static_cast<size_t>(n)] : nullptr;
      }
      case varUString:
      case varString:
      case varOleStr: {
        if (!FPattern) return nullptr;
        int n = FPattern->GroupNumber(index.AsString());
        return n >= 0 && n < Count() ? FGroups[static_cast<size_t>(n)] : nullptr;
      }
      default: return nullptr;
    }
  }
  std::shared_ptr<IRegExEnumerator<IGroup>> GetEnumerator() const override {
    return std::make_shared<TEnumerator<IGroup, IGroupCollection>>(shared_from_this());
  }

private:
  std::shared_ptr<const TPattern> FPattern;
  std::vector<std::shared_ptr<IGroup>> FGroups;
};

class TMatch final : public TGroup, public virtual IMatch {
public:
  // A successful match over `ov`, or a failed one when `ov` is empty.
  TMatch(std::shared_ptr<const TPattern> pattern, std::shared_ptr<const TSubject> subject, std::vector<size_t> ov)
      : TGroup(subject, ov.empty() ? kUnset : ov[0], ov.empty() ? 0 : ov[1] - ov[0], !ov.empty()),
        FPattern(std::move(pattern)), FOvector(std::move(ov)) {}

  std::shared_ptr<IGroupCollection> Groups() const override {
    // The group objects are made at the first request only, since many matches are never asked for
    // them. The once-flag lets several threads make that request on one match. A failed match gets
    // an empty collection, a successful one has the whole match as group 0.
    std::call_once(FGroupsOnce, [this] {
      std::vector<std::shared_ptr<IGroup>> groups;
      if (Success()) {
        for (size_t g = 0; 2 * g < FOvector.size(); ++g) {
          size_t b = FOvector[2 * g];
          bool set = b != kUnset;
          groups.push_back(std::make_shared<TGroup>(FSubject, b, set ? FOvector[2 * g + 1] - b : 0, set));
        }
      }
      FGroups = std::make_shared<TGroupCollection>(FPattern, std::move(groups));
    });
    return FGroups;
  }

  std::shared_ptr<IMatch> NextMatch() const override {
    // The end of the matches is a match without success, not null, so a caller can loop until
    // Success is false; asking again gives another failed one.
    if (!Success()) return std::make_shared<TMatch>(FPattern, FSubject, std::vector<size_t>());
    TMatcher matcher(*FPattern);
    // Searches the same subject with the same stop, so a match limited to a length has successors
    // only inside that stretch.
    size_t from = ResumeAfter(*FSubject, FOvector[0], FOvector[1]);
    if (!matcher.Exec(*FSubject, from)) return std::make_shared<TMatch>(FPattern, FSubject, std::vector<size_t>());
    return std::make_shared<TMatch>(FPattern, FSubject, matcher.Ovector());
  }

  std::string Result(std::string_view replacement) const override {
    std::string out;
    // A failed match has no offsets to expand against, so its result is empty.
    if (Success()) ExpandReplacement(*FPattern, FSubject->Text(), FOvector, replacement, out);
    return out;
  }

private:
  std::shared_ptr<const TPattern> FPattern;
  std::vector<size_t> FOvector;
  mutable std::once_flag FGroupsOnce;
  mutable std::shared_ptr<IGroupCollection> FGroups;
};

class TMatchCollection final : public IMatchCollection, public std::enable_shared_from_this<TMatchCollection> {
public:
  // The matches were all found before the collection was made, so Count is exact and needs no
  // further search.
  explicit TMatchCollection(std::vector<std::shared_ptr<IMatch>> matches) : FMatches(std::move(matches)) {}
  int Count() const override { return static_cast<int>(FMatches.size()); }
  std::shared_ptr<IMatch> Item(int index) const override {
    return index >= 0 && index < Count() ? FMatches[static_cast<size_t>(index)] : nullptr;
  }
  std::shared_ptr<IRegExEnumerator<IMatch>> GetEnumerator() const override {
    return std::make_shared<TEnumerator<IMatch, IMatchCollection>>(shared_from_this());
  }

private:
  std::vector<std::shared_ptr<IMatch>> FMatches;
};

// ---- The expression ----------------------------------------------------------------------------

class TRegularExpression final : public IRegularExpression {
public:
  TRegularExpression(std::string_view pattern, RegExOptions options) : FPatternText(pattern), FOptions(options) {
    // Otherwise compilation waits for the first operation, and an empty or faulty pattern throws
    // there instead of in the constructor.
    if (options.Contains(RegExOption::Compiled)) Pattern();
  }

  std::shared_ptr<IMatch> Match(std::string_view input) const override { return MatchFrom(input, 1, -1); }
  std::shared_ptr<IMatch> Match(std::string_view input, int startAt) const override {
    return MatchFrom(input, startAt, -1);
  }
  std::shared_ptr<IMatch> Match(std::string_view input, int beginning, int length) const override {
    // A negative length is raised to 0, because MatchFrom takes a negative one to mean no limit.
    return MatchFrom(input, beginning, std::max(length, 0));
  }
  // The caller must keep the input alive as long as the match, its groups and whatever NextMatch
  // returns, since they all read it in place.
  std::shared_ptr<IMatch> MatchInPlace(std::string_view input) const override {
    return MatchFrom(input, 1, -1, TSubject::InPlace);
  }
  bool IsMatch(std::string_view input) const override { return IsMatch(input, 1); }
  bool IsMatch(std::string_view input, int startAt) const override {
    auto pattern = Pattern();
    // No result refers to the text after the call, so it is not copied.
    TSubject subject(input, kUnset, TSubject::InPlace);
    TMatcher matcher(*pattern);
    return matcher.Exec(subject, subject.OffsetOf(startAt));
  }

  std::string Replace(std::string_view input, std::string_view replacement) const override {
    return Replace(input, replacement, -1);
  }
  std::string Replace(std::string_view input, const MatchEvaluator& evaluator) const override {
    return Replace(input, evaluator, -1);
  }
  std::string Replace(std::string_view input, std::string_view replacement, int count) const override {
    // No match object leaves the call, so the subject reads the input in place.
    return ReplaceLoop(input, count, TSubject::InPlace, [&](const std::shared_ptr<const TPattern>& p,
                                         const std::shared_ptr<const TSubject>& s, const TMatcher& m,
                                         std::string& out) {
      // The replacement is expanded against the input, so the text around the match is that of the
      // original, without earlier replacements.
      ExpandReplacement(*p, s->Text(), m.Ovector(), replacement, out);
    });
  }
  std::string Replace(std::string_view input, const MatchEvaluator& evaluator, int count) const override {
    // The evaluator may keep the matches it is given, so they own their text.
    return ReplaceLoop(input, count, TSubject::Copy, [&](const std::shared_ptr<const TPattern>& p,
                                         const std::shared_ptr<const TSubject>& s, const TMatcher& m,
                                         std::string& out) {
      out += evaluator(std::make_shared<TMatch>(p, s, m.Ovector()));
    });
  }

  std::shared_ptr<IMatchCollection> Matches(std::string_view input) const override { return Matches(input, 1); }
  std::shared_ptr<IMatchCollection> Matches(std::string_view input, int startAt) const override {
    auto pattern = Pattern();
    auto subject = std::make_shared<const TSubject>(input);
    TMatcher matcher(*pattern);
    std::vector<std::shared_ptr<IMatch>> matches;
    // startAt moves only the beginning of the search; the reported positions still count from the
    // start of the input.
    size_t start = subject->OffsetOf(startAt);
    while (matcher.Exec(*subject, start)) {
      matches.push_back(std::make_shared<TMatch>(pattern, subject, matcher.Ovector()));
      start = ResumeAfter(*subject, matcher.MatchStart(), matcher.MatchEnd());
    }
    return std::make_shared<TMatchCollection>(std::move(matches));
  }

  // Without a count the limit is 100, which allows 99 cuts; the last piece then holds the whole
  // remainder.
  TStringArray Split(std::string_view input) const override { return Split(input, 100, 1); }
  TStringArray Split(std::string_view input, int count) const override { return Split(input, count, 1); }
  TStringArray Split(std::string_view input, int count, int startAt) const override {
    auto pattern = Pattern();
    // Comes after Pattern(), so a faulty pattern throws even when nothing would be split.
    if (count == 1) return {std::string(input)};
    TSubject subject(input, kUnset, TSubject::InPlace);
    TMatcher matcher(*pattern);
    const std::string_view s = subject.Text();
    const size_t from = subject.OffsetOf(startAt);
    const int groups = pattern->GroupCount();
    TStringArray pieces;
    size_t previousEnd = 0;
    int cuts = 0;
    size_t start = 0;
    // A count of n allows n - 1 cuts, and zero or less means no limit. Group texts added between
    // the pieces are not counted.
    while ((count <= 0 || cuts < count - 1) && matcher.Exec(subject, start)) {
      size_t b = matcher.MatchStart(), e = matcher.MatchEnd();
      // The search runs from the beginning, and matches before startAt are passed over without a
      // cut. Splitting "a,b,c" at "," with startAt 3 gives offset 2: the comma at 1 is skipped,
      // the one at 3 cuts, and the pieces are "a,b" and "c".
      if (b >= from) {
        pieces.emplace_back(s.substr(previousEnd, b - previousEnd));
        // Only the pattern's last group is added: "a1b2c" split at "(\d)" gives "a", "1", "b",
        // "2", "c". A last group that took no part adds an empty piece.
        if (groups > 0) pieces.emplace_back(GroupText(s, matcher.Ovector(), groups, groups));
        previousEnd = e;
        ++cuts;
      }
      start = ResumeAfter(subject, b, e);
    }
    if (cuts == 0) return {std::string(input)};
    pieces.emplace_back(s.substr(previousEnd));
    return pieces;
  }

private:
  std::shared_ptr<const TPattern> Pattern() const {
    // Compiled at first use and then kept; matches hold the same pointer, so the pattern lives as
    // long as the last of them.
    if (!FPattern) FPattern = std::make_shared<const TPattern>(FPatternText, FOptions);
    return FPattern;
  }

  // The first match at or after `startAt`; a `length` of 0 or more keeps the matcher inside
  // that many characters from `startAt`.
  std::shared_ptr<IMatch> MatchFrom(std::string_view input, int startAt, int length,
                                    TSubject::TKeep keep = TSubject::Copy) const {
    auto pattern = Pattern();
    size_t stop = kUnset;
    // The limit is given in UTF-16 units but the matcher needs a byte offset, so a temporary
    // subject converts it first. With startAt 3 and length 4 in ASCII text, position 7 becomes
    // offset 6, and the match must lie within offsets 2 to 5. The sum is made in 64 bits and
    // capped, so a huge length cannot overflow.
    if (length >= 0)
      stop = TSubject(input, kUnset, TSubject::InPlace)
                 .OffsetOf(static_cast<int>(std::min<long long>(1LL * startAt + length, INT_MAX)));
    auto subject = std::make_shared<const TSubject>(input, stop, keep);
    TMatcher matcher(*pattern);
    if (!matcher.Exec(*subject, subject->OffsetOf(startAt)))
      return std::make_shared<TMatch>(pattern, subject, std::vector<size_t>());
    return std::make_shared<TMatch>(pattern, subject, matcher.Ovector());
  }

  // Copies the unchanged stretches and lets `produce` append the text for each match.
  template <class F>
  std::string ReplaceLoop(std::string_view input, int count, TSubject::TKeep keep, F&& produce) const {
    auto pattern = Pattern();
    auto subject = std::make_shared<const TSubject>(input, kUnset, keep);
    TMatcher matcher(*pattern);
    const std::string_view s = subject->Text();
    std::string out;
    // copied is the end of the input already dealt with and start is where to search next; they
    // differ after an empty match. Replacing "x*" by "-" in "ab" leaves copied at 0 and start at 1
    // after the first match, so the second one still copies the "a", and the result is "-a-b-".
    size_t copied = 0, start = 0;
    int done = 0;
    // A count below 1 replaces every match.
    while ((count < 1 || done < count) && matcher.Exec(*subject, start)) {
      if (done == 0) out.reserve(s.size());
      size_t b = matcher.MatchStart(), e = matcher.MatchEnd();
      out.append(s, copied, b - copied);
      produce(pattern, subject, matcher, out);
      copied = e;
      ++done;
      start = ResumeAfter(*subject, b, e);
    }
    // Nothing matched, so the input is returned unchanged and the output was never reserved.
    if (done == 0) return std::string(s);
    out.append(s, copied);
    return out;
  }

  std::string FPatternText;
  RegExOptions FOptions;
  mutable std::shared_ptr<const TPattern> FPattern;
};

} // namespace

// ---- RegEx -------------------------------------------------------------------------------------

std::shared_ptr<IRegularExpression> RegEx::NewRegularExpression(std::string_view pattern, RegExOptions options) {
  // Does not compile the pattern unless the Compiled option is set, so an error in it may show
  // only at the first use. The static helpers below make a new expression per call and compile
  // each time; a caller with a loop does better to keep one expression.
  return std::make_shared<TRegularExpression>(pattern, options);
}

bool RegEx::IsMatch(std::string_view input, std::string_view pattern, RegExOptions options) {
  return NewRegularExpression(pattern, options)->Match(input)->Success();
}

std::shared_ptr<IMatch> RegEx::Match(std::string_view input, std::string_view pattern, RegExOptions options) {
  // The match keeps its own copy of the input and shares the compiled pattern, so it stays usable
  // after the temporary expression is gone.
  return NewRegularExpression(pattern, options)->Match(input);
}

std::shared_ptr<IMatchCollection> RegEx::Matches(std::string_view input, std::string_view pattern,
                                                 RegExOptions options) {
  return NewRegularExpression(pattern, options)->Matches(input);
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, std::string_view replacement,
                           RegExOptions options) {
  return NewRegularExpression(pattern, options)->Replace(input, replacement);
}

std::string RegEx::Replace(std::string_view input, std::string_view pattern, const MatchEvaluator& evaluator,
                           RegExOptions options) {
  return NewRegularExpression(pattern, options)->Replace(input, evaluator);
}

TStringArray RegEx::Split(std::string_view input, std::string_view pattern, RegExOptions options) {
  // Uses the expression's default limit, so a long input is cut at most 99 times.
  return NewRegularExpression(pattern, options)->Split(input);
}

std::string RegEx::Escape(std::string_view text, bool useWildCards) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\\': case '[': case ']': case '^': case '$': case '.': case '|':
      case '?': case '*': case '+': case '(': case ')': case '{': case '}':
        out += '\\';
        out += c;
        break;
      case '\r':
        // A CR LF pair is written as the four characters of the escapes \r and \n; a CR or LF on
        // its own is copied as it is.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
          out += "\\r\\n";
          ++i;
        } else {
          out += c;
        }
        break;
      default: out += c;
    }
  }
  if (!useWildCards) return out;
  // An escaped * or ? is a backslash that is itself not escaped; walk pairs to tell them apart.
  std::string wild;
  wild.reserve(out.size() + 8);
  for (size_t i = 0; i < out.size(); ++i) {
    // Each backslash is taken together with the character after it. "a*.txt" was escaped to
    // "a\*\.txt" and becomes "a(.*)\.txt". A backslash in the input is now a pair of its own, so
    // the "*" after it is still seen as a wildcard.
    if (out[i] == '\\' && i + 1 < out.size()) {
      char n = out[i + 1];
      if (n == '*') wild += "(.*)";
      else if (n == '?') wild += "(.)";
      else {
        wild += '\\';
        wild += n;
      }
      ++i;
    } else {
      wild += out[i];
    }
  }
  return wild;
}

} // namespace Orvel
