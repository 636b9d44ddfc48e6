// The FxCop action and option: the parameter string as a table, what a failed expansion stops,
// the exit code's bits and the message metric through a process object that stands in for
// FxCopCmd.exe (exit codes above 255 cannot come from a real program), and where an empty option
// finds the program in the registry store.
#include "DotNetTestSupport.h"

#include <cstdlib>

#include "Core/Process/Orvel.Core.Process.Impl.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWFxCopAction.h"
#include "Packages/KWDotNetFrameWork/KWFxCopOptions.h"

namespace Orvel {

// Answers with the exit code and lines the test gives, starting nothing.
class TFakeFxCopProcess : public TKWProcess {
public:
  // Execute and GetLastReturn both answer from this field, so the action sees the same code
  // whichever of the two it asks.
  uint32_t Code = 0;
  std::vector<std::string> Lines;
  uint32_t Execute(TStringList& output) override {
    // The lines are in the output before the code is returned, so the caller has both when Execute
    // ends.
    for (const auto& l : Lines) output.Add(l);
    return Code;
  }
  uint32_t GetLastReturn() const override { return Code; }
};

class TTestFxCopAction : public TKWFxCopAction {
  ORVEL_CLASS(TTestFxCopAction, TKWFxCopAction)
public:
  // The process is created together with the action, so a test can set its code and lines before
  // Run. It is shared because NewProcess hands out this same object at each call.
  std::shared_ptr<TFakeFxCopProcess> Process = std::make_shared<TFakeFxCopProcess>();

protected:
  // This is the one step the test class replaces; parameters, checks and the handling of the
  // output stay those of TKWFxCopAction.
  std::shared_ptr<IProcess> NewProcess() override { return Process; }
};

ORVEL_DEFINE_CLASS(TTestFxCopAction, b) { KWActionInfo(b, "FxCop"); }

} // namespace Orvel

namespace {

class FxCopTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Exe = Folder("fxcop") + "FxCopCmd.exe";
    // An empty file will do, since the fake process starts nothing.
    WriteFile(Exe, "");
    FxCopOptions()->SetFxCopExe(Exe);
  }
  void TearDown() override {
    // The path set in SetUp lies in this test's folder, so it is taken out of the options again
    // before the base class tears down.
    FxCopOptions()->SetFxCopExe("");
    DotNetTest::TearDown();
  }
  std::shared_ptr<TTestFxCopAction> Action(const TProps& props) { return Made<TTestFxCopAction>(props); }
  std::string Exe;
};

TEST_F(FxCopTest, Parameters) {
  // LANG has a value on purpose: if the culture were expanded, the case below would show "de-DE"
  // instead of "%LANG%".
  NS->AddVariable("LANG", "", btString, "", "de-DE", false, false, false, "", "");
  // The expected text joins this folder and "Rules" with nothing between them, so FolderOf has to
  // return the folder with its closing separator.
  const std::string fx = KWDotNetUtils::FolderOf(Exe);
  const struct {
    const char* Name;
    // Cases that leave CaptureOutput alone expect "/c" in the result, so it is on by default. The
    // others set it to False to keep "/c" out of the text they compare.
    TProps Props;
    std::string Params;
  } cases[] = {
      {"rules in the tool's folder", {{"Rules", "$(FxCopDir)\\Rules"}, {"CaptureOutput", "False"}}, "/r:" + fx + "Rules"},
      {"blanks quoted, two targets in order", {{"Targets", "\"/a b/x.dll\",/c/y.dll"}, {"CaptureOutput", "False"}},
       "/f:\"/a b/x.dll\" /f:/c/y.dll"},
      {"excluded rules unquoted", {{"ExludeRules", "CA1000,\"a b\""}, {"CaptureOutput", "False"}}, "/rid:-CA1000 /rid:-a b"},
      {"types in one piece", {{"AnalyzeTypes", "N.A,N.B"}, {"CaptureOutput", "False"}}, "/t:N.A,N.B"},
      {"culture unexpanded", {{"Culture", "%LANG%"}}, "/c /culture:%LANG%"},
      {"everything in its order",
       {{"ProjectFile", "/p/app.fxcop"}, {"Directories", "/d"}, {"ImportReports", "/r.xml"}, {"OutputFilename", "/o/out.xml"},
        {"PlatformFolder", "/plat"}, {"TransformationXSL", "/x/t.xsl"}, {"ApplyXSLToReport", "True"}, {"OutXSL", "/x/o.xsl"},
        {"SummaryReport", "True"}, {"VerboseReport", "True"}, {"UpdateProjectFile", "True"}, {"SearchGac", "True"},
        {"IgnoreGenerated", "True"}, {"AdditionalCommandLineArgs", "/fo"}},
       "/p:/p/app.fxcop /directory:/d /i:/r.xml /o:/o/out.xml /plat:/plat /cXsl:/x/t.xsl /aXsl /oXsl:/x/o.xsl /c /s /v /u "
       "/searchgac /igc /fo"},
  };
  for (const auto& c : cases) {
    std::string params;
    ASSERT_TRUE(Action(c.Props)->GetParams(params)) << c.Name;
    EXPECT_EQ(params, c.Params) << c.Name;
  }
}

