#include "Core/Messaging/Orvel.Core.Messaging.Channel.h"

#include <algorithm>

namespace Orvel {

TOrvelMessageChannel::~TOrvelMessageChannel() {
  std::lock_guard guard(FDispatchersLock);
  FDispatchers.clear();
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

void TOrvelMessageChannel::Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  std::lock_guard guard(FDispatchersLock);
  if (std::find(FDispatchers.begin(), FDispatchers.end(), dispatcher) == FDispatchers.end())
    FDispatchers.push_back(dispatcher);
}

void TOrvelMessageChannel::UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) {
  std::lock_guard guard(FDispatchersLock);
  auto it = std::find(FDispatchers.begin(), FDispatchers.end(), dispatcher);
  if (it != FDispatchers.end()) FDispatchers.erase(it);
}

size_t TOrvelMessageChannel::SubscriberCount() const {
  std::lock_guard guard(FDispatchersLock);
  return FDispatchers.size();
}

void TOrvelMessageChannel::HandleError(const std::string& message) {
  TOnErrorMethod handler = GetOnError();
  if (handler) handler(message);
}

void TOrvelMessageChannel::PostMessage(const std::shared_ptr<IMessage>& message) {
  if (!GetEnabled()) return;
  TMessagingControl::PushbackIfNeeded();
  std::vector<std::shared_ptr<IMessageDispatcher>> dispatchers;
  {
    std::lock_guard guard(FDispatchersLock);
    dispatchers = FDispatchers;
  }
  for (const auto& d : dispatchers) {
    if (!GetEnabled()) break;
    if (!d->GetEnabled()) continue;
    if (auto post = std::dynamic_pointer_cast<IMessageDispatcherPost>(d)) post->PostMessage(message);
  }
}

} // namespace Orvel
