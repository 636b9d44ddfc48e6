#include "Core/Utils/Orvel.Core.Utils.OSInfo.h"

#include <sys/utsname.h>

#include <cstdio>
#include <string>

namespace Orvel {

int TOSInfo::BuildNumber() {
  utsname u{};
  if (uname(&u) != 0) return 0;
  int major = 0, minor = 0;
  std::sscanf(u.release, "%d.%d", &major, &minor);
  return major * 100 + minor;
}

bool TOSInfo::IsWOW64() {
  if (sizeof(void*) == 8) return false;
  utsname u{};
  return uname(&u) == 0 && std::string(u.machine).find("64") != std::string::npos;
}

std::string TOSInfo::KernelDescription() {
  utsname u{};
  if (uname(&u) != 0) return {};
  return std::string(u.sysname) + " " + u.release;
}

} // namespace Orvel
