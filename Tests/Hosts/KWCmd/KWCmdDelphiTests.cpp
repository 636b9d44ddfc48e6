// kwcmd with the Delphi tools package over an IDE that the registry store names: the IDE's
// variables reach the actions of a project.
#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Runs kwcmd over small project files and checks its exit status and the lines it prints. Each
// test first builds a private setup: an ini file that makes the tools package known and, where an
// IDE is wanted, a registry value naming its root folder. In most compile tests a fake program
// stands in the IDE's bin folder and records its arguments and the files it was given. Setup has
// to come before the kwcmd call, because the project's variables and tools are looked up during
// the run.
class KWCmdDelphiTest : public KWCmdTest {
protected:
  // Delphi 7 installed below the private folder, and both packages known to kwcmd.
  std::string InstallDelphi7() const {
    // The returned root has no trailing slash, while the registry value written below gets one.
    // Callers can therefore append "/bin/..." and compare with what kwcmd prints: a root ending in
    // ide/d7 gives ide/d7/bin/dcc32.exe with a single slash.
    std::string root = Path("ide/d7");
    fs::create_directories(root + "/bin");
    // The override is held by a local object, so the registry value has to be written while this
    // helper is still running.
    KWTest::TScopedEnv registry("KW_REGISTRY_HOME", Path("registry"));
    EXPECT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Borland\\Delphi\\7.0\\RootDir", root + "/"));
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    // The stream is a temporary, closed at the end of the statement, so the ini is complete on
    // disk before kwcmd starts. Each line maps a package library to the title shown for it.
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n"
        << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
        << KW_TEST_BIN_DIR << "/KWDelphiW32.so=Delphi tools\n";
    return root;
  }
};

