#pragma once
// A channel fans each message out to its subscribed dispatchers, in subscription order.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"

namespace Orvel {

class TOrvelMessageChannel : public TWeakReferencedObject, public virtual IMessageChannel, public virtual IMessageChannelPost {
public:
  TOrvelMessageChannel() = default;
  ~TOrvelMessageChannel() override;
  void Init(); // binds the queue helper to this channel

  bool GetEnabled() const override { return FEnabled.load(); }
  void SetEnabled(bool value) override { FEnabled.store(value); }
  std::string GetOwnerID() const override;
  void SetOwnerID(const std::string& value) override;
  TOnErrorMethod GetOnError() const override;
  void SetOnError(TOnErrorMethod value) override;
  bool GetIncludeParentID() const override { return FIncludeParentID.load(); }
  void SetIncludeParentID(bool value) override { FIncludeParentID.store(value); }
  TChannelHelper GetQueue() override { return FHelper; }
  void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) override;
  void HandleError(const std::string& message) override;
  void PostMessage(const std::shared_ptr<IMessage>& message) override;
  bool MayDeliver(uint32_t msgID) const override;
  void SetPostObserver(std::shared_ptr<const TPostObserver> observer) override;

  size_t SubscriberCount() const;

private:
  struct TSubscriber {
    std::shared_ptr<IMessageDispatcher> Dispatcher;
    std::shared_ptr<IMessageDispatcherPost> Post; // the same object, looked up once
  };
  using TSubscribers = std::vector<TSubscriber>;
  // The list a post walks: subscribing replaces it, so a post takes it without copying it.
  std::shared_ptr<const TSubscribers> Subscribers() const;

  mutable TCompactMutex FDispatchersLock;
  std::shared_ptr<const TSubscribers> FDispatchers = std::make_shared<const TSubscribers>();
  std::atomic<bool> FEnabled{true};
  mutable TCompactMutex FFieldsLock;
  TOnErrorMethod FOnError;
  std::string FOwnerID;
  std::atomic<bool> FIncludeParentID{false};
  TChannelHelper FHelper;
  // A post without an observer reads only the flag.
  std::atomic<bool> FObserved{false};
  std::shared_ptr<const TPostObserver> FObserver; // under FFieldsLock
};

} // namespace Orvel
