#include <gtest/gtest.h>

#include <thread>

#include "DelphiTestSupport.h"
#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.PlatformSDKSupport.h"
#include "Packages/KWDelphiW32/Orvel.Delphi.Variables.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;
using KWTest::TDelphiIDEFixture;
using KWTest::TRecordingLoadContext;

namespace {

class DelphiIDEVariables : public ::testing::Test {
protected:
  void SetUp() override { TDelphiVariables::Clear(); }
  void TearDown() override { TDelphiVariables::Clear(); }

  std::string Names(TCompilerVersion v) {
    TStringList lines;
    TDelphiVariables::Lines(v, lines);
    std::string out;
    for (int i = 0; i < lines.Count(); ++i) out += lines.Names(i) + " ";
    return out;
  }

  TDelphiIDEFixture Fixture;
  TRecordingLoadContext Host;
};

} // namespace

TEST_F(DelphiIDEVariables, Delphi7AloneGivesItsCompilersAndOnlyTheDelphiEntry) {
  std::string root = Fixture.Install("Software\\Borland\\Delphi\\7.0", "d7");
  InitSystemVariables(&Host);
  std::map<std::string, std::string> expected{{"DELPHI7DIR", root},
                                              {"DELPHI7", root + "/bin/dcc32.exe"},
                                              {"DELPHI7WIN32", root + "/bin/dcc32.exe"},
                                              {"DELPHI7_BRCC32", root + "/bin/brcc32.exe"}};
  EXPECT_EQ(Host.Values, expected);
  EXPECT_EQ(Host.Comments["DELPHI7DIR"], "The directory where Delphi 7 is installed");
  EXPECT_EQ(Names(Delphi7), "DELPHI ");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi7, "delphi"), "%DELPHI7DIR%");
}

TEST_F(DelphiIDEVariables, CompilersFollowTheVersion) {
  std::string tokyo = Fixture.Install("Software\\Embarcadero\\BDS\\19.0", "tokyo");
  std::string d12 = Fixture.Install("Software\\Embarcadero\\BDS\\23.0", "d12");
  InitSystemVariables(&Host);
  EXPECT_EQ(Host.Values["DELPHI10TOKYOLINUX64"], tokyo + "/bin/dcclinux64.exe");
  EXPECT_EQ(Host.Values.count("DELPHI10TOKYOOSX64"), 0u);
  EXPECT_EQ(Host.Values.count("DELPHI10TOKYOWIN32_x64"), 0u);
  EXPECT_EQ(Host.Values["DELPHI12WIN32_x64"], d12 + "/bin64/dcc32.exe");
  EXPECT_EQ(Host.Values["DELPHI12WIN64_x64"], d12 + "/bin64/dcc64.exe");
  EXPECT_EQ(Host.Comments["DELPHI12WIN64_x64"], "The path to the Delphi 12 Win64 command line compiler(x64 binary)");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi12, "BDSLIB"), "%DELPHI12DIR%/lib");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi12, "BDSUSERDIR"), Fixture / "docs/Embarcadero/Studio/23.0");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi12, "KestrumCache"), "$(APPDATA)\\.kestrum\\packages");
  EXPECT_FALSE(TDelphiVariables::IsVariableDefined(Delphi10Tokyo, "CC_SUFFIX"));
}

TEST_F(DelphiIDEVariables, EnvironmentLanguageAndSDKsComeFromTheUsersKeys) {
  Fixture.Install("Software\\Embarcadero\\BDS\\23.0", "d12");
  Fixture.WriteFile("user.ini", "[BorlandDelphi]\nReadD12EnvVars=1\n");
  const std::string user = "Software\\Embarcadero\\BDS\\23.0\\";
  Fixture.SetUserValue(user + "Environment Variables\\BOOST", "/opt/boost");
  Fixture.SetUserValue(user + "Environment Variables\\Path", "/usr/bin");
  Fixture.SetUserValue(user + "MUI\\Translated Library Directory", "/opt/lang/de");
  Fixture.SetUserValue(user + "PlatformSDKs\\Default_Linux64", "ubuntu.sdk");
  InitSystemVariables(&Host);
  EXPECT_EQ(Host.Values["BOOST"], "/opt/boost");
  EXPECT_EQ(Host.Comments["BOOST"], "Delphi 12 Environment variable: BOOST");
  EXPECT_EQ(Host.Values.count("Path"), 0u);
  EXPECT_FALSE(TDelphiVariables::IsVariableDefined(Delphi12, "Path"));
  EXPECT_EQ(Host.Values["LANGDIR"], "/opt/lang/de");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi12, "LANGDIR"), "/opt/lang/de");
  EXPECT_EQ(TDelphiVariables::GetVariable(Delphi12, "SDK_Default_Linux64"), "ubuntu.sdk");
}

