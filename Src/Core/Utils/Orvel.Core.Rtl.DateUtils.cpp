/*
 * Converts a TDateTime, a count of days from 1899-12-30 whose fraction is the time of day, to and
 * from calendar fields, Unix seconds, local time and text. SplitDateTime and CombineDateTime hold
 * the rule for dates before day 0, where the time is subtracted from the day, and the decoding,
 * encoding and parsing code relies on them. The Try functions report bad input by returning false,
 * and the encoders and StrToDateTime turn that into EConvertError. Formatting decodes the value
 * once and then walks the format letter by letter, calling itself for formats taken from the
 * settings. Now adds a UTC offset cached per thread, so it needs no lock of its own.
 */
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
// Entry [leap][m] counts the days before month m + 1, and the 13th entry is the length of the
// year, so a month's length is the difference of two neighbours: February of a leap year is 60 -
// 31 = 29.
const int kDaysBeforeMonth[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                     {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};

// Days from 0001-01-01 to 1899-12-30.
constexpr long long kDateDelta = 693594;

// Whole milliseconds of a date-time, with the time of day always counted forward from midnight
// (negative dates keep their time of day as the platform does).
void SplitDateTime(TDateTime dt, long long& days, long long& msOfDay) {
  // Truncation goes towards zero on both sides: -1.25 gives day -1 and 0.25, which is 06:00 on
  // 1899-12-29.
  double whole = std::trunc(dt);
  double frac = std::fabs(dt - whole);
  long long ms = static_cast<long long>(std::llround(frac * MSecsPerDay));
  days = static_cast<long long>(whole);
  // Rounding can reach a whole day: 0.9999999999 gives 86400000 ms, which becomes day 1 at 0 ms,
  // so msOfDay stays below a full day.
  if (ms >= static_cast<long long>(MSecsPerDay)) {
    ms -= static_cast<long long>(MSecsPerDay);
    days += dt < 0 ? -1 : 1;
  }
  msOfDay = ms;
}

// A date with a time of day, the time counted away from the day's start on both sides of 1899.
TDateTime CombineDateTime(TDateTime date, TDateTime time) { return date >= 0 ? date + time : date - time; }
} // namespace

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  // Keeps the table index in range; the 0 returned means no such month.
  if (month < 1 || month > 12) return 0;
  int leap = IsLeapYear(year) ? 1 : 0;
  return kDaysBeforeMonth[leap][month] - kDaysBeforeMonth[leap][month - 1];
}

// On false, `date` is left as it was. The month is tested before DaysInMonth is asked for the day
// limit.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return false;
  long long y = year - 1;
  // Counts 0001-01-01 as day 1. For 1899-12-30: 1898 * 365 + 474 - 18 + 4 + 334 + 30 = 693594,
  // equal to kDateDelta, so the result is 0.
  long long days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBeforeMonth[IsLeapYear(year) ? 1 : 0][month - 1] + day;
  date = static_cast<double>(days - kDateDelta);
  return true;
}

