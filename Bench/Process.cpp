// The cost of running a program through the process layer: 1,000 runs of /bin/true with output
// capture, side by side with a bash loop that runs /bin/true 1,000 times. The "ratio" counter is
// the layer's time over the loop's; the target is at most 1.1.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Core/Process/Orvel.Core.Process.Impl.h"

using namespace Orvel;

namespace {

constexpr int kRuns = 1000;

double LayerSeconds() {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    auto process = MakeObject<TKWProcess>();
    process->SetExecutable("/bin/true");
    TStringList output;
    if (process->Execute(output) != 0) throw Exception("/bin/true failed");
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BashLoopSeconds() {
  auto start = std::chrono::steady_clock::now();
  auto process = MakeObject<TKWProcess>();
  process->SetExecutable("/bin/bash");
  process->SetParams("-c \"for ((i = 0; i < " + std::to_string(kRuns) + "; i++)); do /bin/true; done\"");
  TStringList output;
  if (process->Execute(output) != 0) throw Exception("bash loop failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ThousandRunsOfTrue(benchmark::State& state) {
  double layer = 0, bash = 0;
  for (auto _ : state) {
    double l = LayerSeconds();
    double b = BashLoopSeconds();
    layer += l;
    bash += b;
    state.SetIterationTime(l);
  }
  state.counters["layer_ms"] = benchmark::Counter(layer * 1000 / static_cast<double>(state.iterations()));
  state.counters["bash_ms"] = benchmark::Counter(bash * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(layer / bash);
}
BENCHMARK(BM_ThousandRunsOfTrue)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
