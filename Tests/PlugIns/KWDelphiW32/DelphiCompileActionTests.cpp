// The compile action end to end over a fake compiler: the command line it starts, the project
// settings file it picks, the files it changes and puts back, and what it reads from the output.
#include <sys/stat.h>

#include <functional>
#include <sstream>

#include "DelphiActionSupport.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Packages/KWDelphiW32/KWDelphi.h"
#include "Support/TestScriptEngine.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using Orvel::Testing::TFakeTool;
namespace fs = std::filesystem;

namespace {

// Runs the compile action against a fake compiler and checks the arguments, the files and the log
// it leaves. A test installs an IDE, which defines the compiler variables, puts the fake at the
// path such a variable holds, builds an action and runs it with a recording context. That order
// matters, because the fake's place is read from the variable. Files the action removes or
// restores afterwards are captured by the fake during its run and compared from there. Event tests
// add a small script language, so that scripts can change parameters while the action runs.
class DelphiCompile : public TDelphiActionTest {
protected:
  // "<tmp>/Pro j/App.<ext>" with a minimal source.
  std::string Project(const std::string& ext = ".dpr", const std::string& text = "program App;\nbegin\nend.\n") {
    // The folder name contains a space on purpose: the project path must still reach the compiler
    // as one argument.
    return Ide.WriteFile("Pro j/App" + ext, text);
  }
  // A compile action on the project for the version and platform, without resources.
  std::shared_ptr<TDelphiCompilerAction> Action(const std::string& project, TCompilerVersion v, TPlatform p = Win32) {
    // What isn't set here keeps the action's defaults, which the command line tests rely on: build
    // all ("/B") and quiet output ("/Q").
    auto a = Make<TDelphiCompilerAction>();
    a->FProjectFile = project;
    a->SetDelphiVersion(v);
    a->SetPlatform(p);
    a->FRegenerateResource = false;
    return a;
  }
  // The fake under the name the action's compiler variable gives.
  std::unique_ptr<TFakeTool> Compiler(const std::string& variable) {
    // The variable holds the full path of the compiler, split here into folder and program name.
    // It must already exist, through Install or Define, since Value doesn't check for a missing
    // variable.
    fs::path path = Value(variable);
    return std::make_unique<TFakeTool>(path.parent_path(), path.filename().string());
  }
  static std::string Cfg(const std::string& project) { return fs::path(project).replace_extension(".cfg").string(); }
};

TEST_F(DelphiCompile, TheCommandLineAndTheCompilerChoice) {
  struct TCase {
    const char* Name;
    TCompilerVersion Version;
    TPlatform Platform;
    const char* Variable;
    std::function<void(TDelphiCompilerAction&)> Setup;
    std::vector<std::string> Args; // the project path stands for "P"
    // A text here turns the case into a refusal: the action must fail with this message and never
    // start the fake.
    std::string Error;             // instead of a run
  } cases[] = {
      {"plain Win64", Delphi11, Win64, "DELPHI11WIN64", nullptr, {"/B", "P", "/Q"}, ""},
      {"make", Delphi11, Win64, "DELPHI11WIN64", [](auto& a) { a.FBuildAll = false; }, {"/M", "P", "/Q"}, ""},
      {"verbose", Delphi7, Win32, "DELPHI7", [](auto& a) { a.FVerboseOutput = true; }, {"/B", "P"}, ""},
      {"no config from XE2", DelphiXE2, Win32, "DELPHIXE2WIN32", [](auto& a) { a.SetNoConfig(true); },
       {"--no-config", "/B", "P", "/Q"}, ""},
      {"no config before XE2", DelphiXE, Win32, "DELPHIXE", [](auto& a) { a.SetNoConfig(true); }, {"/B", "P", "/Q"}, ""},
      {"extra options are arguments", Delphi11, Win32, "DELPHI11WIN32", [](auto& a) { a.FExtraCommandline = "-$D- -V"; },
       {"/B", "P", "-$D-", "-V", "/Q"}, ""},
      {"FastDCC on OSX64", Delphi11, OSX64, "DELPHI11OSX64", [](auto& a) { a.FUseFastDCCCompiler = true; }, {},
       "FastDCC only supported on Win32 & Win64 Platforms"},
      {"FastDCC on Win32", Delphi11, Win32, "DELPHI11WIN32",
       [](auto& a) {
         // Only the ordinary compiler's fake exists, so this case also shows that a missing
         // FastDCC is an error and not a reason to fall back to the ordinary compiler.
         a.FUseFastDCCCompiler = true;
         a.FFastDCCOptions = "--fast";
       },
       {}, "FastDCC command-line compiler not found. Please make sure you have specified the correct Delphi compiler "
           "version and that FastDCC is correctly installed for that version."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Versions repeat in the table. Define overwrites the default of an existing variable, so
    // installing Delphi 11 again refreshes its values instead of adding duplicates.
    Install(c.Version);
    std::string project = Project();
    auto tool = Compiler(c.Variable);
    auto a = Action(project, c.Version, c.Platform);
    if (c.Setup) c.Setup(*a);
    bool ok = Run(a);
    if (!c.Error.empty()) {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
      EXPECT_TRUE(tool->Calls().empty());
      continue;
    }
    EXPECT_TRUE(ok) << Dump();
    auto calls = tool->Calls();
    ASSERT_EQ(calls.size(), 1u) << Dump();
    std::vector<std::string> expected = c.Args;
    // Only an element that is exactly "P" is replaced, so {"/B", "P", "/Q"} becomes "/B", the
    // project path and "/Q".
    std::replace(expected.begin(), expected.end(), std::string("P"), project);
    EXPECT_EQ(calls[0].Args, expected);
    // The compiler must start in the project's folder, whatever the folder of the test process is.
    EXPECT_EQ(calls[0].Cwd, fs::path(project).parent_path().string());
  }
}

// A compiler missing from an installed IDE, or an IDE that is not installed (no variables at all),
// is the not-found text; the compiler is named only once it is found.
TEST_F(DelphiCompile, AMissingCompilerIsNamed) {
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "installed" : "not installed");
    if (installed) Install(Delphi11);
    // The second pass asks for Delphi 7 because the first one has already defined Delphi 11's
    // variables in the shared namespace. The first pass installs the IDE but puts no fake compiler
    // into it.
    auto a = Action(Project(), installed ? Delphi11 : Delphi7, Win64);
    EXPECT_FALSE(Run(a));
    EXPECT_FALSE(LoggedStarting("Compiler selected is : ", TStatusTag::Information)) << Dump();
    EXPECT_TRUE(Logged("Delphi compiler not found. Please make sure you have specified the correct Delphi compiler version",
                       TStatusTag::Error))
        << Dump();
    EXPECT_FALSE(LoggedStarting("Please report this error", TStatusTag::Error)) << Dump();
  }
  // The counterpart: with the fake in place the same kind of action succeeds and names the
  // compiler, so the failures above come from the missing program alone.
  Install(Delphi11);
  auto tool = Compiler("DELPHI11WIN64");
  EXPECT_TRUE(Run(Action(Project(), Delphi11, Win64))) << Dump();
  EXPECT_TRUE(Logged("Compiler selected is : " + Value("DELPHI11WIN64"), TStatusTag::Information)) << Dump();
}

