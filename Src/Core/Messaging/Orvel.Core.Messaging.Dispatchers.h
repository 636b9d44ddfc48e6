#pragma once
// Dispatchers queue the messages of a channel and deliver them to their target: on a thread of
// their own (threaded) or on the main thread (UI), in batches of at most 20. A threaded dispatcher
// that is busy is not woken for every post: posts gather while it waits a short time (see
// TMessagingControl::SetGatherTime), so a build that posts thousands of records costs few wakeups,
// and a post that finds the thread delivering costs none.
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

class TMessageDispatcherBase : public TWeakReferencedObject,
                               public virtual IMessageDispatcher,
                               public virtual IMessageDispatcherPost {
public:
  static constexpr size_t kBatchSize = 20;
  TMessageDispatcherBase() = default;
  ~TMessageDispatcherBase() override;

  void SetChannel(const std::shared_ptr<IMessageChannel>& channel) override;
  std::shared_ptr<IMessageChannel> GetChannel() const override;
  void SetTarget(const std::shared_ptr<IMessageTarget>& target) override;
  std::shared_ptr<IMessageTarget> GetTarget() const override;
  bool GetEnabled() const override { return FEnabled.load(); }
  void SetEnabled(bool value) override { FEnabled.store(value); }
  // Queues the message (counted in the shared depth) unless the dispatcher is disabled.
  void PostMessage(const std::shared_ptr<IMessage>& message) override;
  bool MayTake(uint32_t msgID) const override;

  // Takes up to n messages from the front of the queue, lowering the shared depth for each.
  std::vector<std::shared_ptr<IMessage>> DequeueAtMost(size_t n);
  // The same for a delivering thread: `batch` holds the messages it has just delivered, which
  // are handed back (up to kMostSpent of them) for the next posts to let go of, kSpentPerPost
  // each; then it holds the next ones. Messages are mostly made by the thread that posts them, so
  // they are freed where they were allocated, which the allocator does fastest, and off the
  // delivering thread.
  void TakeBatch(std::vector<std::shared_ptr<IMessage>>& batch, size_t n);
  // Lets go of the delivered messages no post has taken yet (a delivering thread going idle).
  void ReleaseSpent();
  static constexpr size_t kMostSpent = 256;
  static constexpr size_t kSpentPerPost = 4;
  size_t QueuedCount() const;
  // Drops every queued message, lowering the shared depth by their number.
  void ReleaseQueue();

protected:
  // Tells the delivering side that a message is waiting; `queued` is the queue's length with it.
  virtual void Notify(size_t queued) { (void)queued; }
  // Unbinds from the channel and releases the queue; subclasses call it from their destructor
  // after their thread has ended.
  void Teardown();

private:
  mutable TBriefLock FLock;
  std::deque<std::shared_ptr<IMessage>> FQueue;
  std::vector<std::shared_ptr<IMessage>> FSpent; // delivered, for the next posts to let go of
  std::shared_ptr<const TMessageIdFilter> FHandled; // what the target handles, when it says
  // The queue's length, written under the lock and read without it.
  std::atomic<size_t> FCount{0};
  mutable std::mutex FBindLock;
  std::weak_ptr<IMessageTarget> FTarget;
  std::weak_ptr<IMessageChannel> FChannel;
  bool FHasChannel = false;
  std::atomic<bool> FEnabled{true};
};

class TThreadedMessageDispatcher : public TMessageDispatcherBase {
public:
  TThreadedMessageDispatcher() = default;
  ~TThreadedMessageDispatcher() override;
  void Init(); // starts the thread
  void PostMessage(const std::shared_ptr<IMessage>& message) override;

