/*
 * Searches, replaces, cuts and reshapes UTF-8 text, and loads and saves string lists in several
 * encodings. Callers see 1-based positions counted in UTF-16 units, while the work inside is done
 * on byte offsets; ByteOf converts on the way in and PosOf on the way out. Most searches go
 * through Find, and the replace functions end in SuperFastStringReplace. A list remembers the
 * encoding and byte order mark it was loaded with, and a later save writes the same ones. Saving
 * to a file builds all the bytes first and then hands them to WriteFileAtomically.
 */
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <random>
#include <system_error>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

// The three tables share one index and must keep the same order: index 2 is "minute", "minutes"
// and 60.
const char* const TKWTimeUnitNaturalLanguage[5] = {"day", "hour", "minute", "second", "millisecond"};
const char* const TKWTimeUnitNaturalLanguagePlural[5] = {"days", "hours", "minutes", "seconds", "milliseconds"};
// A millisecond is a thousandth of a second; nothing reads the table yet, but a factor of 0
// would silently turn every such duration into nothing.
const double TKWTimeUnitToSeconds[5] = {86400, 3600, 60, 1, 0.001};

namespace {

// Characters are searched for as their UTF-8 bytes. In valid UTF-8 such a match cannot begin
// inside another character, because lead bytes and continuation bytes have different top bits.
std::string Utf8Of(char32_t c) {
  std::string s;
  AppendUtf8(s, c);
  return s;
}

// Byte offset of a 1-based UTF-16 position; positions below 1 mean the start.
size_t ByteOf(std::string_view s, int pos) { return pos <= 1 ? 0 : Utf16PosToByte(s, static_cast<size_t>(pos)); }

// A two-byte letter followed by a comma puts the comma at byte 2 but at position 2 as well, since
// the letter is one UTF-16 unit and positions start at 1.
int PosOf(std::string_view s, size_t offset) { return static_cast<int>(ByteToUtf16Pos(s, offset)); }

size_t Find(std::string_view hay, std::string_view needle, size_t from) {
  // Refusing an empty needle matters to the callers: they continue at the hit plus the needle's
  // length and would otherwise never move on. Testing from against the size first keeps the
  // subtraction after it from wrapping round.
  if (needle.empty() || from > hay.size() || hay.size() - from < needle.size()) return std::string_view::npos;
  const void* p = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return p ? static_cast<size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
}

// Search with the ASCII letters folded, without copying either text.
size_t FindNoCase(std::string_view hay, std::string_view needle, size_t from) {
  if (needle.empty() || from > hay.size() || hay.size() - from < needle.size()) return std::string_view::npos;
  const char first = AsciiUpper(needle[0]);
  // Stops at the last place where the whole needle still fits, so hay[i + k] stays within the
  // text.
  for (size_t i = from, last = hay.size() - needle.size(); i <= last; ++i) {
    if (AsciiUpper(hay[i]) != first) continue;
    size_t k = 1;
    while (k < needle.size() && AsciiUpper(hay[i + k]) == AsciiUpper(needle[k])) ++k;
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

// Byte offset of the n-th occurrence of `c`, or npos.
size_t FindNth(std::string_view s, std::string_view c, unsigned n) {
  // Occurrences do not overlap, because each search starts behind the previous hit. With n = 0 the
  // loop does not run and the answer is npos.
  size_t at = std::string_view::npos, from = 0;
  for (unsigned k = 0; k < n; ++k) {
    at = Find(s, c, from);
    if (at == std::string_view::npos) return at;
    from = at + c.size();
  }
  return at;
}

bool EndsWith(std::string_view s, std::string_view x) {
  // The length test must come first, or the subtraction would wrap round for a text shorter than
  // x.
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
bool StartsWith(std::string_view s, std::string_view x) { return s.compare(0, x.size(), x) == 0; }

// The source upper-cased with locale folding, and, when some character changed its encoded
// length, the map from offsets in the folded text back to offsets in the source.
struct TFoldedText {
  std::string Text;
  // Has one entry for each folded byte plus one for the end, so the end of a hit can be looked up
  // too.
  std::vector<size_t> ToSource; // empty: offsets are the same in both
  size_t SourceOffset(size_t folded) const { return ToSource.empty() ? folded : ToSource[folded]; }
};

// Both ways of returning keep the same promise: SourceOffset turns an offset in Text into one in
// s.
TFoldedText FoldUpper(std::string_view s) {
  TFoldedText f;
  f.Text = AnsiUpperCase(s);
  if (f.Text.size() == s.size()) {
    // Equal total length almost always means every character kept its length; check it.
    bool aligned = true;
    // Equal length alone is not enough: one character may grow by a byte while another shrinks by
    // one. The offsets agree only when lead bytes stand at the same places in both texts.
    for (size_t i = 0; i < s.size() && aligned; ++i) {
      bool lead1 = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
      bool lead2 = (static_cast<unsigned char>(f.Text[i]) & 0xC0) != 0x80;
      aligned = lead1 == lead2;
    }
    if (aligned) return f;
  }
  // Build the map by folding again one code point at a time.
  f.ToSource.reserve(f.Text.size() + 1);
  // Each byte of a folded character points to the start of its source character: one at offset 4
  // that folds to three bytes adds 4 three times. The map fits Text only as long as folding
  // character by character gives the same lengths as folding the whole.
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    NextCodePoint(s, i);
    std::string piece = AnsiUpperCase(s.substr(at, i - at));
    for (size_t k = 0; k < piece.size(); ++k) f.ToSource.push_back(at);
  }
  // Maps the end of the folded text, which a hit on the last character needs.
  f.ToSource.push_back(s.size());
  return f;
}

// A range of bytes in the source text, with End just behind the last byte.
struct TSpan {
  size_t Start;
  size_t End;
};

std::string SanitizeUtf8(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  // Decodes and encodes again, so whatever NextCodePoint makes of the bad bytes is written as
  // proper UTF-8. The loop relies on NextCodePoint moving i forward on bad bytes too.
  for (size_t i = 0; i < bytes.size();) AppendUtf8(out, NextCodePoint(bytes, i));
  return out;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // The test on i + 1 drops a single odd byte at the end.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The bytes must be unsigned here, or a value from 0x80 up would be sign-extended and spoil
    // the other half of the unit. The bytes 41 00 in little-endian order give U+0041.
    unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units += static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  return Utf16ToUtf8(units);
}

// The string lists know Windows-1252, UTF-8 and UTF-16; any other code page is read as the first.
std::string_view Preamble(TTextEncoding e) {
  if (e == TTextEncoding::UTF8) return "\xEF\xBB\xBF";
  if (e == TTextEncoding::UTF16LE) return "\xFF\xFE";
  if (e == TTextEncoding::UTF16BE) return "\xFE\xFF";
  return {};
}

// Expects the bytes without their byte order mark; LoadFromStream removes it beforehand.
std::string Decode(TTextEncoding e, std::string_view bytes) {
  if (e == TTextEncoding::UTF8) return SanitizeUtf8(bytes);
  if (e == TTextEncoding::UTF16LE || e == TTextEncoding::UTF16BE) return Utf16BytesToUtf8(bytes, e == TTextEncoding::UTF16BE);
  return AnsiToUtf8(bytes);
}

// Writes no byte order mark; the save methods put Preamble in front when one is wanted.
std::string Encode(TTextEncoding e, std::string_view text) {
  if (e == TTextEncoding::UTF8) return std::string(text);
  if (e != TTextEncoding::UTF16LE && e != TTextEncoding::UTF16BE) return Utf8ToAnsi(text);
  std::u16string units = Utf8ToUtf16(text);
  std::string out;
  out.reserve(units.size() * 2);
  bool be = e == TTextEncoding::UTF16BE;
  for (char16_t u : units) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    // For U+0041 the high byte is 00 and the low byte 41, so big-endian order writes 00 41 and
    // little-endian order 41 00.
    out += be ? hi : lo;
    out += be ? lo : hi;
  }
  return out;
}

std::string ErrnoText(int code) { return std::generic_category().message(code); }

// Writes a file through a temporary file in the same folder and a rename, so a failure leaves
// the old file as it was. A link is followed to its target and an existing file keeps its mode.
void WriteFileAtomically(const std::string& fileName, std::string_view data) {
  std::string target = fileName;
  // realpath gives null when the file does not exist yet, and the name is then used as given.
  // Without this step the rename would replace a link itself and not the file it points to. The
  // buffer comes from malloc and must be freed.
  if (char* real = realpath(fileName.c_str(), nullptr)) {
    target = real;
    free(real);
  }
  struct stat st {};
  bool exists = stat(target.c_str(), &st) == 0;
  size_t slash = target.rfind('/');
  // The temporary file must be in the target's folder, because rename does not work across file
  // systems. "a.txt" gives ".", "/a.txt" keeps the "/", and "/x/a.txt" gives "/x".
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // The message names the file the caller asked for, not the temporary one. The error code is
  // passed in because later system calls may change errno.
  auto fail = [&](int code) {
    throw EOSError(Format("Cannot create file \"%s\". %s", {fileName, ErrnoText(code)}));
  };

  std::random_device rd;
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = dir + "/." + base + "." + IntToHex(rd(), 8) + ".tmp";
    // O_EXCL makes open fail when the name is already taken, so no existing file is overwritten.
    // Only that case is tried again with a new random number; another error is raised at once.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) fail(errno);
  }
  if (fd < 0) fail(EEXIST);
  // From here on the first error is kept and the steps after it are skipped, except that the
  // descriptor is closed in any case.
  int error = 0;
  // The mode given to open is reduced by the process's umask, so an existing file's permission
  // bits are set explicitly. A new file keeps what open gave it.
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) error = errno;
  for (size_t done = 0; !error && done < data.size();) {
    // write may take only part of the data, so the loop goes on from the bytes already done; a
    // call interrupted by a signal is repeated from the same place.
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  // The data must reach the disk before the rename. Otherwise a crash could leave the final name
  // on an incomplete file.
  if (!error && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && !error) error = errno;
  if (!error && rename(temp.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    // The old file is still in place here; only the temporary one has to go. The cause is already
    // saved in error, so unlink cannot change it.
    unlink(temp.c_str());
    fail(error);
  }
}

// The platform's CompareText: ordinal after folding a-z to upper case.
int CompareTextUpper(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Unsigned bytes put non-ASCII text after ASCII. Folding to upper case also settles where the
    // signs between the two cases go: "_" (0x5F) comes after "B" (0x42), so "ab" sorts before
    // "a_", while folding to lower case would reverse them.
    unsigned char x = static_cast<unsigned char>(AsciiUpper(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// CR, LF and CRLF each end a line, and an empty text still gives one empty line, so the callers'
// procedures run at least once.
std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  if (s.empty()) {
    lines.emplace_back();
    return lines;
  }
  size_t p = 0;
  while (p < s.size()) {
    size_t start = p;
    while (p < s.size() && s[p] != '\r' && s[p] != '\n') ++p;
    lines.emplace_back(s.substr(start, p - start));
    if (p < s.size() && s[p] == '\r') ++p;
    if (p < s.size() && s[p] == '\n') ++p;
  }
  // Only a final CRLF adds an empty last line: "a\r\n" gives "a" and "", while "a\n" gives just
  // "a".
  if (EndsWith(s, "\r\n")) lines.emplace_back();
  return lines;
}

} // namespace

// ---- Searching -----------------------------------------------------------------------------------

int StrCountSubStr(std::string_view s, std::string_view sub) {
  // Hits do not overlap: "aa" is counted twice in "aaaa".
  if (s.empty() || sub.empty()) return 0;
  int count = 0;
  for (size_t at = Find(s, sub, 0); at != std::string_view::npos; at = Find(s, sub, at + sub.size())) ++count;
  return count;
}

int StrOccurencesChar(std::string_view s, char32_t c) {
  // A byte below 0x80 does not occur inside a multi-byte UTF-8 character, so counting bytes is
  // exact here.
  if (c < 0x80) return static_cast<int>(std::count(s.begin(), s.end(), static_cast<char>(c)));
  return StrCountSubStr(s, Utf8Of(c));
}

int FastPos(std::string_view s, std::string_view sub, int, int offset, int) { return FastPos(s, sub, offset); }

// Gives the position in the whole text, not relative to offset, and 0 when nothing is found.
int FastPos(std::string_view s, std::string_view sub, int offset) {
  size_t at = Find(s, sub, ByteOf(s, offset));
  return at == std::string_view::npos ? 0 : PosOf(s, at);
}

int FastPosNoCase(std::string_view s, std::string_view sub, int, int offset, int) {
  return FastPosNoCase(s, sub, offset);
}

int FastPosNoCase(std::string_view s, std::string_view sub, int offset) {
  size_t at = FindNoCase(s, sub, ByteOf(s, offset));
  return at == std::string_view::npos ? 0 : PosOf(s, at);
}

// Looks for the last occurrence in the whole text; offset is the lowest start that still counts.
// For "abc" in "abcabc", offset 2 gives 4 and offset 5 gives 0.
int FastPosBack(std::string_view s, std::string_view sub, int offset, int) {
  if (sub.empty() || sub.size() > s.size()) return 0;
  size_t at = s.rfind(sub);
  if (at == std::string_view::npos || at < ByteOf(s, offset)) return 0;
  return PosOf(s, at);
}

int SmartPos(std::string_view sub, std::string_view s, bool caseSensitive, int offset, bool forward) {
  if (forward) return caseSensitive ? FastPos(s, sub, offset) : FastPosNoCase(s, sub, offset);
  if (caseSensitive) return FastPosBack(s, sub, offset);
  // The position found in the upper-cased copy is returned as it is, which holds only while
  // UpperCase keeps the length of the text in front of it.
  return FastPosBack(UpperCase(s), UpperCase(sub), offset);
}

int FastCharPos3(std::string_view s, char32_t c1, char32_t c2, char32_t c3, int offset) {
  size_t i = ByteOf(s, offset);
  // Three ASCII characters can be searched for as bytes. Otherwise the text must be decoded, since
  // one character may take several bytes.
  if (c1 < 0x80 && c2 < 0x80 && c3 < 0x80) {
    const char set[3] = {static_cast<char>(c1), static_cast<char>(c2), static_cast<char>(c3)};
    size_t at = s.find_first_of(std::string_view(set, 3), i);
    return at == std::string_view::npos ? 0 : PosOf(s, at);
  }
  while (i < s.size()) {
    size_t at = i;
    char32_t cp = NextCodePoint(s, i);
    if (cp == c1 || cp == c2 || cp == c3) return PosOf(s, at);
  }
  return 0;
}

// Gives the position just behind the n-th occurrence, not that of the occurrence itself: for the
// second "," in "a,b,c" the answer is 5, where "c" stands. Too few occurrences give -1, while the
// other searches use 0.
int StrPosChar(std::string_view s, char32_t c, unsigned n) {
  if (n == 0) throw Exception("Occurance for StrOccurancePos can not be less than 1");
  if (c == 0) throw Exception("Char for StrOccurance can not be blank");
  std::string cu = Utf8Of(c);
  size_t at = FindNth(s, cu, n);
  return at == std::string_view::npos ? -1 : PosOf(s, at + cu.size());
}

// ---- Replacing -----------------------------------------------------------------------------------

std::string SuperFastStringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                                   TReplaceFlags flags) {
  if (s.empty()) return {};
  if (oldPattern.empty()) return std::string(s);
  const bool all = flags.Contains(rfReplaceAll);

  // All hits are collected first as ranges in the source, so the size of the result is known
  // before anything is copied.
  std::vector<TSpan> hits;
  hits.reserve(32);
  auto collect = [&](std::string_view hay, std::string_view needle, const TFoldedText* folded) {
    for (size_t at = Find(hay, needle, 0); at != std::string_view::npos; at = Find(hay, needle, at + needle.size())) {
      // Both ends are mapped, because the matched source text may be longer or shorter than the
      // folded pattern.
      if (folded) hits.push_back({folded->SourceOffset(at), folded->SourceOffset(at + needle.size())});
      else hits.push_back({at, at + needle.size()});
      if (!all) break;
    }
  };
  if (flags.Contains(rfIgnoreCase)) {
    std::string upper = AnsiUpperCase(oldPattern);
    // A pattern that is the same in upper and lower case needs no folded copy of the text.
    if (upper == AnsiLowerCase(oldPattern)) {
      collect(s, oldPattern, nullptr); // no letters: nothing to fold
    } else {
      TFoldedText folded = FoldUpper(s);
      collect(folded.Text, upper, &folded);
    }
  } else {
    collect(s, oldPattern, nullptr);
  }
  if (hits.empty()) return std::string(s);

  // When each hit is as long as the new text, the hits can be overwritten in a copy and nothing
  // has to be moved.
  bool sameLength = std::all_of(hits.begin(), hits.end(), [&](const TSpan& h) { return h.End - h.Start == newPattern.size(); });
  if (sameLength) {
    std::string out(s);
    for (const TSpan& h : hits) std::memcpy(out.data() + h.Start, newPattern.data(), newPattern.size());
    return out;
  }
  size_t total = s.size();
  // Replacing "--" by "+" in "a--b--c" gives 7 - 2 + 1 - 2 + 1 = 5, the length of "a+b+c".
  for (const TSpan& h : hits) total = total - (h.End - h.Start) + newPattern.size();
  std::string out;
  out.resize(total);
  char* w = out.data();
  size_t copied = 0;
  // Copies the text between the hits and the new text in turn. This needs the hits in ascending
  // order without overlap, and it has to write exactly total bytes.
  for (const TSpan& h : hits) {
    std::memcpy(w, s.data() + copied, h.Start - copied);
    w += h.Start - copied;
    std::memcpy(w, newPattern.data(), newPattern.size());
    w += newPattern.size();
    copied = h.End;
  }
  std::memcpy(w, s.data() + copied, s.size() - copied);
  return out;
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags) {
  return SuperFastStringReplace(s, oldPattern, newPattern, flags);
}

// Replaces all occurrences; caseSensitive only decides whether letter case is folded.
std::string FastReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                        bool caseSensitive) {
  TReplaceFlags flags{rfReplaceAll};
  if (!caseSensitive) flags.Include(rfIgnoreCase);
  return SuperFastStringReplace(s, oldPattern, newPattern, flags);
}

void FastReplaceChar(std::string& s, char32_t oldChar, char32_t newChar) {
  // Only when both characters are single bytes can they be exchanged in place; otherwise the text
  // may change its length.
  if (oldChar < 0x80 && newChar < 0x80) {
    std::replace(s.begin(), s.end(), static_cast<char>(oldChar), static_cast<char>(newChar));
    return;
  }
  s = SuperFastStringReplace(s, Utf8Of(oldChar), Utf8Of(newChar), {rfReplaceAll});
}

// Hands the text between each pair of tags to proc and puts what tag holds afterwards in place of
// the text and both tags. In "Hi <name>!" with "<" and ">", proc gets "name". The inserted text is
// not searched for tags again, since the search goes on in s.
std::string FastTagReplace(std::string_view s, std::string_view startTag, std::string_view endTag,
                           const TFastTagReplaceProc& proc, uint32_t data) {
  ORVEL_ASSERT(proc, "FastTagReplace needs a replace procedure (Orvel.Core.Utils.Strings)");
  if (s.empty() || startTag.empty() || endTag.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::string tag;
  size_t pos = 0;
  // A start tag only counts when an end tag still fits after it.
  while (s.size() - pos >= startTag.size() + endTag.size()) {
    size_t start = Find(s, startTag, pos);
    if (start == std::string_view::npos || s.size() - start < startTag.size() + endTag.size()) break;
    size_t inner = start + startTag.size();
    size_t end = Find(s, endTag, inner);
    if (end == std::string_view::npos) break;
    out.append(s.data() + pos, start - pos);
    tag.assign(s.data() + inner, end - inner);
    proc(tag, data);
    out += tag;
    pos = end + endTag.size();
  }
  // Copies what follows the last complete pair, including a start tag that has no end tag.
  out.append(s.data() + pos, s.size() - pos);
  return out;
}

// ---- Before, after, between ----------------------------------------------------------------------

namespace {

std::string BeforeOrAfterChar(std::string_view s, char32_t c, unsigned n, bool before) {
  if (s.empty()) return {};
  std::string cu = Utf8Of(c);
  size_t at = FindNth(s, cu, n);
  // An n-th occurrence that ends the text counts as missing, for the part before it too. In
  // "a,b,c" the second "," gives "a,b" and "c"; in "a,b," it gives an empty text either way.
  if (at == std::string_view::npos || at + cu.size() >= s.size()) return {};
  return std::string(before ? s.substr(0, at) : s.substr(at + cu.size()));
}

// The last occurrence of `c` that is not the final character, or npos.
size_t LastUsable(std::string_view s, std::string_view c) {
  if (s.size() < c.size()) return std::string_view::npos;
  size_t at = s.rfind(c);
  // In "a,b," the last "," is passed over and the one at offset 1 is used. An occurrence at offset
  // 0 has to be caught first, because at - 1 would wrap round and make rfind search the whole text
  // again.
  if (at != std::string_view::npos && at + c.size() == s.size()) at = at == 0 ? std::string_view::npos : s.rfind(c, at - 1);
  return at;
}

// Takes the text between the beforeOcc-th before and the afterOcc-th after that follows it. From
// "a=b=c;" with the second "=" and the first ";" comes "c". Every offset is tested, so overlapping
// occurrences count, unlike in FindNth.
std::string Between(std::string_view s, std::string_view before, int beforeOcc, std::string_view after, int afterOcc) {
  if (s.empty()) return {};
  size_t start = std::string_view::npos;
  int count = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, before.size(), before) == 0) ++count;
    if (count == beforeOcc) {
      // With beforeOcc 0 nothing has been matched, so the range starts at i itself and no length
      // is skipped.
      start = count > 0 ? i + before.size() : i;
      break;
    }
  }
  if (start == std::string_view::npos || afterOcc == 0) return {};
  int seen = 0;
  for (size_t j = start; j < s.size(); ++j)
    if (s.compare(j, after.size(), after) == 0 && ++seen == afterOcc) return std::string(s.substr(start, j - start));
  return {};
}

} // namespace

