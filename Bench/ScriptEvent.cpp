// What a script event costs an action: one list of 10,000 actions run by the action-list runner
// without events, then the same list with a trivial JavaScript BeforeAction ("var x = 1;") on
// every action, in the same run, with the runner's settle pauses after scripts at 0. Both lists
// run kRounds times, alternating which goes first, and each figure is the fastest of its rounds:
// a shared machine only ever adds time, so the fastest round is the one least disturbed.
//   plain_us_per_action   the list without events, over the action count
//   event_us_per_action   the list with the BeforeAction
//   added_us              the difference: what the event adds to an action
//   added_cpu_us          the same difference in the process's CPU time
//   added_median_us       the difference of the two medians, to show the spread
// Target: the event adds at most 20 us an action.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "EngineTestSupport.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

constexpr int kActions = 10000;
constexpr int kRounds = 9;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct TTimes {
  double Wall = 0, Cpu = 0;
};

// Seconds to run a fresh list of kActions record actions, each with the BeforeAction when given.
TTimes RunList(const char* beforeAction) {
  auto app = std::make_shared<TTestApplication>();
  auto project = MakeObject<TEngineProject>();
  auto stepper = std::make_shared<TTestStepper>();
  app->Project = project;
  auto list = project->Lists()->AddNewActionList("Main");
  for (int i = 0; i < kActions; ++i) {
    auto a = AddAction<TRecordAction>(list->GetRootAction(), "A");
    if (beforeAction) {
      SetScript(a, "BeforeAction", beforeAction);
      a->GetScriptByName("BeforeAction")->SetScriptLanguage("JavaScript");
    }
  }
  auto runner = std::make_shared<TTestRunner>(std::shared_ptr<IVariableNameSpace>());
  runner->SetApplication(app);
  runner->SetProject(project);
  runner->SetTarget(list);
  runner->SetDebugger(stepper);
  TJournal::Clear();
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  runner->HandleCommandRun(stepper);
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), CpuSeconds() - cpu};
}

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void BM_ScriptEvent(benchmark::State& state) {
  InitEngineTests();
  RegScriptEngines();
  TTargetRunner::SetScriptSettleMs(0, 0);
  std::vector<double> plainWall, plainCpu, eventWall, eventCpu;
  for (auto _ : state) {
    RunList("var x = 1;"); // warms the allocator and the script engine's first heap
    for (int round = 0; round < kRounds; ++round) {
      const bool plainFirst = round % 2 == 0;
      const TTimes first = RunList(plainFirst ? nullptr : "var x = 1;");
      const TTimes second = RunList(plainFirst ? "var x = 1;" : nullptr);
      const TTimes& plain = plainFirst ? first : second;
      const TTimes& event = plainFirst ? second : first;
      plainWall.push_back(plain.Wall);
      plainCpu.push_back(plain.Cpu);
      eventWall.push_back(event.Wall);
      eventCpu.push_back(event.Cpu);
    }
  }
  const double perAction = 1e6 / kActions;
  state.counters["plain_us_per_action"] = Fastest(plainWall) * perAction;
  state.counters["event_us_per_action"] = Fastest(eventWall) * perAction;
  state.counters["added_us"] = (Fastest(eventWall) - Fastest(plainWall)) * perAction;
  state.counters["added_cpu_us"] = (Fastest(eventCpu) - Fastest(plainCpu)) * perAction;
  state.counters["added_median_us"] = (Median(eventWall) - Median(plainWall)) * perAction;
}

} // namespace

BENCHMARK(BM_ScriptEvent)->Iterations(1)->Unit(benchmark::kMillisecond);
