/*
 * Runs each task on a thread of its own and carries messages both ways between it and its owner.
 * The controller and the thread share one TTask: the controller fills FInbox and sets the
 * terminate flag, while the thread goes through Execute, RunWorker, RunLoop and Finish and posts
 * to the sink or, without one, into FOutbox. A task is configured, run once, and ends by itself or
 * through Terminate. Handlers are copied under FLock and called after its release, so they can
 * call back into the controller.
 */
#include "Core/Tasks/Orvel.Core.Tasks.Task.h"

#include <pthread.h>

#include <chrono>
#include <utility>

#include "Core/Utils/Orvel.CancellationToken.Impl.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ETaskError);

ITaskEventSink::~ITaskEventSink() = default;

// ---- Worker ------------------------------------------------------------------------------------

TTaskWorker::~TTaskWorker() = default;

std::shared_ptr<TTask> TTaskWorker::Task() const {
  std::lock_guard guard(FTaskLock);
  return FTask.lock();
}

bool TTaskWorker::PostEvent(std::function<void()> event) {
  auto task = Task();
  if (!task) return false;
  return task->FInbox.Push({{}, std::move(event)});
}

// ---- Task (the thread's side) ------------------------------------------------------------------

void TTask::Post(uint16_t msgID, std::any value) { PostMessage(msgID, std::move(value), false); }
void TTask::PostUnhurried(uint16_t msgID, std::any value) { PostMessage(msgID, std::move(value), true); }

void TTask::PostMessage(uint16_t msgID, std::any value, bool unhurried) {
  TTaskMessage message{msgID, std::move(value)};
  std::weak_ptr<TTaskController> controller;
  TTaskController::TMessageHandler handler;
  bool hasSink;
  {
    std::lock_guard guard(FLock);
    hasSink = FHasSink;
    controller = FController;
    handler = FOnMessage;
  }
  // Asks whether a sink was set, not whether it still lives: once the sink has gone,
  // DeliverToOwner drops the message instead of it collecting in FOutbox.
  if (!hasSink) {
    FOutbox.Push(std::move(message));
    return;
  }
  DeliverToOwner(
      [controller, handler, message = std::move(message)] {
        auto task = controller.lock();
        if (task && handler) handler(*task, message);
      },
      unhurried);
}

bool TTask::DeliverToOwner(std::function<void()> event, bool unhurried) {
  std::shared_ptr<ITaskEventSink> sink;
  {
    std::lock_guard guard(FLock);
    sink = FSink.lock();
  }
  // An owner that is gone takes nothing more.
  if (!sink) return false;
  return unhurried ? sink->PostUnhurriedEvent(std::move(event)) : sink->PostEvent(std::move(event));
}

void TTask::Execute() {
  // Thread names are limited to 15 characters.
  pthread_setname_np(pthread_self(), FName.substr(0, 15).c_str());
  try {
    if (FWorker) {
      RunWorker();
    } else {
      FInitResult.store(true, std::memory_order_release);
      FInitDone.SetEvent();
      FBody(*this);
    }
  } catch (...) {
    // An exception that left the thread function would end the process. It is stored before
    // Finish, so a termination handler can already read it through FatalException.
    std::lock_guard guard(FLock);
    FFatalException = std::current_exception();
  }
  // Releases WaitForInit when Initialize threw before it could signal; FInitResult is still false
  // then.
  FInitDone.SetEvent();
  Finish();
}

void TTask::RunWorker() {
  {
    std::lock_guard guard(FWorker->FTaskLock);
    FWorker->FTask = weak_from_this();
  }
  // Runs on every way out, after Cleanup, so Initialize and Cleanup can both use Task();
  // afterwards PostEvent answers false.
  struct TDetach {
    TTaskWorker& Worker;
    ~TDetach() {
      std::lock_guard guard(Worker.FTaskLock);
      Worker.FTask.reset();
    }
  } detach{*FWorker};

  bool ok = FWorker->Initialize();
  FInitResult.store(ok, std::memory_order_release);
  FInitDone.SetEvent();
  // A worker that did not initialise, by answer or by exception, gets no Cleanup.
  if (!ok) return;

  try {
    RunLoop();
  } catch (...) {
    // The first failure is the one reported; a cleanup failure after it is dropped.
    try {
      FWorker->Cleanup();
    } catch (...) {
    }
    throw;
  }
  FWorker->Cleanup();
}

