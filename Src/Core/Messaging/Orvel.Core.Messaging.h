#pragma once
// Message channels and dispatchers as producers and consumers see them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Core/Messaging/Orvel.Core.Messaging.Internal.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

struct IMessageDispatcher;

using TPostMessageProc = std::function<void(const std::shared_ptr<IMessage>&)>;
// Sees each record posted to a channel (see IMessageChannel::SetPostObserver).
using TPostObserver = std::function<void(const std::shared_ptr<IMessage>&)>;
using TOnErrorMethod = std::function<void(const std::string& message)>;

// What a channel hands out for posting: producers post through it without holding the channel.
class TChannelHelper {
public:
  TChannelHelper() = default;
  explicit TChannelHelper(TPostMessageProc proc);
  // A temporary record is moved into the message, a named one copied.
  template <class T>
  void PostMessage(T&& record) const {
    if (!FPostMessageProc) throw std::bad_function_call();
    (*FPostMessageProc)(std::make_shared<TOVMessageWrapper<std::decay_t<T>>>(std::forward<T>(record)));
  }
  bool IsBound() const { return static_cast<bool>(FPostMessageProc); }

private:
  // Shared, not copied: producers take a helper for every record they post, and a copy of the
  // function itself would be a heap block each time.
  std::shared_ptr<const TPostMessageProc> FPostMessageProc;
};

struct IMessageChannel : virtual IInterface {
  ORVEL_INTERFACE(IMessageChannel);
  static constexpr const char* kIID = "{1C1C844F-A48B-4546-8E5B-C0B056F6343A}";
  ~IMessageChannel() override;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual std::string GetOwnerID() const = 0;
  virtual void SetOwnerID(const std::string& value) = 0;
  virtual TOnErrorMethod GetOnError() const = 0;
  virtual void SetOnError(TOnErrorMethod value) = 0;
  virtual bool GetIncludeParentID() const = 0;
  virtual void SetIncludeParentID(bool value) = 0;
  virtual TChannelHelper GetQueue() = 0;
  virtual void Subscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) = 0;
  virtual void UnSubscribe(const std::shared_ptr<IMessageDispatcher>& dispatcher) = 0;
  virtual void HandleError(const std::string& message) = 0;
  // False when no subscriber would take a record of this id (each is disabled or says it ignores
  // the id), so a producer need not make one; true when any may.
  virtual bool MayDeliver(uint32_t msgID) const {
    (void)msgID;
    return true;
  }
  // The one observer of the records posted: the channel calls it with each record on the posting
  // thread, after masking and before any subscriber has the record, outside the channel's locks,
  // so it may post records itself (which it sees too). Null removes it. A post already under way
  // may still call the observer it took. A channel that keeps no observer (a test's recording
  // double) ignores it.
  virtual void SetPostObserver(std::shared_ptr<const TPostObserver> observer) { (void)observer; }
};

struct IMessageChannelPost : virtual IInterface {
  ORVEL_INTERFACE(IMessageChannelPost);
  static constexpr const char* kIID = "{63A6480D-67E5-42C3-853B-2E6843715BC4}";
  ~IMessageChannelPost() override;
  virtual void PostMessage(const std::shared_ptr<IMessage>& message) = 0;
};

// The object that receives a dispatcher's messages: it routes each record by its id.
struct IMessageTarget : virtual IInterface {
  ORVEL_INTERFACE(IMessageTarget);
  ~IMessageTarget() override;
  virtual void DispatchMessage(const IMessage& message) = 0;
};

// The record ids a target handles, as a set that posting threads read without a lock: a
// dispatcher queues nothing its target would ignore. Ids share bits (id modulo the set's size), so
// the set can say "maybe" for an id it does not hold, never "no" for one it does.
class TMessageIdFilter {
public:
  using TRecordTest = std::function<bool(const void* record)>;
  void Add(uint32_t id) { Word(id).fetch_or(Bit(id), std::memory_order_release); }
  // A test of each record of that id, which says whether the target does anything with it. Tests
  // are given before the filter is handed to a dispatcher; they run on the posting thread.
  void AddTest(uint32_t id, TRecordTest test) { FTests.emplace_back(id, std::move(test)); }
  bool MayHandle(uint32_t id) const { return (Word(id).load(std::memory_order_acquire) & Bit(id)) != 0; }
  // Whether a record is to be queued: its id may be handled and no test of its id refuses it.
  bool Takes(uint32_t id, const void* record) const {
    if (!MayHandle(id)) return false;
    for (const auto& [tested, test] : FTests)
      if (tested == id && !test(record)) return false;
    return true;
  }

private:
  std::vector<std::pair<uint32_t, TRecordTest>> FTests;
  static constexpr uint32_t kWords = 16;
  static uint64_t Bit(uint32_t id) { return uint64_t(1) << (id % 64); }
  std::atomic<uint64_t>& Word(uint32_t id) { return FBits[(id / 64) % kWords]; }
  const std::atomic<uint64_t>& Word(uint32_t id) const { return FBits[(id / 64) % kWords]; }
  std::atomic<uint64_t> FBits[kWords] = {};
};

