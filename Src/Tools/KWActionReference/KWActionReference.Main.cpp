// KWActionReference: writes docs/actions.md from what the core and the action packages register.
// It starts the core as kwcmd does, loads each package built beside it by path, reads every
// registered action type, option object and script registration, and writes the page. The
// option files and the other per-user folders point into a temporary folder for the run, so the
// page depends on no setting of this machine and no file of it is written.
//
//   KWActionReference OUTPUT      (OUTPUT "-" writes to standard output)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.MetricsActions.h"
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "KWActionReference.Examples.h"
#include "KWActionReference.Facts.h"
#include "KWActionReference.Page.h"

#ifndef KW_ACTION_PACKAGES
#error "KW_ACTION_PACKAGES names the packages the build makes"
#endif

using namespace Orvel;
using namespace Orvel::ActionReference;
namespace fs = std::filesystem;

namespace {

// The folders the core and the packages read settings and machine facts from (the JDKs found, the
// registry store) and write beside, inside one temporary folder that is removed when the run ends.
class TPrivateFolders {
public:
  TPrivateFolders() {
    char pattern[] = "/tmp/kwactionref.XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("unable to make a temporary folder");
    FRoot = pattern;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "KW_COMMON_APPDATA", "KW_CONFIG_HOME",
                             "KW_DOCUMENTS_DIR", "KW_COMMON_DOCUMENTS", "KW_REGISTRY_HOME", "KW_INSTANCE_DIR",
                             "KW_CREDENTIAL_STORE_DIR", "KW_LOCK_DIR", "KW_RUNTIME_DIR", "KW_JVM_FOLDER"}) {
      const fs::path folder = FRoot / name;
      fs::create_directories(folder);
      fs::permissions(folder, fs::perms::owner_all); // the lock and run-time folders must be private
      ::setenv(name, folder.c_str(), 1);
    }
    ::setenv("KW_JAVAC_LINK", (FRoot / "KW_JVM_FOLDER" / "javac").c_str(), 1);
  }
  ~TPrivateFolders() {
    std::error_code ec;
    fs::remove_all(FRoot, ec);
  }

private:
  fs::path FRoot;
};

std::vector<std::string> PackageNames() {
  std::vector<std::string> names;
  std::string list = KW_ACTION_PACKAGES;
  for (size_t from = 0; from <= list.size();) {
    const size_t at = std::min(list.find(',', from), list.size());
    if (at > from) names.push_back(list.substr(from, at - from));
    from = at + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<TPackageFact> LoadEverything() {
  InitCore();
  // kwcmd registers Set Metrics itself, so projects that record metrics load; so does the page.
  Actions::MetricsActions::RegisterActions();
  std::vector<TPackageFact> packages;
  packages.push_back({"Core", "", CollectActions("Core"), CollectOptions(0)});
  for (auto& late : CollectLateCoreOptions()) packages.back().Options.push_back(std::move(late));
  int options = RegisteredOptionCount();
  for (const auto& name : PackageNames()) {
    const std::string file = name + ".so";
    const std::string path = TPathUtils::GetAppPath() + file;
    if (!CorePackageLoaderService()->LoadPackage(path, std::make_shared<TPackageLoadContext>(false)))
      throw std::runtime_error("package " + file + " registers nothing");
    packages.push_back({name, file, CollectActions(path), CollectOptions(options)});
    options = RegisteredOptionCount();
    if (packages.back().Actions.empty()) throw std::runtime_error("package " + file + " registered no action");
  }
  return packages;
}

void Write(const std::string& output, const std::string& page) {
  if (output == "-") {
    std::cout << page;
    return;
  }
  // Replaced whole: a failed run leaves the page as it was.
  const std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << page;
    if (!out.flush()) throw std::runtime_error("unable to write " + temporary);
  }
  fs::rename(temporary, output);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: KWActionReference OUTPUT   (\"-\" for standard output)" << std::endl;
    return 2;
  }
  int code = 0;
  try {
    TPrivateFolders folders;
    SetMainThreadID(std::this_thread::get_id());
    TKWAction::SetConsoleHost(true);
    TReference reference;
    reference.Packages = LoadEverything();
    reference.Scripting = CollectScripting();
    reference.Examples = MakeExamples(reference.Packages);
    Write(argv[1], RenderPage(reference));
  } catch (const std::exception& e) {
    std::cerr << "KWActionReference: " << e.what() << std::endl;
    code = 1;
  }
  std::cout.flush();
  // The packages stay loaded to the end, as in kwcmd: the process ends without unwinding the
  // core's singletons.
  std::_Exit(code);
}
