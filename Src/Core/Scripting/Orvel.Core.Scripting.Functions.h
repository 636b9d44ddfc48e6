#pragma once
// The vocabulary every script can use: the global script functions, the script constants and the
// members every action shows to scripts, registered once by RegisterScriptFunctions; and the host
// hooks through which an interactive host supplies the caption, clipboard, save and status
// functions. A hook left empty skips the call, or raises for the functions that must answer.
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"
#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

using TSetMainFormCaptionMethod = std::function<void(const std::string& caption)>;
using TKWCopyToClipBoard = std::function<void(const std::string& value)>;
using TKWGetClipBoardText = std::function<std::string()>;
using TSaveProjectMethod = std::function<void()>;
using TSetEstimatedProgressTotalMethod = std::function<void(int value)>;
using TSetBuildStatusMethod = std::function<void(const std::string& value)>;
using TSetBuildStatusMethodEx =
    std::function<void(const std::string& value, bool setColour, int32_t colour, bool setBold, bool isBold)>;

// One hook the host may assign at any time; actions take a copy under the lock, so a hook that the
// host changes while a build runs is never called half-assigned.
template <class F>
class THostHook {
public:
  THostHook& operator=(F method) {
    std::lock_guard guard(FLock);
    FMethod = std::move(method);
    return *this;
  }
  F Get() const {
    std::lock_guard guard(FLock);
    return FMethod;
  }
  explicit operator bool() const { return static_cast<bool>(Get()); }

private:
  mutable std::mutex FLock;
  F FMethod;
};

struct IKWAction;

// The action whose script runs on this thread: an engine sets it while it is bound to an action,
// so that global script functions (MessageBox in a build without a window) can log through it.
void SetScriptThreadAction(const std::shared_ptr<IKWAction>& action);
std::shared_ptr<IKWAction> ScriptThreadAction();

// Where a line of a program that a script started goes: into the action's log as its output
// (standard error as errors, as for a program an action runs), masked as every message is, while
// the action runs; after it has ended, into the build's log; nowhere without an action. Never the
// host's own output.
using TProgramLineProc = std::function<void(const std::string& line, bool stdErr)>;
TProgramLineProc ProgramOutputOf(const std::shared_ptr<IKWAction>& action);

extern THostHook<TSetMainFormCaptionMethod> SetCaptionMethod;
extern THostHook<TKWCopyToClipBoard> KWCopyToClipBoardMethod;
extern THostHook<TKWGetClipBoardText> KWGetClipBoardTextMethod;
extern THostHook<TSaveProjectMethod> SaveProjectFromScriptMethod;
extern THostHook<TSetEstimatedProgressTotalMethod> SetEstimatedProgressTotalMethod;
extern THostHook<TSetBuildStatusMethod> SetBuildStatusMethod;
extern THostHook<TSetBuildStatusMethodEx> SetBuildStatusMethodEx;

ORVEL_DECLARE_EXCEPTION(EFileNotFoundException, Exception);

// The action-context classes that FileToStringsObject and CreateFileReader create. Their server
// lies outside the engine: until one registers them, creating them fails as "Class not registered".
inline constexpr TGUID CLASS_StringsImpl{0x498847E7, 0x2A93, 0x401A, {0xBB, 0x1B, 0xAD, 0x7A, 0x15, 0xC4, 0xC6, 0x5C}};
inline constexpr TGUID CLASS_FileReaderImpl{0xDF5BDF82, 0x3A93, 0x48CD, {0xA0, 0x74, 0xAC, 0x69, 0x53, 0x59, 0x80, 0x05}};

// The global script functions: every public method is a global routine of every script.
class TGlobalScriptFunctionsWrapper : public TGlobalWrapper {
  ORVEL_CLASS(TGlobalScriptFunctionsWrapper, TGlobalWrapper)
public:
  ~TGlobalScriptFunctionsWrapper() override;

  // Dialogs. Without a host to show them the browse functions answer an empty text, and a
  // message box is logged through the running action and answered with its default button, so a
  // build never waits.
  std::string BrowseForDirectory(const std::string& currentDir, const std::string& title);
  std::string BrowseForFile(const std::string& initialFile, const std::string& filter, const std::string& title,
                            const std::string& defaultExt);
  int MessageBox(const std::string& text, const std::string& title, int style);
  void alert(const Variant& text);

  // Host hooks.
  void KWSetCaption(const std::string& value);
  void SetEstimatedProgressTotal(int value);
  void SetBuildStatus(const std::string& value);
  void SetBuildStatusEx(const std::string& value, bool setColour, int colour, bool setBold, bool isBold);
  void SaveProject();
  std::string GetClipBoardText();
  void CopyToClipBoard(const std::string& value);

  std::string GetErrorMessage(int errorCode);
  void Sleep(int milliseconds);

  // Parts of a version text "major.minor.release.build".
  std::string ExtractMajorVer(const std::string& value);
  std::string ExtractMinorVer(const std::string& value);
  std::string ExtractReleaseVer(const std::string& value);
  std::string ExtractBuildVer(const std::string& value);

  std::string GetValueFromIniFile(const std::string& iniFile, const std::string& section, const std::string& key,
                                  const std::string& defaultValue);
  void SetValueInIniFile(const std::string& iniFile, const std::string& section, const std::string& key,
                         const std::string& value);

  std::string ExpandRelativePath(const std::string& filePath, const std::string& directory);
  std::string ExtractRelativePath(const std::string& filePath, const std::string& basePath);
  std::string CanonicalizePath(const std::string& filePath);
  std::string CanonicalizePathWithBase(const std::string& basePath, const std::string& filePath);
  std::string KWFormatDateTime(const std::string& format, const Variant& value);

  // The program's captured output; a non-zero exit code raises.
  std::string RunProcess(const std::string& appPath, const std::string& appParams, bool hideWin, bool mustWait,
                         const std::string& startDir);

  Variant StrToDate(const std::string& strDate);
  Variant StrToDateTime(const std::string& strDate);
  // Nothing to set here: objects of the automation layer are called in process.
  void SetImpersonationLevel(const Variant& proxy);
  std::string NewGUIDString();

  std::string ExtractFilePath(const std::string& fileName);
  std::string ExtractFileName(const std::string& fileName);
  std::string ExtractFileDrive(const std::string& fileName);
  std::string ExtractFileExt(const std::string& fileName);
  std::string ChangeFileExt(const std::string& fileName, const std::string& extension);
  std::string IncludeTrailingPathDelimiter(const std::string& s);
  std::string ExcludeTrailingPathDelimiter(const std::string& s);
  std::string ExpandFileName(const std::string& fileName);
  bool FileExists(const std::string& fileName);
  std::string GetCurrentDir();
  bool SetCurrentDir(const std::string& dir);

  // With the configured Blowfish pass phrase, or with an algorithm (0 Blowfish, 1 AES256) and key.
  std::string EncryptString(const std::string& value);
  std::string DecryptString(const std::string& value);
  std::string EncryptStringWithKey(int algorithm, const std::string& value, const std::string& key);
  std::string DecryptStringWithKey(int algorithm, const std::string& value, const std::string& key);

  // Objects of the action-context classes, through the class registry.
  Variant FileToStringsObject(const std::string& fileName);
  Variant CreateFileReader();
};

} // namespace Orvel

namespace Orvel::Scripting::Functions {

// The script members of every action, the global functions and the script constants; called once
// by RegisterCoreActions.
void RegisterScriptFunctions();

} // namespace Orvel::Scripting::Functions
