/*
 * Builds the date actions from property texts, runs them one at a time and compares the variable
 * they set and the lines they log with fixed texts. The get tests share a helper that fills in the
 * source, target and moment; the difference tests share one that sets both dates, runs the action
 * and returns the result. Run starts a fresh recording context, so a log check sees just the
 * latest run. The date separator and the zone belong to the whole process, so tests that change
 * them declare a guard first.
 */
#include "KWFile3TestSupport.h"

#include <cstdlib>
#include <ctime>
#include <regex>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

class KWDateTimeTest : public TKWFile3Test {
protected:
  // 5 March 2024 14:07:09.250 as a property text.
  const TDateTime Moment = EncodeDateTime(2024, 3, 5, 14, 7, 9, 250);
  // The three settings below are written after `props`, so they win over the same names passed in.
  // A test that needs another source, variable or date sets it on the returned action.
  std::shared_ptr<TKWAction> Get(std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = Make("action.datetime.get", props);
    SetPropAsString(*a, "DateSource", "UseSpecified");
    SetPropAsString(*a, "KWVariable", "OUT");
    SetPropFloat(*a, "TheDate", Moment);
    return a;
  }
  // Dates count in days, so the digits matter: six decimals would step by 86.4 ms and lose the
  // .250 of Moment, while twelve step by 86.4 ns.
  static void SetPropFloat(TKWAction& a, const char* name, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.12f", value);
    SetPropAsString(a, name, text);
  }
};

// Restores the process's date separator and zone after a test changes them.
struct TSettingsGuard {
  // The values are captured when the guard is constructed, so it has to be declared before the
  // first change. TZ is copied into a string because a later setenv may invalidate the pointer
  // getenv gave.
  char Sep = FormatSettings().DateSeparator;
  std::string TZ = std::getenv("TZ") ? std::getenv("TZ") : "";
  // Tells an unset TZ from an empty one, which the copied string alone cannot do.
  bool HadTZ = std::getenv("TZ") != nullptr;
  // Runs also when a failed ASSERT leaves the test early. The C library keeps its own zone data,
  // hence the tzset after TZ is put back.
  ~TSettingsGuard() {
    FormatSettings().DateSeparator = Sep;
    if (HadTZ) ::setenv("TZ", TZ.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }
};

TEST_F(KWDateTimeTest, FormatsTheMomentAsWritten) {
  TSettingsGuard guard;
  // A separator other than the slash tells the two modes apart: dd/mm/yyyy gives 05.03.2024, and
  // with ForceSeparators it gives 05/03/2024.
  FormatSettings().DateSeparator = '.';
  AddVar("OUT", btString);
  struct Case {
    const char* format;
    bool force;
    std::string expected;
  };
  // Months and minutes have different letters: mm or MM gives 03, nn gives 07.
  for (const Case& c : {Case{"ddMMyyyy", false, "05032024"}, Case{"dd/mm/yyyy hh:nn", false, "05.03.2024 14:07"},
                        Case{"dd/mm/yyyy hh:nn", true, "05/03/2024 14:07"},
                        // Separators already quoted are written once, not twice.
                        Case{"dd\"/\"mm'/'yyyy", true, "05/03/2024"}}) {
    auto a = Get({{"DateFormat", c.format}, {"ForceSeparators", c.force ? "True" : "False"}});
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Var("OUT"), c.expected) << c.format;
  }
  // Refers to the last case, since the context holds one run.
  EXPECT_TRUE(Logged("Set Variable \"OUT\" to \"05/03/2024\"", TStatusTag::Success)) << Dump();
}

