// A managed .exe starts through the managed run time: the process layer sees the CLI header and
// puts the run time in front, the action's command line unchanged.
#include "DotNetTestSupport.h"

#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/ProjectObjects/Orvel.VersionInfo.h"
#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

// Runs a program named by the test as a framework tool.
class TManagedToolAction : public TKWDotNetAction {
  ORVEL_CLASS(TManagedToolAction, TKWDotNetAction)
public:
  std::string Tool;
  std::vector<std::string> Lines;
  TKWDotNetToolType GetDotNetToolType() const override { return ttFramework; }
  std::string GetDotNetTool() const override { return Tool; }
  void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) override {
    Lines.push_back(text);
    TKWDotNetAction::OnStdOutData(process, text);
  }

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override {
    builder.AddArgument("", "a b", qtDouble);
    builder.AddArgument("", "c", qtNone);
    return true;
  }
};

ORVEL_DEFINE_CLASS(TManagedToolAction, b) { KWActionInfo(b, "Managed Tool"); }

} // namespace Orvel

namespace {

TEST_F(DotNetTest, AManagedExeRunsThroughTheRunTimeWithItsArguments) {
  if (!fs::exists("/usr/bin/mcs") || !fs::exists("/usr/bin/mono")) GTEST_SKIP() << "mcs and mono are not installed";
  static bool registered = (RegisterAction<TManagedToolAction>("Tests"), true);
  (void)registered;
  const std::string fw = Folder("fw");
  WriteFile(Dir / "echo.cs",
            "class P { static void Main(string[] a) { System.Console.WriteLine(\"args:\" + string.Join(\"|\", a)); } }\n");
  ASSERT_EQ(std::system(("mcs -nologo -out:" + fw + "echo.exe " + (Dir / "echo.cs").string() + " >/dev/null").c_str()), 0);
  EXPECT_TRUE(IsManagedPEImage(fw + "echo.exe"));
  EXPECT_FALSE(IsManagedPEImage("/bin/sh"));
  EXPECT_FALSE(IsManagedPEImage((Dir / "echo.cs").string()));
  Frameworks->Add("v4.0", fw);
  auto a = MakeObject<TManagedToolAction>();
  a->SetParent(Root);
  a->Tool = "echo.exe";
  a->FOverrideSDKDefault = true;
  a->SetSDKVersion("v4.0");
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(LoggedContaining("args:a b|c")) << Dump();
  // The command line names the tool, not the run time.
  EXPECT_EQ(a->LastCommandLine().find("mono"), std::string::npos) << a->LastCommandLine();
}

} // namespace
