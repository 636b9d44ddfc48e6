#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <thread>

#include "Core/Messaging/Orvel.Core.Messaging.Channel.h"
#include "Core/Messaging/Orvel.Core.Messaging.ChannelProxy.h"
#include "Core/Messaging/Orvel.Core.Messaging.Dispatchers.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

using namespace Orvel;
using namespace std::chrono_literals;

namespace {

// A dispatcher that queues what it is given and delivers nothing until the test takes it.
class THoldingDispatcher : public TMessageDispatcherBase {
public:
  ~THoldingDispatcher() override { Teardown(); }
};

// Records the sequence numbers (progress field) of the records it receives.
class TRecorder : public TMessageHandlerTable {
public:
  TRecorder() {
    On<TCoreActionProgressMessage>([this](const TCoreActionProgressMessage& m) {
      if (m.MessageText == "throw") throw Exception("handler failed");
      if (BeforeRecord) BeforeRecord(m.Progress);
      std::lock_guard guard(Lock);
      Seen.push_back(m.Progress);
      Arrived.notify_all();
    });
  }
  std::vector<int> Snapshot() {
    std::lock_guard guard(Lock);
    return Seen;
  }
  // Waits until `count` records have arrived; false when they have not within the limit.
  bool WaitForCount(size_t count, std::chrono::milliseconds limit = 5s) {
    std::unique_lock guard(Lock);
    return Arrived.wait_for(guard, limit, [&] { return Seen.size() >= count; });
  }
  // Runs on the delivering thread before a record is noted; set before the first post.
  std::function<void(int)> BeforeRecord;
  std::mutex Lock;
  std::condition_variable Arrived;
  std::vector<int> Seen;
};

TCoreActionProgressMessage Progress(int n, const char* text = "") {
  return TCoreActionProgressMessage("A", "O", "T", text, n, TStatusTag::Information);
}

template <class F>
bool WaitUntil(F&& done, std::chrono::milliseconds limit = 5s) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

class MessagingTest : public testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0); }
  void TearDown() override { TMessagingControl::SetPushbackTimeout(600000); }
};

// A holding dispatcher on a channel, and a worker thread that posts `count` records to it and
// counts them as they go.
struct THeldWorker {
  explicit THeldWorker(int count) {
    Holder->SetChannel(Channel);
    Worker = std::jthread([this, count, queue = Channel->GetQueue()]() mutable {
      for (int i = 0; i < count; ++i) {
        queue.PostMessage(Progress(i));
        ++Posted;
      }
    });
  }
  std::shared_ptr<IMessageChannel> Channel = TMessageChannelFactory::CreateChannel();
  std::shared_ptr<THoldingDispatcher> Holder = MakeObject<THoldingDispatcher>();
  std::atomic<int> Posted{0};
  std::jthread Worker;
};

} // namespace

TEST(MessagesTest, RecordsCarryIdTimeAndCompoundIds) {
  TCoreActionStartMessage start("A", 12, 3, "action.x", "Name", "Desc", "Title", "ORIG", bsRunning, false, "P", 0, "CUR", "T", 7,
                                false, true);
  EXPECT_EQ(MessageIdOf(&start), 5150u);
  EXPECT_GT(start.MessageDateTime, 40000);
  EXPECT_EQ(start.ActionInstanceID(), "A12");
  EXPECT_EQ(start.ParentActionInstanceID(), "P0");
  EXPECT_EQ(start.ActionListInstanceID(), "CUR7");
  TCoreActionStartMessage later("A", 1, 0, "", "", "", "", "", bsReady, false, "", 0, "", "", 0, false, false);
  EXPECT_LE(start.MessageDateTime, later.MessageDateTime);

  TCoreTargetStatusMessage status("CUR", "T", "PT", 1, "Main", false, TStatusTag::Warning, "text", 4);
  EXPECT_EQ(status.ActionListInstanceID(), "CUR4") << "the status record knows the run it belongs to";

  TCoreMetricsDataMessage metric("Cat", "Name", mtString, false, "s", 0, 0.0);
  EXPECT_EQ(metric.ActionID, "");
  EXPECT_EQ(metric.ActionInstance, 0);
  EXPECT_EQ(metric.MsgID, 5180u);

  Variant value("before");
  TCoreVariableChangeMessage change("V", value, vtProject, false, "P");
  value = Variant("after");
  EXPECT_EQ(change.Value.AsString(), "before");
  EXPECT_EQ(TCoreBuildPauseMessage(5).MsgID, 5123u);
  TCoreBuildStartMessage build("p.kwp8", "srv", "me", true, false);
  EXPECT_TRUE(build.IsRestart);
  EXPECT_FALSE(build.IsAutoStart);
}

