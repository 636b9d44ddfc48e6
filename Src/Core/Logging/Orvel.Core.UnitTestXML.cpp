/*
 * Counts unit-test results into a run and writes runs and results as XML text. A run's XML nests
 * the XML of its results in their stored order and prints the totals as they stand, so they must
 * be filled in before it is written.
 */
#include "Core/Logging/Orvel.Core.UnitTestXML.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.XML.h"

namespace Orvel {

namespace {
std::string TrueFalse(bool b) { return b ? "true" : "false"; }
// "nn" stands for minutes because "mm" is the month; the quoted T is copied literally.
std::string IsoTime(TDateTime t) { return FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss.zzz", t); }
} // namespace

std::string TKWUnitTestResult::AsXmlString() const {
  // Names are escaped as attribute values, while message and stack trace use other escaping flags
  // for their CDATA sections.
  return Format("<KWUnitTestResult Name=\"%s\" Executed=\"%s\" Result=\"%s\" Time=\"%s\" StartTime=\"%s\" "
                "EndTime=\"%s\"> <Message><![CDATA[%s]]></Message> <StackTrace><![CDATA[%s]]></StackTrace>"
                "</KWUnitTestResult>",
                {EscapeForXML(Name, true), TrueFalse(Executed), TrueFalse(Result), std::to_string(Time),
                 IsoTime(StartTime), IsoTime(EndTime), EscapeForXML(Message, false, true),
                 EscapeForXML(StackTrace, false, true)});
}

TKWUnitTestRun::TKWUnitTestRun(TKWArrayOfNUnitTestResult results) : Results(std::move(results)) {}

std::string TKWUnitTestRun::AsXmlString() const {
  std::string s = Format("<KWUnitTestRun Name=\"%s\" TotalRun=\"%d\" TotalNotRun=\"%d\" TotalPassed=\"%d\" "
                         "TotalFailed=\"%d\" TotalDuration=\"%g\"><Results>",
                         {EscapeForXML(Name, true), TotalRun, TotalNotRun, TotalPassed, TotalFailed, TotalDuration});
  for (const auto& r : Results) s += r.AsXmlString();
  return s + "</Results></KWUnitTestRun>";
}

std::unique_ptr<TKWUnitTestRun> GetResultsTotal(const TKWArrayOfNUnitTestResult& results, const std::string& name) {
  auto run = std::make_unique<TKWUnitTestRun>(results);
  int32_t passed = 0, failed = 0, notRun = 0;
  double duration = 0;
  for (const auto& r : results) {
    if (r.Executed) {
      duration += static_cast<double>(r.Time);
      if (r.Result) ++passed;
      else ++failed;
    } else {
      ++notRun;
    }
  }
  run->Name = name;
  run->TotalPassed = passed;
  run->TotalFailed = failed;
  run->TotalNotRun = notRun;
  // The total includes tests that did not run: 3 passed, 1 failed and 2 not run give 6, the number
  // of results.
  run->TotalRun = passed + failed + notRun;
  run->TotalDuration = duration;
  return run;
}

} // namespace Orvel