// EST5 is five hours behind UTC with no daylight time, so the offset is -05:00 on whatever date.
TEST_F(KWDateTimeTest, IsoFormatCarriesTheZoneOffsetOrZ) {
  TSettingsGuard guard;
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  AddVar("OUT", btString);
  auto a = Get({{"DateFormat", "O"}});
  ASSERT_TRUE(Run(a)) << Dump();
  // The offset is appended to the moment as it stands; 14:07 is not shifted by five hours.
  EXPECT_EQ(Var("OUT"), "2024-03-05T14:07:09.250-05:00");
  SetPropAsString(*a, "DateSource", "UseUTC");
  ASSERT_TRUE(Run(a)) << Dump();
  // For the UTC source the shape alone is checked: three millisecond digits and a Z in place of
  // the offset, although TZ is still EST5.
  EXPECT_TRUE(std::regex_match(Var("OUT"), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << Var("OUT");
}

TEST_F(KWDateTimeTest, ShiftsByCalendarUnits) {
  AddVar("OUT", btString);
  struct Case {
    TDateTime from;
    const char* type;
    const char* unit;
    const char* value;
    std::string expected, log;
  };
  // A day the target month lacks becomes that month's last day: 31 March less a month is 29
  // February in 2024 and 28 February in 2023, and 29 February plus a year is 28 February. A
  // negative value with Add goes back in time, and the log keeps its sign.
  const TDateTime march31 = EncodeDateTime(2024, 3, 31, 10, 0, 0, 0);
  for (const Case& c : {Case{march31, "Subtract", "Months", "1", "2024-02-29 10:00:00", "Subtracted 1 months"},
                        Case{EncodeDateTime(2023, 3, 31, 10, 0, 0, 0), "Subtract", "Months", "1", "2023-02-28 10:00:00",
                             "Subtracted 1 months"},
                        Case{EncodeDateTime(2024, 2, 29, 10, 0, 0, 0), "Add", "Years", "1", "2025-02-28 10:00:00", "Added 1 years"},
                        Case{march31, "Add", "Weeks", "2", "2024-04-14 10:00:00", "Added 2 weeks"},
                        Case{march31, "Add", "Seconds", "-30", "2024-03-31 09:59:30", "Added -30 seconds"}}) {
    auto a = Get({{"DateFormat", "yyyy-mm-dd hh:nn:ss"}, {"ManipulationType", c.type}, {"ManipulationUnit", c.unit},
                  {"ManipulationValue", c.value}});
    SetPropFloat(*a, "TheDate", c.from);
    ASSERT_TRUE(Run(a)) << Dump();
    EXPECT_EQ(Var("OUT"), c.expected) << c.unit << " " << c.value;
    EXPECT_TRUE(Logged(c.log, TStatusTag::Information)) << Dump();
  }
  // No manipulation type or unit is set here, yet a value that is no integer still fails the run.
  auto bad = Get({{"ManipulationValue", "two"}});
  EXPECT_FALSE(Run(bad));
  EXPECT_TRUE(Logged("Error converting manipulation value to integer: two", TStatusTag::Error));
}

TEST_F(KWDateTimeTest, OutputVariableDecidesWhatIsStored) {
  AddVar("WHEN", btDateTime);
  AddVar("SECRET", btPassword);
  auto a = Get({{"DateFormat", "yyyy"}});
  SetPropAsString(*a, "KWVariable", "WHEN");
  ASSERT_TRUE(Run(a)) << Dump();
  // A date variable gets the full moment, not the "2024" that DateFormat would make of it.
  EXPECT_DOUBLE_EQ(NS->GetVariableValue("WHEN").AsDateTime(), Moment);

  // A password variable receives the text; the log shows no value.
  SetPropAsString(*a, "KWVariable", "SECRET");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(Var("SECRET"), "2024");
  for (const auto& l : Context->Lines()) EXPECT_EQ(l.Text.find("2024"), std::string::npos) << Dump();

  SetPropAsString(*a, "KWVariable", "NOPE");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Variable : NOPE - does not exist!", TStatusTag::Error));
}

class KWDateDiffTest : public TKWFile3Test {
protected:
  // The end is the start plus `ms` as a fraction of a day, so a negative `ms` puts it before the
  // start. The helper returns a string, which rules out ASSERT here; after a failed run the caller
  // still compares whatever RESULT holds.
  std::string Diff(int64_t ms, const char* format, const char* resultType = "Formatted") {
    const TDateTime start = EncodeDateTime(2024, 1, 1, 0, 0, 0, 0);
    NS->SetVariableValue("START", Variant::FromDate(start));
    NS->SetVariableValue("END", Variant::FromDate(start + ms / MSecsPerDay));
    auto a = Make("action.datetime.diff", {{"StartDateVariableName", "START"}, {"EndDateVariableName", "END"},
                                           {"EndDateSource", "dsVariable"}, {"ResultVariableName", "RESULT"},
                                           {"ResultType", resultType}, {"TimeFormat", format}});
    EXPECT_TRUE(Run(a)) << Dump();
    return Var("RESULT");
  }
  void SetUp() override {
    TKWFile3Test::SetUp();
    AddVar("START", btDateTime);
    AddVar("END", btDateTime);
    // A Variant takes both kinds of result, the formatted text and the whole count.
    AddVar("RESULT", btVariant);
  }
};

TEST_F(KWDateDiffTest, FormatsTheSpanInEachLayout) {
  const int64_t span = ((24 + 2) * 60 + 3) * 60000; // 1 day 2 hours 3 minutes
  struct Case {
    int64_t ms;
    const char* format;
    std::string expected;
  };
  // Default stops after the two largest units, so the 3 minutes vanish. The short and full-time
  // layouts fold days into hours, 24 + 2 = 26. A zero span has its own text in each layout, with a
  // trailing space in Default and nothing at all in ShortColon.
  for (const Case& c : {Case{span, "Default", "1 day, 2 hours"},
                        Case{span, "Full", "1 day, 2 hours, 3 minutes, 0 seconds, 0 milliseconds"},
                        Case{span, "ShortAbbreviated", "26h 3m"}, Case{span, "ShortColon", "26:3:0.000"},
                        Case{span, "ShortColonPadded", "026:03:00.000"}, Case{span, "FullTimeAbbreviated", "26h 3m 0s 0ms"},
                        Case{2 * 86400000, "ShortAbbreviated", "48h 0m"}, Case{1500, "Default", "1 second, 500 milliseconds"},
                        Case{0, "Default", "0 milliseconds "}, Case{0, "ShortAbbreviated", "0 ms"}, Case{0, "ShortColon", ""},
                        Case{0, "FullTimeAbbreviated", "0ms"},
                        // An end before the start: the same text after a minus.
                        Case{-1500, "Default", "-1 second, 500 milliseconds"}}) {
    EXPECT_EQ(Diff(c.ms, c.format), c.expected) << c.ms << " " << c.format;
  }
}

TEST_F(KWDateDiffTest, CountsWholeUnitsNeverNegative) {
  struct Case {
    int64_t ms;
    const char* type;
    std::string expected;
  };
  // Counts are cut, not rounded: 47 hours are 1 day. 730 days from 1 January 2024 end on 31
  // December 2025, a day short of two years because 2024 has 366. The minus that formatted text
  // carries is dropped here.
  for (const Case& c : {Case{47 * 3600000LL, "Days", "1"}, Case{730 * 86400000LL, "Years", "1"},
                        Case{-47 * 3600000LL, "Hours", "47"}, Case{1500, "MilliSeconds", "1500"}}) {
    EXPECT_EQ(Diff(c.ms, "Default", c.type), c.expected) << c.type;
  }
}

TEST_F(KWDateDiffTest, RefusesResultVariablesOfTheWrongType) {
  AddVar("TEXT", btString);
  AddVar("NUMBER", btInteger, "0");
  struct Case {
    const char* variable;
    const char* type;
    std::string error;
  };
  // A count needs an Integer or Variant and a formatted span a String or Variant, so each case
  // pairs a variable with the kind it cannot take.
  for (const Case& c : {Case{"TEXT", "Days", "Variable [TEXT] type is not Integer or Variant"},
                        Case{"NUMBER", "Formatted", "Variable [NUMBER] type is not String or Variant"}}) {
    auto a = Make("action.datetime.diff",
                  {{"StartDateVariableName", "START"}, {"ResultVariableName", c.variable}, {"ResultType", c.type}});
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(Logged(c.error, TStatusTag::Error)) << Dump();
  }
  // RESULT is acceptable here, which leaves the type of the end variable as the reason for the
  // refusal.
  auto a = Make("action.datetime.diff", {{"StartDateVariableName", "START"}, {"EndDateVariableName", "TEXT"},
                                         {"EndDateSource", "dsVariable"}, {"ResultVariableName", "RESULT"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Variable [TEXT] type is not DateTime", TStatusTag::Error)) << Dump();
}

} // namespace
