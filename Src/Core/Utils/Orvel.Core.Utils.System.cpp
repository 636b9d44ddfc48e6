/*
 * Asks Linux about the host and the calling thread; the queries for affinity, name and address
 * signal failure by returning 0, an empty string or a fixed message.
 */
#include "Core/Utils/Orvel.Core.Utils.System.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sched.h>
#include <unistd.h>

#include <cfenv>

#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

std::string TSystemUtils::NewGUIDString() { return Orvel::NewGUIDString(); }

void TSystemUtils::TurnOffFloatingPointExceptions() { fedisableexcept(FE_ALL_EXCEPT); }

uint32_t TSystemUtils::GetSystemProcessorAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  uint32_t mask = 0;
  // Bit i stands for CPU i, so CPUs 0 and 2 give 5; CPUs from 32 up are left out.
  for (int i = 0; i < 32; ++i)
    if (CPU_ISSET(i, &set)) mask |= 1u << i;
  return mask;
}

std::string TSystemUtils::GetComputerName() {
  char buf[256] = {};
  // The last byte stays zero, so even a truncated name is terminated.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return std::string(buf).substr(0, 15);
}

std::string TSystemUtils::GetIPAddress() {
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "Unable to detect.";
  addrinfo hints{};
  // IPv4-only results make the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* res = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &res) != 0 || !res) return "Unable to detect.";
  char text[INET_ADDRSTRLEN] = {};
  auto* in = reinterpret_cast<sockaddr_in*>(res->ai_addr);
  std::string out = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) ? text : "Unable to detect.";
  freeaddrinfo(res);
  return out;
}

} // namespace Orvel
