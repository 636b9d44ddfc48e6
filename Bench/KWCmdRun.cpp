// The built kwcmd run as a user runs it, on generated projects, side by side with the machine's own
// peers in one run: 1,000 and 10,000 Set Variable actions (archive on, -q) against Ant on the same
// count of <property> tasks, and 1,000 Execute Program actions of /bin/true against a bash loop of
// 1,000 /bin/true runs; one Copy File(s) action copying a tree of 20,000 small files (200 folders,
// 200 bytes to 4 KB each; the default logging of each file) against `cp -r --preserve=timestamps`
// of the same tree, both copies removed before every run and the disk synced, so that no run pays
// for another's write-back; and a File/Fileset Iterator over a tree of 100,000 files (5,000
// folders) finding the 25,000 *.cpp, setting its loop variable to each, with (Arg 1) or without
// (Arg 0) one Set Variable action as the loop's body, against `find DIR -name '*.cpp'`. Each
// command runs five times, in turn with its peer; the counters are the medians, and the ratio is
// the median of the rounds' ratios:
//   kw_us_per_action   kwcmd's wall time over the action count (start-up and loading included)
//   kw_us_per_file     for the copy: kwcmd's wall time over the file count (kw_us_per_hit: the
//                      iterator's over the hit count; kw_cpu_us then over the same count)
//   kw_cpu_us          its user and system time over the action count
//   kw_peak_MB         its peak resident memory
//   ant_us_per_task    Ant's wall time over the task count (JVM start included), when ant is installed
//   cp_us_per_file, find_us_per_hit   the peer's wall time over the same count
//   ratio              kwcmd's wall time over the peer's
//   sqlite_cpu_us      for 10,000: the CPU SQLite alone spends an action writing the rows of the last
//                      build into a fresh file of the same tables, journal and commit size
// Targets: 10,000 Set Variable actions in at most 0.3 s (30 us an action, ahead of Ant), at most
// 20 us of CPU an action, at most 50 MB, scaling linearly from 1,000; 100,000 within 1.25x of the
// per-action cost of 10,000, ahead of Ant, at most 120 MB; /bin/true within 1.05x of bash; the
// copy within 1.3x of cp; the iterator within 1.5x of find.
#include <sqlite3.h>

#include <map>
#include <random>

#include "KWCmdBench.h"

using namespace KWCmdBench;

