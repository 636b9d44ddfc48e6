#pragma once
// A channel fans each message out to its subscribed dispatchers, in subscription order.
#include <mutex>
#include <vector>

#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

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

  size_t SubscriberCount() const;

private:
  mutable std::mutex FDispatchersLock;
  std::vector<std::shared_ptr<IMessageDispatcher>> FDispatchers;
  std::atomic<bool> FEnabled{true};
  mutable std::mutex FFieldsLock;
  TOnErrorMethod FOnError;
  std::string FOwnerID;
  std::atomic<bool> FIncludeParentID{false};
  TChannelHelper FHelper;
};

} // namespace Orvel
