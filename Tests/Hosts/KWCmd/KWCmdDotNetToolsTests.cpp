// kwcmd over the .NET tools package: the AssemblyInfo Updater writes a version set into the
// sources that mcs then compiles, and PropertySet load from AssemblyInfo reads a wildcard version
// back. The package and the file package are loaded as a console host loads them.
#include <cstdio>
#include <cstdlib>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// The tests run kwcmd on assembly version and unit test actions and check the results with outside
// tools as well as in the log. Version numbers travel in a property set: NumbersSet yields the
// actions that define and fill it, and Join puts them before the actions that use it. RunProject
// saves and runs such a list, Has looks for a whole log line and Output collects what another
// command prints. The set has to be filled within the same run that reads it.
class KWCmdDotNetToolsTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithPackages({{"KWFile.so", "File actions"}, {"KWDotNetFrameWork.so", ".NET tools"}});
  }
  // A ".Net Assembly Numbers" set; a build starts with every set reset, so the numbers are
  // assigned by an action after it.
  static std::vector<TNode> NumbersSet(const std::string& name, const std::vector<std::string>& numbers) {
    // The names are in the order of the four version parts and are matched to the numbers by
    // position, so a caller may pass at most four.
    static const char* kNames[] = {"MajorVersion", "MinorVersion", "BuildVersion", "RevisionVersion"};
    std::string names, values;
    for (size_t i = 0; i < numbers.size(); ++i) {
      // Builds two lists that are paired line by line. For the numbers 2 and 3 the names become
      // "MajorVersion=True", "MinorVersion=True" and the values "2", "3". The line break goes
      // before all entries but the first, so neither list ends in an empty line.
      names += std::string(i ? "\r\n" : "") + kNames[i] + "=True";
      values += (i ? "\r\n" : "") + numbers[i];
    }
    // The set is defined first, as the second action can only assign to properties that exist.
    return {A("action.propertyset.define", {{"description", "Define " + name}, {"propertysetname", name}},
              {A("propertyset.dotnet.numbers")}),
            A("action.propertyset.setvalues",
              {{"description", "Assign " + name}, {"propertysetname", name}, {"valuestoset", names}, {"setvaluesto", values}})};
  }
  // Keeps the order of both lists, with the first one's actions ahead of the second's.
  static std::vector<TNode> Join(std::vector<TNode> first, std::vector<TNode> rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  TRun RunProject(const std::string& name, std::vector<TNode> actions, std::vector<TVar> vars = {}) const {
    const std::string file = Path(name);
    Save(file, ProjectText({{"Default", std::move(actions)}}, vars));
    return Kwcmd({file});
  }
  // Returns what the command writes to standard output, or an empty string if it could not be
  // started. The exit status is dropped, so callers judge by the text and add 2>&1 if they want
  // the error output too.
  static std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
      char buffer[512];
      // The length is passed to append because fread does not end the buffer with a null. A count
      // of 0 ends the loop.
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
      ::pclose(p);
    }
    return out;
  }
};

TEST_F(KWCmdDotNetToolsTest, TheUpdatedVersionIsTheCompiledAssemblysVersion) {
  if (!fs::exists("/usr/bin/mcs") || !fs::exists("/usr/bin/monodis")) GTEST_SKIP() << "mcs or monodis missing";
  fs::create_directories(Path("src/Properties"));
  Save(Path("src/Lib.cs"), "namespace Sample { public class Lib { public static int Answer() { return 42; } } }\n");
  Save(Path("src/Properties/AssemblyInfo.cs"),
       "using System.Reflection;\r\n[assembly: AssemblyTitle(\"Sample\")]\r\n[assembly: AssemblyVersion(\"1.0.0.0\")]\r\n");
  // The update has to come before the compile action, because mcs reads the file as it stands at
  // that moment.
  auto run = RunProject(
      "update.kwp8",
      Join(NumbersSet("Numbers", {"2", "3", "4", "5"}),
           {A("action.assemblyinfo.update", {{"description", "Update"},
                                             {"selection", Path("src") + "/AssemblyInfo.*"},
                                             {"recurse", "True"},
                                             {"updateassemblyversion", "True"},
                                             {"updateassemblyfileversion", "True"},
                                             {"propertysetforversion", "Numbers"}}),
            A("action.process.execute", {{"description", "Compile"},
                                         {"programname", "/usr/bin/mcs"},
                                         {"params", "-nologo -target:library -out:" + Path("Lib.dll") + " " +
                                                        Path("src/Lib.cs") + " " + Path("src/Properties/AssemblyInfo.cs")}})}));
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Information Update: Processing File : " + Path("src/Properties/AssemblyInfo.cs"))) << run.Out;
  EXPECT_TRUE(fs::exists(Path("src/Properties/AssemblyInfo.cs.bak")));
  const std::string assembly = Output("/usr/bin/monodis --assembly " + Path("Lib.dll") + " 2>&1");
  // The version is read from the compiled library and not from the source: 2, 3, 4 and 5 from the
  // property set have to arrive there as 2.3.4.5.
  EXPECT_NE(assembly.find("Version:       2.3.4.5"), std::string::npos)
      << assembly << std::ifstream(Path("src/Properties/AssemblyInfo.cs")).rdbuf() << run.Out;
}

