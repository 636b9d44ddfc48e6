// What a script event costs an action: one list of 10,000 actions run by the action-list runner
// without events, then the same list with a trivial JavaScript BeforeAction ("var x = 1;") on
// every action, in the same run, with the runner's settle pauses after scripts at 0.
//   plain_us_per_action   the list without events, over the action count
//   event_us_per_action   the list with the BeforeAction
//   added_us              the difference: what the event adds to an action
//   added_cpu_us          the same difference in the process's CPU time, which a machine busy
//                         with other work disturbs less than the wall clock
// Target: the event adds at most 20 us an action.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"
#include "EngineTestSupport.h"

using namespace Orvel;
using namespace KWEngineTest;

namespace {

constexpr int kActions = 10000;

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

void BM_ScriptEvent(benchmark::State& state) {
  InitEngineTests();
  RegScriptEngines();
  TTargetRunner::SetScriptSettleMs(0, 0);
  TTimes plain, event;
  for (auto _ : state) {
    plain = RunList(nullptr);
    event = RunList("var x = 1;");
  }
  state.counters["plain_us_per_action"] = plain.Wall * 1e6 / kActions;
  state.counters["event_us_per_action"] = event.Wall * 1e6 / kActions;
  state.counters["added_us"] = (event.Wall - plain.Wall) * 1e6 / kActions;
  state.counters["added_cpu_us"] = (event.Cpu - plain.Cpu) * 1e6 / kActions;
}

} // namespace

BENCHMARK(BM_ScriptEvent)->Iterations(1)->Unit(benchmark::kMillisecond);
