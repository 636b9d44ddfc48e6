// Running /bin/true 1,000 times through the process layer the way program-running actions do
// (stdout and stderr redirected, output delivered to a line callback), side by side in one run
// with a bash loop that runs /bin/true 1,000 times. The "ratio" counter is the layer's time over
// the loop's; the target is at most 1.1.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>

#include "Core/Process/Orvel.Core.Process.Impl.h"

using namespace Orvel;

namespace {

constexpr int kRuns = 1000;

// Counts the output it receives, as an action's logging would see it.
class TCountingCallback : public virtual IStdIOCallback {
public:
  bool RequiresSync() override { return false; }
  void OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) override { Bytes += text.size(); }
  void OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) override { Bytes += text.size(); }
  std::atomic<size_t> Bytes{0};
};

double LayerSeconds(const std::shared_ptr<TCountingCallback>& callback) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    auto process = MakeObject<TKWProcess>();
    process->SetExecutable("/bin/true");
    process->SetRedirectStdOut(true);
    process->SetRedirectStdErr(true);
    process->SetCallBack(callback);
    if (process->Execute() != 0) throw Exception("/bin/true failed");
    process->SetCallBack(nullptr);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double BashLoopSeconds() {
  auto start = std::chrono::steady_clock::now();
  auto process = MakeObject<TKWProcess>();
  process->SetExecutable("/bin/bash");
  process->SetParams("-c \"for ((i = 0; i < " + std::to_string(kRuns) + "; i++)); do /bin/true; done\"");
  process->SetRedirectStdOut(true);
  TStringList output;
  if (process->Execute(output) != 0) throw Exception("bash loop failed");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RunTrueWithCallbackCapture(benchmark::State& state) {
  auto callback = std::make_shared<TCountingCallback>();
  double layer = 0, bash = 0;
  for (auto _ : state) {
    double l = LayerSeconds(callback);
    double b = BashLoopSeconds();
    layer += l;
    bash += b;
    state.SetIterationTime(l);
  }
  state.counters["layer_ms"] = benchmark::Counter(layer * 1000 / static_cast<double>(state.iterations()));
  state.counters["bash_ms"] = benchmark::Counter(bash * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(layer / bash);
}
BENCHMARK(BM_RunTrueWithCallbackCapture)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
