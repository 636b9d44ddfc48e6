#pragma once
// Test helpers for saves killed inside their write window: a child process makes the save and is
// killed once its temporary file is complete, just before the rename.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace KWTest {

// True when the child died of the kill (so the save went as far as its rename).
inline bool SaveKilledBeforeRename(const std::function<void()>& save) {
  pid_t child = ::fork();
  if (child == 0) {
    Orvel::TFileReplacement::SetBeforeRenameHook([](const std::string&) { ::raise(SIGKILL); });
    try {
      save();
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The temporaries of the writers beside `target` (names holding ".kwtmp-").
inline std::vector<std::string> TemporariesBeside(const std::string& target) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path()))
    if (e.path().filename().string().find(".kwtmp-") != std::string::npos) names.push_back(e.path().filename().string());
  return names;
}

} // namespace KWTest
