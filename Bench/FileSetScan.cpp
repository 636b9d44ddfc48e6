// Recursive "*.cpp" scan of a generated tree of 100,000 files in 5,000 folders, measured side by
// side with find(1) over the same tree.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/FileSets/Orvel.Core.FileSets.Scan.h"

namespace fs = std::filesystem;
using namespace Orvel;

namespace {

// The tree is built once, on the first call, and both benchmarks share it. Each calls this ahead
// of its loop, so the making of the files is not timed.
const fs::path& Tree() {
  static fs::path root = [] {
    fs::path r = fs::temp_directory_path() / ("kw-bench-fileset-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would otherwise add its files to the
    // count.
    fs::remove_all(r);
    // 50 top folders x 100 sub-folders = 5,000 folders, 20 files each = 100,000 files.
    for (int a = 0; a < 50; ++a)
      for (int b = 0; b < 100; ++b) {
        fs::path d = r / ("d" + std::to_string(a)) / ("s" + std::to_string(b));
        fs::create_directories(d);
        // Empty files; f = 0, 4, 8, 12 and 16 get .cpp, so 5 of 20 per folder, 25,000 in the tree.
        for (int f = 0; f < 20; ++f) std::ofstream(d / ("f" + std::to_string(f) + (f % 4 == 0 ? ".cpp" : ".h")));
      }
    std::atexit([] { fs::remove_all(Tree()); });
    return r;
  }();
  return root;
}

void BM_FileSetScanCpp(benchmark::State& state) {
  TScanRequest req;
  req.BaseDirectory = Tree().string();
  req.Include = {{"*.cpp", true, TIncludedAttributes::FilesOnly}};
  size_t found = 0;
  for (auto _ : state) {
    // A fresh result per pass, so its making and release are timed too.
    TScanResult res;
    ScanFileSet(req, res);
    found = res.Entries.size();
    benchmark::DoNotOptimize(res);
  }
  state.counters["files"] = double(found);
}
BENCHMARK(BM_FileSetScanCpp)->Unit(benchmark::kMillisecond);

// Compare wall times: each pass includes starting a shell, and the CPU column leaves out child
// processes.
void BM_FindNameCpp(benchmark::State& state) {
  std::string cmd = "find '" + Tree().string() + "' -name '*.cpp' > /dev/null";
  for (auto _ : state) {
    int rc = std::system(cmd.c_str());
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_FindNameCpp)->Unit(benchmark::kMillisecond);

} // namespace