TEST_F(KWCmdDelphiTest, ACommandSeesTheIDEsCompiler) {
  std::string root = InstallDelphi7();
  // The echoed variable comes back as output of the action, which makes its value visible in the
  // log. Only the bin folder exists here, not a compiler, so the value follows from the registry
  // entry alone.
  Save(Path("delphi.kwp8"),
       ProjectText({{"Default", {A("action.doscmd.execute", {{"description", "Compiler"}, {"command", "echo %DELPHI7%"}})}}}));
  auto run = Kwcmd({Path("delphi.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  std::string expected = "[Running] Information Compiler: " + root + "/bin/dcc32.exe";
  // The whole line has to match, so a doubled slash or a different compiler name would fail.
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << run.Out << run.Err;
}

} // namespace

// ---- The compile action under kwcmd, with the shared fake program as the IDE's tools --------------

#include "Support/FakeTool.h"

namespace {

// Shared helpers for the compile, unit test and group actions. An installed IDE consists of a bin
// folder, a registry value and the known package; the fake tools are added by the test that needs
// them.
class KWCmdDelphiCompileTest : public KWCmdTest {
protected:
  // An IDE of the version below the private folder, known to kwcmd with the Delphi package.
  std::string InstallIDE(const std::string& key, const std::string& name) const {
    std::string root = Path("ide/" + name);
    fs::create_directories(root + "/bin");
    KWTest::TScopedEnv registry("KW_REGISTRY_HOME", Path("registry"));
    // The key is passed in because it differs between IDE generations, while the RootDir value
    // name and its trailing slash stay the same.
    EXPECT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, key + "\\RootDir", root + "/"));
    KnowPackage();
    return root;
  }
  // Makes the action types available without installing an IDE. Tests of a missing IDE, or of
  // actions that need none, call it directly.
  void KnowPackage() const {
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWDelphiW32.so=Delphi tools\n";
  }
  // An event handler is a script node placed below the action, and its name property selects the
  // event it answers.
  static TNode Js(const std::string& event, const std::string& text) {
    return A("action.script", {{"name", event}, {"script", text}, {"scriptlanguage", "JavaScript"}});
  }
  static TNode Compile(std::vector<std::pair<std::string, std::string>> props, std::vector<TNode> scripts = {}) {
    // The properties are taken by value, so the insertion leaves the caller's list alone. The
    // description is what the log puts before each message, hence the "Build:" in the expected
    // lines.
    props.insert(props.begin(), {"description", "Build"});
    return A("tdelphicompileraction", std::move(props), std::move(scripts));
  }
  // Compares complete lines. Checks that a text is absent search the raw output instead, where a
  // fragment anywhere would count.
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

// An IDE version that is not installed defines none of its variables: the actions say which tool
// they cannot find, as setup problems, not as unhandled exceptions.
TEST_F(KWCmdDelphiCompileTest, ToolsOfAnIDEThatIsNotInstalledAreNotFound) {
  // Only the package is made known and no registry value is written, so both actions exist but
  // neither can find its tool.
  KnowPackage();
  const std::string project = Path("App.dpr");
  std::ofstream(project) << "program App;\nbegin\nend.\n";
  std::ofstream(Path("app.rc")) << "1 RCDATA { 1 }\n";
  // The first action ignores its failure so that the run reaches the second one. Without that, the
  // resource compiler's message would not appear.
  Save(Path("none.kwp8"),
       ProjectText({{"Default",
                     {Compile({{"projectfile", project}, {"delphiversion", "Delphi7"}, {"ignorefailure", "True"}}),
                      A("tborlandresourcecompileraction",
                        {{"description", "Resources"}, {"scriptfile", Path("app.rc")}, {"compilerversion", "12"}})}}}));
  auto run = Kwcmd({Path("none.kwp8")});
  // The second action does not ignore its failure, so the run as a whole still ends with 1.
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Build: Delphi compiler not found. Please make sure you have specified the correct "
                       "Delphi compiler version"))
      << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Error Resources: Unable to locate resource compiler")) << run.Out;
  EXPECT_EQ(run.Out.find("Compiler selected is"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Please report this error"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("Unhandled Exception"), std::string::npos) << run.Out;
}

// The options stand only in the property group of Base, and Release names Base as its parent
// without having a group of its own. The output folder contains a space and is relative, so both
// quoting and path resolution show in the generated configuration.
const char* const kAppDproj =
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
    "<PropertyGroup Condition=\"'$(Base)'!=''\"><DCC_Define>REL;X</DCC_Define><DCC_ExeOutput>out bin</DCC_ExeOutput>"
    "<VerInfo_IncludeVerInfo>true</VerInfo_IncludeVerInfo><VerInfo_MajorVer>3</VerInfo_MajorVer>"
    "<VerInfo_Keys>CompanyName=Orvel;FileVersion=3.0.0.0;ProductVersion=3.0</VerInfo_Keys></PropertyGroup>"
    "<ItemGroup><BuildConfiguration Include=\"Base\"><Key>Base</Key></BuildConfiguration>"
    "<BuildConfiguration Include=\"Release\"><Key>Cfg_2</Key><CfgParent>Base</CfgParent></BuildConfiguration>"
    "</ItemGroup></Project>";

TEST_F(KWCmdDelphiCompileTest, ADelphi11Win64CompileOfADprojProject) {
  std::string root = InstallIDE("Software\\Embarcadero\\BDS\\22.0", "d11");
  // The Win64 platform selects dcc64.exe, so the fake has to carry that name. The second fake
  // takes the place of the resource compiler that the version information calls for.
  Orvel::Testing::TFakeTool dcc(root + "/bin", "dcc64.exe"), cgrc(root + "/bin", "cgrc.exe");
  // The space in the folder name shows whether paths survive as single arguments and inside the
  // configuration file.
  const std::string dir = Path("Pro j"), project = dir + "/App.dpr";
  fs::create_directories(dir);
  std::ofstream(project) << "program App;\nbegin\nend.\n";
  std::ofstream(dir + "/App.dproj") << kAppDproj;
  // App.cfg no longer exists once the run is over, as checked further down, so its text can only
  // be read from the copy the fake keeps during the call.
  dcc.KeepFiles({dir + "/App.cfg"});
  // The chunks mix plain and CRLF line ends, and the last line is expected in the log without its
  // CR. The hint is there to show that it does no harm while hintsaserror is off.
  dcc.SetOutputChunks({"Embarcadero Delphi for Win64 compiler\n",
                       "Unit1.pas(30) Hint: H2164 Variable 'x' is declared but never used\r\n",
                       "12 lines, 0.05 seconds, 1000 bytes code.\r\n"});
  // Both runs use the same settings apart from the hint switch, so a different outcome can be
  // traced to that switch and to the fake's output.
  auto save = [&](const std::string& name, bool hintsAsError) {
    Save(Path(name), ProjectText({{"Default", {Compile({{"projectfile", project},
                                                        {"delphiversion", "Delphi11"},
                                                        {"platform", "Win64"},
                                                        {"useprojectsettings", "[usDirectories,usVersionInfo]"},
                                                        {"hintsaserror", hintsAsError ? "True" : "False"}})}}}));
    return Path(name);
  };

  auto run = Kwcmd({save("d11.kwp8", false)});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto calls = dcc.Calls();
  // Stops the test here if the compiler was not called once, since the next line reads the first
  // call.
  ASSERT_EQ(calls.size(), 1u) << run.Out;
  // The defines and folders are not on the command line; they travel in App.cfg, which is examined
  // next.
  EXPECT_EQ(calls[0].Args, (std::vector<std::string>{"/B", project, "/Q"}));
  std::string cfg = dcc.KeptFile("App.cfg");
  EXPECT_NE(cfg.find("-D\"REL;X\"\r\n"), std::string::npos) << cfg;
  // The relative "out bin" of the project is resolved against the project's folder: dir plus "/out
  // bin", in quotes because of the spaces.
  EXPECT_NE(cfg.find("-E'" + dir + "/out bin'\r\n"), std::string::npos) << cfg;
  ASSERT_EQ(cgrc.Calls().size(), 1u) << run.Out;
  std::string rc = dir + "/App.rc";
  // The cgrc fake compiles nothing, so a real resource compiler reads the generated App.rc to show
  // that its syntax holds. Changing to the folder first lets the bare file names resolve.
  std::string command = "cd '" + dir + "' && llvm-rc -no-preprocess -fo App.res App.rc >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Information Build: 12 lines, 0.05 seconds, 1000 bytes code.")) << run.Out;
  for (const char* left : {"App.cfg", "App.cfb", "App.used"}) EXPECT_FALSE(fs::exists(dir + "/" + left)) << left;

  // Clears what the first run left in the fake before the second run is prepared. The same hint
  // that passed before now has to turn the run into a failure.
  dcc.Reset();
  dcc.SetOutput("Unit1.pas(30) Hint: H2164 Variable 'x' is declared but never used\r\n");
  run = Kwcmd({save("hints.kwp8", true)});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Error Build: HintsAsError set and Hints found.")) << run.Out;
}