TEST_F(DelphiIDEVariables, EnvironmentIsReadOnlyWhenItsSwitchIsOn) {
  Fixture.Install("Software\\Embarcadero\\BDS\\23.0", "d12");
  Fixture.SetUserValue("Software\\Embarcadero\\BDS\\23.0\\Environment Variables\\BOOST", "/opt/boost");
  InitSystemVariables(&Host);
  EXPECT_EQ(Host.Values.count("BOOST"), 0u);
}

// Compile actions on parallel branches add variables while others read them.
TEST_F(DelphiIDEVariables, ParallelWritersKeepEveryVariable) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) {
        TDelphiVariables::RegisterOrSetVariable(Delphi12, "V" + std::to_string(t) + "_" + std::to_string(i), "x");
        TDelphiVariables::ExpandVariables(Delphi12, "$(V0_1)");
      }
    });
  for (auto& t : threads) t.join();
  TStringList lines;
  TDelphiVariables::Lines(Delphi12, lines);
  EXPECT_EQ(lines.Count(), 800);
  EXPECT_EQ(TDelphiVariables::ExpandVariables(Delphi12, "a$(v3_199)b"), "axb");
}

TEST(DelphiPlatformSDK, FileElementsAndTheirFailures) {
  TDelphiIDEFixture fixture;
  auto sdk = [&](const std::string& profile) {
    return fixture.WriteFile("sdk.xml", "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">"
                                        "<PropertyGroup>" + profile + "</PropertyGroup></Project>");
  };
  auto loaded = TPlatformSDK::LoadFromFile(
      sdk("<Profile_sdkname>ubuntu</Profile_sdkname><Profile_sysroot>/sdk/root</Profile_sysroot>"));
  EXPECT_EQ(loaded->GetName(), "ubuntu");
  EXPECT_EQ(loaded->GetSystemRoot(), "/sdk/root");
  EXPECT_EQ(loaded->GetLibPaths(), "");
  struct TCase {
    std::string Text;
    const char* Message;
  } failures[] = {
      {"<Profile_sdkname>ubuntu</Profile_sdkname>", "Invalid sdk file - no sysroot element"},
      {"<Profile_sysroot>/r</Profile_sysroot>", "Invalid sdk file - no name element"},
  };
  for (const auto& c : failures) {
    try {
      TPlatformSDK::LoadFromFile(sdk(c.Text));
      ADD_FAILURE() << c.Message;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
  }
  std::string broken = fixture.WriteFile("broken.xml", "<Project>");
  try {
    TPlatformSDK::LoadFromFile(broken);
    ADD_FAILURE() << "unparsable";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Error loading sdk file : ", 0), 0u) << e.what();
  }
}

TEST_F(DelphiIDEVariables, AnActionsNamespaceTakesTheVersionsTable) {
  TDelphiVariables::RegisterOrSetVariable(Delphi12, "BDS", "/ide/d12");
  TDelphiVariables::RegisterOrSetVariable(Delphi12, "BDSLIB", "/ide/d12/lib");
  TDelphiVariables::RegisterOrSetVariable(Delphi12, "bds", "/ide/d12b");
  auto ns = MakeObject<TVariableNamespace>();
  ns->AddVariable("BDS", "Mine", btString, "", "old", false, false, false, "", "");
  TDelphiVariables::UpdateVariableNameSpace(Delphi12, ns);
  auto bds = ns->ResolveVariable("BDS");
  EXPECT_EQ(bds->GetAsString(), "/ide/d12b");
  EXPECT_EQ(bds->GetDefaultValue(), "/ide/d12b");
  EXPECT_EQ(bds->GetGroupName(), "Mine");
  auto lib = ns->ResolveVariable("BDSLIB");
  ASSERT_TRUE(lib);
  EXPECT_EQ(lib->GetGroupName(), "Delphi");
  EXPECT_EQ(lib->GetDefaultValue(), "/ide/d12/lib");
}
