#pragma once
// A channel that forwards to another but has an owner of its own (included projects post
// through one, so their messages carry both owners).
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

class TOrvelMessageChannelProxy : public TWeakReferencedObject, public virtual IMessageChannel {
public:
  explicit TOrvelMessageChannelProxy(std::shared_ptr<IMessageChannel> channel);
  static std::shared_ptr<IMessageChannel> CreateProxy(std::shared_ptr<IMessageChannel> channel);

  bool GetEnabled() const override { return FActualChannel->GetEnabled(); }
  void SetEnabled(bool value) override { FActualChannel->SetEnabled(value); }
  // The actual channel's owner, a comma and this proxy's owner when IncludeParentID is set.
  std::string GetOwnerID() const override;
  void SetOwnerID(const std::string& value) override { FOwnerID = value; }
  TOnErrorMethod GetOnError() const override { return FActualChannel->GetOnError(); }
  void SetOnError(TOnErrorMethod value) override { FActualChannel->SetOnError(std::move(value)); }
  bool GetIncludeParentID() const override { return FIncludeParentID; }
  void SetIncludeParentID(bool value) override { FIncludeParentID = value; }
  TChannelHelper GetQueue() override { return FActualChannel->GetQueue(); }
  void Subscribe(const std::shared_ptr<IMessageDispatcher>& d) override { FActualChannel->Subscribe(d); }
  void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& d) override { FActualChannel->UnSubscribe(d); }
  void HandleError(const std::string& message) override { FActualChannel->HandleError(message); }
  bool MayDeliver(uint32_t msgID) const override { return FActualChannel->MayDeliver(msgID); }
  void SetPostObserver(std::shared_ptr<const TPostObserver> observer) override {
    FActualChannel->SetPostObserver(std::move(observer));
  }

private:
  std::shared_ptr<IMessageChannel> FActualChannel;
  std::string FOwnerID;
  bool FIncludeParentID = false;
};

} // namespace Orvel