std::string StrBeforeChar(std::string_view s, char32_t c, unsigned n) {
  // FindNth answers npos for n = 0, so without this check a wrong argument would look like a
  // character that is not there.
  if (n == 0) throw Exception("Occurance for StrBefore can not be less than 1");
  if (c == 0) throw Exception("Before for StrBefore can not be blank");
  return BeforeOrAfterChar(s, c, n, true);
}

std::string StrAfterChar(std::string_view s, char32_t c, unsigned n) {
  if (n == 0) throw Exception("Occurance for StrAfter can not be less than 1");
  if (c == 0) throw Exception("After for StrAfter can not be blank");
  return BeforeOrAfterChar(s, c, n, false);
}

std::string StrBeforeLastChar(std::string_view s, char32_t c) {
  size_t at = LastUsable(s, Utf8Of(c));
  return at == std::string_view::npos ? std::string() : std::string(s.substr(0, at));
}

std::string StrAfterLastChar(std::string_view s, char32_t c) {
  std::string cu = Utf8Of(c);
  size_t at = LastUsable(s, cu);
  return at == std::string_view::npos ? std::string() : std::string(s.substr(at + cu.size()));
}

std::string StrBetweenChar(std::string_view s, char32_t before, int beforeOcc, char32_t after, int afterOcc) {
  if (beforeOcc < 0) throw Exception("BeforeOccurance for StrBetweenChar can not be less than 0");
  if (before == 0) throw Exception("Before for StrBetweenChar can not be blank");
  if (afterOcc < 0) throw Exception("AfterOccurance for StrBetweenChar can not be less than 0");
  if (after == 0) throw Exception("After for StrBetweenChar can not be blank");
  return Between(s, Utf8Of(before), beforeOcc, Utf8Of(after), afterOcc);
}