// The latest time taken is 23:59:59.999, so the result stays below 1 and cannot spill into the
// next day; a second of 60 is refused.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999) return false;
  time = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
  long long days, ms;
  SplitDateTime(dt, days, ms);
  // TryEncodeDate counts from 1, hence the - 1: the divisions below need the first day of each
  // cycle to be 0.
  long long n = days + kDateDelta - 1; // days since 0001-01-01, 0-based
  // Dates before year 1 have no calendar fields here and come back as three zeros.
  if (n < 0) {
    year = month = day = 0;
    return;
  }
  long long y400 = n / 146097;
  n %= 146097;
  long long y100 = n / 36524;
  // The last day of a 400-year cycle lies outside four equal centuries: for 2000-12-31 the
  // remainder is 146096, and 146096 / 36524 is 4. It belongs to the fourth century, number 3.
  if (y100 == 4) y100 = 3;
  n -= y100 * 36524;
  long long y4 = n / 1461;
  n %= 1461;
  long long y1 = n / 365;
  // The same happens on the last day of a leap year: 1460 / 365 is 4, but the day still belongs to
  // year 3 of its group.
  if (y1 == 4) y1 = 3;
  n -= y1 * 365;
  year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
  int leap = IsLeapYear(year) ? 1 : 0;
  // The entry at `month` is the 0-based first day of the following month. In a leap year n = 59
  // passes 31 but not 60, giving month 2 and day 59 - 31 + 1 = 29.
  month = 1;
  while (month < 12 && n >= kDaysBeforeMonth[leap][month]) ++month;
  day = static_cast<int>(n - kDaysBeforeMonth[leap][month - 1] + 1);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
  long long days, ms;
  SplitDateTime(dt, days, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

// Both halves round the same value to milliseconds through SplitDateTime, so a time that rounds up
// to midnight shows the next date together with 00:00:00.000.
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

// Returns 1 for Sunday to 7 for Saturday, which FormatInto uses, less 1, as index into the day
// names. Day 0 gives 693594 % 7 = 6 and so 7, a Saturday.
int DayOfWeek(TDateTime dt) {
  long long days, ms;
  SplitDateTime(dt, days, ms);
  long long d = (days + kDateDelta) % 7; // 0001-01-01 (day 1) was a Monday
  // The remainder takes the sign of the dividend, so days before year 1 need shifting back into
  // 0..6.
  if (d < 0) d += 7;
  return static_cast<int>(d) + 1;
}

// Unlike DecodeDate, these two do not round to milliseconds first: a value a hair before midnight
// keeps its own day.
TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

TDateTime TimePointToDateTime(std::timespec ts) {
  return UnixDateDelta + (static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9) / SecsPerDay;
}

TDateTime NowUTC() {
  std::timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  // Cut down to whole milliseconds, the same resolution Now gives.
  ts.tv_nsec = ts.tv_nsec / 1000000 * 1000000;
  return TimePointToDateTime(ts);
}

namespace {

// Local time's offset from UTC in the current minute, kept per thread: localtime_r takes the
// zone lock and searches the zone's transitions on every call, and every message asks for the
// time. Zones change their offset on whole minutes; the key holds TZ's value, so a program that
// sets another zone sees it at once.
// TZ's value as getenv gives it. getenv walks the whole environment on every call; this keeps
// where TZ was found (or, without it, the environment's length and last entry) and checks only
// that. setenv and putenv replace an entry's pointer, unsetenv moves the later ones down, and an
// added variable lengthens the list, so each of them makes it look again.
struct TSeenZone {
  char** Env = nullptr;
  size_t Index = 0; // TZ's entry, or the environment's length without one
  const char* Entry = nullptr; // that entry, or the last one without TZ
  bool Found = false;
};

// Returns the text after "TZ=", or null without the variable. The pointer leads into the
// environment itself, so a caller that wants to keep the value must copy it.
const char* ZoneVariable(TSeenZone& seen) {
  char** env = environ;
  if (env && env == seen.Env) {
    if (seen.Found && env[seen.Index] == seen.Entry) return seen.Entry + 3;
    // Without TZ, the list must still end at the same index and have the same last entry. An empty
    // environment has no last entry, hence the test for index 0.
    if (!seen.Found && env[seen.Index] == nullptr && (seen.Index == 0 || env[seen.Index - 1] == seen.Entry))
      return nullptr;
  }
  seen = TSeenZone{env};
  if (!env) return nullptr;
  size_t i = 0;
  for (; env[i]; ++i) {
    // The equals sign is part of the comparison, so a longer name that begins with TZ does not
    // match.
    if (std::strncmp(env[i], "TZ=", 3) == 0) {
      seen.Index = i;
      seen.Entry = env[i];
      seen.Found = true;
      return env[i] + 3;
    }
  }
  seen.Index = i;
  seen.Entry = i ? env[i - 1] : nullptr;
  return nullptr;
}

// Local time's offset kept for a thread. A type without constructor or destructor to run, so a
// thread's copy needs no guard; a zone's name longer than the key holds is looked up every time.
struct TOffsetCache {
  TSeenZone Seen;
  // Kept starts as false, so a thread's first call looks the offset up whatever the minute is.
  int64_t Minute = INT64_MIN;
  bool HasZone = false;
  bool Kept = false; // the key holds the zone's whole name
  // Holds 63 characters and the terminator.
  char Zone[64] = {};
  long Offset = 0;
};

// Apart from the look-up of the thread's cache: the compiler finds a library's thread-local again
// (a call into the dynamic loader) after every call it makes, and every record's time stamp comes
// here.
[[gnu::noipa]] long LocalOffsetSeconds(TOffsetCache& cache, time_t now) {
  const char* zone = ZoneVariable(cache.Seen);
  // Rounds down for times before 1970 too: -1 gives minute -1 and -61 gives -2. Plain division
  // would put -59 to 59 all into minute 0.
  const int64_t minute = now >= 0 ? now / 60 : (now - 59) / 60;
  // HasZone tells an unset TZ from an empty one, since both are stored as an empty text.
  const bool same = cache.Kept && minute == cache.Minute && (zone != nullptr) == cache.HasZone &&
                    (!zone || std::strncmp(cache.Zone, zone, sizeof cache.Zone) == 0);
  if (!same) {
    std::tm local{};
    localtime_r(&now, &local);
    const size_t length = zone ? std::strlen(zone) : 0;
    cache.Minute = minute;
    cache.HasZone = zone != nullptr;
    // A name that does not fit leaves Kept false, so the next call cannot match a cut-off key and
    // looks the offset up again.
    cache.Kept = length < sizeof cache.Zone;
    if (cache.Kept) std::memcpy(cache.Zone, zone ? zone : "", length + 1);
    cache.Offset = local.tm_gmtoff;
  }
  return cache.Offset;
}

long LocalOffsetSeconds(time_t now) {
  thread_local TOffsetCache cache;
  return LocalOffsetSeconds(cache, now);
}

} // namespace

TDateTime Now() {
  std::timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  const int64_t local = static_cast<int64_t>(ts.tv_sec) + LocalOffsetSeconds(ts.tv_sec);
  // Rounded down like the minute above, so the time of day stays within 0..86399999 ms: local
  // second -1 is day -1 at 23:59:59.
  const int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
  const int64_t msOfDay = (local - days * 86400) * 1000 + ts.tv_nsec / 1000000;
  return CombineDateTime(UnixDateDelta + static_cast<double>(days), static_cast<double>(msOfDay) / MSecsPerDay);
}

TDateTime Date() { return DateOf(Now()); }

TDateTime UnixToDateTime(int64_t seconds) { return UnixDateDelta + static_cast<double>(seconds) / SecsPerDay; }

// Rounds to the nearest second, which also absorbs the small error of a second stored as a
// fraction of a day.
int64_t DateTimeToUnix(TDateTime dt) { return static_cast<int64_t>(std::llround((dt - UnixDateDelta) * SecsPerDay)); }

// Minutes to add to UTC to get the given local time, positive east of Greenwich. Milliseconds play
// no part.
int LocalUtcOffsetMinutes(TDateTime local) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(local, y, mo, d, h, mi, s, ms);
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value has mktime find out whether summer time applies; 0 would claim standard time.
  tm.tm_isdst = -1;
  std::time_t t = mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return 0;
  // mktime only gives the instant; the offset in force then is read back from localtime_r.
  std::tm check{};
  localtime_r(&t, &check);
  return static_cast<int>(check.tm_gmtoff / 60);
}

