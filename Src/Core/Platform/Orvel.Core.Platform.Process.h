#pragma once
// Starting and ending programs on Linux, standing in for the Windows process services: a program
// starts with posix_spawn from an argument vector (never through a shell), is watched through a
// pidfd, and is ended together with its direct children. Windows command lines are split into
// vectors with the rules Windows programs parse them by, so that the text a log shows is what runs.
#include <sched.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

// ---- Windows command lines ---------------------------------------------------------------------

// Splits arguments the way the Windows C run-time parses them: blanks and tabs separate, double
// quotes group (and "" inside a quoted part is one quote), 2n backslashes before a quote give n
// and the quote groups, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitCommandLineArgs(std::string_view args);
// A whole command line: the program token first (up to the next quote when it starts with one,
// else up to a blank, without escapes), then the arguments as above.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// ---- Programs ----------------------------------------------------------------------------------

// Every signal back at its default action and none blocked, as a program starts: for the child of
// a fork, which would otherwise keep the handlers its parent set (async-signal-safe).
void ResetSignalsInChild();

// How one standard descriptor of a new program is set up.
struct TStdioSetup {
  enum TKind { Inherit, DevNull, Descriptor };
  TKind Kind = Inherit;
  int Fd = -1;
  static TStdioSetup Of(int fd) { return {Descriptor, fd}; }
  static TStdioSetup Null() { return {DevNull, -1}; }
};

// The identity a program started as another user takes (filled by ResolveRunAsUser).
struct TRunAsIdentity {
  uid_t Uid = 0;
  gid_t Gid = 0;
  std::vector<gid_t> Groups;
  std::string Home, Name, Shell;
};

struct TSpawnRequest {
  // argv[0] names the program: a path, or a bare name looked up on PATH.
  std::vector<std::string> Argv;
  // "NAME=value" entries; empty with InheritEnvironment means the process environment.
  std::vector<std::string> Environment;
  bool InheritEnvironment = true;
  std::string Directory; // empty: the current directory
  TStdioSetup StdIn, StdOut, StdErr;
  int Nice = 0;
  const TRunAsIdentity* RunAs = nullptr;
};

// A started program. Owns its pidfd; the program stays unreaped (so its id cannot be reused)
// until Wait has seen it end or it is handed to the background reaper.
class TChildProcess {
public:
  TChildProcess() = default;
  TChildProcess(pid_t pid, int pidfd) : FPid(pid), FPidFd(pidfd) {}
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  TChildProcess(TChildProcess&& o) noexcept { *this = std::move(o); }
  TChildProcess& operator=(TChildProcess&& o) noexcept;
  ~TChildProcess(); // a program still running is handed to the reaper, never left a zombie

  bool Valid() const { return FPidFd >= 0; }
  pid_t Pid() const { return FPid; }
  int PidFd() const { return FPidFd; }
  bool Exited() const { return FExited; }
  // The exit status (a signal ends with 128 + signal, as shells report it).
  int ExitCode() const { return FExitCode; }
  bool KilledBySignal() const { return FSignal != 0; }
  // Reaps the program when it has ended; true once it has.
  bool TryReap();
  // Waits up to timeoutMs (INFINITE for no limit) for the end; true when it ended.
  bool WaitFor(uint32_t timeoutMs);
  // Sends a signal to the program alone (false once it is gone).
  bool Signal(int sig) const;
  // Ends the program and its direct children with SIGKILL. The program is stopped first so it
  // cannot start another child while they are found; children of children are not touched.
  void KillWithDirectChildren() const;
  // Stops watching: a running program is reaped in the background when it ends.
  void Release();

private:
  pid_t FPid = -1;
  int FPidFd = -1;
  bool FExited = false;
  int FExitCode = 0;
  int FSignal = 0;
};

// Starts a program. Returns 0 and the child, or an errno value (ENOENT for a program that is
// not found, the error of the starting folder or of exec otherwise).
int SpawnProgram(const TSpawnRequest& request, TChildProcess& child);

// The path a program name resolves to: a name with "/" relative to the current directory, a bare
// name on PATH of the process environment. Empty when nothing executable is found.
std::string ResolveProgramPath(const std::string& program);

// The ids of the processes whose parent is `pid`, read from /proc.
std::vector<pid_t> DirectChildProcesses(pid_t pid);

// ---- Running as another user -------------------------------------------------------------------

// Checks the password of a user. The default asks PAM (service name from RunAsPamService);
// a host or a test may install another check.
using TUserAuthenticator = std::function<bool(const std::string& user, const std::string& password)>;
void SetUserAuthenticator(TUserAuthenticator authenticator); // empty restores PAM
bool AuthenticateUser(const std::string& user, const std::string& password);
// The PAM service that checks run-as passwords; "login" by default.
std::string RunAsPamService();
void SetRunAsPamService(std::string service);
// Looks the user up (name, or "name@domain" whose domain part is ignored here); 0 or an errno
// value (ESRCH for an unknown user).
int ResolveRunAsUser(const std::string& user, TRunAsIdentity& identity);

// The processors this process may run on, as a 32-bit mask; 0 when it cannot be read.
uint32_t GetSystemProcessorAffinity();
// Restricts a program to the processors of the mask; 0 or an errno value.
int SetProcessAffinity(pid_t pid, uint32_t mask);

// Restricts the calling thread to the processors of a mask while it lives. A program started
// meanwhile inherits the mask from its first instruction, and so do the children it starts.
class TScopedThreadAffinity {
public:
  explicit TScopedThreadAffinity(uint32_t mask);
  ~TScopedThreadAffinity();
  TScopedThreadAffinity(const TScopedThreadAffinity&) = delete;
  TScopedThreadAffinity& operator=(const TScopedThreadAffinity&) = delete;
  // 0, or the errno value of the refusal.
  int Error() const { return FError; }

private:
  cpu_set_t FOld;
  bool FChanged = false;
  int FError = 0;
};

} // namespace Orvel