TEST_F(KWCmdDelphiCompileTest, ScriptEventsSteerTheRun) {
  std::string root = InstallIDE("Software\\Borland\\Delphi\\7.0", "d7");
  Orvel::Testing::TFakeTool dcc(root + "/bin", "dcc32.exe");
  const std::string dir = Path("src"), project = dir + "/App.dpr";
  fs::create_directories(dir);
  std::ofstream(project) << "program App;\nbegin\nend.\n";
  // The build number starts at 4, so the increment can be read back from this file at the end.
  std::ofstream(dir + "/App.dof") << "[Version Info]\nIncludeVerInfo=1\nMajorVer=1\nBuild=4\n";
  dcc.KeepFiles({dir + "/App.cfg"});
  // Each scenario gets its own project file but shares the source, the .dof and the fake, so
  // effects on those carry over from one run to the next.
  auto run = [&](const std::string& name, std::vector<TNode> scripts) {
    Save(Path(name), ProjectText({{"Default", {Compile({{"projectfile", project},
                                                        {"delphiversion", "Delphi7"},
                                                        {"regenerateresource", "False"},
                                                        {"useversionfromdof", "True"},
                                                        {"includeverinfo", "True"},
                                                        {"autoincbuild", "True"},
                                                        {"updatedoffile", "True"}},
                                                       std::move(scripts))}}}));
    return Kwcmd({Path(name)});
  };

  // Skipping counts as success: status 0, no call of the compiler and no App.cfg left behind.
  auto skipped = run("skip.kwp8", {Js("OnBeforeCompile", "SkipCompile = true;")});
  EXPECT_EQ(skipped.Status, 0) << skipped.Out << skipped.Err;
  EXPECT_TRUE(Has(skipped, "[Running] Information Build: Compile Skipped due to OnBeforeCompile script")) << skipped.Out;
  EXPECT_TRUE(dcc.Calls().empty());
  EXPECT_FALSE(fs::exists(dir + "/App.cfg"));

  // The compiler now fails, and the OnAfterCompile script overrides its result with 0, which alone
  // makes the run succeed.
  dcc.SetExitCode(1);
  auto rescued = run("rescue.kwp8", {Js("OnAfterCompile", "CompilerResult = 0;"),
                                     Js("OnCFGGenerated", "CFGStrings.Add('-DFROM_SCRIPT');")});
  EXPECT_EQ(rescued.Status, 0) << rescued.Out << rescued.Err;
  // The fake has not been reset since the skipped run, so a count of one covers both runs.
  ASSERT_EQ(dcc.Calls().size(), 1u) << rescued.Out;
  // The line added by the OnCFGGenerated script has to be in the file the compiler received, so
  // the event must fire before the compiler starts.
  EXPECT_NE(dcc.KeptFile("App.cfg").find("-DFROM_SCRIPT\r\n"), std::string::npos) << dcc.KeptFile("App.cfg");
  std::ifstream dof(dir + "/App.dof");
  std::string text((std::istreambuf_iterator<char>(dof)), {});
  // Two runs took place and the number went from 4 to 5, so only one of them raised it.
  EXPECT_NE(text.find("Build=5"), std::string::npos) << text;
}

} // namespace

