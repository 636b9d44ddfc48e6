#pragma once
// What the file package's benchmarks share: an action of the package, made by its stored type
// name under a root with its own variables (the package loaded once, from beside the program),
// and the wall-clock time of a piece of work.
#include <chrono>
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

inline double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace KWFileBench
