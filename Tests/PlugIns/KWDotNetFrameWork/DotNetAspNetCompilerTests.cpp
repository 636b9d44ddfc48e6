// The ASP.NET compiler's command lines, received by the fake program as aspnet_compiler.exe.
#include "DotNetTestSupport.h"

#include <functional>

#include "Packages/KWDotNetFrameWork/KWASPNetCompilerAction.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

class AspNetCompilerTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Fw = Folder("fw");
    Frameworks->Add("v4.0", Fw);
    Tool = std::make_unique<TFakeTool>(Fw, "aspnet_compiler.exe");
  }
  std::string Fw;
  std::unique_ptr<TFakeTool> Tool;
};

// Each case starts from a new action and changes only the fields it names, so the remaining
// arguments show the defaults: virtual path mode with "/".
TEST_F(AspNetCompilerTest, TheSwitchesFollowTheChosenModes) {
  using TArgs = std::vector<std::string>;
  struct Case {
    const char* Name;
    std::function<void(TASPNetCompilerAction&)> Set;
    TArgs Args;
  } cases[] = {
      {"a new action", [](auto&) {}, {"-v", "/"}},
      {"virtual and physical paths",
       [](auto& a) {
         a.FUsePathSpecifier = apVirtualPhysical;
         a.FVirtualDirPath = "/shop";
         a.FPhysicalDirPath = "/srv/my shop";
       },
       {"-v", "/shop", "-p", "/srv/my shop"}},
      {"a metabase path", [](auto& a) {
         a.FUsePathSpecifier = apMetabase;
         a.FFullMetabasePath = "/LM/W3SVC/1/Root/shop";
       },
       {"-m", "/LM/W3SVC/1/Root/shop"}},
      {"a target directory",
       [](auto& a) {
         a.FUseTargetDir = true;
         // FFullRebuild is set here as well, but the expected list has no -c. The next case,
         // without a target directory, sets the same field and does get it.
         a.FMakeUpdatable = a.FOverwrite = a.FDebug = a.FFullRebuild = a.FFixedNames = true;
         a.FTargetDirPath = "/srv/out dir";
       },
       {"-v", "/", "-u", "-f", "-d", "/srv/out dir", "-fixednames"}},
      {"in place with a full rebuild", [](auto& a) {
         a.FFullRebuild = a.FErrorStack = true;
       },
       {"-v", "/", "-c", "-errorstack"}},
      {"a key file never allows partially trusted callers",
       [](auto& a) {
         a.FUseStrongName = snKeyFile;
         a.FKeyFilePath = "/keys/app.snk";
         // Both flags are set, yet neither -aptca nor -delaySign is expected. The key container
         // case sets the same two and gets both.
         a.FAllowPartiallyTrusted = a.FDelaySigning = true;
       },
       {"-v", "/", "-keyfile", "/keys/app.snk"}},
      {"a key container",
       [](auto& a) {
         a.FUseStrongName = snKeyContainer;
         a.FKeyContainerName = "Shop Keys";
         a.FAllowPartiallyTrusted = a.FDelaySigning = true;
       },
       {"-v", "/", "-keycontainer", "Shop Keys", "-aptca", "-delaySign"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Forgets the calls of the previous case; otherwise the count of one below would hold only for
    // the first case.
    Tool->Reset();
    auto a = Make<TASPNetCompilerAction>({});
    c.Set(*a);
    ASSERT_TRUE(Run(a)) << Dump();
    ASSERT_EQ(Tool->Calls().size(), 1u);
    EXPECT_EQ(Tool->Calls()[0].Args, c.Args);
  }
  // The physical folder with a blank is quoted on the command line itself.
  auto a = Make<TASPNetCompilerAction>({});
  a->FUsePathSpecifier = apVirtualPhysical;
  a->FPhysicalDirPath = "/srv/my shop";
  ASSERT_TRUE(Run(a)) << Dump();
  // The argument list seen by the tool has its quotes already removed, so quoting can only be
  // checked on the command line text.
  EXPECT_EQ(a->LastCommandLine(), "-v / -p \"/srv/my shop\"");
  EXPECT_TRUE(Logged("Command Line: aspnet_compiler.exe -v / -p \"/srv/my shop\"", TStatusTag::Information)) << Dump();
}

TEST_F(AspNetCompilerTest, AnEmptyPathStopsBeforeTheTool) {
  for (TPathSpecifier mode : {apMetabase, apVirtual}) {
    auto a = Make<TASPNetCompilerAction>({});
    a->FUsePathSpecifier = mode;
    // The virtual path starts out as "/" and must be emptied to trigger the failure. The metabase
    // path is already empty in a new action.
    a->FVirtualDirPath.clear();
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(LoggedContaining(mode == apMetabase ? "Full IIS Metabase Path" : "Virtual Directory Path")) << Dump();
  }
  // Checked once after both modes, so neither of them may have started the tool.
  EXPECT_TRUE(Tool->Calls().empty());
}

} // namespace
