// kwcmd on the Python fixture projects: what a user of the console host sees of Python events.
#include "Hosts/KWCmd/KWCmdFixture.h"

namespace {

class PythonKWCmdTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    if (!fs::exists(std::string(KW_TEST_BIN_DIR) + "/kwcmd")) GTEST_SKIP() << "kwcmd is not built";
  }
  // The fixture copied into the private folder, so that its log archive is written there.
  std::string Fixture(const std::string& name) const {
    fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/Python/" + name, Path(name));
    return Path(name);
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

} // namespace

TEST_F(PythonKWCmdTest, EventsOfTheFixtureProject) {
  auto run = Kwcmd({Fixture("events.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  const char* expected[] = {
      "[Running] Information Guarded: Action Skipped because Condition evaluated to False",
      "[Skipped] Success Guarded",
      "[Skipped] Success Skipped",
      "[Running] Information Printer: x",
      "[Running] Information Printer: V is 2",
      "[Completed] Success Printer",
      "[Running] Warning Warn: UserWarning: old",
      "[Completed] Success Warn",
      "[Running] Error Err: boom",
      "[Error Ignored] Warning Err",
      "ValueError: bad",
      "[Error Ignored] Warning Raise",
      "[Running] Error Exit: SystemExit: 3",
      "[Error Ignored] Warning Exit",
      "[Running] Error Shell: Error loading Script Engine : No script engine registered for language : PowerShell",
      "[Error Ignored] Warning Shell",
      "[Completed] Success After",
      "Build succeeded (OK)",
  };
  for (const char* line : expected) EXPECT_TRUE(Has(run, line)) << line << "\n" << run.Out;
}

TEST_F(PythonKWCmdTest, CtrlCEndsABusyPythonScript) {
  bool sent = false;
  auto run = Kwcmd({Fixture("loop.kwp8")}, [&](pid_t pid, const std::string& out) {
    if (!sent && out.find("[Running] Information Loop: looping\n") != std::string::npos) {
      sent = true;
      ::kill(pid, SIGINT);
    }
  });
  ASSERT_TRUE(sent) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Loop: Script execution interrupted.")) << run.Out;
  EXPECT_EQ(Lines(run.Err), std::vector<std::string>{"kwcmd: the build was interrupted; exit code 9999 (TERMINATED)"}) << run.Out;
}