std::string StrBetween(std::string_view s, std::string_view before, std::string_view after, int beforeOcc,
                       int afterOcc, bool) {
  if (beforeOcc < 0) throw Exception("BeforeOccurance for StrBetween can not be less than 0");
  if (before.empty()) throw Exception("Before for StrBetween can not be blank");
  if (afterOcc < 0) throw Exception("AfterOccurance for StrBetween can not be less than 0");
  if (after.empty()) throw Exception("After for StrBetween can not be blank");
  return Between(s, before, beforeOcc, after, afterOcc);
}

// Takes the first before and the first after behind it; an empty result may also mean that one of
// them is missing.
std::string StrBetween(std::string_view s, std::string_view before, std::string_view after, bool ignoreCase) {
  if (before.empty() || after.empty()) return {};
  std::string folded, b, a;
  // The views may point into folded, b and a, so those strings must live until the end of the
  // search.
  std::string_view hay = s, bv = before, av = after;
  if (ignoreCase) {
    folded = LowerCase(s);
    b = LowerCase(before);
    a = LowerCase(after);
    hay = folded;
    bv = b;
    av = a;
  }
  size_t at = Find(hay, bv, 0);
  if (at == std::string_view::npos) return {};
  size_t start = at + bv.size();
  size_t end = Find(hay, av, start);
  if (end == std::string_view::npos) return {};
  // The result is cut from s, so it keeps its original letter case. The offsets come from the
  // lower-cased copy and fit only while LowerCase keeps the byte lengths.
  return std::string(s.substr(start, end - start));
}

