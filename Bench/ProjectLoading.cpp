// Loading a real project: one action list of 10,000 Set Variable actions (each sets one string
// variable), made with the core's objects and written by the project writers, read back by the
// project readers of the text format (".kwp8") and the XML format (".kwx8"). The XML load runs
// next to libxml2 parsing the same bytes (xmlReadMemory with the reader's options), so
// "ratio_to_libxml2" compares the two in the same run; "MB_per_s" is the file's size per second.
// Each kind reports its fastest run: other load on the machine only ever adds to a run's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include <libxml/parser.h>

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.DSL.h"
#include "Core/Project/Formats/Orvel.Core.Project.XML.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

using namespace Orvel;

namespace {

using TClock = std::chrono::steady_clock;
constexpr int cActions = 10000;

std::shared_ptr<TKWProject> MakeProject() {
  InitCore();
  FileEncoding() = "UTF-8"; // as the host writes its files
  auto project = MakeObject<TKWProject>();
  project->GetVariables()->AddVariable("Counter", "", btString, "", "0", false, false, false, "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (int i = 1; i <= cActions; ++i) {
    auto a = MakeObject<TSetVariableAction>();
    a->SetDescription("Set " + std::to_string(i));
    a->FVariableName = "Counter";
    a->SetNewValue("Value number " + std::to_string(i));
    a->SetParent(root);
    a->SetRootObject(root->GetRootObject());
  }
  return project;
}

const std::string& Bytes(bool xml) {
  static const std::pair<std::string, std::string> files = [] {
    auto project = MakeProject();
    std::ostringstream text, doc;
    TDSLProjectWriter().WriteToStream(project, text, TEncoding::UTF8(), true);
    TXMLProjectWriter().WriteToStream(project, doc, TEncoding::UTF8(), true);
    return std::make_pair(text.str(), doc.str());
  }();
  return xml ? files.second : files.first;
}

double Seconds(TClock::time_point start) { return std::chrono::duration<double>(TClock::now() - start).count(); }

// Reads the file and checks that every action came back.
double LoadSeconds(IProjectReader& reader, const std::string& bytes) {
  std::istringstream in(bytes);
  auto start = TClock::now();
  auto project = reader.LoadFromStream(in);
  double seconds = Seconds(start);
  auto list = project ? project->GetActionLists()->GetStartActionList() : nullptr;
  if (!list || list->GetActionCount() != cActions) throw Exception("the project did not load whole");
  return seconds;
}

void SetCounters(benchmark::State& state, size_t bytes, double best) {
  state.counters["MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6);
  state.counters["best_ms"] = benchmark::Counter(best * 1000);
  state.counters["MB_per_s"] = benchmark::Counter(static_cast<double>(bytes) / 1e6 / best);
}

void BM_TextProjectLoad(benchmark::State& state) {
  const std::string& bytes = Bytes(false);
  TDSLProjectReader reader(kw8);
  double best = 1e9;
  for (auto _ : state) {
    double s = LoadSeconds(reader, bytes);
    best = std::min(best, s);
    state.SetIterationTime(s);
  }
  SetCounters(state, bytes.size(), best);
}

void BM_XMLProjectLoad(benchmark::State& state) {
  const std::string& bytes = Bytes(true);
  TXMLProjectReader reader(kw8);
  double best = 1e9, bestLibxml2 = 1e9;
  for (auto _ : state) {
    auto start = TClock::now();
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
    bestLibxml2 = std::min(bestLibxml2, Seconds(start));
    if (!doc) throw Exception("libxml2 could not parse the file");
    xmlFreeDoc(doc);
    double s = LoadSeconds(reader, bytes);
    best = std::min(best, s);
    state.SetIterationTime(s);
  }
  SetCounters(state, bytes.size(), best);
  state.counters["libxml2_ms"] = benchmark::Counter(bestLibxml2 * 1000);
  state.counters["ratio_to_libxml2"] = benchmark::Counter(best / bestLibxml2);
}

} // namespace

BENCHMARK(BM_TextProjectLoad)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XMLProjectLoad)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
