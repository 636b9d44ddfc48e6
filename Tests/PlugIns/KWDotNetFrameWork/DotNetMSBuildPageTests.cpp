// The MSBuild project helper over a real project in the hosted run time: the targets and
// properties offered, with and without the imported ones.
#include "DotNetTestSupport.h"

#include "Core/Clr/Orvel.Core.CLRHost.Interfaces.h"
#include "Core/Clr/Orvel.Core.CLRHostReg.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildAction.h"
#include "Packages/KWDotNetFrameWork/KWMSBuildProjectInfo.h"

namespace {

// A project with two targets and two properties of its own that imports, from the MSBuild folder
// of framework "v4.0", a file with one more of each (and imports it twice).
class MSBuildPageTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    if (!fs::exists(std::string(KW_TEST_BIN_DIR) + "/" + "Kilnworth.MSBuild.Tasks.dll")) GTEST_SKIP() << "no mcs";
    if (!CLRHost()->GetIsStarted()) {
      ASSERT_TRUE(CLRHost()->Start("v4.0.30319", rtServer, 1));
    }
    Tools = Folder("fw4");
    Frameworks->Add("v3.0", Folder("fw3"));
    Frameworks->Add("v4.0", Tools);
    WriteFile(Tools + "Common.targets",
              "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
              "  <PropertyGroup><OutputPath>bin</OutputPath></PropertyGroup>\n"
              "  <Target Name=\"Rebuild\" />\n</Project>\n");
    WriteFile(Dir / "App.csproj",
              "<Project DefaultTargets=\"Build\" xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\n"
              "  <PropertyGroup><Configuration>Debug</Configuration><Platform>x86</Platform></PropertyGroup>\n"
              "  <Import Project=\"$(MSBuildToolsPath)\\Common.targets\" />\n"
              "  <Import Project=\"$(MSBuildBinPath)/Common.targets\" />\n"
              "  <Target Name=\"Build\" /><Target Name=\"Pack\" />\n</Project>\n");
    WriteFile(Dir / "App.sln", "Microsoft Visual Studio Solution File\n");
  }
  std::string Tools;
};

TEST_F(MSBuildPageTest, TheHelperReadsOwnAndImportedNames) {
  TMSBuildProjectInfo info("v4.0", P("App.csproj"));
  EXPECT_EQ(info.GetDefaultTargets(), "Build");
  EXPECT_EQ(info.GetTargetNames(false), "Build\r\nPack");
  EXPECT_EQ(info.GetTargetNames(true), "Rebuild\r\nBuild\r\nPack");
  EXPECT_EQ(info.GetPropertyNames(false), "Configuration\r\nPlatform");
  EXPECT_EQ(info.GetPropertyNames(true), "Configuration\r\nPlatform\r\nOutputPath");
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v4.0"), Tools);
  EXPECT_EQ(TMSBuildProjectInfo::GetMSBuildDir("v9.9"), "");
  try {
    TMSBuildProjectInfo missing("v4.0", P("none.csproj"));
    FAIL() << "a missing project";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "File not found at project path.");
  }
}

} // namespace
