// The version page of the .NET tool actions over a test framework table: the default named in
// its caption (or why it cannot be used), the versions offered for the action's minimum and tool
// type, and what a write stores.
#include "DotNetTestSupport.h"

#include "Core/Clr/Orvel.Core.CLROptions.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetToolFrames.h"

namespace Orvel {

// A tool action whose tool type and minimum the page test chooses.
class TVersionPageTool : public TKWDotNetAction {
  ORVEL_CLASS(TVersionPageTool, TKWDotNetAction)
public:
  // Set these two before a page reads the action, since the overrides below return whatever they
  // hold at that moment.
  TKWDotNetToolType Type = ttFramework;
  std::string Minimum = "v1.0";
  std::string GetMinimumSDKVersion() const override { return Minimum; }
  TKWDotNetToolType GetDotNetToolType() const override { return Type; }
  std::string GetDotNetTool() const override { return "tool.exe"; }
};

ORVEL_DEFINE_CLASS(TVersionPageTool, b) { KWActionInfo(b, "Version Page Tool"); }

} // namespace Orvel

namespace {

using Items = std::vector<std::string>;

class DotNetToolFrameTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    CLROptionsUnit::Register(false);
    // The hosted version is the default for framework tools. Only v3.5 below has an SDK folder, so
    // the SDK default must come out as v3.5 and the two defaults cannot be confused.
    CLROptions()->SetHostedFrameworkVersion("v4.0");
    Frameworks->Add("v2.0", Folder("fw20"));
    Frameworks->Add("v3.5", Folder("fw35"), Folder("sdk35"));
    Frameworks->Add("v4.0", Folder("fw40"));
  }
  std::shared_ptr<TVersionPageTool> Tool(TKWDotNetToolType type, const std::string& minimum) {
    auto a = Make<TVersionPageTool>({});
    a->Type = type;
    a->Minimum = minimum;
    return a;
  }
};

// The offered list is filtered twice, by minimum version and by whether the entry has the kind of
// folder the tool needs. In the last case v3.5 is the only SDK but the minimum is v4.0, so the
// default is still named, with the reason it is refused, and nothing is offered.
TEST_F(DotNetToolFrameTest, TheDefaultAndTheVersionsOfferedFollowTheToolTypeAndMinimum) {
  struct Case {
    const char* Name;
    TKWDotNetToolType Type;
    const char* Minimum;
    const char* Heading;
    const char* DefaultCaption;
    bool DefaultUsable;
    Items Offered;
  } cases[] = {
      {"framework tool", ttFramework, "v1.0", "Framework Version", "Use default Framework version (v4.0)", true,
       {"v2.0", "v3.5", "v4.0"}},
      {"framework tool newer than some", ttFramework, "v3.5", "Framework Version", "Use default Framework version (v4.0)",
       true, {"v3.5", "v4.0"}},
      {"SDK tool: only entries with an SDK", ttSDK, "v1.0", "SDK version", "Use default SDK version (v3.5)", true, {"v3.5"}},
      {"SDK tool above every SDK", ttSDK, "v4.0", "SDK version",
       "Use default SDK version (v3.5) (Not a supported version for this action)", false, {}},
  };
  for (const auto& c : cases) {
    TDotNetToolBaseFrame page;
    page.ReadActionData(Tool(c.Type, c.Minimum));
    EXPECT_EQ(page.Text("lblSDKVer"), c.Heading) << c.Name;
    EXPECT_EQ(page.Text("rbUseDefaultSDK"), c.DefaultCaption) << c.Name;
    EXPECT_EQ(page.Enabled("rbUseDefaultSDK"), c.DefaultUsable) << c.Name;
    // When the default is unusable the page moves to the explicit choice, so exactly one of the
    // two radios is expected to be checked.
    EXPECT_EQ(page.Checked("rbUseSDK"), !c.DefaultUsable) << c.Name;
    EXPECT_EQ(page.Items("cbSDKs"), c.Offered) << c.Name;
    EXPECT_TRUE(page.Visible("pnlSDKVersion")) << c.Name;
  }

  // Empties the table already installed, so the next page to read finds no versions at all.
  Frameworks->List.clear();
  TDotNetToolBaseFrame none;
  none.ReadActionData(Tool(ttSDK, "v1.0"));
  EXPECT_EQ(none.Text("rbUseDefaultSDK"), "Use default SDK version (No SDKs were found)");
  EXPECT_EQ(none.ItemIndex("cbSDKs"), -1);
  TDotNetToolBaseFrame noTool;
  // A tool of type ttNone has no framework or SDK version to choose, so the whole panel
  // disappears.
  noTool.ReadActionData(Tool(ttNone, "v1.0"));
  EXPECT_FALSE(noTool.Visible("pnlSDKVersion"));
}

TEST_F(DotNetToolFrameTest, ChoosingAVersionOverridesTheDefaultWhenWritten) {
  auto a = Tool(ttFramework, "v1.0");
  TDotNetToolGenericVersionFrame page;
  page.ReadActionData(a);
  EXPECT_EQ(page.PageName(), "Framework Version");
  EXPECT_FALSE(page.Visible("lblMain"));
  EXPECT_EQ(page.Items("cbSDKs")[page.ItemIndex("cbSDKs")], "v4.0") << "the default version is selected";
  // Index 1 of v2.0, v3.5, v4.0 is v3.5. Selecting it is enough to move the radios from the
  // default to the explicit version, with no separate click.
  page.Select("cbSDKs", {1});
  EXPECT_TRUE(page.Checked("rbUseSDK"));
  EXPECT_FALSE(page.Checked("rbUseDefaultSDK"));
  page.Click("chkUse64BitTools", true);
  page.WriteActionData(a);
  EXPECT_TRUE(a->FOverrideSDKDefault);
  EXPECT_EQ(a->GetSDKVersion(), "v3.5");
  EXPECT_EQ(a->FArchitecture, ta64);

  // Going back to the default clears the override, and the action then answers with the hosted
  // v4.0 although v3.5 was written just before.
  page.Click("rbUseDefaultSDK", true);
  page.WriteActionData(a);
  EXPECT_FALSE(a->FOverrideSDKDefault);
  EXPECT_EQ(a->GetSDKVersion(), "v4.0");

  // The generic page takes its name from the tool type, so the same class is called differently
  // for an SDK tool.
  TDotNetToolGenericVersionFrame sdk;
  sdk.ReadActionData(Tool(ttSDK, "v1.0"));
  EXPECT_EQ(sdk.PageName(), "SDK Version");
}

} // namespace
