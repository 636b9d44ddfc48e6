#include "Core/Platform/Orvel.Core.Platform.Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <security/pam_appl.h>
#include <signal.h>
#include <spawn.h>
extern "C" { // the C library header lacks its C++ guards
#include <sys/pidfd.h>
}
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <linux/close_range.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Utils.PEImage.h"

namespace Orvel {

// ---- Windows command lines ---------------------------------------------------------------------

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One argument starting at `i` (which is not a blank); `i` moves past it.
std::string ParseArgument(std::string_view s, size_t& i) {
  std::string arg;
  bool quoted = false;
  const size_t n = s.size();
  while (i < n) {
    char c = s[i];
    if (!quoted && IsBlank(c)) break;
    if (c == '\\') {
      size_t k = 0;
      while (i + k < n && s[i + k] == '\\') ++k;
      if (i + k < n && s[i + k] == '"') {
        arg.append(k / 2, '\\');
        i += k;
        if (k % 2 == 1) {
          arg += '"';
          ++i;
        }
        // An even run leaves the quote to group below.
      } else {
        arg.append(k, '\\');
        i += k;
      }
      continue;
    }
    if (c == '"') {
      if (quoted && i + 1 < n && s[i + 1] == '"') {
        arg += '"';
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    arg += c;
    ++i;
  }
  return arg;
}

} // namespace

std::vector<std::string> SplitCommandLineArgs(std::string_view args) {
  std::vector<std::string> out;
  size_t i = 0;
  while (true) {
    while (i < args.size() && IsBlank(args[i])) ++i;
    if (i >= args.size()) break;
    out.push_back(ParseArgument(args, i));
  }
  return out;
}

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
  if (i >= commandLine.size()) return out;
  std::string program;
  if (commandLine[i] == '"') {
    size_t close = commandLine.find('"', i + 1);
    if (close == std::string_view::npos) close = commandLine.size();
    program.assign(commandLine.substr(i + 1, close - i - 1));
    i = close + 1;
  } else {
    size_t end = i;
    while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
    program.assign(commandLine.substr(i, end - i));
    i = end;
  }
  out.push_back(std::move(program));
  if (i < commandLine.size()) {
    auto rest = SplitCommandLineArgs(commandLine.substr(i));
    out.insert(out.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
  }
  return out;
}

// ---- Programs ----------------------------------------------------------------------------------

void ResetSignalsInChild() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);
}

