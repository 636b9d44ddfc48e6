// Copy File(s) of the KWFile package copying a generated tree, side by side with
// `cp -r --preserve=timestamps` on the same tree in the same run. The "ratio" counter is the
// action's time over cp's.
//
// The tree's size is KW_BENCH_COPY_MB megabytes (default 64, a few seconds). The 1 GB case:
//   KW_BENCH_COPY_MB=1024 build-bench/bin/Bench.CopyFiles
// The tree is made under KW_BENCH_COPY_DIR (default: the temporary folder) and removed at the end;
// the 1 GB case needs about 3 GB free there (the source and both copies) and runs in under half a
// minute. Each iteration removes both copies and syncs before each copy, so neither pays for the
// other's write-back; both read the source from the page cache.
//
// Measured with KW_BENCH_COPY_MB=1024 (about 980 files of 1 KB to 4 MB in 120 folders; 15 cores,
// ext4 on a virtual disk, other builds running): the action 444 ms against cp's 479 ms, ratio
// 0.93 (a second run: 653 ms against 742 ms, 0.88). The target is a ratio of at most 1.1.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFileBench.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

size_t TreeMegabytes() {
  const char* v = std::getenv("KW_BENCH_COPY_MB");
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? static_cast<size_t>(n) : 64;
}

fs::path WorkFolder() {
  const char* v = std::getenv("KW_BENCH_COPY_DIR");
  return fs::path(v && *v ? v : fs::temp_directory_path().string()) / ("kw-bench-copy-" + std::to_string(::getpid()));
}

// A tree of folders three deep holding files from 1 KB to 4 MB, about `megabytes` in all.
void MakeTree(const fs::path& root, size_t megabytes) {
  std::mt19937 random(42);
  const size_t sizes[] = {1u << 10, 16u << 10, 256u << 10, 1u << 20, 4u << 20};
  std::string block(4u << 20, '\0');
  for (auto& c : block) c = static_cast<char>(random());
  size_t total = 0, n = 0;
  const size_t limit = megabytes << 20;
  while (total < limit) {
    fs::path dir = root / ("d" + std::to_string(n % 8)) / ("e" + std::to_string(n % 5)) / ("f" + std::to_string(n % 3));
    fs::create_directories(dir);
    size_t size = std::min(sizes[n % 5], limit - total);
    std::ofstream(dir / ("file" + std::to_string(n) + ".bin"), std::ios::binary).write(block.data(), static_cast<std::streamsize>(size));
    total += size;
    ++n;
  }
}

std::shared_ptr<TKWAction> NewCopyAction(const fs::path& source, const fs::path& target) {
  auto action = KWFileBench::NewAction("action.files.copy");
  SetPropAsString(*action, "FileSpec", (source / "*").string());
  SetPropAsString(*action, "Target", target.string());
  SetPropAsString(*action, "Recurse", "True");
  SetPropAsString(*action, "Force", "True");
  SetPropAsString(*action, "LogFilesAffected", "False");
  return action;
}

void BM_CopyTree(benchmark::State& state) {
  const fs::path work = WorkFolder(), source = work / "src", byAction = work / "action", byCp = work / "cp";
  fs::remove_all(work);
  MakeTree(source, TreeMegabytes());
  auto action = NewCopyAction(source, byAction);
  const std::string cp = "cp -r --preserve=timestamps '" + source.string() + "' '" + byCp.string() + "'";
  double actionTotal = 0, cpTotal = 0;
  for (auto _ : state) {
    fs::remove_all(byAction);
    fs::remove_all(byCp);
    ::sync(); // neither copy pays for the other's write-back
    double a = KWFileBench::Seconds([&] {
      if (!action->Execute()) throw Exception("Copy File(s) failed");
    });
    ::sync();
    double c = KWFileBench::Seconds([&] {
      if (std::system(cp.c_str()) != 0) throw Exception("cp failed");
    });
    actionTotal += a;
    cpTotal += c;
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB"] = benchmark::Counter(static_cast<double>(TreeMegabytes()));
  state.counters["action_ms"] = benchmark::Counter(actionTotal * 1000 / runs);
  state.counters["cp_ms"] = benchmark::Counter(cpTotal * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(actionTotal / cpTotal);
  fs::remove_all(work);
}
BENCHMARK(BM_CopyTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
