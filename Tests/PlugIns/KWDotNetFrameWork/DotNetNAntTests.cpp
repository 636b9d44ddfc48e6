// The NAnt action over managed stand-ins for nant.exe that carry the file versions 0.84 and 0.85
// and print the arguments they receive: the framework switch follows the version, properties,
// indentation and targets reach the tool as NAnt reads them, and a password stays out of the log.
#include "Core/Utils/TempFolder.h"
#include "DotNetTestSupport.h"

#include <cstdlib>
#include <map>

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Packages/KWDotNetFrameWork/KWNAnt.h"
#include "Packages/KWDotNetFrameWork/KWNAntOptions.h"

namespace {

// nant.exe of the version, compiled once per process; empty when mcs is missing.
std::string StandIn(const std::string& version) {
  // Failed builds are remembered too, as an empty string, so a machine without a working mcs tries
  // each version once and not for every test.
  static std::map<std::string, std::string> made;
  if (auto found = made.find(version); found != made.end()) return found->second;
  // Static, because the compiled programs are reused by later tests and must outlive the folder of
  // the test that first asked for them.
  static const KWTest::TProcessFolder standIns("kwnant-");
  const fs::path dir = standIns.Path() / version;
  fs::create_directories(dir);
  std::string source = ReadFile(std::string(KW_TEST_FIXTURES_DIR) + "/KWDotNetFrameWork/Tools/NAntStandIn.cs");
  // Replaces every marker, each 9 characters long, searching again from the start each time. This
  // ends only because the version text does not itself contain the marker.
  for (auto at = source.find("@VERSION@"); at != std::string::npos; at = source.find("@VERSION@"))
    source.replace(at, 9, version);
  WriteFile(dir / "NAntStandIn.cs", source);
  const std::string command = "mcs -nologo -out:" + (dir / "nant.exe").string() + " " + (dir / "NAntStandIn.cs").string() +
                              " >/dev/null 2>&1";
  // A missing compiler and a failed compilation look the same here: the shell returns a non-zero
  // status and the path becomes empty, which callers must check before use.
  const std::string exe = std::system(command.c_str()) == 0 ? (dir / "nant.exe").string() : std::string();
  return made[version] = exe;
}

class NAntTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Nant = StandIn("0.85.0.0");
    // Skipping in SetUp leaves the test body out, but TearDown still runs, so TearDown must cope
    // with a set-up that stopped here.
    if (Nant.empty()) GTEST_SKIP() << "mcs is needed for the stand-in";
    NAntOptions()->SetNAntLocation(Nant);
    BuildFile = P("default.build");
    WriteFile(BuildFile, "<project/>");
  }
  void TearDown() override {
    if (NAntOptions()) NAntOptions()->SetNAntLocation("");
    DotNetTest::TearDown();
  }
  // The default build file goes to the front of the properties, so a BuildFile given by the caller
  // is applied later and wins. The missing build file case relies on this order.
  std::shared_ptr<TNAntAction> Action(TProps props = {}) {
    props.insert(props.begin(), {"BuildFile", BuildFile});
    return Made<TNAntAction>(props);
  }
  // What the stand-in received (its output may reach the log several lines at a time).
  std::vector<std::string> Received() const {
    std::vector<std::string> args;
    // Each log entry is split into lines first, and only lines that begin with "ARG:" count; the 4
    // characters of that prefix are cut off. The result keeps the order of the arguments and is
    // empty when the tool never ran.
    for (const auto& l : Context->Lines()) {
      TStringList lines;
      lines.SetText(l.Text);
      for (int i = 0; i < lines.Count(); ++i)
        if (lines[i].rfind("ARG:", 0) == 0) args.push_back(lines[i].substr(4));
    }
    return args;
  }
  std::string Nant, BuildFile;
};

TEST_F(NAntTest, CommandLines) {
  // In the duplicate case "=skipped" has no name and "novalue" has no "=", so neither becomes a
  // switch. "CFG" keeps its own spelling, but its value is looked up by name without regard to
  // case, which finds "cfg" first and yields "-D:CFG=Release".
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Args;
  } cases[] = {
      {"normal level, default indentation", {}, {"@build"}},
      {"framework, level and indentation",
       {{"Framework", "net-4.0"}, {"LogLevel", "llVerbose"}, {"IndentLevel", "i2"}, {"NoLogo", "True"}},
       {"-verbose", "@build", "-targetframework:net-4.0", "-nologo", "-indent:2"}},
      {"a name given twice takes the first value", {{"Properties", "cfg=Release\n=skipped\nnovalue\nCFG=Debug\n"}},
       {"@build", "-D:cfg=Release", "-D:CFG=Release"}},
      {"a log file only when asked", {{"LogFile", "/l/x.log"}}, {"@build"}},
      {"log file and two targets", {{"OutputToLog", "True"}, {"LogFile", "/l/x.log"}, {"Targets", "clean build"}, {"PropFile", "p.txt"}},
       {"@build", "-logfile:/l/x.log", "clean", "build"}},
  };
  // "@build" in the table marks where the build file switch belongs and is replaced by the real
  // path here. The comparison covers order and count, so an extra switch fails as surely as a
  // missing one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Run(Action(c.Props))) << Dump();
    std::vector<std::string> expected;
    for (const auto& arg : c.Args) expected.push_back(arg == "@build" ? "-buildfile:" + BuildFile : arg);
    EXPECT_EQ(Received(), expected);
  }
}