TEST_F(FxCopTest, AFailedExpansionStopsTheActionBeforeFxCopStarts) {
  // The first text is the property's name, the second the wording that the error message uses for
  // it.
  for (const auto& [prop, name] : {std::pair<const char*, std::string>{"ExludeRules", "Exclude Rules"},
                                   {"TransformationXSL", "Transformation XSL"},
                                   {"OutXSL", "Out XSL"}}) {
    SCOPED_TRACE(prop);
    // Targets and rules are filled so that the unknown variable is the one thing left to stop the
    // action.
    auto a = Action({{"Targets", "/x.dll"}, {"Rules", "/r.dll"}, {prop, "%NOPE%"}});
    bool started = false;
    // The line works as a trace: had the process run, "started" would be in the log. The loop
    // below looks for it and for the line that announces the call.
    a->Process->Lines = {"started"};
    EXPECT_FALSE(Run(a));
    for (const auto& l : Context->Lines()) started = started || l.Text == "started" || l.Text.rfind("Calling FxCop", 0) == 0;
    EXPECT_FALSE(started) << Dump();
    EXPECT_TRUE(LoggedStart("Error expanding " + name + " : ")) << Dump();
  }
}

TEST_F(FxCopTest, ExitBitsBecomeErrorLinesBeforeTheOutput) {
  auto a = Action({{"Targets", "/x.dll"}, {"Rules", "/r.dll"}, {"CaptureOutput", "False"}});
  // 0x5 sets two bits, 0x1 and 0x4, and two lines follow the heading in the expected errors.
  a->Process->Code = 0x5;
  a->Process->Lines = {"analysis output"};
  EXPECT_FALSE(Run(a));
  std::vector<std::string> errors;
  std::vector<std::string> after;
  for (const auto& l : Context->Lines()) {
    // Text logged before the first error is left out. What is gathered in "after" therefore
    // follows an error line, which proves the order of errors and output.
    if (l.Tag == TStatusTag::Error) errors.push_back(l.Text);
    else if (!errors.empty()) after.push_back(l.Text);
  }
  EXPECT_EQ(errors, (std::vector<std::string>{"FXCOP ERROR(S):", "No analysis performed", "Could not load the project file"}));
  EXPECT_EQ(after, std::vector<std::string>{"analysis output"}) << "a failed run always shows the output";

  const struct {
    // 0x1000200 sets 0x200 and 0x1000000, and the expected list has two lines under the heading.
    // 0x400 alone gives no lines and not even the heading, yet the run still fails.
    uint32_t Code;
    std::vector<std::string> Errors;
  } cases[] = {{0x1000200, {"FXCOP ERROR(S):", "Assembly reference error", "Unknown error"}}, {0x400, {}}};
  for (const auto& c : cases) {
    auto b = Action({{"Targets", "/x.dll"}, {"Rules", "/r.dll"}});
    b->Process->Code = c.Code;
    EXPECT_FALSE(Run(b));
    std::vector<std::string> got;
    for (const auto& l : Context->Lines())
      if (l.Tag == TStatusTag::Error) got.push_back(l.Text);
    EXPECT_EQ(got, c.Errors) << c.Code;
  }
}

