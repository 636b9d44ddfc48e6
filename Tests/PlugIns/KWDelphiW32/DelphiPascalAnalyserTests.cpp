// The Pascal analyser action over a fake palcmd in the options' folder: its switches, its exit
// codes and the names of its target compilers.
#include "Core/Process/Orvel.Core.CommandLine.Builder.h"
#include "DelphiActionSupport.h"
#include "Packages/KWDelphiW32/KWPALAction.h"
#include "Packages/KWDelphiW32/KWPALOptions.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using Orvel::Testing::TFakeTool;
namespace fs = std::filesystem;

namespace {

// Fixture with a fake palcmd.exe in the "pal" folder and options that point there. Tests take an
// action from Action(), change single fields and run it, then compare what the fake recorded or
// what the action logged.
class DelphiPascalAnalyser : public TDelphiActionTest {
protected:
  static void SetUpTestSuite() {
    TDelphiActionTest::SetUpTestSuite();
    // The function-local static runs the registration at its first use only, so a repeated suite
    // set-up in the same process does not register the options again.
    static bool registered = [] {
      RegisterPALOptions();
      return true;
    }();
    (void)registered;
  }
  void SetUp() override {
    TDelphiActionTest::SetUp();
    Options = PALOptions();
    ASSERT_TRUE(Options);
    // Folder, version and logging are written before each test, so a version 2 or a "nowhere"
    // folder set by another test does not carry over.
    Options->SetPALLocation(Ide / "pal");
    Options->SetPALVersion(9);
    Options->SetPALDebugLogging(true);
    Tool = std::make_unique<TFakeTool>(Ide / "pal", "palcmd.exe");
  }
  // Gives a fresh action with the values the "defaults" case expects. The project path holds a
  // space on purpose, so each run also checks that it reaches the tool as one argument.
  std::shared_ptr<TKWPALAction> Action() {
    auto a = Make<TKWPALAction>();
    a->FProjectFile = Ide / "my src/App.pap";
    a->FCompiler = CD11W32;
    a->FQuiet = false;
    return a;
  }

