#include "Core/Utils/Orvel.Core.Utils.DateTime.h"

#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

bool IsFormatLetter(char c) { return c == 'M' || c == 'd' || c == 'h' || c == 'n' || c == 's' || c == 'y'; }

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

} // namespace

std::string TDateTimeUtils::DateToISO8601(TDateTime date, bool inputIsUTC) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(date, y, mo, d, h, mi, s, ms);
  std::string result = Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", {y, mo, d, h, mi, s, ms});
  if (!inputIsUTC) {
    // The zone's bias: minutes to add to local time to get UTC.
    int bias = -LocalUtcOffsetMinutes(date);
    if (bias != 0) {
      result.pop_back();
      result += bias > 0 ? '-' : '+';
      result += Format("%.02d:%.02d", {std::abs(bias) / 60, std::abs(bias) % 60});
    }
  }
  return result;
}

TDateTime TDateTimeUtils::UtcNow() { return NowUTC(); }

TDateTime TDateTimeUtils::UtcToday() { return DateOf(NowUTC()); }

std::vector<std::string> TDateTimeUtils::TokenizeFormat(std::string_view format) {
  std::vector<std::string> tokens;
  for (char c : format) {
    bool startNew = tokens.empty();
    if (!startNew) {
      char last = tokens.back().back();
      startNew = IsFormatLetter(c) ? c != last : IsFormatLetter(last);
    }
    if (startNew) tokens.emplace_back(1, c);
    else tokens.back() += c;
  }
  return tokens;
}

bool TDateTimeUtils::ReadDigitString(std::string_view s, int& pos, int minDigits, int maxDigits, int minValue,
                                     int maxValue, int& value) {
  int found = -1, foundDigits = 0;
  if (pos < 1) return false;
  size_t start = static_cast<size_t>(pos - 1);
  for (int n = minDigits; n <= maxDigits; ++n) {
    if (n <= 0) continue;
    if (start > s.size() || s.size() - start < static_cast<size_t>(n)) break;
    int number;
    if (!TryStrToInt(s.substr(start, static_cast<size_t>(n)), number)) break;
    if (number > maxValue) break;
    if (number >= minValue) {
      found = number;
      foundDigits = n;
    }
  }
  if (foundDigits == 0) return false;
  pos += foundDigits;
  value = found;
  return true;
}

bool TDateTimeUtils::TryStrToDateExact(std::string_view s, std::string_view dateFormat, int pivotYear,
                                       TDateTime& value) {
  return TryStrToDateExact(s, dateFormat, pivotYear, value, CurrentYear());
}

bool TDateTimeUtils::TryStrToDateExact(std::string_view s, std::string_view dateFormat, int pivotYear,
                                       TDateTime& value, int currentYear) {
  if (s.empty() || dateFormat.empty()) return false;
  int year = -1, month = -1, day = -1, hour = -1, minute = -1, second = -1;
  int pos = 1;
  auto shortYear = [&](int digits, int base) {
    int pivot = (pivotYear >= 0 && pivotYear <= 99) ? currentYear + pivotYear : pivotYear;
    int y = base + digits;
    if (pivot < y) y -= 100;
    return y;
  };
  for (const auto& token : TokenizeFormat(dateFormat)) {
    bool ok = true;
    if (token == "hh") ok = ReadDigitString(s, pos, 2, 2, 0, 23, hour);
    else if (token == "h") ok = ReadDigitString(s, pos, 1, 2, 0, 23, hour);
    else if (token == "nn") ok = ReadDigitString(s, pos, 2, 2, 0, 59, minute);
    else if (token == "n") ok = ReadDigitString(s, pos, 1, 2, 0, 59, minute);
    else if (token == "ss") ok = ReadDigitString(s, pos, 2, 2, 0, 59, second);
    else if (token == "s") ok = ReadDigitString(s, pos, 1, 2, 0, 59, second);
    else if (token == "MM") ok = ReadDigitString(s, pos, 2, 2, 1, 12, month);
    else if (token == "M") ok = ReadDigitString(s, pos, 1, 2, 1, 12, month);
    else if (token == "MMMM" || token == "MMM" || token == "dddd" || token == "ddd" || token == "yyy") ok = false;
    else if (token == "dd" || token == "d") {
      // The longest the month known so far can be.
      int maxDay = 31;
      if (month > 0) maxDay = DaysInMonth(year >= 0 ? year : 2000, month);
      ok = token == "dd" ? ReadDigitString(s, pos, 2, 2, 1, maxDay, day) : ReadDigitString(s, pos, 1, 2, 1, maxDay, day);
    } else if (token == "yyyy" || token == "yyyyy") ok = ReadDigitString(s, pos, 4, 4, 0, 9999, year);
    else if (token == "yy") {
      int digits;
      ok = ReadDigitString(s, pos, 2, 2, 0, 99, digits);
      if (ok) year = shortYear(digits, currentYear / 100 * 100);
    } else if (token == "y") {
      int digit;
      ok = ReadDigitString(s, pos, 1, 1, 0, 9, digit);
      if (ok) year = shortYear(digit, currentYear / 10 * 10);
    } else {
      size_t at = static_cast<size_t>(pos - 1);
      ok = s.substr(at, token.size()) == token;
      if (ok) pos += static_cast<int>(token.size());
    }
    if (!ok) return false;
  }
  if (static_cast<size_t>(pos) != s.size() + 1) return false;
  if (year >= 0 && month >= 1 && day > DaysInMonth(year, month)) return false;
  TDateTime date;
  if (!TryEncodeDate(year, month, day, date)) return false;
  value = date;
  if (hour < 0) return true;
  TDateTime time;
  if (!TryEncodeTime(hour, minute >= 0 ? minute : 0, (minute >= 0 && second >= 0) ? second : 0, 0, time)) return false;
  // Before 1899-12-30 the time of day counts away from zero, as the date-time type keeps it.
  value = date >= 0 ? date + time : date - time;
  return true;
}

} // namespace Orvel
