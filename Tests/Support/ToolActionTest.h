#pragma once
// What the tests of the tool actions add to the package action base: whole files read and
// written, and the core started on option files of the test's.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Support/PackageActionTest.h"

namespace Orvel::Testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Both option files in `folder`, then the core started (call once per process).
inline void StartCoreWithOptionsIn(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TKWOptionsStore::SetFileName(ktUser, (folder / "user.ini").string());
  TKWOptionsStore::SetFileName(ktMachine, (folder / "machine.ini").string());
  TKWOptionsList::SetMachineFileWritableCheck([] { return true; });
  InitCore();
}

} // namespace Orvel::Testing