TEST_F(MessagingTest, WorkerIsHeldAt100UntilTheCountFallsTo50MainThreadNever) {
  THeldWorker run(150);
  auto& holder = run.Holder;
  auto& posted = run.Posted;
  auto queue = run.Channel->GetQueue();
  ASSERT_TRUE(WaitUntil([&] { return posted.load() == 100; }));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(posted.load(), 100) << "the post after the 100th waits";
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 100);

  // The main thread is never held.
  ASSERT_TRUE(IsMainThread());
  queue.PostMessage(Progress(-1));
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 101);

  holder->DequeueAtMost(50); // 51 left
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(posted.load(), 100);
  holder->DequeueAtMost(1); // 50: the gate opens
  ASSERT_TRUE(WaitUntil([&] { return posted.load() == 150; }));
  run.Worker.join();
  holder->SetChannel(nullptr);
  holder.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0) << "a dispatcher that goes releases what it held";
}

// A dispatcher lowers the depth once for a whole batch: one that takes it from above the low
// water to below it in one step still opens the gate.
TEST_F(MessagingTest, ABatchThatTakesTheCountPast50OpensTheGate) {
  THeldWorker run(120);
  auto& holder = run.Holder;
  auto& posted = run.Posted;
  ASSERT_TRUE(WaitUntil([&] { return posted.load() == 100; }));
  run.Channel->GetQueue().PostMessage(Progress(-1)); // the main thread: 101
  holder->DequeueAtMost(40);       // 61: still held
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(posted.load(), 100);
  holder->DequeueAtMost(30); // 31 in one step
  ASSERT_TRUE(WaitUntil([&] { return posted.load() == 120; }));
  run.Worker.join();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 51);
  holder->SetChannel(nullptr);
  holder.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

TEST_F(MessagingTest, AHeldPosterGivesUpAfterTheTimeOutAndOpensTheGate) {
  TMessagingControl::SetPushbackTimeout(30);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto holder = MakeObject<THoldingDispatcher>();
  holder->SetChannel(channel);
  std::jthread worker([&] {
    for (int i = 0; i < 130; ++i) channel->GetQueue().PostMessage(Progress(i));
  });
  worker.join(); // finishes: the first held post waits 30 ms, then no one is held
  EXPECT_EQ(holder->QueuedCount(), 130u);
  holder->SetChannel(nullptr);
}

TEST_F(MessagingTest, EachDispatcherSeesItsRecordsInOrderAndCountsTwice) {
  auto channel = TMessageChannelFactory::CreateChannel();
  auto holderA = MakeObject<THoldingDispatcher>();
  auto holderB = MakeObject<THoldingDispatcher>();
  holderA->SetChannel(channel);
  holderB->SetChannel(channel);
  holderB->SetChannel(channel); // subscribing again leaves one entry
  channel->GetQueue().PostMessage(Progress(1));
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 2);
  holderA->SetChannel(nullptr);
  holderB->SetChannel(nullptr);
  holderA.reset();
  holderB.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);

  auto recorderA = std::make_shared<TRecorder>();
  auto recorderB = std::make_shared<TRecorder>();
  auto a = TMessageDispatcherFactory::CreateDispatcher();
  auto b = TMessageDispatcherFactory::CreateDispatcher();
  a->SetTarget(recorderA);
  b->SetTarget(recorderB);
  a->SetChannel(channel);
  b->SetChannel(channel);
  std::jthread producer([&] {
    for (int i = 0; i < 1000; ++i) channel->GetQueue().PostMessage(Progress(i));
  });
  producer.join();
  ASSERT_TRUE(WaitUntil([&] { return recorderA->Snapshot().size() == 1000 && recorderB->Snapshot().size() == 1000; }));
  std::vector<int> expected(1000);
  for (int i = 0; i < 1000; ++i) expected[i] = i;
  EXPECT_EQ(recorderA->Snapshot(), expected);
  EXPECT_EQ(recorderB->Snapshot(), expected);
  a.reset();
  b.reset();
  channel.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

TEST_F(MessagingTest, AThrowingHandlerIsReportedOnceAndDeliveryGoesOn) {
  auto channel = TMessageChannelFactory::CreateChannel();
  std::vector<std::string> errors;
  std::mutex lock;
  channel->SetOnError([&](const std::string& m) {
    std::lock_guard guard(lock);
    errors.push_back(m);
  });
  auto recorder = std::make_shared<TRecorder>();
  auto d = TMessageDispatcherFactory::CreateDispatcher();
  d->SetTarget(recorder);
  d->SetChannel(channel);
  channel->GetQueue().PostMessage(Progress(1, "throw"));
  channel->GetQueue().PostMessage(Progress(2));
  ASSERT_TRUE(WaitUntil([&] { return recorder->Snapshot().size() == 1; }));
  EXPECT_EQ(recorder->Snapshot(), std::vector<int>{2});
  std::lock_guard guard(lock);
  EXPECT_EQ(errors, std::vector<std::string>{"handler failed"});
}

