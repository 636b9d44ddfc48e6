#pragma once
// The user and session facts: machine and user names, the administrator tests (root, or a member
// of the sudo/wheel/admin group), elevation (running as root), and the tick arithmetic.
#include <cstdint>
#include <string>

namespace Orvel {

class TWindowsUtils {
public:
  static bool IsVista() { return true; }
  // An SSH session.
  static bool IsRemoteSession();
  static std::string MachineName();
  static std::string WindowsUserID();
  static bool IsAdministrator();
  static bool IsPowerUser() { return false; }
  static bool IsAdminOrPowerUser() { return IsAdministrator() || IsPowerUser(); }
  static bool IsElevated();
  static bool IsWin64() { return false; }
  // Milliseconds since boot, as a 32-bit counter that wraps.
  static uint32_t GetTickCount();
  // Milliseconds from lastTick to now; after a wrap: current + (0xFFFFFFFF - lastTick).
  static uint32_t GetElapsedTime(uint32_t lastTick);
  static uint32_t ElapsedBetween(uint32_t lastTick, uint32_t current);
};

} // namespace Orvel
