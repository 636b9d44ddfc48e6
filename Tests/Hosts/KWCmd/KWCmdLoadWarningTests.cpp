// kwcmd and the warnings of a project's load: each is a line on standard error; a stored value an
// action cannot take keeps the project from running while validation is on, since the action
// would run with a value nobody wrote.
#include "Core/CoreActions/ProjectText.h"
#include "Core/Orvel.Core.ReturnCodes.h"
#include "KWCmdFixture.h"
#include "Support/UntakenStoredValues.h"

using namespace KWProjectText;

namespace {

class KWCmdLoadWarningTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n" << KW_TEST_BIN_DIR << "/KWExtras.so=Extras\n";
  }
  // The action under test, then one that shows the build went on past it.
  std::string Project(const TNode& action) const {
    const std::string file = Path("warn.kwp8");
    Save(file, ProjectText({{"Default",
                             {action, A("action.variable.set", {{"description", "After it"}, {"variablename", "R"}, {"newvalue", "x"}})}}},
                           {{"R", ""}}));
    return file;
  }
  void ValidateOnRun(bool on) const {
    fs::create_directories(Path("config/Kilnworth8"));
    std::ofstream(Path("config/Kilnworth8/Kilnworth8.ini")) << "[Validation]\nValidateOnRun=" << (on ? 1 : 0) << "\n";
  }
  static std::vector<std::string> Warnings(const TRun& run) {
    std::vector<std::string> found;
    for (const auto& line : Lines(run.Err))
      if (line.rfind("kwcmd: warning: ", 0) == 0) found.push_back(line);
    return found;
  }
};

TEST_F(KWCmdLoadWarningTest, AValueAnActionCannotTakeStopsTheRunWhileValidationIsOn) {
  for (const auto& c : KWTest::kUntakenValues) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.Value);
    const std::string project = Project(A(c.Type, {{"description", "Under test"}, {c.Stored, c.Value}}));
    for (bool validate : {true, false}) {
      ValidateOnRun(validate);
      auto run = Kwcmd({project});
      auto warnings = Warnings(run);
      ASSERT_EQ(warnings.size(), 1u) << run.Err;
      for (const std::string& part : KWTest::UntakenValueWarningParts(c, "Default"))
        EXPECT_NE(warnings[0].find(part), std::string::npos) << part << " in " << warnings[0];
      if (validate) {
        EXPECT_EQ(run.Status, rcValidationError) << run.Out << run.Err;
        EXPECT_EQ(run.Out.find("Under test"), std::string::npos) << run.Out;
        EXPECT_NE(Lines(run.Err).back().find("ValidateOnRun"), std::string::npos) << run.Err;
      } else {
        // The action runs with its default (and may fail for want of a file or a key); the build
        // goes on to its end.
        EXPECT_NE(run.Status, rcValidationError) << run.Out << run.Err;
        EXPECT_NE(run.Out.find("Under test"), std::string::npos) << run.Out;
      }
    }
  }
}

// A stored name the action does not have is a warning only.
TEST_F(KWCmdLoadWarningTest, ANameTheActionDoesNotHaveIsAWarningOnly) {
  auto run = Kwcmd({Project(A("action.datetime.get", {{"description", "Under test"}, {"kwvariable", "R"}, {"nosuchthing", "1"}}))});
  EXPECT_EQ(run.Status, rcOK) << run.Out << run.Err;
  EXPECT_EQ(Warnings(run), std::vector<std::string>{"kwcmd: warning: Action \"Under test\" in list \"Default\": there is no "
                                                    "property \"nosuchthing\"; its value is ignored."});
  EXPECT_NE(run.Out.find("After it"), std::string::npos) << run.Out;
}

} // namespace
