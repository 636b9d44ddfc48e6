// Expansions per second through the expander, as every action property is read: a 200-character
// text with 10 references against a project namespace, and a text of the same length with none,
// which should cost no more than twice a plain copy of it. Each runs nine times; the "_min" row
// is the fastest, the run a shared machine disturbed least (target for ten references: 5 us).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Core/Kennet/Orvel.Core.ExpressionExpander.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;

namespace {

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

std::shared_ptr<TVariableNamespace> ProjectNamespace() {
  auto ns = MakeObject<TVariableNamespace>();
  ns->SetName("Project");
  ns->SetNameSpaceScope(vtProject);
  const char* values[][2] = {{"ProjectName", "Kiln"}, {"Version", "1.2"},  {"Build", "345"},   {"Platform", "x64"},
                             {"SourceDir", "/src"},   {"OutDir", "/out"},   {"LogDir", "/log"}, {"Name", "  nightly  "},
                             {"Options", "-O2"},      {"User", "builder"}};
  for (auto& [name, value] : values) ns->AddVariable(name, "", btString, "", value, false, false, false, "", "");
  TVariableAntiRecursion guard;
  ns->ResetVariables(ns->ExpandExpressionFunc(), guard, true, {}, false);
  return ns;
}

const std::string kTenReferences =
    "Building %ProjectName% %Version%.%Build% for %Platform% from $(SourceDir)\\src into %OutDir%\\bin, "
    "logging to %LogDir%\\%Name.Trim()%.log with %Options% as $(User) at 50%% of the machine load, done.";
const std::string kNoReference =
    "Building the project version one point two for the usual platform from the source folder into the "
    "output folder, logging to the log folder with the default options as the current user today, done.";

void BM_ExpandTenReferences(benchmark::State& state) {
  auto ns = ProjectNamespace();
  const std::string once = TExpressionExpander::ExpandExpression(nullptr, ns, kTenReferences, true);
  if (once.find('%') != std::string::npos && once.find("50%") == std::string::npos) {
    std::fprintf(stderr, "unexpected expansion: %s\n", once.c_str());
    std::abort();
  }
  for (auto _ : state) benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, ns, kTenReferences, true));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandTenReferences)->Repetitions(9)->ComputeStatistics("min", Fastest);

void BM_ExpandNoReference(benchmark::State& state) {
  auto ns = ProjectNamespace();
  for (auto _ : state) benchmark::DoNotOptimize(TExpressionExpander::ExpandExpression(nullptr, ns, kNoReference, true));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExpandNoReference)->Repetitions(9)->ComputeStatistics("min", Fastest);

void BM_PlainCopy(benchmark::State& state) {
  for (auto _ : state) {
    std::string copy = kNoReference;
    benchmark::DoNotOptimize(copy);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainCopy)->Repetitions(9)->ComputeStatistics("min", Fastest);

} // namespace
