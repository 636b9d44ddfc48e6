#pragma once
// Background tasks: each run of a task is a thread of its own. A task is either a body (a function
// that runs once) or a worker (an object with a message loop that dispatches the owner's messages
// by id, with an optional periodic timer message). The owner talks to a task through its
// controller: messages to the task, the task's cancellation token, termination. What the task
// sends back, and the news that it has ended, reach the owner through an event sink: an event
// monitor that the owner pumps on its own thread, or the loop of the worker task that started it.
// Every wait takes a time-out, and the timer its period, so that callers and tests choose them.
#include <any>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Core/Tasks/Orvel.Core.Tasks.Queue.h"
#include "Core/Utils/Orvel.CancellationToken.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(ETaskError, Exception);

// One message between a task and its owner: a 16-bit id and any value.
struct TTaskMessage {
  uint16_t MsgID = 0;
  std::any Value;
};

// Runs events (message deliveries, termination handlers) on the thread that owns the sink.
class ITaskEventSink {
public:
  virtual ~ITaskEventSink();
  // False when the sink takes no more events (the event is dropped).
  virtual bool PostEvent(std::function<void()> event) = 0;
  // The same for an event its owner may take at its next look: a sink that wakes its owner for
  // each event need not for this one.
  virtual bool PostUnhurriedEvent(std::function<void()> event) { return PostEvent(std::move(event)); }
};

class TTask;
class TTaskController;

// The object behind a worker task: its loop calls Initialize once, then DispatchMessage for each
// message from the owner and for each timer tick, then Cleanup. A worker is also the event sink
// of tasks that it starts, so their termination handlers run on its thread.
class TTaskWorker : public ITaskEventSink {
public:
  ~TTaskWorker() override;
  // False ends the task before its loop starts (WaitForInit answers false).
  virtual bool Initialize() { return true; }
  virtual void Cleanup() {}
  // Ids without a handler are simply ignored.
  virtual void DispatchMessage(const TTaskMessage& /*message*/) {}
  bool PostEvent(std::function<void()> event) override;
  // The running task; none before its loop starts and after it has ended.
  std::shared_ptr<TTask> Task() const;

private:
  friend class TTask;
  mutable TCompactMutex FTaskLock;
  std::weak_ptr<TTask> FTask;
};

// A task as its own thread sees it (also the state that the controller shares with the thread).
class TTask : public std::enable_shared_from_this<TTask> {
public:
  using TBody = std::function<void(TTask& task)>;

  const std::string& Name() const { return FName; }
  const std::shared_ptr<ICancellationTokenManage>& CancellationToken() const { return FToken; }
  // The owner has asked the task to end; a body polls this (a worker's loop ends by itself).
  bool Terminated() const { return FTerminateRequested.load(std::memory_order_acquire); }
  // Sends a message to the owner: through the controller's event sink, else into the controller's
  // own queue (TTaskController::Receive).
  void Post(uint16_t msgID, std::any value = {});
  // The same for a message the owner need not be woken for (a state it looks at when it acts).
  void PostUnhurried(uint16_t msgID, std::any value = {});

private:
  friend class TTaskController;
  friend class TTaskWorker;
  struct TInboxItem {
    TTaskMessage Message;
    std::function<void()> Event; // set for events posted by child tasks
  };

  void Execute();
  void RunWorker();
  void RunLoop();
  void Finish();
  bool DeliverToOwner(std::function<void()> event, bool unhurried = false);
  void PostMessage(uint16_t msgID, std::any value, bool unhurried);

  std::string FName;
  TBody FBody;
  std::shared_ptr<TTaskWorker> FWorker;
  std::shared_ptr<ICancellationTokenManage> FToken;
  uint32_t FTimerIntervalMs = 0; // 0: no timer
  uint16_t FTimerMsgID = 0;

  TBlockingQueue<TInboxItem> FInbox;
  TBlockingQueue<TTaskMessage> FOutbox; // owner messages when there is no sink
  std::atomic<bool> FTerminateRequested{false};
  TEvent FInitDone{true, false};
  std::atomic<bool> FInitResult{false};
  TEvent FFinished{true, false};

  mutable TCompactMutex FLock; // guards the fields below
  std::weak_ptr<ITaskEventSink> FSink;
  bool FHasSink = false;
  std::weak_ptr<TTaskController> FController;
  std::function<void(TTaskController&, const TTaskMessage&)> FOnMessage;
  std::function<void(TTaskController&)> FOnTerminated;
  std::exception_ptr FFatalException;
};