  std::shared_ptr<IKWPALOptions> Options;
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(DelphiPascalAnalyser, TheSwitches) {
  const std::string project = Ide / "my src/App.pap";
  struct TCase {
    const char* Name;
    std::function<void(TKWPALAction&)> Setup;
    int PALVersion;
    // The arguments as the tool receives them, already split and without quotes, in the exact
    // order they were passed.
    std::vector<std::string> Args;
  } cases[] = {
      {"defaults", nullptr, 9, {project, "/A-", "/FA", "/CD11W32"}},
      {"Delphi 8 is passed as Delphi 7", [](auto& a) { a.FCompiler = cvD8; }, 9, {project, "/A-", "/FA", "/CD7"}},
      {"version 2 scope", [](auto& a) { a.FParseFiles = poUsed; }, 2, {project, "/A-", "/F+", "/CD11W32"}},
      {"version 2 main", [](auto& a) { a.FParseFiles = poMain; }, 2, {project, "/A-", "/F-", "/CD11W32"}},
      {"every switch",
       [](auto& a) {
         a.FIncludeFormFiles = true;
         // The same poUsed gives /FR here with version 9 but /F+ in the version 2 case, so the
         // option's version picks the spelling of this switch.
         a.FParseFiles = poUsed;
         a.FQuiet = true;
         a.FCompiler = CXDXE3OSX;
         a.FReportRoot = "/reports here";
         a.FReportFormat = TPALReportFormat::XML;
         a.FLimitsFile = "/lim.txt";
         a.FSearchFolders = "/a;/b";
       },
       9, {project, "/A+", "/FR", "/Q", "/CXDXE3OSX", "/R=/reports here", "/F=X", "/L=/lim.txt", "/S=/a;/b"}},
      {"exclusions without search folders", [](auto& a) { a.FExcludeFolders = "/x"; }, 9,
       {project, "/A-", "/FA", "/CD11W32", "/X=/x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // One fake serves all cases. Without the reset the calls would add up and the check for
    // exactly one call would fail from the second case on.
    Tool->Reset();
    Options->SetPALVersion(c.PALVersion);
    auto a = Action();
    // The defaults case has a null Setup; calling an empty std::function would throw
    // bad_function_call.
    if (c.Setup) c.Setup(*a);
    EXPECT_TRUE(Run(a)) << Dump();
    // A fatal check, because the next lines index the first call.
    ASSERT_EQ(Tool->Calls().size(), 1u) << Dump();
    EXPECT_EQ(Tool->Calls()[0].Args, c.Args);
    EXPECT_EQ(Tool->Calls()[0].Cwd, Ide / "pal");
  }
}

// Checks the logged text itself, since the split arguments of the other test no longer show the
// quotes. The project and the /S value are quoted, the latter even without a space in it, while
// /R=/r stays bare.
TEST_F(DelphiPascalAnalyser, QuotesInTheCommandLine) {
  auto a = Action();
  a->FReportRoot = "/r";
  a->FSearchFolders = "/s";
  ASSERT_TRUE(Run(a)) << Dump();
  // The / operator binds tighter than +, so the project path is joined to the folder first and
  // then added to the text.
  EXPECT_TRUE(Logged("Pascal Analyzer Command = " + Tool->Path() + " \"" + Ide / "my src/App.pap" +
                         "\" /A- /FA /CD11W32 /R=/r /S=\"/s\"",
                     TStatusTag::Information))
      << Dump();
}

// A project that expands to nothing fails the list, but only after every other switch.
TEST_F(DelphiPascalAnalyser, AnEmptyProjectFailsAfterTheOtherSwitches) {
  Define("NOTHING", "");
  auto a = Action();
  a->FProjectFile = "%NOTHING%";
  a->FQuiet = true;
  // GetCommandLine is called directly between StartAction and EndAction instead of through Run, so
  // that both its false result and the partly filled builder can be examined.
  auto builder = NewCommandLineBuilder();
  Context = std::make_shared<Orvel::Testing::TRecordingContext>();
  a->StartAction(Context);
  EXPECT_FALSE(a->GetCommandLine(*builder));
  a->EndAction(false);
  // The project would come first, as in the other tests. Here its place is empty, yet /A-, /FA, /Q
  // and /CD11W32 are all present.
  EXPECT_EQ(builder->GetAsString(), "/A- /FA /Q /CD11W32");
}

TEST_F(DelphiPascalAnalyser, OnlyExitCode99Fails) {
  struct TCase {
    int Code;
    // 1 and 98 pass although they are not zero; the boundary lies between 98 and 99.
    bool Ok;
  } cases[] = {{0, true}, {1, true}, {98, true}, {99, false}};
  for (const auto& c : cases) {
    Tool->SetExitCode(c.Code);
    auto a = Action();
    EXPECT_EQ(Run(a), c.Ok) << c.Code << "\n" << Dump();
    // With code 99 the success message must be absent although three earlier runs logged it, so
    // this relies on Run starting a new record each time.
    EXPECT_EQ(Logged("Pascal Analyzer successful", TStatusTag::Success), c.Ok) << c.Code;
    EXPECT_EQ(Logged("Pascal Analyzer Error: 99", TStatusTag::Error), !c.Ok) << c.Code;
  }
}

TEST_F(DelphiPascalAnalyser, AMissingPalcmdIsExplained) {
  Options->SetPALLocation(Ide / "nowhere");
  // The folder exists and only the program is absent, so the error comes from the check for the
  // file.
  fs::create_directories(Ide / "nowhere");
  auto a = Action();
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error executing " + Ide / "nowhere/palcmd.exe" + " - file does not exist!", TStatusTag::Error))
      << Dump();
}

TEST(DelphiPascalAnalyserNames, CodesAndDisplayNames) {
  struct TCase {
    TPALCompilerVersion Version;
    // The code is what follows the slash in the compiler switch. It mostly equals the enumerator's
    // name, but cvBP gives CBP and cvD8 gives CD7, the same code as Delphi 7, while its display
    // name remains Delphi 8.
    const char* Code;
    const char* Display;
  } cases[] = {
      {cvBP, "CBP", "Borland Pascal 7 (or earlier)"},
      {cvD8, "CD7", "Delphi 8 for .NET"},
      {cvCD10N, "CD10N", "Delphi 2006 for .NET   (also Turbo Delphi for .NET)"},
      {CD11W, "CD11W", "Delphi 2007 for Win32"},
      {CXDXE3OSX, "CXDXE3OSX", "Delphi XE3 for OSX"},
      {CDXE7IOSDEV, "CDXE7IOSDEV", "Delphi XE7 for iOS Device"},
      {CDXE8IOSDEV, "CDXE8IOSDEV", "Delphi XE8 for iOS Device 32-bits"},
      {CD102OSX, "CD102OSX", "Delphi 10.2 for OSX"},
      {CD103OSX, "CD103OSX", "Delphi 10.3 for OSX 32-bits"},
      {CD103ANDROID, "CD103ANDROID", "Delphi 10.3 for Android 32-bits"},
      {CD104ANDROID64, "CD104ANDROID64", "Delphi 10.4 for Android 64-bits"},
      {CD11W32, "CD11W32", "Delphi 11 for Win32"},
      {CD11OSXARM64, "CD11OSXARM64", "Delphi 11 for OSX ARM 64-bits"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PalCompilerToString(c.Version), c.Code) << EnumName(c.Version);
    EXPECT_EQ(PalCompilerDisplayName(c.Version), c.Display) << EnumName(c.Version);
  }
}

} // namespace
