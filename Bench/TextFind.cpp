// Text Find / Replace of the KWFile package on a generated text file, side by side with grep
// and sed on the same file in the same run: counting a word beside `grep -c` and replacing it
// into a new file beside `sed 's/…/…/g'` (its output synced, as the action's is). The "ratio" counters are the action's time over the
// tool's.
//
// The file's size is KW_BENCH_TEXT_MB megabytes (default 200); it is made in the temporary
// folder and removed at the end. Every tenth line holds the word once.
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

size_t Megabytes() { return KWFileBench::Megabytes("KW_BENCH_TEXT_MB", 200); }

fs::path Work() { return fs::temp_directory_path() / ("kw-bench-text-" + std::to_string(::getpid())); }

void MakeText(const fs::path& file, size_t megabytes) {
  const char* words[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "theta", "kappa", "lambda", "sigma"};
  std::mt19937 random(7);
  std::ofstream out(file, std::ios::binary);
  std::string line;
  size_t total = 0;
  for (size_t n = 0; total < (megabytes << 20); ++n) {
    line.clear();
    for (int w = 0; w < 12; ++w) {
      line += words[random() % 10];
      line += ' ';
    }
    if (n % 10 == 0) line += "needle ";
    line += "\r\n";
    out << line;
    total += line.size();
  }
}

struct TTextFile {
  TTextFile() {
    fs::create_directories(Work());
    MakeText(File, Megabytes());
  }
  ~TTextFile() { fs::remove_all(Work()); }
  fs::path File = Work() / "text.txt";
};

void BM_CountWordBesideGrep(benchmark::State& state) {
  TTextFile text;
  auto action = KWFileBench::NewAction("action.text.findreplace");
  SetPropAsString(*action, "SourcePath", text.File.string());
  SetPropAsString(*action, "SearchString", "needle");
  // Not into /dev/null: GNU grep stops at the first match when its output goes nowhere.
  KWFileBench::Beside(state, *action, "grep -c needle '" + text.File.string() + "' > '" + (Work() / "count").string() + "'", "grep", Megabytes());
}
BENCHMARK(BM_CountWordBesideGrep)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_ReplaceWordBesideSed(benchmark::State& state) {
  TTextFile text;
  auto action = KWFileBench::NewAction("action.text.findreplace");
  SetPropAsString(*action, "SourcePath", text.File.string());
  SetPropAsString(*action, "SearchString", "needle");
  SetPropAsString(*action, "ReplacementText", "pin");
  SetPropAsString(*action, "ReplacementMode", "trDestinationFile");
  SetPropAsString(*action, "DestinationFile", (Work() / "action.txt").string());
  // The action writes a temporary file, syncs it to disk and renames it over the target, so that a
  // crash never leaves a half-written file; sed's output is synced too, so both pay for the disk.
  const std::string sedOut = (Work() / "sed.txt").string();
  KWFileBench::Beside(state, *action, "sed 's/needle/pin/g' '" + text.File.string() + "' > '" + sedOut + "' && sync '" + sedOut + "'",
                      "sed", Megabytes());
}
BENCHMARK(BM_ReplaceWordBesideSed)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
