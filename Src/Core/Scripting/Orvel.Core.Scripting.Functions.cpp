/*
 * Implements the functions that scripts call by plain name, covering dialogs, build status,
 * version texts, ini files, paths, dates and encryption. The class definition binds script names
 * to methods, and most methods are thin layers over utility classes. Features that need the host
 * application go through hooks: some do nothing when the hook is empty, others raise an error.
 * Output reaches the build log through the action stored for the current thread, so
 * SetScriptThreadAction has to run on the thread that executes the script.
 */
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"
#include "Core/Process/Orvel.Core.Utils.RunProcess.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Classes.IniFile.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace {
// One slot for each thread, so scripts running in parallel don't see each other's action. The weak
// reference doesn't prolong the action's life.
thread_local std::weak_ptr<IKWAction> tScriptAction;

constexpr const char* kNotFromCommandLine = "This function is not available when running from the command line.";
constexpr char kPathDelim = '/';

// The pieces of a version text between its dots.
std::vector<std::string> VersionParts(const std::string& value) {
  std::vector<std::string> parts;
  // Text with no dot gives one part, and empty text gives one empty part, so the result is never
  // empty. A trailing dot counts too: "1.2." gives "1", "2" and "".
  size_t from = 0;
  for (size_t dot; (dot = value.find('.', from)) != std::string::npos; from = dot + 1)
    parts.push_back(value.substr(from, dot - from));
  parts.push_back(value.substr(from));
  return parts;
}

// The position of the extension's dot, or npos when the last element has none.
size_t ExtensionDot(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  const size_t delim = fileName.rfind(kPathDelim);
  // A dot before the last delimiter belongs to a directory. In "/a.b/c" the dot is at 2 and the
  // delimiter at 4, so there is no extension. A leading dot does count: for ".profile" the
  // position is 0.
  return dot == std::string::npos || (delim != std::string::npos && delim > dot) ? std::string::npos : dot;
}

TCryptoAlgorithm AlgorithmOf(int algorithm) {
  // The number comes from a script, so it is checked before the cast; otherwise an arbitrary
  // integer would pass as an algorithm.
  if (algorithm != static_cast<int>(TCryptoAlgorithm::Blowfish) && algorithm != static_cast<int>(TCryptoAlgorithm::AES256))
    throw EArgumentOutOfRangeException(Format("Unknown encryption algorithm : %d", {algorithm}));
  return static_cast<TCryptoAlgorithm>(algorithm);
}

// For functions that can't work without the host: returns the installed method, or raises an error
// the script can see. Callers invoke the result at once.
template <class F>
F HookOrRaise(const THostHook<F>& hook) {
  F method = hook.Get();
  if (!method) throw Exception(kNotFromCommandLine);
  return method;
}

Variant CreateContextObject(const TGUID& clsid) {
  auto disp = std::dynamic_pointer_cast<IDispatch>(CreateComObject(clsid));
  // Scripts can only use objects that offer IDispatch, so any other class fails here with
  // E_NOINTERFACE and not later at the first call.
  if (!disp) throw EOleSysError("", E_NOINTERFACE);
  return Variant(std::static_pointer_cast<IInterface>(disp));
}

} // namespace

// Passing null clears the slot for this thread.
void SetScriptThreadAction(const std::shared_ptr<IKWAction>& action) { tScriptAction = action; }
// Gives null when no action was set on this thread or the action has since ended, so callers must
// test the result.
std::shared_ptr<IKWAction> ScriptThreadAction() { return tScriptAction.lock(); }