// Each version reads its own kind of settings file beside the project.
TEST_F(DelphiCompile, TheSettingsFileFollowsTheVersion) {
  struct TCase {
    TCompilerVersion Version;
    const char* Variable;
    std::string Expected;
  } cases[] = {{Delphi7, "DELPHI7", "-D\"FROM_DOF\""}, {Delphi2006, "DELPHI2006", "-D\"FROM_BDSPROJ\""}};
  // Both settings files lie beside the same project with different conditionals, so the define
  // that reaches the cfg tells which file was read.
  std::string project = Project();
  Ide.WriteFile("Pro j/App.dof", "[Directories]\nConditionals=FROM_DOF\n");
  Ide.WriteFile("Pro j/App.bdsproj", "<BorlandProject><Delphi.Personality><Directories><Directories Name=\"Conditionals\">"
                                     "FROM_BDSPROJ</Directories></Directories></Delphi.Personality></BorlandProject>");
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.Version));
    Install(c.Version);
    auto tool = Compiler(c.Variable);
    // The generated cfg doesn't outlive the run, so the fake has to keep a copy while it is being
    // "compiled" with.
    tool->KeepFiles({Cfg(project)});
    auto a = Action(project, c.Version);
    // Only the directories group is loaded from the project; the conditionals belong to it in both
    // file formats.
    a->SetUseProjectSettings(SettingBit(usDirectories));
    ASSERT_TRUE(Run(a)) << Dump();
    std::string cfg = tool->KeptFile("App.cfg");
    // With the line end included in the search, a longer define that merely starts the same way
    // doesn't match.
    EXPECT_NE(cfg.find(c.Expected + "\r\n"), std::string::npos) << cfg;
  }
}

