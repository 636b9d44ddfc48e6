/*
 * Keeps one folder per EurekaLog version, read from the registry, and picks a command-line
 * compiler from it or from the IDE's own bin folder. FindEurekaLogInstallations fills the table;
 * until it has run, ELPath gives empty strings and ELExists false. The table is read and written
 * under one mutex, which is not recursive, so code holding it must not call ELPath. An empty
 * string means "not found" throughout.
 */
#include "Packages/KWDelphiW32/EurekaLogPaths.h"

#include <filesystem>
#include <mutex>

#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDelphiW32/KWDelphiUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

ORVEL_DEFINE_EXCEPTION(EEurekaLogPathsError);

namespace {

std::mutex gLock;
// The index is the version minus 6. An entry is empty or a folder with a trailing separator.
std::string gFolders[3]; // EurekaLog 6, 7, 8

// A value of the current user, else of the machine; empty when neither has it.
std::string ReadUserOrMachine(const std::string& path) {
  std::string value;
  if (RegGetString(HKEY::HKEY_CURRENT_USER, path, value)) return value;
  if (RegGetString(HKEY::HKEY_LOCAL_MACHINE, path, value)) return value;
  return {};
}

// One character is kept, so a lone "/" survives.
std::string StripSeparator(std::string s) {
  while (s.size() > 1 && (s.back() == '/' || s.back() == '\\')) s.pop_back();
  return s;
}

bool IsFile(const std::string& p) { return fs::is_regular_file(p); }
bool IsFolder(const std::string& p) { return fs::is_directory(p); }

// The offset changes so that 13 is never a result: 12 gives 6, 14 gives 7, 19 gives 12 and 20
// gives 14.
int BDSNumber(int n) {
  if (n <= 7) throw EEurekaLogPathsError("DelphiVerToBDSVer: invalid Ver (" + IntToStr(n) + ")");
  return n < 13 || n > 19 ? n - 6 : n - 7;
}

// The IDE's RootDir with a trailing separator, from its own key.
std::string IDERootDir(int n, TIDEPersonality personality) {
  std::string vendor = n < 12 ? "Borland" : n <= 14 ? "CodeGear" : "Embarcadero";
  std::string product;
  int m;
  // Older IDEs have a key under their own number, later ones share BDS: Delphi 22 reads
  // Software\Embarcadero\BDS\16.0\RootDir.
  if (personality == ipDelphi) {
    product = n < 9 ? "Delphi" : "BDS";
    m = n < 9 ? n : BDSNumber(n);
  } else {
    product = n < 10 ? "C++Builder" : "BDS";
    m = n < 10 ? n : BDSNumber(n);
  }
  std::string root = ReadUserOrMachine("Software\\" + vendor + "\\" + product + "\\" + IntToStr(m) + ".0\\RootDir");
  return root.empty() ? root : WithTrailingSeparator(root);
}

// ecc32.exe is returned without a check that it exists, so callers test the result with IsFile.
std::string ExeChoice(const std::string& folder, TIDEPersonality personality) {
  if (personality == ipCBuilder && IsFile(AppendWindowsTail(folder, "emake.exe")))
    return AppendWindowsTail(folder, "emake.exe");
  return AppendWindowsTail(folder, "ecc32.exe");
}

std::string InIDEBin(int n, TIDEPersonality personality) {
  std::string root = IDERootDir(n, personality);
  if (root.empty()) return {};
  std::string exe = ExeChoice(AppendWindowsTail(root, "bin\\"), personality);
  return IsFile(exe) ? exe : std::string();
}

} // namespace

void FindEurekaLogInstallations() {
  std::lock_guard guard(gLock);
  for (int e = 6; e <= 8; ++e) {
    std::string key = e == 6 ? "Software\\EurekaLog" : "Software\\EurekaLab\\EurekaLog\\" + IntToStr(e) + ".0";
    std::string dir = StripSeparator(ReadUserOrMachine(key + "\\AppDir"));
    // Version 6 has process.exe in the folder itself, the later ones in Bin. A registry entry
    // without that file counts as not installed.
    std::string probe = e == 6 ? "process.exe" : "Bin/process.exe";
    gFolders[e - 6] = !dir.empty() && IsFile(AppendWindowsTail(WithTrailingSeparator(dir), probe))
                          ? WithTrailingSeparator(dir)
                          : std::string();
  }
}

// 8 is also the answer when nothing is installed, so it proves no installation.
int GetHighestInstalledEurekalogVersion() {
  for (int e = 8; e >= 6; --e)
    if (ELExists(e)) return e;
  return 8;
}

std::string ELPath(int eurekaVersion) {
  if (eurekaVersion < 6 || eurekaVersion > 8) return {};
  std::lock_guard guard(gLock);
  return gFolders[eurekaVersion - 6];
}

bool ELExists(int eurekaVersion) { return !ELPath(eurekaVersion).empty(); }

std::string ELCompiler(int e, int n, TIDEPersonality personality) {
  if (e > 8) return {};
  if (e > 6) {
    std::string base = ELPath(e);
    std::string folder;
    if (!base.empty() && n >= 8) folder = AppendWindowsTail(base, "Packages\\Studio" + IntToStr(n) + "\\");
    // Reached only for IDE numbers below 8, as the Studio name is otherwise already set.
    if (folder.empty() && !base.empty()) {
      std::string cb = AppendWindowsTail(base, "Packages\\CBuilder" + IntToStr(n) + "\\");
      std::string d = AppendWindowsTail(base, "Packages\\Delphi" + IntToStr(n) + "\\");
      folder = personality == ipCBuilder && IsFolder(cb) ? cb : d;
    }
    if (!folder.empty() && !IsFolder(folder)) folder.clear();
    std::string result = folder.empty() ? std::string() : ExeChoice(folder, personality);
    // Version 7 falls back to the IDE's bin folder; version 8 has no such fallback.
    if (result.empty() || !IsFile(result)) return e == 7 ? InIDEBin(n, personality) : std::string();
    return result;
  }
  if (e == 6) {
    std::string base = ELPath(6);
    if (!base.empty()) {
      std::string cb = AppendWindowsTail(base, "Cbuilder\\");
      std::string folder = personality == ipCBuilder && IsFolder(cb) ? cb : AppendWindowsTail(base, "Delphi\\");
      std::string exe = ExeChoice(folder, personality);
      if (IsFile(exe)) return exe;
    }
  }
  return InIDEBin(n, personality);
}

} // namespace Orvel
