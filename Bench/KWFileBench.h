#pragma once
// What the file package's benchmarks share: an action of the package, made by its stored type
// name under a root with its own variables (the package loaded once, from beside the program),
// and the wall-clock time of a piece of work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace KWFileBench {

inline std::shared_ptr<Orvel::TKWAction> NewAction(const std::string& storedName) {
  using namespace Orvel;
  static bool loaded = [] {
    InitCore();
    std::error_code ec;
    const auto folder = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    TCorePackageLoaderService loader;
    return loader.LoadPackage(folder + "/KWFile.so", std::make_shared<TPackageLoadContext>(false)) != nullptr;
  }();
  if (!loaded) throw Exception("KWFile.so could not be loaded");
  auto cls = TSerializationRegistry::FindClass(storedName);
  auto action = std::dynamic_pointer_cast<TKWAction>(TSerializationRegistry::CreateObject(cls, nullptr, ""));
  // The action expands its properties through the namespace of the tree it sits in.
  static auto ns = NewVariableNamespace(); // the root holds it weakly
  static auto root = [] {
    auto r = MakeObject<TRootAction>();
    r->SetVariableNameSpace(ns);
    return r;
  }();
  action->SetParent(root);
  return action;
}

// A size in megabytes from the environment variable `name`, else `fallback`.
inline size_t Megabytes(const char* name, size_t fallback) {
  const char* v = std::getenv(name);
  long n = v ? std::strtol(v, nullptr, 10) : 0;
  return n > 0 ? static_cast<size_t>(n) : fallback;
}

inline double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The wall-clock time of a shell command, which must succeed.
inline double Tool(const std::string& command) {
  return Seconds([&] {
    if (std::system(command.c_str()) != 0) throw Orvel::Exception("failed: " + command);
  });
}

// Runs the action and the tool one after the other in each iteration (the tool once before, so
// both read from the page cache) and reports their times and the ratio of the action's over the
// tool's.
inline void Beside(benchmark::State& state, Orvel::TKWAction& action, const std::string& tool, const std::string& toolName,
                   size_t megabytes) {
  Tool(tool);
  double a = 0, t = 0;
  for (auto _ : state) {
    const double one = Seconds([&] {
      if (!action.Execute()) throw Orvel::Exception(action.GetActionName() + " failed");
    });
    a += one;
    t += Tool(tool);
    state.SetIterationTime(one);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["MB"] = benchmark::Counter(static_cast<double>(megabytes));
  state.counters["action_ms"] = benchmark::Counter(a * 1000 / runs);
  state.counters[toolName + "_ms"] = benchmark::Counter(t * 1000 / runs);
  state.counters["ratio"] = benchmark::Counter(a / t);
}

} // namespace KWFileBench