namespace {

TEST_F(KWCmdDelphiCompileTest, UnderTheCIServerTheTestRunnerNamesItsReport) {
  KnowPackage();
  Orvel::Testing::TFakeTool tests(Path("bin"), "tests.exe");
  // The apostrophe in the folder name has to be escaped in the service message: it's becomes
  // it|'s, as the expected line below shows.
  const std::string report = Path("it's/report.xml");
  fs::create_directories(Path("it's"));
  tests.SetReport("", "<test-results><test-case name=\"A\" executed=\"True\" success=\"True\" time=\"0.5\"/></test-results>");
  Save(Path("dunit.kwp8"), ProjectText({{"Default", {A("tdunitaction", {{"description", "Tests"},
                                                                       {"testexecutable", tests.Path()},
                                                                       {"xmlreportfile", report},
                                                                       {"tidewellregisterresults", "True"},
                                                                       {"tidewellverbose", "True"}})}}}));
  std::ofstream(Path("context.xml")) << "<context context-major-version='2'><build><build-number>7</build-number>"
                                        "<started-at>2024-03-05 10:00:00</started-at>"
                                        "</build></context>";
  const std::string line = "[Running] Information Tests: @@tidewell[importUnitTestResults type='nunit' filePatterns='" +
                           Path("it|'s/report.xml") +
                           "' failIfTestFails='false' failIfTestErrors='false' quiet='false' verbose='true']";
  // The same project runs with and without the CI context. Only the first run may print the
  // service message, although the project asks for registration in both.
  auto run = Kwcmd({"--ci-context", Path("context.xml"), Path("dunit.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, line)) << run.Out;
  auto outside = Kwcmd({Path("dunit.kwp8")});
  EXPECT_EQ(outside.Status, 0) << outside.Out << outside.Err;
  EXPECT_EQ(outside.Out.find("@@tidewell"), std::string::npos) << outside.Out;
}

} // namespace

namespace {

TEST_F(KWCmdDelphiCompileTest, TheGroupIteratorWalksTheProjectsOfAGroup) {
  KnowPackage();
  fs::create_directories(Path("grp"));
  // The group file is copied into the private folder, so the relative projects it names resolve
  // below grp. The projects themselves are not created there; the iterator only has to deliver
  // their paths.
  fs::copy_file(std::string(KW_TEST_FIXTURES_DIR) + "/KWDelphiW32/group.bpg", Path("grp/group.bpg"));
  auto save = [&](const std::string& name, const std::string& group) {
    // The iterator puts each project path into P and runs its child action, which copies P to R.
    // Setting a variable is logged, so each round leaves one line to check.
    Save(Path(name),
         ProjectText({{"Default", {A("tbpgfileiterator", {{"description", "Group"}, {"bpgfile", group}, {"kwvariable", "P"}},
                                     {A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%P%"}})})}}},
                     {{"P", ""}, {"R", ""}}));
    return Path(name);
  };
  auto run = Kwcmd({save("group.kwp8", Path("grp/group.bpg"))});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  const std::string first = "[Running] Information Show: Variable R set to: " + Path("grp/App.dpr");
  const std::string second = "[Running] Information Show: Variable R set to: " + Path("grp/Packages/Lib.dpk");
  auto lines = Lines(run.Out);
  // Both lines have to be found before their order means anything: if the second were missing, its
  // position would be the end and the comparison would still hold.
  auto a = std::find(lines.begin(), lines.end(), first), b = std::find(lines.begin(), lines.end(), second);
  EXPECT_NE(a, lines.end()) << run.Out;
  EXPECT_NE(b, lines.end()) << run.Out;
  EXPECT_LT(a, b);

  auto missing = Kwcmd({save("missing.kwp8", Path("grp/none.bpg"))});
  EXPECT_NE(missing.Status, 0);
  // Only the beginning of the message is compared, as the reason after the colon is left open.
  EXPECT_NE(missing.Out.find("Error while reading BPG File \"" + Path("grp/none.bpg") + "\": "), std::string::npos)
      << missing.Out;
}

} // namespace