// Builds the callback that forwards a program's output lines to the log. The callback may outlive
// the action, as it holds only weak references to the action and the build's channel.
TProgramLineProc ProgramOutputOf(const std::shared_ptr<IKWAction>& action) {
  std::weak_ptr<IMessageChannel> build;
  // The channel is looked up now, while the action is at hand, because the callback can't reach it
  // through an action that has ended.
  if (auto context = action ? action->GetActionContext() : nullptr)
    if (auto app = context->GetApplicationInstance()) build = app->GetActionMessageChannel();
  return [weak = std::weak_ptr<IKWAction>(action), build](const std::string& line, bool stdErr) {
    const TStatusTag tag = stdErr ? TStatusTag::Error : TStatusTag::Information;
    // While the action lives and has a context, the line goes through it and the build channel
    // isn't used, so no line is logged twice.
    if (auto a = weak.lock(); a && a->GetActionContext()) return a->SendMessage(line, tag);
    // The action has ended: the line is the build's, as a message of no action list.
    if (auto channel = build.lock())
      if (auto queue = channel->GetQueue(); queue.IsBound())
        queue.PostMessage(TCoreTargetStatusMessage("", "", "", 0, "", false, tag, line, 0));
  };
}

// The hooks start out empty and are read at each call, so a method installed later takes effect
// without registering the functions again.
THostHook<TSetMainFormCaptionMethod> SetCaptionMethod;
THostHook<TKWCopyToClipBoard> KWCopyToClipBoardMethod;
THostHook<TKWGetClipBoardText> KWGetClipBoardTextMethod;
THostHook<TSaveProjectMethod> SaveProjectFromScriptMethod;
THostHook<TSetEstimatedProgressTotalMethod> SetEstimatedProgressTotalMethod;
THostHook<TSetBuildStatusMethod> SetBuildStatusMethod;
THostHook<TSetBuildStatusMethodEx> SetBuildStatusMethodEx;

ORVEL_DEFINE_EXCEPTION(EFileNotFoundException);

// ---- Global script functions -------------------------------------------------------------------

using TFunctions = TGlobalScriptFunctionsWrapper;

