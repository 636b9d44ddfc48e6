// The resource compiler action over fake resource compilers of an IDE installation.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "DelphiActionSupport.h"
#include "Packages/KWDelphiW32/KWBorlandResourceCompiler.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using Orvel::Testing::TFakeTool;
namespace fs = std::filesystem;

namespace {

// Builds an installation folder on disk and actions that use it. No compiler is placed there; each
// test adds the one it needs, so a missing tool can be tested too.
class DelphiResourceCompilerAction : public TDelphiActionTest {
protected:
  // An installation root for the version, named by its "...DIR" variable.
  std::string Root(TCompilerVersion v) {
    std::string root = Ide / ("ide/" + EnumName(v));
    fs::create_directories(root + "/bin");
    fs::create_directories(root + "/bin64");
    // This variable is how the action finds the installation: Delphi2009 becomes DELPHI2009DIR.
    Define(CompilerVersionToVariablePrefixForTest(v) + "DIR", root);
    return root;
  }
  static std::string CompilerVersionToVariablePrefixForTest(TCompilerVersion v) {
    // Any version not named here gets the Delphi 11 prefix, so a test for a further version needs
    // its own branch.
    return v == Delphi2009 ? "DELPHI2009" : v == Delphi13 ? "DELPHI13" : "DELPHI11";
  }
  std::shared_ptr<TBorlandResourceCompilerAction> Action(int version, TResCompiler compiler, const std::string& script) {
    auto a = Make<TBorlandResourceCompilerAction>();
    a->FCompilerVersion = version;
    a->FResCompiler = compiler;
    a->FScriptFile = script;
    return a;
  }
};

TEST_F(DelphiResourceCompilerAction, TheToolAndItsArguments) {
  struct TCase {
    const char* Name;
    TCompilerVersion Version;
    TResCompiler Compiler;
    // The tool expected to run, relative to the root. It can differ from the one asked for:
    // Delphi2009 with rc runs brcc32.exe.
    const char* Tool;
    std::function<void(TBorlandResourceCompilerAction&)> Setup;
    std::vector<std::string> Args; // "S" stands for the script
  } cases[] = {
      {"before 2010 always brcc32", Delphi2009, rc, "bin/brcc32.exe", [](auto& a) { a.FEnableMBCS = true; }, {"-m", "S"}},
      {"cgrc of Delphi 13 names resinator", Delphi13, cgrc, "bin/cgrc.exe", nullptr, {"-=", "..\\bin64\\resinator.exe", "S"}},
      {"rc takes no -m", Delphi11, rc, "bin/rc.exe",
       [](auto& a) {
         a.FEnableMBCS = true;
         a.FVerboseOutput = true;
       },
       {"-v", "S"}},
      {"resinator takes no -m", Delphi11, resinator, "bin64/resinator.exe", [](auto& a) { a.FEnableMBCS = true; }, {"S"}},
      {"blank include path, blank output", Delphi11, brcc32, "bin/brcc32.exe",
       [](auto& a) {
         // Spaces alone count as no include path, so no -i appears.
         a.FIncludePath = "   ";
         // A blank output name still leaves a bare -fo, unlike the blank include path.
         a.FOutputFileName = "  ";
         a.FExtraParams = "-x1 -x2";
       },
       {"-fo", "-x1", "-x2", "S"}},
      {"include path and output", Delphi11, cgrc, "bin/cgrc.exe",
       [](auto& a) {
         a.FIncludePath = "/inc dir";
         a.FOutputFileName = "/out/App.res";
       },
       {"-i/inc dir", "-fo/out/App.res", "S"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string root = Root(c.Version);
    std::string script = Ide.WriteFile("src/my res.rc", "1 RCDATA { 1 }\n");
    fs::path tool = root + "/" + c.Tool;
    // Only the expected tool exists in the installation, so an action that chose another one would
    // fail to run.
    TFakeTool fake(tool.parent_path(), tool.filename().string());
    fake.SetOutput("compiled\n");
    // The script name is passed in quotes. The expected argument and working folder are without
    // them, so the action has to strip them.
    auto a = Action(c.Version, c.Compiler, "\"" + script + "\"");
    if (c.Setup) c.Setup(*a);
    EXPECT_TRUE(Run(a)) << Dump();
    auto calls = fake.Calls();
    ASSERT_EQ(calls.size(), 1u) << Dump();
    std::vector<std::string> expected = c.Args;
    // Replaces only elements that are exactly "S"; switches containing that letter are untouched.
    std::replace(expected.begin(), expected.end(), std::string("S"), script);
    EXPECT_EQ(calls[0].Args, expected);
    EXPECT_EQ(calls[0].Cwd, Ide / "src");
    // The tool writes a bare line feed, and the log is expected to hold CR LF.
    EXPECT_TRUE(Logged("compiled\r\n", TStatusTag::Information)) << Dump();
    // Several cases share the Delphi11 root, so it is removed to keep one case's fake from being
    // found by the next.
    fs::remove_all(root);
  }
}

TEST_F(DelphiResourceCompilerAction, FailuresOfTheRun) {
  std::string root = Root(Delphi11);
  std::string script = Ide.WriteFile("src/app.rc", "");
  auto a = Action(Delphi11, rc, script);
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("rc.exe not found at : " + root + "/bin/rc.exe", TStatusTag::Error)) << Dump();

  // Created only after the first run, which needs the tool to be absent. The same action then runs
  // again and fails through the exit code.
  TFakeTool fake(root + "/bin", "rc.exe");
  fake.SetExitCode(3);
  EXPECT_FALSE(Run(a));

  // A version that is not installed (no root variable) is a setup problem, as an empty root is.
  auto none = Action(Delphi2009, rc, script);
  // The undefined case has to come first, since the variable stays defined once it is set.
  for (bool defined : {false, true}) {
    if (defined) Define("DELPHI2009DIR", "");
    EXPECT_FALSE(Run(none));
    EXPECT_TRUE(Logged("Unable to locate resource compiler", TStatusTag::Error)) << defined << "\n" << Dump();
    EXPECT_FALSE(LoggedStarting("Please report this error", TStatusTag::Error)) << defined << "\n" << Dump();
    EXPECT_FALSE(LoggedStarting("[Expression Error]", TStatusTag::Error)) << defined << "\n" << Dump();
  }
}

// A tool that announces its start through a pipe and then waits: terminating the action ends it.
TEST_F(DelphiResourceCompilerAction, TerminatingTheActionEndsTheTool) {
  std::string root = Root(Delphi11);
  std::string fifo = Ide / "started";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Writing to the pipe blocks until the stopper thread opens it for reading. exec then replaces
  // the shell by sleep, so the process the action started is the one that waits, with no child
  // left behind. Left alone, it would end with code 0 after 60 seconds.
  std::string tool = Ide.WriteFile("ide/Delphi11/bin/rc.exe", "#!/bin/sh\necho started > '" + fifo + "'\nexec sleep 60\n");
  ::chmod(tool.c_str(), 0700);
  auto a = Action(Delphi11, rc, Ide.WriteFile("src/app.rc", ""));
  std::thread stopper([&] {
    // Opening blocks until the script opens its end, so TerminateAction cannot come before the
    // tool is running.
    int fd = ::open(fifo.c_str(), O_RDONLY);
    char buffer[16];
    (void)!::read(fd, buffer, sizeof buffer);
    ::close(fd);
    a->TerminateAction();
  });
  // Not a fatal assertion: returning here would destroy a thread that is still joinable, which
  // ends the whole program.
  EXPECT_FALSE(Run(a));
  stopper.join();
  // The terminated tool's exit code (999) fails the action; its output tells why.
  bool told = false;
  for (const auto& l : Context->Lines()) told = told || l.Text.find("Process Terminated!") != std::string::npos;
  EXPECT_TRUE(told) << Dump();
}

} // namespace