TEST_F(KWCmdDotNetToolsTest, AWildcardVersionLoadsOnlyWhenIncompleteVersionsAreAllowed) {
  Save(Path("AssemblyInfo.cs"), "[assembly: AssemblyVersion(\"1.0.*\")]\r\n");
  // The same "1.0.*" is loaded twice. With the check on, the action fails and quotes the string;
  // with it off, the star and the absent fourth part load as 0, which gives 1.0.0.0.
  struct Case {
    const char* Fail;
    int Status;
    std::string Line;
  } cases[] = {
      {"True", 1,
       "[Running] Error Load: Failing because AssemblyVersion string is not a complete version number : \"1.0.*\""},
      {"False", 0, "[Running] Information Show: Variable OUT set to: 1.0.0.0"},
  };
  for (const auto& c : cases) {
    auto run = RunProject(
        "load.kwp8",
        Join(NumbersSet("Numbers", {"9", "9", "9", "9"}),
             {A("action.propertyset.loadfrom.assemblyinfo", {{"description", "Load"},
                                                             {"propertysetname", "Numbers"},
                                                             {"assemblyinfopath", Path("AssemblyInfo.cs")},
                                                             {"failincompleteversion", c.Fail}}),
              A("action.propertyset.tovariable",
                {{"description", "To OUT"}, {"propertysetname", "Numbers"}, {"kwvariable", "OUT"}, {"separator", "."},
                 {"chosenproperties", "MajorVersion\r\nMinorVersion\r\nBuildVersion\r\nRevisionVersion"}}),
              A("action.variable.set", {{"description", "Show"}, {"variablename", "OUT"}, {"newvalue", "%OUT%"}})}),
        {{"OUT", ""}});
    EXPECT_EQ(run.Status, c.Status) << run.Out << run.Err;
    EXPECT_TRUE(Has(run, c.Line)) << run.Out;
  }
}

// Debian's NUnit 2.6 console on an mcs-built assembly of two passing, one failing and one ignored
// test, run under a CI context that the results are registered with.
TEST_F(KWCmdDotNetToolsTest, TheRealNUnitRunnerUnderACIContext) {
  const char* framework = "/usr/lib/cli/nunit.framework-2.6.3/nunit.framework.dll";
  if (!fs::exists("/usr/lib/nunit/nunit-console.exe") || !fs::exists(framework) || !fs::exists("/usr/bin/mcs"))
    GTEST_SKIP() << "NUnit 2.6 and mcs are not installed";
  Save(Path("t.cs"), "using NUnit.Framework;\n[TestFixture] public class T {\n  [Test] public void One() {}\n"
                     "  [Test] public void Two() {}\n  [Test] public void Bad() { Assert.Fail(\"bad\"); }\n"
                     "  [Test, Ignore(\"later\")] public void Later() {}\n}\n");
  // The framework library is copied next to T.dll so that the reference can be resolved from the
  // test assembly's own folder. The && leaves the copy out after a failed compile, and the
  // command's status then reports that failure.
  const std::string compile = "mcs -nologo -target:library -r:" + std::string(framework) + " -out:" + Path("T.dll") + " " +
                              Path("t.cs") + " >/dev/null && cp " + framework + " " + Dir;
  ASSERT_EQ(std::system(compile.c_str()), 0);
  Save(Path("context.xml"), "<context context-major-version='2'><build><build-number>7</build-number><started-at>2024-03-05 10:00:00</started-at>"
                            "</build></context>");
  // Without a named result file the runner writes a temporary one, which cannot be registered.
  for (const std::string& results : {std::string(), Path("results.xml")}) {
    Save(Path("nunit.kwp8"), ProjectText({{"Default",
                                           {A("action.nunit.execute", {{"description", "Tests"},
                                                                       {"useprojectfile", "False"},
                                                                       {"assemblies", Path("T.dll")},
                                                                       {"xmloutputfile", results},
                                                                       {"tidewellregisterresults", "True"},
                                                                       {"tidewellquiet", "True"}})}}}));
    auto run = Kwcmd({"--ci-context", Path("context.xml"), Path("nunit.kwp8")});
    EXPECT_EQ(run.Status, 1) << "the failing test fails the action\n" << run.Out << run.Err;
    std::string command, service;
    for (const auto& line : Lines(run.Out)) {
      if (line.find("Command Line: ") != std::string::npos) command = line;
      // A later match replaces an earlier one, so after the loop the variables hold the last
      // command line and the last service message, or stay empty if there was none.
      if (line.find("@@tidewell[importUnitTestResults") != std::string::npos) service = line;
    }
    // Checked in both passes: the runner is told where to write even if the project names no file.
    EXPECT_NE(command.find(" -xml="), std::string::npos) << run.Out;
    if (results.empty()) {
      EXPECT_TRUE(Has(run, "[Running] Warning Tests: Action using temporary file for results, cannot register with Tidewell CI"))
          << run.Out;
      for (const auto& e : fs::directory_iterator(Path("tmp")))
        EXPECT_NE(e.path().filename().string().rfind("KWN", 0), 0u) << "the temporary result file is removed: " << e.path();
    } else {
      // Compares the complete line, so the attributes, their order and the result path are all
      // fixed. The quiet value follows the property set on the action above.
      EXPECT_EQ(service, "[Running] Information Tests: @@tidewell[importUnitTestResults type='nunit' filePatterns='" + results +
                             "' failIfTestFails='true' failIfTestErrors='true' quiet='true' verbose='false']")
          << run.Out;
      // A result file that the project names is kept after the run, unlike the temporary one.
      EXPECT_TRUE(fs::exists(results));
    }
  }
}

} // namespace