// The quoted names are what scripts type, and they need not match the method:
// "SetBuildStatusMethod" runs SetBuildStatus. Renaming a method is harmless to scripts, renaming a
// string is not. Parameter names are listed in the order of the C++ parameters.
ORVEL_DEFINE_CLASS(TGlobalScriptFunctionsWrapper, b) {
  b.Method("BrowseForDirectory", &TFunctions::BrowseForDirectory).Params({"CurrentDir", "Title"}).Public();
  b.Method("BrowseForFile", &TFunctions::BrowseForFile).Params({"InitialFile", "Filter", "Title", "DefaultExt"}).Public();
  b.Method("MessageBox", &TFunctions::MessageBox).Params({"Text", "Title", "Style"}).Public();
  b.Method("alert", &TFunctions::alert).Params({"Text"}).Public();
  b.Method("KWSetCaption", &TFunctions::KWSetCaption).Params({"value"}).Public();
  b.Method("GetErrorMessage", &TFunctions::GetErrorMessage).Params({"ErrorCode"}).Public();
  b.Method("SetEstimatedProgressTotal", &TFunctions::SetEstimatedProgressTotal).Params({"value"}).Public();
  b.Method("SetBuildStatusMethod", &TFunctions::SetBuildStatus).Params({"value"}).Public();
  b.Method("SetBuildStatusMethodEx", &TFunctions::SetBuildStatusEx)
      .Params({"value", "setColour", "colour", "setBold", "isBold"})
      .Public();
  b.Method("SaveProject", &TFunctions::SaveProject).Public();
  b.Method("Sleep", &TFunctions::Sleep).Params({"milliseconds"}).Public();
  b.Method("ExtractMajorVer", &TFunctions::ExtractMajorVer).Params({"value"}).Public();
  b.Method("ExtractMinorVer", &TFunctions::ExtractMinorVer).Params({"value"}).Public();
  b.Method("ExtractReleaseVer", &TFunctions::ExtractReleaseVer).Params({"value"}).Public();
  b.Method("ExtractBuildVer", &TFunctions::ExtractBuildVer).Params({"value"}).Public();
  b.Method("GetValueFromIniFile", &TFunctions::GetValueFromIniFile).Params({"AIniFile", "ASection", "AKey", "ADefault"}).Public();
  b.Method("SetValueInIniFile", &TFunctions::SetValueInIniFile).Params({"AIniFile", "ASection", "AKey", "AValue"}).Public();
  b.Method("ExpandRelativePath", &TFunctions::ExpandRelativePath).Params({"filePath", "directory"}).Public();
  b.Method("ExtractRelativePath", &TFunctions::ExtractRelativePath).Params({"filePath", "basePath"}).Public();
  b.Method("CanonicalizePath", &TFunctions::CanonicalizePath).Params({"filePath"}).Public();
  b.Method("CanonicalizePathWithBase", &TFunctions::CanonicalizePathWithBase).Params({"basePath", "filePath"}).Public();
  b.Method("KWFormatDateTime", &TFunctions::KWFormatDateTime).Params({"format", "value"}).Public();
  b.Method("RunProcess", &TFunctions::RunProcess).Params({"AppPath", "AppParams", "HideWin", "MustWait", "startDir"}).Public();
  // A second name for the same method as the entry above, so a change to RunProcess affects both.
  b.Method("ScriptRunProcess", &TFunctions::RunProcess)
      .Params({"AppPath", "AppParams", "HideWin", "MustWait", "startDir"})
      .Public();
  b.Method("StrToDate", &TFunctions::StrToDate).Params({"strDate"}).Public();
  b.Method("StrToDateTime", &TFunctions::StrToDateTime).Params({"strDate"}).Public();
  b.Method("SetImpersonationLevel", &TFunctions::SetImpersonationLevel).Params({"proxy"}).Public();
  b.Method("GetClipBoardText", &TFunctions::GetClipBoardText).Public();
  b.Method("CopyToClipBoard", &TFunctions::CopyToClipBoard).Params({"value"}).Public();
  b.Method("NewGUIDString", &TFunctions::NewGUIDString).Public();
  b.Method("ExtractFilePath", &TFunctions::ExtractFilePath).Params({"FileName"}).Public();
  b.Method("ExtractFileName", &TFunctions::ExtractFileName).Params({"FileName"}).Public();
  b.Method("ExtractFileDrive", &TFunctions::ExtractFileDrive).Params({"FileName"}).Public();
  b.Method("ExtractFileExt", &TFunctions::ExtractFileExt).Params({"FileName"}).Public();
  b.Method("ChangeFileExt", &TFunctions::ChangeFileExt).Params({"FileName", "Extension"}).Public();
  b.Method("IncludeTrailingPathDelimiter", &TFunctions::IncludeTrailingPathDelimiter).Params({"S"}).Public();
  b.Method("ExcludeTrailingPathDelimiter", &TFunctions::ExcludeTrailingPathDelimiter).Params({"S"}).Public();
  b.Method("ExpandFileName", &TFunctions::ExpandFileName).Params({"FileName"}).Public();
  // Shares ExpandFileName's method, so both names give the same result.
  b.Method("ExpandUNCFileName", &TFunctions::ExpandFileName).Params({"FileName"}).Public();
  b.Method("FileExists", &TFunctions::FileExists).Params({"FileName"}).Public();
  b.Method("GetCurrentDir", &TFunctions::GetCurrentDir).Public();
  b.Method("SetCurrentDir", &TFunctions::SetCurrentDir).Params({"Dir"}).Public();
  b.Method("EncryptString", &TFunctions::EncryptString).Params({"Value"}).Public();
  b.Method("DecryptString", &TFunctions::DecryptString).Params({"Value"}).Public();
  b.Method("_EncryptStringWithKey", &TFunctions::EncryptStringWithKey).Params({"algorithm", "Value", "Key"}).Public();
  b.Method("_DecryptStringWithKey", &TFunctions::DecryptStringWithKey).Params({"algorithm", "Value", "Key"}).Public();
  b.Method("FileToStringsObject", &TFunctions::FileToStringsObject).Params({"fileName"}).Public();
  b.Method("CreateFileReader", &TFunctions::CreateFileReader).Public();
}

