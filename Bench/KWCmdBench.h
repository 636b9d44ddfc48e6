#pragma once
// The built kwcmd run as a user runs it, in a private workspace, side by side with a peer command
// in alternating rounds: the figures of a run (wall, CPU, peak memory), the medians of the rounds
// and the median of their ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/CoreActions/ProjectText.h"

extern char** environ;

namespace KWCmdBench {

namespace fs = std::filesystem;
using namespace KWProjectText;

// The folder of the kwcmd under test and its packages: the build's own, or another build's named
// by KW_BENCH_BIN_DIR (to set figures of two builds side by side).
inline std::string BinDir() {
  const char* other = std::getenv("KW_BENCH_BIN_DIR");
  return other && *other ? std::string(other) : std::string(KW_BENCH_BIN_DIR);
}

struct TRunFigures {
  double Wall = 0;  // seconds
  double Cpu = 0;   // seconds, user and system
  double PeakMB = 0;
};

// A private folder for the runs: kwcmd's configuration, data and temporary folders, and the projects.
class TWorkspace {
public:
  TWorkspace() {
    std::string tmpl = (fs::temp_directory_path() / "kw-bench-kwcmd-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    Dir = tmpl;
    for (const char* sub : {"home", "config", "data", "tmp", "registry", "instances", "common/Orvel/Kilnworth8"})
      fs::create_directories(Dir + "/" + sub);
    std::ofstream(Dir + "/common/Orvel/Kilnworth8/Kilnworth8.ini")
        << "[KnownPackages]\n" << BinDir() << "/KWFile.so=File actions\n";
    Env = {"HOME=" + Dir + "/home",           "XDG_CONFIG_HOME=" + Dir + "/config", "XDG_DATA_HOME=" + Dir + "/data",
           "TMPDIR=" + Dir + "/tmp",          "KW_REGISTRY_HOME=" + Dir + "/registry",
           "KW_INSTANCE_DIR=" + Dir + "/instances", "KW_COMMON_APPDATA=" + Dir + "/common",
           "PATH=/usr/bin:/bin",              "TERM=dumb"};
    if (const char* java = std::getenv("JAVA_HOME")) Env.push_back(std::string("JAVA_HOME=") + java);
    // Another build's kwcmd finds its own core library before the one its run path names.
    if (BinDir() != KW_BENCH_BIN_DIR) Env.push_back("LD_LIBRARY_PATH=" + BinDir());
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
    ResetOwnPeak();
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

  // Runs the two commands in turn, kRounds times each, so that a change in the machine's load falls
  // on both alike; `before` (untimed) runs ahead of every run, to put back what a run changed. The
  // figures are the medians, field by field; the ratio is the median of the rounds' own ratios of
  // wall time.
  struct TPairFigures {
    TRunFigures Ours, Peer;
    double Ratio = 0;
  };
  static constexpr int kRounds = 5;
  TPairFigures Alternate(const std::vector<std::string>& ours, const std::vector<std::string>& peer,
                         const std::function<void()>& before = {}) const {
    std::vector<TRunFigures> a, b;
    std::vector<double> ratios;
    for (int i = 0; i < kRounds; ++i) {
      if (before) before();
      a.push_back(Run(ours));
      if (peer.empty()) continue;
      if (before) before();
      b.push_back(Run(peer));
      ratios.push_back(a.back().Wall / b.back().Wall);
    }
    if (peer.empty()) return {Median(a), {}, 0};
    return {Median(a), Median(b), MedianOf(ratios)};
  }

  static double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  }
  static TRunFigures Median(const std::vector<TRunFigures>& runs) {
    auto middle = [&](double TRunFigures::*field) {
      std::vector<double> values;
      for (const auto& r : runs) values.push_back(r.*field);
      return MedianOf(std::move(values));
    };
    return {middle(&TRunFigures::Wall), middle(&TRunFigures::Cpu), middle(&TRunFigures::PeakMB)};
  }

  std::string Dir;
  std::vector<std::string> Env;

private:
  // A spawned program's peak starts from the spawning process's own (the kernel takes it over with
  // the address space the child runs in until it execs): after this process made a large project,
  // every run read as that large. Freed memory goes back and the peak restarts from what is held.
  static void ResetOwnPeak() {
    ::malloc_trim(0);
    int fd = ::open("/proc/self/clear_refs", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (::write(fd, "5", 1) < 0) {
      // an older kernel: the figures then include this process's peak, as before
    }
    ::close(fd);
  }
};

inline TWorkspace& Workspace() {
  static TWorkspace workspace;
  return workspace;
}

inline std::string Kwcmd() { return BinDir() + "/kwcmd"; }

inline std::string WriteProject(const std::string& name, const std::vector<TNode>& actions,
                                const std::vector<TVar>& variables = {{"OUT", ""}}) {
  std::string file = Workspace().Path(name);
  Save(file, ProjectText({TList{"Default", actions, {}, ""}}, variables));
  return file;
}

inline std::string Which(const std::string& program) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
    if (::access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return std::string(dir) + "/" + program;
  return {};
}

inline void Report(benchmark::State& state, int count, const TRunFigures& kw) {
  state.counters["kw_us_per_action"] = kw.Wall * 1e6 / count;
  state.counters["kw_cpu_us"] = kw.Cpu * 1e6 / count;
  state.counters["kw_peak_MB"] = kw.PeakMB;
}

} // namespace KWCmdBench
