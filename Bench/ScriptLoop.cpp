// What a script loop costs in each language, through the engine interface the actions use: one
// routine of 1,000,000 passes of integer arithmetic that builds a text every 1,000 passes, in
// VBScript and in JavaScript, in the same run.
//   vbscript_ms   the VBScript routine
//   javascript_ms the JavaScript routine
//   ratio         vbscript_ms / javascript_ms
// Each time is the best of the iterations, so that a busy machine disturbs the ratio less.
// Target: VBScript within 2x of JavaScript (ratio at most 2).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "ScriptBench.h"

using namespace Orvel;

namespace {

const char* kVBScript =
    "Function Loop1()\n"
    "  Dim i, a, s\n"
    "  a = 0\n"
    "  s = \"\"\n"
    "  For i = 1 To 1000000\n"
    "    a = (a + i * 3) Mod 7919\n"
    "    If i Mod 1000 = 0 Then s = \"pass \" & i & \": \" & a\n"
    "  Next\n"
    "  Loop1 = s\n"
    "End Function\n";

const char* kJavaScript =
    "function Loop1() {\n"
    "  var a = 0, s = '';\n"
    "  for (var i = 1; i <= 1000000; i++) {\n"
    "    a = (a + i * 3) % 7919;\n"
    "    if (i % 1000 == 0) s = 'pass ' + i + ': ' + a;\n"
    "  }\n"
    "  return s;\n"
    "}\n";

// Milliseconds of one call of Loop1 in a host opened on the language (the open is not timed).
double RunLoop(const char* language, const char* text, std::string& answer) {
  auto host = OpenScript(language, text);
  Variant result;
  const auto start = std::chrono::steady_clock::now();
  if (!host->DispatchMethod("Loop1", {}, result)) answer = "failed";
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (answer.empty()) answer = VarToStr(result);
  return ms;
}

void BM_ScriptLoop(benchmark::State& state) {
  double vb = 1e300, js = 1e300;
  for (auto _ : state) {
    std::string vbAnswer, jsAnswer;
    vb = std::min(vb, RunLoop("VBScript", kVBScript, vbAnswer));
    js = std::min(js, RunLoop("JavaScript", kJavaScript, jsAnswer));
    if (vbAnswer != jsAnswer) state.SkipWithError(("the loops disagree: " + vbAnswer + " / " + jsAnswer).c_str());
  }
  state.counters["vbscript_ms"] = vb;
  state.counters["javascript_ms"] = js;
  state.counters["ratio"] = js > 0 ? vb / js : 0;
}

} // namespace

BENCHMARK(BM_ScriptLoop)->Iterations(5)->Unit(benchmark::kMillisecond);