TEST_F(MessagingTest, MainThreadDispatcherSwallowsFailuresAndReleasesWhenDisabled) {
  auto channel = TMessageChannelFactory::CreateChannel();
  int errors = 0;
  channel->SetOnError([&](const std::string&) { ++errors; });
  auto recorder = std::make_shared<TRecorder>();
  auto ui = TMessageDispatcherFactory::CreateUIDispatcher();
  ui->SetTarget(recorder);
  ui->SetChannel(channel);
  std::jthread producer([&] {
    channel->GetQueue().PostMessage(Progress(1, "throw"));
    channel->GetQueue().PostMessage(Progress(2));
  });
  producer.join();
  auto end = std::chrono::steady_clock::now() + 5s;
  while (recorder->Snapshot().empty() && std::chrono::steady_clock::now() < end) CheckSynchronize(10);
  EXPECT_EQ(recorder->Snapshot(), std::vector<int>{2});
  EXPECT_EQ(errors, 0);

  // Disabled, it takes no batches and lets go of what it holds.
  auto post = std::dynamic_pointer_cast<IMessageDispatcherPost>(ui);
  auto uiBase = std::dynamic_pointer_cast<TMessageDispatcherBase>(ui);
  ui->SetTarget(nullptr);
  for (int i = 0; i < 30; ++i) post->PostMessage(std::make_shared<TOVMessageWrapper<TCoreActionProgressMessage>>(Progress(i)));
  ui->SetEnabled(false);
  EXPECT_EQ(uiBase->QueuedCount(), 0u);
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
  ui.reset();
}

TEST_F(MessagingTest, MainThreadDispatcherWithoutYieldDeliversEveryPostInOrder) {
  // Producers post while the main thread sleeps on its queue without a time-out worth waiting for:
  // a post that neither queued a batch nor woke the dispatcher would leave the count short.
  TMessagingControl::SetMainThreadYield(0);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto recorder = std::make_shared<TRecorder>();
  auto ui = TMessageDispatcherFactory::CreateUIDispatcher();
  ui->SetTarget(recorder);
  ui->SetChannel(channel);
  constexpr int kCount = 5000;
  std::jthread producer([&] {
    for (int i = 0; i < kCount; ++i) channel->GetQueue().PostMessage(Progress(i));
  });
  auto end = std::chrono::steady_clock::now() + 20s;
  while (recorder->Snapshot().size() < static_cast<size_t>(kCount) && std::chrono::steady_clock::now() < end)
    CheckSynchronize(1000);
  producer.join();
  auto seen = recorder->Snapshot();
  ASSERT_EQ(seen.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i);
  ui->SetEnabled(false);
  ui.reset();
  TMessagingControl::SetMainThreadYield(1);
}

// For a console host the dispatcher's thread hands the main thread a turn and goes on gathering
// without waiting for it: the main thread delivers what has gathered in one go, up to the
// back-pressure's high water a turn, and no turn is asked for while one is pending. Posts come
// from the main thread here, which back-pressure never holds, and the gather time is far beyond
// the test's waits, so only a post that reaches the wake count (or finds the thread asleep)
// brings a turn.
TEST_F(MessagingTest, AConsoleMainThreadDispatcherDeliversWhatHasGatheredInOneTurn) {
  TMessagingControl::SetMainThreadYield(0);
  TMessagingControl::SetGatherTime(600000);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto recorder = std::make_shared<TRecorder>();
  auto ui = TMessageDispatcherFactory::CreateUIDispatcher();
  ui->SetTarget(recorder);
  ui->SetChannel(channel);
  auto queue = channel->GetQueue();
  int next = 0;
  auto post = [&](int count) {
    for (int i = 0; i < count; ++i) queue.PostMessage(Progress(next++));
  };
  auto delivered = [&] { return recorder->Snapshot().size(); };

  post(1); // the thread sleeps: this post wakes it and it asks for a turn
  ASSERT_TRUE(CheckSynchronize(5000));
  EXPECT_EQ(delivered(), 1u);

  const int wake = static_cast<int>(TThreadedMessageDispatcher::kWakeCount);
  post(wake - 1); // below the wake count nothing is asked of the main thread
  EXPECT_FALSE(CheckSynchronize(50));
  EXPECT_EQ(delivered(), 1u);
  post(1);
  ASSERT_TRUE(CheckSynchronize(5000));
  EXPECT_EQ(delivered(), static_cast<size_t>(wake + 1)) << "one turn delivers all that has gathered";

  // 250 posts while the main thread does not pump: one turn is pending, and each run of it
  // delivers at most the high water, queueing the rest as the next turn.
  post(250);
  const size_t high = static_cast<size_t>(TMessagingControl::kHighWater);
  ASSERT_TRUE(CheckSynchronize(5000));
  EXPECT_EQ(delivered(), wake + 1 + high);
  ASSERT_TRUE(CheckSynchronize(5000));
  EXPECT_EQ(delivered(), wake + 1 + 2 * high);
  ASSERT_TRUE(CheckSynchronize(5000));
  EXPECT_EQ(delivered(), static_cast<size_t>(next));
  EXPECT_FALSE(CheckSynchronize(50)) << "no further turn was asked for";
  auto seen = recorder->Snapshot();
  for (int i = 0; i < next; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)], i);

  ui->SetEnabled(false);
  ui.reset(); // ends the long gather
  TMessagingControl::SetGatherTime(2);
  TMessagingControl::SetMainThreadYield(1);
}

