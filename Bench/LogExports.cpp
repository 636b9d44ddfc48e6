// Exports of a big build: a generated build of 100,000 actions (Bench.LogExports' own archive)
// exported to XML, to text, and to HTML in both shipped styles the way the application does it
// (the XML export, then the transformer over that file). Each export runs in a forked process of
// its own, so "peak_MB" is that export's peak resident size (VmHWM) and "grown_MB" what it added to
// the process it started in; "s" is its wall time and "MB" the size of what it wrote. The target
// for HTML is a peak under 200 MB: memory must not follow the size of the build.
//
// The nested build: 20 action lists of 50 groups each; every group holds 99 actions, so 100,000
// actions and 1,020 lists. Each action writes two messages, every tenth a message group, every
// 97th fails (its error ignored), every 50th is hidden. The wide build: 100,000 actions in one
// list, two messages each (the level an exporter that reads each level whole would hold).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Core/Logging/Orvel.Core.Logging.ArchiveDB.h"
#include "Core/Logging/Orvel.Core.Logging.Transformer.h"

using namespace Orvel;

namespace {

using TClock = std::chrono::steady_clock;

// The archives and exports of this run, removed when the run ends (not by the forked exports).
struct TBenchDir {
  pid_t Owner = getpid();
  std::filesystem::path Path = std::filesystem::temp_directory_path() / ("kwlogexports-" + std::to_string(Owner));
  TBenchDir() { std::filesystem::create_directories(Path); }
  ~TBenchDir() {
    std::error_code ec;
    if (getpid() == Owner) std::filesystem::remove_all(Path, ec);
  }
};

std::filesystem::path BenchDir() {
  static const TBenchDir dir;
  return dir.Path;
}

std::string ID(char kind, int n) {
  char buf[64];
  snprintf(buf, sizeof buf, "{%c%c%c%c%c%c%c%c-0000-0000-0000-%012d}", kind, kind, kind, kind, kind, kind, kind, kind, n);
  return buf;
}

constexpr int kLists = 20, kGroupsPerList = 50, kActionsPerGroup = 99;

// Writes a build once per process; the archive is closed again before any export forks.
const std::string& NestedArchive() {
  static const std::string file = [] {
    std::string name = (BenchDir() / "nested.kwl8").string();
    TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
    TKWLogArchiveDBImpl db(name, nullptr, false);
    TDateTime t = Now();
    const TDateTime step = 0.01 / 86400.0;
    db.Receiver_StartBuild("100k actions", t, false, "", false, "bench");
    const std::string main = ID('A', 0);
    db.Receiver_StartActionList(main, "", "Main", 1, 0, t);
    int n = 0;
    for (int l = 1; l <= kLists; ++l) {
      const std::string list = ID('B', l);
      db.Receiver_StartActionList(list, ID('A', 0), "List " + std::to_string(l), 1, 1, t);
      for (int g = 1; g <= kGroupsPerList; ++g) {
        const std::string group = ID('C', l * 1000 + g);
        db.Receiver_StartAction(group, group, "", list, "Group", "TKWGroupAction", "Group " + std::to_string(g), 1, 0, 1,
                                bsRunning, t, false);
        for (int a = 1; a <= kActionsPerGroup; ++a) {
          const std::string id = ID('D', ++n);
          const bool fails = n % 97 == 0;
          db.Receiver_StartAction(id, id, group, list, "Run Program", "TKWRunAction", "Action " + std::to_string(n), 1, 1,
                                  1, bsRunning, t += step, n % 50 == 0);
          db.Receiver_LogMessage(id, 1, "Running step " + std::to_string(n) + " of the build", TStatusTag::Information, t);
          if (n % 10 == 0) {
            db.Receiver_StartMessageGroup(id, 1, "Console", gtConsole, TStatusTag::Information);
            db.Receiver_LogMessage(id, 1, "compiler output\r\nsecond line <b>", TStatusTag::Warning, t);
            db.Receiver_EndMessageGroup(id, 1, TStatusTag::Information);
          }
          db.Receiver_LogMessage(id, 1, fails ? "step failed" : "done", fails ? TStatusTag::Error : TStatusTag::Success, t);
          db.Receiver_EndAction(id, list, 1, 1, !fails, fails ? bsErrorIgnored : bsCompleted, t += step, false);
        }
        db.Receiver_EndAction(group, list, 1, 1, true, bsCompleted, t, true);
      }
      db.Receiver_EndActionList(list, 1, t, true);
    }
    db.Receiver_EndActionList(main, 1, t, true);
    db.Receiver_EndBuild(true, t, 25, false, "", 0);
    return name;
  }();
  return file;
}

const std::string& WideArchive() {
  static const std::string file = [] {
    std::string name = (BenchDir() / "wide.kwl8").string();
    TKWLogArchiveDBImpl::SetCommitInterval(3600 * 1000);
    TKWLogArchiveDBImpl db(name, nullptr, false);
    TDateTime t = Now();
    const TDateTime step = 0.01 / 86400.0;
    db.Receiver_StartBuild("100k actions in one list", t, false, "", false, "bench");
    const std::string main = ID('A', 0);
    db.Receiver_StartActionList(main, "", "Main", 1, 0, t);
    for (int n = 1; n <= kLists * kGroupsPerList * kActionsPerGroup; ++n) {
      const std::string id = ID('D', n);
      db.Receiver_StartAction(id, id, "", main, "Run Program", "TKWRunAction", "Action " + std::to_string(n), 1, 0, 1,
                              bsRunning, t += step, false);
      db.Receiver_LogMessage(id, 1, "Running step " + std::to_string(n) + " of the build", TStatusTag::Information, t);
      db.Receiver_LogMessage(id, 1, "done", TStatusTag::Success, t);
      db.Receiver_EndAction(id, main, 1, 1, true, bsCompleted, t += step, false);
    }
    db.Receiver_EndActionList(main, 1, t, true);
    db.Receiver_EndBuild(true, t, 25, false, "", 0);
    return name;
  }();
  return file;
}

long StatusKB(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(key) + ":";
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

struct TExportRun {
  double Seconds = 0;
  long PeakKB = 0, StartKB = 0;
  double OutputMB = 0;
  bool Ok = false;
};

enum class TKind { XML, Text, HtmlFlat, HtmlTree };

const TKWLogExportOptions kOptions = TKWLogExportOptions::FromBits(0x3FFF & ~1u);

bool Export(const std::string& archive, TKind kind, const std::string& out) {
  TKWLogArchiveDBImpl db(archive, nullptr, true);
  TStringList ids;
  db.GetBuildIDs(false, ids, false, true);
  auto item = db.GetBuildLogByBuildID(ids[0]);
  if (kind == TKind::XML || kind == TKind::Text) {
    std::string name = out;
    return item->ExportBuildLog(kind == TKind::XML ? efXML : efText, "", "/bench/big.kwp8", name, kOptions);
  }
  std::string xml = (BenchDir() / "html-source.xml").string();
  if (!item->ExportBuildLog(efXML, "", "/bench/big.kwp8", xml, kOptions)) return false;
  TKWLogTransformer transformer(nullptr);
  transformer.SetStylesheetFolder((BenchDir() / "none").string()); // the library's own copies
  auto style = kind == TKind::HtmlFlat ? TLogExportHTMLStyle::Flat : TLogExportHTMLStyle::Tree;
  bool ok = transformer.Transform(nullptr, out, xml, efHTML, style, TLogExportHtmlTheme::Light, kOptions, nullptr, "");
  std::filesystem::remove(xml);
  return ok;
}

// Runs one export in a child process and reads back its time and peak memory.
TExportRun RunForked(const std::string& archive, TKind kind) {
  const std::string out = (BenchDir() / "export.out").string();
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    TExportRun r;
    r.StartKB = StatusKB("VmHWM");
    auto start = TClock::now();
    try {
      r.Ok = Export(archive, kind, out);
    } catch (const std::exception& e) {
      fprintf(stderr, "export failed: %s\n", e.what());
    }
    r.Seconds = std::chrono::duration<double>(TClock::now() - start).count();
    r.PeakKB = StatusKB("VmHWM");
    if (write(pipeFds[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(2);
    _exit(0);
  }
  close(pipeFds[1]);
  TExportRun r;
  if (read(pipeFds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r.Ok = false;
  close(pipeFds[0]);
  waitpid(pid, nullptr, 0);
  std::error_code ec;
  r.OutputMB = static_cast<double>(std::filesystem::file_size(out, ec)) / (1024.0 * 1024.0);
  std::filesystem::remove(out, ec);
  return r;
}

void BM_Export100kActions(benchmark::State& state, bool wide, TKind kind) {
  const std::string& archive = wide ? WideArchive() : NestedArchive();
  TExportRun last;
  for (auto _ : state) {
    last = RunForked(archive, kind);
    if (!last.Ok) state.SkipWithError("the export failed");
    state.SetIterationTime(last.Seconds);
  }
  state.counters["s"] = benchmark::Counter(last.Seconds);
  state.counters["peak_MB"] = benchmark::Counter(static_cast<double>(last.PeakKB) / 1024.0);
  state.counters["grown_MB"] = benchmark::Counter(static_cast<double>(last.PeakKB - last.StartKB) / 1024.0);
  state.counters["MB"] = benchmark::Counter(last.OutputMB);
}
#define KW_EXPORT_BENCH(name, wide, kind)                                                                             \
  BENCHMARK_CAPTURE(BM_Export100kActions, name, wide, kind)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)
KW_EXPORT_BENCH(NestedXML, false, TKind::XML);
KW_EXPORT_BENCH(NestedText, false, TKind::Text);
KW_EXPORT_BENCH(NestedHtmlFlat, false, TKind::HtmlFlat);
KW_EXPORT_BENCH(NestedHtmlTree, false, TKind::HtmlTree);
KW_EXPORT_BENCH(WideXML, true, TKind::XML);
KW_EXPORT_BENCH(WideText, true, TKind::Text);
KW_EXPORT_BENCH(WideHtmlFlat, true, TKind::HtmlFlat);

} // namespace
