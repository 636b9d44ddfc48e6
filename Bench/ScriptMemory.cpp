// What a script that doubles a text without end costs in memory before its engine's memory limit
// (the script settings' default, 1 GiB per engine) ends it, in VBScript and in JavaScript. Each
// language runs in a child process of its own, whose peak resident size the kernel reports.
//   vbscript_peak_mb    the VBScript child's peak (ends with "Out of memory")
//   javascript_peak_mb  the JavaScript child's peak (ends with the engine's "alloc failed" error)
// Target: both below 1536 MB, each script failing with its language's out-of-memory error.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "ScriptBench.h"

using namespace Orvel;

namespace {

const char* kVBScript = "Sub Grow()\n  s = \"x\"\n  Do : s = s & s : Loop\nEnd Sub\n";
const char* kJavaScript = "function Grow() {\n  var s = 'x';\n  for (;;) s = s + s;\n}\n";

// In the child: runs Grow and writes the error the host reported to `out`.
[[noreturn]] void RunGrow(const char* language, const char* text, int out) {
  auto host = OpenScript(language, text);
  std::string error = "no error";
  host->SetOnError([&](TOrvelActiveScriptingEngine&, const TExcepInfo& info, bool& handled, int, int) {
    error = info.Description;
    handled = true;
  });
  Variant result;
  host->DispatchMethod("Grow", {}, result);
  const ssize_t written = ::write(out, error.data(), error.size());
  ::_exit(written == static_cast<ssize_t>(error.size()) ? 0 : 1);
}

// The child's error text and peak resident size in MB.
bool PeakOf(const char* language, const char* text, std::string& error, double& peakMb) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return false;
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::close(pipeEnds[0]);
    RunGrow(language, text, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  error.clear();
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0; // the kernel counts KB
  return true;
}

void BM_ScriptMemory(benchmark::State& state) {
  double vb = 0, js = 0;
  for (auto _ : state) {
    std::string vbError, jsError;
    if (!PeakOf("VBScript", kVBScript, vbError, vb) || !PeakOf("JavaScript", kJavaScript, jsError, js)) {
      state.SkipWithError("a child did not finish");
      return;
    }
    if (vbError != "Out of memory") state.SkipWithError(("VBScript ended with: " + vbError).c_str());
    if (jsError.find("alloc failed") == std::string::npos)
      state.SkipWithError(("JavaScript ended with: " + jsError).c_str());
    if (std::max(vb, js) >= 1536) state.SkipWithError("a script went past 1536 MB");
  }
  state.counters["vbscript_peak_mb"] = vb;
  state.counters["javascript_peak_mb"] = js;
}

} // namespace

BENCHMARK(BM_ScriptMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