TEST(MainThreadTest, AWakeEndsTheWaitAndOneThatComesFirstIsNotLost) {
  // Woken before it waits: the next wait returns at once.
  WakeMainThread();
  EXPECT_FALSE(CheckSynchronize(INFINITE));
  // Woken while it waits, from another thread.
  std::atomic<bool> waiting{false};
  std::jthread waker([&] {
    while (!waiting.load()) std::this_thread::yield();
    std::this_thread::sleep_for(20ms);
    WakeMainThread();
  });
  waiting.store(true);
  EXPECT_FALSE(CheckSynchronize(INFINITE));
  // A waker racing the wait, round after round: a lost wake-up would hang here.
  std::atomic<int> round{0};
  std::jthread racer([&] {
    for (int i = 1; i <= 2000; ++i) {
      while (round.load() < i) std::this_thread::yield();
      WakeMainThread();
    }
  });
  for (int i = 1; i <= 2000; ++i) {
    round.store(i);
    EXPECT_FALSE(CheckSynchronize(INFINITE));
  }
  racer.join();
  // Queued work still runs and answers that something ran.
  bool ran = false;
  Queue([&] { ran = true; });
  EXPECT_TRUE(CheckSynchronize(INFINITE));
  EXPECT_TRUE(ran);
}

TEST_F(MessagingTest, DestroyingADispatcherReleasesItsQueue) {
  auto d = MakeObject<THoldingDispatcher>();
  for (int i = 0; i < 30; ++i) d->PostMessage(std::make_shared<TOVMessageWrapper<TCoreActionProgressMessage>>(Progress(i)));
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 30);
  d.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);

  auto disabled = MakeObject<THoldingDispatcher>();
  disabled->SetEnabled(false);
  disabled->PostMessage(std::make_shared<TOVMessageWrapper<TCoreActionProgressMessage>>(Progress(0)));
  EXPECT_EQ(disabled->QueuedCount(), 0u);
}

TEST_F(MessagingTest, ProxyOwnerIdsAndDisabledChannels) {
  auto channel = TMessageChannelFactory::CreateChannel();
  channel->SetOwnerID("A");
  auto proxy = TOrvelMessageChannelProxy::CreateProxy(channel);
  proxy->SetOwnerID("B");
  EXPECT_EQ(proxy->GetOwnerID(), "B");
  proxy->SetIncludeParentID(true);
  EXPECT_EQ(proxy->GetOwnerID(), "A,B");

  auto holder = MakeObject<THoldingDispatcher>();
  holder->SetChannel(channel);
  proxy->GetQueue().PostMessage(Progress(1)); // posting through the proxy reaches the channel
  EXPECT_EQ(holder->QueuedCount(), 1u);
  channel->SetEnabled(false);
  proxy->GetQueue().PostMessage(Progress(2));
  EXPECT_EQ(holder->QueuedCount(), 1u);
  holder->SetChannel(nullptr);
}

namespace {

// Restores the gather time the tests change.
class GatheringDispatcherTest : public MessagingTest {
protected:
  void TearDown() override {
    TMessagingControl::SetGatherTime(2);
    MessagingTest::TearDown();
  }
  void Bind(const std::shared_ptr<IMessageChannel>& channel) {
    Dispatcher = TMessageDispatcherFactory::CreateDispatcher();
    Dispatcher->SetTarget(Recorder);
    Dispatcher->SetChannel(channel);
  }
  std::shared_ptr<TRecorder> Recorder = std::make_shared<TRecorder>();
  std::shared_ptr<IMessageDispatcher> Dispatcher;
};

std::vector<int> Sequence(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

} // namespace

// The gather time is set far beyond the test's waits: a message reaches the target in time only
// when a post wakes the dispatcher, so the test sees exactly which posts do.
TEST_F(GatheringDispatcherTest, AnIdleDispatcherWakesAtOnceABusyOneWhenItsQueueIsFull) {
  TMessagingControl::SetGatherTime(600000);
  auto channel = TMessageChannelFactory::CreateChannel();
  Bind(channel);
  auto queue = channel->GetQueue();
  queue.PostMessage(Progress(0));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 1; })) << "an idle dispatcher is woken by a post";
  auto threaded = std::dynamic_pointer_cast<TThreadedMessageDispatcher>(Dispatcher);
  ASSERT_TRUE(threaded);
  // Posts that come while it still delivers are taken in the same round; wait for the gather.
  ASSERT_TRUE(WaitUntil([&] { return threaded->Gathering(); }));

  // Now it gathers: posts below the wake count stay queued.
  const int below = static_cast<int>(TThreadedMessageDispatcher::kWakeCount) - 1;
  for (int i = 1; i <= below; ++i) queue.PostMessage(Progress(i));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(Recorder->Snapshot().size(), 1u);
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), below) << "what is gathered counts for back-pressure";

  queue.PostMessage(Progress(below + 1)); // the queue reaches the wake count
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == static_cast<size_t>(below + 2); }));
  EXPECT_EQ(Recorder->Snapshot(), Sequence(0, below + 1));

  // Destroying a gathering dispatcher does not wait for the gather time.
  Dispatcher.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

