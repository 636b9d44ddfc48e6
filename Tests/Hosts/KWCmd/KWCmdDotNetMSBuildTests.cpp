// kwcmd running the MSBuild action on Mono's xbuild, located through the shipped framework table:
// the structured logger's lines make the log, a failing target names its error in kwcmd's
// failure line, and a Visual Studio 2005 project that the project compiler refuses builds this way.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Three tests drive kwcmd over one small C# library project and judge the runs by exit status, log
// lines and the files left behind. SetUp registers the .NET package and writes the sources;
// MSBuild describes the action, Run saves it as a project and starts kwcmd on it, and Count tells
// how many log lines hold a given text. The project text carries two ways to go: its default
// target Build comes from the imported C# targets and yields Shop.dll, while Broken only raises an
// error. One set of sources can therefore serve both the passing and the failing test.
const char* const kProject = R"(<?xml version="1.0" encoding="utf-8"?>
<Project DefaultTargets="Build" xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup>
    <Configuration Condition=" '$(Configuration)' == '' ">Debug</Configuration>
    <OutputType>Library</OutputType>
    <AssemblyName>Shop</AssemblyName>
    <RootNamespace>Shop</RootNamespace>
    <OutputPath>bin\Debug\</OutputPath>
    <ProductVersion>8.0.50727</ProductVersion>
    <SchemaVersion>2.0</SchemaVersion>
  </PropertyGroup>
  <ItemGroup>
    <Reference Include="System" />
    <Reference Include="System.Xml" />
  </ItemGroup>
  <ItemGroup>
    <Compile Include="Cart.cs" />
    <EmbeddedResource Include="Prices.txt" />
  </ItemGroup>
  <Import Project="$(MSBuildBinPath)\Microsoft.CSharp.targets" />
  <Target Name="Broken"><Error Text="the cart is broken" /></Target>
</Project>
)";

class KWCmdDotNetMSBuildTest : public KWCmdTest {
protected:
  // A skip returns from SetUp at once and GoogleTest then leaves out the test body, so the steps
  // below it may take the tool and the logger as present.
  void SetUp() override {
    KWCmdTest::SetUp();
    if (!fs::exists("/usr/lib/mono/4.5/xbuild.exe")) GTEST_SKIP() << "no xbuild";
    if (!fs::exists(std::string(KW_TEST_BIN_DIR) + "/Kilnworth.MSBuild.Logging.v4.0.dll")) GTEST_SKIP() << "no logger";
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWDotNetFrameWork.so=.NET tools\n";
    // The blank in the folder name makes the build file's path one that has to be quoted on a
    // command line. The trailing slash lets the tests append file names directly.
    Source = Path("shop src") + "/";
    fs::create_directories(Source);
    std::ofstream(Source + "Shop.csproj") << kProject;
    // An unused variable: one compiler warning.
    std::ofstream(Source + "Cart.cs") << "namespace Shop { public class Cart { public static int Total() { int unused; "
                                         "return new System.Xml.XmlDocument().ChildNodes.Count; } } }\n";
    // The project embeds this file as a resource, so the Build target needs it on disk although no
    // test reads its text.
    std::ofstream(Source + "Prices.txt") << "apples 3\n";
  }
  // Counts lines, not occurrences: a line that holds the text twice adds 1. A result of 0 proves
  // absence, and 1 proves that nothing was logged twice.
  static int Count(const TRun& run, const std::string& part) {
    int n = 0;
    for (const auto& line : Lines(run.Out)) n += line.find(part) != std::string::npos;
    return n;
  }
  // The temporary stream closes at the end of its statement, so the project is complete on disk
  // before kwcmd opens it.
  TRun Run(const std::string& name, std::vector<TNode> actions) const {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary) << ProjectText({{"Default", std::move(actions)}});
    return Kwcmd({file});
  }
  // Left empty, the targets leave the choice to the project's DefaultTargets, which is Build;
  // "Broken" runs the failing target instead.
  TNode MSBuild(const std::string& version, const std::string& targets = "") const {
    return A("action.msbuild.execute",
             {{"description", "Build"}, {"buildfile", Source + "Shop.csproj"}, {"msbuildversion", version}, {"targets", targets}});
  }
  std::string Source;
};

TEST_F(KWCmdDotNetMSBuildTest, XBuildBuildsTheProjectUnderEachGenerationWithTheStructuredLogger) {
  for (const char* version : {"v35", "v4"}) {
    SCOPED_TRACE(version);
    // Output of the v35 pass would make the v4 pass meaningless: Shop.dll would exist already, and
    // an up-to-date build may skip the compiler and with it the expected warning.
    fs::remove_all(Source + "bin");
    fs::remove_all(Source + "obj");
    auto run = Run(std::string("build ") + version + ".kwp8", {MSBuild(version)});
    EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
    EXPECT_TRUE(fs::exists(Source + "bin/Debug/Shop.dll")) << run.Out;
    // Both versions are expected to end at the same xbuild, the one in the 4.5 folder.
    EXPECT_EQ(Count(run, "Using : /usr/lib/mono/4.5/xbuild.exe"), 1) << run.Out;
    // The logger's warning, once, as a Warning; none of the console logger's summary.
    EXPECT_EQ(Count(run, "[Running] Warning Build: Cart.cs(1,70): warning CS0168"), 1) << run.Out;
    EXPECT_EQ(Count(run, "Warning(s)"), 0) << run.Out;
    EXPECT_EQ(Count(run, "is not installed"), 0) << run.Out;
    EXPECT_EQ(Count(run, "|1"), 0) << run.Out;
  }
}

TEST_F(KWCmdDotNetMSBuildTest, AFailingTargetNamesItsErrorInTheFailureLine) {
  auto run = Run("broken.kwp8", {MSBuild("v4", "Broken")});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_EQ(Count(run, "[Running] Error Build: " + Source + "Shop.csproj: error: the cart is broken"), 1) << run.Out;
  ASSERT_FALSE(Lines(run.Err).empty()) << run.Out;
  // The failure line repeats the logged error word for word, file name included, and has to be the
  // last line on standard error.
  EXPECT_EQ(Lines(run.Err).back(),
            "kwcmd: the build failed: action \"Build\" failed: " + Source + "Shop.csproj: error: the cart is broken")
      << run.Err;
  EXPECT_EQ(Count(run, "Using : "), 1) << run.Out;
}

TEST_F(KWCmdDotNetMSBuildTest, AProjectTheProjectCompilerRefusesBuildsThroughMSBuild) {
  // The refusal comes first and the same unchanged Shop.csproj builds afterwards, so the refusal
  // is shown to depend on the action and not on a faulty project.
  auto refused = Run("refused.kwp8", {A("action.dotnet.csproj", {{"description", "Compile"},
                                                                  {"projectfile", Source + "Shop.csproj"},
                                                                  {"configname", "Debug"}})});
  EXPECT_EQ(refused.Status, 1) << refused.Out;
  EXPECT_EQ(Count(refused, "is a Visual Studio 2005 project file (MSBuild.) It needs to be compiled with the MSBuild action."), 1)
      << refused.Out;
  auto built = Run("built.kwp8", {MSBuild("v4")});
  EXPECT_EQ(built.Status, 0) << built.Out << built.Err;
  EXPECT_TRUE(fs::exists(Source + "bin/Debug/Shop.dll")) << built.Out;
}

} // namespace
