// The File/Fileset Iterator of the KWFile package building its list with a recursive search for
// "*.cpp", side by side with `find DIR -name '*.cpp'` on the same tree in the same run. The
// "ratio" counter is the iterator's time over find's; the target is at most 1.5.
//
// The tree: 100,000 files (a quarter of them .cpp) in 5,000 folders, two levels deep, made under
// KW_BENCH_ITER_DIR (default: the temporary folder) and removed at the end. Both searches read
// the folders from the kernel's cache: the tree is walked once before timing starts.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFileBench.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 5000, kFilesPerFolder = 20;

fs::path WorkFolder() {
  const char* v = std::getenv("KW_BENCH_ITER_DIR");
  return fs::path(v && *v ? v : fs::temp_directory_path().string()) / ("kw-bench-iter-" + std::to_string(::getpid()));
}

// 50 folders of 100 folders each, every leaf holding 20 files of which 5 are .cpp.
void MakeTree(const fs::path& root) {
  for (int f = 0; f < kFolders; ++f) {
    const fs::path dir = root / ("g" + std::to_string(f / 100)) / ("d" + std::to_string(f % 100));
    fs::create_directories(dir);
    for (int n = 0; n < kFilesPerFolder; ++n)
      std::ofstream(dir / ("file" + std::to_string(n) + (n % 4 == 0 ? ".cpp" : ".h")));
  }
}

std::shared_ptr<TKWBaseIterator> NewIterator(const fs::path& root) {
  auto action = KWFileBench::NewAction("action.file.iterator");
  SetPropAsString(*action, "FileSpec", (root / "*.cpp").string());
  SetPropAsString(*action, "Recurse", "True");
  return std::dynamic_pointer_cast<TKWBaseIterator>(action);
}

void BM_RecursiveSearch(benchmark::State& state) {
  const fs::path work = WorkFolder();
  fs::remove_all(work);
  MakeTree(work);
  auto iterator = NewIterator(work);
  const std::string find = "find '" + work.string() + "' -name '*.cpp' > /dev/null";
  if (std::system(find.c_str()) != 0) throw Exception("find failed"); // warms the cache
  double iteratorTotal = 0, findTotal = 0;
  int found = 0;
  for (auto _ : state) {
    double a = KWFileBench::Seconds([&] {
      iterator->Reset();
      if (!iterator->BeforeFirstIteration()) throw Exception("the search failed");
    });
    found = iterator->GetIterationCount();
    double f = KWFileBench::Seconds([&] {
      if (std::system(find.c_str()) != 0) throw Exception("find failed");
    });
    iteratorTotal += a;
    findTotal += f;
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["files"] = benchmark::Counter(found);
  state.counters["iterator_ms"] = benchmark::Counter(iteratorTotal * 1000 / runs);
  state.counters["find_ms"] = benchmark::Counter(findTotal * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(iteratorTotal / findTotal);
  fs::remove_all(work);
}
BENCHMARK(BM_RecursiveSearch)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
