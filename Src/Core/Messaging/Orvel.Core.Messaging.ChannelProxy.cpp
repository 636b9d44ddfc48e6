/*
 * Rejects a null channel at construction, so the forwarding calls need no check, and composes the
 * owner.
 */
#include "Core/Messaging/Orvel.Core.Messaging.ChannelProxy.h"

namespace Orvel {

TOrvelMessageChannelProxy::TOrvelMessageChannelProxy(std::shared_ptr<IMessageChannel> channel)
    : FActualChannel(std::move(channel)) {
  if (!FActualChannel) throw EArgumentException("A channel proxy needs a channel");
}

std::shared_ptr<IMessageChannel> TOrvelMessageChannelProxy::CreateProxy(std::shared_ptr<IMessageChannel> channel) {
  return std::make_shared<TOrvelMessageChannelProxy>(std::move(channel));
}

std::string TOrvelMessageChannelProxy::GetOwnerID() const {
  // With owners "A" and "B" this gives "A,B"; proxies over proxies extend the list.
  if (FIncludeParentID) return FActualChannel->GetOwnerID() + "," + FOwnerID;
  return FOwnerID;
}

} // namespace Orvel