// The owner's handle of one task. Configure it, then Run it once. Destroying the controller asks
// the task to end and waits for its thread.
class TTaskController : public std::enable_shared_from_this<TTaskController> {
public:
  using TMessageHandler = std::function<void(TTaskController& task, const TTaskMessage& message)>;
  using TTerminatedHandler = std::function<void(TTaskController& task)>;

  static std::shared_ptr<TTaskController> CreateTask(std::string name, TTask::TBody body);
  static std::shared_ptr<TTaskController> CreateTask(std::string name, std::shared_ptr<TTaskWorker> worker);
  ~TTaskController();
  TTaskController(const TTaskController&) = delete;
  TTaskController& operator=(const TTaskController&) = delete;

  // Configuration, before Run (afterwards ETaskError "Task %s is already running"). A timer posts
  // `msgID` to a worker's loop every `intervalMs`; a body task has no loop and ignores it.
  TTaskController& SetTimer(uint32_t intervalMs, uint16_t msgID);
  // Replaces the task's own token (a fresh one by default).
  TTaskController& CancelWith(std::shared_ptr<ICancellationTokenManage> token);
  // Where owner messages and the termination handler are delivered (held weakly). Without a
  // sink, messages wait in Receive and the termination handler runs on the task's thread.
  TTaskController& MonitorWith(const std::shared_ptr<ITaskEventSink>& sink);
  TTaskController& OnMessage(TMessageHandler handler);
  TTaskController& OnTerminated(TTerminatedHandler handler);

  // Starts the thread; a second call raises ETaskError "Task %s has already been started".
  TTaskController& Run();
  // Waits for a worker's Initialize; its answer, false on time-out (a body task: true at once).
  bool WaitForInit(uint32_t timeoutMs = INFINITE);

  // A message to a worker's loop; messages arrive in the order they were sent. False once the
  // task has ended or is ending.
  bool Send(uint16_t msgID, std::any value = {});
  // The task's messages to the owner when no sink was given.
  std::optional<TTaskMessage> Receive(uint32_t timeoutMs = 0);

  // Asks the task to end and waits up to `timeoutMs`; true when it has ended.
  bool Terminate(uint32_t timeoutMs = INFINITE);
  bool WaitFor(uint32_t timeoutMs = INFINITE);
  bool IsFinished() const;
  // The exception that ended the task's body or loop, if any.
  std::exception_ptr FatalException() const;
  // The same, taken away from the task.
  std::exception_ptr DetachException();

  const std::string& Name() const { return FTask->Name(); }
  const std::shared_ptr<ICancellationTokenManage>& CancellationToken() const { return FTask->CancellationToken(); }
  // The task's end of the channel: what it posts reaches the owner (as TTask::Post).
  TTask& TaskEnd() { return *FTask; }

private:
  explicit TTaskController(std::shared_ptr<TTask> task);
  static std::shared_ptr<TTask> NewTask(std::string name);
  void CheckNotStarted() const;
  std::shared_ptr<TTask> FTask;
  std::jthread FThread;
  bool FStarted = false;
};

// Collects the events of the tasks it monitors and delivers them when its owner pumps it, on the
// pumping thread. The monitor's handlers serve every task it monitors.
class TEventMonitor : public ITaskEventSink, public std::enable_shared_from_this<TEventMonitor> {
public:
  ~TEventMonitor() override;
  void Monitor(const std::shared_ptr<TTaskController>& task);
  void SetOnTaskMessage(TTaskController::TMessageHandler handler);
  void SetOnTaskTerminated(TTaskController::TTerminatedHandler handler);
  bool PostEvent(std::function<void()> event) override;
  // Called on the posting thread after each event is queued, so an owner that waits for other
  // things too (the main thread's queue) can be woken instead of polling the monitor.
  void SetOnPosted(std::function<void()> handler);
  // Queued without calling that handler: an owner that pumps with a wait still sees it at once.
  bool PostUnhurriedEvent(std::function<void()> event) override;
  // Waits up to `waitMs` for a first event, then delivers every pending one; answers how many
  // ran. A handler's exception leaves here and the events after it stay queued.
  int ProcessMessages(uint32_t waitMs = 0);

private:
  std::mutex FLock;
  TTaskController::TMessageHandler FOnTaskMessage;
  TTaskController::TTerminatedHandler FOnTaskTerminated;
  std::function<void()> FOnPosted;
  TBlockingQueue<std::function<void()>> FEvents;
};

} // namespace Orvel
