// The build log archive under load.
// 1. Messages per second written through the log receiver (channel, receiver thread, archive),
//    side by side in one run with a raw SQLite bulk insert of the same rows into the same table
//    (one transaction, one prepared statement). "ratio" is receiver rate over raw rate; the
//    target is at least 0.5.
// 2. The archive's share of the time of a 10,000-action build: a stand-in build loop whose
//    actions each do 100 us of work and report start, two lines and end (40,000 records), timed
//    until the log has caught up, against the same loop with no receiver. The extra time is what
//    the archive costs the build: posting to a channel that has a subscriber, the receiver
//    thread's work beside the build, and the log catching up after the build's end (its last
//    commit). "share" is that extra time over the total, from the fastest run of each kind; the
//    target is below 0.05. Bench.LogArchiveEngineBuild measures the same through the engine.
//    "receiver_cpu_us" and "writer_cpu_us" are the CPU time per action of the receiver's thread
//    and of the archive's batch writer thread (the SQLite inserts and commits), the median run's.
// 3. The end of a 10,000-action build: from the build's end record to the archive closed (the
//    build's last writes and commit, the checkpoint that copies its log into the file, and the
//    close), as a host waits for it before it exits. "end_ms" is the fastest run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "../Tests/Support/TestLogApplication.h"
#include "Core/Logging/Orvel.Core.Logging.Archive.h"
#include "Core/Logging/Orvel.Core.Logging.Receiver.h"
#include "Core/Logging/Orvel.Core.Logging.SqliteDB.h"
#include "Core/Logging/Orvel.Core.Logging.TableGenerator.h"

using namespace Orvel;

