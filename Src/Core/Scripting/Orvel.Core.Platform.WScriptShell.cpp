/*
 * Gives scripts a shell object whose calls are sorted by number in one switch and handed to free
 * functions for registry access, program starts and text expansion. Registry names are first
 * parsed into a root and a path, and the read, write and delete calls all work on that result.
 * Environment collections are separate small objects that remember only which set of variables
 * they stand for and look each value up when asked. Failures become script errors, some with a
 * text of their own under the shell's source name. The environment and the current directory
 * belong to the process, so a change by one script is seen by everything else running in it.
 */
#include "Core/Scripting/Orvel.Core.Platform.WScriptShell.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

namespace Orvel {

namespace {

// What the system answers for a registry key or a program that is not there.
constexpr HRESULT kFileNotFoundCode = static_cast<HRESULT>(0x80070002u);
constexpr const char* kShellSource = "WshShell";

// Used where the script should see a text and the shell's source name; RaiseScriptError takes just
// a code. As it does not return, callers can end on it without a result.
[[noreturn]] void RaiseShellError(HRESULT code, std::string text) { throw EOleScriptError(code, std::move(text), kShellSource); }

// ---- Registry paths ("HKCU\Software\Key\Value"; a trailing "\" names the key itself) ---------------

struct TRegPath {
  HKEY Root;
  std::string Path; // below the root, as the store addresses it
  // Set when the name ended in a backslash. Path keeps that backslash, so whoever needs the bare
  // key must cut it off.
  bool IsKey;
};

// Splits at the first backslash and matches the root without regard to case.
// "hkcu\Software\Key\Value" gives the current user's root, the path "Software\Key\Value" and IsKey
// false; "HKCU\Software\Key\" gives "Software\Key\" and IsKey true.
TRegPath ParseRegPath(const std::string& name) {
  static const struct {
    const char* Name;
    HKEY Root;
  } kRoots[] = {
      {"HKCU", HKEY::HKEY_CURRENT_USER},   {"HKEY_CURRENT_USER", HKEY::HKEY_CURRENT_USER},
      {"HKLM", HKEY::HKEY_LOCAL_MACHINE},  {"HKEY_LOCAL_MACHINE", HKEY::HKEY_LOCAL_MACHINE},
      {"HKCR", HKEY::HKEY_CLASSES_ROOT},   {"HKEY_CLASSES_ROOT", HKEY::HKEY_CLASSES_ROOT},
      {"HKU", HKEY::HKEY_USERS},           {"HKEY_USERS", HKEY::HKEY_USERS},
      {"HKCC", HKEY::HKEY_CURRENT_CONFIG}, {"HKEY_CURRENT_CONFIG", HKEY::HKEY_CURRENT_CONFIG},
  };
  // A root needs something after its backslash: "HKCU" and "HKCU\" both match no entry and end in
  // the error below. A parsed Path is therefore at least one character long.
  const auto slash = name.find('\\');
  const std::string root = name.substr(0, slash);
  for (const auto& r : kRoots)
    if (slash != std::string::npos && slash + 1 < name.size() && SameText(r.Name, root))
      return TRegPath{r.Root, name.substr(slash + 1), name.back() == '\\'};
  RaiseShellError(kFileNotFoundCode, "Invalid root in registry key \"" + name + "\".");
}

Variant RegRead(const std::string& name) {
  const TRegPath p = ParseRegPath(name);
  uint32_t type = REG_NONE;
  // The stored type picks the reader. A type without one here, or a read that fails after the type
  // was found, ends in the type mismatch and not in the "unable to open" error.
  if (RegGetValueType(p.Root, p.Path, type)) {
    std::string text;
    uint32_t number = 0;
    if (type == REG_SZ && RegGetString(p.Root, p.Path, text)) return Variant(text);
    if (type == REG_EXPAND_SZ && RegGetExpandString(p.Root, p.Path, text)) return Variant(text);
    // Scripts get a signed number: a stored 0xFFFFFFFF reads as -1, and RegWrite turns -1 back
    // into 0xFFFFFFFF.
    if (type == REG_DWORD && RegGetDWORD(p.Root, p.Path, number)) return Variant(static_cast<int>(number));
    RaiseScriptError(kErrTypeMismatch);
  }
  // A key without a default value reads as an empty text.
  if (p.IsKey && RegKeyExists(p.Root, p.Path)) return Variant(std::string());
  RaiseShellError(kFileNotFoundCode, "Unable to open registry key \"" + name + "\" for reading.");
}

// The type name, compared without regard to case, picks both the conversion of the value and the
// store call. An unknown type raises before anything is written.
void RegWrite(const std::string& name, const Variant& value, const std::string& type) {
  const TRegPath p = ParseRegPath(name);
  bool ok;
  if (SameText(type, "REG_SZ")) ok = RegSetString(p.Root, p.Path, TextArg({value}, 0));
  else if (SameText(type, "REG_EXPAND_SZ")) ok = RegSetExpandString(p.Root, p.Path, TextArg({value}, 0));
  else if (SameText(type, "REG_DWORD")) ok = RegSetDWORD(p.Root, p.Path, static_cast<uint32_t>(IntArg({value}, 0)));
  else RaiseScriptError(kErrInvalidCall);
  if (!ok) RaiseShellError(kFileNotFoundCode, "Unable to save registry key \"" + name + "\".");
}

void RegDelete(const std::string& name) {
  const TRegPath p = ParseRegPath(name);
  // Deleting a key needs the path without its closing backslash: "Software\Key\" becomes
  // "Software\Key". The subtraction cannot wrap, because ParseRegPath gives no empty path.
  const bool ok = p.IsKey ? RegDelKey(p.Root, p.Path.substr(0, p.Path.size() - 1)) : RegDelValue(p.Root, p.Path);
  if (!ok) RaiseShellError(kFileNotFoundCode, "Unable to remove registry key \"" + name + "\".");
}

// ---- Environment collections -------------------------------------------------------------------------

// The process environment, or the variables stored for the user or the machine (where the system
// keeps them in its registry).
class TShellEnvironment : public TScriptObject {
public:
  enum TKind { ekProcess, ekUser, ekSystem };
  explicit TShellEnvironment(TKind kind);
  ~TShellEnvironment() override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;
  bool InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) override;

private:
  TKind FKind;
  // This and KeyPath have an answer only for the user and the machine; callers deal with ekProcess
  // before they ask, since it would be taken for the machine here.
  HKEY Root() const { return FKind == ekUser ? HKEY::HKEY_CURRENT_USER : HKEY::HKEY_LOCAL_MACHINE; }
  std::string KeyPath() const {
    return FKind == ekUser ? "Environment" : "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  }
};

// DISPID_VALUE marks the default member, so a script can write env("PATH") as well as
// env.Item("PATH").
constexpr TDispID kEnvItem = DISPID_VALUE;
constexpr TScriptMember kEnvMembers[] = {{"Item", kEnvItem, TDispMemberKind::dmkIndexedProperty}};

TShellEnvironment::TShellEnvironment(TKind kind) : TScriptObject(kEnvMembers), FKind(kind) {}
TShellEnvironment::~TShellEnvironment() = default;

bool TShellEnvironment::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  if (id != kEnvItem) return false;
  CheckArgCount(args, 1, 1);
  const std::string name = TextArg(args, 0);
  std::string value;
  // A stored variable may be a plain or an expandable text, so the second reader is tried when the
  // first finds nothing. If both fail, value stays empty.
  if (FKind == ekProcess) TProcessEnvironment::Get(name, value);
  else if (!RegGetString(Root(), KeyPath() + "\\" + name, value)) RegGetExpandString(Root(), KeyPath() + "\\" + name, value);
  result = Variant(value); // an unset variable reads as an empty text
  return true;
}

// The new value is converted to text whatever its type. For the user or the machine it is saved as
// a plain string; a refusal by either store raises an invalid call.
bool TShellEnvironment::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) {
  if (id != kEnvItem) return false;
  CheckArgCount(indexArgs, 1, 1);
  const std::string name = TextArg(indexArgs, 0);
  const bool ok = FKind == ekProcess ? TProcessEnvironment::Set(name, TextArg({value}, 0))
                                     : RegSetString(Root(), KeyPath() + "\\" + name, TextArg({value}, 0));
  if (!ok) RaiseScriptError(kErrInvalidCall);
  return true;
}

