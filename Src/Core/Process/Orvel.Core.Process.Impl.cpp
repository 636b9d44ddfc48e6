#include "Core/Process/Orvel.Core.Process.Impl.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

std::string StripQuotes(const std::string& s) {
  if (s.size() >= 3 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) return s.substr(1, s.size() - 2);
  return s;
}

int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

int NiceOf(TKWExecuteThreadPriority p) {
  switch (p) {
  case tpAboveNormal: return -5;
  case tpBelowNormal: return 5;
  case tpIdle: return 19;
  default: return 0;
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Sets NAME=value in a list of entries, replacing an entry of that exact name.
void SetEntry(std::vector<std::string>& env, const std::string& name, const std::string& value) {
  std::string prefix = name + "=";
  for (auto& e : env)
    if (e.compare(0, prefix.size(), prefix) == 0) {
      e = prefix + value;
      return;
    }
  env.push_back(prefix + value);
}

} // namespace

TKWProcess::TKWProcess() : FEncoding(TTextEncoding::OEM()) {}

TKWProcess::~TKWProcess() {
  if (FRunning && FWaitForCompletion) Terminate();
  FPipeWriterThread.reset();
  if (FInputFd >= 0) close(FInputFd);
}

std::string TKWProcess::GetLastErrorMessage() const { return SysErrorMessage(static_cast<int>(FLastReturn)); }

void TKWProcess::SetExecutable(const std::string& value) { FExecutable = StripQuotes(value); }

void TKWProcess::SetImpersonateUserName(const std::string& value) {
  auto slash = value.find('\\');
  if (slash == std::string::npos) FImpersonateUserName = value;
  else FImpersonateUserName = value.substr(slash + 1) + "@" + value.substr(0, slash);
}

std::shared_ptr<IKWDialogMonitor> TKWProcess::GetErrorDialogMonitor() const {
  std::lock_guard guard(FProcessLock);
  return FErrorDialogMonitor;
}

std::shared_ptr<IStdIOCallback> TKWProcess::GetCallBack() const {
  std::lock_guard guard(FOutputLock);
  return FCallBack;
}

void TKWProcess::SetCallBack(std::shared_ptr<IStdIOCallback> value) {
  std::lock_guard guard(FOutputLock);
  FCallBack = std::move(value);
}

std::string TKWProcess::CommandLine() const {
  std::string exe = StripQuotes(FExecutable);
  std::string cmd = exe.find(' ') != std::string::npos ? "\"" + exe + "\"" : exe;
  if (!FParams.empty()) cmd += " " + FParams;
  return cmd;
}

// ---- Running -----------------------------------------------------------------------------------

uint32_t TKWProcess::Execute() {
  FLastReturn = 0;
  FTimedOut = false;
  if (Trim(FExecutable).empty()) throw Exception("IProcess - Executable property not set");
  bool hasReceiver = GetCallBack() != nullptr || FCallBackIsSelf;
  uint32_t result = FWaitForCompletion && hasReceiver ? RedirectedRun() : PlainRun();
  FLastReturn = result;
  return result;
}

uint32_t TKWProcess::Execute(TStringList& output) {
  {
    std::lock_guard guard(FOutputLock);
    FOutput = &output;
    FCallBack.reset();
    FCallBackIsSelf = true;
  }
  struct TForget {
    TKWProcess* Self;
    ~TForget() {
      std::lock_guard guard(Self->FOutputLock);
      Self->FOutput = nullptr;
      Self->FCallBackIsSelf = false;
    }
  } forget{this};
  return Execute();
}

uint32_t TKWProcess::PlainRun() {
  StartProgram(false);
  uint32_t result = WaitForProgram();
  if (FWaitForCompletion) {
    FRunning = false;
    ReleaseChild();
  }
  return result;
}

uint32_t TKWProcess::RedirectedRun() {
  if (!Trim(FInputFile).empty() && !FileExists(FInputFile)) throw Exception("IProcess - InputFile not found!");
  uint32_t result = 0;
  try {
    SetUpRedirection();
    StartProgram(true);
    // Only the program holds these ends now, so the readers see the end of its data.
    if (FStdOutPipe) FStdOutPipe->CloseWrite();
    if (FStdErrPipe) FStdErrPipe->CloseWrite();
    if (FStdInPipe) FStdInPipe->CloseRead();
    result = WaitForProgram();
  } catch (...) {
    try {
      RedirectedProcessTerminated();
    } catch (...) {
    }
    throw;
  }
  RedirectedProcessTerminated();
  FLastReturn = result;
  return result;
}

void TKWProcess::SetUpRedirection() {
  if (!FInputFile.empty()) {
    FInputFd = open(FInputFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (FInputFd < 0) RaiseLastOSError(errno);
  } else {
    FStdInPipe = TKWPipe::CreateChildPipe(true);
  }
  if (FRedirectStdIn && FStdInPipe) {
    // A caller may already be writing (it sees no writer until this one is in place).
    auto writer = std::make_unique<TKWPipeWriter>(FStdInPipe.get());
    std::lock_guard guard(FWriterLock);
    FPipeWriterThread = std::move(writer);
  }
  if (FRedirectStdOut) {
    FStdOutPipe = TKWPipe::CreateChildPipe(false);
    FStdOutLines = std::make_unique<TKWLineReader>(FEncoding, [this](const std::string& line) { HandleLine(line, false); });
  }
  if (FRedirectStdErr) {
    FStdErrPipe = TKWPipe::CreateChildPipe(false);
    FStdErrLines = std::make_unique<TKWLineReader>(FEncoding, [this](const std::string& line) { HandleLine(line, true); });
  }
  // Input that nobody writes ends at once.
  if (!FRedirectStdIn && FStdInPipe) FStdInPipe->CloseWrite();
}

void TKWProcess::StartProgram(bool redirected) {
  if (FStartDir.empty()) FStartDir = CurrentDirectory();
  const std::string exe = StripQuotes(FExecutable);

  TSpawnRequest req;
  req.Argv.push_back(exe);
  for (auto& a : SplitCommandLineArgs(FParams)) req.Argv.push_back(std::move(a));
  req.Directory = FStartDir;
  req.Nice = NiceOf(FThreadPriority);
  if (FEnvironmentVariables.Count() > 0) {
    FEnvironmentBlock = TEnvironmentBlockFactory::Create(&FEnvironmentVariables);
    req.Environment = FEnvironmentBlock->GetEntries();
    req.InheritEnvironment = false;
  }
  if (redirected) {
    req.StdIn = FInputFd >= 0 ? TStdioSetup::Of(FInputFd) : TStdioSetup::Of(FStdInPipe->ReadHandle());
    if (FStdOutPipe) req.StdOut = TStdioSetup::Of(FStdOutPipe->WriteHandle());
    if (FStdErrPipe) req.StdErr = TStdioSetup::Of(FStdErrPipe->WriteHandle());
  } else {
    // The program gets no input of ours: it must not read the host's.
    req.StdIn = TStdioSetup::Null();
  }

  // Run as another user. With network credentials only, the local identity does not change
  // (there is no network logon to hand them to here).
  TRunAsIdentity identity;
  const bool switchUser = FImpersonateUser && !FImpersonateUserNetCredsOnly;
  // The message names the program only: the parameters may hold passwords.
  auto runAsFailure = [&](int code) {
    FLastReturn = static_cast<uint32_t>(code);
    throw Exception(Format("Failed to execute program %s as user %s. Error : %s", {exe, FImpersonateUserName, SysErrorMessage(code)}));
  };
  if (switchUser) {
    if (geteuid() != 0) runAsFailure(EPERM);
    // An unknown user and a wrong password fail alike, so the message tells nobody which names exist.
    if (ResolveRunAsUser(FImpersonateUserName, identity) != 0 || !AuthenticateUser(identity.Name, FImpersonateUserPassword))
      runAsFailure(EACCES);
    // The user's profile: the variables a logon sets.
    if (req.InheritEnvironment) {
      req.Environment = TProcessEnvironment::Block();
      req.InheritEnvironment = false;
    }
    SetEntry(req.Environment, "HOME", identity.Home);
    SetEntry(req.Environment, "USER", identity.Name);
    SetEntry(req.Environment, "LOGNAME", identity.Name);
    if (!identity.Shell.empty()) SetEntry(req.Environment, "SHELL", identity.Shell);
    req.RunAs = &identity;
  }

  // The mask is checked and applied before the program starts, so a refused mask never leaves
  // a program running, and the program has its mask from its first instruction.
  std::unique_ptr<TScopedThreadAffinity> affinity;
  if (FProcessorAffinity != 0) {
    uint32_t system = GetSystemProcessorAffinity();
    if ((FProcessorAffinity & ~system) != 0)
      throw Exception("Process affinity mask " + UIntToStr(FProcessorAffinity) + " is not valid on this system.");
    affinity = std::make_unique<TScopedThreadAffinity>(FProcessorAffinity);
    if (affinity->Error() != 0) throw Exception("Failed to set process affinity mask : " + SysErrorMessage(affinity->Error()));
  }

  TChildProcess child;
  int rc = SpawnProgram(req, child);
  affinity.reset();
  if (rc != 0) {
    if (switchUser) runAsFailure(rc);
    FLastReturn = static_cast<uint32_t>(rc);
    throw Exception(Format("Failed to execute program. Error : %s", {SysErrorMessage(rc)}));
  }
  FProcessID = static_cast<uint32_t>(child.Pid());
  {
    std::lock_guard guard(FProcessLock);
    FChild = std::move(child);
    FKilled = false;
  }
  auto monitor = FUseDialogMonitor ? CreateDialogMonitor(static_cast<pid_t>(FProcessID.load())) : nullptr;
  {
    std::lock_guard guard(FProcessLock);
    FErrorDialogMonitor = std::move(monitor);
  }
  FRunning = true;
}

uint32_t TKWProcess::WaitForProgram() {
  if (!FWaitForCompletion) {
    ReleaseChild();
    return STILL_ACTIVE_EXIT_CODE;
  }
  auto ended = [this]() -> uint32_t {
    std::lock_guard guard(FProcessLock);
    FChild.WaitFor(INFINITE);
    // A program this object killed reports the kill's code, as the system's kill sets it.
    return FKilled ? KILLED_EXIT_CODE : static_cast<uint32_t>(FChild.ExitCode());
  };
  const bool limited = FTimeout != 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FTimeout);
  bool outOpen = FStdOutPipe && FStdOutPipe->CanRead();
  bool errOpen = FStdErrPipe && FStdErrPipe->CanRead();
  while (true) {
    int wait = -1;
    if (limited) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      wait = left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd fds[4] = {{FChild.PidFd(), POLLIN, 0},
                     {FTerminateEvent ? FTerminateEvent->Handle() : -1, POLLIN, 0},
                     {outOpen ? FStdOutPipe->ReadHandle() : -1, POLLIN, 0},
                     {errOpen ? FStdErrPipe->ReadHandle() : -1, POLLIN, 0}};
    int rc = poll(fds, 4, wait);
    if (rc < 0) {
      if (errno == EINTR) continue;
      throw Exception("IProcess : Unexpected event wait result " + IntToStr(errno));
    }
    // Output first, so that a full pipe never holds the program up.
    if (outOpen && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !FStdOutLines->ReadWaiting(*FStdOutPipe, 16)) outOpen = false;
    if (errOpen && (fds[3].revents & (POLLIN | POLLHUP | POLLERR)) && !FStdErrLines->ReadWaiting(*FStdErrPipe, 16)) errOpen = false;
    if (fds[0].revents & POLLIN) return ended();
    if ((fds[1].revents & POLLIN) && FTerminateEvent->TryConsume()) {
      Kill();
      FTerminateReturnCode = KILLED_EXIT_CODE;
      ended();
      return KILLED_EXIT_CODE;
    }
    if (limited && std::chrono::steady_clock::now() >= deadline) break;
  }
  FTimedOut = true;
  uint32_t code = STILL_ACTIVE_EXIT_CODE;
  {
    std::lock_guard guard(FProcessLock);
    if (FChild.TryReap()) code = FKilled ? KILLED_EXIT_CODE : static_cast<uint32_t>(FChild.ExitCode());
  }
  if (code != STILL_ACTIVE_EXIT_CODE || !FTerminateOnTimeout) return code;
  Terminate();
  ended();
  return FTerminateReturnCode;
}

void TKWProcess::Kill() {
  std::lock_guard guard(FProcessLock);
  if (!FChild.Valid() || FChild.Exited() || FChild.TryReap()) return;
  FKilled = true;
  FChild.KillWithDirectChildren();
}

void TKWProcess::Terminate() {
  if (!FRunning || !FWaitForCompletion) return;
  Kill();
  FTerminateReturnCode = KILLED_EXIT_CODE;
}

void TKWProcess::ReleaseChild() {
  std::lock_guard guard(FProcessLock);
  FChild.Release();
}

bool TKWProcess::WriteString(const std::string& value) {
  std::lock_guard guard(FWriterLock);
  if (!FPipeWriterThread || !FRunning) return false;
  FPipeWriterThread->Write(FEncoding.Encode(value));
  return true;
}

bool TKWProcess::WriteLn(const std::string& value) { return WriteString(value + "\r\n"); }

// ---- Output ------------------------------------------------------------------------------------

void TKWProcess::HandleLine(const std::string& line, bool stdErr) {
  std::lock_guard guard(FOutputLock);
  if (FCallBack) {
    auto& cache = stdErr ? FStdErrCache : FStdOutCache;
    int64_t last = stdErr ? FLastStdErr : FLastStdOut;
    cache.push_back(line);
    if (cache.size() >= 8 || TickMs() - last >= 60) Deliver(stdErr);
  } else if (FOutput) {
    FOutput->Add(line);
  }
}

void TKWProcess::Deliver(bool stdErr) {
  auto& cache = stdErr ? FStdErrCache : FStdOutCache;
  if (cache.empty() || !FCallBack) return;
  std::string text = JoinLines(cache);
  cache.clear();
  auto self = SharedAs<IProcess>();
  if (stdErr) FCallBack->OnStdErrData(self, text);
  else FCallBack->OnStdOutData(self, text);
  (stdErr ? FLastStdErr : FLastStdOut) = TickMs();
}

void TKWProcess::RedirectedProcessTerminated() {
  FRunning = false;
  // stdout before stderr: what the program left in each pipe, its last line, then the cache.
  auto finish = [this](TKWPipe* pipe, std::unique_ptr<TKWLineReader>& lines, bool stdErr) {
    if (!lines) return;
    if (pipe) lines->ReadAvailable(*pipe);
    lines->FlushPending();
    std::lock_guard guard(FOutputLock);
    Deliver(stdErr);
  };
  finish(FStdOutPipe.get(), FStdOutLines, false);
  finish(FStdErrPipe.get(), FStdErrLines, true);
  FStdOutLines.reset();
  FStdErrLines.reset();
  {
    std::lock_guard guard(FWriterLock);
    if (FPipeWriterThread) FPipeWriterThread->ShutDown();
    FPipeWriterThread.reset();
  }
  bool stillRunning;
  {
    std::lock_guard guard(FProcessLock);
    stillRunning = FChild.Valid() && !FChild.TryReap();
  }
  if (stillRunning) {
    // Left running (a time-out without termination): its output goes nowhere rather than
    // into a closed pipe that would end it.
    DiscardInBackground(std::move(FStdOutPipe));
    DiscardInBackground(std::move(FStdErrPipe));
  }
  FStdOutPipe.reset();
  FStdErrPipe.reset();
  FStdInPipe.reset();
  if (FInputFd >= 0) {
    close(FInputFd);
    FInputFd = -1;
  }
  ReleaseChild();
}

} // namespace Orvel

namespace Orvel::Process::Impl {

void RegisterTypes() {
  TStartupTrace::Record("Orvel.Core.Process.Impl.RegisterTypes");
  if (!TCoreIoCRegister::IsRegistered<IProcess>()) TCoreIoCRegister::RegisterType<IProcess, TKWProcess>();
}

} // namespace Orvel::Process::Impl
