// The framework table against the folders under the install root, the tool and SDK look-ups,
// VersionToBigInt, the CLR options and the registration's first step. None of these start the
// run time.
#include "ClrTestSupport.h"

#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Service.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"

using namespace Orvel;
using namespace KWClrTest;

namespace {

const char* const kInstallRoot = "Software\\Microsoft\\.NETFramework\\InstallRoot";

class FrameworkServiceTest : public testing::Test {
protected:
  void SetUp() override { Setting(); }
  void TearDown() override { RegDelValue(HKEY::HKEY_LOCAL_MACHINE, kInstallRoot); }
  static void SetRoot(const std::string& root) { ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, kInstallRoot, root)); }
  std::shared_ptr<TDotNetFrameWorkInfoService> Service(const std::string& table) {
    auto service = std::make_shared<TDotNetFrameWorkInfoService>(table);
    service->Refresh();
    return service;
  }
  // A table in the temporary folder, frameworks below Root.
  std::string Table(const std::string& frameworks) {
    const std::string path = Folder / "DotNetConfig.xml";
    WriteFile(path, "<?xml version=\"1.0\"?><Config><Group>" + frameworks + "</Group></Config>");
    return path;
  }
  void Folders(std::initializer_list<const char*> names) {
    for (const char* n : names) fs::create_directories(Root() + n);
  }
  std::string Root() const { return Folder.Path() + "/root/"; }
  KWTest::TTempFolder Folder;
};

} // namespace

TEST_F(FrameworkServiceTest, OnThisMachineMonoIsTheOneFrameworkV40) {
  auto service = Service(std::string(KW_TEST_BIN_DIR) + "/DotNetConfig.xml");
  ASSERT_EQ(service->GetInstalledFrameWorkCount(), 2) << "2.0 and 3.0 have no folder under /usr/lib/mono";
  // 3.5 is Mono's reference assemblies, its tools those of 4.5 (xbuild stands in for msbuild).
  auto v35 = service->GetFrameWorkByVersion("v3.5");
  ASSERT_TRUE(v35);
  EXPECT_EQ(v35->GetFrameWorkLocation(), "/usr/lib/mono/3.5-api/");
  EXPECT_EQ(v35->GetCLRVersion(), "v2.0.50727");
  EXPECT_EQ(v35->GetToolPath("xbuild.exe", ttFramework, ta32), "/usr/lib/mono/4.5/xbuild.exe");
  EXPECT_FALSE(service->GetFrameWorkByVersion("v3.0"));
  auto framework = service->GetFrameWorkByVersion("V4.0");
  ASSERT_TRUE(framework);
  EXPECT_EQ(framework, service->GetHighestFramework());
  EXPECT_EQ(framework->GetFrameWorkVersion(), "v4.0");
  EXPECT_EQ(framework->GetFrameWorkLocation(), "/usr/lib/mono/4.5/");
  EXPECT_EQ(framework->GetFrameWork64Location(), "/usr/lib/mono/4.5/");
  EXPECT_EQ(framework->GetCLRVersion(), "v4.0.30319");
  EXPECT_EQ(framework->GetCustomActionDirectory(), "4.0");
  EXPECT_EQ(framework->GetToolPath("mcs.exe", ttFramework, ta32), "/usr/lib/mono/4.5/mcs.exe");
  EXPECT_TRUE(fs::exists(framework->GetToolPath("mcs.exe", ttFramework, ta32)));
  EXPECT_EQ(framework->GetSDKLocation(), framework->GetFrameWorkLocation()) << "Mono keeps its SDK tools there";
  EXPECT_EQ(framework->GetToolPath("sn.exe", ttSDK, ta64), "/usr/lib/mono/4.5/sn.exe");
  EXPECT_EQ(framework->GetToolPath("mcs.exe", ttBoth, ta32), "");
  EXPECT_FALSE(service->GetFrameWorkByVersion("v2.0"));
}

TEST_F(FrameworkServiceTest, EntriesWithoutAFolderAreLeftOutAndLookUpsFollowTheTable) {
  SetRoot(Root());
  Folders({"a", "b", "c"});
  fs::create_directories(Folder / "sdk/Bin");
  ASSERT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Sdk\\Path", Folder / "sdk"));
  WriteFile(Root() + "a/old.exe", "");
  auto service = Service(Table(
      "<Framework version='v1' integer='10'><Directory>a</Directory></Framework>"
      "<Framework version='vGone' integer='90'><Directory>missing</Directory></Framework>"
      "<Framework version='v2' integer='30'><Directory>b</Directory><BackupFramework>v1</BackupFramework>"
      "<SDKInstallPath><Key>Software\\Sdk</Key><Value>Nothing</Value></SDKInstallPath>"
      "<SDKInstallPath><Key>Software\\Sdk</Key><Value>Path</Value></SDKInstallPath></Framework>"
      "<Framework version='v3' integer='30'><Directory>c</Directory><CLRVersion>v3.0.1</CLRVersion></Framework>"
      "<Framework version='vZero' integer='0'><Directory>c</Directory></Framework>"));
  ASSERT_EQ(service->GetInstalledFrameWorkCount(), 4);
  EXPECT_FALSE(service->GetFrameWorkByVersion("vGone"));
  auto v2 = service->GetFrameWorkByVersion("V2");
  ASSERT_TRUE(v2);
  EXPECT_EQ(service->GetHighestFramework(), v2) << "the first of two with the highest integer";
  EXPECT_EQ(v2->GetCLRVersion(), "b") << "the folder's last component without CLRVersion";
  EXPECT_EQ(service->GetFrameWorkByVersion("v3")->GetCLRVersion(), "v3.0.1");
  EXPECT_EQ(v2->GetToolPath("old.exe", ttFramework, ta32), Root() + "a/old.exe") << "from the backup framework";
  EXPECT_EQ(v2->GetToolPath("new.exe", ttFramework, ta32), Root() + "a/new.exe") << "missing everywhere: the backup's answer";
  EXPECT_EQ(v2->GetSDKLocation(), Folder / "sdk/Bin/") << "the first entry that resolves, with its Bin folder";
  EXPECT_EQ(v2->GetToolPath("old.exe", ttSDK, ta32), Folder / "sdk/Bin/old.exe") << "an SDK tool is not looked for elsewhere";
  EXPECT_EQ(service->GetFrameWorkByVersion("vZero")->GetFrameWorkVersionBigInt(), 0);
}

