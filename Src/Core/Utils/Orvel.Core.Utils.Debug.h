#pragma once
// Stopwatches that add up the time spent in a code section over many passes. The shipped
// engine keeps them inert: OVDebug hands out one stopwatch that measures nothing, so timing
// calls can stay in the code at no cost.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Orvel {

// A high-resolution stopwatch over the monotonic clock, counting ticks of Frequency() a second.
class TStopwatch {
public:
  void Start();
  void Stop();
  void Reset();
  bool IsRunning() const { return FRunning; }
  int64_t ElapsedTicks() const;
  static int64_t Frequency();

private:
  std::chrono::steady_clock::time_point FStarted{};
  int64_t FElapsed = 0;
  bool FRunning = false;
};

// The spelling of the names is the one every caller uses.
class TAccumilativeStopWatch {
public:
  explicit TAccumilativeStopWatch(int index);
  virtual ~TAccumilativeStopWatch();

  // The total less the measuring overhead (the difference is kept, never below 0), in ms.
  virtual int64_t GetAccumilativeElapsedMilliseconds();
  // Starts a section: the inner stopwatch restarts from zero.
  virtual void Start();
  // Ends a section: its ticks join the total and it counts as one section.
  virtual void Stop();
  // Zeros the section count and the overhead ticks.
  virtual void Reset();

  int Index() const { return FIndex; }
  int64_t SectionsCounted() const { return FSectionsCounted; }
  int64_t AccumilativeElapsedTicks() const { return FAccumilativeElapsedTicks; }

protected:
  TStopwatch FStopWatch;
  int64_t FSectionsCounted = 0;
  int64_t FAccumilativeElapsedTicks = 0;
  int64_t FSelfInducedTicks = 0;
  int FIndex;
};

// Measures nothing; its elapsed time is always 0.
class TDummyTAccumilativeStopWatch : public TAccumilativeStopWatch {
public:
  using TAccumilativeStopWatch::TAccumilativeStopWatch;
  ~TDummyTAccumilativeStopWatch() override;
  int64_t GetAccumilativeElapsedMilliseconds() override;
  void Start() override;
  void Stop() override;
  void Reset() override;
};

// The process's timers by name. Not meant for use from several threads.
class TOrvelDebug {
public:
  TOrvelDebug();
  ~TOrvelDebug();
  TOrvelDebug(const TOrvelDebug&) = delete;
  TOrvelDebug& operator=(const TOrvelDebug&) = delete;

  // Ignores the name: every caller gets the one inert stopwatch kept under "dummy". The
  // stopwatch belongs to this object.
  TAccumilativeStopWatch* GetAccumilativeTimer(std::string_view name);
  // A report of the timers; empty while they are inert.
  std::string AccumilativeResult();
  TStopwatch& StopWatch() { return FStopWatch; }

private:
  std::map<std::string, std::unique_ptr<TAccumilativeStopWatch>> FTimers;
  TStopwatch FStopWatch;
  int FNextIndex = 0;
};

// The process's TOrvelDebug, made on first use.
TOrvelDebug& OVDebug();

// Debug output that goes nowhere.
class TDebugLogger {
public:
  static void OutputDebugString(std::string_view text);
};

} // namespace Orvel