// ---- Shaping ------------------------------------------------------------------------------------

std::string StrEnsureLast(std::string_view s, std::string_view x) {
  return EndsText(x, s) ? std::string(s) : std::string(s) + std::string(x);
}

std::string StrEnsureLastIsnt(std::string_view s, std::string_view x) {
  // Cuts by the length of x, which relies on the matched ending having as many bytes as x.
  return !x.empty() && EndsText(x, s) ? std::string(s.substr(0, s.size() - x.size())) : std::string(s);
}

std::string StrEnsureFirst(std::string_view s, std::string_view x) {
  return StartsText(x, s) ? std::string(s) : std::string(x) + std::string(s);
}

std::string SpaceString(int n) { return n > 0 ? std::string(static_cast<size_t>(n), ' ') : std::string(); }

bool DoesStringHaveWhitespace(std::string_view s) { return s.find_first_of(" \t\r\n") != std::string_view::npos; }

bool IsStringMultiline(std::string_view s) {
  size_t at = s.find('\n');
  // A line feed at the very end does not count: "a\n" is a single line, "a\nb" is not.
  return at != std::string_view::npos && at + 1 < s.size();
}

std::string StripQuotes(std::string_view s) {
  // One pair of equal quotes is removed, and only when something stands between them; a text of
  // just two quotes stays as it is.
  if (s.size() >= 3 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    return std::string(s.substr(1, s.size() - 2));
  return std::string(s);
}

std::string QuoteString(std::string_view s, bool onlyIfSpace) {
  // Quotes around the text are removed first, so they are not doubled. With onlyIfSpace, a quoted
  // word without a space therefore comes back without its quotes.
  std::string t = StripQuotes(s);
  if (onlyIfSpace && t.find(' ') == std::string::npos) return t;
  return "'" + t + "'";
}

std::string DoubleQuoteString(std::string_view s, bool onlyIfSpace) {
  std::string t = StripQuotes(s);
  if (onlyIfSpace && t.find(' ') == std::string::npos) return t;
  return "\"" + t + "\"";
}

std::string PadString(std::string_view s, int len, bool atFront, char32_t c) {
  long long have = static_cast<long long>(Utf16Length(s));
  if (have >= len) return std::string(s);
  // A character beyond U+FFFF takes two UTF-16 units, so the result may be one unit longer than
  // len: from 2 to a len of 5 it goes 4, 6 and stops.
  const int unit = c >= 0x10000 ? 2 : 1;
  std::string pad;
  std::string cu = Utf8Of(c);
  for (; have < len; have += unit) pad += cu;
  return atFront ? pad + std::string(s) : std::string(s) + pad;
}

void EnsureLastCharNot(std::string& s, char32_t c) {
  std::string cu = Utf8Of(c);
  // Removes all trailing occurrences and may leave nothing: "///" without "/" becomes empty.
  size_t n = s.size();
  while (n >= cu.size() && std::string_view(s).substr(0, n).ends_with(cu)) n -= cu.size();
  s.resize(n);
}

void EnsureFirstCharNot(std::string& s, char32_t c) {
  std::string cu = Utf8Of(c);
  // Unlike EnsureLastCharNot, the loop that follows keeps at least one character's length of text,
  // so "///" becomes "/".
  size_t from = 0;
  while (s.size() - from > cu.size() && s.compare(from, cu.size(), cu) == 0) from += cu.size();
  s.erase(0, from);
}

void EnsureLastChar(std::string& s, char32_t c) {
  std::string cu = Utf8Of(c);
  // An empty text stays empty; EnsureFirstChar does the same.
  if (!s.empty() && !EndsWith(s, cu)) s += cu;
}

void EnsureFirstChar(std::string& s, char32_t c) {
  std::string cu = Utf8Of(c);
  if (!s.empty() && !StartsWith(s, cu)) s.insert(0, cu);
}

// Takes the head off s and returns it, leaving the rest in s. The head ends behind the last c
// within the first maxLen UTF-16 units: "one two three" with a space and 9 returns "one two " and
// leaves "three". Without such a c the cut is made at maxLen.
std::string SplitLongString(std::string& s, char32_t c, int maxLen) {
  std::string head = Utf16Copy(s, 1, maxLen);
  std::string cu = Utf8Of(c);
  size_t at = head.rfind(cu);
  // The cut applies even when all of s fits into maxLen, so the last piece may take one more call.
  if (at != std::string::npos) head.resize(at + cu.size());
  s.erase(0, head.size());
  return head;
}

// ---- Lines and tests -----------------------------------------------------------------------------

void SplitStr(std::string_view s, const TSplitStrProc& proc) {
  for (const auto& line : SplitLines(s)) proc(line);
}

void SplitStr(std::string_view s, const TSplitStrLastProc& proc) {
  auto lines = SplitLines(s);
  // The flag is true for the last line only, which is also the first when there is just one.
  for (size_t i = 0; i < lines.size(); ++i) proc(lines[i], i + 1 == lines.size());
}

void SplitStr(std::string_view s, const TSplitStrIndexProc& proc) {
  auto lines = SplitLines(s);
  int count = 1;
  // The total given to proc is the number of CRLF pairs plus one, so "a\r\nb" gives 2. The index
  // passed with it starts at 1.
  for (size_t at = s.find("\r\n"); at != std::string_view::npos; at = s.find("\r\n", at + 2)) ++count;
  for (size_t i = 0; i < lines.size(); ++i) proc(lines[i], static_cast<int>(i) + 1, count);
}

bool StrIsBool(std::string_view s) {
  bool v;
  try {
    return TryStrToBool(s, v);
  } catch (const std::exception&) {
    return false;
  }
}

bool StrIsFloat(std::string_view s) {
  double v;
  try {
    return TryStrToFloat(s, v);
  } catch (const std::exception&) {
    return false;
  }
}

bool StrIsInt(std::string_view s) {
  int v;
  try {
    return TryStrToInt(s, v);
  } catch (const std::exception&) {
    return false;
  }
}

// A character beyond U+FFFF has a length of 2 here and gives false, as does an empty text.
bool StrIsChr(std::string_view s) { return Utf16Length(s) == 1; }

// ---- Time stamps ---------------------------------------------------------------------------------

TDateTime StrUTCDateToDateTime(std::string_view s) {
  // The text must have a fraction and an offset with "+", such as "+00:00"; without them the
  // result is 0. The offset is matched but not added to the time.
  auto m = RegEx::Match(s, "(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)\\+\\d+:\\d+");
  if (!m->Success()) return 0;
  auto g = m->Groups();
  auto num = [&](int n) { return StrToInt(g->At(n)->Value()); };
  // Keeps the first three digits of the fraction, so "1234567" gives 123 milliseconds.
  int msec = StrToInt(g->At(7)->Value().substr(0, 3));
  return EncodeDateTime(num(1), num(2), num(3), num(4), num(5), num(6), msec);
}

int64_t StrUTCTimeToTime(std::string_view s) {
  auto m = RegEx::Match(s, "(\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)");
  if (!m->Success()) return 0;
  auto g = m->Groups();
  auto num = [&](int n) { return static_cast<int64_t>(StrToInt(g->At(n)->Value())); };
  // The result is in milliseconds: "01:02:03.456" gives 3600000 + 120000 + 3000 + 456 = 3723456. A
  // text that does not match gives 0, the same as midnight.
  return num(1) * 3600000 + num(2) * 60000 + num(3) * 1000 + StrToInt(g->At(4)->Value().substr(0, 3));
}

// ---- String lists --------------------------------------------------------------------------------

void TKWStringsHelper::FreeObjects(TStringList* list) {
  if (!list) return;
  for (int i = list->Count() - 1; i >= 0; --i) list->PutObject(i, nullptr);
  list->Clear();
}

std::unique_ptr<TStringList> TKWStringListHelper::CreateSorted() { return std::make_unique<TStringList>(true); }

TOrvelStringList::~TOrvelStringList() = default;

// Puts the line break between lines only, not after the last one. An empty list and a list with
// one empty line therefore both give an empty text.
std::string TOrvelStringList::GetTextStr() const {
  const std::string& lb = LineBreak();
  size_t total = 0;
  for (int i = 0; i < Count(); ++i) total += Get(i).size() + (i > 0 ? lb.size() : 0);
  std::string out;
  out.reserve(total);
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) out += lb;
    out += Get(i);
  }
  return out;
}

