#include "KWMutexAction.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "Core/Orvel.Core.ProjectRunnerMessageService.h"
#include "Core/Utils/Orvel.Core.Platform.NamedMutex.h"
#include "Core/Utils/Orvel.Core.Platform.XdgFolders.h"
#include "KWFileOptions.h"
#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

namespace {

constexpr uint32_t kPollMs = 50;

uint64_t NowMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// The signal that ends a blocked flock of the waiting thread (EINTR); its handler does nothing.
int WakeSignal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 4;
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: flock returns EINTR
    ::sigaction(s, &sa, nullptr);
    return s;
  }();
  return sig;
}

enum class TFlockWait { Locked, Stopped, TimedOut, Failed };

// Waits for an exclusive flock on `fd` while the stop event and the deadline (0: none) are
// watched: the flock blocks on a thread of its own, which the wake signal ends when the wait
// gives up. A lock won just as the wait gave up is dropped again.
TFlockWait WaitForFlock(int fd, TEvent& stop, uint64_t deadlineMs, int& error) {
  const int sig = WakeSignal();
  int done = ::eventfd(0, EFD_CLOEXEC);
  if (done < 0) {
    error = errno;
    return TFlockWait::Failed;
  }
  std::atomic<bool> giveUp{false};
  std::atomic<int> result{-1}; // 0 locked, else errno
  std::thread waiter([&] {
    int r;
    while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR && !giveUp.load()) {
    }
    result = r == 0 ? 0 : errno;
    if (r == 0 && giveUp.load()) ::flock(fd, LOCK_UN);
    uint64_t one = 1;
    (void)!::write(done, &one, sizeof one);
  });
  const pthread_t handle = waiter.native_handle();
  TFlockWait outcome = TFlockWait::Failed;
  while (true) {
    uint64_t wait = INFINITE;
    if (deadlineMs) {
      const uint64_t now = NowMs();
      wait = now >= deadlineMs ? 0 : std::min<uint64_t>(deadlineMs - now, 3600000);
    }
    const int which = WaitForAny({&stop}, {done}, static_cast<uint32_t>(wait));
    if (which == 1) break;
    if (which == 0 || (deadlineMs && NowMs() >= deadlineMs)) {
      outcome = which == 0 ? TFlockWait::Stopped : TFlockWait::TimedOut;
      giveUp = true;
      // Until the waiter has ended, each wake ends its flock; it then sees that it may stop.
      while (WaitForAny({}, {done}, 0) != 0) {
        ::pthread_kill(handle, sig);
        WaitForAny({}, {done}, 10);
      }
      break;
    }
  }
  waiter.join();
  ::close(done);
  if (outcome != TFlockWait::Failed) return outcome;
  error = result.load();
  return error == 0 ? TFlockWait::Locked : TFlockWait::Failed;
}

// Whether the descriptor still names the file at the path (it was not removed or replaced).
bool StillAtPath(int fd, const std::string& path) {
  struct stat a {}, b {};
  return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

// Hands the project-completed message to its action, which it does not keep alive.
class TMutexNotifier : public virtual IProjectRunnerMessageSubscriber {
public:
  explicit TMutexNotifier(std::weak_ptr<TKWMutexAction> action) : FAction(std::move(action)) {}
  void Dispatch(TProjectRunnerMessage& message) override {
    if (message.Msg != KWM_PROJECTCOMPLETED) return;
    if (auto action = FAction.lock())
      action->ProjectCompleted(static_cast<TProjectCompletedMessage&>(message).Project);
  }

private:
  std::weak_ptr<TKWMutexAction> FAction;
};

ORVEL_DEFINE_CLASS(TKWMutexAction, b) {
  using C = TKWMutexAction;
  KWActionInfo(b, "Mutex/Lock File Action", "critical section");
  b.ClassAttr<SerializeAsAttribute>("action.mutex");
  b.Prop("Mode", &C::FMode).Default(mmFileLock);
  b.Prop("FileName", &C::FFileName);
  b.Prop("MutexName", &C::FMutexName);
  b.Prop("CreateNewFile", &C::FCreateNewFile);
  b.Prop("DeleteOnUnlock", &C::FDeleteOnUnlock);
  b.Prop("CreateNewMutex", &C::FCreateNewMutex);
  b.Prop("TimeoutLength", &C::FTimeoutLength).Default(0);
  b.Prop("EnableTimeout", &C::FEnableTimeout);
}

TKWMutexAction::TKWMutexAction() { SetCanTerminate(true); }

TKWMutexAction::~TKWMutexAction() {
  DoRelease(true);
}

std::string TKWMutexAction::GetFormattedDescription() const {
  const std::string& name = FMode == mmFileLock ? FFileName : FMutexName;
  if (name.empty()) return TKWAction::GetFormattedDescription();
  return Format(FMode == mmFileLock ? "Lock File [ %s ]" : "Acquire Mutex [ %s ]", {name});
}

bool TKWMutexAction::HoldsLock() const {
  std::lock_guard guard(FLock);
  return FHeldFd >= 0;
}

bool TKWMutexAction::TimedOut() const {
  return FEnableTimeout && NowMs() - FStartMs > static_cast<uint64_t>(FTimeoutLength) * KWFileOptions()->MinuteMs();
}

bool TKWMutexAction::Execute() {
  FStartMs = NowMs();
  FStopEvent.ResetEvent();
  SendMessage("Mutex action running...", TStatusTag::Information);
  if (HoldsLock())
    throw EFailAction("An internal error has occurred. This action is already holding the mutex value. Please report "
                      "this error to " +
                      SupportAddress());
  Acquire();
  if (!GetFirstExcutableChildAction()) Release();
  return true;
}

void TKWMutexAction::Acquire() {
  if (FMode == mmFileLock) {
    std::string path;
    if (!TryExpandExpression("File Path", FFileName, path, true)) throw EFailAction("Failed to expand file path.");
    SendMessage("Using file : " + path, TStatusTag::Information);
    AcquireFile(path);
  } else {
    AcquireMutex();
  }
  if (!HoldsLock()) throw EFailAction("Action Timed out.");
  std::shared_ptr<TMutexNotifier> subscribe;
  {
    std::lock_guard guard(FLock);
    if (!FSubscribed) {
      if (!FNotifier) FNotifier = std::make_shared<TMutexNotifier>(std::dynamic_pointer_cast<TKWMutexAction>(Self()));
      subscribe = FNotifier;
      FSubscribed = true;
    }
  }
  // Outside the lock: the service may be delivering a completion that releases this very lock.
  if (subscribe) ProjectRunnerMessageService()->SubScribe(subscribe, KWM_PROJECTCOMPLETED);
}

void TKWMutexAction::AcquireFile(const std::string& path) {
  // Every attempt follows a pause of 50 ms; the time-out and a stop are looked at before each.
  while (!TimedOut() && !FStopEvent.IsSet()) {
    FStopEvent.WaitFor(kPollMs);
    if (FStopEvent.IsSet()) break;
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | (FCreateNewFile ? O_CREAT : 0), 0666);
    if (fd < 0) {
      if (errno == ENOENT && !FCreateNewFile) throw EFailAction("File not found and \"Create New File\" not enabled.");
      continue;
    }
    // A lock won on a file that was removed (by the holder's DeleteOnUnlock) meanwhile is taken again.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !StillAtPath(fd, path)) {
      ::close(fd);
      continue;
    }
    std::lock_guard guard(FLock);
    FHeldFd = fd;
    FHeldPath = path;
    FHeldMutex = false;
    return;
  }
}

