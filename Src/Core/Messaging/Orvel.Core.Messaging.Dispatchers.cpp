#include "Core/Messaging/Orvel.Core.Messaging.Dispatchers.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <mutex>

#include "Core/Messaging/Orvel.Core.Messaging.Channel.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"

namespace Orvel {

IMessageChannel::~IMessageChannel() = default;
IMessageChannelPost::~IMessageChannelPost() = default;
IMessageTarget::~IMessageTarget() = default;
IMessageDispatcher::~IMessageDispatcher() = default;
IMessageDispatcherPost::~IMessageDispatcherPost() = default;

TChannelHelper::TChannelHelper(TPostMessageProc proc) {
  ORVEL_ASSERT(static_cast<bool>(proc), "proc cannot be nil!");
  FPostMessageProc = std::make_shared<const TPostMessageProc>(std::move(proc));
}

namespace {
template <class THandlers>
auto HandlerOf(THandlers& handlers, uint32_t id) {
  return std::lower_bound(handlers.begin(), handlers.end(), id, [](const auto& h, uint32_t key) { return h.first < key; });
}
} // namespace

void TMessageHandlerTable::SetHandler(uint32_t id, THandler handler) {
  auto it = HandlerOf(FHandlers, id);
  if (it != FHandlers.end() && it->first == id) it->second = std::move(handler);
  else FHandlers.emplace(it, id, std::move(handler));
}

void TMessageHandlerTable::DispatchMessage(const IMessage& message) {
  const uint32_t id = MessageIdOf(message.MessagePtr());
  auto it = HandlerOf(FHandlers, id);
  if (it != FHandlers.end() && it->first == id) it->second(message.MessagePtr());
}

// ---- Base --------------------------------------------------------------------------------------

TMessageDispatcherBase::~TMessageDispatcherBase() { ReleaseQueue(); }

void TMessageDispatcherBase::Teardown() {
  FEnabled.store(false);
  {
    // Nobody holds this dispatcher any more, the channel included: forgetting it is unbinding.
    std::lock_guard guard(FBindLock);
    FTarget.reset();
    FChannel.reset();
    FHasChannel = false;
  }
  ReleaseQueue();
}

void TMessageDispatcherBase::SetChannel(const std::shared_ptr<IMessageChannel>& channel) {
  std::shared_ptr<IMessageChannel> old;
  {
    std::lock_guard guard(FBindLock);
    old = FChannel.lock();
    if (old == channel && (channel || !FHasChannel)) return;
    FChannel = channel;
    FHasChannel = static_cast<bool>(channel);
  }
  auto self = SharedAs<IMessageDispatcher>();
  if (old) old->UnSubscribe(self);
  if (channel) channel->Subscribe(self);
}

std::shared_ptr<IMessageChannel> TMessageDispatcherBase::GetChannel() const {
  std::lock_guard guard(FBindLock);
  return FChannel.lock();
}

void TMessageDispatcherBase::SetTarget(const std::shared_ptr<IMessageTarget>& target) {
  std::shared_ptr<const TMessageIdFilter> handled;
  if (auto* table = dynamic_cast<const TMessageHandlerTable*>(target.get())) handled = table->HandledIds();
  {
    std::lock_guard guard(FBindLock);
    FTarget = target;
  }
  std::lock_guard guard(FLock);
  FHandled = std::move(handled);
}

std::shared_ptr<IMessageTarget> TMessageDispatcherBase::GetTarget() const {
  std::lock_guard guard(FBindLock);
  return FTarget.lock();
}

void TMessageDispatcherBase::PostMessage(const std::shared_ptr<IMessage>& message) {
  if (!GetEnabled()) return;
  size_t queued;
  bool closedGate;
  // A few delivered messages go with each post, as many as the allocator's per-thread cache
  // takes back at once: what they free is reused by the next records this thread makes.
  std::shared_ptr<IMessage> spent[kSpentPerPost];
  {
    std::lock_guard guard(FLock);
    // A record the target would ignore takes no place in the queue nor in the shared depth.
    if (FHandled && !FHandled->Takes(MessageIdOf(message->MessagePtr()), message->MessagePtr())) return;
    FQueue.push_back(message);
    queued = FQueue.size();
    FCount.store(queued);
    closedGate = TMessagingControl::IncrementGlobalQueueDepth();
    for (auto& s : spent) {
      if (FSpent.empty()) break;
      s = std::move(FSpent.back());
      FSpent.pop_back();
    }
  }
  Notify(queued);
  if (closedGate) TThreadedMessageDispatcher::EndGathers();
  // `spent` goes here, outside the lock and after the wake.
}

bool TMessageDispatcherBase::MayTake(uint32_t msgID) const {
  std::lock_guard guard(FLock);
  return !FHandled || FHandled->MayHandle(msgID);
}

std::vector<std::shared_ptr<IMessage>> TMessageDispatcherBase::DequeueAtMost(size_t n) {
  std::vector<std::shared_ptr<IMessage>> batch;
  TakeBatch(batch, n);
  return batch;
}

void TMessageDispatcherBase::TakeBatch(std::vector<std::shared_ptr<IMessage>>& batch, size_t n) {
  size_t taken = 0;
  {
    std::lock_guard guard(FLock);
    size_t kept = 0;
    for (auto& message : batch) {
      if (FSpent.size() < kMostSpent) FSpent.push_back(std::move(message));
      else batch[kept++] = std::move(message);
    }
    batch.resize(kept);
    // What the handback could not take is let go of here, after the lock; the new batch follows it.
    while (taken < n && !FQueue.empty()) {
      batch.push_back(std::move(FQueue.front()));
      FQueue.pop_front();
      ++taken;
    }
    FCount.store(FQueue.size());
  }
  if (batch.size() > taken) batch.erase(batch.begin(), batch.end() - static_cast<std::ptrdiff_t>(taken));
  // The shared depth is lowered outside the lock: it may wake a producer held back, which then
  // posts here at once.
  TMessagingControl::DecrementGlobalQueueDepth(static_cast<int32_t>(taken));
}

void TMessageDispatcherBase::ReleaseSpent() {
  std::vector<std::shared_ptr<IMessage>> spent;
  {
    std::lock_guard guard(FLock);
    spent.swap(FSpent);
  }
}

size_t TMessageDispatcherBase::QueuedCount() const { return FCount.load(); }

void TMessageDispatcherBase::ReleaseQueue() {
  std::deque<std::shared_ptr<IMessage>> dropped;
  std::vector<std::shared_ptr<IMessage>> spent;
  {
    std::lock_guard guard(FLock);
    dropped.swap(FQueue);
    spent.swap(FSpent);
    FCount.store(0);
  }
  TMessagingControl::DecrementGlobalQueueDepth(static_cast<int32_t>(dropped.size()));
}

// ---- Threaded ----------------------------------------------------------------------------------

namespace {
// The dispatchers whose threads run, for the post that closes the gate. Never destroyed: a
// dispatcher let go of on a thread of its own (a log receiver released on its delivery thread)
// may end while the process exits, after the statics are gone.
std::mutex& RunningLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::vector<TThreadedMessageDispatcher*>& Running() {
  static auto* running = new std::vector<TThreadedMessageDispatcher*>;
  return *running;
}
} // namespace

void TThreadedMessageDispatcher::EndGathers() {
  std::lock_guard guard(RunningLock());
  for (auto* dispatcher : Running()) dispatcher->WakeFrom(wsGathering);
}

void TThreadedMessageDispatcher::Init() {
  {
    std::lock_guard guard(RunningLock());
    Running().push_back(this);
  }
  FThread = std::thread([this] {
    pthread_setname_np(pthread_self(), "Dispatcher");
    try {
      Execute();
    } catch (...) {
      // Delivery reports its own failures; nothing may leave the thread.
    }
    // A thread that ends for any reason lets go of what it holds and takes nothing more.
    FDead.store(true);
    FBatch.clear();
    ReleaseQueue();
  });
}

void TThreadedMessageDispatcher::PostMessage(const std::shared_ptr<IMessage>& message) {
  if (FDead.load()) return;
  TMessageDispatcherBase::PostMessage(message);
}

void TThreadedMessageDispatcher::Notify(size_t queued) {
  // The thread sets its state before its last look at the queue, and the post has queued its
  // message before it looks at the state: one of the two sees the other, so no post is left
  // behind. The post that wakes the thread marks it awake first, so only one post pays the wake.
  const uint32_t state = FWait.load();
  if ((state == wsAsleep && queued > 0) || (state == wsGathering && GatherFullAt(queued))) WakeFrom(static_cast<TWaitState>(state));
}

bool TThreadedMessageDispatcher::WakeFrom(TWaitState state) {
  uint32_t expected = state;
  if (!FWait.compare_exchange_strong(expected, wsAwake)) return false;
  WakeWordSleepers(FWait, false);
  return true;
}

void TThreadedMessageDispatcher::StopThread() {
  {
    std::lock_guard guard(RunningLock());
    std::erase(Running(), this);
  }
  FTerminated.store(true);
  FWait.store(wsAwake);
  WakeWordSleepers(FWait, false);
  if (!FThread.joinable()) return;
  // A main-thread dispatcher's thread gives up its wait for the main thread once terminated.
  if (FThread.get_id() == std::this_thread::get_id()) FThread.detach();
  else FThread.join();
}

TThreadedMessageDispatcher::~TThreadedMessageDispatcher() {
  StopThread();
  Teardown();
}

void TThreadedMessageDispatcher::DispatchOne(const std::shared_ptr<IMessageTarget>& target, const IMessage& message) {
  try {
    target->DispatchMessage(message);
  } catch (const std::exception& e) {
    if (auto channel = GetChannel()) channel->HandleError(e.what());
  } catch (...) {
    if (auto channel = GetChannel()) channel->HandleError("Unknown error while dispatching a message");
  }
}

void TThreadedMessageDispatcher::SleepUntilPosted() {
  ReleaseSpent();
  SleepAs(wsAsleep, INFINITE, [this] { return QueuedCount() == 0 || !GetEnabled(); });
}

void TThreadedMessageDispatcher::GatherPosts(uint32_t gather) {
  // Busy: let posts gather; a full queue or the stop cuts the wait short.
  FGathering.store(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gather);
  // Posters held back by the gate wait for every queue: no gather goes on then.
  auto gathering = [this] { return !GatherFull() && !TMessagingControl::GateClosed(); };
  while (!Terminated() && gathering()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    SleepAs(wsGathering, static_cast<uint32_t>(left.count()), gathering);
  }
  FGathering.store(false);
}

void TThreadedMessageDispatcher::Execute() {
  bool delivered = false;
  while (!Terminated()) {
    uint32_t gather = TMessagingControl::GatherTime();
    if (delivered && gather > 0) GatherPosts(gather);
    else SleepUntilPosted();
    delivered = false;
    while (!Terminated()) {
      TakeBatch(FBatch, kBatchSize);
      if (FBatch.empty()) break;
      delivered = true;
      auto target = GetTarget();
      if (!target) continue; // no target: the batch is discarded
      for (const auto& message : FBatch) DispatchOne(target, *message);
    }
  }
}

// ---- Main thread -------------------------------------------------------------------------------

TUIMessageDispatcher::TUIMessageDispatcher() : FConsole(TMessagingControl::MainThreadYield() == 0) {}

TUIMessageDispatcher::~TUIMessageDispatcher() { StopThread(); }

void TUIMessageDispatcher::SetEnabled(bool value) {
  TThreadedMessageDispatcher::SetEnabled(value);
  if (!value) ReleaseQueue();
}

bool TUIMessageDispatcher::GatherFullAt(size_t queued) const {
  // A pending turn takes what gathers: no post need wake the thread for it.
  return TThreadedMessageDispatcher::GatherFullAt(queued) && !(FConsole && FTurnPending.load());
}

void TUIMessageDispatcher::GatherPosts(uint32_t gather) {
  // While the main thread has a turn pending there is nothing to hand over: the thread sleeps
  // until the turn ends (it wakes the thread), then gathers what is left of the time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gather);
  while (FConsole && !Terminated() && FTurnPending.load())
    SleepAs(wsAwaitTurn, INFINITE, [this] { return FTurnPending.load(); });
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  if (left.count() > 0) TThreadedMessageDispatcher::GatherPosts(static_cast<uint32_t>(left.count()));
}

void TUIMessageDispatcher::DeliverOnMainThread(IMessageTarget& target, const std::vector<std::shared_ptr<IMessage>>& batch) {
  for (const auto& message : batch) {
    if (!GetEnabled() || Terminated()) break;
    try {
      target.DispatchMessage(*message);
    } catch (...) {
      // The main-thread dispatcher does not report handler failures.
    }
  }
}

void TUIMessageDispatcher::Execute() {
  if (FConsole) return ExecuteForConsole();
  while (!Terminated()) {
    SleepUntilPosted();
    if (Terminated()) break;
    while (!Terminated()) {
      if (QueuedCount() == 0 || !GetEnabled()) break;
      TakeBatch(FBatch, kBatchSize);
      auto target = GetTarget();
      if (GetEnabled() && target && !FBatch.empty()) {
        Synchronize([&] { DeliverOnMainThread(*target, FBatch); }, [this] { return Terminated(); });
        // A host with windows gets a moment between batches to stay responsive.
        if (uint32_t yield = TMessagingControl::MainThreadYield())
          std::this_thread::sleep_for(std::chrono::milliseconds(yield));
      }
    }
  }
}

void TUIMessageDispatcher::ExecuteForConsole() {
  bool handed = false;
  while (!Terminated()) {
    const uint32_t gather = TMessagingControl::GatherTime();
    if (handed && gather > 0) GatherPosts(gather);
    else SleepUntilPosted();
    handed = false;
    if (Terminated()) break;
    if (QueuedCount() == 0 || !GetEnabled()) continue;
    handed = true;
    // The thread never waits for the main thread: a turn still pending takes these as well.
    if (!FTurnPending.exchange(true)) QueueTurn();
  }
}

void TUIMessageDispatcher::QueueTurn() {
  // The turn holds the dispatcher weakly: one queued as it goes away does nothing.
  std::weak_ptr<TWeakReferencedObject> self = weak_from_this();
  Queue([self] {
    if (auto strong = self.lock()) static_cast<TUIMessageDispatcher&>(*strong).Turn();
  });
}

void TUIMessageDispatcher::Turn() {
  auto target = GetTarget();
  size_t delivered = 0;
  while (!Terminated() && GetEnabled()) {
    TakeBatch(FTurnBatch, kBatchSize);
    if (FTurnBatch.empty()) break;
    if (!target) continue; // no target: the batch is discarded
    DeliverOnMainThread(*target, FTurnBatch);
    delivered += FTurnBatch.size();
    if (delivered >= static_cast<size_t>(TMessagingControl::kHighWater)) {
      // The rest is the next turn's, after what else the main thread has queued.
      QueueTurn();
      return;
    }
  }
  FTurnPending.store(false);
  // The thread waits for this turn's end; posts that found the turn pending did not wake it.
  if (!WakeFrom(wsAwaitTurn)) Notify(QueuedCount());
}

} // namespace Orvel

namespace Orvel {

std::shared_ptr<IMessageChannel> TMessageChannelFactory::CreateChannel() { return MakeObject<TOrvelMessageChannel>(); }
std::shared_ptr<IMessageDispatcher> TMessageDispatcherFactory::CreateDispatcher() {
  return MakeObject<TThreadedMessageDispatcher>();
}
std::shared_ptr<IMessageDispatcher> TMessageDispatcherFactory::CreateUIDispatcher() {
  return MakeObject<TUIMessageDispatcher>();
}

} // namespace Orvel