TDateTime LocalToUTC(TDateTime local) { return local - LocalUtcOffsetMinutes(local) / 1440.0; }

// The offset belongs to the instant itself, so no wall-clock time has to be interpreted as in
// LocalToUTC.
TDateTime UTCToLocal(TDateTime utc) {
  std::time_t t = static_cast<std::time_t>(DateTimeToUnix(utc));
  std::tm local{};
  localtime_r(&t, &local);
  return utc + local.tm_gmtoff / SecsPerDay;
}

namespace {

// Pads but never cuts: 7 with width 2 gives "07", 123 stays "123".
void AppendNumber(std::string& out, int value, int width) {
  std::string s = std::to_string(value);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  out += s;
}

// `depth` is 0 for the caller's format and grows with each format taken from the settings. At 2
// the letters that expand to another format write nothing, so a setting that refers to itself
// still ends.
void FormatInto(std::string& out, std::string_view fmt, TDateTime dt, const TFormatSettings& fs, int depth) {
  int year, month, day, hour, min, sec, msec;
  DecodeDateTime(dt, year, month, day, hour, min, sec, msec);
  // A format with an am/pm marker shows the hour on the 12-hour clock.
  bool twelve = false;
  {
    // Searched before the walk because the marker may stand after the hours it changes. A nested
    // format decides this for itself.
    std::string lower = LowerCase(fmt);
    twelve = lower.find("am/pm") != std::string::npos || lower.find("a/p") != std::string::npos ||
             lower.find("ampm") != std::string::npos;
  }
  // Lets "m" mean minutes after an hour and the month elsewhere: in "hh:mm" the colon keeps the
  // flag set.
  bool lastWasHour = false;
  size_t i = 0;
  auto count = [&](char c) {
    size_t n = 0;
    while (i + n < fmt.size() && AsciiLower(fmt[i + n]) == c) ++n;
    return n;
  };
  while (i < fmt.size()) {
    char c = fmt[i];
    char lc = AsciiLower(c);
    // Quoted text is copied without its quotes. If the closing quote is missing, the rest is
    // literal, and i ends past the size, which stops the loop.
    if (c == '"' || c == '\'') {
      size_t end = fmt.find(c, i + 1);
      if (end == std::string_view::npos) end = fmt.size();
      out.append(fmt.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    if (lc == 'a') {
      std::string_view rest = fmt.substr(i);
      if (StartsText("am/pm", rest)) {
        out += hour < 12 ? "am" : "pm";
        // The case of the marker's first letter decides the case written; "ampm" below takes its
        // words from the settings instead.
        if (rest[0] == 'A') {
          out.resize(out.size() - 2);
          out += hour < 12 ? "AM" : "PM";
        }
        i += 5;
      } else if (StartsText("a/p", rest)) {
        out += (rest[0] == 'A') ? (hour < 12 ? 'A' : 'P') : (hour < 12 ? 'a' : 'p');
        i += 3;
      } else if (StartsText("ampm", rest)) {
        out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
        i += 4;
      } else {
        out += c;
        ++i;
      }
      continue;
    }
    switch (lc) {
      case 'c':
        if (depth < 2) {
          FormatInto(out, fs.ShortDateFormat, dt, fs, depth + 1);
          // A value exactly at midnight is written as a date alone.
          if (hour || min || sec || msec) {
            out += ' ';
            FormatInto(out, fs.LongTimeFormat, dt, fs, depth + 1);
          }
        }
        ++i;
        lastWasHour = false;
        break;
      case 'y': {
        size_t n = count('y');
        if (n <= 2) AppendNumber(out, year % 100, 2);
        else AppendNumber(out, year, 4);
        i += n;
        lastWasHour = false;
        break;
      }
      case 'm': {
        size_t n = count('m');
        // Only one or two letters can be minutes; "mmm" after an hour is still the month's name.
        if (lastWasHour && n <= 2) {
          AppendNumber(out, min, static_cast<int>(n));
        } else if (n == 1) AppendNumber(out, month, 1);
        else if (n == 2) AppendNumber(out, month, 2);
        else if (n == 3) out += fs.ShortMonthNames[month - 1];
        else out += fs.LongMonthNames[month - 1];
        i += n;
        lastWasHour = false;
        break;
      }
      case 'd': {
        size_t n = count('d');
        // One and two letters give the day number, three and four the day's name, five the short
        // date format, six or more the long one.
        if (n == 1) AppendNumber(out, day, 1);
        else if (n == 2) AppendNumber(out, day, 2);
        else if (n == 3) out += fs.ShortDayNames[DayOfWeek(dt) - 1];
        else if (n == 4) out += fs.LongDayNames[DayOfWeek(dt) - 1];
        else if (depth < 2) FormatInto(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, dt, fs, depth + 1);
        i += n;
        lastWasHour = false;
        break;
      }
      case 'h': {
        size_t n = count('h');
        int h = hour;
        if (twelve) {
          // On the 12-hour clock 0 becomes 12, 12 stays 12 and 13 becomes 1.
          h = hour % 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = true;
        break;
      }
      case 'n': {
        size_t n = count('n');
        AppendNumber(out, min, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = false;
        break;
      }
      case 's': {
        size_t n = count('s');
        AppendNumber(out, sec, n >= 2 ? 2 : 1);
        i += n;
        lastWasHour = false;
        break;
      }
      case 'z': {
        size_t n = count('z');
        AppendNumber(out, msec, n >= 3 ? 3 : 1);
        i += n;
        break;
      }
      case 't': {
        size_t n = count('t');
        if (depth < 2) FormatInto(out, n >= 2 ? fs.LongTimeFormat : fs.ShortTimeFormat, dt, fs, depth + 1);
        i += n;
        break;
      }
      // A slash or colon stands for the separator of the settings; quote it in the format to get
      // the character itself.
      case '/':
        out += fs.DateSeparator;
        ++i;
        break;
      case ':':
        out += fs.TimeSeparator;
        ++i;
        break;
      default:
        out += c;
        ++i;
        // A blank keeps the flag, so "h mm" shows minutes; other characters arriving here clear
        // it.
        if (c != ' ' && c != ':') lastWasHour = lastWasHour && false;
        break;
    }
  }
}

} // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  FormatInto(out, format.empty() ? std::string_view("c") : format, dt, fs, 0);
  return out;
}

std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("c", dt, fs); }
std::string DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.ShortDateFormat, dt, fs); }
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime(fs.LongTimeFormat, dt, fs); }