TEST_F(DelphiCompile, TheLegacyVersionNumber) {
  auto a = Make<TDelphiCompilerAction>();
  a->SetCompilerVersion(31);
  EXPECT_EQ(a->GetDelphiVersion(), Delphi10Berlin);
  a->SetCompilerVersion(37);
  EXPECT_EQ(a->GetDelphiVersion(), Delphi13);
  EXPECT_EQ(a->GetCompilerVersion(), 37);
  // A number that is refused must leave the version set before it in place, here Delphi13 from 37.
  EXPECT_THROW(a->SetCompilerVersion(-1), Exception);
  EXPECT_EQ(a->GetDelphiVersion(), Delphi13);
}

// ---- Files the action changes --------------------------------------------------------------------

TEST_F(DelphiCompile, AConfigurationFileThatWasThereComesBackAfterAFailure) {
  Install(Delphi7);
  std::string project = Project();
  std::string cfg = Ide.WriteFile("Pro j/App.cfg", "-Dmine\r\n");
  ::chmod(cfg.c_str(), 0444);
  auto tool = Compiler("DELPHI7");
  tool->KeepFiles({cfg});
  // The failing exit code sends the action down its error path, where putting the user's file back
  // is easiest to lose.
  tool->SetExitCode(2);
  EXPECT_FALSE(Run(Action(project, Delphi7)));
  EXPECT_NE(tool->KeptFile("App.cfg"), "-Dmine\r\n") << "the compiler reads the generated file";
  EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(cfg), "-Dmine\r\n");
  struct stat st {};
  ASSERT_EQ(::stat(cfg.c_str(), &st), 0);
  // The file began read-only, so restoring its text isn't enough: the permissions must be 0444
  // again. The mask strips the file type bits from st_mode.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  for (const char* left : {"Pro j/App.cfb", "Pro j/App.used"}) EXPECT_FALSE(fs::exists(Ide / left)) << left;
}

