#pragma once
// File locations of the core and the hooks through which the host reports errors and stack
// traces; the flag that tells whether the host is the interactive editor.
#include <functional>
#include <string>

namespace Orvel {

// A new GUID in registry form: braces and upper-case hexadecimal digits, 38 characters.
std::string NewGUIDString();

// The machine-wide option file: <all-users application data>/Orvel/Kilnworth8/Kilnworth8.ini,
// or the host's own file when SetHostProductIniFile chose it.
std::string GetProductIniFileName();
// A host's own machine-wide option file (the one its build writes beside it). It is used from
// here on only when KW_COMMON_APPDATA is unset, no option file stands at the usual place and this
// file exists; decided once, at this call. True when it was chosen.
bool SetHostProductIniFile(const std::string& fileName);
// The per-user option file: <user application data>/Kilnworth8/Kilnworth8.ini.
std::string GetProductUserIniFileName();
std::string GetKWUserVariablesIniFileName();
std::string GetUserPersistentVarFile();
// "<documents>/Kilnworth Projects/" (created); empty when it cannot be made.
std::string GetDefaultProjectDir();
// Whether the machine-wide option file opens for writing (asked once per process).
bool IsKilnworthINIWritable();

// Set once by the interactive editor; never cleared.
void SetIsIDE();
bool _ISIDE();

using TKWErrorHandlingProc = std::function<void(const std::string& text)>;
using TKWGetStackTraceProc = std::function<std::string(bool, bool, bool)>;
// Installs the error hook; Remove takes it away only when `token` is the one Assign returned.
int AssignGlobalErrorReportingProcedure(TKWErrorHandlingProc proc);
void RemoveGlobalErrorReportingProcedure(int token);
// Raises "Unable to report global error : <text>" without a hook.
void ReportGlobalError(const std::string& text);
void AssignStackTraceProc(TKWGetStackTraceProc proc);
std::string GetStackTrace(bool b1, bool b2, bool b3);

// A folder of this user's alone in the temporary folder (mode 0700): "<tmp>/kilnworth-<uid>".
std::string PerUserTempFolder();
// The bug report: newest text first, cut to 0x80000 characters with "(Excess information
// trimmed.)"; written as UTF-16 LE with a mark, never through a link. Never raises.
void WriteBugReportFile(const std::string& text);
std::string BugReportFileName();

} // namespace Orvel