namespace {

// A cursor over a text it does not own, so the text must outlive it. Number and Sep leave the
// position alone when they find nothing.
struct TDateScanner {
  std::string_view s;
  size_t p = 0;
  void Blanks() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\t')) ++p;
  }
  // Stops after 9 digits so that the value fits an int; further digits stay unread. Callers use
  // `digits` to tell year widths and to scale fractions.
  bool Number(int& v, int& digits) {
    size_t start = p;
    long long n = 0;
    while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < 9) n = n * 10 + (s[p++] - '0');
    digits = static_cast<int>(p - start);
    v = static_cast<int>(n);
    return digits > 0;
  }
  bool Sep(std::string_view seps) {
    if (p < s.size() && seps.find(s[p]) != std::string_view::npos) {
      ++p;
      return true;
    }
    return false;
  }
  bool AtEnd() const { return p >= s.size(); }
};

// The order of day, month and year in a short date format ("M/d/yyyy" gives "mdy").
std::string DateOrder(const std::string& format) {
  std::string order;
  for (char c : format) {
    char l = AsciiLower(c);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  // All three letters are present or the default is used, so each part of a date gets exactly one
  // meaning.
  return order.size() == 3 ? order : "mdy";
}

bool ScanTime(TDateScanner& sc, const TFormatSettings& fs, TDateTime& time) {
  int h = 0, m = 0, sec = 0, ms = 0, digits;
  if (!sc.Number(h, digits)) return false;
  if (sc.Sep(":")) {
    if (!sc.Number(m, digits)) return false;
    if (sc.Sep(":")) {
      if (!sc.Number(sec, digits)) return false;
      if (sc.Sep(".,")) {
        if (!sc.Number(ms, digits)) return false;
        // Scales the fraction to milliseconds by its number of digits: ".5" becomes 500, and
        // ".1239" is cut to 123.
        while (digits > 3) {
          ms /= 10;
          --digits;
        }
        while (digits < 3) {
          ms *= 10;
          ++digits;
        }
      }
    }
  } else {
    // A bare number is a time only with an AM/PM marker.
    sc.Blanks();
    // "3" fails here while "3 PM" goes on. Other trailing text passes too, but is refused by the
    // caller's check for the end.
    if (sc.AtEnd()) return false;
  }
  sc.Blanks();
  std::string_view rest = sc.s.substr(sc.p);
  auto marker = [&](std::string_view word) { return rest.size() >= word.size() && SameText(rest.substr(0, word.size()), word); };
  if (marker(fs.TimeAMString) || marker("AM") || marker("PM") || marker(fs.TimePMString)) {
    bool pm = marker(fs.TimePMString) || marker("PM");
    sc.p += (pm ? (marker(fs.TimePMString) ? fs.TimePMString.size() : 2) : (marker(fs.TimeAMString) ? fs.TimeAMString.size() : 2));
    // With a marker the hour must be 1 to 12: 12 AM becomes 0, 12 PM stays 12, 3 PM becomes 15.
    if (h < 1 || h > 12) return false;
    if (pm && h < 12) h += 12;
    if (!pm && h == 12) h = 0;
  }
  // The ranges are checked here, so "10:75" scans but fails.
  return TryEncodeTime(h, m, sec, ms, time);
}

} // namespace

