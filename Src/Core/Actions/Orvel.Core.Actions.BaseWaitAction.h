#pragma once
// The base of actions that wait until a condition holds: the subclass supplies the test, the base
// polls it at a fixed interval, shows progress, may give up after a time-out, runs the
// OnSucceeded and OnTimedOut script events and ends a poll at once on stop or terminate.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.SyncObjs.h"

namespace Orvel {

// Raised by a subclass to fail the wait with exactly its message.
ORVEL_DECLARE_EXCEPTION(EWaitException, Exception);

class TBaseWaitAction : public TKWAction, public virtual IKWWaitAction {
  ORVEL_CLASS(TBaseWaitAction, TKWAction)
public:
  TBaseWaitAction();
  ~TBaseWaitAction() override;

  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  void StopSignalled() override;
  void TerminateAction() override;
  bool GetTimedOut() const override { return FTimedOut.load(); }

  bool GetEnableTimeout() const override { return FEnableTimeout; }
  bool GetFailTimeout() const override { return FFailTimeout; }
  int GetPollFreq() const override { return static_cast<int>(FPollFreq); }
  int GetTimeout() const override { return static_cast<int>(FTimeout); }
  void SetEnableTimeout(bool value) override { FEnableTimeout = value; }
  void SetFailTimeout(bool value) override { FFailTimeout = value; }
  void SetPollFreq(int value) override { FPollFreq = static_cast<uint32_t>(value); }
  void SetTimeout(int value) override { FTimeout = static_cast<uint32_t>(value); }

  // Published as unsigned seconds.
  uint32_t GetPollInterval() const { return FPollFreq; }
  void SetPollInterval(uint32_t value) { FPollFreq = value; }
  uint32_t GetTimeoutSeconds() const { return FTimeout; }
  void SetTimeoutSeconds(uint32_t value) { FTimeout = value; }

  // How long one poll waits, in milliseconds, `elapsed` whole seconds into the wait. A poll is cut
  // short so as not to overrun the time-out; an interval of 0 still waits kMinPollMs.
  static uint32_t PollWaitMs(uint32_t pollInterval, uint32_t timeout, bool enableTimeout, int64_t elapsed);
  // "1 second", "90 seconds", "2 minutes", "23 hours", "2 days".
  static std::string ElapsedText(int64_t seconds);
  static constexpr uint32_t kMinPollMs = 100;

protected:
  void AddActionScripts() override;
  // Called once before the wait begins and once after it ends; raise EWaitException to fail.
  virtual void InitialiseWaitFunction() {}
  virtual void FinalizeWaitFunction() {}
  // The awaited condition.
  virtual bool CheckCondition() = 0;

private:
  bool Wait();
  int64_t ElapsedSeconds() const;
  bool RunWaitScript(const std::string& name, int64_t elapsed, bool* fail);

  uint32_t FPollFreq = 2;
  bool FEnableTimeout = false;
  uint32_t FTimeout = 90;
  bool FFailTimeout = true;

  std::atomic<bool> FStopped{false};
  std::atomic<bool> FTimedOut{false};
  std::chrono::steady_clock::time_point FStartTime;
  std::mutex FWaitLock; // guards FWaitEvent against stop and terminate from other threads
  std::unique_ptr<TEvent> FWaitEvent;
};

} // namespace Orvel
