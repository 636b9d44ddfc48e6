// Throughput of the message channels and the cost of reading properties as text.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "Core/Messaging/Orvel.Core.Messaging.Dispatchers.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

using namespace Orvel;

namespace {

// The handler adds to Count while the benchmark thread polls it, so the counter is atomic. Relaxed
// order is enough because no other data is handed over through it.
class TCounterTarget : public TMessageHandlerTable {
public:
  TCounterTarget() {
    On<TCoreActionPausingMessage>([this](const TCoreActionPausingMessage&) { Count.fetch_add(1, std::memory_order_relaxed); });
  }
  std::atomic<long> Count{0};
};

// A worker posts small records through a channel to one threaded dispatcher, as a build does.
void BM_PostThroughChannel(benchmark::State& state) {
  const long n = state.range(0);
  for (auto _ : state) {
    // Channel, target and dispatcher are new in each iteration, so Count starts at zero; their
    // setup and teardown are part of the measured time.
    auto channel = TMessageChannelFactory::CreateChannel();
    auto target = std::make_shared<TCounterTarget>();
    auto dispatcher = TMessageDispatcherFactory::CreateDispatcher();
    // Target and channel are connected before the worker starts. A message that went uncounted
    // would leave the wait below spinning forever.
    dispatcher->SetTarget(target);
    dispatcher->SetChannel(channel);
    std::thread worker([&] {
      auto queue = channel->GetQueue();
      for (long i = 0; i < n; ++i) queue.PostMessage(TCoreActionPausingMessage(static_cast<uint32_t>(i)));
    });
    // The join only shows that all n messages are posted; some may still be queued, so the loop
    // after it waits until the handler has counted them.
    worker.join();
    while (target->Count.load() < n) std::this_thread::yield();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
// Wall time is used because much of the work runs on other threads, which the benchmark thread's
// CPU time would miss.
BENCHMARK(BM_PostThroughChannel)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

namespace {

// Twenty plain properties of the common kinds.
class TTwentyFields : public TSerializableObject {
  ORVEL_CLASS(TTwentyFields, TSerializableObject)
public:
  int I0 = 1, I1 = 2, I2 = 3, I3 = 4, I4 = 5;
  double D0 = 0.5, D1 = 1.5, D2 = 2.5, D3 = 3.5, D4 = 4.5;
  std::string S0 = "a", S1 = "bb", S2 = "ccc", S3 = "dddd", S4 = "eeeee";
  bool B0 = true, B1 = false, B2 = true, B3 = false, B4 = true;
};

} // namespace

ORVEL_DEFINE_CLASS(TTwentyFields, b) {
  b.Prop("I0", &TTwentyFields::I0); b.Prop("I1", &TTwentyFields::I1); b.Prop("I2", &TTwentyFields::I2);
  b.Prop("I3", &TTwentyFields::I3); b.Prop("I4", &TTwentyFields::I4);
  b.Prop("D0", &TTwentyFields::D0); b.Prop("D1", &TTwentyFields::D1); b.Prop("D2", &TTwentyFields::D2);
  b.Prop("D3", &TTwentyFields::D3); b.Prop("D4", &TTwentyFields::D4);
  b.Prop("S0", &TTwentyFields::S0); b.Prop("S1", &TTwentyFields::S1); b.Prop("S2", &TTwentyFields::S2);
  b.Prop("S3", &TTwentyFields::S3); b.Prop("S4", &TTwentyFields::S4);
  b.Prop("B0", &TTwentyFields::B0); b.Prop("B1", &TTwentyFields::B1); b.Prop("B2", &TTwentyFields::B2);
  b.Prop("B3", &TTwentyFields::B3); b.Prop("B4", &TTwentyFields::B4);
}

namespace {

void BM_ReadTwentyPropertiesAsText(benchmark::State& state) {
  auto obj = MakeObject<TTwentyFields>();
  size_t total = 0;
  for (auto _ : state) {
    // Adding up the sizes gives every returned string a use, and DoNotOptimize keeps the sum
    // alive.
    for (const TPropInfo* p : obj->ClassType().Properties()) total += GetPropAsString(*obj, p).size();
  }
  benchmark::DoNotOptimize(total);
  // The 20 is written by hand: four kinds of five properties registered above. It must change with
  // them, or the reported rate is wrong.
  state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_ReadTwentyPropertiesAsText);

} // namespace
