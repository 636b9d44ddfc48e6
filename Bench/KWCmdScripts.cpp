// The built kwcmd run as a user runs it on projects whose work is in scripts, each side by side in
// alternating rounds with a peer project that differs only in what is measured (see KWCmdBench.h):
//   - 1,000 Set Variable actions with a BeforeAction (or AfterAction) event of `x = 1` in
//     JavaScript, VBScript and Python, against the same 1,000 actions without events:
//       us_added_per_event   the medians' wall-time difference over the event count
//       ratio                the build with events over the build without
//   - a Run Script action of 1,000,000 passes of `t = "n" & i : s = s + Len(t)` in VBScript without
//     Dim, against the same with `Dim s, i, t`, and against the loop in JavaScript:
//       ratio                the undeclared loop's build over the peer's
//   - 1,000 and 10,000 no-op JavaScript custom actions (a .kwap package) against as many Set
//     Variable actions:
//       ratio                the custom actions' build over the Set Variable build
//       peer_peak_MB         the Set Variable build's peak resident memory (kw_peak_MB is ours)
// Targets: at most 50 us added per event in JavaScript and VBScript, 100 us in Python, the same for
// AfterAction; VBScript without Dim within 1.5x of with Dim and within 2x of JavaScript; custom
// actions within 2x of Set Variable.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ScriptBasedAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Types.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "KWCmdBench.h"

using namespace KWCmdBench;

namespace {

constexpr int kActions = 1000;

TNode Script(const std::string& event, const std::string& language, const std::string& text) {
  return A("action.script", {{"name", event}, {"script", text}, {"scriptlanguage", language}});
}

// The Set Variable actions, each with the event when one is given.
std::string SetVariables(const std::string& name, const std::string& event = {}, const std::string& language = {},
                         const std::string& text = {}, int count = kActions) {
  std::vector<TNode> actions;
  for (int i = 0; i < count; ++i) {
    std::vector<TNode> scripts;
    if (!event.empty()) scripts.push_back(Script(event, language, text));
    actions.push_back(A("action.variable.set",
                        {{"description", "Set " + std::to_string(i)}, {"variablename", "OUT"}, {"newvalue", "v"}},
                        std::move(scripts)));
  }
  return WriteProject(name, actions);
}

std::string RunScript(const std::string& name, const std::string& language, const std::string& text) {
  return WriteProject(name, {A("action.script.run", {{"description", "Loop"}}, {Script("OnExecute", language, text)})});
}

void BM_ScriptEvent(benchmark::State& state, const std::string& event, const std::string& language,
                    const std::string& text) {
  const std::string plain = SetVariables("plain.kwp8");
  const std::string events = SetVariables(event + "-" + language + ".kwp8", event, language, text);
  for (auto _ : state) {
    auto figures = Workspace().Alternate({Kwcmd(), "-q", events}, {Kwcmd(), "-q", plain});
    state.SetIterationTime(figures.Ours.Wall);
    Report(state, kActions, figures.Ours);
    state.counters["us_added_per_event"] = (figures.Ours.Wall - figures.Peer.Wall) * 1e6 / kActions;
    state.counters["ratio"] = figures.Ratio;
  }
}
// Each event in each language, by name: BM_ScriptEvent/BeforeAction/JavaScript and so on.
const bool kEventsRegistered = [] {
  const std::vector<std::pair<std::string, std::string>> languages = {
      {"JavaScript", "var x = 1;"}, {"VBScript", "x = 1"}, {"Python", "x = 1"}};
  for (const std::string event : {"BeforeAction", "AfterAction"})
    for (const auto& [language, text] : languages)
      benchmark::RegisterBenchmark(("BM_ScriptEvent/" + event + "/" + language).c_str(),
                                   [=](benchmark::State& state) { BM_ScriptEvent(state, event, language, text); })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

const char* kVBLoop = "s = 0\r\nFor i = 1 To 1000000\r\n  t = \"n\" & i : s = s + Len(t)\r\nNext";
const char* kJSLoop = "var s = 0;\r\nfor (var i = 1; i <= 1000000; i++) { var t = \"n\" + i; s = s + t.length; }";

void BM_VBScriptUndeclaredLoop(benchmark::State& state, const std::string& language, const std::string& peerText) {
  const std::string undeclared = RunScript("loop-undeclared.kwp8", "VBScript", kVBLoop);
  const std::string peer = RunScript("loop-" + std::to_string(state.range(0)) + ".kwp8", language, peerText);
  for (auto _ : state) {
    auto figures = Workspace().Alternate({Kwcmd(), "-q", undeclared}, {Kwcmd(), "-q", peer});
    state.SetIterationTime(figures.Ours.Wall);
    state.counters["kw_cpu_s"] = figures.Ours.Cpu;
    state.counters["ratio"] = figures.Ratio;
  }
}
BENCHMARK_CAPTURE(BM_VBScriptUndeclaredLoop, AgainstDim, "VBScript", std::string("Dim s, i, t\r\n") + kVBLoop)
    ->Arg(0)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VBScriptUndeclaredLoop, AgainstJavaScript, "JavaScript", kJSLoop)
    ->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A package of one no-op JavaScript standard action in the workspace's "defs" folder, and a
// project of `count` of them.
std::string NoOpCustomActions(int count) {
  Orvel::InitCore();
  using namespace Orvel;
  const std::string defs = Workspace().Path("defs");
  fs::create_directories(defs);
  auto package = MakeObject<TKWUserActionPackageDef>();
  package->SetName("Bench");
  auto def = package->NewAction("NoOp");
  def->SetActionImplType(atScript);
  def->SetScriptLanguage("JavaScript");
  def->SetBaseType(StandardAction);
  def->RecreateScriptEvents();
  def->SetSerializeAs("action.bench.noop");
  std::shared_ptr<IKWUserScriptDef> script;
  def->FindScript("OnExecute", false, script);
  if (!script) throw std::runtime_error("no OnExecute event");
  script->SetScript("return true;");
  const std::string file = defs + "/Bench.kwap";
  if (!package->SaveToFile(file, false)) throw std::runtime_error("cannot save the package");
  TCoreCustomActions::Services()->LoadActionPackages(defs, false, false, file);

  auto project = MakeObject<TKWProject>();
  project->GetVariables()->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (int i = 0; i < count; ++i) {
    auto action = MakeObject<TKWScriptBasedAction>();
    action->SetActionTypeID(def->GetActionID());
    action->SetDescription("NoOp " + std::to_string(i));
    action->SetParent(root);
    action->SetRootObject(root->GetRootObject());
  }
  const std::string out = Workspace().Path("custom-" + std::to_string(count) + ".kwp8");
  if (!TProjectWriterFactory::CreateWriter(out)->WriteToFile(project, out, TEncoding::UTF8()))
    throw std::runtime_error("cannot save the project");
  return out;
}

void BM_CustomActionsAgainstSetVariable(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string custom = NoOpCustomActions(count);
  const std::string plain = SetVariables("plain-" + std::to_string(count) + ".kwp8", {}, {}, {}, count);
  for (auto _ : state) {
    auto figures = Workspace().Alternate({Kwcmd(), "-q", "--action-defs", Workspace().Path("defs"), custom},
                                         {Kwcmd(), "-q", plain});
    state.SetIterationTime(figures.Ours.Wall);
    Report(state, count, figures.Ours);
    state.counters["peer_peak_MB"] = figures.Peer.PeakMB;
    state.counters["ratio"] = figures.Ratio;
  }
}
BENCHMARK(BM_CustomActionsAgainstSetVariable)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
