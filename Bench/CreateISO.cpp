// The disc-burning package's images of a generated tree, each side by side with a program doing
// the same on the same tree in the same run; the "ratio" counter is the action's time over the
// program's, the target at most 1.1 for each:
// - Create ISO beside `xorriso -as mkisofs -J`;
// - Create ISO with UDF (the ISO 9660 + Joliet + UDF bridge genisoimage writes) beside
//   `genisoimage -udf -J`, whose image is flushed to disk in its time, as the action's is;
// - Burn CD/DVD onto a "stdio:" pseudo-drive with Full verification (MD5 tags written and read
//   back) beside xorriso writing the tree with MD5 tags and `-check_media` finding them matched.
//
// The tree's size is KW_BENCH_ISO_MB megabytes (default 512). It is made under KW_BENCH_ISO_DIR
// (default: the temporary folder) and removed at the end; it needs about three times its size
// free there (the tree and both images). Each iteration removes both images and syncs before
// each build, so neither pays for the other's write-back; both read the tree from the page cache.
//
// Measured with the default 512 MB (about 490 files of 1 KB to 4 MB in 120 folders; ext4 on a
// virtual disk, other builds running): the action 2794 ms against xorriso's 3191 ms, ratio 0.88
// (a second run: 2450 ms against 2751 ms, 0.89). The action flushes its image to disk before the
// rename and xorriso does not; write-back is started as the image is written, so that flush
// costs little. Before that (one flush at the end, 1 MB reads, libisofs's 2 MB ring buffer) the
// ratio was 1.31.
//
// UDF and the verified burn, same tree, a busier machine: on ext4 the UDF image took 1324 ms
// against genisoimage's 1569 ms (0.84; the plain ISO in that run 0.94), the verified burn 3335 ms
// against xorriso's 5235 ms (0.64). genisoimage writes straight into the action's temporary file:
// copied from its output through a pipe, the UDF ratio was 2.5 on ext4 and 1.9 in tmpfs. In tmpfs
// (KW_BENCH_ISO_DIR=/dev/shm/...), where flushing costs nothing, UDF stays at 1.33: the program's
// dry run that sizes the image before it is written (the size is logged and checked first) and
// the tree built through libisofs are what the action adds there.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "KWCDBurnerActions.h"
#include "KWCDOptions.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

size_t TreeMegabytes() {
  const char* v = std::getenv("KW_BENCH_ISO_MB");
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? static_cast<size_t>(n) : 512;
}

fs::path WorkFolder() {
  const char* v = std::getenv("KW_BENCH_ISO_DIR");
  return fs::path(v && *v ? v : fs::temp_directory_path().string()) / ("kw-bench-iso-" + std::to_string(::getpid()));
}

// Folders three deep holding files from 1 KB to 4 MB, about `megabytes` in all.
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

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the action and the program on the same tree, each after both outputs were removed and the
// disc synced, and reports their times and ratio. `check` runs after the program, in its time.
void Compare(benchmark::State& state, const std::shared_ptr<TKWAction>& action, const std::vector<fs::path>& outputs,
             const std::string& program, const std::string& check = "") {
  double actionTotal = 0, programTotal = 0;
  for (auto _ : state) {
    for (const auto& o : outputs) fs::remove(o);
    ::sync();
    double a = Seconds([&] {
      if (!action->Execute()) throw Exception(action->GetActionName() + " failed");
    });
    ::sync();
    double x = Seconds([&] {
      if (std::system(program.c_str()) != 0) throw Exception("failed: " + program);
      if (!check.empty() && std::system(check.c_str()) != 0) throw Exception("failed: " + check);
    });
    actionTotal += a;
    programTotal += x;
    state.SetIterationTime(a);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB"] = benchmark::Counter(static_cast<double>(TreeMegabytes()));
  state.counters["action_ms"] = benchmark::Counter(actionTotal * 1000 / runs);
  state.counters["program_ms"] = benchmark::Counter(programTotal * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(actionTotal / programTotal);
}

// The generated tree and an action of the package below a root with a variable namespace.
struct TTree {
  fs::path Work = WorkFolder(), Source = Work / "src";
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  TTree() {
    InitCore();
    fs::remove_all(Work);
    MakeTree(Source, TreeMegabytes());
    Root->SetVariableNameSpace(NewVariableNamespace());
  }
  ~TTree() { fs::remove_all(Work); }
  std::string Selection() const { return "\"FOLDER\",\"0\",\"" + Source.string() + "\",\"*.*\",\"YES\",\"\\\",\"NO\""; }
  std::shared_ptr<TKWCDCreateISOAction> CreateIso(const fs::path& file) const {
    auto action = MakeObject<TKWCDCreateISOAction>();
    action->SetParent(Root);
    action->FISOFile = file.string();
    action->FFileListStr.Add(Selection());
    return action;
  }
  std::string Quoted(const fs::path& p) const { return "'" + p.string() + "'"; }
};

void BM_CreateIsoOfTree(benchmark::State& state) {
  TTree tree;
  const fs::path byAction = tree.Work / "action.iso", byXorriso = tree.Work / "xorriso.iso";
  Compare(state, tree.CreateIso(byAction), {byAction, byXorriso},
          "xorriso -as mkisofs -J -quiet -o " + tree.Quoted(byXorriso) + " " + tree.Quoted(tree.Source) + " 2>/dev/null");
}
BENCHMARK(BM_CreateIsoOfTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The UDF bridge image (UDF with Joliet) beside genisoimage's on the same tree.
void BM_CreateUdfImageOfTree(benchmark::State& state) {
  TTree tree;
  const fs::path byAction = tree.Work / "action.iso", byProgram = tree.Work / "genisoimage.iso";
  auto action = tree.CreateIso(byAction);
  action->FUDFFS = true;
  Compare(state, action, {byAction, byProgram},
          "genisoimage -quiet -udf -J -iso-level 2 -input-charset utf-8 -o " + tree.Quoted(byProgram) + " " +
              tree.Quoted(tree.Source) + " 2>/dev/null",
          // The action's image is on disk when it ends; the program's is flushed in its time too.
          "sync " + tree.Quoted(byProgram));
}
BENCHMARK(BM_CreateUdfImageOfTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Burn files onto a "stdio:" pseudo-drive with Full verification (the session with MD5 tags,
// read back) beside xorriso writing the same tree with MD5 tags and checking them.
void BM_VerifiedImageOfTree(benchmark::State& state) {
  TTree tree;
  const fs::path byAction = tree.Work / "action.iso", byXorriso = tree.Work / "xorriso.iso";
  RegisterCDOptions();
  TStringList aliases, burners;
  aliases.Add("Bench");
  burners.Add("stdio:" + byAction.string() + " WARP DRIVE");
  CDOptions()->SetBurnerAliases(aliases);
  CDOptions()->SetBurnerList(burners);
  auto action = MakeObject<TKWCDBurnCDAction>();
  action->SetParent(tree.Root);
  action->FCDBurner = "Bench";
  action->FBurnVerificationLevel = Full;
  action->FFileListStr.Add(tree.Selection());
  const std::string out = "stdio:" + byXorriso.string();
  Compare(state, action, {byAction, byXorriso},
          "xorriso -md5 on -joliet on -outdev '" + out + "' -map " + tree.Quoted(tree.Source) + " / -commit >/dev/null 2>&1",
          "xorriso -md5 on -indev '" + out + "' -check_media -- 2>&1 | grep -q md5_match");
}
BENCHMARK(BM_VerifiedImageOfTree)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
