#pragma once
// Process facts: GUIDs, floating-point exceptions, the processor affinity, the computer's name
// and its first IPv4 address.
#include <cstdint>
#include <string>

namespace Orvel {

class TSystemUtils {
public:
  static std::string NewGUIDString();
  // Masks every floating-point exception of the calling thread.
  static void TurnOffFloatingPointExceptions();
  // The processors the process may run on, as a mask of the first 32; 0 when it cannot be read.
  static uint32_t GetSystemProcessorAffinity();
  static std::string GetComputerName();
  // The first IPv4 address of the host's name, or "Unable to detect.".
  static std::string GetIPAddress();
};

} // namespace Orvel
