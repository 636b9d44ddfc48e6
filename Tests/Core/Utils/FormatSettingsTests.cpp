/*
 * Checks that format settings changed by name reach the number and date conversions, and that
 * values which do not fit are refused. The first test changes the shared object returned by
 * FormatSettings(), so it has to put that back; the second hands a local object to the same
 * functions. Whole lists of lines go through ApplyFormatSettings, single names through
 * TrySetFormatSetting or the throwing SetFormatSetting.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.FormatSettings.h"

using namespace Orvel;

TEST(FormatSettingsTest, NamedOverridesReachEveryConversionInTheUsersFormat) {
  // The restore sits in a destructor because a failing ASSERT_TRUE returns early, and the changed
  // separators would then reach later tests.
  struct TRestore {
    ~TRestore() { FormatSettings() = TFormatSettings::Invariant(); }
  } restore;
  EXPECT_EQ(GetFormatSetting("ShortDateFormat"), "M/d/yyyy");
  EXPECT_EQ(GetFormatSetting("longtimeformat"), "h:mm:ss AM/PM");
  EXPECT_EQ(GetFormatSetting("ShortTimeFormat"), "h:mm AM/PM");

  TStringList lines;
  lines.SetText("DecimalSeparator=,\r\nThousandSeparator=.\r\nShortDateFormat=dd.MM.yyyy\r\nLongTimeFormat=hh:nn:ss\r\n"
                "ShortMonthNames=Jan,Feb,Mär,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez\r\nTwoDigitYearCenturyWindow=30\r\n");
  std::string errors;
  ASSERT_TRUE(ApplyFormatSettings(lines, errors)) << errors;
  EXPECT_EQ(FloatToStr(1234.5), "1234,5");
  EXPECT_EQ(FloatToStrFixed(1234.5, 2), "1234,50");
  double v = 0;
  EXPECT_TRUE(TryStrToFloat("2,25", v));
  EXPECT_EQ(v, 2.25);
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2014, 3, 7, 14, 5, 9, 0)), "07.03.2014 14:05:09");
  // March is month 3, so mmm yields the third name of the list set above.
  EXPECT_EQ(FormatDateTime("mmm", EncodeDate(2014, 3, 1)), "Mär");
  EXPECT_EQ(GetFormatSetting("ShortMonthNames"), "Jan,Feb,Mär,Apr,Mai,Jun,Jul,Aug,Sep,Okt,Nov,Dez");
  EXPECT_EQ(TFormatSettings::Invariant().DecimalSeparator, '.') << "the invariant copy stays";
}

TEST(FormatSettingsTest, BadOverridesAreReportedAndLeaveTheSettings) {
  TFormatSettings fs;
  const struct {
    const char* name;
    const char* value;
  } bad[] = {{"DecimalSeparator", ",,"}, {"DecimalSeparator", ""},     {"DateSeparator", "·"},
             {"LongDayNames", "Mon,Tue"}, {"TwoDigitYearCenturyWindow", "100"}, {"NoSuchSetting", "x"}};
  for (const auto& b : bad) {
    std::string error;
    EXPECT_FALSE(TrySetFormatSetting(b.name, b.value, error, fs)) << b.name;
    EXPECT_FALSE(error.empty());
    EXPECT_THROW(SetFormatSetting(b.name, b.value, fs), EConvertError);
  }
  EXPECT_EQ(fs.DecimalSeparator, '.');
  EXPECT_EQ(fs.LongDayNames[1], "Monday");
  EXPECT_EQ(fs.TwoDigitYearCenturyWindow, 50);

  // The unknown name stands between two good lines, so TimeAMString shows that the work goes on
  // after an error even though the call returns false.
  TStringList lines({"TimeSeparator=.", "Bogus=1", "TimeAMString=vorm."});
  std::string errors;
  EXPECT_FALSE(ApplyFormatSettings(lines, errors, fs));
  EXPECT_NE(errors.find("Bogus"), std::string::npos);
  EXPECT_EQ(fs.TimeSeparator, '.') << "the good lines still apply";
  EXPECT_EQ(fs.TimeAMString, "vorm.");
}
