/*
 * Runs version info filers for several Delphi compiler versions against project settings files
 * written into a fixture folder, and checks the container, the error text or the file left on
 * disk. A call names the .dpr, and the filer works on the settings file of the same base name
 * beside it: .dof, .bdsproj or .dproj depending on the compiler. The small helpers fix the
 * configuration to Debug and build the .dproj text in which Debug has the key Cfg_1 and the parent
 * Base. The last Boolean of a load or save limits it to the version numbers. One test also reads
 * the same .dproj with the compiler settings loader, to show that the two resolve parent groups
 * differently.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiVersionInfoFiler.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;
using KWTest::TDelphiIDEFixture;

namespace {

// An identity function for the factory's string callback, so the values in the test files reach
// the filer exactly as written.
std::string Same(const std::string& s) { return s; }

// The configuration is always "Debug", so a .dproj test concerns the groups of Cfg_1 and its
// parent Base. The factory can return null for some compilers, and the callers here use the result
// without a check.
std::shared_ptr<IKWDelphiVersionInfoFiler> Filer(TCompilerVersion v, const std::string& platform = "Win32") {
  return CreateVersionInfoFiler(v, platform, "Debug", Same);
}

// The groups go in ahead of the ItemGroup that ties the name Debug to the key Cfg_1 and to its
// parent Base. Without that table "Debug" could not be traced to a condition such as
// '$(Cfg_1)'!=''. The default namespace has to match the one bound to def in the save test.
std::string DprojXE2(const std::string& groups) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">" + groups +
         "<ItemGroup><BuildConfiguration Include=\"Base\"><Key>Base</Key></BuildConfiguration>"
         "<BuildConfiguration Include=\"Debug\"><Key>Cfg_1</Key><CfgParent>Base</CfgParent></BuildConfiguration>"
         "</ItemGroup></Project>";
}

// Group("Base", x) gives a PropertyGroup holding x, whose Condition attribute reads '$(Base)'!=''.
// Neither argument is escaped, so both must already be valid XML text.
std::string Group(const std::string& key, const std::string& elements) {
  return "<PropertyGroup Condition=\"'$(" + key + ")'!=''\">" + elements + "</PropertyGroup>";
}

} // namespace

// The .dof exists but has only a compiler section. That counts as a successful load, and the
// container ends up with default numbers and no keys at all.
TEST(DelphiVersionInfoFilers, DofWithoutVersionInfoReadsTheDefaults) {
  TDelphiIDEFixture fixture;
  fixture.WriteFile("app.dof", "[Compiler]\nA=8\n");
  TVersionInfoContainer info;
  std::string error;
  ASSERT_TRUE(Filer(Delphi7)->LoadVersionInfo(fixture / "app.dpr", info, error, false)) << error;
  EXPECT_EQ(info.GetFileVersion(), "1.0.0.0");
  EXPECT_EQ(info.GetLocale(), 3081);
  EXPECT_EQ(info.GetCodePage(), 1252);
  EXPECT_FALSE(info.GetIsDebugFlag() || info.GetIncludeVerInfo());
  EXPECT_EQ(info.Keys().Count(), 0);

  // A missing file, by contrast, is a failure. The message names none.dof, the path derived from
  // none.dpr, after a fixed first line.
  EXPECT_FALSE(Filer(Delphi7)->LoadVersionInfo(fixture / "none.dpr", info, error, false));
  EXPECT_EQ(error, "Error loading version numbers from dof file\r\nSettings file does not exist : " + (fixture / "none.dof"));
}

// The container holds a different CompanyName from the file, which makes it visible whether a save
// touched the keys.
TEST(DelphiVersionInfoFilers, DofNumbersOnlySaveKeepsTheOtherKeys) {
  TDelphiIDEFixture fixture;
  std::string dof = fixture.WriteFile("app.dof", "[Version Info Keys]\nCompanyName=Big Co\nFileVersion=0.1\n");
  TVersionInfoContainer info;
  info.SetMajorVersion(2);
  info.SetMinorVersion(5);
  info.SetBuildVersion(37);
  info.SetVersionInfoKey("CompanyName", "Other");
  std::string error;
  // With numbers only, CompanyName stays "Big Co", yet FileVersion is still rewritten because it
  // is built from the numbers: major 2, minor 5, an unset third number 0 and build 37 give
  // 2.5.0.37.
  ASSERT_TRUE(Filer(Delphi7)->SaveVersionInfo(fixture / "app.dpr", info, error, true));
  std::string text = TDelphiIDEFixture::ReadFile(dof);
  EXPECT_NE(text.find("CompanyName=Big Co"), std::string::npos) << text;
  EXPECT_NE(text.find("FileVersion=2.5.0.37"), std::string::npos) << text;
  EXPECT_NE(text.find("MajorVer=2"), std::string::npos);

  // The full save replaces the key as well. Reading back into a fresh container proves that the
  // values come from the file and not from info.
  ASSERT_TRUE(Filer(Delphi7)->SaveVersionInfo(fixture / "app.dpr", info, error, false));
  TVersionInfoContainer back;
  ASSERT_TRUE(Filer(Delphi7)->LoadVersionInfo(fixture / "app.dpr", back, error, false));
  EXPECT_EQ(back.Keys().Values("CompanyName"), "Other");
  EXPECT_EQ(back.GetBuildVersion(), 37);
}

// With no VerInfo_Keys in the project the container gets nine default keys with an empty
// CompanyName. A VerInfo_Keys element replaces that default list rather than adding to it, so its
// two pairs give a count of 2.
TEST(DelphiVersionInfoFilers, XE2KeysText) {
  TDelphiIDEFixture fixture;
  struct TCase {
    std::string Groups;
    int Count;
    const char* Company;
  } cases[] = {
      {"", 9, ""},
      {Group("Base", "<VerInfo_Keys>CompanyName=Big Co;FileVersion=2.0</VerInfo_Keys>"), 2, "Big Co"},
  };
  for (const auto& c : cases) {
    fixture.WriteFile("app.dproj", DprojXE2(c.Groups));
    TVersionInfoContainer info;
    std::string error;
    ASSERT_TRUE(Filer(DelphiXE2)->LoadVersionInfo(fixture / "app.dpr", info, error, false)) << error;
    EXPECT_EQ(info.Keys().Count(), c.Count);
    EXPECT_EQ(info.Keys().Values("CompanyName"), c.Company);
  }
}

// The project has only a Base group, so the group for the configuration and platform, Cfg_1_Win32,
// must be created by the save.
TEST(DelphiVersionInfoFilers, XE2SaveCreatesTheGroupAndDropsQuotes) {
  TDelphiIDEFixture fixture;
  std::string file = fixture.WriteFile("app.dproj", DprojXE2(Group("Base", "<VerInfo_MajorVer>1</VerInfo_MajorVer>")));
  TVersionInfoContainer info;
  info.SetMajorVersion(4);
  info.SetVersionInfoKeys("CompanyName=Say \"Hi\" Ltd\r\nProductName=Tool\r\n");
  // Turned off before the save; the stored keys checked at the end are then exactly the two pairs
  // set above, with no FileVersion among them.
  info.SetAutoUpdateFileVersionString(false);
  std::string error;
  ASSERT_TRUE(Filer(Delphi12)->SaveVersionInfo(fixture / "app.dpr", info, error, false)) << error;
  std::string text = TDelphiIDEFixture::ReadFile(file);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u) << "written with a byte-order mark";
  auto doc = CoDOMDocument60::Create();
  ASSERT_TRUE(doc->load(file));
  // XPath 1.0 does not apply a document's default namespace to plain names, so a prefix has to be
  // bound first. Without it the queries below would find no node.
  doc->setProperty("SelectionNamespaces", Variant(std::string("xmlns:def='http://schemas.microsoft.com/developer/msbuild/2003'")));
  auto group = doc->selectSingleNode("/def:Project/def:PropertyGroup[@Condition=\"'$(Cfg_1_Win32)'!=''\"]");
  ASSERT_TRUE(group) << text;
  EXPECT_EQ(group->selectSingleNode("def:VerInfo_MajorVer")->text(), "4");
  // The line breaks between pairs have become semicolons, and the quotes around Hi are gone.
  EXPECT_EQ(group->selectSingleNode("def:VerInfo_Keys")->text(), "CompanyName=Say Hi Ltd;ProductName=Tool");
}

// The filer reads with the base rule, the settings loader with its platform tables.
TEST(DelphiVersionInfoFilers, TwoParentRules) {
  TDelphiIDEFixture fixture;
  fixture.WriteFile("app.dproj",
                    DprojXE2(Group("Base", "<VerInfo_MajorVer>1</VerInfo_MajorVer><DCC_MapFile>1</DCC_MapFile>") +
                             Group("Cfg_1", "<VerInfo_MajorVer>2</VerInfo_MajorVer><DCC_MapFile>2</DCC_MapFile>")));
  // Base holds 1 and Cfg_1 holds 2, so the number read tells which group won. Win32 and Win64
  // yield the Base value, while Win64x and OSXARM64 yield the one from Cfg_1.
  struct TCase {
    const char* Platform;
    int Major;
  } cases[] = {{"Win32", 1}, {"Win64", 1}, {"Win64x", 2}, {"OSXARM64", 2}};
  for (const auto& c : cases) {
    TVersionInfoContainer info;
    std::string error;
    ASSERT_TRUE(Filer(Delphi12, c.Platform)->LoadVersionInfo(fixture / "app.dpr", info, error, true)) << error;
    EXPECT_EQ(info.GetMajorVersion(), c.Major) << c.Platform;
  }
  TKWCodeGearDelphiSettingsLoader loader(Delphi12);
  auto options = NewDelphiCompilerOptions();
  std::string error;
  // Same file, configuration and platform as the first case above, but the loader takes the map
  // file value 2 from Cfg_1 where the filer took its number from Base.
  ASSERT_TRUE(loader.LoadSettings(fixture / "app.dpr", SettingBit(usLinker), "Debug", "Win32", *options, error));
  EXPECT_EQ(options->GetMapfile(), 2);
}

TEST(DelphiVersionInfoFilers, FactoryAndOlderXML) {
  // An unsupported compiler gives a null pointer, not an exception, so the factory is called
  // directly here instead of through a dereferenced Filer.
  EXPECT_EQ(CreateVersionInfoFiler(BCB6, "", "", Same), nullptr);
  TDelphiIDEFixture fixture;
  fixture.WriteFile("app.bdsproj",
                    "<BorlandProject><Delphi.Personality><VersionInfo><VersionInfo Name=\"MajorVer\">3</VersionInfo>"
                    "<VersionInfo Name=\"Locale\">1031</VersionInfo></VersionInfo><VersionInfoKeys>"
                    "<VersionInfoKeys Name=\"CompanyName\">Big Co</VersionInfoKeys></VersionInfoKeys>"
                    "</Delphi.Personality></BorlandProject>");
  TVersionInfoContainer info;
  std::string error;
  ASSERT_TRUE(Filer(Delphi2005)->LoadVersionInfo(fixture / "app.dpr", info, error, false)) << error;
  EXPECT_EQ(info.GetMajorVersion(), 3);
  EXPECT_EQ(info.GetLocale(), 1031);
  EXPECT_EQ(info.Keys().Values("CompanyName"), "Big Co");
  // The root element is never closed, so the XML does not parse. Only the start of the message is
  // compared, since what follows depends on the failure.
  fixture.WriteFile("broken.dproj", "<Project>");
  EXPECT_FALSE(Filer(Delphi2009)->LoadVersionInfo(fixture / "broken.dpr", info, error, false));
  EXPECT_EQ(error.rfind("Error loading dproj file : ", 0), 0u) << error;
}
