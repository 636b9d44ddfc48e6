#pragma once
// The text routines every part of the engine calls: searching and replacing, cutting text around
// markers, quoting and padding, splitting into lines, time stamps, and the engine's own string
// lists. Texts are UTF-8; positions and lengths count UTF-16 code units from 1, and a
// "character" argument is one code point. Compares are ordinal and case-sensitive unless a
// routine says it folds ASCII letters or folds by locale.
//
// SuperFastStringReplace is the one literal replace of the engine: StringReplace, the routine
// with the platform's flags, calls it, and every literal replace in the engine goes through one
// of the two.
#include <concepts>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Utils.TextEncoding.h"

namespace Orvel {

enum TKWTimeUnit { tuDay, tuHour, tuMinute, tuSecond, tuMillisecond };
extern const char* const TKWTimeUnitNaturalLanguage[5];       // "day" … "millisecond"
extern const char* const TKWTimeUnitNaturalLanguagePlural[5]; // "days" … "milliseconds"
extern const double TKWTimeUnitToSeconds[5];                  // 86400, 3600, 60, 1, 0.001

// The callback of FastTagReplace: receives the text between the tags and leaves its replacement
// in the same variable; `data` is the caller's value, passed through.
using TFastTagReplaceProc = std::function<void(std::string& tag, uint32_t data)>;

enum TReplaceFlag { rfReplaceAll, rfIgnoreCase };
using TReplaceFlags = TSet<TReplaceFlag>;

using TSplitStrProc = std::function<void(const std::string& line)>;
using TSplitStrLastProc = std::function<void(const std::string& line, bool isLast)>;
// `count` is the number of CR LF pairs in the text plus one.
using TSplitStrIndexProc = std::function<void(const std::string& line, int index, int count)>;

// ---- Searching -----------------------------------------------------------------------------------

// Number of non-overlapping occurrences, left to right; 0 when S or Sub is empty.
int StrCountSubStr(std::string_view s, std::string_view sub);
int StrOccurencesChar(std::string_view s, char32_t c);
// Position of Sub at or after Offset, 0 when absent. The length arguments are ignored.
int FastPos(std::string_view s, std::string_view sub, int sLen, int offset, int subLen);
int FastPos(std::string_view s, std::string_view sub, int offset = 1);
// The same with ASCII letters folded.
int FastPosNoCase(std::string_view s, std::string_view sub, int sLen, int offset, int subLen);
int FastPosNoCase(std::string_view s, std::string_view sub, int offset = 1);
// The highest position, from the end down to max(Offset, 1), at which Sub starts; 0 when none.
int FastPosBack(std::string_view s, std::string_view sub, int offset, int subLen = 0);
// Forward: FastPos / FastPosNoCase. Backward: FastPosBack, on ASCII-upper-cased texts when not
// case-sensitive.
int SmartPos(std::string_view sub, std::string_view s, bool caseSensitive = true, int offset = 1, bool forward = true);
// The smallest position at or after Offset of any of the three characters, 0 when none occurs.
int FastCharPos3(std::string_view s, char32_t c1, char32_t c2, char32_t c3, int offset = 1);
// The position just after the N-th occurrence of C, or -1 when there are fewer.
int StrPosChar(std::string_view s, char32_t c, unsigned n);

// ---- Replacing -----------------------------------------------------------------------------------

// The literal replace: rfReplaceAll replaces every occurrence (else the first), rfIgnoreCase
// compares with locale folding. An empty Old never matches. Text between matches is copied as
// it stands.
std::string SuperFastStringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                                   TReplaceFlags flags);
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);
// Every occurrence; ignoring case (locale folding) unless CaseSensitive.
std::string FastReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                        bool caseSensitive = false);
void FastReplaceChar(std::string& s, char32_t oldChar, char32_t newChar);
// Replaces each StartTag…EndTag stretch (tags included) by what Proc makes of the text between.
std::string FastTagReplace(std::string_view s, std::string_view startTag, std::string_view endTag,
                           const TFastTagReplaceProc& proc, uint32_t data = 0);

// ---- Before, after, between ----------------------------------------------------------------------

// Text before / after the N-th C; empty when that C is the final character or there are fewer.
std::string StrBeforeChar(std::string_view s, char32_t c, unsigned n);
std::string StrAfterChar(std::string_view s, char32_t c, unsigned n);
// Text before / after the last C that is not the final character.
std::string StrBeforeLastChar(std::string_view s, char32_t c);
std::string StrAfterLastChar(std::string_view s, char32_t c);
std::string StrBetweenChar(std::string_view s, char32_t before, int beforeOcc, char32_t after, int afterOcc);
// `flag` has no effect.
std::string StrBetween(std::string_view s, std::string_view before, std::string_view after, int beforeOcc,
                       int afterOcc, bool flag = false);
// Between the first Before and the first After that follows it; empty when either is missing.
std::string StrBetween(std::string_view s, std::string_view before, std::string_view after, bool ignoreCase);

// ---- Shaping ------------------------------------------------------------------------------------

