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

// A copied block brings its actions' IDs along. The load gives the copy an ID of its own and says
// so, naming both actions; every action of the run is in the archive under its own row, and a
// save keeps the new ID.
TEST_F(KWCmdLoadWarningTest, AnActionWithTheIDOfAnotherGetsANewOneAndEveryActionIsLogged) {
  constexpr int kActions = 1000;
  const std::string shared = "{6B1D6D3C-2C4B-4C1E-9A65-0D8E7F4A2B10}";
  std::vector<TNode> actions;
  for (int i = 1; i <= kActions; ++i) {
    std::vector<std::pair<std::string, std::string>> props{
        {"description", "Set " + std::to_string(i)}, {"variablename", "R"}, {"newvalue", "value " + std::to_string(i)}};
    if (i == 10 || i == 500) props.emplace_back("id", shared);
    actions.push_back(A("action.variable.set", props));
  }
  actions.push_back(A("action.saveproject", {{"description", "Save"}, {"saveas", "true"}, {"targetpath", Path("saved.kwp8")}}));
  const std::string file = Path("copied.kwp8");
  Save(file, ProjectText({{"Default", actions}}, {{"R", ""}}));

  auto run = Kwcmd({"-q", file});
  EXPECT_EQ(run.Status, rcOK) << run.Err;
  auto warnings = Warnings(run);
  ASSERT_EQ(warnings.size(), 1u) << run.Err;
  const std::string head = "kwcmd: warning: Action \"Set 500\" in list \"Default\" had the ID " + shared +
                           " of action \"Set 10\" in list \"Default\"; it has the new ID ";
  ASSERT_EQ(warnings[0].substr(0, head.size()), head) << warnings[0];
  const std::string renewed = warnings[0].substr(head.size(), shared.size());
  EXPECT_EQ(warnings[0], head + renewed + ".");
  EXPECT_NE(renewed, shared);

  const std::string archive = Path("copied.kwl8");
  EXPECT_EQ(ArchiveRows(archive, "SELECT COUNT(*), COUNT(DISTINCT ActionID) FROM KWLog WHERE LogType = 3"),
            std::vector<std::string>{std::to_string(kActions + 1) + "|" + std::to_string(kActions + 1)});
  // Each of the two keeps its own messages, under its own description and ID.
  for (const auto& [description, id] : {std::pair{std::string("Set 10"), shared}, std::pair{std::string("Set 500"), renewed}}) {
    const std::string number = description.substr(4);
    auto rows = ArchiveRows(archive, "SELECT l.ActionID, m.Message FROM KWMessages m JOIN KWLog l ON l.LogID = m.ParentID "
                                     "WHERE l.ItemName = '" + description + "' AND m.Message LIKE '%value%'");
    ASSERT_EQ(rows.size(), 1u) << description;
    EXPECT_EQ(rows[0], id + "|Variable R set to: value " + number) << description;
  }

  // The saved project holds the new ID, and loads without a word.
  std::stringstream saved;
  saved << std::ifstream(Path("saved.kwp8"), std::ios::binary).rdbuf();
  const std::string text = saved.str();
  EXPECT_NE(text.find("id = " + shared), std::string::npos);
  EXPECT_NE(text.find("id = " + renewed), std::string::npos);
  EXPECT_EQ(text.find("id = " + shared, text.find("id = " + shared) + 1), std::string::npos) << "once only";
  run = Kwcmd({"-q", Path("saved.kwp8")});
  EXPECT_TRUE(Warnings(run).empty()) << run.Err;
}

} // namespace