TEST_F(FxCopTest, TheMessageCountIsSentOnlyFromCapturedOutput) {
  const struct {
    bool Capture;
    // The label must match to the blank: two blanks before the colon are counted, one is not. "12
    // in 3 files" gives 12, and "many" gives 0.
    std::string Line;
    // An empty list means that no metric is sent, which is not the same as a metric of 0.
    std::vector<std::string> Metrics;
  } cases[] = {
      {true, "Messages  : 12 in 3 files", {"metric Static_Analysis.Messages=12"}},
      {true, "Messages  : many", {"metric Static_Analysis.Messages=0"}},
      {true, "Messages : 12", {}},
      {false, "Messages  : 12 in 3 files", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // Without captured output an action needs an output file to be valid, so the cases share one.
    auto a = Action({{"Targets", "/x.dll"}, {"Rules", "/r.dll"}, {"OutputFilename", "/o.xml"}});
    a->FCaptureOutput = c.Capture;
    a->Process->Lines = {c.Line};
    ASSERT_TRUE(Run(a));
    std::vector<std::string> metrics;
    for (const auto& e : Context->Events())
      if (e.rfind("metric ", 0) == 0) metrics.push_back(e);
    EXPECT_EQ(metrics, c.Metrics);
    // A run that succeeds logs the program's output just when it is captured, unlike the failed
    // run in the test above.
    EXPECT_EQ(LoggedContaining(c.Line), c.Capture) << Dump();
  }
}

TEST_F(FxCopTest, ValidationRules) {
  const struct {
    const char* Name;
    TProps Props;
    // An entry is the property, an equals sign and the message; an empty list means a valid
    // action. SearchGac takes the place of the rules: targets alone are refused, but targets with
    // the cache pass.
    std::vector<std::string> Errors;
  } cases[] = {
      {"nothing to analyse", {}, {"ProjectFile=Either ProjectFile or both Targets and Rules must be specified"}},
      {"targets without rules", {{"Targets", "/x.dll"}}, {"ProjectFile=Either ProjectFile or both Targets and Rules must be specified"}},
      {"targets with the cache", {{"Targets", "/x.dll"}, {"SearchGac", "True"}}, {}},
      {"no output at all", {{"ProjectFile", "/p.fxcop"}, {"CaptureOutput", "False"}},
       {"OutputFilename=Either OutputFilename or CaptureOutput must be set"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidationErrors(Action(c.Props)), c.Errors) << c.Name;
}

TEST_F(FxCopTest, AnEmptyOptionFindsThePerUserInstallFirstAndKeepsIt) {
  // The registry store is moved into the test's folder for as long as this object lives. It has to
  // come before the first RegSetString, or the keys would be written to the usual store.
  KWTest::TScopedEnv registry("KW_REGISTRY_HOME", (Dir / "registry").c_str());
  const std::string user = Folder("user"), machine = Folder("machine");
  WriteFile(user + "FxCopCmd.exe", "");
  WriteFile(machine + "FxCopCmd.exe", "");
  ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\FxCop\\InstallRoot", machine));
  // SetUp has stored a path, and a stored path is returned without a search. Emptying it makes the
  // next GetFxCopExe look in the registry, and the same is needed again after the user's key is
  // added.
  FxCopOptions()->SetFxCopExe("");
  EXPECT_EQ(FxCopOptions()->GetFxCopExe(), machine + "FxCopCmd.exe");
  // Both keys exist from here on, so the result shows which one is preferred.
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\FxCop\\InstallRoot", user));
  FxCopOptions()->SetFxCopExe("");
  EXPECT_EQ(FxCopOptions()->GetFxCopExe(), user + "FxCopCmd.exe");
  // Found once, the path stays even when the registry no longer names it.
  ASSERT_TRUE(RegDelKeyTree(HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\FxCop"));
  EXPECT_EQ(FxCopOptions()->GetFxCopExe(), user + "FxCopCmd.exe");
}

} // namespace
