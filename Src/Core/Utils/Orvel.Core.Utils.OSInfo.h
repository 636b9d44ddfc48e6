#pragma once
// Facts about the operating system. On Linux there is no Windows product or edition: those
// answer "unknown"; the build number is the kernel's.
#include <string>

namespace Orvel {

enum class TOSProduct { osUnknown, osWin95, osWin98, osWinMe, osWinNT4, osWin2000, osWinXP, osWinServer2003 };
enum class TOSProductType { ptNA, ptUnknown, ptNTWorkstation, ptNTServer, ptNTDomainController, ptNTAdvancedServer };

class TOSInfo {
public:
  static bool IsWin9x() { return false; }
  static bool IsWinNT() { return false; }
  static TOSProduct Product() { return TOSProduct::osUnknown; }
  static TOSProductType ProductType() { return TOSProductType::ptNA; }
  static bool IsServer() { return false; }
  static bool CheckSuite(unsigned) { return false; }
  static std::string Edition() { return {}; }
  static std::string ServicePack() { return {}; }
  static int ServicePackMajor() { return 0; }
  static int ServicePackMinor() { return 0; }
  // The kernel release's numbers as one build number (5.15 -> 515).
  static int BuildNumber();
  static bool IsNT4SP6a() { return false; }
  static bool IsMediaCenter() { return false; }
  static bool IsTablet() { return false; }
  // A 32-bit process on a 64-bit kernel.
  static bool IsWOW64();
  // The kernel name and release ("Linux 6.1.0").
  static std::string KernelDescription();
};

} // namespace Orvel
