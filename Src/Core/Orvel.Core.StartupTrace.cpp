/*
 * Keeps one process-wide list of routine names and one name chosen to fail, both under a single
 * lock. Record appends first and compares afterwards, so a routine made to fail still appears in
 * Calls.
 */
#include "Core/Orvel.Core.StartupTrace.h"

#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {
std::mutex gLock;
std::vector<std::string>& CallsList() {
  static std::vector<std::string> calls;
  return calls;
}
std::string& FailName() {
  static std::string name;
  return name;
}
} // namespace

void TStartupTrace::Record(std::string_view routine) {
  {
    std::lock_guard<std::mutex> guard(gLock);
    CallsList().emplace_back(routine);
    if (FailName().empty() || FailName() != routine) return;
  }
  throw Exception(std::string(routine) + " failed");
}

std::vector<std::string> TStartupTrace::Calls() {
  std::lock_guard<std::mutex> guard(gLock);
  return CallsList();
}

void TStartupTrace::Clear() {
  std::lock_guard<std::mutex> guard(gLock);
  // The name set by FailAt survives this; only another FailAt changes it.
  CallsList().clear();
}

void TStartupTrace::FailAt(std::string_view routine) {
  std::lock_guard<std::mutex> guard(gLock);
  FailName() = routine;
}

} // namespace Orvel