// ---- Programs ------------------------------------------------------------------------------------------

int Run(const std::string& command, bool wait) {
  TSpawnRequest req;
  req.Argv = SplitCommandLine(command);
  // A command without any word leaves no program to start, and is refused before pipes are made.
  if (req.Argv.empty()) RaiseScriptError(kErrInvalidCall);
  req.StdIn = TStdioSetup::Null(); // nobody answers a prompt in a build
  // What the program writes is the running action's output, never the host's.
  TKWOutputPipes output(TTextEncoding::OEM(), ProgramOutputOf(ScriptThreadAction()));
  req.StdOut = TStdioSetup::Of(output.StdOutHandle());
  req.StdErr = TStdioSetup::Of(output.StdErrHandle());
  TChildProcess child;
  // The start answers 0 or an errno value. A missing program gets its own code and text; other
  // failures share the permission code and carry the system's text for the value.
  if (int rc = SpawnProgram(req, child)) {
    if (rc == ENOENT) RaiseShellError(kFileNotFoundCode, "The system cannot find the file specified.");
    RaiseShellError(ScriptErrorCode(kErrPermissionDenied), std::strerror(rc));
  }
  // Without waiting there is no exit code to report yet, so the script gets 0 however the program
  // ends later.
  if (!wait) {
    child.Release();
    return 0;
  }
  child.WaitFor(INFINITE);
  // Its lines are in the log before the script goes on.
  output.Sync();
  return child.ExitCode();
}

