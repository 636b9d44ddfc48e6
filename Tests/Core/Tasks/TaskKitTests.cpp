/*
 * Runs background tasks end to end: a controller starts a body or a worker on a thread of its own,
 * messages go in through Send and come back through Post, and a monitor hands the replies and the
 * end of the task to the thread that pumps it. A typical test creates the controller, configures
 * it, calls Run, waits under the guard time, and ends the task before reading what its thread
 * wrote. The recording worker shares its results with the test under a mutex and a condition
 * variable. Further tests exercise the terminate lock and the blocking queue by themselves.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Tasks/Orvel.Core.Tasks.Queue.h"
#include "Core/Tasks/Orvel.Core.Tasks.Task.h"
#include "Core/Tasks/Orvel.Core.Tasks.TerminateLock.h"
#include "Core/Utils/Orvel.CancellationToken.Impl.h"

using namespace Orvel;

namespace {

// Upper bound of every wait for something that happens at once; never reached when all is well.
constexpr uint32_t kGuardMs = 2000;

// A worker that records what it is given; id 9 makes it fail, id 8 makes it post id+100 back.
class TRecordingWorker : public TTaskWorker {
public:
  // Set it before Run, because the task thread reads it without the lock.
  bool InitResult = true;
  // Messages with this id are counted in Ticks and not recorded, so a test that sends id 1 by hand
  // would not find it in Received.
  uint16_t TickID = 1;

  bool Initialize() override {
    Thread = std::this_thread::get_id();
    return InitResult;
  }
  void Cleanup() override { CleanedUp = true; }
  // Ids 9 and 8 are handled before the lock is taken, so a failing message leaves no record and
  // the reply is posted without holding Lock. Id 8 then falls through and is recorded too: once a
  // test sees it in Received, the reply has already been posted.
  void DispatchMessage(const TTaskMessage& message) override {
    if (message.MsgID == 9) throw Exception("handler failed");
    // The value must hold exactly an int; any other type, or no value, makes the cast throw.
    if (message.MsgID == 8) Task()->Post(108, std::any_cast<int>(message.Value));
    std::lock_guard guard(Lock);
    if (message.MsgID == TickID)
      ++Ticks;
    else
      Received.push_back(message.MsgID);
    Changed.notify_all();
  }
  // The predicate runs with Lock held, so it may read Received and Ticks directly but must not
  // lock again. The result is the predicate's last answer, hence false when the guard time runs
  // out.
  bool WaitUntil(const std::function<bool()>& done) {
    std::unique_lock guard(Lock);
    return Changed.wait_for(guard, std::chrono::milliseconds(kGuardMs), done);
  }

  std::mutex Lock;
  std::condition_variable Changed;
  std::vector<uint16_t> Received;
  int Ticks = 0;
  // Atomic because Cleanup sets it without taking Lock.
  std::atomic<bool> CleanedUp{false};
  // Written without Lock during initialisation; read it after something later from the task has
  // been seen, such as a successful WaitForInit or a recorded message.
  std::thread::id Thread;
};

} // namespace

TEST(TaskKit, WorkerDispatchesOwnerMessagesInOrderAndCleansUpOnTerminate) {
  auto worker = std::make_shared<TRecordingWorker>();
  auto task = TTaskController::CreateTask("Ordering", worker);
  task->Run();
  ASSERT_TRUE(task->WaitForInit(kGuardMs));
  // The ids are unsorted and 10 occurs twice, so a queue that reordered or merged messages would
  // fail the comparison. Ids 1, 8 and 9 are left out because the worker treats them specially.
  std::vector<uint16_t> sent = {10, 11, 12, 14, 15, 16, 17, 13, 10};
  for (auto id : sent) ASSERT_TRUE(task->Send(id));
  ASSERT_TRUE(worker->WaitUntil([&] { return worker->Received.size() == sent.size(); }));
  // Read without Lock: all nine messages have been recorded and the worker has nothing more to
  // add.
  EXPECT_EQ(worker->Received, sent);
  EXPECT_NE(worker->Thread, std::this_thread::get_id());

  EXPECT_TRUE(task->Terminate(kGuardMs));
  EXPECT_TRUE(worker->CleanedUp);
  EXPECT_FALSE(task->Send(10)) << "an ended task takes no messages";
  EXPECT_EQ(worker->Task(), nullptr);
}

TEST(TaskKit, TimerPostsItsMessageAtTheInjectedPeriod) {
  auto worker = std::make_shared<TRecordingWorker>();
  auto task = TTaskController::CreateTask("Timer", worker);
  task->SetTimer(1, worker->TickID).Run();
  // At least three ticks, not an exact number, since the timer goes on while the test waits.
  EXPECT_TRUE(worker->WaitUntil([&] { return worker->Ticks >= 3; }));
  task->Send(10);
  EXPECT_TRUE(worker->WaitUntil([&] { return worker->Received.size() == 1; })) << "ticks do not hold messages back";
  EXPECT_TRUE(task->Terminate(kGuardMs));
}

TEST(TaskKit, MonitorDeliversTaskMessagesThenTerminationOnThePumpingThread) {
  auto monitor = std::make_shared<TEventMonitor>();
  std::vector<std::string> seen;
  std::thread::id deliveredOn;
  monitor->SetOnTaskMessage([&](TTaskController& t, const TTaskMessage& m) {
    deliveredOn = std::this_thread::get_id();
    seen.push_back(t.Name() + ":" + std::to_string(m.MsgID) + "=" + std::to_string(std::any_cast<int>(m.Value)));
  });
  monitor->SetOnTaskTerminated([&](TTaskController& t) { seen.push_back(t.Name() + ":ended"); });

  auto worker = std::make_shared<TRecordingWorker>();
  auto task = TTaskController::CreateTask("W", worker);
  // Attached before Run, so that even the first reply finds the monitor.
  monitor->Monitor(task);
  task->Run();
  task->Send(8, 1);
  task->Send(8, 2);
  // Each id 8 is recorded after its reply was posted, so two records mean that both replies are
  // already waiting in the monitor.
  ASSERT_TRUE(worker->WaitUntil([&] { return worker->Received.size() == 2; }));
  EXPECT_TRUE(seen.empty()) << "nothing is delivered before the owner pumps";
  ASSERT_TRUE(task->Terminate(kGuardMs));
  // Two replies plus the end of the task make three events. The handlers run inside this call on
  // the test's thread, which is why seen needs no lock.
  EXPECT_EQ(monitor->ProcessMessages(), 3);
  EXPECT_EQ(seen, (std::vector<std::string>{"W:108=1", "W:108=2", "W:ended"}));
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  EXPECT_EQ(monitor->ProcessMessages(), 0);
}

TEST(TaskKit, FailingHandlerEndsTheTaskWithItsExceptionAndStillCleansUp) {
  auto monitor = std::make_shared<TEventMonitor>();
  std::exception_ptr reported;
  monitor->SetOnTaskTerminated([&](TTaskController& t) { reported = t.DetachException(); });
  auto worker = std::make_shared<TRecordingWorker>();
  auto task = TTaskController::CreateTask("Failing", worker);
  monitor->Monitor(task);
  task->Run();
  task->Send(9);
  // Queued behind the failing message, and dropped with the task when that one throws.
  task->Send(10);
  ASSERT_TRUE(task->WaitFor(kGuardMs));
  EXPECT_TRUE(worker->CleanedUp);
  EXPECT_TRUE(worker->Received.empty()) << "nothing runs after the failure";
  // The failure is no event of its own: the one event is the termination, and its handler takes
  // the exception from the controller.
  EXPECT_EQ(monitor->ProcessMessages(kGuardMs), 1);
  ASSERT_TRUE(reported);
  try {
    std::rethrow_exception(reported);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "handler failed");
  }
  EXPECT_FALSE(task->FatalException()) << "a detached exception is gone from the task";
}

TEST(TaskKit, RefusedInitialisationEndsTheTaskWithoutItsLoop) {
  auto worker = std::make_shared<TRecordingWorker>();
  worker->InitResult = false;
  auto task = TTaskController::CreateTask("NoInit", worker);
  // A zero wait answers at once, and before Run there is nothing that could have initialised.
  EXPECT_FALSE(task->WaitForInit(0)) << "not started";
  task->Run();
  EXPECT_FALSE(task->WaitForInit(kGuardMs));
  EXPECT_TRUE(task->WaitFor(kGuardMs));
  // Cleanup belongs to a successful Initialize: a worker that refused gets none, whereas one that
  // fails later in a handler does.
  EXPECT_FALSE(worker->CleanedUp);
}

TEST(TaskKit, CancellationTokenIsSeenByTheTaskAndCanBeClearedAndShared) {
  auto shared = std::make_shared<TCancellationToken>();
  std::atomic<int> wakeups{0};
  auto body = [&](TTask& t) {
    while (!t.Terminated()) {
      // The short wait lets the loop look at Terminated again and again. Leaving through the token
      // counts a wake-up, leaving through Terminated does not, so the counter tells the two ways
      // out apart.
      if (t.CancellationToken()->WaitFor(1) == TWaitResult::wrSignaled) {
        ++wakeups;
        return;
      }
    }
  };
  auto a = TTaskController::CreateTask("A", body);
  auto b = TTaskController::CreateTask("B", body);
  a->CancelWith(shared);
  b->CancelWith(shared);
  EXPECT_EQ(a->CancellationToken(), b->CancellationToken());
  a->Run();
  b->Run();
  shared->Cancel();
  EXPECT_TRUE(a->WaitFor(kGuardMs));
  EXPECT_TRUE(b->WaitFor(kGuardMs));
  // One wake-up for each of the two tasks: a single Cancel reaches both, and the first to see it
  // does not use it up.
  EXPECT_EQ(wakeups, 2);

  shared->Reset();
  auto c = TTaskController::CreateTask("C", body);
  c->CancelWith(shared).Run();
  EXPECT_FALSE(c->WaitFor(5)) << "a cleared token no longer stops a task";
  // This task leaves through Terminated, so the count below stays at 2.
  EXPECT_TRUE(c->Terminate(kGuardMs));
  EXPECT_EQ(wakeups, 2);

  // Without CancelWith each task has a token of its own.
  auto d = TTaskController::CreateTask("D", body);
  EXPECT_NE(d->CancellationToken(), shared);
  EXPECT_FALSE(d->CancellationToken()->IsCancelled());
}

TEST(TaskKit, TerminateWaitsOnlyAsLongAsAskedForABodyThatDoesNotStop) {
  TEvent release{true, false};
  // The body ignores Terminated and holds release by reference, so the task has to be over before
  // the test returns. Its own wait is bounded, which ends it even if the event were not set.
  auto task = TTaskController::CreateTask("Stubborn", [&](TTask&) { release.WaitFor(kGuardMs); });
  task->Run();
  // Gives up after the short wait and answers false while the thread runs on; the controller can
  // still be waited for later.
  EXPECT_FALSE(task->Terminate(2));
  EXPECT_FALSE(task->IsFinished());
  release.SetEvent();
  EXPECT_TRUE(task->WaitFor(kGuardMs));
  EXPECT_TRUE(task->IsFinished());
}

namespace {

// Starts a child task on message 10 whose end it hears about on its own loop, as the stepper
// hears of a build's end.
class TParentWorker : public TRecordingWorker {
public:
  // Weak, because a worker holding a strong reference to itself would not be freed. The test fills
  // it in after make_shared; until then lock() gives an empty pointer.
  std::weak_ptr<TParentWorker> Self;
  std::shared_ptr<TTaskController> Child;
  std::thread::id ChildEndedOn;
  std::exception_ptr ChildFailure;

  // Message 10 returns without being recorded, so the 20 from the child's end is the first entry
  // in Received.
  void DispatchMessage(const TTaskMessage& message) override {
    if (message.MsgID == 10) {
      Child = TTaskController::CreateTask("Child", [](TTask&) { throw Exception("child failed"); });
      // Monitoring and the handler are set before Run, so that a child failing immediately still
      // has its end delivered to this worker's loop.
      Child->MonitorWith(Self.lock()).OnTerminated([this](TTaskController& child) {
        ChildEndedOn = std::this_thread::get_id();
        ChildFailure = child.DetachException();
        Child.reset(); // the controller may be dropped from its own termination handler
        // Recorded last, because it wakes the waiting test, which then reads ChildEndedOn,
        // ChildFailure and Child without a lock.
        TRecordingWorker::DispatchMessage({20, {}});
      });
      Child->Run();
      return;
    }
    TRecordingWorker::DispatchMessage(message);
  }
};

} // namespace

TEST(TaskKit, ChildTaskStartedByAWorkerReportsItsEndOnTheWorkersThread) {
  auto worker = std::make_shared<TParentWorker>();
  worker->Self = worker;
  auto task = TTaskController::CreateTask("Parent", worker);
  task->Run();
  task->Send(10);
  ASSERT_TRUE(worker->WaitUntil([&] { return !worker->Received.empty(); }));
  EXPECT_EQ(worker->Received, std::vector<uint16_t>{20});
  EXPECT_EQ(worker->ChildEndedOn, worker->Thread);
  EXPECT_TRUE(worker->ChildFailure);
  EXPECT_FALSE(worker->Child);
  EXPECT_TRUE(task->Terminate(kGuardMs));
}

TEST(TaskKit, WithoutASinkMessagesWaitForTheOwnerAndTheEndRunsOnTheTaskThread) {
  // Both are written by the task thread and read after WaitFor has seen it end.
  std::thread::id bodyThread, endThread;
  std::shared_ptr<TTaskController> task = TTaskController::CreateTask("Alone", [&](TTask& t) {
    bodyThread = std::this_thread::get_id();
    t.Post(50, std::string("snapshot"));
    t.Post(20);
  });
  task->OnTerminated([&](TTaskController&) { endThread = std::this_thread::get_id(); });
  task->Run();
  auto first = task->Receive(kGuardMs);
  auto second = task->Receive(kGuardMs);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->MsgID, 50);
  // The cast needs the exact type that was posted, which is why the body wraps the literal in
  // std::string.
  EXPECT_EQ(std::any_cast<std::string>(first->Value), "snapshot");
  EXPECT_EQ(second->MsgID, 20);
  EXPECT_FALSE(task->Receive(0));
  ASSERT_TRUE(task->WaitFor(kGuardMs)) << "the handler ran before the task ended";
  EXPECT_EQ(endThread, bodyThread);
}

TEST(TaskKit, RunningTwiceOrConfiguringARunningTaskIsRefused) {
  auto task = TTaskController::CreateTask("Once", [](TTask&) {});
  task->Run();
  try {
    // The empty body may be running or already over by now; the refusal is the same, so a
    // controller is good for one run.
    task->Run();
    FAIL() << "a second run must raise";
  } catch (const ETaskError& e) {
    EXPECT_EQ(e.Message(), "Task Once has already been started");
  }
  // The thread reads its timer and token without a lock: they cannot change once it runs.
  EXPECT_THROW(task->SetTimer(1, 1), ETaskError);
  EXPECT_THROW(task->CancelWith(std::make_shared<TCancellationToken>()), ETaskError);
  EXPECT_TRUE(task->WaitFor(kGuardMs));
}

TEST(TaskKit, MonitorKeepsTheEventsAfterAFailingHandler) {
  auto monitor = std::make_shared<TEventMonitor>();
  std::vector<int> ran;
  monitor->PostEvent([&] { ran.push_back(1); });
  monitor->PostEvent([&] { throw Exception("handler"); });
  monitor->PostEvent([&] { ran.push_back(3); });
  // The first event runs, the second throws out of the call, and both have left the queue; the
  // third stays for the next pump, which therefore reports 1.
  EXPECT_THROW(monitor->ProcessMessages(), Exception);
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_EQ(monitor->ProcessMessages(), 1);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_EQ(monitor->ProcessMessages(1), 0) << "an empty monitor answers after the injected wait";
}

// A state the task posts unhurried does not call the owner's wake-up hook (a host asleep on
// another wait is not woken for it), yet it is queued in order with the other replies and wakes a
// pump that waits on the monitor itself.
TEST(TaskKit, AnUnhurriedReplyIsQueuedInOrderWithoutTheWakeUpHook) {
  auto monitor = std::make_shared<TEventMonitor>();
  // Atomic because the hook runs on the posting task's thread, not in the pump.
  std::atomic<int> hooks{0};
  monitor->SetOnPosted([&] { ++hooks; });
  std::vector<int> seen;
  monitor->SetOnTaskMessage([&](TTaskController&, const TTaskMessage& m) { seen.push_back(m.MsgID); });
  auto task = TTaskController::CreateTask("States", [](TTask& t) {
    t.PostUnhurried(1);
    t.Post(2);
    t.PostUnhurried(3);
  });
  monitor->Monitor(task);
  task->Run();
  ASSERT_TRUE(task->WaitFor(kGuardMs));
  // Post(2) and the end give 2; the unhurried 1 and 3 add nothing.
  EXPECT_EQ(hooks.load(), 2) << "the hurried reply and the task's end call the hook, the states do not";
  // Pumps without waiting until a call reports no events. The end of the task is among them but
  // leaves no trace in seen, as no termination handler is set.
  while (monitor->ProcessMessages(0) > 0) {
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  // A pump that waits on the monitor is woken by an unhurried reply.
  auto late = TTaskController::CreateTask("Late", [](TTask& t) {
    // Gives the test time to be waiting inside ProcessMessages before the reply arrives.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    t.PostUnhurried(4);
  });
  monitor->Monitor(late);
  late->Run();
  // The task may end before or after this call returns, so its termination may be counted along
  // with the reply.
  EXPECT_GE(monitor->ProcessMessages(kGuardMs), 1);
  EXPECT_EQ(seen.back(), 4);
  EXPECT_TRUE(late->WaitFor(kGuardMs));
}

TEST(TaskKit, MonitorThatIsGoneTakesNoMoreEvents) {
  auto worker = std::make_shared<TRecordingWorker>();
  auto task = TTaskController::CreateTask("Orphan", worker);
  {
    auto monitor = std::make_shared<TEventMonitor>();
    monitor->Monitor(task);
  }
  task->Run();
  task->Send(8, 1); // posts back to a monitor that no longer exists
  // The worker records id 8 after posting, so the entry also shows that posting to the vanished
  // monitor did not throw.
  ASSERT_TRUE(worker->WaitUntil([&] { return worker->Received.size() == 1; }));
  EXPECT_FALSE(task->Receive(0)) << "messages for a monitor do not fall back to the queue";
  EXPECT_TRUE(task->Terminate(kGuardMs));
}

TEST(TerminateLock, IsTakenOnOneThreadAndReleasedOnAnother) {
  TTerminateLock lock;
  // Each helper thread is joined at once, which fixes the order of the steps. The lock belongs to
  // no thread: the one that acquired it is gone while the lock stays held.
  std::thread([&] { EXPECT_TRUE(lock.Acquire()); }).join();
  EXPECT_TRUE(lock.IsHeld());
  EXPECT_FALSE(lock.TryAcquire());
  EXPECT_FALSE(lock.Acquire(2)) << "a held lock is not taken within the injected time-out";
  std::thread([&] { lock.Release(); }).join();
  EXPECT_TRUE(lock.TryAcquire());
  lock.Release();
  try {
    lock.Release();
    FAIL() << "releasing a free lock must raise";
  } catch (const ETerminateLockError& e) {
    EXPECT_EQ(e.Message(), "Terminate lock released while it is not held");
  }
}

TEST(TerminateLock, WaiterGetsTheLockWhenItIsReleased) {
  TTerminateLock lock;
  ASSERT_TRUE(lock.Acquire());
  std::atomic<bool> got{false};
  // The waiter may reach Acquire before or after the release below; both orders must end with the
  // lock in its hands.
  std::thread waiter([&] { got = lock.Acquire(kGuardMs); });
  lock.Release();
  waiter.join();
  EXPECT_TRUE(got);
  EXPECT_TRUE(lock.IsHeld());
}

TEST(BlockingQueue, PopWaitsForTheInjectedTimeAndCloseHandsOutWhatIsLeft) {
  TBlockingQueue<int> queue;
  EXPECT_FALSE(queue.Pop(1));
  queue.Push(1);
  queue.Push(2);
  // Closing refuses new items but keeps the two queued ones, which then come out in the order they
  // were pushed.
  queue.Close();
  EXPECT_FALSE(queue.Push(3));
  EXPECT_EQ(queue.Pop(), 1);
  EXPECT_EQ(queue.Pop(), 2);
  EXPECT_FALSE(queue.Pop()) << "a closed empty queue does not wait";
}

TEST(BlockingQueue, CloseWakesAWaitingConsumer) {
  TBlockingQueue<int> queue;
  // Starts with a value, so that an empty result must come from Pop and not from the initial
  // state.
  std::optional<int> got = 0;
  std::thread consumer([&] { got = queue.Pop(); });
  // May run before or after the consumer starts to wait. Pop has no time limit here, so a missed
  // wake-up would leave join hanging.
  queue.Close();
  consumer.join();
  EXPECT_FALSE(got);
}

namespace {

// On message 10 starts a build-like child task that posts a snapshot to the host through the
// worker's channel and then fails; the child's end is handled on the worker, which answers the
// host with 99 (the failure) and 20 (done).
class TRelayWorker : public TTaskWorker {
public:
  std::weak_ptr<TRelayWorker> Self;
  std::shared_ptr<TTaskController> Child;

  void DispatchMessage(const TTaskMessage& message) override {
    // The timer's id 1 messages are dropped here, as is a second 10 while a child is still
    // running.
    if (message.MsgID != 10 || Child) return;
    // The child's body captures this shared pointer by value, so the channel to the host stays
    // alive for as long as the child may post.
    std::shared_ptr<TTask> host = Task();
    Child = TTaskController::CreateTask("Build", [host](TTask&) {
      host->Post(50, 1);
      throw Exception("build failed");
    });
    Child->MonitorWith(Self.lock()).OnTerminated([this](TTaskController& child) {
      // Runs on the worker's loop after the child has ended, so 99 follows the snapshot. 20 is
      // posted with or without a failure, which lets the host wait for it alone.
      if (auto failure = child.DetachException()) Task()->Post(99, failure);
      Task()->Post(20);
      Child.reset();
    });
    Child->Run();
  }
};

} // namespace

TEST(TaskKit, BuildFailureReachesTheHostAfterItsSnapshotAndBeforeDone) {
  auto monitor = std::make_shared<TEventMonitor>();
  std::vector<uint16_t> replies;
  std::string failure;
  monitor->SetOnTaskMessage([&](TTaskController&, const TTaskMessage& m) {
    replies.push_back(m.MsgID);
    if (m.MsgID == 99) {
      try {
        std::rethrow_exception(std::any_cast<std::exception_ptr>(m.Value));
      } catch (const Exception& e) {
        failure = e.Message();
      }
    }
  });
  auto worker = std::make_shared<TRelayWorker>();
  worker->Self = worker;
  auto task = TTaskController::CreateTask("Runner", worker);
  monitor->Monitor(task);
  task->SetTimer(1, 1).Run();
  ASSERT_TRUE(task->WaitForInit(kGuardMs));
  task->Send(10);
  // Pumps until 20 is the last reply, with at most 100 waits of 20 ms, about two seconds, so that
  // a lost reply fails the test and does not hang it.
  for (int i = 0; i < 100 && (replies.empty() || replies.back() != 20); ++i) monitor->ProcessMessages(20);
  EXPECT_EQ(replies, (std::vector<uint16_t>{50, 99, 20}));
  EXPECT_EQ(failure, "build failed");
  EXPECT_TRUE(task->Terminate(kGuardMs));
}