TGlobalScriptFunctionsWrapper::~TGlobalScriptFunctionsWrapper() = default;

std::string TFunctions::BrowseForDirectory(const std::string& currentDir, const std::string& title) {
  std::string chosen;
  // An empty text tells the script that nothing was chosen; BrowseForFile answers the same way.
  return TUIFunctions::BrowseForDirectory(nullptr, currentDir, chosen, title) ? chosen : std::string();
}

std::string TFunctions::BrowseForFile(const std::string& initialFile, const std::string& filter, const std::string& title,
                                      const std::string& defaultExt) {
  std::string chosen;
  return TUIFunctions::BrowseForFile(nullptr, initialFile, chosen, filter, title, defaultExt) ? chosen : std::string();
}

// Shows the box when possible. Otherwise the text goes to the log of the running action and the
// script continues with the default answer for the style, so an unattended build doesn't wait for
// a user.
int TFunctions::MessageBox(const std::string& text, const std::string& title, int style) {
  int answer = mrNone;
  if (ShowMessageBox(text, title, style, answer)) return answer;
  if (auto action = ScriptThreadAction()) action->SendMessage(text, TStatusTag::Information);
  return DefaultMessageBoxResult(style);
}

void TFunctions::alert(const Variant& text) {
  std::string shown;
  // A value without a text form must not end the script just because it was to be displayed, so
  // the failed conversion is shown as a message instead.
  try {
    shown = VarToStr(text);
  } catch (const std::exception&) {
    shown = "Error converting Variant value to string";
  }
  MessageBox(shown, "Kilnworth", mbOK);
}

void TFunctions::KWSetCaption(const std::string& value) {
  // With no host method installed the call is silently ignored, as in the three setters that
  // follow; a script can therefore call them from the command line too.
  if (auto method = SetCaptionMethod.Get()) method(value);
}

void TFunctions::SetEstimatedProgressTotal(int value) {
  if (auto method = SetEstimatedProgressTotalMethod.Get()) method(value);
}

void TFunctions::SetBuildStatus(const std::string& value) {
  if (auto method = SetBuildStatusMethod.Get()) method(value);
}

void TFunctions::SetBuildStatusEx(const std::string& value, bool setColour, int colour, bool setBold, bool isBold) {
  if (auto method = SetBuildStatusMethodEx.Get()) method(value, setColour, colour, setBold, isBold);
}

// These three raise an error without a host, since ignoring the call would let a script believe
// that the project was saved or the clipboard used.
void TFunctions::SaveProject() { HookOrRaise(SaveProjectFromScriptMethod)(); }
std::string TFunctions::GetClipBoardText() { return HookOrRaise(KWGetClipBoardTextMethod)(); }
void TFunctions::CopyToClipBoard(const std::string& value) { HookOrRaise(KWCopyToClipBoardMethod)(value); }

std::string TFunctions::GetErrorMessage(int errorCode) { return SysErrorMessage(errorCode); }