// A backup left by an interrupted run is the only copy of the user's file.
TEST_F(DelphiCompile, AStaleBackupStopsTheRunBeforeAnythingIsTouched) {
  Install(Delphi7);
  struct TCase {
    const char* Name;
    const char* Ext;
    // Files that exist before the run. The first case has both the user's cfg and an older backup
    // of it, the second a backup of the package source.
    std::vector<std::pair<std::string, std::string>> Files;
  } cases[] = {{"cfb", ".dpr", {{"App.cfg", "-Dmine\r\n"}, {"App.cfb", "-Dolder\r\n"}}},
               {"bak", ".dpk", {{"App.dpk.bak", "package Old;\r\n"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without this the first case's App.cfb would still be there and could stop the second run
    // before it reached the package backup.
    fs::remove_all(Ide / "Pro j");
    std::string project = Project(c.Ext, "package App;\r\n{$ALIGN 4}\r\nend.\r\n");
    for (const auto& [name, text] : c.Files) Ide.WriteFile("Pro j/" + name, text);
    auto tool = Compiler("DELPHI7");
    auto a = Action(project, Delphi7);
    // Needed for the "bak" case: the package source is backed up only when the action is going to
    // rewrite it.
    a->FUpdatePackageSource = true;
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(tool->Calls().empty()) << Dump();
    for (const auto& [name, text] : c.Files) {
      EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(Ide / ("Pro j/" + name)), text) << name;
      // App.cfg asks for an error starting with "--> The backup "; for the other names any error
      // starting with "--> " will do. The package case reports through the second text instead.
      EXPECT_TRUE(LoggedStarting(std::string("--> ").append(name == "App.cfg" ? "The backup " : ""), TStatusTag::Error) ||
                  LoggedStarting("Error updating package source : the backup ", TStatusTag::Error))
          << Dump();
    }
    // The source holds an {$ALIGN 4} line that the package update can rewrite, so an unchanged
    // text shows that the run stopped before the update.
    EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(project), "package App;\r\n{$ALIGN 4}\r\nend.\r\n");
  }
}

TEST_F(DelphiCompile, APackageSourceIsRewrittenForTheCompileOnly) {
  Install(Delphi7);
  const std::string source = "package App;\r\n{$ALIGN 4}\r\n{$A8}\r\n{$RANGECHECKS ON}\r\nrequires rtl;\r\nend.\r\n";
  std::string project = Project(".dpk", source);
  auto tool = Compiler("DELPHI7");
  tool->CopyArgumentFiles("");
  // The source is put back after the compile, so only a copy taken during it shows what the
  // compiler was given.
  tool->KeepFiles({project});
  auto a = Action(project, Delphi7);
  a->FUpdatePackageSource = true;
  // fa2 turns {$ALIGN 4} into {$ALIGN 2}. The short form {$A8} stays as it is, and {$RANGECHECKS
  // ON} becomes OFF because the action's option, not the source, decides.
  a->Options()->SetRecordFieldAlign(fa2);
  ASSERT_TRUE(Run(a)) << Dump();
  const std::string rewritten = "package App;\r\n{$ALIGN 2}\r\n{$A8}\r\n{$RANGECHECKS OFF}\r\nrequires rtl;\r\nend.\r\n";
  EXPECT_EQ(tool->KeptFile("App.dpk"), rewritten);
  EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(project), source);
  // Three files, three outcomes: the source has its old text again, the rewritten text stays
  // beside it as ".modified", and the backup is gone.
  EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(project + ".modified"), rewritten);
  EXPECT_FALSE(fs::exists(project + ".bak"));
}

// The configuration file is written in the ANSI code page; a line it cannot hold is refused
// instead of being written with "?" in its place.
TEST_F(DelphiCompile, ALineTheCodePageCannotHoldFailsTheConfigurationFile) {
  Install(Delphi7);
  std::string project = Project();
  auto tool = Compiler("DELPHI7");
  auto a = Action(project, Delphi7);
  // The two bytes are a Greek capital omega in UTF-8, a character Windows-1252 doesn't have.
  a->Options()->SetConditionals("\xCE\xA9MEGA");
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Error creating cfg file : " + Cfg(project), TStatusTag::Error)) << Dump();
  EXPECT_TRUE(tool->Calls().empty());
  // The refusal must not leave a partly written cfg behind, since a later run would take it for
  // the user's own file.
  EXPECT_FALSE(fs::exists(Cfg(project)));
  // The bytes after "CAF" are a capital E with acute accent, which Windows-1252 does have. The
  // same action runs again, so the failed run must not have left anything in it that blocks a new
  // one.
  a->Options()->SetConditionals("CAF\xC3\x89");
  EXPECT_TRUE(Run(a)) << "a character of Windows-1252 is fine\n" << Dump();
}

// ---- Output --------------------------------------------------------------------------------------