namespace {
// A recorder whose dispatchers queue only the progress records it handles.
class TProgressRecorder : public TRecorder {
public:
  TProgressRecorder() { DeliverOnlyHandled(); }
};
} // namespace

// Posters held back by the gate wait for every queue, so the post that closes it ends each gather
// at once, however little that dispatcher holds; a gather that starts while it is closed ends too.
TEST_F(GatheringDispatcherTest, ThePostThatClosesTheGateEndsEveryGather) {
  TMessagingControl::SetGatherTime(600000);
  auto channel = TMessageChannelFactory::CreateChannel();
  Dispatcher = TMessageDispatcherFactory::CreateDispatcher();
  Recorder = std::make_shared<TProgressRecorder>();
  Dispatcher->SetTarget(Recorder);
  Dispatcher->SetChannel(channel);
  auto holder = MakeObject<THoldingDispatcher>(); // takes every record and delivers none
  holder->SetChannel(channel);
  auto threaded = std::dynamic_pointer_cast<TThreadedMessageDispatcher>(Dispatcher);
  ASSERT_TRUE(threaded);
  auto queue = channel->GetQueue();
  queue.PostMessage(Progress(0));
  ASSERT_TRUE(Recorder->WaitForCount(1));
  ASSERT_TRUE(WaitUntil([&] { return threaded->Gathering(); }));

  // Far below the wake count for the gathering dispatcher, but the depth counts both queues.
  queue.PostMessage(Progress(1));
  const int32_t high = TMessagingControl::kHighWater;
  while (TMessagingControl::GetGlobalQueueDepth() < high - 1) queue.PostMessage(TCoreBuildPauseMessage(0));
  EXPECT_EQ(Recorder->Snapshot().size(), 1u) << "below the high water the gather goes on";
  queue.PostMessage(TCoreBuildPauseMessage(0)); // the gate closes
  ASSERT_TRUE(Recorder->WaitForCount(2)) << "the closing post ends the gather";
  EXPECT_EQ(Recorder->Snapshot(), Sequence(0, 1));

  // The gate is still closed (the holder keeps its records): the next gather ends at once.
  ASSERT_GE(TMessagingControl::GetGlobalQueueDepth(), TMessagingControl::kLowWater);
  queue.PostMessage(Progress(2));
  ASSERT_TRUE(Recorder->WaitForCount(3)) << "no gather while posters are held";

  holder->SetChannel(nullptr);
  holder.reset();
  Dispatcher.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

TEST_F(GatheringDispatcherTest, AGatherThatFindsNothingPutsTheDispatcherToSleep) {
  TMessagingControl::SetGatherTime(2);
  auto channel = TMessageChannelFactory::CreateChannel();
  Bind(channel);
  channel->GetQueue().PostMessage(Progress(0));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 1; }));
  auto threaded = std::dynamic_pointer_cast<TThreadedMessageDispatcher>(Dispatcher);
  ASSERT_TRUE(threaded);
  // The gather after the delivery ends empty: the thread sleeps (only then may the gather time
  // change, or the thread would gather for the new time).
  ASSERT_TRUE(WaitUntil([&] { return threaded->Sleeping(); }));
  TMessagingControl::SetGatherTime(600000);
  channel->GetQueue().PostMessage(Progress(1));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 2; })) << "a sleeping dispatcher is woken by a post";

  // With a short gather time, what gathers below the wake count is delivered when it ends.
  Dispatcher.reset(); // cuts the long gather short
  TMessagingControl::SetGatherTime(2);
  Recorder = std::make_shared<TRecorder>();
  Bind(channel);
  channel->GetQueue().PostMessage(Progress(0));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 1; }));
  for (int i = 1; i < 10; ++i) channel->GetQueue().PostMessage(Progress(i));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 10; }));
  EXPECT_EQ(Recorder->Snapshot(), Sequence(0, 9));
}

