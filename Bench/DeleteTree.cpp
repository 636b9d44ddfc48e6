// Delete Directory of the KWFile package with DeleteTree on a generated tree, side by side with
// `rm -rf` of an identical tree in the same run. The "ratio" counter is the action's time over
// rm's; the target is at most 1.5.
//
// The tree: 10,000 small files in 500 folders (two levels: 25 folders of 20), made under
// KW_BENCH_DELETE_DIR (default: the temporary folder). Each iteration makes both trees afresh and
// syncs before each deletion, so neither pays for the making of the trees or the other's
// write-back.
//
// Measured (15 cores, other builds running, a slow virtual disk, so the times swing): the action
// 24.0 s against rm's 19.1 s per tree (the average of three), ratio 1.26; a second run 12.9 s
// against 12.4 s, ratio 1.04.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFileBench.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

constexpr int kFolders = 500, kFiles = 10000;

fs::path WorkFolder() {
  const char* v = std::getenv("KW_BENCH_DELETE_DIR");
  return fs::path(v && *v ? v : fs::temp_directory_path().string()) / ("kw-bench-delete-" + std::to_string(::getpid()));
}

void MakeTree(const fs::path& root) {
  const std::string text(200, 'x');
  char name[32];
  for (int d = 0; d < kFolders; ++d) {
    std::snprintf(name, sizeof name, "a%d/b%d", d / 20, d % 20);
    const fs::path dir = root / name;
    fs::create_directories(dir);
    for (int f = 0; f < kFiles / kFolders; ++f) {
      std::snprintf(name, sizeof name, "file%d.txt", f);
      std::ofstream(dir / name) << text;
    }
  }
}

std::shared_ptr<TKWAction> NewDeleteAction(const fs::path& dir) {
  auto action = KWFileBench::NewAction("action.directory.delete");
  SetPropAsString(*action, "FileOrDirectory", dir.string());
  SetPropAsString(*action, "DeleteTree", "True");
  return action;
}

void BM_DeleteTree(benchmark::State& state) {
  const fs::path work = WorkFolder(), byAction = work / "action", byRm = work / "rm";
  fs::remove_all(work);
  auto action = NewDeleteAction(byAction);
  const std::string rm = "rm -rf '" + byRm.string() + "'";
  double actionTotal = 0, rmTotal = 0;
  for (auto _ : state) {
    MakeTree(byAction);
    MakeTree(byRm);
    ::sync();
    double a = KWFileBench::Seconds([&] {
      if (!action->Execute() || fs::exists(byAction)) throw Exception("Delete Directory failed");
    });
    ::sync();
    double r = KWFileBench::Seconds([&] {
      if (std::system(rm.c_str()) != 0 || fs::exists(byRm)) throw Exception("rm failed");
    });
    actionTotal += a;
    rmTotal += r;
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["files"] = benchmark::Counter(kFiles);
  state.counters["action_ms"] = benchmark::Counter(actionTotal * 1000 / runs);
  state.counters["rm_ms"] = benchmark::Counter(rmTotal * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(actionTotal / rmTotal);
  fs::remove_all(work);
}
BENCHMARK(BM_DeleteTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