TEST_F(DelphiCompile, WhatTheOutputCounts) {
  Install(Delphi11);
  std::string project = Project();
  struct TCase {
    const char* Name;
    // Pieces of standard output, written one after another; Errors is what goes to standard error.
    std::vector<std::string> Chunks;
    std::string Errors;
    int ExitCode;
    bool WarningsAsError;
    // Expected counts, with -1 for a line count that isn't checked. A message counts only with its
    // position in parentheses and a known word: "Fehler" is an error, "Erreur" is not, though that
    // run still fails through its exit code. A line on standard error adds an error without
    // failing a run that exits with 0. Of two summaries the last one wins: 100 lines, then 12,
    // gives 12.
    int Warnings, Hints, ErrorCount, Lines;
    bool Ok;
  } cases[] = {
      {"a hint", {"Unit1.pas(30) Hint: H2164 Variable 'x' is declared but never used\r\n"}, "", 0, false, 0, 1, 0, -1, true},
      {"no parenthesis", {"Unit1.pas Hint: H2164 nothing\n"}, "", 0, false, 0, 0, 0, -1, true},
      {"German error", {"Unit1.pas(3) Fehler: E2003 Undeklarierter Bezeichner\n"}, "", 1, false, 0, 0, 1, -1, false},
      {"French error", {"Unit1.pas(3) Erreur: E2003 Identificateur non d\xC3\xA9" "clar\xC3\xA9\n"}, "", 1, false, 0, 0, 0, -1, false},
      {"French warning and German hint",
       {"A.pas(1) Avertissement: W1000 x\r\nB.pas(2) Hinweis: H2077 y\r\n"}, "", 0, false, 1, 1, 0, -1, true},
      {"standard error", {}, "note: something\n", 0, false, 0, 0, 1, -1, true},
      {"summaries in chunks", {"100 lines, 0.1 seconds\n", "12 lines, 0.2 seconds, 10 bytes code\r\n"}, "", 0, false,
       0, 0, 0, 12, true},
      {"exit 2 with warnings", {"A.pas(1) Warning: W1000 x\n"}, "", 2, true, 1, 0, 0, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto tool = Compiler("DELPHI11WIN64");
    tool->Reset();
    tool->SetOutputChunks(c.Chunks);
    tool->SetErrors(c.Errors);
    tool->SetExitCode(c.ExitCode);
    auto a = Action(project, Delphi11, Win64);
    a->FWarningsAsError = c.WarningsAsError;
    EXPECT_EQ(Run(a), c.Ok) << Dump();
    EXPECT_EQ(a->GetWarningCount(), c.Warnings);
    EXPECT_EQ(a->GetHintCount(), c.Hints);
    EXPECT_EQ(a->GetErrorCount(), c.ErrorCount);
    if (c.Lines >= 0) {
      EXPECT_EQ(a->GetLineCount(), c.Lines);
    }
    if (!c.Errors.empty()) {
      // The log holds lines without their line end, so the final "\n" is cut off before comparing.
      EXPECT_TRUE(Logged(c.Errors.substr(0, c.Errors.size() - 1), TStatusTag::Error)) << Dump();
    }
    EXPECT_FALSE(Logged("WarningsAsError set and Warnings found.", TStatusTag::Error)) << "checks apply to exit code 0 only";
    // Metrics go out for failed compiles too: the German case exits with 1 and still reports its
    // warnings.
    EXPECT_TRUE(HasEvent("metric Compiler.Warnings=" + std::to_string(c.Warnings))) << Dump();
  }
}

TEST_F(DelphiCompile, HintsAsErrorFailsACleanCompile) {
  Install(Delphi11);
  auto tool = Compiler("DELPHI11WIN64");
  // The compiler itself reports no error here; the one hint is all that can fail the run. The
  // summary ends in a full stop, and its 12 lines must still be read.
  tool->SetOutput("Unit1.pas(30) Hint: H2164 Variable 'x' is declared but never used\r\n12 lines, 0.5 seconds.\r\n");
  auto a = Action(Project(), Delphi11, Win64);
  a->FHintsAsError = true;
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("-----------------------", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Logged("HintsAsError set and Hints found.", TStatusTag::Error)) << Dump();
  // All four metrics are expected although the run ends as a failure, including those that are
  // zero.
  for (const char* metric : {"metric Compiler.Warnings=0", "metric Compiler.Hints=1", "metric Compiler.Errors=0",
                             "metric Compiler.Lines=12"})
    EXPECT_TRUE(HasEvent(metric)) << metric << "\n" << Dump();
}

} // namespace

