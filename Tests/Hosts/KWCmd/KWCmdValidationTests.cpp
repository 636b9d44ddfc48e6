// kwcmd validates the action lists it is about to run, and the lists they depend on, before the
// first action when the validation settings say so: every error is one line, nothing runs and the
// run exits VALIDATIONERROR. The user option file turns it off.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdValidationTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithPackages({{"KWFile.so", "File actions"}, {"KWDotNetFrameWork.so", ".NET tools"}});
    fs::create_directories(Path("files"));
    std::ofstream(Path("files/one.txt")) << "1";
  }
  static TNode Show(const std::string& description) {
    return A("action.variable.set", {{"description", description}, {"variablename", "OUT"}, {"newvalue", "ran"}});
  }
  // Default runs an NUnit action without assemblies after the list it depends on, whose File
  // Iterator includes both the path and the relative path (reading "recurse" sets the path again).
  std::string Project() const {
    const std::string prepare = "{0D3B2A4C-5E6F-4A1B-9C8D-7E6F5A4B3C21}";
    TNode dependency = A("target.dependencies", {}, {A("target.dependency", {{"targetid", prepare}, {"enabled", "True"}})});
    const std::string file = Path("invalid.kwp8");
    Save(file, ProjectText({{"Default",
                             {Show("First"), A("action.nunit.execute", {{"description", "Tests"}, {"useprojectfile", "False"}})},
                             {dependency}},
                            {"Prepare",
                             {A("action.file.iterator", {{"description", "Each file"},
                                                         {"filespec", Path("files") + "/*.txt"},
                                                         {"includerelativepath", "True"},
                                                         {"recurse", "True"},
                                                         {"kwvariable", "OUT"}})},
                             {},
                             prepare}},
                           {{"OUT", ""}}));
    return file;
  }
};

} // namespace

TEST_F(KWCmdValidationTest, ErrorsOfTheListAndItsDependencyStopTheRunBeforeTheFirstAction) {
  const std::string project = Project();
  for (bool explicitlyOn : {false, true}) {
    SCOPED_TRACE(explicitlyOn ? "ValidateOnRun=1" : "default");
    if (explicitlyOn) SetValidateOnRun(true);
    TRun run = Kwcmd({project});
    EXPECT_EQ(run.Status, 11) << run.Out << run.Err;
    const auto lines = Lines(run.Err);
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("kwcmd: validation error: action list \"Default\", action \"Tests\", property \"Assemblies\": "
                    "No assemblies have been specified"))
        << run.Err;
    EXPECT_TRUE(has("kwcmd: validation error: action list \"Prepare\", action \"Each file\", property \"Include Path\": "
                    "Can not include the path and relative path at the same time."))
        << run.Err;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "kwcmd: project " + project + " did not pass validation; nothing was run");
    EXPECT_EQ(run.Out.find("[Running]"), std::string::npos) << "nothing runs\n" << run.Out;
  }
}

TEST_F(KWCmdValidationTest, WithValidateOnRunOffTheProjectRunsAsBefore) {
  SetValidateOnRun(false);
  TRun run = Kwcmd({Project()});
  EXPECT_NE(run.Status, 11) << run.Out << run.Err;
  EXPECT_EQ(run.Err.find("validation error"), std::string::npos) << run.Err;
  EXPECT_NE(run.Out.find("[Running] Information Each file"), std::string::npos) << "the dependency ran\n" << run.Out;
  EXPECT_NE(run.Out.find("[Running] Information First"), std::string::npos) << run.Out;
}
