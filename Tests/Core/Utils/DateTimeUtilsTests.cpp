/*
 * Checks the date formatting and parsing of TDateTimeUtils and the clock functions Now and Date
 * under time zones that the tests choose. TZoneOverride puts a zone into the TZ variable for one
 * scope; the tests then compare local time with UTC or with what the C library says. The
 * environment belongs to the whole process, so these tests must not run beside threads that read
 * or change it. The parsing tests pass a fixed current year where a short year would otherwise
 * depend on the clock.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>

#include "Core/Utils/Orvel.Core.Utils.DateTime.h"

using namespace Orvel;

namespace {

// Sets TZ for the life of the object and restores the previous value.
class TZoneOverride {
public:
  explicit TZoneOverride(const char* tz) {
    // The old value is copied at once, because setenv may invalidate the pointer that getenv
    // returned.
    if (const char* old = std::getenv("TZ")) FOld = old;
    setenv("TZ", tz, 1);
    // The C library reads TZ again only when told to, here and in the destructor.
    tzset();
  }
  ~TZoneOverride() {
    if (FOld) setenv("TZ", FOld->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  // Empty when TZ was not set, which differs from TZ set to an empty text; the destructor then
  // removes the variable.
  std::optional<std::string> FOld;
};

} // namespace

TEST(DateTimeUtilsTest, ISO8601InUTCAndWithTheLocalOffset) {
  const TDateTime may = EncodeDateTime(2014, 5, 1, 10, 20, 30, 5);
  const TDateTime january = EncodeDateTime(2014, 1, 15, 23, 59, 59, 999);
  // The flag does not convert anything: the same clock time is written with a "Z" here and with
  // the zone's offset below.
  EXPECT_EQ(TDateTimeUtils::DateToISO8601(may, true), "2014-05-01T10:20:30.005Z");
  EXPECT_EQ(TDateTimeUtils::DateToISO8601(EncodeDate(1, 1, 1), true), "0001-01-01T00:00:00.000Z");
  struct Case {
    const char* tz; // POSIX zone texts, so no zone database is needed
    TDateTime date;
    const char* text;
  };
  // POSIX zone texts count hours west of Greenwich as positive, so "UTC-2" is two hours east and
  // prints +02:00, while "XXX5:30" prints -05:30. The long text starts summer time on the last
  // Sunday in March and ends it on the last Sunday in October, which puts the May date at +02:00.
  const Case cases[] = {
      {"UTC-2", may, "2014-05-01T10:20:30.005+02:00"},
      {"XXX5:30", may, "2014-05-01T10:20:30.005-05:30"},
      {"UTC0", may, "2014-05-01T10:20:30.005Z"},
      {"IST-5:30", january, "2014-01-15T23:59:59.999+05:30"},
      // Summer time counts at the date given, not at the time of the call.
      {"CET-1CEST,M3.5.0,M10.5.0/3", january, "2014-01-15T23:59:59.999+01:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", may, "2014-05-01T10:20:30.005+02:00"},
  };
  for (const auto& c : cases) {
    TZoneOverride zone(c.tz);
    EXPECT_EQ(TDateTimeUtils::DateToISO8601(c.date, false), c.text) << c.tz;
    EXPECT_EQ(TDateTimeUtils::DateToISO8601(c.date, true).back(), 'Z') << c.tz;
  }
}

TEST(DateTimeUtilsTest, UtcNowIgnoresTheLocalZone) {
  TZoneOverride zone("XXX5:30");
  TDateTime now = TDateTimeUtils::UtcNow();
  // A TDateTime counts days, so the difference times SecsPerDay is in seconds. Five of them are
  // allowed between the two readings; a local time would be off by 19800.
  EXPECT_NEAR((now - UnixToDateTime(std::time(nullptr))) * SecsPerDay, 0.0, 5.0);
  EXPECT_EQ(TDateTimeUtils::UtcToday(), DateOf(TDateTimeUtils::UtcNow()));
}

// Now keeps the zone's offset between calls: a change of zone must still show at once, with
// offsets in whole and half hours on either side of UTC.
TEST(DateTimeUtilsTest, NowFollowsTheZoneAtOnce) {
  // The zones change sign and size from one entry to the next, and UTC0 comes back at the end, so
  // an offset kept from an earlier round would show.
  const struct {
    const char* Zone;
    double OffsetMinutes;
  } zones[] = {{"UTC0", 0}, {"XXX5:30", -330}, {"EST5", -300}, {"NZST-12", 720}, {"UTC0", 0}};
  for (const auto& z : zones) {
    TZoneOverride zone(z.Zone);
    // Days times 24 times 60 gives minutes; the tolerance of 0.1 minute leaves 6 seconds between
    // the two clock readings.
    const double minutes = (Now() - TDateTimeUtils::UtcNow()) * 24 * 60;
    EXPECT_NEAR(minutes, z.OffsetMinutes, 0.1) << z.Zone;
    EXPECT_EQ(Date(), DateOf(Now())) << z.Zone;
  }
}

// Now finds TZ without walking the environment each time: every way of changing the environment
// must still show. The expected offset is what the C library reads from the same environment.
TEST(DateTimeUtilsTest, NowSeesTheZoneThroughEveryChangeOfTheEnvironment) {
  // Its destructor puts back the TZ found at the start, whatever the steps leave behind.
  TZoneOverride restore("UTC0");
  // putenv stores this pointer itself in the environment, so the array must outlive the call. The
  // later text "TZ=UTC0" has the same length and fits in place.
  static char zoneBuffer[] = "TZ=EST5";
  auto expectOffset = [](const char* step) {
    // localtime_r is not required to look at TZ again, so the library is told to first; otherwise
    // the expected value itself could be stale.
    tzset();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const double minutes = (Now() - TDateTimeUtils::UtcNow()) * 24 * 60;
    // tm_gmtoff holds seconds east of UTC, so division by 60 gives the minutes compared here.
    EXPECT_NEAR(minutes, local.tm_gmtoff / 60.0, 0.1) << step;
  };
  // The order matters, since each step works on the environment the previous one left. Variables
  // added and removed around TZ shift its place in the list, and the buffer step changes its text
  // without a call to the library.
  const struct {
    const char* Step;
    std::function<void()> Change;
  } steps[] = {
      {"TZ set", [] { setenv("TZ", "NZST-12", 1); }},
      {"a variable added after TZ", [] { setenv("KW_ZONE_TEST_A", "1", 1); }},
      {"TZ changed", [] { setenv("TZ", "XXX5:30", 1); }},
      {"TZ removed", [] { unsetenv("TZ"); }},
      {"TZ added at the end", [] { setenv("TZ", "NZST-12", 1); }},
      {"the variable before TZ removed", [] { unsetenv("KW_ZONE_TEST_A"); }},
      {"TZ put from a buffer", [] { putenv(zoneBuffer); }},
      {"the buffer changed in place", [] { std::strcpy(zoneBuffer, "TZ=UTC0"); }},
      {"TZ removed again", [] { unsetenv("TZ"); }},
      {"another variable added without TZ", [] { setenv("KW_ZONE_TEST_B", "1", 1); }},
      {"TZ set last", [] { setenv("TZ", "EST5", 1); }},
  };
  expectOffset("before any change");
  for (const auto& step : steps) {
    step.Change();
    expectOffset(step.Step);
  }
  unsetenv("KW_ZONE_TEST_B");
}

TEST(DateTimeUtilsTest, TokenizeFormatCutsRunsOfLetters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("yyyy-MM-dd hh:nn"), (V{"yyyy", "-", "MM", "-", "dd", " ", "hh", ":", "nn"}));
  // A change of letter ends a run even without a separator between them.
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("ddMMyy"), (V{"dd", "MM", "yy"}));
  // Only "d" is a format letter here; "a", "t" and the capital "Y" join the characters around them
  // as one literal token.
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("d, at Y"), (V{"d", ", at Y"})) << "letters are case-sensitive";
  EXPECT_EQ(TDateTimeUtils::TokenizeFormat("x"), (V{"x"}));
  EXPECT_TRUE(TDateTimeUtils::TokenizeFormat("").empty());
}

TEST(DateTimeUtilsTest, ReadDigitStringTakesTheLongestAcceptableRun) {
  struct Case {
    const char* s;
    int pos, minD, maxD, minV, maxV;
    bool ok;
    int value, newPos;
  };
  // Positions start at 1. In "99" with a maximum of 50, two digits are too large, so one digit is
  // taken: value 9, next position 2. "00" must use two digits and stays below the minimum of 1, so
  // it fails.
  const Case cases[] = {
      {"x12", 2, 1, 2, 0, 99, true, 12, 4}, {"99", 1, 1, 2, 0, 50, true, 9, 2},  {"07", 1, 2, 2, 1, 12, true, 7, 3},
      {"00", 1, 2, 2, 1, 12, false, 0, 1},  {"1", 1, 2, 2, 0, 99, false, 0, 1},  {"1a", 1, 1, 2, 0, 99, true, 1, 2},
  };
  for (const auto& c : cases) {
    // The odd start value -7 shows that a failed read changes neither the value nor the position.
    int pos = c.pos, value = -7;
    EXPECT_EQ(TDateTimeUtils::ReadDigitString(c.s, pos, c.minD, c.maxD, c.minV, c.maxV, value), c.ok) << c.s;
    EXPECT_EQ(pos, c.newPos) << c.s;
    EXPECT_EQ(value, c.ok ? c.value : -7) << c.s;
  }
}

TEST(DateTimeUtilsTest, TryStrToDateExactAcceptsOnlyWhatTheFormatSays) {
  struct Case {
    const char* s;
    const char* format;
    bool ok;
    TDateTime expected;
  };
  // Text and format must match to the end. Seconds without minutes are read but dropped, so "10
  // 45" under "hh ss" gives 10:00:00. The 1800 case lies before day zero of TDateTime, where the
  // day number is negative and the time needs separate care.
  const Case cases[] = {
      {"2014-02-29", "yyyy-MM-dd", false, 0}, // 2014 is not a leap year
      {"29.02.2016", "dd.MM.yyyy", true, EncodeDate(2016, 2, 29)},
      {"1.2.2014", "d.M.yyyy", true, EncodeDate(2014, 2, 1)},
      {"01.02.2014x", "dd.MM.yyyy", false, 0},
      {"01.02.201", "dd.MM.yyyy", false, 0},
      {"Feb 2014", "MMM yyyy", false, 0},
      {"Monday 1.2.2014", "dddd d.M.yyyy", false, 0},
      {"31.04.2014", "dd.MM.yyyy", false, 0},
      {"04/31/2014", "MM/dd/yyyy", false, 0},
      {"29/02/2015", "dd/MM/yyyy", false, 0}, // day read before the year, checked after
      {"2014-13-01", "yyyy-MM-dd", false, 0},
      {"", "yyyy", false, 0},
      {"2014", "", false, 0},
      {"01.02", "dd.MM", false, 0}, // no year
      {"2014年5月1日", "yyyy年M月d日", true, EncodeDate(2014, 5, 1)},
      {"2014-05-01 10:20:30", "yyyy-MM-dd hh:nn:ss", true, EncodeDateTime(2014, 5, 1, 10, 20, 30, 0)},
      {"2014-05-01 7:5", "yyyy-MM-dd h:n", true, EncodeDateTime(2014, 5, 1, 7, 5, 0, 0)},
      {"2014-05-01 10", "yyyy-MM-dd hh", true, EncodeDateTime(2014, 5, 1, 10, 0, 0, 0)},
      {"2014-05-01 10 45", "yyyy-MM-dd hh ss", true, EncodeDateTime(2014, 5, 1, 10, 0, 0, 0)},
      {"2014-05-01 24:00", "yyyy-MM-dd hh:nn", false, 0},
      {"1800-01-01 06:00", "yyyy-MM-dd hh:nn", true, EncodeDateTime(1800, 1, 1, 6, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    TDateTime value = -1;
    // The last argument fixes the current year, so the results do not change with the calendar.
    EXPECT_EQ(TDateTimeUtils::TryStrToDateExact(c.s, c.format, 50, value, 2026), c.ok) << c.s << " / " << c.format;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.expected) << c.s;
    }
  }
}

TEST(DateTimeUtilsTest, ShortYearsFollowThePivot) {
  struct Case {
    const char* s;
    const char* format;
    int pivot;
    int year;
  };
  // With pivot 50 in 2026 the window runs from 1977 to 2076: "77" becomes 1977 and "76" becomes
  // 2076. A single digit is placed in the current decade, so "7" gives 2027.
  const Case cases[] = {{"80", "yy", 50, 1980}, {"30", "yy", 50, 2030}, {"76", "yy", 50, 2076},
                        {"77", "yy", 50, 1977}, {"7", "y", 50, 2027},   {"30", "yy", 1990, 1930}};
  for (const auto& c : cases) {
    TDateTime value = 0;
    std::string text = std::string("01.01.") + c.s;
    ASSERT_TRUE(TDateTimeUtils::TryStrToDateExact(text, std::string("dd.MM.") + c.format, c.pivot, value, 2026)) << text;
    int y, m, d;
    DecodeDate(value, y, m, d);
    EXPECT_EQ(y, c.year) << text;
  }
  TDateTime today = 0;
  // Only success is checked, because the century chosen for "00" depends on the year in which the
  // test runs.
  EXPECT_TRUE(TDateTimeUtils::TryStrToDateExact("01.01.00", "dd.MM.yy", 50, today)) << "the clock's year";
}
