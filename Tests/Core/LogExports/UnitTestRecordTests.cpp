// Unit-test result records and their XML form.
#include <gtest/gtest.h>

#include "Core/Logging/Orvel.Core.UnitTestXML.h"

using namespace Orvel;

namespace {

// The start and end stamps are fixed 755 ms apart, while Time is whatever the caller passes.
// Totals that match the given times therefore come from Time and not from the two stamps.
TKWUnitTestResult Result(const std::string& name, bool executed, bool passed, int64_t time, const std::string& message = "",
                         const std::string& stack = "") {
  TKWUnitTestResult r;
  r.Name = name;
  r.Executed = executed;
  r.Result = passed;
  r.Time = time;
  r.Message = message;
  r.StackTrace = stack;
  r.StartTime = EncodeDate(2026, 12, 19) + EncodeTime(10, 0, 1, 250);
  r.EndTime = EncodeDate(2026, 12, 19) + EncodeTime(10, 0, 2, 5);
  return r;
}

TEST(UnitTestRecords, TotalsCountEveryResult) {
  struct {
    TKWArrayOfNUnitTestResult results;
    int run, notRun, passed, failed;
    double duration;
  } cases[] = {
      {{}, 0, 0, 0, 0, 0},
      {{Result("a", true, true, 10), Result("b", true, false, 5), Result("c", false, false, 1000)}, 3, 1, 1, 1, 15},
      {{Result("skipped", false, true, 7)}, 1, 1, 0, 0, 0},
  };
  // TotalRun counts the whole list, skipped results included. In the second case that gives 3 run,
  // of which c is not run, a passed and b failed, and the duration is 10 + 5 = 15 without c's
  // 1000. In the last case a skipped result marked as passed still counts only as not run.
  for (const auto& c : cases) {
    auto run = GetResultsTotal(c.results, "Suite");
    EXPECT_EQ(run->Name, "Suite");
    EXPECT_EQ(run->TotalRun, c.run);
    EXPECT_EQ(run->TotalNotRun, c.notRun);
    EXPECT_EQ(run->TotalPassed, c.passed);
    EXPECT_EQ(run->TotalFailed, c.failed);
    EXPECT_DOUBLE_EQ(run->TotalDuration, c.duration);
    EXPECT_EQ(run->Results.size(), c.results.size());
  }
  // A new run has zero totals and its own copy of the results.
  TKWArrayOfNUnitTestResult results{Result("a", true, true, 10)};
  TKWUnitTestRun run(results);
  results[0].Name = "changed";
  EXPECT_EQ(run.Results[0].Name, "a");
  // The constructor only stores the results. It holds one here and still shows 0, because the
  // counting is done by GetResultsTotal.
  EXPECT_EQ(run.TotalRun, 0);
}

TEST(UnitTestRecords, ResultAsXml) {
  // Attribute text is escaped, but the message goes into a CDATA section, which the sequence ]]>
  // would end too early, so it is written as ]>. Milliseconds are padded to three digits: 5
  // becomes .005.
  EXPECT_EQ(Result("T<1> & \"q\"", true, false, 42, "expected ]]> got", "at x\r\nat y").AsXmlString(),
            "<KWUnitTestResult Name=\"T&lt;1&gt; &amp; &quot;q&quot;\" Executed=\"true\" Result=\"false\" Time=\"42\" "
            "StartTime=\"2026-12-19T10:00:01.250\" EndTime=\"2026-12-19T10:00:02.005\"> "
            "<Message><![CDATA[expected ]> got]]></Message> <StackTrace><![CDATA[at x\r\nat y]]></StackTrace>"
            "</KWUnitTestResult>");
}

TEST(UnitTestRecords, RunAsXml) {
  auto empty = GetResultsTotal({}, "None");
  EXPECT_EQ(empty->AsXmlString(),
            "<KWUnitTestRun Name=\"None\" TotalRun=\"0\" TotalNotRun=\"0\" TotalPassed=\"0\" TotalFailed=\"0\" "
            "TotalDuration=\"0\"><Results></Results></KWUnitTestRun>");
  // The skipped b adds nothing to TotalFailed or to the duration, yet its element is still
  // written.
  auto run = GetResultsTotal({Result("a", true, true, 3), Result("b", false, false, 9)}, "R&D");
  EXPECT_EQ(run->AsXmlString(), "<KWUnitTestRun Name=\"R&amp;D\" TotalRun=\"2\" TotalNotRun=\"1\" TotalPassed=\"1\" "
                                "TotalFailed=\"0\" TotalDuration=\"3\"><Results>" +
                                    Result("a", true, true, 3).AsXmlString() + Result("b", false, false, 9).AsXmlString() +
                                    "</Results></KWUnitTestRun>");
  // Durations are written in the general format with 15 significant digits.
  struct {
    double duration;
    const char* text;
  } cases[] = {{1.5, "1.5"}, {1e20, "1E20"}, {0.1 + 0.2, "0.3"}, {123456789012345678.0, "1.23456789012346E17"}};
  // 0.1 + 0.2 is slightly more than 0.3 as a double and rounds back to 0.3 at 15 digits. Large
  // values get an exponent without a plus sign.
  for (const auto& c : cases) {
    TKWUnitTestRun r;
    r.TotalDuration = c.duration;
    std::string xml = r.AsXmlString();
    // The closing quote is part of the search, so a longer number that merely begins with the
    // expected digits does not match.
    EXPECT_NE(xml.find(std::string("TotalDuration=\"") + c.text + "\""), std::string::npos) << xml;
  }
}

} // namespace