// A target that routes records to handlers by id; an id without a handler is ignored.
class TMessageHandlerTable : public virtual IMessageTarget {
public:
  template <class T>
  void On(std::function<void(const T&)> handler) {
    SetHandler(T::kMsgID, [h = std::move(handler)](const void* record) { h(*static_cast<const T*>(record)); });
    FHandled->Add(T::kMsgID);
  }
  void DispatchMessage(const IMessage& message) override;
  // The ids this table handles, when a dispatcher may skip every other record (see
  // DeliverOnlyHandled); null when each record is to be delivered.
  std::shared_ptr<const TMessageIdFilter> HandledIds() const { return FOnlyHandled ? FHandled : nullptr; }

protected:
  // For a table that does nothing with a record it has no handler for, its DispatchMessage
  // included: its dispatchers then leave such records out of their queues.
  void DeliverOnlyHandled() { FOnlyHandled = true; }
  // With DeliverOnlyHandled, the records of this type for which `takes` is false are left out too:
  // the test says the handler would do nothing with them. It runs once per record and dispatcher,
  // on the posting thread under the dispatcher's lock (what it keeps it guards itself, and it
  // posts nothing), and is given before any dispatcher has the table as its target.
  template <class T>
  void OnlyWhen(std::function<bool(const T&)> takes) {
    FHandled->AddTest(T::kMsgID, [t = std::move(takes)](const void* record) { return t(*static_cast<const T*>(record)); });
  }

private:
  using THandler = std::function<void(const void*)>;
  void SetHandler(uint32_t id, THandler handler);
  // Sorted by id: a table has a few handlers, and a search of a short array is cheaper per record
  // than a hash.
  std::vector<std::pair<uint32_t, THandler>> FHandlers;
  std::shared_ptr<TMessageIdFilter> FHandled = std::make_shared<TMessageIdFilter>();
  bool FOnlyHandled = false;
};

struct IMessageDispatcher : virtual IInterface {
  ORVEL_INTERFACE(IMessageDispatcher);
  static constexpr const char* kIID = "{20D6B29C-242C-4BF5-BE2D-7CD755927BC5}";
  ~IMessageDispatcher() override;
  virtual void SetChannel(const std::shared_ptr<IMessageChannel>& channel) = 0;
  virtual std::shared_ptr<IMessageChannel> GetChannel() const = 0;
  // The target is held weakly: it is not owned by the dispatcher.
  virtual void SetTarget(const std::shared_ptr<IMessageTarget>& target) = 0;
  virtual std::shared_ptr<IMessageTarget> GetTarget() const = 0;
  virtual bool GetEnabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
};

struct IMessageDispatcherPost : virtual IInterface {
  ORVEL_INTERFACE(IMessageDispatcherPost);
  static constexpr const char* kIID = "{58C8F6CF-C9B5-4EBB-9972-06B4902A43E2}";
  ~IMessageDispatcherPost() override;
  virtual void PostMessage(const std::shared_ptr<IMessage>& message) = 0;
  // False when a post of a record of this id would be left out (see TMessageIdFilter).
  virtual bool MayTake(uint32_t msgID) const {
    (void)msgID;
    return true;
  }
};

class TMessageChannelFactory {
public:
  static std::shared_ptr<IMessageChannel> CreateChannel();
};

class TMessageDispatcherFactory {
public:
  // Delivers on a thread of its own.
  static std::shared_ptr<IMessageDispatcher> CreateDispatcher();
  // Delivers on the main thread, when the host pumps it.
  static std::shared_ptr<IMessageDispatcher> CreateUIDispatcher();
};

} // namespace Orvel
