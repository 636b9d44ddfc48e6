// The .NET tool base over a test framework table: the version check before the command line,
// where each tool type finds its tool, Mono's tool names, and the registry lookups.
#include "DotNetTestSupport.h"

#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"

namespace Orvel {

// A tool action whose tool, type and minimum the test chooses.
class TTestDotNetTool : public TKWDotNetAction {
  ORVEL_CLASS(TTestDotNetTool, TKWDotNetAction)
public:
  TKWDotNetToolType Type = ttFramework;
  std::string Tool = "tool.exe";
  std::string Minimum = "v1.0";
  std::string GetMinimumSDKVersion() const override { return Minimum; }
  TKWDotNetToolType GetDotNetToolType() const override { return Type; }
  std::string GetDotNetTool() const override { return Tool; }
  using TKWDotNetAction::GetExecutable;
  using TKWDotNetAction::InitSDKVersion;
};

ORVEL_DEFINE_CLASS(TTestDotNetTool, b) {
  KWActionInfo(b, "Test .NET Tool");
  b.ClassAttr<SerializeAsAttribute>("action.test.dotnettool");
}

} // namespace Orvel

namespace {

class DotNetToolTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    static bool registered = (RegisterAction<TTestDotNetTool>("Tests"), true);
    (void)registered;
    CLROptionsUnit::Register(false);
    CLROptions()->SetHostedFrameworkVersion("v4.0");
  }
  std::shared_ptr<TTestDotNetTool> Tool(TKWDotNetToolType type, const std::string& tool, const std::string& version,
                                        TKWDotNetArchitectureVer arch = ta32) {
    auto a = MakeObject<TTestDotNetTool>();
    a->SetParent(Root);
    a->Type = type;
    a->Tool = tool;
    a->FOverrideSDKDefault = !version.empty();
    a->SetSDKVersion(version);
    a->FArchitecture = arch;
    return a;
  }
};

TEST_F(DotNetToolTest, RefusesBeforeStartingWhenTheVersionIsMissingOrTooOld) {
  Frameworks->Add("v2.0", Folder("fw20"), Folder("sdk20"));
  Frameworks->Add("v4.0", Folder("fw40"), Folder("sdk40"));  // no 64-bit folders
  struct Case {
    const char* Name;
    TKWDotNetToolType Type;
    std::string Version;
    TKWDotNetArchitectureVer Arch;
    std::string Minimum;
    std::string Error;
  } cases[] = {
      // No entry for the hosted version: the default is None, which fails the minimum.
      {"hosted missing", ttFramework, "", ta32, "v1.0",
       "The current SDK version (None) is less than the minimum version required (v1.0)"},
      {"too old", ttFramework, "v2.0", ta32, "v3.5",
       "The current SDK version (v2.0) is less than the minimum version required (v3.5)"},
      {"sdk 64", ttSDK, "v4.0", ta64, "v1.0",
       "The .NET SDK version you are trying to use (v4.0 64-bit) is not installed. Change the version in the action "
       "properties or the default in the Kilnworth Options."},
      {"framework 64", ttFramework, "v4.0", ta64, "v1.0",
       "The .NET Framework version you are trying to use (v4.0 64-bit) is not installed. Change the version in the "
       "action properties or the default in the Kilnworth Options."},
      {"both, unknown version", ttBoth, "v9.9", ta32, "v1.0",
       "The .NET Framework or SDK version you are trying to use (v9.9) is not installed. Change the version in the "
       "action properties or the default in the Kilnworth Options."},
  };
  CLROptions()->SetHostedFrameworkVersion("v4.5");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto a = Tool(c.Type, "tool.exe", c.Version, c.Arch);
    a->Minimum = c.Minimum;
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
  }
}