// Ensure routines compare with ASCII folding.
std::string StrEnsureLast(std::string_view s, std::string_view x);
std::string StrEnsureLastIsnt(std::string_view s, std::string_view x);
std::string StrEnsureFirst(std::string_view s, std::string_view x);
std::string SpaceString(int n);
bool DoesStringHaveWhitespace(std::string_view s); // space, tab, CR or LF
bool IsStringMultiline(std::string_view s);        // an LF before the last character
// The text between a matching pair of double or single quotes when S has 3 or more characters.
std::string StripQuotes(std::string_view s);
std::string QuoteString(std::string_view s, bool onlyIfSpace = false);
std::string DoubleQuoteString(std::string_view s, bool onlyIfSpace = false);
// S extended with C until it is at least Len characters long.
std::string PadString(std::string_view s, int len, bool atFront = false, char32_t c = U' ');
// Removes every trailing C.
void EnsureLastCharNot(std::string& s, char32_t c);
// Removes leading Cs; a text made only of Cs keeps one.
void EnsureFirstCharNot(std::string& s, char32_t c);
// Append / prepend C unless S is empty or already ends / starts with it.
void EnsureLastChar(std::string& s, char32_t c);
void EnsureFirstChar(std::string& s, char32_t c);
// Takes the first MaxLen characters of S: up to and including their last C when they hold one.
// S keeps what follows.
std::string SplitLongString(std::string& s, char32_t c, int maxLen);

// ---- Lines and tests -----------------------------------------------------------------------------

// One call per line: lines end at CR, LF or CR LF; an empty text is one empty line; a text that
// ends with CR LF gets a final empty line.
void SplitStr(std::string_view s, const TSplitStrProc& proc);
void SplitStr(std::string_view s, const TSplitStrLastProc& proc);
void SplitStr(std::string_view s, const TSplitStrIndexProc& proc);

bool StrIsBool(std::string_view s);
bool StrIsFloat(std::string_view s);
bool StrIsInt(std::string_view s);
bool StrIsChr(std::string_view s); // exactly one character

// ---- Time stamps ---------------------------------------------------------------------------------

// "yyyy-mm-ddThh:nn:ss.f+hh:mm" as a local date-time; the offset is not applied and the
// milliseconds are the first three fraction digits read as a number. 0 when the text does not
// match (also for "Z" and "-hh:mm").
TDateTime StrUTCDateToDateTime(std::string_view s);
// "hh:nn:ss.f" as milliseconds since midnight; 0 when the text does not match.
int64_t StrUTCTimeToTime(std::string_view s);

// ---- String lists --------------------------------------------------------------------------------

class TKWStringsHelper {
public:
  static bool Contains(const TStrings& list, std::string_view s) { return list.IndexOf(s) >= 0; }
  static bool ContainsName(const TStrings& list, std::string_view name) { return list.IndexOfName(name) >= 0; }
  static void EnsureInList(TStrings& list, std::string_view s) {
    if (list.IndexOf(s) < 0) list.Add(s);
  }
  // Drops the item objects from the last to the first, clears the list, frees it and leaves the
  // variable empty.
  template <class TList>
    requires std::derived_from<TList, TStringList>
  static void FreeObjectsAndNil(std::unique_ptr<TList>& list) {
    FreeObjects(list.get());
    list.reset();
  }
  template <class TList>
    requires std::derived_from<TList, TStringList>
  static void FreeObjectsAndNil(std::shared_ptr<TList>& list) {
    FreeObjects(list.get());
    list.reset();
  }

private:
  static void FreeObjects(TStringList* list);
};

class TKWStringListHelper {
public:
  // A new plain string list with sorting on.
  static std::unique_ptr<TStringList> CreateSorted();
};

// The engine's string list: its text has no line break after the last item, and it remembers
// the encoding of the file or stream it was loaded from and whether that began with a
// byte-order mark, so saving writes the file back in the same form.
class TOrvelStringList : public TStringList {
public:
  using TStringList::TStringList;
  ~TOrvelStringList() override;

  // Reads from the stream's position to its end. With an encoding only that encoding's mark is
  // recognised; without one a UTF-8, UTF-16 LE or UTF-16 BE mark is, and text without a mark is
  // read in the ANSI code page (Windows-1252).
  void LoadFromStream(std::istream& stream, std::optional<TTextEncoding> encoding = std::nullopt);
  void LoadFromFile(const std::string& fileName, std::optional<TTextEncoding> encoding = std::nullopt);
  // Saves in the remembered encoding, with a mark when the loaded data had one. A list that was
  // never loaded is saved as UTF-8 with a mark, so that it reads back unchanged.
  void SaveToFile(const std::string& fileName);
  // Remembers the encoding and saves with it, mark included.
  void SaveToFile(const std::string& fileName, TTextEncoding encoding);
  void SaveToStream(std::ostream& stream) const;

  std::optional<TTextEncoding> Encoding() const { return FEncoding; }
  bool HadPreamble() const { return FHadPreamble; }

  static std::unique_ptr<TStringList> CreateSorted() { return TKWStringListHelper::CreateSorted(); }

protected:
  std::string GetTextStr() const override;
  void SetTextStr(std::string_view text) override;

private:
  std::optional<TTextEncoding> FEncoding;
  bool FHadPreamble = false;
};

// A string list that sorts and finds with the ASCII-folding compare, whatever CaseSensitive says.
class TKWStringListFastCompare : public TStringList {
public:
  using TStringList::TStringList;
  ~TKWStringListFastCompare() override;
  int CompareStrings(std::string_view a, std::string_view b) const override;

  static std::unique_ptr<TStringList> CreateSorted() { return TKWStringListHelper::CreateSorted(); }
};

} // namespace Orvel