void TOrvelStringList::SetTextStr(std::string_view text) {
  Clear();
  if (text.empty()) return;
  const std::string& lb = LineBreak();
  // With CRLF as the line break, a lone CR or LF also ends a line, so text from other systems
  // splits as well. Any other line break is matched exactly.
  if (lb == "\r\n") {
    size_t p = 0;
    while (p < text.size()) {
      size_t start = p;
      while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
      Add(text.substr(start, p - start));
      bool endedByCr = p < text.size() && text[p] == '\r';
      if (endedByCr) ++p;
      if (p < text.size() && text[p] == '\n') ++p;
      // A final CR or CRLF means that an empty line follows, so "a\r\n" gives "a" and "", and
      // GetTextStr turns these back into "a\r\n". A lone LF at the end adds nothing.
      if (endedByCr && p == text.size()) Add("");
    }
    return;
  }
  // An empty line break would be found at every position without moving on, so the whole text
  // becomes one line.
  if (lb.empty()) {
    Add(text);
    return;
  }
  size_t p = 0;
  while (p < text.size()) {
    size_t at = text.find(lb, p);
    if (at == std::string_view::npos) {
      Add(text.substr(p));
      break;
    }
    Add(text.substr(p, at - p));
    p = at + lb.size();
  }
}

void TOrvelStringList::LoadFromStream(std::istream& stream, std::optional<TTextEncoding> encoding) {
  std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::string_view data = bytes;
  // Without a given encoding and without a byte order mark, the bytes are read as Ansi.
  TTextEncoding found = TTextEncoding::Ansi;
  bool mark = false;
  if (encoding) {
    found = *encoding;
    std::string_view pre = Preamble(found);
    // A given encoding wins over the content: only its own mark is removed, and another one stays
    // in the data.
    mark = !pre.empty() && StartsWith(data, pre);
    if (mark) data.remove_prefix(pre.size());
  } else {
    for (TTextEncoding e : {TTextEncoding::UTF8, TTextEncoding::UTF16LE, TTextEncoding::UTF16BE}) {
      if (StartsWith(data, Preamble(e))) {
        found = e;
        mark = true;
        data.remove_prefix(Preamble(e).size());
        break;
      }
    }
  }
  SetTextStr(Decode(found, data));
  // Set after decoding, so an exception from Decode leaves the remembered encoding as it was.
  // SaveToStream and SaveToFile read both fields.
  FEncoding = found;
  FHadPreamble = mark;
}

