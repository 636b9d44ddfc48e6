#pragma once
// Neutral records of unit-test results, as every test-running action reports them, and their
// small XML form.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

struct TKWUnitTestResult {
  bool Result = false;   // the test passed
  bool Executed = false; // the test ran
  std::string Name;
  std::string Message;
  std::string StackTrace;
  int64_t Time = 0; // in the unit the tool reports
  TDateTime StartTime = 0;
  TDateTime EndTime = 0;

  std::string AsXmlString() const;
};

using TKWArrayOfNUnitTestResult = std::vector<TKWUnitTestResult>;

class TKWUnitTestRun {
public:
  // Zero totals and a copy of the results.
  explicit TKWUnitTestRun(TKWArrayOfNUnitTestResult results = {});
  std::string AsXmlString() const;

  std::string Name;
  int32_t TotalRun = 0;
  int32_t TotalNotRun = 0;
  int32_t TotalPassed = 0;
  int32_t TotalFailed = 0;
  double TotalDuration = 0;
  TKWArrayOfNUnitTestResult Results;
};

// A run named `name` over a copy of the results with its totals counted: executed results add
// their time and count as passed or failed, the others as not run.
std::unique_ptr<TKWUnitTestRun> GetResultsTotal(const TKWArrayOfNUnitTestResult& results, const std::string& name);

} // namespace Orvel
