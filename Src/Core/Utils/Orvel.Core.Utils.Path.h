#pragma once
// Path routines the whole system shares: normalising "." and "..", relative and absolute paths,
// the well-known folders, the temporary folder.
//
// Two path styles are understood. A path that starts at the root "/" (or is taken against a base
// that does) is a Linux path, as the engine uses them for real files: "/" separates, and the
// operation has its POSIX meaning (the root is never climbed out of, names compare
// case-sensitively). Otherwise a path with a backslash or a drive ("C:") is a Windows path, as
// stored projects write them: "\" separates, "/" is an ordinary character, and the Windows
// rules hold. Anything else is a Linux path. No separator is ever converted into the other.
#include <functional>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EPathError, Exception);

class TPathUtils {
public:
  TPathUtils() = delete;

  // Looks for Executable (an executable regular file) in the folders of Path (separated by ':',
  // or ';' when Path has one); an empty Path searches $PATH. A name with a '/' is tested as it
  // stands.
  static bool SearchPath(std::string_view path, std::string_view executable, std::string& fullPath);
  static std::string GetSysDirectory();
  static std::string GetWinDirectory();

  static std::string CompressRelativePath(std::string_view path);
  static std::string CompressRelativePath(std::string_view basePath, std::string_view path);
  static bool DirectoryExists(std::string_view dir);
  // FileName made absolute against RelativeTo (the current folder when empty) and normalised as
  // text; the process's current folder is never changed. AllowUNC has nothing to map here.
  static std::string ExpandRelativePath(std::string_view fileName, std::string_view relativeTo, bool allowUNC);
  // FilePath without its leading BasePath, when BasePath ends at a separator of FilePath.
  static std::string ExtractRelativePath(std::string_view filePath, std::string_view basePath);
  // The temporary folder without a trailing delimiter, created when missing.
  static std::string GetTemporaryPath();
  // 'C:\a\b\' gives 'C:\a\' (the parent keeps its trailing delimiter); '/a/b' gives '/a/'.
  static std::string GetParentDir(std::string_view dir);

  static std::string GetUserAppDataFolder();     // without trailing delimiter
  static std::string GetMyDocumentsFolder();     // with trailing delimiter
  static std::string GetCommonFilesFolder();     // with trailing delimiter
  static std::string GetCommonAppDataFolder();   // with trailing delimiter
  static std::string GetCommonDocumentsFolder(); // with trailing delimiter
  static std::string GetAppPath();               // with trailing delimiter
  // There are no registered application paths on this platform: always empty.
  static std::string GetAppPathForApplication(std::string_view executable);
  // There are no short names on this platform: Path unchanged.
  static std::string GetShortPath(std::string_view path);
  static bool IsPathRooted(std::string_view path);
  static bool IsRelativePath(std::string_view path);
};

// The folder-browse dialog's callback, without a dialog: the host's dialog calls SelectDirCB with
// the notification codes and gets the system dialog's answers; the two hooks preselect the
// folder and show the invalid-path error.
class TSelectDirCallback {
public:
  static constexpr unsigned BFFM_INITIALIZED = 1;
  static constexpr unsigned BFFM_VALIDATEFAILED = 4;
  static constexpr unsigned BFFM_SETSELECTIONW = 1127;

  explicit TSelectDirCallback(std::string_view directory) : FDirectory(directory) {}
  // Asked to preselect a folder (BFFM_SETSELECTIONW with the path).
  std::function<void(unsigned msg, const std::string& path)> OnSelect;
  // Shows the invalid-path error for the text the user typed.
  std::function<void(const std::string& message)> OnError;

  int SelectDirCB(void* wnd, unsigned msg, const std::string& typedText, void* data);
  const std::string& Directory() const { return FDirectory; }

private:
  std::string FDirectory;
};

} // namespace Orvel
