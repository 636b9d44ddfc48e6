/*
 * Tests the timers behind OVDebug, the accumulating stopwatch and the logger that TDiagnostics
 * holds for the process. The stopwatch is measured once against real sleeps and then with tick
 * counts set by hand, so that its arithmetic is checked exactly. The logger test installs a
 * recording logger, reads back what arrived and puts the silent one back at the end.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Core/Utils/Orvel.Core.Diagnostics.h"
#include "Core/Utils/Orvel.Core.Utils.Debug.h"

using namespace Orvel;

namespace {

// Opens the counters so that the arithmetic can be checked without waiting for real time.
class TProbeStopWatch : public TAccumilativeStopWatch {
public:
  using TAccumilativeStopWatch::TAccumilativeStopWatch;
  void SetTicks(int64_t total, int64_t overhead) {
    FAccumilativeElapsedTicks = total;
    FSelfInducedTicks = overhead;
  }
};

// Stores each message with a letter for its level. The overloads with arguments format first, so a
// test compares the finished text.
class TRecordingLogger : public ILogger {
public:
  std::vector<std::string> Lines;
  void Debug(std::string_view m) override { Lines.push_back("D " + std::string(m)); }
  void Debug(std::string_view f, std::initializer_list<TFormatArg> a) override { Lines.push_back("D " + Format(f, a)); }
  void Info(std::string_view m) override { Lines.push_back("I " + std::string(m)); }
  void Info(std::string_view f, std::initializer_list<TFormatArg> a) override { Lines.push_back("I " + Format(f, a)); }
  void Warn(std::string_view m) override { Lines.push_back("W " + std::string(m)); }
  void Warn(std::string_view f, std::initializer_list<TFormatArg> a) override { Lines.push_back("W " + Format(f, a)); }
  void Error(std::string_view m) override { Lines.push_back("E " + std::string(m)); }
  void Error(std::string_view f, std::initializer_list<TFormatArg> a) override { Lines.push_back("E " + Format(f, a)); }
};

} // namespace

TEST(DebugTimersTest, OVDebugHandsOutOneInertStopwatch) {
  TOrvelDebug& debug = OVDebug();
  EXPECT_EQ(&debug, &OVDebug());
  TAccumilativeStopWatch* a = debug.GetAccumilativeTimer("parse");
  TAccumilativeStopWatch* b = debug.GetAccumilativeTimer("save");
  ASSERT_NE(a, nullptr);
  // The name is ignored: both requests return the same dummy object.
  EXPECT_EQ(a, b);
  EXPECT_NE(dynamic_cast<TDummyTAccumilativeStopWatch*>(a), nullptr);
  a->Start();
  // Gives a real stopwatch something to count, so the zeros below show that this one does nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  a->Stop();
  EXPECT_EQ(a->GetAccumilativeElapsedMilliseconds(), 0);
  EXPECT_EQ(a->SectionsCounted(), 0);
  EXPECT_EQ(debug.AccumilativeResult(), "");
}

TEST(DebugTimersTest, AccumulatingStopwatchAddsSectionsAndSubtractsOverhead) {
  TAccumilativeStopWatch watch(3);
  EXPECT_EQ(watch.Index(), 3);
  for (int i = 0; i < 2; ++i) {
    watch.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    watch.Stop();
  }
  EXPECT_EQ(watch.SectionsCounted(), 2);
  // sleep_for waits at least the time given, so two sections reach 2 ms. There is no upper limit,
  // as a busy machine can stretch a sleep.
  EXPECT_GE(watch.GetAccumilativeElapsedMilliseconds(), 2);
  watch.Reset();
  EXPECT_EQ(watch.SectionsCounted(), 0);

  const int64_t f = TStopwatch::Frequency();
  TProbeStopWatch probe(0);
  // The total is 3.5 seconds of ticks and the overhead half a second, which leaves 3 seconds
  // whatever the timer's frequency is.
  probe.SetTicks(3 * f + f / 2, f / 2);
  EXPECT_EQ(probe.GetAccumilativeElapsedMilliseconds(), 3000);
  EXPECT_EQ(probe.AccumilativeElapsedTicks(), 3 * f) << "the difference is kept";
  // More overhead than measured time must give 0 and not a negative result.
  probe.SetTicks(f, 2 * f);
  EXPECT_EQ(probe.GetAccumilativeElapsedMilliseconds(), 0);
  EXPECT_EQ(probe.AccumilativeElapsedTicks(), 0);
  // 200 days of ticks: ticks x 1000 does not fit 64 bits at nanosecond resolution.
  probe.SetTicks(200LL * 86400 * f, 0);
  EXPECT_EQ(probe.GetAccumilativeElapsedMilliseconds(), 200LL * 86400 * 1000);
}

TEST(DiagnosticsTest, NullLoggerUntilTheHostInstallsOne) {
  auto initial = TDiagnostics::Log();
  ASSERT_NE(initial, nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TNullLogger>(initial), nullptr);
  initial->Error("nothing happens");

  auto recorder = std::make_shared<TRecordingLogger>();
  TDiagnostics::SetLog(recorder);
  TDiagnostics::Log()->Info("started");
  TDiagnostics::Log()->Warn("%d of %s", {2, "steps"});
  EXPECT_EQ(recorder->Lines, (std::vector<std::string>{"I started", "W 2 of steps"}));
  // A null pointer selects the silent logger again, so Log() still returns an object that can be
  // called, and later tests no longer write to the recorder.
  TDiagnostics::SetLog(nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TNullLogger>(TDiagnostics::Log()), nullptr);
}
