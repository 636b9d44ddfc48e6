/*
 * Resolves where the core keeps its option, variable and project files, and holds the process-wide
 * hooks for errors and stack traces. The machine-wide option file is the standard path unless a
 * host has put its own in gHostIni, which is shared state behind a lock; the writability test is
 * answered once, so a host has to choose its file before that. Each hook is stored under a second
 * lock, copied out and called with the lock released. The bug report goes through the per-user
 * temporary folder, and every failure on that way ends in silence.
 */
#include "Core/Utils/Orvel.Core.Utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.IniFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

std::string NewGUIDString() { return GUIDToString(CreateGUID()); }

namespace {
std::mutex gHostIniLock;
std::string gHostIni;

// A variable that is set but empty counts as unset.
bool HasEnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string StandardProductIniFileName() {
  return TPathUtils::GetCommonAppDataFolder() + "Orvel/Kilnworth8/Kilnworth8.ini";
}
} // namespace

std::string GetProductIniFileName() {
  {
    // The lock covers only the read of the host's choice; the standard path is built after its
    // release.
    std::lock_guard guard(gHostIniLock);
    if (!gHostIni.empty()) return gHostIni;
  }
  return StandardProductIniFileName();
}

bool SetHostProductIniFile(const std::string& fileName) {
  std::error_code ec;
  // The error_code overloads return false on failure instead of throwing, so a file that cannot be
  // examined is not chosen.
  const bool chosen = !fileName.empty() && !HasEnvironmentValue("KW_COMMON_APPDATA") &&
                      !std::filesystem::exists(StandardProductIniFileName(), ec) &&
                      std::filesystem::is_regular_file(fileName, ec);
  std::lock_guard guard(gHostIniLock);
  // A refused call also clears an earlier choice, which puts GetProductIniFileName back on the
  // standard path.
  gHostIni = chosen ? std::filesystem::path(fileName).lexically_normal().string() : std::string();
  return chosen;
}

std::string GetProductUserIniFileName() { return TPathUtils::GetUserAppDataFolder() + "/Kilnworth8/Kilnworth8.ini"; }
std::string GetKWUserVariablesIniFileName() { return TPathUtils::GetUserAppDataFolder() + "/Kilnworth8/KWUserVariables.ini"; }
std::string GetUserPersistentVarFile() { return TPathUtils::GetUserAppDataFolder() + "/Kilnworth8/KWPersistentVars.xml"; }

std::string GetDefaultProjectDir() {
  try {
    std::string docs = TPathUtils::GetMyDocumentsFolder();
    std::string dir = docs.empty() ? TPathUtils::GetAppPath() + "Projects/" : docs + "Kilnworth Projects/";
    std::error_code ec;
    // The result is not looked at here: the folder may already exist, and the is_directory test
    // below decides for both cases.
    std::filesystem::create_directories(dir, ec);
    return std::filesystem::is_directory(dir, ec) ? dir : std::string();
  } catch (...) {
    return {};
  }
}

bool IsKilnworthINIWritable() {
  static const bool writable = [] {
    // Without O_CREAT a missing file fails to open, so it counts as not writable and the test
    // never creates it.
    int fd = ::open(GetProductIniFileName().c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }();
  return writable;
}

namespace {
std::atomic<bool> gIsIDE{false};
std::mutex gHookLock;
TKWErrorHandlingProc gErrorProc;
int gErrorToken = 0;
TKWGetStackTraceProc gStackProc;
} // namespace

void SetIsIDE() { gIsIDE.store(true); }
bool _ISIDE() { return gIsIDE.load(); }

int AssignGlobalErrorReportingProcedure(TKWErrorHandlingProc proc) {
  std::lock_guard guard(gHookLock);
  gErrorProc = std::move(proc);
  // Tokens only grow. If A gets 1 and B then gets 2, a late Remove(1) leaves B's hook in place.
  return ++gErrorToken;
}

void RemoveGlobalErrorReportingProcedure(int token) {
  std::lock_guard guard(gHookLock);
  if (token == gErrorToken) gErrorProc = nullptr;
}

void ReportGlobalError(const std::string& text) {
  TKWErrorHandlingProc proc;
  {
    std::lock_guard guard(gHookLock);
    // Works on a copy, so that the hook can itself assign or remove hooks without locking
    // gHookLock twice.
    proc = gErrorProc;
  }
  if (!proc) throw Exception("Unable to report global error : " + text);
  proc(text);
}

void AssignStackTraceProc(TKWGetStackTraceProc proc) {
  std::lock_guard guard(gHookLock);
  gStackProc = std::move(proc);
}

std::string GetStackTrace(bool b1, bool b2, bool b3) {
  TKWGetStackTraceProc proc;
  {
    std::lock_guard guard(gHookLock);
    proc = gStackProc;
  }
  return proc ? proc(b1, b2, b3) : std::string();
}

std::string PerUserTempFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::string dir = (fs::temp_directory_path(ec) / ("kilnworth-" + std::to_string(getuid()))).string();
  ::mkdir(dir.c_str(), 0700);
  struct stat st{};
  // The folder must be ours and nobody else's (not a link someone planted).
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return {};
  // An existing folder may have wider rights: 0755 & 0077 is 0055, not zero, so it is narrowed to
  // 0700.
  if ((st.st_mode & 0077) != 0) ::chmod(dir.c_str(), 0700);
  return dir;
}

std::string BugReportFileName() {
  std::string dir = PerUserTempFolder();
  return dir.empty() ? std::string() : dir + "/kilnworth BugReport.txt";
}

void WriteBugReportFile(const std::string& text) {
  try {
    std::string file = BugReportFileName();
    if (file.empty()) return;
    struct stat st{};
    if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return; // never write through a link
    TStringList lines;
    if (::access(file.c_str(), F_OK) == 0) {
      TIniEncoding found;
      bool bom;
      std::string old = ReadTextFile(file, TIniEncoding::Auto, found, bom);
      lines.SetText(old);
      std::string joined = lines.Text();
      // The limit is 524288 UTF-16 units and applies to the old text alone, before the new report
      // goes in front; the new report is therefore never cut by this call.
      if (Utf16Length(joined) > 0x80000) {
        lines.SetText(Utf16Copy(joined, 1, 0x80000));
        lines.Add("(Excess information trimmed.)");
      }
    }
    lines.Insert(0, text);
    WriteTextFileAtomic(file, lines.Text(), TIniEncoding::UTF16LE, true);
    ::chmod(file.c_str(), 0600);
  } catch (...) {
  }
}

} // namespace Orvel
