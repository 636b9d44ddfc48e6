// Image Manipulation of the KWFile package resizing a 24-megapixel JPEG (6000 × 4000) to 1600
// pixels wide, side by side with `convert -filter Triangle -resize 1600x` on the same file in
// the same run, and `vips resize` for reference. The "ratio" counter is the action's time over
// convert's; "vips_ratio" the action's over vips's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "KWFileBench.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

void BM_ResizeBesideConvert(benchmark::State& state) {
  const fs::path work = fs::temp_directory_path() / ("kw-bench-image-" + std::to_string(::getpid()));
  fs::create_directories(work / "out");
  const std::string in = (work / "photo.jpg").string();
  KWFileBench::Tool("convert -size 6000x4000 plasma:fractal -seed 1 -quality 90 '" + in + "'");
  auto action = KWFileBench::NewAction("action.image.manipulate");
  SetPropAsString(*action, "InputFilename", in);
  SetPropAsString(*action, "OutputDir", (work / "out").string());
  SetPropAsString(*action, "FailIfFileExistsInDir", "False");
  SetPropAsString(*action, "ResizeImage", "PixelResize");
  SetPropAsString(*action, "ResizePixelWidth", "1600");
  SetPropAsString(*action, "ResizeAlgorithm", "rfTriangle");
  const std::string convert = "convert '" + in + "' -filter Triangle -resize 1600x '" + (work / "convert.jpg").string() + "'";
  const std::string vips = "vips resize '" + in + "' '" + (work / "vips.jpg").string() + "' 0.26666667";
  KWFileBench::Tool(convert); // into the page cache
  double a = 0, c = 0, v = 0;
  for (auto _ : state) {
    const double one = KWFileBench::Seconds([&] {
      if (!action->Execute()) throw Exception("Image Manipulation failed");
    });
    a += one;
    c += KWFileBench::Tool(convert);
    v += KWFileBench::Tool(vips);
    state.SetIterationTime(one);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["action_ms"] = benchmark::Counter(a * 1000 / runs);
  state.counters["convert_ms"] = benchmark::Counter(c * 1000 / runs);
  state.counters["vips_ms"] = benchmark::Counter(v * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(a / c);
  state.counters["vips_ratio"] = benchmark::Counter(a / v);
  fs::remove_all(work);
}
BENCHMARK(BM_ResizeBesideConvert)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
