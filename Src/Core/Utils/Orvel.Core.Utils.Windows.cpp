#include "Core/Utils/Orvel.Core.Utils.Windows.h"

#include <grp.h>
#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"

namespace Orvel {

bool TWindowsUtils::IsRemoteSession() {
  std::string v;
  return TProcessEnvironment::Get("SSH_CONNECTION", v) || TProcessEnvironment::Get("SSH_TTY", v);
}

std::string TWindowsUtils::MachineName() {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string TWindowsUtils::WindowsUserID() {
  passwd pw{};
  passwd* result = nullptr;
  std::vector<char> buf(4096);
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result) return result->pw_name;
  return TProcessEnvironment::Get("USER");
}

bool TWindowsUtils::IsAdministrator() {
  if (geteuid() == 0) return true;
  int n = getgroups(0, nullptr);
  if (n <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(n));
  n = getgroups(n, groups.data());
  for (int i = 0; i < n; ++i) {
    group* g = getgrgid(groups[static_cast<size_t>(i)]);
    if (!g) continue;
    std::string name = g->gr_name;
    if (name == "sudo" || name == "wheel" || name == "admin") return true;
  }
  return false;
}

bool TWindowsUtils::IsElevated() { return geteuid() == 0; }

uint32_t TWindowsUtils::GetTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

uint32_t TWindowsUtils::ElapsedBetween(uint32_t lastTick, uint32_t current) {
  if (current >= lastTick) return current - lastTick;
  return current + (0xFFFFFFFFu - lastTick);
}

uint32_t TWindowsUtils::GetElapsedTime(uint32_t lastTick) { return ElapsedBetween(lastTick, GetTickCount()); }

} // namespace Orvel
