// The built kwcmd run as a user runs it, on generated projects, side by side with the machine's own
// peers in one run: 1,000 and 10,000 Set Variable actions (archive on, -q) against Ant on the same
// count of <property> tasks, and 1,000 Execute Program actions of /bin/true against a bash loop of
// 1,000 /bin/true runs. Each command runs three times; the counters are the medians:
//   kw_us_per_action   kwcmd's wall time over the action count (start-up and loading included)
//   kw_cpu_us          its user and system time over the action count
//   kw_peak_MB         its peak resident memory
//   ant_us_per_task    Ant's wall time over the task count (JVM start included), when ant is installed
//   ratio              kwcmd's wall time over the peer's
// Targets: 10,000 Set Variable actions in at most 0.3 s (30 us an action, ahead of Ant), at most
// 20 us of CPU an action, at most 50 MB, scaling linearly from 1,000; /bin/true within 1.05x of bash.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/CoreActions/ProjectText.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace KWProjectText;

namespace {

struct TRunFigures {
  double Wall = 0;  // seconds
  double Cpu = 0;   // seconds, user and system
  double PeakMB = 0;
};

// A private folder for the runs: kwcmd's configuration, data and temporary folders, and the projects.
class TWorkspace {
public:
  TWorkspace() {
    char tmpl[] = "/tmp/kw-bench-kwcmd-XXXXXX";
    if (!::mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
    Dir = tmpl;
    for (const char* sub : {"home", "config", "data", "tmp", "registry", "instances", "common/Orvel/Kilnworth8"})
      fs::create_directories(Dir + "/" + sub);
    std::ofstream(Dir + "/common/Orvel/Kilnworth8/Kilnworth8.ini")
        << "[KnownPackages]\n" << KW_BENCH_BIN_DIR << "/KWFile.so=File actions\n";
    Env = {"HOME=" + Dir + "/home",           "XDG_CONFIG_HOME=" + Dir + "/config", "XDG_DATA_HOME=" + Dir + "/data",
           "TMPDIR=" + Dir + "/tmp",          "KW_REGISTRY_HOME=" + Dir + "/registry",
           "KW_INSTANCE_DIR=" + Dir + "/instances", "KW_COMMON_APPDATA=" + Dir + "/common",
           "PATH=/usr/bin:/bin",              "TERM=dumb"};
    if (const char* java = std::getenv("JAVA_HOME")) Env.push_back(std::string("JAVA_HOME=") + java);
  }
  ~TWorkspace() {
    // KW_BENCH_KEEP=1 keeps the folder and its generated projects, to profile a run by hand.
    if (const char* keep = std::getenv("KW_BENCH_KEEP"); keep && *keep == '1') return;
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string Path(const std::string& name) const { return Dir + "/" + name; }

  // Runs the program with its output thrown away; fails unless it exits 0.
  TRunFigures Run(const std::vector<std::string>& args) const {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = Env;
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, Dir.c_str());
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    TRunFigures figures;
    figures.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    figures.Cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    figures.PeakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
    return figures;
  }

  // The median of three runs, field by field.
  TRunFigures Median(const std::vector<std::string>& args) const {
    std::vector<TRunFigures> runs;
    for (int i = 0; i < 3; ++i) runs.push_back(Run(args));
    auto middle = [&](double TRunFigures::*field) {
      std::vector<double> values;
      for (const auto& r : runs) values.push_back(r.*field);
      std::sort(values.begin(), values.end());
      return values[1];
    };
    return {middle(&TRunFigures::Wall), middle(&TRunFigures::Cpu), middle(&TRunFigures::PeakMB)};
  }

  std::string Dir;
  std::vector<std::string> Env;
};

TWorkspace& Workspace() {
  static TWorkspace workspace;
  return workspace;
}

std::string Kwcmd() { return std::string(KW_BENCH_BIN_DIR) + "/kwcmd"; }

std::string WriteProject(const std::string& name, const std::vector<TNode>& actions) {
  std::string file = Workspace().Path(name);
  Save(file, ProjectText({TList{"Default", actions, {}, ""}}, {{"OUT", ""}}));
  return file;
}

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

std::string Which(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return std::string(dir) + "/" + program;
  return {};
}

void Report(benchmark::State& state, int count, const TRunFigures& kw) {
  state.counters["kw_us_per_action"] = kw.Wall * 1e6 / count;
  state.counters["kw_cpu_us"] = kw.Cpu * 1e6 / count;
  state.counters["kw_peak_MB"] = kw.PeakMB;
}

void BM_SetVariableAgainstAnt(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string project = SetVariableProject(count);
  const std::string ant = Which("ant");
  const std::string build = ant.empty() ? std::string() : AntBuildFile(count);
  for (auto _ : state) {
    TRunFigures kw = Workspace().Median({Kwcmd(), "-q", project});
    state.SetIterationTime(kw.Wall);
    Report(state, count, kw);
    if (!ant.empty()) {
      TRunFigures peer = Workspace().Median({ant, "-q", "-f", build});
      state.counters["ant_us_per_task"] = peer.Wall * 1e6 / count;
      state.counters["ratio"] = kw.Wall / peer.Wall;
    }
  }
  if (ant.empty()) state.SetLabel("ant is not installed: no peer figures");
}
BENCHMARK(BM_SetVariableAgainstAnt)->Arg(1000)->Arg(10000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExecuteTrueAgainstBash(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  std::vector<TNode> actions;
  for (int i = 0; i < count; ++i)
    actions.push_back(A("action.process.execute", {{"description", "True " + std::to_string(i)}, {"programname", "/bin/true"}}));
  const std::string project = WriteProject("true-" + std::to_string(count) + ".kwp8", actions);
  const std::string loop = "for ((i = 0; i < " + std::to_string(count) + "; i++)); do /bin/true; done";
  for (auto _ : state) {
    TRunFigures kw = Workspace().Median({Kwcmd(), "-q", project});
    TRunFigures bash = Workspace().Median({"/bin/bash", "-c", loop});
    state.SetIterationTime(kw.Wall);
    Report(state, count, kw);
    state.counters["bash_us_per_run"] = bash.Wall * 1e6 / count;
    state.counters["ratio"] = kw.Wall / bash.Wall;
  }
}
BENCHMARK(BM_ExecuteTrueAgainstBash)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