void TFunctions::Sleep(int milliseconds) {
  // Zero and negative times return at once. A positive time blocks the thread that runs the
  // script.
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string TFunctions::ExtractMajorVer(const std::string& value) {
  const auto parts = VersionParts(value);
  // Needs at least one dot: "10.2" gives "10", but "10" alone gives an empty text.
  return parts.size() >= 2 ? parts[0] : std::string();
}

std::string TFunctions::ExtractMinorVer(const std::string& value) {
  const auto parts = VersionParts(value);
  return parts.size() >= 3 ? parts[1] : std::string();
}

std::string TFunctions::ExtractReleaseVer(const std::string& value) {
  const auto parts = VersionParts(value);
  return parts.size() >= 3 ? parts[2] : std::string();
}

std::string TFunctions::ExtractBuildVer(const std::string& value) {
  const auto parts = VersionParts(value);
  if (parts.size() < 4) return {};
  // Everything after the third dot, further dots included.
  std::string build = parts[3];
  // The parts are joined again with the dots that the split removed: "1.2.3.4.5" gives "4.5".
  for (size_t i = 4; i < parts.size(); ++i) build += "." + parts[i];
  return build;
}

std::string TFunctions::GetValueFromIniFile(const std::string& iniFile, const std::string& section, const std::string& key,
                                            const std::string& defaultValue) {
  // The file object lives only for this call, so nothing is cached between calls here.
  // PropertySetIniFilePath is applied in both the reader and the writer; keep the two alike so
  // that they address the same file.
  return TOrvelIniFile(PropertySetIniFilePath(iniFile)).ReadString(section, key, defaultValue);
}

void TFunctions::SetValueInIniFile(const std::string& iniFile, const std::string& section, const std::string& key,
                                   const std::string& value) {
  TOrvelIniFile(PropertySetIniFilePath(iniFile)).WriteString(section, key, value);
}

std::string TFunctions::ExpandRelativePath(const std::string& filePath, const std::string& directory) {
  // The C++ literal stands for two backslashes, the start of a UNC path. Either argument starting
  // that way is enough to allow UNC handling.
  const bool allowUNC = directory.starts_with("\\\\") || filePath.starts_with("\\\\");
  return TPathUtils::ExpandRelativePath(filePath, directory, allowUNC);
}

std::string TFunctions::ExtractRelativePath(const std::string& filePath, const std::string& basePath) {
  return TPathUtils::ExtractRelativePath(filePath, basePath);
}

std::string TFunctions::CanonicalizePath(const std::string& filePath) { return TPathUtils::CompressRelativePath(filePath); }

std::string TFunctions::CanonicalizePathWithBase(const std::string& basePath, const std::string& filePath) {
  return TPathUtils::CompressRelativePath(basePath, filePath);
}

std::string TFunctions::KWFormatDateTime(const std::string& format, const Variant& value) {
  // The value may be any variant that AsDateTime can convert; a failed conversion is not caught
  // here.
  return FormatDateTime(format, value.AsDateTime());
}

Variant TFunctions::StrToDate(const std::string& strDate) {
  TDateTime value = 0;
  if (!TryStrToDateTime(strDate, value)) throw EConvertError("'" + strDate + "' is not a valid date");
  // The whole part of a date-time is the day and the fraction the time, so the cast drops the
  // time: 45000.75 becomes 45000. Text that includes a time is accepted for this reason.
  return Variant::FromDate(static_cast<double>(static_cast<long long>(value)));
}

Variant TFunctions::StrToDateTime(const std::string& strDate) {
  TDateTime value = 0;
  if (!TryStrToDateTime(strDate, value)) throw EConvertError("'" + strDate + "' is not a valid date and time");
  // Keeps the fraction that StrToDate drops: 45000.75 stays as it is, which is 18:00 on that day.
  return Variant::FromDate(value);
}

// Accepts its argument and does nothing, so scripts that call it still run.
void TFunctions::SetImpersonationLevel(const Variant&) {}

// The namespace qualifier is needed: without it the name would find this method first, and the
// call would recurse without end.
std::string TFunctions::NewGUIDString() { return Orvel::NewGUIDString(); }

std::string TFunctions::ExtractFilePath(const std::string& fileName) {
  const size_t delim = fileName.rfind(kPathDelim);
  // The delimiter stays with the path: "/src/app.cpp" gives "/src/". Joined with the result of
  // ExtractFileName this restores the input, also when there is no delimiter and the path is
  // empty.
  return delim == std::string::npos ? std::string() : fileName.substr(0, delim + 1);
}

std::string TFunctions::ExtractFileName(const std::string& fileName) {
  const size_t delim = fileName.rfind(kPathDelim);
  return delim == std::string::npos ? fileName : fileName.substr(delim + 1);
}

// Paths here have no drive part.
std::string TFunctions::ExtractFileDrive(const std::string&) { return {}; }

std::string TFunctions::ExtractFileExt(const std::string& fileName) {
  const size_t dot = ExtensionDot(fileName);
  // The dot is part of the extension: "app.cpp" gives ".cpp", and "app." gives ".".
  return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

std::string TFunctions::ChangeFileExt(const std::string& fileName, const std::string& extension) {
  // When there is no extension the position is npos and substr keeps the whole name, so the new
  // one is appended. The caller supplies the dot: "app.cpp" with ".o" gives "app.o", with "o" it
  // gives "appo". An empty extension removes the old one.
  return fileName.substr(0, ExtensionDot(fileName)) + extension;
}

std::string TFunctions::IncludeTrailingPathDelimiter(const std::string& s) {
  // An empty text becomes "/", which is the root directory and no longer a relative path.
  return !s.empty() && s.back() == kPathDelim ? s : s + kPathDelim;
}

std::string TFunctions::ExcludeTrailingPathDelimiter(const std::string& s) {
  // Removes one delimiter only: "/a//" gives "/a/", and "/" gives an empty text.
  return !s.empty() && s.back() == kPathDelim ? s.substr(0, s.size() - 1) : s;
}

std::string TFunctions::ExpandFileName(const std::string& fileName) {
  // The base directory is passed empty and UNC handling is off, even for names that start with two
  // backslashes; ExpandRelativePath decides that by its input.
  return TPathUtils::ExpandRelativePath(fileName, {}, false);
}

bool TFunctions::FileExists(const std::string& fileName) {
  std::error_code ec;
  // Directories answer false. The error-code overloads make an unreadable path answer false as
  // well, where the plain ones would throw into the script.
  return !fileName.empty() && std::filesystem::exists(fileName, ec) && !std::filesystem::is_directory(fileName, ec);
}

std::string TFunctions::GetCurrentDir() {
  std::error_code ec;
  // If the directory can't be determined, for example because it was deleted, the result is an
  // empty text and no exception.
  return std::filesystem::current_path(ec).string();
}

// The working directory belongs to the whole process, so a change also affects relative paths used
// by other threads. Failure is reported only by the result.
bool TFunctions::SetCurrentDir(const std::string& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

std::string TFunctions::EncryptString(const std::string& value) {
  // The algorithm is fixed to match DecryptString. Changing it on one side would make texts
  // encrypted earlier unreadable.
  return TCryptoUtils::EncryptString(TCryptoAlgorithm::Blowfish, value);
}

std::string TFunctions::DecryptString(const std::string& value) {
  return TCryptoUtils::DecryptString(TCryptoAlgorithm::Blowfish, value);
}

std::string TFunctions::EncryptStringWithKey(int algorithm, const std::string& value, const std::string& key) {
  // AlgorithmOf rejects an unknown number before any encryption starts. The same number and key
  // are needed for decrypting.
  return TCryptoUtils::EncryptStringWithKey(AlgorithmOf(algorithm), value, key);
}

std::string TFunctions::DecryptStringWithKey(int algorithm, const std::string& value, const std::string& key) {
  return TCryptoUtils::DecryptStringWithKey(AlgorithmOf(algorithm), value, key);
}

Variant TFunctions::FileToStringsObject(const std::string& fileName) {
  // Checked first so that the script gets an error naming the file. FileExists refuses
  // directories, so they are reported as not found too.
  if (!FileExists(fileName)) throw EFileNotFoundException("File [" + fileName + "] not found");
  Variant strings = CreateContextObject(CLASS_StringsImpl);
  // The object is known only by its dispatch interface, so the file is loaded by calling the
  // method by name, as a script would. The cast can't give null, because CreateContextObject has
  // already checked for IDispatch.
  DispatchCall(*std::dynamic_pointer_cast<IDispatch>(strings.AsInterface()), "LoadFromFile", {Variant(fileName)});
  return strings;
}

// Returns a new reader on each call, so scripts don't share one.
Variant TFunctions::CreateFileReader() { return CreateContextObject(CLASS_FileReaderImpl); }

} // namespace Orvel