namespace {

std::string SetVariableProject(int count) {
  std::vector<TNode> actions;
  for (int i = 0; i < count; ++i)
    actions.push_back(A("action.variable.set", {{"description", "Set " + std::to_string(i)},
                                                {"variablename", "OUT"},
                                                {"newvalue", "value " + std::to_string(i)}}));
  return WriteProject("set-" + std::to_string(count) + ".kwp8", actions);
}

std::string AntBuildFile(int count) {
  std::string file = Workspace().Path("build-" + std::to_string(count) + ".xml");
  std::ofstream out(file);
  out << "<project name=\"bench\" default=\"all\">\n  <target name=\"all\">\n";
  for (int i = 0; i < count; ++i) out << "    <property name=\"p" << i << "\" value=\"value " << i << "\"/>\n";
  out << "  </target>\n</project>\n";
  return file;
}

// What the archive's rows cost SQLite by itself: the last build's log and message rows, read from
// the archive kwcmd wrote, are inserted one statement each into a fresh file made from the same
// tables and indices, in write-ahead mode with the archive's commit size. The CPU of this thread
// over the rows' action count, in seconds.
double SqliteReplayCpu(const std::string& archive, int count) {
  struct TValue {
    int Type = SQLITE_NULL;
    sqlite3_int64 Int = 0;
    double Real = 0;
    std::string Text;
  };
  using TRow = std::vector<TValue>;
  auto check = [](int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
  };
  auto rows = [&](sqlite3* db, const char* sql) {
    std::vector<TRow> out;
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    while (sqlite3_step(st) == SQLITE_ROW) {
      TRow row(sqlite3_column_count(st));
      for (int c = 0; c < int(row.size()); ++c) {
        TValue& v = row[c];
        v.Type = sqlite3_column_type(st, c);
        if (v.Type == SQLITE_INTEGER) v.Int = sqlite3_column_int64(st, c);
        if (v.Type == SQLITE_FLOAT) v.Real = sqlite3_column_double(st, c);
        if (v.Type == SQLITE_TEXT) v.Text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
  };
  sqlite3* src = nullptr;
  check(sqlite3_open_v2(archive.c_str(), &src, SQLITE_OPEN_READONLY, nullptr), src);
  const char* build = "(SELECT BuildID FROM KWBuildHistory ORDER BY rowid DESC LIMIT 1)";
  auto logs = rows(src, (std::string("SELECT * FROM KWLog WHERE BuildID = ") + build + " ORDER BY LogID").c_str());
  auto messages = rows(src, (std::string("SELECT m.* FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID "
                                         "WHERE l.BuildID = ") + build + " ORDER BY m.MessageID").c_str());
  std::vector<std::string> schema;
  for (auto& row : rows(src, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name <> 'sqlite_sequence'"))
    schema.push_back(row[0].Text);
  sqlite3_close(src);

  const std::string file = archive + ".replay";
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((file + suffix).c_str());
  sqlite3* db = nullptr;
  check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db);
  for (const auto& sql : schema) check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
  check(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), db);
  auto insert = [&](const char* sql) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr), db);
    return st;
  };
  sqlite3_stmt* logInsert = insert("INSERT INTO KWLog VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  sqlite3_stmt* messageInsert = insert("INSERT INTO KWMessages VALUES (?,?,?,?)");
  auto cpu = [] {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  auto put = [&](sqlite3_stmt* st, const TRow& row) {
    for (int c = 0; c < int(row.size()); ++c) {
      const TValue& v = row[c];
      if (v.Type == SQLITE_INTEGER) sqlite3_bind_int64(st, c + 1, v.Int);
      else if (v.Type == SQLITE_FLOAT) sqlite3_bind_double(st, c + 1, v.Real);
      else if (v.Type == SQLITE_TEXT) sqlite3_bind_text(st, c + 1, v.Text.data(), int(v.Text.size()), SQLITE_STATIC);
      else sqlite3_bind_null(st, c + 1);
    }
    check(sqlite3_step(st), db);
    sqlite3_reset(st);
  };
  std::multimap<sqlite3_int64, const TRow*> byParent; // in the order they were written
  for (const auto& m : messages) byParent.emplace(m[1].Int, &m);
  const double start = cpu();
  size_t written = 0, sinceCommit = 0;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& log : logs) {
    put(logInsert, log);
    ++sinceCommit;
    auto [first, last] = byParent.equal_range(log[0].Int);
    for (; first != last; ++first, ++written, ++sinceCommit) put(messageInsert, *first->second);
    if (sinceCommit >= 32768) {
      sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
      sinceCommit = 0;
    }
  }
  check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
  sqlite3_finalize(logInsert);
  sqlite3_finalize(messageInsert);
  sqlite3_close(db);
  const double spent = cpu() - start;
  for (const char* suffix : {"", "-wal", "-shm"}) ::unlink((file + suffix).c_str());
  if (written != messages.size()) throw std::runtime_error("the replay lost message rows");
  return spent / count;
}

void BM_SetVariableAgainstAnt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string project = SetVariableProject(count);
  const std::string ant = Which("ant");
  const std::string build = ant.empty() ? std::string() : AntBuildFile(count);
  for (auto _ : state) {
    std::vector<std::string> peer;
    if (!ant.empty()) peer = {ant, "-q", "-f", build};
    auto figures = Workspace().Alternate({Kwcmd(), "-q", project}, peer);
    state.SetIterationTime(figures.Ours.Wall);
    Report(state, count, figures.Ours);
    if (!ant.empty()) {
      state.counters["ant_us_per_task"] = figures.Peer.Wall * 1e6 / count;
      state.counters["ratio"] = figures.Ratio;
    }
    if (count == 10000) {
      std::string archive = project.substr(0, project.size() - 5) + ".kwl8";
      state.counters["sqlite_cpu_us"] = SqliteReplayCpu(archive, count) * 1e6;
    }
  }
  if (ant.empty()) state.SetLabel("ant is not installed: no peer figures");
}
BENCHMARK(BM_SetVariableAgainstAnt)->Arg(1000)->Arg(10000)->Arg(100000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExecuteTrueAgainstBash(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<TNode> actions;
  for (int i = 0; i < count; ++i)
    actions.push_back(A("action.process.execute", {{"description", "True " + std::to_string(i)}, {"programname", "/bin/true"}}));
  const std::string project = WriteProject("true-" + std::to_string(count) + ".kwp8", actions);
  const std::string loop = "for ((i = 0; i < " + std::to_string(count) + "; i++)); do /bin/true; done";
  for (auto _ : state) {
    auto figures = Workspace().Alternate({Kwcmd(), "-q", project}, {"/bin/bash", "-c", loop});
    state.SetIterationTime(figures.Ours.Wall);
    Report(state, count, figures.Ours);
    state.counters["bash_us_per_run"] = figures.Peer.Wall * 1e6 / count;
    state.counters["ratio"] = figures.Ratio;
  }
}
BENCHMARK(BM_ExecuteTrueAgainstBash)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A tree of `folders` folders two deep, each holding `files` files; `fill` gives a file's name and
// its size (0 makes an empty file).
void MakeTree(const std::string& root, int folders, int files,
              const std::function<std::pair<std::string, size_t>(int)>& fill) {
  std::mt19937 random(42);
  std::string bytes(8192, '\0');
  for (auto& c : bytes) c = static_cast<char>('a' + random() % 26);
  for (int f = 0; f < folders; ++f) {
    const std::string dir = root + "/g" + std::to_string(f / 100) + "/d" + std::to_string(f % 100);
    fs::create_directories(dir);
    for (int n = 0; n < files; ++n) {
      auto [name, size] = fill(f * files + n);
      std::ofstream(dir + "/" + name, std::ios::binary).write(bytes.data() + (n % 64), static_cast<std::streamsize>(size));
    }
  }
}

void BM_CopyFilesAgainstCp(benchmark::State& state) {
  constexpr int kFolders = 200, kFiles = 100;
  const std::string source = Workspace().Path("copy-src"), byKw = Workspace().Path("copy-kw"),
                    byCp = Workspace().Path("copy-cp");
  if (!fs::exists(source))
    MakeTree(source, kFolders, kFiles, [](int i) {
      return std::make_pair("file" + std::to_string(i) + ".txt", size_t(200) + size_t(i) * 977 % 3900);
    });
  const std::string project =
      WriteProject("copy.kwp8", {A("action.files.copy", {{"description", "Copy"},
                                                         {"filespec", source + "/*"},
                                                         {"target", byKw},
                                                         {"recurse", "true"},
                                                         {"force", "true"}})});
  auto fresh = [&] {
    fs::remove_all(byKw);
    fs::remove_all(byCp);
    ::sync();
  };
  const std::vector<std::string> ours = {Kwcmd(), "-q", project};
  // One run ahead, to see that the action copies the whole tree (and to fill the cache).
  fresh();
  Workspace().Run(ours);
  const auto copied = std::distance(fs::recursive_directory_iterator(byKw), {});
  if (copied != kFolders * kFiles + kFolders + kFolders / 100) state.SkipWithError("the copy is incomplete");
  for (auto _ : state) {
    auto figures = Workspace().Alternate(ours, {"/bin/cp", "-r", "--preserve=timestamps", source, byCp}, fresh);
    state.SetIterationTime(figures.Ours.Wall);
    state.counters["kw_us_per_file"] = figures.Ours.Wall * 1e6 / (kFolders * kFiles);
    state.counters["kw_cpu_us"] = figures.Ours.Cpu * 1e6 / (kFolders * kFiles);
    state.counters["cp_us_per_file"] = figures.Peer.Wall * 1e6 / (kFolders * kFiles);
    state.counters["ratio"] = figures.Ratio;
  }
  fresh();
}
BENCHMARK(BM_CopyFilesAgainstCp)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FileIteratorAgainstFind(benchmark::State& state) {
  constexpr int kFolders = 5000, kFiles = 20, kHits = kFolders * kFiles / 4;
  constexpr int kHistoryLength = 25; // the archive's default
  const std::string tree = Workspace().Path("walk");
  if (!fs::exists(tree))
    MakeTree(tree, kFolders, kFiles, [](int i) {
      return std::make_pair("file" + std::to_string(i % 20) + (i % 4 == 0 ? ".cpp" : ".h"), size_t(0));
    });
  // 1: a Set Variable action in the loop; 2: the bare walk once the archive's history is full, so
  // that every build also deletes the oldest one.
  std::vector<TNode> body;
  if (state.range(0) == 1)
    body.push_back(A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%V%"}}));
  const std::string project = WriteProject(
      "walk-" + std::to_string(state.range(0)) + ".kwp8",
      {A("action.file.iterator",
         {{"description", "Each file"}, {"filespec", tree + "/*.cpp"}, {"recurse", "true"}, {"kwvariable", "V"}}, body)},
      {{"V", ""}, {"R", ""}});
  // find writes its hits to /dev/null, as kwcmd writes its log; the first walk fills the cache.
  const std::vector<std::string> find = {"/usr/bin/find", tree, "-name", "*.cpp"};
  Workspace().Run(find);
  if (state.range(0) == 2)
    for (int i = 0; i <= kHistoryLength; ++i) Workspace().Run({Kwcmd(), "-q", project});
  for (auto _ : state) {
    auto figures = Workspace().Alternate({Kwcmd(), "-q", project}, find);
    state.SetIterationTime(figures.Ours.Wall);
    state.counters["kw_us_per_hit"] = figures.Ours.Wall * 1e6 / kHits;
    state.counters["kw_cpu_us"] = figures.Ours.Cpu * 1e6 / kHits;
    state.counters["find_us_per_hit"] = figures.Peer.Wall * 1e6 / kHits;
    state.counters["ratio"] = figures.Ratio;
  }
}
BENCHMARK(BM_FileIteratorAgainstFind)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
