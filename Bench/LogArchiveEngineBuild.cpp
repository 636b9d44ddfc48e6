// The build log archive's share of a real 10,000-action build: a project with one action list of
// 10,000 Set Variable actions (each reports its start, the value it set, "Success" and its end),
// loaded by the application object and run by the project runner the way the command-line host
// runs it (main thread pumping the runner and serving synchronisation), timed from the start of
// the run until the log has caught up. It runs with the archive enabled and with the
// application's disable-archive flag set (no archive opened; the receiver still listens and
// writes nothing), and without a receiver at all (the application object's receiver released:
// nobody listens to the action channel). Each kind reports its fastest of the runs. "share" is
// the extra time over the total with the archive against the disabled archive,
// "share_with_posting" the same against no receiver (the cost of posting to a listened channel
// included); "drain_ms" the part of it after the runner has completed (the log catching up);
// "per_action_us" is the engine's own time per action with the archive disabled.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/BuiltinActions/Orvel.Core.Actions.SetVariableAction.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

using TClock = std::chrono::steady_clock;

fs::path BenchFolder() {
  auto dir = fs::temp_directory_path() / ("kwenginebench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// Writes the project once per process and returns its file name.
std::string ProjectFile(int actions) {
  static std::string written;
  static int writtenActions = 0;
  if (!written.empty() && writtenActions == actions) return written;
  InitCore();
  auto project = MakeObject<TKWProject>();
  project->GetVariables()->AddVariable("Counter", "", btString, "", "0", false, false, false, "", "");
  auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
  for (int i = 1; i <= actions; ++i) {
    auto a = MakeObject<TSetVariableAction>();
    a->SetDescription("Set " + std::to_string(i));
    a->FVariableName = "Counter";
    a->SetNewValue(std::to_string(i));
    a->SetParent(root);
    a->SetRootObject(root->GetRootObject());
  }
  std::string file = (BenchFolder() / "build10k.kwp8").string();
  if (!TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()))
    throw Exception("unable to write " + file);
  written = file;
  writtenActions = actions;
  return file;
}

struct TRunTimes {
  double Total = 0; // from the start until the log has caught up
  double Drain = 0; // from the runner's completion until the log has caught up
};

// How a run treats the archive.
enum class TArchiveMode { Enabled, Disabled, NoReceiver };

// One run of the project's main list.
TRunTimes BuildSeconds(const std::string& file, TArchiveMode mode) {
  const bool withArchive = mode == TArchiveMode::Enabled;
  fs::path archive = fs::path(file).replace_extension(".kwl8");
  for (const char* ext : {"", "-wal", "-shm"}) fs::remove(archive.string() + ext);
  auto app = std::make_shared<TKWApplication>(true);
  app->SetDisableSaveLogtoArchive(mode == TArchiveMode::Disabled);
  auto logMode = mode == TArchiveMode::NoReceiver ? TProjectLogMode::DontLoad : TProjectLogMode::Load;
  if (!app->LoadProject(file, logMode)) throw Exception("unable to load " + file);
  if (withArchive && !(app->GetLogFile() && app->GetLogFile()->GetIsOpen())) throw Exception("no archive");
  if (mode == TArchiveMode::NoReceiver) app->SetLogReceiver(nullptr); // unsubscribes it
  app->ResetVariables();

  TProjectRunner runner;
  bool completed = false;
  runner.Init(std::make_shared<TStepper>());
  runner.SetProject(app, app->GetProject());
  runner.OnCompleted = [&](TProjectRunner&) { completed = true; };
  auto start = TClock::now();
  runner.Run();
  while (!completed) {
    runner.Pump(5);
    CheckSynchronize(5);
  }
  auto done = TClock::now();
  // The receiver reaches this record only after the build's end.
  const std::string drain = NewGUIDString();
  app->GetActionMessageChannel()->GetQueue().PostMessage(TCoreBuildExportLogMessage(drain));
  if (auto receiver = app->GetLogReceiver()) receiver->WaitForExportReady(drain);
  auto end = TClock::now();
  TRunTimes times{std::chrono::duration<double>(end - start).count(), std::chrono::duration<double>(end - done).count()};
  if (!runner.GetRunResult()) throw Exception("the build failed");
  runner.Shutdown();
  app->CloseProject();
  return times;
}

void BM_ArchiveShareOfARealBuild(benchmark::State& state) {
  const int actions = static_cast<int>(state.range(0));
  const std::string file = ProjectFile(actions);
  // The stepper's pump timer (100 ms for a host) only decides how soon the end of a run is seen;
  // at 5 ms it adds no noise of its own to a run of under a second.
  TStepper::SetPumpIntervalMs(5);
  BuildSeconds(file, TArchiveMode::Enabled); // warms the process (first loads, caches)
  // The fastest run of each kind: other load on the machine only ever adds to a run's time.
  double with = 1e9, without = 1e9, bare = 1e9, drain = 0;
  for (auto _ : state) {
    TRunTimes w = BuildSeconds(file, TArchiveMode::Enabled);
    TRunTimes o = BuildSeconds(file, TArchiveMode::Disabled);
    bare = std::min(bare, BuildSeconds(file, TArchiveMode::NoReceiver).Total);
    if (w.Total < with) {
      with = w.Total;
      drain = w.Drain;
    }
    without = std::min(without, o.Total);
    state.SetIterationTime(w.Total);
  }
  state.counters["with_ms"] = benchmark::Counter(with * 1000);
  state.counters["without_ms"] = benchmark::Counter(without * 1000);
  state.counters["no_receiver_ms"] = benchmark::Counter(bare * 1000);
  state.counters["share_with_posting"] = benchmark::Counter(with > bare ? (with - bare) / with : 0.0);
  state.counters["drain_ms"] = benchmark::Counter(drain * 1000);
  state.counters["share"] = benchmark::Counter(with > without ? (with - without) / with : 0.0);
  state.counters["per_action_us"] = benchmark::Counter(without * 1e6 / actions);
}
BENCHMARK(BM_ArchiveShareOfARealBuild)->Arg(10000)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

} // namespace