void TTask::RunLoop() {
  using TClock = std::chrono::steady_clock;
  const auto interval = std::chrono::milliseconds(FTimerIntervalMs);
  auto nextTick = TClock::now() + interval;
  while (!Terminated()) {
    uint32_t wait = INFINITE;
    if (FTimerIntervalMs > 0) {
      auto now = TClock::now();
      // A due tick goes ahead of the inbox. The next one counts from now, not from the missed
      // time: with a 100 ms interval, a tick due at 100 but seen at 350 is followed by one at 450.
      if (now >= nextTick) {
        // A slow handler does not cause a burst of ticks afterwards.
        nextTick = now + interval;
        FWorker->DispatchMessage({FTimerMsgID, {}});
        continue;
      }
      // Rounded up: 0.4 ms left would round down to 0, and the loop would spin on Pop(0) until the
      // tick is due.
      wait = static_cast<uint32_t>(std::chrono::ceil<std::chrono::milliseconds>(nextTick - now).count());
    }
    auto item = FInbox.Pop(wait);
    if (!item) {
      if (FInbox.IsClosed()) break;
      continue;
    }
    // A closed inbox still hands out what it holds, so this check is what makes termination skip
    // the waiting items.
    if (Terminated()) break;
    if (item->Event)
      item->Event();
    else
      FWorker->DispatchMessage(item->Message);
  }
}

void TTask::Finish() {
  FInbox.Close();
  std::weak_ptr<TTaskController> controller;
  TTaskController::TTerminatedHandler handler;
  bool hasSink;
  {
    std::lock_guard guard(FLock);
    controller = FController;
    handler = FOnTerminated;
    hasSink = FHasSink;
  }
  if (handler) {
    if (hasSink) {
      DeliverToOwner([controller, handler] {
        if (auto task = controller.lock()) handler(*task);
      });
    } else if (auto task = controller.lock()) {
      // No owner thread to run it on: the handler runs here, and its failure has nowhere to go.
      try {
        handler(*task);
      } catch (...) {
      }
    }
  }
  // Set last, so without a sink a successful WaitFor means that the handler has run; with a sink
  // the handler has only been queued, or dropped if the sink refuses it.
  FFinished.SetEvent();
}

// ---- Controller --------------------------------------------------------------------------------

TTaskController::TTaskController(std::shared_ptr<TTask> task) : FTask(std::move(task)) {}

std::shared_ptr<TTask> TTaskController::NewTask(std::string name) {
  auto task = std::make_shared<TTask>();
  task->FName = std::move(name);
  task->FToken = std::make_shared<TCancellationToken>();
  return task;
}

std::shared_ptr<TTaskController> TTaskController::CreateTask(std::string name, TTask::TBody body) {
  auto task = NewTask(std::move(name));
  task->FBody = std::move(body);
  std::shared_ptr<TTaskController> controller(new TTaskController(task));
  // Weak, because the controller owns the task: a strong reference back would keep both alive, and
  // the destructor that ends the thread would not run.
  task->FController = controller;
  return controller;
}

std::shared_ptr<TTaskController> TTaskController::CreateTask(std::string name, std::shared_ptr<TTaskWorker> worker) {
  if (!worker) throw EArgumentNilException("A worker task needs a worker");
  auto task = NewTask(std::move(name));
  task->FWorker = std::move(worker);
  std::shared_ptr<TTaskController> controller(new TTaskController(task));
  task->FController = controller;
  return controller;
}

TTaskController::~TTaskController() {
  // Both steps are needed: the flag is what a body polls, and closing the inbox wakes a loop
  // waiting in Pop. The cancellation token is not signalled here, so a long-running body has to
  // watch Terminated() for the join below to end.
  FTask->FTerminateRequested.store(true, std::memory_order_release);
  FTask->FInbox.Close();
  if (!FThread.joinable()) return;
  // The last reference may be dropped on the task's own thread (inside its termination handler).
  if (FThread.get_id() == std::this_thread::get_id())
    FThread.detach();
  else
    FThread.join();
}

void TTaskController::CheckNotStarted() const {
  if (FStarted) throw ETaskError(Format("Task %s is already running", {Name()}));
}

TTaskController& TTaskController::SetTimer(uint32_t intervalMs, uint16_t msgID) {
  CheckNotStarted();
  FTask->FTimerIntervalMs = intervalMs;
  FTask->FTimerMsgID = msgID;
  return *this;
}

TTaskController& TTaskController::CancelWith(std::shared_ptr<ICancellationTokenManage> token) {
  CheckNotStarted();
  if (token) FTask->FToken = std::move(token);
  return *this;
}

TTaskController& TTaskController::MonitorWith(const std::shared_ptr<ITaskEventSink>& sink) {
  std::lock_guard guard(FTask->FLock);
  FTask->FSink = sink;
  // Kept apart because an expired weak pointer looks the same as one never set. A null sink turns
  // delivery back to Receive.
  FTask->FHasSink = sink != nullptr;
  return *this;
}

TTaskController& TTaskController::OnMessage(TMessageHandler handler) {
  std::lock_guard guard(FTask->FLock);
  FTask->FOnMessage = std::move(handler);
  return *this;
}