namespace {

std::string CurrentDirectory() {
  std::string buf(PATH_MAX, '\0');
  if (!getcwd(buf.data(), buf.size())) return ".";
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  return CurrentDirectory() + "/" + path;
}

// 0 when the path names an executable regular file; EACCES when it exists otherwise.
int CheckExecutable(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno == ENOTDIR ? ENOENT : errno;
  if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return EACCES;
  return 0;
}

int FindProgram(const std::string& program, std::string& path) {
  if (program.empty()) return ENOENT;
  if (program.find('/') != std::string::npos) {
    path = Absolute(program);
    return CheckExecutable(path);
  }
  std::string searchPath;
  if (!TProcessEnvironment::Get("PATH", searchPath)) searchPath = "/usr/local/bin:/usr/bin:/bin";
  int result = ENOENT;
  size_t start = 0;
  while (start <= searchPath.size()) {
    size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    std::string dir = end > start ? searchPath.substr(start, end - start) : std::string(".");
    std::string candidate = Absolute(dir + "/" + program);
    int rc = CheckExecutable(candidate);
    if (rc == 0) {
      path = candidate;
      return 0;
    }
    if (rc == EACCES) result = EACCES; // as execvp: a found but unusable file outranks "not found"
    start = end + 1;
  }
  return result;
}

std::vector<char*> CStrings(const std::vector<std::string>& items) {
  std::vector<char*> out;
  out.reserve(items.size() + 1);
  for (const auto& s : items) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

// Parent id of a process from /proc/<pid>/stat; -1 when it cannot be read.
pid_t ParentOf(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char buf[512];
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return -1;
  buf[n] = '\0';
  // The command name may hold blanks and parentheses: the fields start after the last ')'.
  const char* close = std::strrchr(buf, ')');
  if (!close) return -1;
  char state = 0;
  int ppid = -1;
  if (std::sscanf(close + 1, " %c %d", &state, &ppid) != 2) return -1;
  return ppid;
}

bool SetUpStdio(int target, const TStdioSetup& setup) {
  switch (setup.Kind) {
  case TStdioSetup::Inherit: return true;
  case TStdioSetup::DevNull: {
    int fd = open("/dev/null", target == 0 ? O_RDONLY : O_WRONLY);
    if (fd < 0) return false;
    if (fd != target) {
      if (dup2(fd, target) < 0) return false;
      close(fd);
    }
    return true;
  }
  case TStdioSetup::Descriptor:
    if (setup.Fd == target) return fcntl(target, F_SETFD, 0) == 0;
    return dup2(setup.Fd, target) >= 0;
  }
  return true;
}

// The run-as start: the identity changes between fork and exec, which posix_spawn cannot do.
// Only async-signal-safe calls and raw system calls run in the child.
int ForkAsUser(const TSpawnRequest& req, const std::string& path, char** argv, char** envp, pid_t& pid) {
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return errno;
  const TRunAsIdentity& who = *req.RunAs;
  const char* dir = req.Directory.empty() ? nullptr : req.Directory.c_str();
  pid = fork();
  if (pid < 0) {
    int err = errno;
    close(errPipe[0]);
    close(errPipe[1]);
    return err;
  }
  if (pid == 0) {
    ResetSignalsInChild();
    int err = 0;
    if (syscall(SYS_setgroups, who.Groups.size(), who.Groups.data()) != 0 ||
        syscall(SYS_setresgid, who.Gid, who.Gid, who.Gid) != 0 || syscall(SYS_setresuid, who.Uid, who.Uid, who.Uid) != 0)
      err = errno;
    else if (dir && chdir(dir) != 0)
      err = errno;
    else if (!SetUpStdio(0, req.StdIn) || !SetUpStdio(1, req.StdOut) || !SetUpStdio(2, req.StdErr))
      err = errno;
    else {
      syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
      if (req.Nice != 0) setpriority(PRIO_PROCESS, 0, req.Nice);
      execve(path.c_str(), argv, envp);
      err = errno;
    }
    ssize_t ignored = write(errPipe[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(errPipe[1]);
  int childErr = 0;
  ssize_t n;
  do n = read(errPipe[0], &childErr, sizeof childErr);
  while (n < 0 && errno == EINTR);
  close(errPipe[0]);
  if (n == static_cast<ssize_t>(sizeof childErr)) {
    waitpid(pid, nullptr, 0);
    return childErr ? childErr : ECHILD;
  }
  return 0;
}

int Spawn(const TSpawnRequest& req, const std::string& path, char** argv, char** envp, pid_t& pid) {
  posix_spawn_file_actions_t fa;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&fa);
  posix_spawnattr_init(&attr);
  auto addStdio = [&](int target, const TStdioSetup& setup) {
    if (setup.Kind == TStdioSetup::Descriptor) posix_spawn_file_actions_adddup2(&fa, setup.Fd, target);
    else if (setup.Kind == TStdioSetup::DevNull)
      posix_spawn_file_actions_addopen(&fa, target, "/dev/null", target == 0 ? O_RDONLY : O_WRONLY, 0);
  };
  addStdio(0, req.StdIn);
  addStdio(1, req.StdOut);
  addStdio(2, req.StdErr);
  if (!req.Directory.empty()) posix_spawn_file_actions_addchdir_np(&fa, req.Directory.c_str());
  // Descriptors that other parts of the engine opened without close-on-exec stay here.
  posix_spawn_file_actions_addclosefrom_np(&fa, 3);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  sigdelset(&all, SIGKILL);
  sigdelset(&all, SIGSTOP);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  int rc = posix_spawn(&pid, path.c_str(), &fa, &attr, argv, envp);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  return rc;
}

} // namespace

int SpawnProgram(const TSpawnRequest& req, TChildProcess& child) {
  if (req.Argv.empty()) return EINVAL;
  std::string path;
  if (int rc = FindProgram(req.Argv[0], path)) return rc;
  std::vector<std::string> env = req.InheritEnvironment ? TProcessEnvironment::Block() : req.Environment;
  // A managed .exe is refused by the kernel ("Exec format error"): it runs through the managed
  // run time (the setting KW_MONO_RUNTIME), the caller's command line being unchanged.
  std::vector<std::string> args = req.Argv;
  if (IsManagedPEImage(path)) {
    std::string runtime;
    if (!TProcessEnvironment::Get("KW_MONO_RUNTIME", runtime) || runtime.empty()) runtime = "/usr/bin/mono";
    args.insert(args.begin(), runtime);
    args[1] = path;
    if (int rc = FindProgram(runtime, path)) return rc;
  }
  auto argv = CStrings(args);
  auto envp = CStrings(env);
  pid_t pid = -1;
  int rc = req.RunAs ? ForkAsUser(req, path, argv.data(), envp.data(), pid) : Spawn(req, path, argv.data(), envp.data(), pid);
  if (rc != 0) return rc;
  int pidfd = pidfd_open(pid, 0);
  if (pidfd < 0) {
    int err = errno;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return err;
  }
  // posix_spawn has no priority attribute; the program gets its priority right after it starts.
  // Raising priority needs privileges a build user may lack, and the run goes on without it.
  if (req.Nice != 0 && !req.RunAs) setpriority(PRIO_PROCESS, static_cast<id_t>(pid), req.Nice);
  child = TChildProcess(pid, pidfd);
  return 0;
}

std::string ResolveProgramPath(const std::string& program) {
  std::string path;
  return FindProgram(program, path) == 0 ? path : std::string();
}

std::vector<pid_t> DirectChildProcesses(pid_t pid) {
  std::vector<pid_t> out;
  DIR* dir = opendir("/proc");
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    char* end = nullptr;
    long id = std::strtol(e->d_name, &end, 10);
    if (!end || *end != '\0' || id <= 0 || id == pid) continue;
    if (ParentOf(static_cast<pid_t>(id)) == pid) out.push_back(static_cast<pid_t>(id));
  }
  closedir(dir);
  return out;
}

// ---- TChildProcess -----------------------------------------------------------------------------

TChildProcess& TChildProcess::operator=(TChildProcess&& o) noexcept {
  if (this != &o) {
    Release();
    FPid = o.FPid;
    FPidFd = o.FPidFd;
    FExited = o.FExited;
    FExitCode = o.FExitCode;
    FSignal = o.FSignal;
    o.FPid = -1;
    o.FPidFd = -1;
  }
  return *this;
}

TChildProcess::~TChildProcess() { Release(); }

bool TChildProcess::TryReap() {
  if (FExited) return true;
  if (FPidFd < 0) return false;
  siginfo_t si{};
  int rc;
  do rc = waitid(P_PIDFD, static_cast<id_t>(FPidFd), &si, WEXITED | WNOHANG);
  while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    // Reaped elsewhere (a host that waits for any child): the status is lost.
    if (errno == ECHILD) {
      FExited = true;
      FExitCode = 0;
      return true;
    }
    return false;
  }
  if (si.si_pid == 0) return false;
  FExited = true;
  if (si.si_code == CLD_EXITED) FExitCode = si.si_status;
  else {
    FSignal = si.si_status;
    FExitCode = 128 + si.si_status;
  }
  return true;
}

bool TChildProcess::WaitFor(uint32_t timeoutMs) {
  if (FExited) return true;
  if (FPidFd < 0) return false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!TryReap()) {
    int wait = -1;
    if (timeoutMs != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return false;
      wait = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd p{FPidFd, POLLIN, 0};
    int rc = poll(&p, 1, wait);
    if (rc < 0 && errno != EINTR) return false;
  }
  return true;
}

bool TChildProcess::Signal(int sig) const {
  if (FPidFd < 0 || FExited) return false;
  return pidfd_send_signal(FPidFd, sig, nullptr, 0) == 0;
}

void TChildProcess::KillWithDirectChildren() const {
  if (FPidFd < 0 || FExited) return;
  Signal(SIGSTOP);
  for (pid_t c : DirectChildProcesses(FPid)) {
    int fd = pidfd_open(c, 0);
    if (fd < 0) continue;
    // The id may have been reused between the scan and the open: check the parent again.
    if (ParentOf(c) == FPid) pidfd_send_signal(fd, SIGKILL, nullptr, 0);
    close(fd);
  }
  Signal(SIGKILL);
}

void TChildProcess::Release() {
  if (FPidFd < 0) return;
  if (!FExited) TryReap();
  int fd = FPidFd;
  FPidFd = -1;
  if (FExited) {
    close(fd);
    return;
  }
  std::thread([fd] {
    siginfo_t si{};
    while (waitid(P_PIDFD, static_cast<id_t>(fd), &si, WEXITED) < 0 && errno == EINTR) {
    }
    close(fd);
  }).detach();
}

// ---- Running as another user -------------------------------------------------------------------

namespace {

std::mutex& RunAsLock() {
  static std::mutex lock;
  return lock;
}
TUserAuthenticator& CustomAuthenticator() {
  static TUserAuthenticator a;
  return a;
}
std::string& PamService() {
  static std::string s = "login";
  return s;
}

struct TPamSecret {
  const std::string* Password;
};

int PamConversation(int count, const pam_message** messages, pam_response** responses, void* data) {
  if (count <= 0) return PAM_CONV_ERR;
  auto* replies = static_cast<pam_response*>(std::calloc(static_cast<size_t>(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  const auto* secret = static_cast<const TPamSecret*>(data);
  for (int i = 0; i < count; ++i) {
    int style = messages[i]->msg_style;
    if (style == PAM_PROMPT_ECHO_OFF || style == PAM_PROMPT_ECHO_ON) replies[i].resp = strdup(secret->Password->c_str());
  }
  *responses = replies;
  return PAM_SUCCESS;
}

bool PamAuthenticate(const std::string& user, const std::string& password, const std::string& service) {
  TPamSecret secret{&password};
  pam_conv conv{&PamConversation, &secret};
  pam_handle_t* handle = nullptr;
  if (pam_start(service.c_str(), user.c_str(), &conv, &handle) != PAM_SUCCESS) return false;
  int rc = pam_authenticate(handle, PAM_SILENT | PAM_DISALLOW_NULL_AUTHTOK);
  if (rc == PAM_SUCCESS) rc = pam_acct_mgmt(handle, PAM_SILENT);
  pam_end(handle, rc);
  return rc == PAM_SUCCESS;
}

int LookUpUser(const std::string& name, TRunAsIdentity& who) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd pw{}, *found = nullptr;
  int rc;
  while ((rc = getpwnam_r(name.c_str(), &pw, buf.data(), buf.size(), &found)) == ERANGE) buf.resize(buf.size() * 2);
  if (rc != 0) return rc;
  if (!found) return ESRCH;
  who.Uid = pw.pw_uid;
  who.Gid = pw.pw_gid;
  who.Name = pw.pw_name;
  who.Home = pw.pw_dir ? pw.pw_dir : "";
  who.Shell = pw.pw_shell ? pw.pw_shell : "";
  int n = 32;
  who.Groups.assign(static_cast<size_t>(n), 0);
  if (getgrouplist(pw.pw_name, pw.pw_gid, who.Groups.data(), &n) < 0) {
    who.Groups.assign(static_cast<size_t>(n), 0);
    if (getgrouplist(pw.pw_name, pw.pw_gid, who.Groups.data(), &n) < 0) n = 0;
  }
  who.Groups.resize(static_cast<size_t>(n));
  return 0;
}

} // namespace

void SetUserAuthenticator(TUserAuthenticator authenticator) {
  std::lock_guard guard(RunAsLock());
  CustomAuthenticator() = std::move(authenticator);
}

bool AuthenticateUser(const std::string& user, const std::string& password) {
  TUserAuthenticator custom;
  std::string service;
  {
    std::lock_guard guard(RunAsLock());
    custom = CustomAuthenticator();
    service = PamService();
  }
  if (custom) return custom(user, password);
  return PamAuthenticate(user, password, service);
}

std::string RunAsPamService() {
  std::lock_guard guard(RunAsLock());
  return PamService();
}

void SetRunAsPamService(std::string service) {
  std::lock_guard guard(RunAsLock());
  PamService() = std::move(service);
}

int ResolveRunAsUser(const std::string& user, TRunAsIdentity& identity) {
  if (user.empty()) return ESRCH;
  int rc = LookUpUser(user, identity);
  // "user@domain" is how a Windows domain account is written; a local account has no domain.
  auto at = user.find('@');
  if (rc == ESRCH && at != std::string::npos && at > 0) rc = LookUpUser(user.substr(0, at), identity);
  return rc;
}

uint32_t GetSystemProcessorAffinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  uint32_t mask = 0;
  for (int i = 0; i < 32; ++i)
    if (CPU_ISSET(i, &set)) mask |= (1u << i);
  return mask;
}

int SetProcessAffinity(pid_t pid, uint32_t mask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) CPU_SET(i, &set);
  return sched_setaffinity(pid, sizeof set, &set) == 0 ? 0 : errno;
}

TScopedThreadAffinity::TScopedThreadAffinity(uint32_t mask) {
  CPU_ZERO(&FOld);
  if (sched_getaffinity(0, sizeof FOld, &FOld) != 0) {
    FError = errno;
    return;
  }
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int i = 0; i < 32; ++i)
    if (mask & (1u << i)) CPU_SET(i, &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) FError = errno;
  else FChanged = true;
}

TScopedThreadAffinity::~TScopedThreadAffinity() {
  if (FChanged) sched_setaffinity(0, sizeof FOld, &FOld);
}

} // namespace Orvel