  // A post that finds this many messages queued wakes a gathering dispatcher at once.
  static constexpr size_t kWakeCount = 64;
  // Whether the thread is letting posts gather after a delivery (what it takes then is decided
  // by the wake count and the gather time alone).
  bool Gathering() const { return FGathering.load(); }
  // Whether the thread sleeps with nothing queued, as posts see it: the next post wakes it.
  bool Sleeping() const { return FWait.load() == wsAsleep; }
  // Ends the gathers of every running dispatcher: a post has closed the gate, and the posters it
  // holds back wait for what the gathers would keep.
  static void EndGathers();

protected:
  // What the thread is doing, as posts see it: only a thread that sleeps is woken, by the one
  // post that finds it sleeping with enough queued (it marks the thread awake before the wake,
  // so the posts after it cost no call); a thread that delivers takes new posts on its next round.
  enum TWaitState : uint32_t {
    wsAwake,     // delivering, or about to look at the queue
    wsAsleep,    // nothing queued: any post wakes it
    wsGathering, // after a delivery: a post that fills the queue (GatherFullAt) wakes it
    wsAwaitTurn, // a console host's thread waits for the main thread's pending turn to end
  };
  // Wakes the thread if it sleeps and `queued` messages are enough for the way it sleeps.
  void Notify(size_t queued) override;
  virtual void Execute();
  // After a delivery: waits until the queue is full enough (GatherFull), the gate closes, the
  // stop, or `gather` ms.
  virtual void GatherPosts(uint32_t gather);
  // Whether a gather ends with this many messages queued: the wake count.
  virtual bool GatherFullAt(size_t queued) const { return queued >= kWakeCount; }
  bool GatherFull() const { return GatherFullAt(QueuedCount()); }
  // Sleeps in `state` until woken, the stop, or the time-out; the thread is awake after it. The
  // state is set, then `stillWanted` looked at: a post or wake that came before the state was set
  // is seen there, one after it wakes the sleep.
  template <class F>
  void SleepAs(TWaitState state, uint32_t timeoutMs, F&& stillWanted) {
    FWait.store(state);
    if (stillWanted() && !Terminated()) SleepOnWord(FWait, state, timeoutMs);
    FWait.store(wsAwake);
  }
  // Ends a sleep in `state`, from another thread; false when the thread was not sleeping so.
  bool WakeFrom(TWaitState state);
  // Delivers one message to the target; false when the target is gone.
  void DispatchOne(const std::shared_ptr<IMessageTarget>& target, const IMessage& message);
  // Ends the thread and waits for it; the most derived destructor calls it first.
  void StopThread();
  bool Terminated() const { return FTerminated.load(); }
  // Idle: sleeps until a post arrives, holding no delivered message.
  void SleepUntilPosted();

  // The thread's batch, touched by the thread alone: what it delivers, then hands back on its
  // next take.
  std::vector<std::shared_ptr<IMessage>> FBatch;

private:
  std::thread FThread;
  std::atomic<uint32_t> FWait{wsAwake};
  std::atomic<bool> FTerminated{false};
  std::atomic<bool> FDead{false};
  std::atomic<bool> FGathering{false};
};

class TUIMessageDispatcher : public TThreadedMessageDispatcher {
public:
  // Whether it serves a console host is read here: no yield between batches (see
  // TMessagingControl::SetMainThreadYield) means no window to keep responsive.
  TUIMessageDispatcher();
  ~TUIMessageDispatcher() override;
  // A disabled main-thread dispatcher takes no batches; what it holds is released so that the
  // shared depth does not stay high and hold every worker.
  void SetEnabled(bool value) override;

protected:
  // With windows to keep responsive, the thread asks for the main thread's turn at once when it
  // sleeps, waits for it, and each turn delivers one batch. For a console host the thread lets
  // posts gather after handing over a turn, as a threaded dispatcher does, and never waits for
  // the main thread: it queues a turn unless one is pending, and the turn delivers what is
  // queued, up to the back-pressure's high water (then it queues the next one itself). While a
  // turn is pending the thread sleeps until it ends: the turn takes what is posted meanwhile.
  bool GatherFullAt(size_t queued) const override;
  void GatherPosts(uint32_t gather) override;
  void Execute() override;

private:
  void DeliverOnMainThread(IMessageTarget& target, const std::vector<std::shared_ptr<IMessage>>& batch);
  void ExecuteForConsole();
  void QueueTurn();
  void Turn(); // on the main thread
  const bool FConsole;
  std::atomic<bool> FTurnPending{false};
  // The batch of the main thread's turns (console host), touched by the main thread alone.
  std::vector<std::shared_ptr<IMessage>> FTurnBatch;
};

} // namespace Orvel