TTaskController& TTaskController::OnTerminated(TTerminatedHandler handler) {
  std::lock_guard guard(FTask->FLock);
  FTask->FOnTerminated = std::move(handler);
  return *this;
}

TTaskController& TTaskController::Run() {
  if (FStarted) throw ETaskError(Format("Task %s has already been started", {Name()}));
  FStarted = true;
  FThread = std::jthread([task = FTask] { task->Execute(); });
  return *this;
}

bool TTaskController::WaitForInit(uint32_t timeoutMs) {
  if (!FStarted) return false;
  return FTask->FInitDone.WaitFor(timeoutMs) == TWaitResult::wrSignaled && FTask->FInitResult.load(std::memory_order_acquire);
}

bool TTaskController::Send(uint16_t msgID, std::any value) {
  if (!FTask->FWorker || FTask->Terminated()) return false;
  return FTask->FInbox.Push({{msgID, std::move(value)}, {}});
}

std::optional<TTaskMessage> TTaskController::Receive(uint32_t timeoutMs) { return FTask->FOutbox.Pop(timeoutMs); }

// On a task not yet run this answers true at once, and the request stays: a worker run later gets
// Initialize and, if that succeeds, Cleanup, but no loop.
bool TTaskController::Terminate(uint32_t timeoutMs) {
  FTask->FTerminateRequested.store(true, std::memory_order_release);
  FTask->FInbox.Close();
  return WaitFor(timeoutMs);
}

bool TTaskController::WaitFor(uint32_t timeoutMs) {
  if (!FStarted) return true;
  if (FTask->FFinished.WaitFor(timeoutMs) != TWaitResult::wrSignaled) return false;
  // FFinished is set just before the thread ends; joining makes sure it is really gone. A thread
  // cannot join itself, so a call from the task's own thread skips this.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
  return true;
}

bool TTaskController::IsFinished() const { return FTask->FFinished.IsSet(); }

std::exception_ptr TTaskController::FatalException() const {
  std::lock_guard guard(FTask->FLock);
  return FTask->FFatalException;
}

std::exception_ptr TTaskController::DetachException() {
  std::lock_guard guard(FTask->FLock);
  return std::exchange(FTask->FFatalException, nullptr);
}

// ---- Event monitor -----------------------------------------------------------------------------

TEventMonitor::~TEventMonitor() { FEvents.Close(); }

// Replaces the task's sink and both handlers. The monitor must be owned by a shared_ptr, and the
// call belongs before Run, since messages posted earlier go elsewhere. The lambdas hold the
// monitor weakly and look up its current handler at delivery, so a later SetOnTaskMessage also
// applies to events already queued.
void TEventMonitor::Monitor(const std::shared_ptr<TTaskController>& task) {
  std::weak_ptr<TEventMonitor> self = weak_from_this();
  task->MonitorWith(shared_from_this());
  task->OnMessage([self](TTaskController& t, const TTaskMessage& message) {
    auto monitor = self.lock();
    if (!monitor) return;
    TTaskController::TMessageHandler handler;
    {
      std::lock_guard guard(monitor->FLock);
      handler = monitor->FOnTaskMessage;
    }
    if (handler) handler(t, message);
  });
  task->OnTerminated([self](TTaskController& t) {
    auto monitor = self.lock();
    if (!monitor) return;
    TTaskController::TTerminatedHandler handler;
    {
      std::lock_guard guard(monitor->FLock);
      handler = monitor->FOnTaskTerminated;
    }
    if (handler) handler(t);
  });
}

void TEventMonitor::SetOnTaskMessage(TTaskController::TMessageHandler handler) {
  std::lock_guard guard(FLock);
  FOnTaskMessage = std::move(handler);
}

void TEventMonitor::SetOnTaskTerminated(TTaskController::TTerminatedHandler handler) {
  std::lock_guard guard(FLock);
  FOnTaskTerminated = std::move(handler);
}

void TEventMonitor::SetOnPosted(std::function<void()> handler) {
  std::lock_guard guard(FLock);
  FOnPosted = std::move(handler);
}

bool TEventMonitor::PostUnhurriedEvent(std::function<void()> event) { return FEvents.Push(std::move(event)); }

bool TEventMonitor::PostEvent(std::function<void()> event) {
  if (!PostUnhurriedEvent(std::move(event))) return false;
  std::function<void()> posted;
  {
    std::lock_guard guard(FLock);
    posted = FOnPosted;
  }
  if (posted) posted();
  return true;
}

int TEventMonitor::ProcessMessages(uint32_t waitMs) {
  int count = 0;
  // Only the first Pop waits. Events that handlers post meanwhile run in the same call and are
  // counted: two queued events, one of which posts a third, give 3.
  for (auto event = FEvents.Pop(waitMs); event; event = FEvents.TryPop()) {
    ++count;
    (*event)();
  }
  return count;
}

} // namespace Orvel
