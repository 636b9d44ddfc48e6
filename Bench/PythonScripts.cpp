// Python scripts on the embedded interpreter: the cost of one run (fresh globals and builtins),
// of a call from Python into an automation object (the interpreter lock is released around it),
// and parallel branches that wait in a call: two branches of a 200 ms wait take about 200 ms of
// wall time, not 400 ("parallel/serial" near 0.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "Core/Orvel.Core.Init.h"
#include "Core/Scripting/Orvel.Core.Scripting.ManagedEngine.h"
#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Runtime.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

std::shared_ptr<TVariableNamespace> Variables() {
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetNameSpaceScope(vtProject);
  ns->AddVariable("MODE", "", btString, "", "release", false, false, false, "", "");
  return ns;
}

bool RunOnce(const std::string& script, const Variant& variables = Variant()) {
  TPythonRun run(TPythonOutput{});
  if (!variables.IsEmpty()) run.SetGlobal("KWVariables", variables);
  std::string error;
  return run.Execute(script, "Bench", error);
}

void BM_PythonRunOfOneStatement(benchmark::State& state) {
  InitializeCoreUnits();
  TPythonRuntime::EnsureStarted();
  for (auto _ : state)
    if (!RunOnce("x = 1")) state.SkipWithError("run failed");
}
BENCHMARK(BM_PythonRunOfOneStatement);

void BM_PythonCallsIntoAnAutomationObject(benchmark::State& state) {
  InitializeCoreUnits();
  Variant variables(std::static_pointer_cast<IInterface>(std::make_shared<TKWVariablesPSDispatch>(Variables())), true);
  for (auto _ : state)
    if (!RunOnce("for i in range(1000):\n  KWVariables.GetVariable('MODE')", variables)) state.SkipWithError("run failed");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PythonCallsIntoAnAutomationObject);

void BM_PythonParallelBranchesWaiting(benchmark::State& state) {
  InitializeCoreUnits();
  TPythonRuntime::EnsureStarted();
  const int branches = static_cast<int>(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < branches; ++i) threads.emplace_back([] { RunOnce("import time\ntime.sleep(0.2)\nprint('done')"); });
    for (auto& t : threads) t.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["parallel/serial"] = seconds / static_cast<double>(state.iterations()) / (0.2 * branches);
}
BENCHMARK(BM_PythonParallelBranchesWaiting)->Arg(2)->Arg(4)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