namespace {

// C++Builder versions have no settings loader and no version filer: what needs one fails with a
// clear error, what only may use one is skipped.
TEST_F(DelphiCompile, CBuilderVersionsWithoutLoaderOrFiler) {
  std::string project = Project();
  Ide.WriteFile("Pro j/App.dof", "[Version Info]\nIncludeVerInfo=1\nBuild=1\n");
  TFakeTool tool(Ide / "bcb6/bin", "dcc32.exe");
  // There is no IDE installation for this version in the test, so the compiler variable is defined
  // by hand and points at the fake.
  Define("BCB6DCC", tool.Path());
  struct TCase {
    const char* Name;
    std::function<void(TDelphiCompilerAction&)> Setup;
    std::string Error;
  } cases[] = {
      {"settings", [](auto& a) { a.SetUseProjectSettings(SettingBit(usDirectories)); },
       "Error loading settings from project : C++ Builder 6 projects have no settings loader"},
      {"version numbers", [](auto& a) { a.FUseVersionFromDOF = true; },
       "C++ Builder 6 projects keep no version information that can be read"},
      {"write-back skipped",
       [](auto& a) {
         // Together these ask for the raised build number to be written into the dof. With no
         // filer for the version that step is left out, and the compile still succeeds.
         a.SetVIIncludeVerInfo(true);
         a.SetAutoIncBuild(true);
         a.SetUpdateDofFile(true);
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto a = Action(project, BCB6);
    c.Setup(*a);
    // A case without an error text must succeed, one with a text must fail.
    EXPECT_EQ(Run(a), c.Error.empty()) << Dump();
    if (!c.Error.empty()) {
      EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
    }
  }
  // A write-back would have turned Build=1 into Build=2, so the identical text shows that it never
  // took place.
  EXPECT_EQ(KWTest::TDelphiIDEFixture::ReadFile(Ide / "Pro j/App.dof"), "[Version Info]\nIncludeVerInfo=1\nBuild=1\n");
  auto a = Action(project, BCB6);
  // Called directly, outside a run, the missing loader reaches the caller as an exception instead
  // of a log line.
  EXPECT_THROW(a->ReloadPackageList(), Exception);
}

} // namespace

namespace {

TEST_F(DelphiCompile, TheDelphi5WorkAroundAndTheEurekaLogCompiler) {
  std::string project = Project();
  Install(Delphi5);
  auto d5 = Compiler("DELPHI5");
  auto a = Action(project, Delphi5);
  a->FWorkAroundD5Bug = true;
  ASSERT_TRUE(Run(a)) << Dump();
  auto calls = d5->Calls();
  ASSERT_EQ(calls.size(), 2u);
  // The workaround compiles a second time, and that second pass is a make ("/M") even though the
  // action builds all by default.
  EXPECT_EQ(calls[1].Args, (std::vector<std::string>{"/M", project, "/Q"}));
  EXPECT_TRUE(Logged("Working around D5 Compiler Bug", TStatusTag::Information)) << Dump();

  Install(DelphiXE2);
  fs::path dcc64 = Value("DELPHIXE2WIN64");
  // The EurekaLog compiler is looked for in the folder of the platform's own compiler. No fake is
  // made for dcc64 itself: ecc32.exe is started in its place and learns the real compiler's path
  // from --el_compiler.
  TFakeTool ecc(dcc64.parent_path(), "ecc32.exe");
  auto el = Action(project, DelphiXE2, Win64);
  el->FUseEurekaLogCompiler = true;
  el->FEurekalogVerboseLogging = true;
  ASSERT_TRUE(Run(el)) << Dump();
  ASSERT_EQ(ecc.Calls().size(), 1u);
  EXPECT_EQ(ecc.Calls()[0].Args,
            (std::vector<std::string>{"/B", project, "/Q", "--el_compiler=" + dcc64.string(), "--el_verbose"}));
}

} // namespace

namespace {

// The context stands in for the script engine: the event's script sets its parameter.
TEST_F(DelphiCompile, ASkippedCompileSendsNoMetrics) {
  Install(Delphi7);
  std::string project = Project();
  auto tool = Compiler("DELPHI7");
  auto a = Action(project, Delphi7);
  a->GetScriptByName("OnBeforeCompile")->SetScript("SkipCompile = true");
  // Run creates its own context, which would lose the script handler, so the start, execute and
  // end steps are written out here.
  Context = std::make_shared<Orvel::Testing::TRecordingContext>();
  Context->OnExecuteScript = [](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant&) {
    // The script text isn't interpreted. The handler sets the parameter on the action's own script
    // object, where the action looks for it after the event.
    action->GetScriptByName(name)->GetParams()->GetParamByName("SkipCompile")->SetValue(Variant(true));
    return true;
  };
  a->StartAction(Context);
  EXPECT_TRUE(a->DoExecute());
  a->EndAction(true);
  // A skip is a success to the caller, so only the status tells it from a real compile.
  EXPECT_EQ(a->GetActionStatus(), bsSkipped);
  EXPECT_TRUE(Logged("Compile Skipped due to OnBeforeCompile script", TStatusTag::Information)) << Dump();
  // A metric of zero would look like a compile without warnings, so nothing may be sent at all.
  EXPECT_FALSE(HasEvent("metric Compiler.Warnings=0")) << Dump();
  EXPECT_TRUE(tool->Calls().empty());
  EXPECT_FALSE(fs::exists(Cfg(project)));
}

} // namespace

namespace {

// "DelphiTestLang": the test language with what the compile action's events hand over. Besides
// "Name=true|false" a statement may be "Name=<number>" or "Name.Add(<line>)", which calls Add on
// the object the parameter holds.
class TDelphiEventEngine : public KWTest::TTestScriptEngine {
public:
  static const TClassInfo& StaticClassInfo() {
    return KWTest::HeaderEngineClassInfo<TDelphiEventEngine, KWTest::TTestScriptEngine>("TDelphiEventEngine");
  }
  const TClassInfo& ClassType() const override { return StaticClassInfo(); }
  static std::string EngineLanguage() { return "DelphiTestLang"; }

  // Runs the statements in order, split at ";", so an added line can't contain one. An empty
  // script does nothing and succeeds. An unknown parameter stops the run with a message and false,
  // after the earlier statements have taken effect; a parameter without an object throws.
  bool ExecuteScript(const std::string& scriptName, Variant&, const std::string&, std::string& errorMessage) override {
    auto params = GetAction()->GetScriptByName(scriptName)->GetParams();
    std::stringstream text(GetAction()->GetScriptByName(scriptName)->GetScript());
    for (std::string part; std::getline(text, part, ';');) {
      const std::string statement = Trim(part);
      const size_t add = statement.find(".Add("), eq = statement.find('=');
      // A search that finds nothing gives npos, the largest size_t, so the smaller of the two
      // positions ends the name. With "-Da=b" inside an Add call, the "=" comes after ".Add(" and
      // doesn't disturb it.
      auto param = params->GetParamByName(Trim(statement.substr(0, std::min(add, eq))));
      if (!param) {
        errorMessage = "unknown parameter in " + statement;
        return false;
      }
      if (add != std::string::npos) {
        auto list = std::dynamic_pointer_cast<IDispatch>(param->GetValue().AsInterface());
        if (!list) throw Exception(param->GetName() + " holds no object");
        // Cuts out what lies between ".Add(" and the closing parenthesis. For
        // "CFGStrings.Add(-DFROM_SCRIPT)", 29 characters with add at 10, it takes 13 characters
        // from position 15: "-DFROM_SCRIPT".
        DispatchCall(*list, "Add", {Variant(statement.substr(add + 5, statement.size() - add - 6))});
      } else {
        const std::string value = Trim(statement.substr(eq + 1));
        param->SetValue(value == "true" ? Variant(true) : value == "false" ? Variant(false) : Variant(StrToInt(value)));
      }
    }
    return true;
  }
};

// The events run through the script provider's engine for their language, as the runner runs them.
class DelphiCompileEvents : public DelphiCompile {
protected:
  // This hides the base class's function of the same name, so that one has to be called explicitly
  // to initialise the core before the engine is registered.
  static void SetUpTestSuite() {
    DelphiCompile::SetUpTestSuite();
    TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TDelphiEventEngine>());
  }
  // Does what Run does, but with a context that passes events on to a script engine. The handler
  // must be in place before StartAction hands the context over.
  bool RunWithEvents(const std::shared_ptr<TDelphiCompilerAction>& a) {
    Context = std::make_shared<Orvel::Testing::TRecordingContext>();
    Context->OnExecuteScript = [](const std::shared_ptr<IKWAction>& action, const std::string& name, Variant& result) {
      // The language set on the event's script picks the engine; a language without an engine
      // makes the event fail.
      auto engine = TCoreScripting::Provider()->GetScriptEngine(action->GetScriptByName(name)->GetScriptLanguage(), false);
      if (!engine) return false;
      // The engine finds script and parameters through its action, so it is attached before the
      // call and detached again before the engine goes back to the provider.
      engine->SetAction(action);
      std::string error;
      const bool ok = engine->ExecuteScript(name, result, "", error);
      engine->SetAction(nullptr);
      TCoreScripting::Provider()->ReleaseScriptEngine(engine, true);
      return ok;
    };
    a->StartAction(Context);
    const bool result = a->DoExecute();
    a->EndAction(result);
    return result;
  }
};

TEST_F(DelphiCompileEvents, TheEventsSteerTheRun) {
  const struct {
    const char* Name;
    const char* Event;
    const char* Script;
    int ExitCode;
    bool Succeeds;
    // Succeeds is the action's result after the script had its say, and Compiles tells whether the
    // fake was started. With exit code 1 and CompilerResult=0 the run succeeds; with exit code 0
    // and CompilerResult=2 it fails.
    bool Compiles;
  } cases[] = {
      {"skipped", "OnBeforeCompile", "SkipCompile=true", 0, true, false},
      {"not skipped", "OnBeforeCompile", "SkipCompile=false", 0, true, true},
      {"a failure forgiven", "OnAfterCompile", "CompilerResult=0", 1, true, true},
      {"a success refused", "OnAfterCompile", "CompilerResult=2", 0, false, true},
      {"a line added to the cfg", "OnCFGGenerated", "CFGStrings.Add(-DFROM_SCRIPT)", 0, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Install(Delphi7);
    const std::string project = Project();
    // Written anew for each case, because a successful compile changes the build number in it.
    Ide.WriteFile("Pro j/App.dof", "[Version Info]\nIncludeVerInfo=1\nAutoIncBuild=1\nMajorVer=1\nBuild=4\n");
    auto tool = Compiler("DELPHI7");
    tool->SetExitCode(c.ExitCode);
    tool->KeepFiles({Cfg(project)});
    auto a = Action(project, Delphi7);
    a->FUseVersionFromDOF = true;
    a->SetVIIncludeVerInfo(true);
    a->SetAutoIncBuild(true);
    a->SetUpdateDofFile(true);
    auto script = a->GetScriptByName(c.Event);
    script->SetScriptLanguage("DelphiTestLang");
    script->SetScript(c.Script);

    EXPECT_EQ(RunWithEvents(a), c.Succeeds) << Dump();
    EXPECT_EQ(tool->Calls().size(), c.Compiles ? 1u : 0u);
    EXPECT_FALSE(fs::exists(Cfg(project))) << "the generated cfg is removed";
    const std::string dof = KWTest::TDelphiIDEFixture::ReadFile(Ide / "Pro j/App.dof");
    // Build 4 becomes 5 only after a compile that counts as a success. A skipped one and one
    // refused by its script both leave 4, while the forgiven failure raises it.
    EXPECT_EQ(dof.find("Build=5") != std::string::npos, c.Succeeds && c.Compiles) << dof;
    if (c.Succeeds && !c.Compiles) {
      EXPECT_EQ(a->GetActionStatus(), bsSkipped);
      EXPECT_TRUE(Logged("Compile Skipped due to OnBeforeCompile script", TStatusTag::Information)) << Dump();
      EXPECT_FALSE(HasEvent("metric Compiler.Warnings=0")) << "no metrics";
    }
    if (std::string(c.Event) == "OnCFGGenerated") {
      // Line ends on both sides show that the script's text became a line of its own. The event
      // therefore has to come before the cfg is written for the compiler.
      EXPECT_NE(tool->KeptFile("App.cfg").find("\r\n-DFROM_SCRIPT\r\n"), std::string::npos) << tool->KeptFile("App.cfg");
    }
  }
}

} // namespace