// Several posters against the dispatcher's sleeping and gathering: no post may be left behind
// (a lost wake-up hangs the wait) and each poster's records arrive in its order.
TEST_F(GatheringDispatcherTest, ConcurrentPostersLoseNothingAtAnyGatherTime) {
  constexpr int kPosters = 4, kEach = 3000;
  for (uint32_t gather : {0u, 1u, 2u}) {
    TMessagingControl::SetGatherTime(gather);
    Recorder = std::make_shared<TRecorder>();
    auto channel = TMessageChannelFactory::CreateChannel();
    Bind(channel);
    {
      std::vector<std::jthread> posters;
      for (int p = 0; p < kPosters; ++p)
        posters.emplace_back([&, p] {
          auto queue = channel->GetQueue();
          for (int i = 0; i < kEach; ++i) {
            queue.PostMessage(Progress(p * kEach + i));
            if (i % 97 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200)); // let it fall asleep
          }
        });
    }
    ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == kPosters * kEach; }))
        << "gather " << gather << ": " << Recorder->Snapshot().size() << " delivered";
    std::vector<int> last(kPosters, -1);
    for (int n : Recorder->Snapshot()) {
      int p = n / kEach;
      EXPECT_LT(last[p], n) << "gather " << gather;
      last[p] = n;
    }
    Dispatcher.reset();
    EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
  }
}

TEST_F(MessagingTest, ATemporaryRecordIsMovedANamedOneCopied) {
  auto channel = TMessageChannelFactory::CreateChannel();
  auto holder = MakeObject<THoldingDispatcher>();
  holder->SetChannel(channel);
  const std::string text(200, 'x'); // long enough to live on the heap
  TCoreActionProgressMessage named("A", "O", "T", text, 1, TStatusTag::Information);
  channel->GetQueue().PostMessage(named);
  EXPECT_EQ(named.MessageText, text) << "the poster's own record is left as it was";
  channel->GetQueue().PostMessage(TCoreActionProgressMessage("A", "O", "T", text, 2, TStatusTag::Information));
  auto batch = holder->DequeueAtMost(10);
  ASSERT_EQ(batch.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const auto& m = *static_cast<const TCoreActionProgressMessage*>(batch[i]->MessagePtr());
    EXPECT_EQ(m.MessageText, text);
    EXPECT_EQ(m.Progress, i + 1);
  }
  holder->SetChannel(nullptr);
}

// Subscribing and unsubscribing while another thread posts: each post goes to the subscribers of
// the moment, and every queued record stays counted.
TEST_F(MessagingTest, SubscriptionsChangeWhilePostsGoOn) {
  TMessagingControl::SetPushbackTimeout(1);
  auto channel = TMessageChannelFactory::CreateChannel();
  auto stay = MakeObject<THoldingDispatcher>();
  stay->SetChannel(channel);
  std::atomic<bool> stop{false};
  std::atomic<int> posted{0};
  std::jthread poster([&] {
    while (!stop.load()) {
      channel->GetQueue().PostMessage(Progress(posted.load()));
      ++posted;
      if (stay->QueuedCount() > 50) stay->DequeueAtMost(50);
    }
  });
  std::vector<std::shared_ptr<THoldingDispatcher>> gone;
  for (int i = 0; i < 200; ++i) {
    auto d = MakeObject<THoldingDispatcher>();
    d->SetChannel(channel);
    if (i % 2) d->SetChannel(nullptr);
    gone.push_back(d);
  }
  channel->Subscribe(nullptr); // ignored: a post never meets an empty entry
  ASSERT_TRUE(WaitUntil([&] { return posted.load() > 100; }));
  stop = true;
  poster.join();
  size_t queued = stay->QueuedCount();
  for (const auto& d : gone) queued += d->QueuedCount();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), static_cast<int32_t>(queued));
  for (const auto& d : gone) d->SetChannel(nullptr);
  stay->SetChannel(nullptr);
  gone.clear();
  stay.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

namespace {

TEST(BuildSecretsTest, EveryOccurrenceIsMaskedShortOnesOnlyAsWords) {
  TBuildSecrets::Clear();
  std::string untouched = "nothing known yet";
  EXPECT_FALSE(TBuildSecrets::MaskInPlace(untouched));
  for (const char* secret : {"hunter22", "hunter2255", "abc", "", "***"}) TBuildSecrets::Add(secret);
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"prefix hunter22 suffix", "prefix ***** suffix"},
      {"x=hunter22hunter22;", "x=**********;"},
      {"the longer one hunter2255 is masked whole", "the longer one ***** is masked whole"},
      {"short abc alone, (abc) and abc", "short ***** alone, (*****) and *****"},
      {"but not inside abcde, xabc or abc_d", "but not inside abcde, xabc or abc_d"},
      {"stars *** stay", "stars *** stay"},
  };
  for (const auto& c : cases) EXPECT_EQ(TBuildSecrets::Mask(c.In), c.Out) << c.In;
  TBuildSecrets::Clear();
}