TEST_F(FrameworkServiceTest, TheInstallRootDecidesWhetherTheTableIsRead) {
  // An empty root: no frameworks, and the missing table is not even looked for.
  SetRoot("");
  EXPECT_EQ(Service(Folder / "absent.xml")->GetInstalledFrameWorkCount(), 0);
  SetRoot("/");
  EXPECT_EQ(Service(Folder / "absent.xml")->GetInstalledFrameWorkCount(), 0);

  SetRoot(Root());
  try {
    Service(Folder / "absent.xml");
    FAIL() << "a missing table";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ".NET Configuration File " + (Folder / "absent.xml") + " not found. You may need to reinstall Kilnworth");
  }
  WriteFile(Folder / "broken.xml", "<Config><Framework>");
  try {
    Service(Folder / "broken.xml");
    FAIL() << "a table that does not parse";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Error loading .NET configuration file " + (Folder / "broken.xml") + ": ", 0), 0u) << e.Message();
    EXPECT_NE(e.Message().find("\r\nYou may need to reinstall Kilnworth"), std::string::npos) << e.Message();
  }
  Folders({"a"});
  EXPECT_THROW(Service(Table("<Framework version='v1' integer='ten'><Directory>a</Directory></Framework>")), EConvertError);
}

TEST_F(FrameworkServiceTest, WithoutTheFrameworkTheRegistrationFailsAtItsFirstStep) {
  SetRoot("");
  SetDotNetFrameWorkInfoService(Service(std::string(KW_TEST_BIN_DIR) + "/DotNetConfig.xml"));
  // Another test of the program may have registered already.
  struct TRestore {
    const TClassInfo* Class = CustomActionClasses[atDotNet];
    ~TRestore() {
      SetDotNetFrameWorkInfoService(nullptr);
      CustomActionClasses[atDotNet] = Class;
    }
  } restore;
  CustomActionClasses[atDotNet] = nullptr;
  try {
    CLRHostReg::KWRegister(false);
    FAIL() << "no framework v4.0";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to load the CLR for .NET Framework version v4.0 - Kilnworth requires at least version 2.0 "
                           "of the .NET framework.");
  }
  EXPECT_EQ(CustomActionClasses[atDotNet], nullptr) << "nothing after the failed step ran";
}

TEST(VersionToBigInt, TheDigitsAroundTheFirstPoint) {
  const struct {
    const char* Text;
    int Value;
  } cases[] = {{"v4.5.2", 45}, {"v3.5", 35}, {"45", 45}, {"v4", 0}, {"4.0.30319", 40}, {"", 0}, {"v10.1", 1}};
  for (const auto& c : cases) EXPECT_EQ(VersionToBigInt(c.Text), c.Value) << c.Text;
}

TEST(CLROptions, ANewObjectAndAMissingKeyDifferInTheirVersion) {
  KWTest::TTempFolder folder;
  TKWOptionsStore::SetFileName(ktMachine, folder / "machine.ini");
  TKWOptionsStore::ResetImages();
  TKWCLROptions options;
  EXPECT_EQ(options.GetHostedFrameworkVersion(), "4.0");
  EXPECT_TRUE(options.GetUseCustomAppDomain());
  EXPECT_FALSE(options.GetUnloadOnBuildEnd());
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey(options.GetOptionKey(), false);
  options.LoadOptions(reader);
  EXPECT_EQ(options.GetHostedFrameworkVersion(), "v4.0");
  EXPECT_TRUE(options.GetUseCustomAppDomain());

  options.SetUnloadOnBuildEnd(true);
  EXPECT_TRUE(options.IsModified());
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("CLRHOST", false);
  options.SaveOptions(writer);
  TKWCLROptions again;
  auto back = NewOptionsReader(ktMachine);
  back->SetKey("CLRHOST", false);
  again.LoadOptions(back);
  EXPECT_TRUE(again.GetUnloadOnBuildEnd());
  TKWOptionsStore::ResetImages();
  TKWOptionsStore::SetFileName(ktMachine, "");
}
