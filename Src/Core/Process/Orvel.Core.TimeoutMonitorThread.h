#pragma once
// A thread that waits a number of minutes and then tells its target that the time is up,
// offered to action packages that watch a long operation. Freeing it early ends the wait at once
// and the target is never told.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

struct IKWTimeoutTarget : virtual IInterface {
  ORVEL_INTERFACE(IKWTimeoutTarget);
  ~IKWTimeoutTarget() override;
  virtual int32_t GetTimeoutMinutes() = 0;
  // Called on the monitor's thread, at most once.
  virtual void TimeoutExpired() = 0;
};

class TTimeoutMonitorThread {
public:
  // The length of a minute is injectable so tests run in milliseconds.
  explicit TTimeoutMonitorThread(std::shared_ptr<IKWTimeoutTarget> target, uint32_t millisecondsPerMinute = 60000);
  // Requests termination and waits for the thread to end.
  ~TTimeoutMonitorThread();
  TTimeoutMonitorThread(const TTimeoutMonitorThread&) = delete;
  TTimeoutMonitorThread& operator=(const TTimeoutMonitorThread&) = delete;

  // Ends a wait in progress without telling the target.
  void DoTerminate();
  bool Terminated() const;
  // Waits for the thread to end.
  void WaitFor();

private:
  void Execute();

  std::shared_ptr<IKWTimeoutTarget> FTarget;
  uint32_t FMillisecondsPerMinute;
  mutable std::mutex FLock;
  std::condition_variable FTimeoutSemaphore;
  bool FReleased = false;
  bool FTerminated = false;
  std::thread FThread;
};

} // namespace Orvel
