#pragma once
// TDateTime: a double of days since 1899-12-30, the fraction being the time of day, as every
// stored format keeps it. Conversions to and from calendar values, Unix time and text.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;
// Days between 1899-12-30 and 1970-01-01.
constexpr double UnixDateDelta = 25569.0;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeDate(int year, int month, int day);                // EConvertError "Invalid argument to date encode"
TDateTime EncodeTime(int hour, int min, int sec, int msec);        // EConvertError "Invalid argument to time encode"
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday … 7 = Saturday.
int DayOfWeek(TDateTime dt);
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);

// Local wall-clock time.
TDateTime Now();
TDateTime Date();
TDateTime NowUTC();
TDateTime UnixToDateTime(int64_t seconds);
int64_t DateTimeToUnix(TDateTime dt);
TDateTime TimePointToDateTime(std::timespec ts); // UTC time point to UTC date-time
// The offset of local time from UTC at the given local date-time, in minutes (east positive).
int LocalUtcOffsetMinutes(TDateTime local);
TDateTime LocalToUTC(TDateTime local);
TDateTime UTCToLocal(TDateTime utc);

// Delphi's FormatDateTime: c d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm / : and quoted literals.
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs = FormatSettings());
// Short date, then the long time unless the time of day is zero.
std::string DateTimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
std::string DateToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());
std::string TimeToStr(TDateTime dt, const TFormatSettings& fs = FormatSettings());

// Reads a date, a time or both as the platform's variant conversion does: the date in the order
// of the short date format (any of '/', '-', '.' between the parts) or as ISO "yyyy-mm-dd"
// (with 'T' or a blank before the time), the time as h[:mm[:ss[.zzz]]] with an optional AM/PM.
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs = FormatSettings());
// EConvertError "Could not convert variant of type (UnicodeString) into type (Date)".
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs = FormatSettings());

} // namespace Orvel
