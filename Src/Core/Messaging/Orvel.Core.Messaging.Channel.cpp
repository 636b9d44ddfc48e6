/*
 * Passes each posted message through secret masking, an optional observer and back-pressure, then
 * to the subscribed dispatchers. The subscriber list is never changed in place: a change swaps in
 * a new copy under a lock, while posts walk the copy they took without holding it. Other settings
 * sit under a second lock or in atomics. Init must run once the channel is owned by a shared
 * pointer, before its queue helper is handed out.
 */
#include "Core/Messaging/Orvel.Core.Messaging.Channel.h"

#include <algorithm>
#include <utility>

namespace Orvel {

TOrvelMessageChannel::~TOrvelMessageChannel() {
  std::lock_guard guard(FDispatchersLock);
  FDispatchers.reset();
}

void TOrvelMessageChannel::Init() {
  // The helper holds the channel weakly: a producer's copy does not keep the channel alive.
  std::weak_ptr<IMessageChannelPost> self = SharedAs<IMessageChannelPost>();
  FHelper = TChannelHelper([self](const std::shared_ptr<IMessage>& message) {
    if (auto channel = self.lock()) channel->PostMessage(message);
  });
}

std::string TOrvelMessageChannel::GetOwnerID() const {
  std::lock_guard guard(FFieldsLock);
  return FOwnerID;
}

void TOrvelMessageChannel::SetOwnerID(const std::string& value) {
  std::lock_guard guard(FFieldsLock);
  FOwnerID = value;
}

TOnErrorMethod TOrvelMessageChannel::GetOnError() const {
  std::lock_guard guard(FFieldsLock);
  return FOnError;
}

void TOrvelMessageChannel::SetOnError(TOnErrorMethod value) {
  std::lock_guard guard(FFieldsLock);
  FOnError = std::move(value);
}

std::shared_ptr<const TOrvelMessageChannel::TSubscribers> TOrvelMessageChannel::Subscribers() const {
  std::lock_guard guard(FDispatchersLock);
  return FDispatchers;
}

void TOrvelMessageChannel::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  if (!dispatcher) return;
  // A dispatcher without the post interface is still listed, but posts and MayDeliver skip it.
  auto post = std::dynamic_pointer_cast<IMessageDispatcherPost>(dispatcher);
  std::lock_guard guard(FDispatchersLock);
  const auto& current = *FDispatchers;
  auto same = [&](const TSubscriber& s) { return s.Dispatcher == dispatcher; };
  // Subscribing twice has no effect, so a message is not delivered twice to one dispatcher.
  if (std::find_if(current.begin(), current.end(), same) != current.end()) return;
  auto next = std::make_shared<TSubscribers>(current);
  next->push_back({dispatcher, std::move(post)});
  FDispatchers = std::move(next);
}

void TOrvelMessageChannel::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  // Declared before the guard, so it is destroyed after the unlock. A post that already took the
  // old list may still reach the removed dispatcher.
  std::shared_ptr<const TSubscribers> old; // released outside the lock
  std::lock_guard guard(FDispatchersLock);
  const auto& current = *FDispatchers;
  auto same = [&](const TSubscriber& s) { return s.Dispatcher == dispatcher; };
  auto it = std::find_if(current.begin(), current.end(), same);
  if (it == current.end()) return;
  auto next = std::make_shared<TSubscribers>(current);
  next->erase(next->begin() + (it - current.begin()));
  old = std::exchange(FDispatchers, std::move(next));
}

void TOrvelMessageChannel::SetPostObserver(std::shared_ptr<const TPostObserver> observer) {
  std::shared_ptr<const TPostObserver> old; // released outside the lock
  std::lock_guard guard(FFieldsLock);
  FObserved.store(observer != nullptr, std::memory_order_release);
  old = std::exchange(FObserver, std::move(observer));
}

size_t TOrvelMessageChannel::SubscriberCount() const { return Subscribers()->size(); }

void TOrvelMessageChannel::HandleError(const std::string& message) {
  // The handler is copied out and called without the lock, so it may itself use the channel's
  // getters and setters.
  TOnErrorMethod handler = GetOnError();
  if (handler) handler(message);
}

bool TOrvelMessageChannel::MayDeliver(uint32_t msgID) const {
  if (!GetEnabled()) return false;
  auto subscribers = Subscribers();
  for (const auto& s : *subscribers)
    if (s.Post && s.Dispatcher->GetEnabled() && s.Post->MayTake(msgID)) return true;
  return false;
}

void TOrvelMessageChannel::PostMessage(const std::shared_ptr<IMessage>& message) {
  if (!GetEnabled()) return;
  // Before any dispatcher holds the message: no receiver ever sees a revealed secret.
  if (TBuildSecrets::Any()) message->VisitTexts(TBuildSecrets::Masker());
  if (FObserved.load(std::memory_order_acquire)) {
    std::shared_ptr<const TPostObserver> observer;
    {
      std::lock_guard guard(FFieldsLock);
      observer = FObserver;
    }
    // The observer may have been cleared since the flag was read, so the pointer is tested again.
    if (observer && *observer) (*observer)(message);
  }
  // This may hold the posting thread back, so it runs with no channel lock held and before the
  // subscriber list is taken.
  TMessagingControl::PushbackIfNeeded();
  auto subscribers = Subscribers();
  for (const auto& s : *subscribers) {
    // Tested for each subscriber, so disabling the channel during a post stops the remaining
    // deliveries.
    if (!GetEnabled()) break;
    if (!s.Post || !s.Dispatcher->GetEnabled()) continue;
    s.Post->PostMessage(message);
  }
}

} // namespace Orvel
