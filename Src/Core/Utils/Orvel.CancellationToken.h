#pragma once
// Cancellation tokens: one party cancels, a long-running operation polls the token or waits on
// its handle together with other descriptors. A source hands out the token as ICancellationToken,
// so that the receiver can observe but not cancel.
#include <cstdint>
#include <functional>
#include <memory>

#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

struct ICancellationToken : virtual IInterface {
  ORVEL_INTERFACE(ICancellationToken);
  ~ICancellationToken() override;
  // A descriptor that polls readable while the token is cancelled.
  virtual int GetHandle() const = 0;
  virtual bool IsCancelled() const = 0;
  virtual TWaitResult WaitFor(uint32_t timeoutMs) = 0;
};

struct ICancellationTokenManage : virtual ICancellationToken {
  ORVEL_INTERFACE(ICancellationTokenManage);
  ~ICancellationTokenManage() override;
  virtual void Reset() = 0;
  virtual void Cancel() = 0;
};

struct ICancellationTokenSource : virtual IInterface {
  ORVEL_INTERFACE(ICancellationTokenSource);
  ~ICancellationTokenSource() override;
  virtual void Reset() = 0;
  virtual void Cancel() = 0;
  virtual std::shared_ptr<ICancellationToken> Token() const = 0;
};

// Base of token classes that the factory can make; a class still has to offer the two token
// interfaces to be usable.
class TCancellationTokenBase : public TWeakReferencedObject {
public:
  ~TCancellationTokenBase() override;
  virtual int GetHandle() const = 0;
  virtual bool IsCancelled() const = 0;
  virtual TWaitResult WaitFor(uint32_t timeoutMs) = 0;
  virtual void Cancel() = 0;
  virtual void Reset() = 0;
};

// The "class" the factory makes tokens with: a function that constructs one.
using TCancellationTokenClass = std::function<std::shared_ptr<TCancellationTokenBase>()>;

class TCancellationTokenSource : public virtual ICancellationTokenSource {
public:
  explicit TCancellationTokenSource(std::shared_ptr<ICancellationTokenManage> token);
  ~TCancellationTokenSource() override;
  void Reset() override;
  void Cancel() override;
  std::shared_ptr<ICancellationToken> Token() const override;

private:
  std::shared_ptr<ICancellationTokenManage> FToken;
};

class TCancellationTokenSourceFactory {
public:
  static void RegisterTokenClass(TCancellationTokenClass value);
  template <class T>
  static void RegisterTokenClass() {
    RegisterTokenClass([] { return std::static_pointer_cast<TCancellationTokenBase>(std::make_shared<T>()); });
  }
  // A new source with a new token; raises when the registered class lacks a token interface.
  static std::shared_ptr<ICancellationTokenSource> Create();
};

} // namespace Orvel
