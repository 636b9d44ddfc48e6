#pragma once
// Where the well-known Windows folders live on this platform: XDG base directories, each one
// overridable by an environment variable of our own so that tests and CI use temporary folders.
// Every routine returns a path without a trailing '/'; none of them creates the folder.
//
//   folder                         override               then
//   per-user application data      KW_CONFIG_HOME         $XDG_CONFIG_HOME, ~/.config
//   user's documents               KW_DOCUMENTS_DIR       $XDG_DOCUMENTS_DIR, user-dirs.dirs, ~/Documents
//   all-users application data     KW_COMMON_APPDATA      first of $XDG_CONFIG_DIRS, /etc/xdg
//   all-users documents            KW_COMMON_DOCUMENTS    first of $XDG_DATA_DIRS, /usr/local/share
//   common program files           KW_COMMON_FILES        /usr/local/lib
//   system folder                  KW_SYSTEM_DIR          /usr/bin
//   Windows folder                 KW_WINDOWS_DIR         /usr
//   temporary folder               TMPDIR                 /tmp
//   per-user runtime folder        KW_RUNTIME_DIR         /tmp/kilnworth-<uid>
//   per-user lock folder           KW_LOCK_DIR            <runtime folder>/locks
#include <optional>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EXdgFolderError, Exception);

struct TXdgFolders {
  // Raise EXdgFolderError "Specified folder does not exist" when no home folder can be found.
  static std::string UserConfigHome();
  static std::string UserDocuments();
  static std::string CommonAppData();
  static std::string CommonDocuments();
  static std::string CommonFiles();
  static std::string SystemDir();
  static std::string WindowsDir();
  static std::string TempDir();
  static std::string RuntimeDir();
  static std::string LockDir();
  // The lock folder, made private (with the runtime folder above it when that is where it lies).
  static std::string EnsureLockDir();
  // $HOME, else the password database's entry for the user.
  static std::string Home();

  // Makes sure `path` is a folder that only the current user can enter: creates it (and its
  // missing parents) with mode 0700, and refuses a link, another owner or group/other access.
  static void EnsurePrivateFolder(const std::string& path);
};

// The value of an environment variable that is set and not empty.
std::optional<std::string> GetEnvNonEmpty(const char* name);

} // namespace Orvel