void TKWMutexAction::AcquireMutex() {
  std::string name;
  if (!TryExpandExpression("Mutex Name", FMutexName, name, true)) throw EFailAction("Failed to expand mutex name.");
  const std::string full = "Global\\" + name;
  SendMessage("Accessing mutex " + full, TStatusTag::Information);
  std::string file;
  try {
    TXdgFolders::EnsureLockDir();
    file = TNamedMutex::LockFileName(full);
  } catch (const std::exception& e) {
    throw EFailAction(std::string("Failed to open mutex object : ") + e.what());
  }
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno != ENOENT) throw EFailAction("Failed to open mutex object : " + ErrorText(errno));
  if (fd < 0) {
    if (!FCreateNewMutex) throw EFailAction("Mutex object not found. Create new mutex option is disabled.");
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw EFailAction("Failed to create new mutex object : " + ErrorText(errno));
  }
  SendMessage("Acquiring mutex lock...", TStatusTag::Information);
  const uint64_t deadline =
      FEnableTimeout ? FStartMs + static_cast<uint64_t>(FTimeoutLength) * KWFileOptions()->MinuteMs() : 0;
  int error = 0;
  switch (WaitForFlock(fd, FStopEvent, FEnableTimeout ? std::max<uint64_t>(deadline, 1) : 0, error)) {
  case TFlockWait::Locked: {
    // An owner that ended without releasing left its process id in the file.
    struct stat st {};
    const bool abandoned = ::fstat(fd, &st) == 0 && st.st_size > 0;
    const std::string pid = std::to_string(::getpid());
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    SendMessage(abandoned ? "Mutex acquired...was abandoned by previous owner." : "Mutex acquired...",
                TStatusTag::Information);
    std::lock_guard guard(FLock);
    FHeldFd = fd;
    FHeldPath.clear();
    FHeldMutex = true;
    return;
  }
  case TFlockWait::Stopped:
    ::close(fd);
    SendMessage("Stopped.", TStatusTag::Error);
    return;
  case TFlockWait::TimedOut:
    ::close(fd);
    throw EFailAction("Timed out after " + std::to_string(FTimeoutLength) + " minutes.");
  case TFlockWait::Failed:
    ::close(fd);
    throw EFailAction("Unknown wait result code " + std::to_string(error));
  }
}

void TKWMutexAction::DoRelease(bool unsubscribe) {
  std::shared_ptr<TMutexNotifier> notifier;
  {
    std::lock_guard guard(FLock);
    if (FHeldFd >= 0) {
      if (FHeldMutex) {
        // Emptied before the flock goes, so the next owner does not take it for abandoned.
        (void)!::ftruncate(FHeldFd, 0);
      } else if (FDeleteOnUnlock && !FHeldPath.empty()) {
        ::unlink(FHeldPath.c_str());
      }
      ::flock(FHeldFd, LOCK_UN);
      ::close(FHeldFd);
      FHeldFd = -1;
      FHeldPath.clear();
    }
    if (unsubscribe && FSubscribed) {
      notifier = FNotifier;
      FSubscribed = false;
    }
  }
  if (notifier) ProjectRunnerMessageService()->UnSubScribe(notifier);
}

void TKWMutexAction::Release() { DoRelease(true); }

void TKWMutexAction::ProjectCompleted(const std::shared_ptr<IKWProject>& project) {
  // From inside the message service: the subscription stays until the next release elsewhere.
  auto own = GetProject();
  if (own && own == project) DoRelease(false);
}

std::shared_ptr<IKWAction> TKWMutexAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  auto next = TKWAction::GetNextAction(action);
  // Leaving the action (to its parent's choice or past it) ends the lock.
  if (!next || !next->IsUnder(Self())) Release();
  return next;
}

void TKWMutexAction::StopSignalled() {
  TKWAction::StopSignalled();
  FStopEvent.SetEvent();
}

} // namespace Orvel