namespace {

using TClock = std::chrono::steady_clock;

std::string TempArchive(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("kwlogbench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto file = dir / name;
  for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + ext);
  return file.string();
}

std::string ActionID(int n) {
  char buf[64];
  snprintf(buf, sizeof buf, "{CCCCCCCC-0000-0000-0000-%012d}", n);
  return buf;
}

struct TLoggedBuild {
  std::shared_ptr<KWTest::TTestLogApplication> App = std::make_shared<KWTest::TTestLogApplication>();
  std::shared_ptr<TKWLogArchive> Archive = std::make_shared<TKWLogArchive>();
  std::shared_ptr<IKWLogReceiver> Receiver;
  std::unique_ptr<KWTest::TBuildPoster> Post;
  explicit TLoggedBuild(const std::string& file, bool withReceiver) {
    if (withReceiver) {
      if (!Archive->Open(file, false, nullptr)) throw Exception(Archive->GetErrorMessage());
      Receiver = NewLogReceiver(App);
      Receiver->SetArchive(Archive);
    }
    Post = std::make_unique<KWTest::TBuildPoster>(App->Channel);
  }
  void Drain() {
    if (!Receiver) return;
    Post->ExportFlag("bench");
    Receiver->WaitForExportReady("bench");
  }
};

double ReceiverSeconds(int rows) {
  TLoggedBuild b(TempArchive("receiver.kwl8"), true);
  b.Post->StartBuild("bench");
  b.Post->StartList("Main");
  b.Post->StartAction(ActionID(1), 1, "writer");
  b.Drain();
  auto start = TClock::now();
  for (int i = 0; i < rows; ++i) b.Post->Message(ActionID(1), 1, "output line number " + std::to_string(i));
  b.Drain();
  double s = std::chrono::duration<double>(TClock::now() - start).count();
  b.Post->EndBuild(true);
  b.Drain();
  return s;
}

double RawSeconds(int rows, int64_t parent) {
  std::string file = TempArchive("raw.kwl8");
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "CREATE TABLE KWMessages (MessageID INTEGER PRIMARY KEY AUTOINCREMENT, ParentID INTEGER, Message TEXT, "
               "Tag INTEGER); CREATE INDEX \"KWMessages ParentID Index\" ON KWMessages (ParentID);",
               nullptr, nullptr, nullptr);
  auto start = TClock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO KWMessages (ParentID, Message, Tag) VALUES (?, ?, ?)", -1, &st, nullptr);
  for (int i = 0; i < rows; ++i) {
    std::string text = "output line number " + std::to_string(i);
    sqlite3_bind_int64(st, 1, parent);
    sqlite3_bind_text(st, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, 0);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  double s = std::chrono::duration<double>(TClock::now() - start).count();
  sqlite3_close(db);
  return s;
}

void BM_ReceiverMessagesVsRawInsert(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  double receiver = 0, raw = 0;
  for (auto _ : state) {
    double r = ReceiverSeconds(rows);
    double w = RawSeconds(rows, 3);
    receiver += r;
    raw += w;
    state.SetIterationTime(r);
  }
  double n = static_cast<double>(state.iterations()) * rows;
  state.counters["receiver_per_s"] = benchmark::Counter(n / receiver);
  state.counters["raw_per_s"] = benchmark::Counter(n / raw);
  state.counters["ratio"] = benchmark::Counter(raw / receiver);
}
BENCHMARK(BM_ReceiverMessagesVsRawInsert)->Arg(50000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The work of one stand-in action: a tenth of the time the process layer takes to run /bin/true
// (Bench.RunTrue), a build of cheap actions that posts about 40 records a millisecond.
constexpr std::chrono::microseconds kActionWork{100};

void Work(std::chrono::microseconds d) {
  auto end = TClock::now() + d;
  while (TClock::now() < end) {
  }
}

// The CPU time the threads of this process named `name` have had so far (scheduler's count, in ns).
double ThreadCpuSeconds(const std::string& name) {
  double total = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    if (comm != name) continue;
    double ns = 0;
    std::ifstream(task.path() / "schedstat") >> ns;
    total += ns / 1e9;
  }
  return total;
}

struct TThreadCpu {
  double Receiver = 0, Writer = 0;
};

double BuildSeconds(bool withArchive, int actions, TThreadCpu* cpu = nullptr) {
  TLoggedBuild b(TempArchive("build.kwl8"), withArchive);
  auto start = TClock::now();
  b.Post->StartBuild("10k actions");
  b.Post->StartList("Main");
  for (int i = 1; i <= actions; ++i) {
    std::string id = ActionID(i);
    b.Post->StartAction(id, 1, "action " + std::to_string(i));
    Work(kActionWork);
    b.Post->Message(id, 1, "doing the work of action " + std::to_string(i));
    b.Post->Message(id, 1, "done");
    b.Post->EndAction(id, 1, bsCompleted, true);
  }
  b.Post->EndList(true);
  b.Post->EndBuild(true);
  b.Drain();
  const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
  // The build's threads are this build's own (made with its receiver and archive).
  if (cpu) *cpu = {ThreadCpuSeconds("Dispatcher"), ThreadCpuSeconds("LogWriter")};
  return seconds;
}

void BM_ArchiveShareOfA10kActionBuild(benchmark::State& state) {
  const int actions = static_cast<int>(state.range(0));
  // The fastest run of each kind: other load on the machine only ever adds to a run's time.
  double with = 1e9, without = 1e9;
  std::vector<double> receiver, writer;
  for (auto _ : state) {
    TThreadCpu cpu;
    double w = BuildSeconds(true, actions, &cpu);
    double o = BuildSeconds(false, actions);
    with = std::min(with, w);
    without = std::min(without, o);
    receiver.push_back(cpu.Receiver);
    writer.push_back(cpu.Writer);
    state.SetIterationTime(w);
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["receiver_cpu_us"] = benchmark::Counter(median(receiver) * 1e6 / actions);
  state.counters["writer_cpu_us"] = benchmark::Counter(median(writer) * 1e6 / actions);
  state.counters["with_ms"] = benchmark::Counter(with * 1000);
  state.counters["without_ms"] = benchmark::Counter(without * 1000);
  state.counters["share"] = benchmark::Counter(with > without ? (with - without) / with : 0.0);
}
BENCHMARK(BM_ArchiveShareOfA10kActionBuild)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

double EndToClosedSeconds(int actions) {
  TLoggedBuild b(TempArchive("end.kwl8"), true);
  b.Post->StartBuild("10k actions");
  b.Post->StartList("Main");
  for (int i = 1; i <= actions; ++i) {
    std::string id = ActionID(i);
    b.Post->StartAction(id, 1, "action " + std::to_string(i));
    b.Post->Message(id, 1, "[OUT] set to [" + std::to_string(i) + "]");
    b.Post->EndAction(id, 1, bsCompleted, true);
  }
  b.Post->EndList(true);
  b.Drain();
  auto start = TClock::now();
  b.Post->EndBuild(true);
  b.Drain();
  b.Archive->Close();
  return std::chrono::duration<double>(TClock::now() - start).count();
}

void BM_BuildEndToArchiveClosed(benchmark::State& state) {
  const int actions = static_cast<int>(state.range(0));
  double fastest = 1e9;
  for (auto _ : state) {
    double s = EndToClosedSeconds(actions);
    fastest = std::min(fastest, s);
    state.SetIterationTime(s);
  }
  state.counters["end_ms"] = benchmark::Counter(fastest * 1000);
}
BENCHMARK(BM_BuildEndToArchiveClosed)->Arg(10000)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
