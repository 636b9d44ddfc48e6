// Appending through the string builder stays amortised constant time, next to a plain
// std::string in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Classes.IStringBuilder.h"

namespace {

// Both cases run with the allocator warmed up: freeing one large block first lets glibc serve the
// later multi-megabyte buffers from the heap, instead of the first case alone paying for fresh
// mappings.
const bool kWarmAllocator = [] {
  auto block = std::make_unique<char[]>(16 << 20);
  benchmark::DoNotOptimize(block.get());
  return true;
}();

void BM_KWStringBuilderAddLine(benchmark::State& state) {
  for (auto _ : state) {
    auto sb = Orvel::CreateStringBuilder();
    for (int64_t i = 0; i < state.range(0); ++i) sb->AddLine("output line of a build tool");
    benchmark::DoNotOptimize(sb->AsString());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_KWStringBuilderAddLine)->Arg(1000)->Arg(100000);

void BM_StdStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string s;
    for (int64_t i = 0; i < state.range(0); ++i) {
      s += "output line of a build tool";
      s += "\r\n";
    }
    std::string text = s; // what AsString hands out
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StdStringAppend)->Arg(1000)->Arg(100000);

} // namespace
