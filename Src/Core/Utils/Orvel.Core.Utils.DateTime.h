#pragma once
// Date helpers: ISO 8601 text in UTC or with the local offset, the current UTC time, and exact
// parsing of a date-time text against a format pattern ("yyyy-MM-dd hh:nn").
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

class TDateTimeUtils {
public:
  TDateTimeUtils() = delete;

  // "yyyy-mm-ddThh:nn:ss.zzzZ". When the date is local time (inputIsUTC false) the "Z" becomes
  // the zone's offset at that date ("+02:00", "-05:30"); the date-time itself is not shifted.
  static std::string DateToISO8601(TDateTime date, bool inputIsUTC);
  static TDateTime UtcNow();
  static TDateTime UtcToday();

  // Format letters are M d h n s y (case-sensitive); see TokenizeFormat. Two-digit and
  // one-digit years take the century (decade) of the current year, moved back 100 years when
  // they lie beyond current year + pivotYear (a pivot of 0..99 is relative). Never raises.
  static bool TryStrToDateExact(std::string_view s, std::string_view dateFormat, int pivotYear, TDateTime& value);
  // The same with the current year given, for callers that fix the clock.
  static bool TryStrToDateExact(std::string_view s, std::string_view dateFormat, int pivotYear, TDateTime& value,
                                int currentYear);
  // Runs of one format letter, and runs of other characters: 'yyyy-MM-dd' gives 'yyyy', '-',
  // 'MM', '-', 'dd'.
  static std::vector<std::string> TokenizeFormat(std::string_view format);
  // Reads MinDigits..MaxDigits characters at the 1-based position `pos` as an integer within
  // minValue..maxValue; the longest acceptable count wins and advances `pos`.
  static bool ReadDigitString(std::string_view s, int& pos, int minDigits, int maxDigits, int minValue, int maxValue,
                              int& value);
};

} // namespace Orvel
