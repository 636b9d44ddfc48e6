/*
 * Forwards cancel and reset from a source to the one token it shares with its receivers, and makes
 * such sources from a replaceable token constructor. That constructor lives in a static guarded by
 * a mutex: registration replaces it, and Create copies it out, builds a token, checks its
 * interfaces and wraps it. A new registration affects only sources created afterwards.
 */
#include "Core/Utils/Orvel.CancellationToken.h"

#include <mutex>

#include "Core/Utils/Orvel.CancellationToken.Impl.h"

namespace Orvel {

ICancellationToken::~ICancellationToken() = default;
ICancellationTokenManage::~ICancellationTokenManage() = default;
ICancellationTokenSource::~ICancellationTokenSource() = default;
TCancellationTokenBase::~TCancellationTokenBase() = default;

// The token must not be null, since Reset and Cancel call through it without a check.
TCancellationTokenSource::TCancellationTokenSource(std::shared_ptr<ICancellationTokenManage> token)
    : FToken(std::move(token)) {}
TCancellationTokenSource::~TCancellationTokenSource() = default;
void TCancellationTokenSource::Reset() { FToken->Reset(); }
void TCancellationTokenSource::Cancel() { FToken->Cancel(); }
std::shared_ptr<ICancellationToken> TCancellationTokenSource::Token() const { return FToken; }

namespace {
std::mutex& FactoryLock() {
  static std::mutex lock;
  return lock;
}
TCancellationTokenClass& TokenClass() {
  static TCancellationTokenClass tokenClass = [] {
    return std::static_pointer_cast<TCancellationTokenBase>(std::make_shared<TCancellationToken>());
  };
  return tokenClass;
}
} // namespace

void TCancellationTokenSourceFactory::RegisterTokenClass(TCancellationTokenClass value) {
  std::lock_guard guard(FactoryLock());
  TokenClass() = std::move(value);
}

std::shared_ptr<ICancellationTokenSource> TCancellationTokenSourceFactory::Create() {
  TCancellationTokenClass tokenClass;
  {
    // The constructor is copied under the lock but called outside it, so a token class may itself
    // use the factory without blocking on this non-recursive mutex.
    std::lock_guard guard(FactoryLock());
    tokenClass = TokenClass();
  }
  // An empty function yields a null instance, which fails the cast below and ends in the first
  // exception.
  std::shared_ptr<TCancellationTokenBase> instance = tokenClass ? tokenClass() : nullptr;
  if (!std::dynamic_pointer_cast<ICancellationToken>(instance))
    throw Exception("Registered Token class does not implement required interface ICancellationToken");
  auto manage = std::dynamic_pointer_cast<ICancellationTokenManage>(instance);
  if (!manage) throw Exception("Registered Token class does not implement required interface ICancellationTokenManage");
  return std::make_shared<TCancellationTokenSource>(std::move(manage));
}

} // namespace Orvel
