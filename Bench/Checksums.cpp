// Calculate File CRC32 and Calculate File MD5 of the KWFile package on one generated file, side
// by side with `rhash --crc32` and `md5sum` on the same file in the same run. The "ratio"
// counters are the action's time over the tool's.
//
// The file's size is KW_BENCH_SUM_MB megabytes (default 1024); it is made in the temporary
// folder, read once before timing so every reader finds it in the page cache, and removed at
// the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFileBench.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

size_t Megabytes() { return KWFileBench::Megabytes("KW_BENCH_SUM_MB", 1024); }

struct TBigFile {
  TBigFile() {
    fs::create_directories(File.parent_path());
    std::mt19937_64 random(3);
    std::string block(1 << 20, '\0');
    std::ofstream out(File, std::ios::binary);
    for (size_t m = 0; m < Megabytes(); ++m) {
      for (size_t i = 0; i + 8 <= block.size(); i += 8) {
        const uint64_t v = random();
        std::memcpy(&block[i], &v, 8);
      }
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
  }
  ~TBigFile() { fs::remove_all(File.parent_path()); }
  fs::path File = fs::temp_directory_path() / ("kw-bench-sum-" + std::to_string(::getpid())) / "big.bin";
};

void Compare(benchmark::State& state, const char* stored, const std::string& tool, const char* toolName) {
  TBigFile big;
  auto action = KWFileBench::NewAction(stored);
  SetPropAsString(*action, "FileName", big.File.string());
  KWFileBench::Beside(state, *action, tool + " '" + big.File.string() + "' > /dev/null", toolName, Megabytes());
}

void BM_CRC32BesideRhash(benchmark::State& state) { Compare(state, "action.file.crc", "rhash --crc32", "rhash"); }
BENCHMARK(BM_CRC32BesideRhash)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MD5BesideMd5sum(benchmark::State& state) { Compare(state, "action.file.hash.md5", "md5sum", "md5sum"); }
BENCHMARK(BM_MD5BesideMd5sum)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