// Tries a date, then a time in what remains; either may stand alone. `value` is written only on
// success.
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
  std::string trimmed = Trim(text);
  TDateScanner sc{trimmed, 0};
  if (sc.AtEnd()) return false;
  TDateTime date = 0, time = 0;
  bool hasDate = false;
  // A date: three numbers with date separators between them.
  {
    size_t save = sc.p;
    int a, b, c, da, db, dc;
    std::string seps = std::string("/-.") + fs.DateSeparator;
    // "10:30" reads 10 and finds no date separator, so the position is put back and the text is
    // read again as a time.
    if (sc.Number(a, da) && sc.Sep(seps) && sc.Number(b, db) && sc.Sep(seps) && sc.Number(c, dc)) {
      int y, m, d;
      // Four digits in front mean year, month, day whatever the settings say.
      if (da == 4) {
        y = a, m = b, d = c; // ISO order
      } else {
        std::string order = DateOrder(fs.ShortDateFormat);
        int parts[3] = {a, b, c};
        int digits[3] = {da, db, dc};
        y = m = d = 0;
        int yDigits = 4;
        for (int i = 0; i < 3; ++i) {
          if (order[i] == 'y') {
            y = parts[i];
            yDigits = digits[i];
          } else if (order[i] == 'm') {
            m = parts[i];
          } else {
            d = parts[i];
          }
        }
        // Applies to years typed with at most two digits. With a window of 50, 49 becomes 2049 and
        // 50 becomes 1950.
        if (yDigits <= 2) {
          int century = 2000;
          y += y < fs.TwoDigitYearCenturyWindow ? century : century - 100;
        }
      }
      // Three separated numbers that form no valid date fail at once; they are not tried as a
      // time.
      if (!TryEncodeDate(y, m, d, date)) return false;
      hasDate = true;
      // Accepts the ISO form with a T between date and time, as in "2024-03-05T10:20".
      if (sc.p < trimmed.size() && (trimmed[sc.p] == 'T' || trimmed[sc.p] == 't')) ++sc.p;
      sc.Blanks();
    } else {
      sc.p = save;
    }
  }
  if (!sc.AtEnd()) {
    if (!ScanTime(sc, fs, time)) return false;
    sc.Blanks();
    if (!sc.AtEnd()) return false;
  } else if (!hasDate) {
    return false;
  }
  // A date alone gets midnight, and a time alone falls on day 0. Before day 0 the time is
  // subtracted, as SplitDateTime expects.
  value = CombineDateTime(date, time);
  return true;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs) {
  TDateTime v;
  if (!TryStrToDateTime(text, v, fs))
    throw EConvertError("Could not convert variant of type (UnicodeString) into type (Date)");
  return v;
}

} // namespace Orvel
