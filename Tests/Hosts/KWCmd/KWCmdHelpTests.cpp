// The help-authoring package in kwcmd, with the shared fake program installed as the tool's
// compiler: the parameters file beside the project, the tool's arguments and its warnings.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"
#include "Support/FakeTool.h"

using namespace KWProjectText;

namespace {

// Runs the help action of a small project through kwcmd, with a fake tool standing at the
// configured location, and checks the three things that leave the action: the tool's recorded
// arguments, GuideKW.ini and the build's output. The fake must exist before the option file is
// written, because its path goes into that file. Tests set the tool's output or exit code first,
// then call RunHelp, and only then read the recorded calls.
class KWCmdHelpTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    Tool = std::make_unique<Orvel::Testing::TFakeTool>(Path("HM6"), "HelpMan.exe");
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n"
        << KW_TEST_BIN_DIR << "/KWHelpAndManual3.so=Help actions\n"
        << "[HM3]\nHM6Location=" << Tool->Path() << "\n";
    // The space in the folder name tests that the project's path reaches the tool as one argument.
    fs::create_directories(Path("My Docs"));
    std::ofstream(Path("My Docs/Guide.hmxz")) << "project";
  }
  TRun RunHelp(std::vector<std::pair<std::string, std::string>> props, std::vector<TNode> scripts = {}) {
    props.insert(props.begin(), {{"description", "Help"}, {"hmversion", "hm6"}, {"projectfile", Path("My Docs/Guide.hmxz")}});
    const std::string project = Path("help.kwp8");
    Save(project, ProjectText({{"Default", {A("tkwhm4action", props, std::move(scripts))}}}));
    return Kwcmd({project});
  }
  std::unique_ptr<Orvel::Testing::TFakeTool> Tool;
};

TEST_F(KWCmdHelpTest, ToolGetsTheProjectAndTheParametersFileWrittenBesideIt) {
  Tool->SetOutput("Compiling Guide\n");
  auto run = RunHelp({{"compilehtmlhelp", "True"}, {"htmlhelpfile", Path("out/help.chm")}, {"keeptemp", "True"}});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  ASSERT_EQ(Tool->Calls().size(), 1u);
  EXPECT_EQ(Tool->Calls()[0].Args, (std::vector<std::string>{Path("My Docs/Guide.hmxz"), Path("My Docs/GuideKW.ini")}));
  std::ifstream in(Path("My Docs/GuideKW.ini"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Each output gives its own line and is named again after I=, here CHM; keeptemp adds the last
  // line. Line ends are CR LF, also on Linux.
  EXPECT_EQ(text.str(), "CHM=" + Path("out/help.chm") + "\r\nI=CHM\r\nO=\r\n/keeptemp\r\n");
  EXPECT_NE(run.Out.find("Compiling Guide"), std::string::npos) << run.Out;
}

TEST_F(KWCmdHelpTest, ParametersScriptEditsTheLinesBeforeTheyAreWritten) {
  auto run = RunHelp({{"compilepdf", "True"}, {"pdffile", "guide.pdf"}},
                     {A("action.script", {{"name", "OnGenerateParametersFile"},
                                          {"script", "Settings.Add('/custom ' + Action.PDFFile);"},
                                          {"scriptlanguage", "JavaScript"}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  std::ifstream in(Path("My Docs/GuideKW.ini"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The script's line comes after the generated ones, and Action.PDFFile gives it the value of the
  // pdffile property.
  EXPECT_EQ(text.str(), "PDF=guide.pdf\r\nI=PDF\r\n/custom guide.pdf\r\n");

  run = RunHelp({}, {A("action.script", {{"name", "OnGenerateParametersFile"},
                                         {"script", "throw new Error('no parameters today');"},
                                         {"scriptlanguage", "JavaScript"}})});
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Out.find("Error during OnGenerateParametersFile event : "), std::string::npos) << run.Out;
  // The single call is the first run's; a script that throws must stop the action before the tool
  // starts, so the count stays at 1.
  EXPECT_TRUE(Tool->Calls().size() == 1u) << "the tool ran after the script failed";
}

TEST_F(KWCmdHelpTest, WarningsFailTheBuildWithFailOnWarnings) {
  Tool->SetOutput("[Warning] Topic A: broken link\n");
  auto run = RunHelp({{"failonwarnings", "True"}});
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Out.find("Warnings found - failing"), std::string::npos) << run.Out;
  // This run leaves failonwarnings out: exit code 2 fails the build by itself, with another
  // message.
  Tool->SetExitCode(2);
  run = RunHelp({});
  EXPECT_NE(run.Status, 0);
  EXPECT_NE(run.Out.find("A serious warning occurred"), std::string::npos) << run.Out;
}

} // namespace
