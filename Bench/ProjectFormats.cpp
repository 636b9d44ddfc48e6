// Load and save of a generated project of 10,000 actions in each project format: the text
// format (".kwp8"), the XML format (".kwx8") and the zipped text format (".kwz8", through a
// file). Throughput is the size of the file per second. The zip limits: the refusal of a zip
// bomb (1 GiB of zeros) and the unpacking of a large member, with the peak memory each needs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.Zip.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.XML.h"
#include "Core/Project/Formats/Orvel.Core.ZipStreams.h"
#include "Core/ProjectFormats/FormatTestTree.h"
#include "Core/ProjectFormats/ZeroArchive.h"

using namespace Orvel;
using namespace KWFmtTest;

namespace {

// Times a save and a load for each of three formats over one generated project, then measures time
// and peak memory on two archives of zeros. The project and its text and XML bytes are built on
// first call and kept for the whole run, and TempFile() puts the files in one directory.
// FileEncoding() and the unpack limits are state outside these functions, so a benchmark that
// depends on them sets them itself.
constexpr int cActions = 10000;

const std::shared_ptr<TFmtProject>& Project() {
  static auto project = MakeLargeProject(cActions);
  return project;
}

std::string TextBytes() {
  static std::string bytes = TDSLWriter().SaveToString(Project(), TEncoding::UTF8());
  return bytes;
}

std::string XMLBytes() {
  static std::string bytes = [] {
    FileEncoding() = "UTF-8";
    TXMLWriter writer;
    writer.WriteProject(Project());
    writer.SetPrettyFormat(true);
    return writer.SaveToBytes();
  }();
  return bytes;
}

std::string TempFile(const char* name) {
  static std::string dir = [] {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/kw-bench-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  return dir + "/" + name;
}

void TextSave(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TDSLWriter().SaveToString(Project(), TEncoding::UTF8()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TextBytes().size()));
}

void TextLoad(benchmark::State& state) {
  std::string bytes = TextBytes();
  for (auto _ : state) {
    // A fresh stream for each pass, because the previous one has been read; copying the bytes into
    // it is part of the timed work.
    std::istringstream in(bytes);
    benchmark::DoNotOptimize(TDSLReader(&TFmtProject::StaticClassInfo()).LoadFromStream(in));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void XMLSave(benchmark::State& state) {
  // Needed here although XMLBytes() sets it too: that function is first called after the loop,
  // when the timed writes are done.
  FileEncoding() = "UTF-8";
  for (auto _ : state) {
    TXMLWriter writer;
    writer.WriteProject(Project());
    writer.SetPrettyFormat(true);
    benchmark::DoNotOptimize(writer.SaveToBytes());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(XMLBytes().size()));
}

void XMLLoad(benchmark::State& state) {
  std::string bytes = XMLBytes();
  for (auto _ : state) {
    TXMLReader reader;
    reader.SetRootClass(&TFmtProject::StaticClassInfo());
    std::istringstream in(bytes);
    reader.LoadFromStream(in);
    benchmark::DoNotOptimize(reader.Deserialize(nullptr));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void ZipSave(benchmark::State& state) {
  std::string file = TempFile("bench.kwz8");
  TCompressedProjectWriter writer(std::make_shared<TDSLProjectWriter>());
  for (auto _ : state) writer.WriteToFile(Project(), file, TEncoding::UTF8());
  // Counts the uncompressed text, not the zip's own size, so the figure compares directly with
  // TextSave.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TextBytes().size()));
}

void ZipLoad(benchmark::State& state) {
  // Writes its own file before the loop, so it works when ZipSave is filtered out and the write is
  // not timed.
  std::string file = TempFile("bench-load.kwz8");
  TCompressedProjectWriter(std::make_shared<TDSLProjectWriter>()).WriteToFile(Project(), file, TEncoding::UTF8());
  TZipProjectReader reader(std::make_shared<TDSLProjectReader>(kw8, &TFmtProject::StaticClassInfo()));
  for (auto _ : state) benchmark::DoNotOptimize(reader.LoadFromFile(file));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(TextBytes().size()));
}

// A figure of /proc/self/status in MiB ("VmHWM" is the peak resident size, "VmRSS" the present one).
double StatusMiB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  // A line reads like "VmRSS:   262144 kB". The key with its colon must start the line; strtod
  // then skips the blanks and stops at the unit, so 262144 gives 256. A key that is not found
  // gives 0.
  while (std::getline(in, line))
    if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024;
  return 0;
}

// Runs `work` for every iteration and reports the peak memory it needed above what the process
// held before (writing 5 to clear_refs resets the peak).
template <class F>
void WithPeakMemory(benchmark::State& state, F work) {
  // The temporary stream closes at the end of this statement, which flushes the write, so the peak
  // is reset before the starting size is read.
  std::ofstream("/proc/self/clear_refs") << "5";
  double before = StatusMiB("VmRSS");
  for (auto _ : state) work();
  // The peak is not reset between passes, so this is the highest point of the whole loop. With 80
  // MiB held before and a peak of 345, it reports 265.
  state.counters["peak_MiB"] = StatusMiB("VmHWM") - before;
}

void ZipBombRefused(benchmark::State& state) {
  // The library may call this function several times while it settles the iteration count; the
  // static writes the archive once, before the memory measurement starts.
  static const std::string file = [] {
    std::string f = TempFile("bomb.kwz8");
    WriteZeroArchive(f, 1024 * MiB);
    return f;
  }();
  TZipProjectReader reader(std::make_shared<TDSLProjectReader>(kw8, &TFmtProject::StaticClassInfo()));
  WithPeakMemory(state, [&] {
    // The exception is the expected outcome and ends the pass quietly; a normal return is what
    // marks the benchmark as failed.
    try {
      reader.LoadFromFile(file);
      state.SkipWithError("the bomb was not refused");
    } catch (const Exception&) {
    }
  });
}

void ZipUnpackLargeMember(benchmark::State& state) {
  const uint64_t size = 200 * MiB;
  static const std::string file = [&] {
    std::string f = TempFile("large.kwz8");
    WriteZeroArchive(f, size);
    return f;
  }();
  TZipUnpackLimits saved = TKWProjectZipToStream::UnpackLimits();
  // The limits are static to the class, not held by one stream, so they are set before the stream
  // is made. The 200 MiB member fits under 256 MiB.
  TKWProjectZipToStream::SetUnpackLimits({256 * MiB, 0});
  WithPeakMemory(state, [&] {
    std::string content;
    NewProjectZipStream()->UnzipFromFile(file, kw8, content);
    if (content.size() != size) state.SkipWithError("the member did not unpack whole");
  });
  // Puts the former limits back, so whatever runs later in this process does not inherit the ones
  // set above.
  TKWProjectZipToStream::SetUnpackLimits(saved);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

} // namespace

BENCHMARK(TextSave)->Unit(benchmark::kMillisecond);
BENCHMARK(TextLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLSave)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipSave)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipBombRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(ZipUnpackLargeMember)->Unit(benchmark::kMillisecond)->Iterations(3);
