// The compile action's resource steps: the resource script it writes (compiled here with
// llvm-rc), the calls of the three kinds of resource compiler, the type library and the project
// resources of a .dproj.
#include <cstdlib>
#include <fstream>

#include "DelphiActionSupport.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Packages/KWDelphiW32/KWDelphi.h"

using namespace Orvel;
using KWTest::TDelphiActionTest;
using KWTest::TDelphiIDEFixture;
using Orvel::Testing::TFakeTool;
namespace fs = std::filesystem;

namespace {

// Calls single steps of the compile action without a whole compile. Action() fixes the locale and
// code page, and Step() puts the start and end of an action around the call.
class DelphiResourceSteps : public TDelphiActionTest {
protected:
  std::shared_ptr<TDelphiCompilerAction> Action(TCompilerVersion v, TPlatform p = Win32) {
    auto a = Make<TDelphiCompilerAction>();
    a->SetDelphiVersion(v);
    a->SetPlatform(p);
    // Independent of the options other tests of the program registered.
    a->SetVILocale(1033);
    // These values return in the expected switches: code page 1252 as -c1252 and locale 1033 as
    // hexadecimal -l0409.
    a->SetCodePage(1252);
    return a;
  }
  // Runs a step as the action's run would, with its messages recorded.
  template <class F>
  auto Step(const std::shared_ptr<TDelphiCompilerAction>& a, F step) {
    Context = std::make_shared<Orvel::Testing::TRecordingContext>();
    a->StartAction(Context);
    // The result is stored before EndAction, so the step must return a value; steps built on void
    // methods return true for this reason. EndAction gets true whatever the step returned.
    auto result = step(*a);
    a->EndAction(true);
    return result;
  }
  static std::vector<std::string> Split(const std::string& params) { return SplitCommandLineArgs(params); }
};

// Writes a script with icon, manifest, style and version information, checks its lines and then
// compiles it. The folder has a space and the company name has quotes, so a mistake in escaping
// shows up as a compile error.
TEST_F(DelphiResourceSteps, TheResourceScriptCompiles) {
  std::string dir = Ide / "Pro j";
  std::string icon = Ide.WriteFile("Pro j/app.ico", KWTest::TinyIcon());
  std::string manifest = Ide.WriteFile("Pro j/app.manifest", "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\"/>");
  std::string style = Ide.WriteFile("Pro j/Carbon.vsf", "style");
  std::string project = Ide.WriteFile("Pro j/App.dpr", "program App;\n");
  auto a = Action(Delphi11);
  a->FIconFile = icon;
  a->FIncludeManifest = true;
  a->FManifestFile = manifest;
  a->SetCustomVCLStyles(style);
  a->SetVIIncludeVerInfo(true);
  a->SetVIMajorVersion(1);
  a->SetVIMinorVersion(2);
  a->SetVersionInfoKey("CompanyName", "Orvel \"Tools\"");
  ASSERT_TRUE(Step(a, [&](auto& x) { return x.GenerateResource(project, dir); })) << Dump();
  std::string rc = TDelphiIDEFixture::ReadFile(dir + "/App.rc");
  EXPECT_NE(rc.find("MAINICON ICON \"" + icon + "\"\r\n"), std::string::npos) << rc;
  // Resource type 24 is RT_MANIFEST in the Windows headers, and 1 is the resource's id.
  EXPECT_NE(rc.find("1 24 \"" + manifest + "\"\r\n"), std::string::npos) << rc;
  // The resource name is the style file's name without its extension: Carbon.vsf gives Carbon.
  EXPECT_NE(rc.find("Carbon VCLSTYLE \"" + style + "\"\r\n"), std::string::npos) << rc;
  // Only major and minor were set, to 1 and 2; the other two parts are written as 0.
  EXPECT_NE(rc.find("FILEVERSION 1,2,0,0"), std::string::npos) << rc;
  // Changing to the folder lets the file names stay relative, and the single quotes protect its
  // space. This needs llvm-rc on the PATH; its messages go to rc.log for the failure text.
  std::string command = "cd '" + dir + "' && llvm-rc -no-preprocess -fo App.res App.rc >'" + dir + "/rc.log' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << TDelphiIDEFixture::ReadFile(dir + "/rc.log") << rc;
  EXPECT_GT(fs::file_size(dir + "/App.res"), 100u);
}

// Backslashes in the script stay single only for the Borland compiler with Delphi 2007. The
// Microsoft compiler, or Delphi 2010 with either of the tested settings' Borland type, gets them
// doubled.
TEST_F(DelphiResourceSteps, BackslashesOfTheIconPath) {
  std::string project = Ide.WriteFile("App.dpr", "program App;\n");
  struct TCase {
    TCompilerVersion Version;
    TKWDelphiResourceCompiler Compiler;
    const char* Line;
  } cases[] = {{Delphi2007, rcBorland, "MAINICON ICON \"res\\app.ico\""},
               {Delphi2007, rcMicrosoft, "MAINICON ICON \"res\\\\app.ico\""},
               {Delphi2010, rcBorland, "MAINICON ICON \"res\\\\app.ico\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(EnumName(c.Version) + " " + EnumName(c.Compiler));
    auto a = Action(c.Version);
    a->FIconFile = "res\\app.ico";
    a->SetResourceCompilerType(c.Compiler);
    ASSERT_TRUE(Step(a, [&](auto& x) { return x.GenerateResource(project, Ide.Folder()); }));
    // Compares the whole file, so with only an icon set nothing but this line may be written. The
    // icon file itself does not exist, and the step succeeds without it.
    EXPECT_EQ(TDelphiIDEFixture::ReadFile(Ide / "App.rc"), std::string(c.Line) + "\r\n");
  }
}

TEST_F(DelphiResourceSteps, TheCallsOfTheResourceCompilers) {
  Install(Delphi11);
  const std::string script = "/src/my app/App.rc";
  struct TCase {
    const char* Name;
    TKWDelphiResourceCompiler Compiler;
    // In the template %1% stands for the script and %2% for the output, of which only the file
    // name is used: /out/App.res becomes App.res. If the template "/r %1%" lacks the output,
    // -foApp.res is put before it; with an empty ResFile, "-fo %2%" is dropped altogether.
    std::string Template, ResFile;
    std::vector<std::string> Args;
  } cases[] = {
      {"microsoft with the output in the template", rcMicrosoft, "%1% -fo%2%", "/out/App.res",
       {"-c1252", "-l0409", "-v", script, "-foApp.res"}},
      {"microsoft without a template", rcMicrosoft, "", "", {"-c1252", "-l0409", "-v", script}},
      {"microsoft adds a missing output", rcMicrosoft, "/r %1%", "/out/App.res",
       {"-c1252", "-l0409", "-foApp.res", "-v", "/r", script}},
      {"microsoft drops an unused output", rcMicrosoft, "%1% -fo %2%", "", {"-c1252", "-l0409", "-v", script}},
      {"other", rcOther, "%1% -fo%2%", "/out/App.res", {"-v", script, "-foApp.res"}},
      {"borland", rcBorland, "", "/out/App.dres", {"-v", "-c1252", "-l0409", script, "-foApp.dres"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto a = Action(Delphi11);
    a->SetResourceCompilerType(c.Compiler);
    a->FResourceCompilerOptions = c.Template;
    // Used by the Microsoft and other kinds. The Borland kind ignores it and takes the path from
    // DELPHI11_BRCC32.
    a->FResourceCompilerPath = "/opt/rc.exe";
    std::string exe, params;
    Step(a, [&](auto& x) {
      // These methods only fill in the program and its parameters; no tool is started.
      if (c.Compiler == rcMicrosoft) x.GetMicrosoftResourceCompiler(exe, params, c.ResFile, script);
      else if (c.Compiler == rcOther) x.GetOtherResourceCompiler(exe, params, c.ResFile, script);
      else x.GetBorlandResourceCompiler(exe, params, c.ResFile, script);
      return true;
    });
    EXPECT_EQ(exe, c.Compiler == rcBorland ? Value("DELPHI11_BRCC32") : "/opt/rc.exe");
    // Comparing split arguments leaves the quoting free while still checking that the script's
    // path, with its space, stays whole.
    EXPECT_EQ(Split(params), c.Args) << params;
  }
}

TEST_F(DelphiResourceSteps, TheTypeLibraryAndTheProjectResourcesOfADproj) {
  std::string root = Install(Delphi11);
  // One project file feeds both steps: DoTypeLibGen uses the RidlCompile item and
  // DoCompileProjectResources the RcItem.
  std::string settings = Ide.WriteFile(
      "Pro j/App.dproj",
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"><ItemGroup>"
      "<RcItem Include=\"res\\logo.png\"><ResourceType>RCDATA</ResourceType><ResourceId>LOGO</ResourceId></RcItem>"
      "<RidlCompile Include=\"Server.ridl\"/></ItemGroup></Project>");
  const std::string dir = Ide / "Pro j";
  TFakeTool gentlb(root + "/bin", "gentlb.exe");
  TFakeTool cgrc(root + "/bin", "cgrc.exe");
  struct TCase {
    TPlatform Platform;
    // Empty options give the default -P, while "-P -C" is passed as written. The rest is derived:
    // Server.ridl gives -TServer.tlb, and Win64 adds -E64, which Win32 lacks.
    std::string Options;
    std::vector<std::string> Args;
  } cases[] = {{Win64, "", {"-P", "-TServer.tlb", "-E64", "-D" + dir, "Server.ridl"}},
               {Win32, "-P -C", {"-P", "-C", "-TServer.tlb", "-D" + dir, "Server.ridl"}}};
  for (const auto& c : cases) {
    gentlb.Reset();
    auto a = Action(Delphi11, c.Platform);
    a->FGenTLBOptions = c.Options;
    EXPECT_TRUE(Step(a, [&](auto& x) { return x.DoTypeLibGen(dir, settings); })) << Dump();
    ASSERT_EQ(gentlb.Calls().size(), 1u);
    EXPECT_EQ(gentlb.Calls()[0].Args, c.Args);
  }

  // Must be set before the run, so that the script's text as the tool saw it can be compared
  // afterwards.
  cgrc.KeepFiles({dir + "/AppResource.rc"});
  auto a = Action(Delphi11);
  EXPECT_TRUE(Step(a, [&](auto& x) { return x.DoCompileProjectResources(dir, settings); })) << Dump();
  ASSERT_EQ(cgrc.Calls().size(), 1u);
  // Both names come from App.dproj: the script is AppResource.rc and the output App.dres.
  EXPECT_EQ(cgrc.Calls()[0].Args, (std::vector<std::string>{"-v", "-c1252", "-l0409", dir + "/AppResource.rc", "-foApp.dres"}));
  // The single backslash of res\logo.png in the project is doubled in the script, and the item
  // becomes one line of id, type and file.
  EXPECT_EQ(cgrc.KeptFile("AppResource.rc"), "LOGO RCDATA \"res\\\\logo.png\"\r\n");
  EXPECT_TRUE(Logged("Resource Compiled OK.", TStatusTag::Success)) << Dump();

  // Without resource items nothing is written or run.
  Ide.WriteFile("Pro j/Bare.dproj", "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"/>");
  cgrc.Reset();
  // Having nothing to compile counts as success.
  EXPECT_TRUE(Step(a, [&](auto& x) { return x.DoCompileProjectResources(dir, dir + "/Bare.dproj"); }));
  EXPECT_TRUE(cgrc.Calls().empty());
  EXPECT_FALSE(fs::exists(dir + "/BareResource.rc"));
}

} // namespace
