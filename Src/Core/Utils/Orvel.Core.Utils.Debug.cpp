#include "Core/Utils/Orvel.Core.Utils.Debug.h"

namespace Orvel {

void TStopwatch::Start() {
  if (FRunning) return;
  FStarted = std::chrono::steady_clock::now();
  FRunning = true;
}

void TStopwatch::Stop() {
  if (!FRunning) return;
  FElapsed += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::steady_clock::now() - FStarted).count();
  FRunning = false;
}

void TStopwatch::Reset() {
  FElapsed = 0;
  FRunning = false;
}

int64_t TStopwatch::ElapsedTicks() const {
  int64_t ticks = FElapsed;
  if (FRunning) ticks += (std::chrono::steady_clock::now() - FStarted).count();
  return ticks;
}

int64_t TStopwatch::Frequency() {
  using P = std::chrono::steady_clock::period;
  return P::den / P::num;
}

TAccumilativeStopWatch::TAccumilativeStopWatch(int index) : FIndex(index) {}

TAccumilativeStopWatch::~TAccumilativeStopWatch() = default;

int64_t TAccumilativeStopWatch::GetAccumilativeElapsedMilliseconds() {
  FAccumilativeElapsedTicks =
      FSelfInducedTicks > FAccumilativeElapsedTicks ? 0 : FAccumilativeElapsedTicks - FSelfInducedTicks;
  // 128 bits: nanosecond ticks times 1000 leave 64 bits after about 106 days.
  return static_cast<int64_t>(static_cast<__int128>(FAccumilativeElapsedTicks) * 1000 / TStopwatch::Frequency());
}

void TAccumilativeStopWatch::Start() {
  FStopWatch.Reset();
  FStopWatch.Start();
}

void TAccumilativeStopWatch::Stop() {
  FStopWatch.Stop();
  FAccumilativeElapsedTicks += FStopWatch.ElapsedTicks();
  ++FSectionsCounted;
}

void TAccumilativeStopWatch::Reset() {
  FSectionsCounted = 0;
  FSelfInducedTicks = 0;
}

TDummyTAccumilativeStopWatch::~TDummyTAccumilativeStopWatch() = default;
int64_t TDummyTAccumilativeStopWatch::GetAccumilativeElapsedMilliseconds() { return 0; }
void TDummyTAccumilativeStopWatch::Start() {}
void TDummyTAccumilativeStopWatch::Stop() {}
void TDummyTAccumilativeStopWatch::Reset() {}

TOrvelDebug::TOrvelDebug() = default;
TOrvelDebug::~TOrvelDebug() = default;

TAccumilativeStopWatch* TOrvelDebug::GetAccumilativeTimer(std::string_view) {
  auto& timer = FTimers["dummy"];
  if (!timer) timer = std::make_unique<TDummyTAccumilativeStopWatch>(FNextIndex);
  return timer.get();
}

std::string TOrvelDebug::AccumilativeResult() { return {}; }

TOrvelDebug& OVDebug() {
  static TOrvelDebug instance;
  return instance;
}

void TDebugLogger::OutputDebugString(std::string_view) {}

} // namespace Orvel