enum : TDispID { kExpand = 1, kEnvironment, kRun, kCurrentDirectory, kRegRead, kRegWrite, kRegDelete };

constexpr TScriptMember kMembers[] = {
    {"ExpandEnvironmentStrings", kExpand, TDispMemberKind::dmkMethod},
    {"Environment", kEnvironment, TDispMemberKind::dmkIndexedProperty},
    {"Run", kRun, TDispMemberKind::dmkMethod},
    {"CurrentDirectory", kCurrentDirectory, TDispMemberKind::dmkProperty},
    {"RegRead", kRegRead, TDispMemberKind::dmkMethod},
    {"RegWrite", kRegWrite, TDispMemberKind::dmkMethod},
    {"RegDelete", kRegDelete, TDispMemberKind::dmkMethod},
};

// %NAME% replaced by the process environment's value; unknown names are left as written.
std::string ExpandEnvironmentStrings(const std::string& text) {
  // For "100%%PATH%" the first pair of signs encloses nothing, so "100%" is copied and the search
  // resumes at the second sign, which then opens PATH. The result is "100%" followed by the value
  // of PATH.
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t open = text.find('%', i);
    const size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    if (close == std::string::npos) break;
    std::string value;
    // The length test keeps an empty name, as in "%%", from being looked up; both signs then stay
    // in the result.
    if (close > open + 1 && TProcessEnvironment::Get(std::string_view(text).substr(open + 1, close - open - 1), value)) {
      out.append(text, i, open - i).append(value);
      i = close + 1;
    } else {
      // Unknown: the first "%" stays and the second may open the next name.
      out.append(text, i, close - i);
      i = close;
    }
  }
  // Copies what is left once no pair of signs remains, which is the whole text when it had none.
  return out.append(text, i, std::string::npos);
}

} // namespace

TWScriptShell::TWScriptShell() : TScriptObject(kMembers) {}
TWScriptShell::~TWScriptShell() = default;

bool TWScriptShell::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (id) {
    case kExpand:
      CheckArgCount(args, 1, 1);
      result = Variant(ExpandEnvironmentStrings(TextArg(args, 0)));
      return true;
    case kEnvironment: {
      CheckArgCount(args, 0, 1);
      // Called without an argument, the collection is the machine's, not the process's.
      const std::string kind = TextArg(args, 0, "SYSTEM");
      TShellEnvironment::TKind k;
      if (SameText(kind, "PROCESS")) k = TShellEnvironment::ekProcess;
      else if (SameText(kind, "USER")) k = TShellEnvironment::ekUser;
      else if (SameText(kind, "SYSTEM")) k = TShellEnvironment::ekSystem;
      else RaiseScriptError(kErrInvalidCall);
      result = ObjectVariant(std::make_shared<TShellEnvironment>(k));
      return true;
    }
    case kRun:
      CheckArgCount(args, 1, 3);
      // The third argument tells whether to wait. The second is accepted so that usual calls with
      // three arguments work, but nothing reads it.
      result = Variant(Run(TextArg(args, 0), BoolArg(args, 2)));
      return true;
    case kCurrentDirectory: {
      CheckArgCount(args, 0, 0);
      // If the directory cannot be told, for instance because it was removed, the script gets an
      // empty text and no error.
      char buf[PATH_MAX];
      result = Variant(std::string(getcwd(buf, sizeof buf) ? buf : ""));
      return true;
    }
    case kRegRead:
      CheckArgCount(args, 1, 1);
      result = RegRead(TextArg(args, 0));
      return true;
    case kRegWrite:
      CheckArgCount(args, 2, 3);
      // The value is passed on unconverted, because the type decides whether it must become a text
      // or a number.
      RegWrite(TextArg(args, 0), args[1], TextArg(args, 2, "REG_SZ"));
      return true;
    case kRegDelete:
      CheckArgCount(args, 1, 1);
      RegDelete(TextArg(args, 0));
      return true;
    default: return false;
  }
}

// chdir moves the whole process, so relative paths in other threads resolve from the new directory
// too.
bool TWScriptShell::InvokePropertyPut(TDispID id, const Variant& value, const std::vector<Variant>& indexArgs) {
  if (id != kCurrentDirectory) return false;
  CheckArgCount(indexArgs, 0, 0);
  if (chdir(TextArg({value}, 0).c_str()) != 0) RaiseScriptError(kErrPathNotFound);
  return true;
}

} // namespace Orvel