void TOrvelStringList::LoadFromFile(const std::string& fileName, std::optional<TTextEncoding> encoding) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EOSError(Format("Cannot open file \"%s\". %s", {fileName, ErrnoText(errno)}));
  LoadFromStream(in, encoding);
}

void TOrvelStringList::SaveToStream(std::ostream& stream) const {
  TTextEncoding e = FEncoding.value_or(TTextEncoding::UTF8);
  // A list that was never loaded and has no encoding set is written as UTF-8 with a mark.
  // Otherwise the mark is written only if FHadPreamble says so.
  bool mark = FEncoding ? FHadPreamble : true;
  if (mark) stream << Preamble(e);
  stream << Encode(e, GetTextStr());
}

void TOrvelStringList::SaveToFile(const std::string& fileName) {
  TTextEncoding e = FEncoding.value_or(TTextEncoding::UTF8);
  bool mark = FEncoding ? FHadPreamble : true;
  // The same choice as in SaveToStream, but all bytes are put together before the file is touched,
  // so a failure while encoding leaves the old file alone.
  std::string data = mark ? std::string(Preamble(e)) : std::string();
  data += Encode(e, GetTextStr());
  WriteFileAtomically(fileName, data);
}

void TOrvelStringList::SaveToFile(const std::string& fileName, TTextEncoding encoding) {
  // The encoding stays set, so later saves without one use it too, even when this write fails.
  // Ansi has no mark, so none is written for it.
  FEncoding = encoding;
  FHadPreamble = !Preamble(encoding).empty();
  SaveToFile(fileName);
}

TKWStringListFastCompare::~TKWStringListFastCompare() = default;

// Compares folded bytes without the locale, so the order is the same under any locale setting.
int TKWStringListFastCompare::CompareStrings(std::string_view a, std::string_view b) const {
  return CompareTextUpper(a, b);
}

} // namespace Orvel