// nant receives each "-D:" switch as one argument, whatever blanks or quotes its value holds.
TEST_F(NAntTest, AValueWithBlanksReachesNAntAsOneArgument) {
  // The two blanks in "a  b" matter: splitting and joining the value again would shrink them to
  // one. The quotes in the second value must also survive the trip through the command line.
  auto a = Action({{"Properties", "dir=a  b\nnote=say \"hi\" now\nplain=ab\n"}});
  ASSERT_TRUE(Run(a)) << Dump();
  auto received = Received();
  for (const char* expected : {"-D:dir=a  b", "-D:note=say \"hi\" now", "-D:plain=ab"})
    EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end()) << expected << "\n" << Dump();
  // Four is the build file switch plus the three properties; a value broken at its blanks would
  // raise the count.
  EXPECT_EQ(received.size(), 4u) << Dump();
}

TEST_F(NAntTest, TheFrameworkSwitchFollowsNAntsVersion) {
  const std::string old = StandIn("0.84.0.0");
  ASSERT_FALSE(old.empty());
  // The two versions sit on either side of the change: 0.84 must get "-defaultframework", 0.85
  // "-targetframework". The location is set before each run because the version is taken from the
  // configured program.
  for (const auto& [exe, expected] : {std::pair<std::string, std::string>{old, "-defaultframework:net-2.0"},
                                      {Nant, "-targetframework:net-2.0"}}) {
    NAntOptions()->SetNAntLocation(exe);
    ASSERT_TRUE(Run(Action({{"Framework", "net-2.0"}}))) << Dump();
    auto received = Received();
    EXPECT_NE(std::find(received.begin(), received.end(), expected), received.end()) << exe << "\n" << Dump();
  }
  // Without version information: the current switch.
  EXPECT_TRUE(UsesTargetFramework(BuildFile));
  EXPECT_FALSE(UsesTargetFramework(old));
}

TEST_F(NAntTest, WhatStopsTheActionBeforeNAntRuns) {
  const struct {
    const char* Name;
    std::string Location;
    TProps Props;
    std::string Error;
  } cases[] = {
      {"no nant.exe", "/nowhere/nant.exe", {}, "[/nowhere/nant.exe] not found, check location in Options"},
      {"an empty value", "", {{"Properties", "a=1\nb=\n"}}, "Value is empty"},
      {"log file asked for but empty", "", {{"OutputToLog", "True"}}, "Logfile is empty"},
      {"a missing build file", "", {{"BuildFile", "/nowhere/x.build"}}, "Build file does not exist : /nowhere/x.build"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    NAntOptions()->SetNAntLocation(c.Location.empty() ? Nant : c.Location);
    EXPECT_FALSE(Run(Action(c.Props)));
    EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
    EXPECT_TRUE(Received().empty());
  }
}

TEST_F(NAntTest, APasswordPropertyReachesNAntButNotTheLog) {
  NS->AddVariable("PW", "", btPassword, "", "n4nt-secret", false, false, false, "", "");
  ASSERT_TRUE(Run(Action({{"Properties", "pw=%PW%\n"}}))) << Dump();
  auto received = Received();
  EXPECT_NE(std::find(received.begin(), received.end(), "-D:pw=n4nt-secret"), received.end()) << Dump();
  for (const auto& l : Context->Lines())
    EXPECT_TRUE(l.Text.find("ARG:") != std::string::npos || l.Text.find("n4nt-secret") == std::string::npos) << l.Text;
  EXPECT_TRUE(LoggedContaining("-D:pw=****")) << Dump();
}

TEST_F(NAntTest, ValidationNamesTheOptionAndTheBuildFile) {
  NAntOptions()->SetNAntLocation("");
  auto a = Action();
  // Action() fills in a build file, so it has to be removed again to provoke the second error.
  a->FBuildFile.clear();
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(a->Validate(error));
  // The order matters: the location error comes first, and GetErrorOption is asked with that same
  // index to find the option page that belongs to it.
  ASSERT_EQ(error->GetErrors().Count(), 2);
  EXPECT_EQ(error->GetErrors()[0], "NAnt Options=Path to nant.exe not defined");
  EXPECT_EQ(error->GetErrorOption(0), "NAnt") << "the editor offers the option page";
  EXPECT_EQ(error->GetErrors()[1], "Build File=Build file has not been set");
}

} // namespace
