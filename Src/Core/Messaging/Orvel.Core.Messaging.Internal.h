#pragma once
// The message wrapper that carries a record through channels and dispatchers, and the shared
// back-pressure of all channels of the process.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

struct IMessage : virtual IInterface {
  ORVEL_INTERFACE(IMessage);
  static constexpr const char* kIID = "{8E3E653D-D9B7-4B2B-81FA-9E6A035B3D4B}";
  ~IMessage() override;
  // The carried record.
  virtual const void* MessagePtr() const = 0;
  // Hands each text of the record a person reads to `visit`, which may change it; called before
  // the message is shared with any dispatcher.
  virtual void VisitTexts(const TRecordTextVisitor& visit) { (void)visit; }
};

// A copy of one record; shared by every dispatcher the message goes to.
template <class T>
class TOVMessageWrapper : public IMessage {
public:
  explicit TOVMessageWrapper(const T& data) : FMsgData(data) {}
  // A record made for posting gives its texts to the wrapper instead of copying them.
  explicit TOVMessageWrapper(T&& data) : FMsgData(std::move(data)) {}
  const void* MessagePtr() const override { return &FMsgData; }
  void VisitTexts(const TRecordTextVisitor& visit) override { ForEachRecordText(FMsgData, visit); }
  const T& Data() const { return FMsgData; }

private:
  T FMsgData;
};

// A word a thread sleeps on while it holds `expected`, and the wake of its sleepers: a kernel wait
// that costs nothing when nobody sleeps and one call when somebody does. A wait ends when the word
// changes and is woken, at the time-out (INFINITE: none), or spuriously: callers look again.
void SleepOnWord(std::atomic<uint32_t>& word, uint32_t expected, uint32_t timeoutMs);
void WakeWordSleepers(std::atomic<uint32_t>& word, bool all);

// The count of messages queued in all dispatchers together. When it reaches 100, any thread but
// the main thread that posts waits until it falls to 50, at most the push-back time-out.
class TMessagingControl {
public:
  static constexpr int32_t kHighWater = 100;
  static constexpr int32_t kLowWater = 50;

  // True for the post that closes the gate (the depth reaches the high water).
  static bool IncrementGlobalQueueDepth();
  // Lowers the depth by `count` messages taken at once, with one change of the shared count.
  static void DecrementGlobalQueueDepth(int32_t count = 1);
  static void PushbackIfNeeded();
  static int32_t GetGlobalQueueDepth();
  // Whether posters are being held back now.
  static bool GateClosed();
  // 600000 ms unless a test sets another.
  static void SetPushbackTimeout(uint32_t ms);
  static uint32_t PushbackTimeout();
  // How long a threaded dispatcher that has just delivered lets further posts gather before it
  // takes them: 2 ms unless set; 0 takes each post at once.
  static void SetGatherTime(uint32_t ms);
  static uint32_t GatherTime();
  // The pause of a main-thread dispatcher after each batch it hands to the main thread (1 ms), so
  // a host with windows paints between batches; a console host sets 0.
  static void SetMainThreadYield(uint32_t ms);
  static uint32_t MainThreadYield();
};

} // namespace Orvel
