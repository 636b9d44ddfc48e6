/*
 * Reads, changes and copies the process environment under one process-wide lock. Names are checked
 * before the lock is taken, and results are copied into strings while it is held, so callers keep
 * no pointer into the environment. Entries gets its data from Block, which does the locking for
 * it.
 */
#include "Core/Utils/Orvel.Core.Platform.Environment.h"

#include <cstdlib>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

extern char** environ;

namespace Orvel {

namespace {
std::mutex& EnvLock() {
  static std::mutex lock;
  return lock;
}
bool ValidName(std::string_view name) { return !name.empty() && name.find('=') == std::string_view::npos; }
} // namespace

bool TProcessEnvironment::Get(std::string_view name, std::string& value) {
  if (!ValidName(name)) return false;
  std::lock_guard guard(EnvLock());
  std::string key(name);
  if (const char* v = std::getenv(key.c_str())) {
    value = v;
    return true;
  }
  // environ can be null, for instance after clearenv; the first match in block order wins.
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry(*e);
    auto eq = entry.find('=');
    if (eq != std::string_view::npos && SameText(entry.substr(0, eq), name)) {
      value = std::string(entry.substr(eq + 1));
      return true;
    }
  }
  return false;
}

std::string TProcessEnvironment::Get(std::string_view name) {
  std::string v;
  Get(name, v);
  return v;
}

bool TProcessEnvironment::Set(std::string_view name, std::string_view value) {
  if (!ValidName(name)) return false;
  std::lock_guard guard(EnvLock());
  return setenv(std::string(name).c_str(), std::string(value).c_str(), 1) == 0;
}

bool TProcessEnvironment::Unset(std::string_view name) {
  if (!ValidName(name)) return false;
  std::lock_guard guard(EnvLock());
  return unsetenv(std::string(name).c_str()) == 0;
}

std::vector<std::string> TProcessEnvironment::Block() {
  std::lock_guard guard(EnvLock());
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::vector<std::pair<std::string, std::string>> TProcessEnvironment::Entries() {
  std::vector<std::pair<std::string, std::string>> out;
  // Block takes the lock itself, and std::mutex is not recursive, so holding it here too would
  // deadlock.
  for (const auto& entry : Block()) {
    auto eq = entry.find('=');
    // "A=b=c" splits at index 1 into "A" and "b=c"; "=x" is skipped because its name is empty.
    if (eq == std::string::npos || eq == 0) continue;
    out.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return out;
}

} // namespace Orvel