TEST_F(MessagingTest, TheChannelMasksTheTextsOfEveryRecordBeforeAnyReceiver) {
  TBuildSecrets::Clear();
  TBuildSecrets::Add("Secret-42");
  auto channel = TMessageChannelFactory::CreateChannel();
  auto holder = MakeObject<THoldingDispatcher>();
  channel->Subscribe(holder);
  channel->GetQueue().PostMessage(TCoreActionStatusMessage("{ID-Secret-42}", 1, "C", "T", "T", 1, TStatusTag::Error,
                                                           "failed with Secret-42", false, false));
  channel->GetQueue().PostMessage(TCoreVariableChangeMessage("OUT", Variant("a Secret-42 b"), vtProject, false, "P"));
  auto batch = holder->DequeueAtMost(10);
  ASSERT_EQ(batch.size(), 2u);
  auto* status = static_cast<const TCoreActionStatusMessage*>(batch[0]->MessagePtr());
  EXPECT_EQ(status->MessageText, "failed with *****");
  EXPECT_EQ(status->ActionID, "{ID-Secret-42}") << "identifiers are left alone";
  auto* change = static_cast<const TCoreVariableChangeMessage*>(batch[1]->MessagePtr());
  EXPECT_EQ(change->Value.AsString(), "a ***** b");
  channel->UnSubscribe(holder);
  TBuildSecrets::Clear();
}

} // namespace

namespace {

// A progress record that says on which thread it is freed.
class TNotedMessage : public TOVMessageWrapper<TCoreActionProgressMessage> {
public:
  TNotedMessage(int n, std::promise<std::thread::id>& freedOn)
      : TOVMessageWrapper<TCoreActionProgressMessage>(Progress(n)), FFreedOn(freedOn) {}
  ~TNotedMessage() override { FFreedOn.set_value(std::this_thread::get_id()); }

private:
  std::promise<std::thread::id>& FFreedOn;
};

} // namespace

// A delivered message goes back to the posting side: the next post frees it on its own thread,
// and a dispatcher with nothing left to do frees what no post has taken.
TEST_F(GatheringDispatcherTest, ADeliveredMessageIsFreedByTheNextPostOrWhenTheDispatcherIdles) {
  Dispatcher = TMessageDispatcherFactory::CreateDispatcher();
  Dispatcher->SetTarget(Recorder);
  auto threaded = std::dynamic_pointer_cast<TThreadedMessageDispatcher>(Dispatcher);
  ASSERT_TRUE(threaded);

  // No gather: the dispatcher goes to sleep after the delivery and lets go of the message first.
  // Its delivery waits until the post has returned and the poster's reference is gone, so the
  // dispatcher's is the last one.
  TMessagingControl::SetGatherTime(0);
  std::promise<std::thread::id> idleFreed;
  auto idleOn = idleFreed.get_future();
  std::promise<void> posted;
  Recorder->BeforeRecord = [returned = posted.get_future().share()](int n) {
    if (n == 1) returned.wait();
  };
  threaded->PostMessage(std::make_shared<TNotedMessage>(1, idleFreed));
  posted.set_value();
  ASSERT_EQ(idleOn.wait_for(5s), std::future_status::ready) << "a sleeping dispatcher holds no delivered message";
  EXPECT_NE(idleOn.get(), std::this_thread::get_id());

  // Gathering: the delivered message waits in the handback for the next post.
  TMessagingControl::SetGatherTime(600000);
  std::promise<std::thread::id> firstFreed, secondFreed;
  auto firstOn = firstFreed.get_future();
  threaded->PostMessage(std::make_shared<TNotedMessage>(2, firstFreed));
  ASSERT_TRUE(WaitUntil([&] { return Recorder->Snapshot().size() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return threaded->Gathering(); }));
  EXPECT_EQ(firstOn.wait_for(0s), std::future_status::timeout);
  threaded->PostMessage(std::make_shared<TNotedMessage>(3, secondFreed));
  ASSERT_EQ(firstOn.wait_for(0s), std::future_status::ready) << "the post freed the delivered message";
  EXPECT_EQ(firstOn.get(), std::this_thread::get_id());
  EXPECT_EQ(Recorder->Snapshot(), Sequence(1, 2)) << "the new post waits out the gather";

  // The dispatcher's end frees what it still holds, the queued message included.
  auto secondOn = secondFreed.get_future();
  Dispatcher.reset();
  threaded.reset();
  ASSERT_EQ(secondOn.wait_for(5s), std::future_status::ready);
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

namespace {

class TProgressOnly : public TMessageHandlerTable {
public:
  explicit TProgressOnly(bool onlyHandled) {
    On<TCoreActionProgressMessage>([](const TCoreActionProgressMessage&) {});
    if (onlyHandled) DeliverOnlyHandled();
  }
};

template <class T>
std::shared_ptr<IMessage> Wrapped(T record) {
  return std::make_shared<TOVMessageWrapper<T>>(std::move(record));
}

} // namespace

namespace {

// Handles progress records and says it does something only with those of an even count.
class TEvenProgressOnly : public TMessageHandlerTable {
public:
  TEvenProgressOnly() {
    On<TCoreActionProgressMessage>([](const TCoreActionProgressMessage&) {});
    DeliverOnlyHandled();
    OnlyWhen<TCoreActionProgressMessage>([](const TCoreActionProgressMessage& m) { return m.Progress % 2 == 0; });
  }
};

int ProgressOf(const std::shared_ptr<IMessage>& message) {
  return static_cast<const TCoreActionProgressMessage*>(message->MessagePtr())->Progress;
}

} // namespace

// A target's test of a record's content leaves out, at the post, the records it refuses and only
// those; the kept ones keep their order and alone count in the shared depth.
TEST_F(MessagingTest, ARecordTheTargetsTestRefusesIsNotQueued) {
  auto d = MakeObject<THoldingDispatcher>();
  d->SetTarget(std::make_shared<TEvenProgressOnly>());
  for (int i = 1; i <= 6; ++i) d->PostMessage(Wrapped(Progress(i)));
  d->PostMessage(Wrapped(TCoreBuildPauseMessage(5)));
  ASSERT_EQ(d->QueuedCount(), 3u);
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 3);
  std::vector<int> kept;
  for (const auto& m : d->DequeueAtMost(10)) kept.push_back(ProgressOf(m));
  EXPECT_EQ(kept, (std::vector<int>{2, 4, 6}));
  EXPECT_TRUE(d->MayTake(TCoreActionProgressMessage::kMsgID)) << "a test of content leaves the id to be taken";
  d.reset();
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);
}