TEST_F(DotNetToolTest, FindsEachToolTypeInItsFolder) {
  const auto fw = Folder("fw"), sdk = Folder("sdk"), fw64 = Folder("fw64"), sdk64 = Folder("sdk64");
  Frameworks->Add("v4.0", fw, sdk, fw64, sdk64);
  WriteFile(sdk + "al.exe", "");
  WriteFile(fw + "both.exe", "");
  WriteFile(sdk + "both.exe", "");
  WriteFile(fw + "mcs.exe", "");
  WriteFile(fw + "xbuild.exe", "");
  WriteFile(fw + "csc-and-mcs/csc.exe", "");
  struct Case {
    TKWDotNetToolType Type;
    std::string Tool;
    TKWDotNetArchitectureVer Arch;
    std::string Expected;
  } cases[] = {
      {ttFramework, "regasm.exe", ta32, fw + "regasm.exe"},
      {ttFramework, "regasm.exe", ta64, fw64 + "regasm.exe"},
      {ttSDK, "sn.exe", ta64, sdk64 + "sn.exe"},
      // ttBoth: the framework's copy when there is one, else the SDK's.
      {ttBoth, "al.exe", ta32, sdk + "al.exe"},
      {ttBoth, "both.exe", ta32, fw + "both.exe"},
      // Mono's tools stand in for the Windows names the folder lacks.
      {ttFramework, "csc.exe", ta32, fw + "mcs.exe"},
      {ttFramework, "MSBuild.exe", ta32, fw + "xbuild.exe"},
      {ttNone, "plain", ta32, "plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Tool);
    EXPECT_EQ(Tool(c.Type, c.Tool, "v4.0", c.Arch)->GetExecutable(), c.Expected);
  }
  // A folder that has the Windows name keeps it.
  Frameworks->Add("v2.0", fw + "csc-and-mcs/");
  EXPECT_EQ(Tool(ttFramework, "csc.exe", "v2.0")->GetExecutable(), fw + "csc-and-mcs/csc.exe");
  // No entry: no executable, so the process base reports the missing program.
  EXPECT_EQ(Tool(ttFramework, "csc.exe", "v3.0")->GetExecutable(), "");
}

TEST_F(DotNetToolTest, TheDefaultVersionFollowsTheHostedFrameworkAndTheSDKs) {
  Frameworks->Add("v2.0", Folder("fw20"), Folder("sdk20"));
  Frameworks->Add("v3.5", Folder("fw35"), Folder("sdk35"));
  Frameworks->Add("v4.0", Folder("fw40"));
  EXPECT_EQ(GetDefaultFrameworkVersion(), "v4.0");
  // The hosted entry has no SDK: the last entry with one.
  EXPECT_EQ(GetDefaultSDKVersion(), "v3.5");
  auto sdkTool = Tool(ttSDK, "sn.exe", "");
  EXPECT_EQ(sdkTool->GetSDKVersion(), "v3.5");
  // With the override off, setting the version leaves the stored one alone.
  sdkTool->SetSDKVersion("v2.0");
  sdkTool->FOverrideSDKDefault = true;
  EXPECT_EQ(sdkTool->GetSDKVersion(), "");
  // A default below the minimum turns the override on with the minimum.
  auto fresh = MakeObject<TTestDotNetTool>();
  fresh->Minimum = "v4.5";
  fresh->InitSDKVersion();
  EXPECT_TRUE(fresh->FOverrideSDKDefault);
  EXPECT_EQ(fresh->GetSDKVersion(), "v4.5");
  Frameworks->List.clear();
  EXPECT_EQ(GetDefaultSDKVersion(), "None");
}

TEST_F(DotNetToolTest, AnSDKToolIsInvalidWithoutAnyInstalledSDK) {
  Frameworks->Add("v4.0", Folder("fw40"));
  auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_FALSE(Tool(ttSDK, "sn.exe", "v4.0")->Validate(error));
  ASSERT_EQ(error->GetErrors().Count(), 1);
  EXPECT_EQ(error->GetErrors()[0], ".NET SDK=No .NET SDKs are currently installed. You will need to install at least one "
                                   ".NET Framework SDK in order to use this action.");
  // A framework tool does not need one.
  auto framework = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
  EXPECT_TRUE(Tool(ttFramework, "csc.exe", "v4.0")->Validate(framework));
}

// The registry store lives in the test's folder.
class DotNetRegistryTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    ::setenv("KW_REGISTRY_HOME", (Dir / "registry").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("KW_REGISTRY_HOME");
    DotNetTest::TearDown();
  }
};

TEST_F(DotNetRegistryTest, TypeLibrariesAreLookedUpInHexadecimalThenDecimal) {
  const std::string lib = "{00000000-0000-0000-0000-000000000001}";
  // Only the decimal key: the hexadecimal one ("A.0") is tried first and misses.
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + lib + "\\10.0\\0\\win32\\", "/dec.tlb"));
  EXPECT_EQ(KWDotNetUtils::FindTypLib(lib, 10, 0, 0), "/dec.tlb");
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + lib + "\\A.0\\0\\win32\\", "/hex.tlb"));
  EXPECT_EQ(KWDotNetUtils::FindTypLib(lib, 10, 0, 0), "/hex.tlb");
  // The locale is hexadecimal in both forms.
  ASSERT_TRUE(RegSetString(HKEY::HKEY_CLASSES_ROOT, "TypeLib\\" + lib + "\\12.1\\409\\win32\\", "/us.tlb"));
  EXPECT_EQ(KWDotNetUtils::FindTypLib(lib, 12, 1, 0x409), "/us.tlb");
  EXPECT_EQ(KWDotNetUtils::FindTypLib(lib, 1, 0, 0), "");
}

TEST_F(DotNetRegistryTest, AssemblyFoldersAndInstallerEntries) {
  ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE,
                           "SOFTWARE\\Microsoft\\.NETFramework\\AssemblyFolders\\Primary Interop Assemblies\\",
                           "/pia/"));
  // Only the exact lower-case component takes the fixed folder; capitals read the key.
  EXPECT_EQ(KWDotNetUtils::FindAssemblyKeyFolder("X:\\a\\Primary Interop Assemblies"), "/pia/");
  EXPECT_NE(KWDotNetUtils::FindAssemblyKeyFolder("X:\\a\\primary interop assemblies"), "/pia/");
  EXPECT_EQ(KWDotNetUtils::FindAssemblyKeyFolder("no-backslash"), "");
  ASSERT_TRUE(RegCreateKey(HKEY::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Installer\\Assemblies\\C:|t|Other.dll"));
  ASSERT_TRUE(RegCreateKey(HKEY::HKEY_CURRENT_USER, "SOFTWARE\\Microsoft\\Installer\\Assemblies\\C:|t|Tool.DLL"));
  EXPECT_EQ(KWDotNetUtils::FindAssemblyPath("tool.dll", HKEY::HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies"),
            "C:\\t\\Tool.DLL");
  EXPECT_EQ(KWDotNetUtils::FindAssemblyPath("none.dll", HKEY::HKEY_CURRENT_USER, "\\SOFTWARE\\Microsoft\\Installer\\Assemblies"),
            "");
}

TEST_F(DotNetRegistryTest, TheGACFolderFallsBackToMonos) {
  ::setenv("KW_WINDOWS_DIR", (Dir / "nowin").c_str(), 1);
  EXPECT_EQ(KWDotNetUtils::GetGACFolder(), fs::is_directory("/usr/lib/mono/gac/") ? "/usr/lib/mono/gac/" : "");
  ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Fusion\\CacheLocation", "/cache"));
  EXPECT_EQ(KWDotNetUtils::GetGACFolder(), "/cache");
  ::unsetenv("KW_WINDOWS_DIR");
}

} // namespace
