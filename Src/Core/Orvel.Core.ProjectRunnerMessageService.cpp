/*
 * Keeps a locked map from subscriber to mask and passes each message, on the sender's thread, to
 * the subscribers whose mask admits it. The map holds strong references, so a subscriber lives at
 * least until UnSubScribe.
 */
#include "Core/Orvel.Core.ProjectRunnerMessageService.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

IProjectRunnerMessageSubscriber::~IProjectRunnerMessageSubscriber() = default;
IProjectRunnerMessageService::~IProjectRunnerMessageService() = default;

bool TProjectMessageService::SubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber, uint32_t mask) {
  std::lock_guard guard(FLock);
  // A second subscription returns false and leaves the first mask in force.
  return FSubscribers.emplace(subscriber, mask).second;
}

void TProjectMessageService::UnSubScribe(const std::shared_ptr<IProjectRunnerMessageSubscriber>& subscriber) {
  std::lock_guard guard(FLock);
  FSubscribers.erase(subscriber);
}

void TProjectMessageService::SendProjectMessage(TProjectRunnerMessage& message) {
  ORVEL_ASSERT(message.Msg > 1280, "Project runner messages have ids above 1280");
  std::lock_guard guard(FLock);
  // A mask of 1283 (1281 | 1282) admits both messages; 1281 alone rejects 1282, since 1282 & 1281
  // is 1280.
  for (const auto& [subscriber, mask] : FSubscribers)
    if (mask == 0 || (message.Msg & mask) == message.Msg) subscriber->Dispatch(message);
}

std::shared_ptr<IProjectRunnerMessageService> ProjectRunnerMessageService() {
  static const auto service = std::shared_ptr<IProjectRunnerMessageService>(std::make_shared<TProjectMessageService>());
  return service;
}

} // namespace Orvel