// A target that says it ignores records without a handler gets none queued; one that does not
// say so, or no target at all, gets every record as before.
TEST_F(MessagingTest, ARecordTheTargetWouldIgnoreIsNotQueuedWhenTheTargetSaysSo) {
  for (bool onlyHandled : {false, true}) {
    SCOPED_TRACE(onlyHandled ? "only handled" : "every record");
    auto table = std::make_shared<TProgressOnly>(onlyHandled);
    auto d = MakeObject<THoldingDispatcher>();
    d->SetTarget(table);
    d->PostMessage(Wrapped(Progress(1)));
    d->PostMessage(Wrapped(TCoreBuildPauseMessage(5)));
    const size_t kept = onlyHandled ? 1 : 2;
    EXPECT_EQ(d->QueuedCount(), kept);
    EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), static_cast<int32_t>(kept)) << "a skipped record holds no poster back";
    d->SetTarget(nullptr);
    d->PostMessage(Wrapped(TCoreBuildPauseMessage(5)));
    EXPECT_EQ(d->QueuedCount(), kept + 1);
    d.reset();
  }
  EXPECT_EQ(TMessagingControl::GetGlobalQueueDepth(), 0);

  // The channel answers for its subscribers, so a producer can leave out a record none would take.
  auto channel = TMessageChannelFactory::CreateChannel();
  const uint32_t pause = TCoreBuildPauseMessage::kMsgID, progress = TCoreActionProgressMessage::kMsgID;
  EXPECT_FALSE(channel->MayDeliver(progress)) << "no subscriber";
  auto filtered = MakeObject<THoldingDispatcher>();
  filtered->SetTarget(std::make_shared<TProgressOnly>(true));
  filtered->SetChannel(channel);
  EXPECT_TRUE(channel->MayDeliver(progress));
  EXPECT_FALSE(channel->MayDeliver(pause));
  EXPECT_FALSE(TOrvelMessageChannelProxy::CreateProxy(channel)->MayDeliver(pause)) << "a proxy answers for its channel";
  auto open = MakeObject<THoldingDispatcher>();
  open->SetChannel(channel);
  EXPECT_TRUE(channel->MayDeliver(pause)) << "a dispatcher without a filter takes every id";
  open->SetEnabled(false);
  EXPECT_FALSE(channel->MayDeliver(pause)) << "nor does a disabled one take any";
  channel->SetEnabled(false);
  EXPECT_FALSE(channel->MayDeliver(progress));
  filtered->SetChannel(nullptr);
  open->SetChannel(nullptr);

  // Ids may share a bit; one that was added is never refused.
  TMessageIdFilter ids;
  for (uint32_t id : {5121u, 5122u, 5180u, 6145u}) ids.Add(id);
  for (uint32_t id : {5121u, 5122u, 5180u, 6145u}) EXPECT_TRUE(ids.MayHandle(id)) << id;
  EXPECT_FALSE(ids.MayHandle(5123u));
  EXPECT_TRUE(ids.MayHandle(5121u + 1024u)) << "the same bit as 5121";
}
