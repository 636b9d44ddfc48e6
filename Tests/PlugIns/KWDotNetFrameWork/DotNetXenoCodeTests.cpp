// The XenoCode action and options: command lines through the fake program standing in for each
// version's tool, the presets 2004 refuses, the pass phrase kept out of every log line and stored
// encrypted, and the version an empty option chooses from the installed tools.
#include "DotNetTestSupport.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"
#include "Packages/KWDotNetFrameWork/KWDotNetUtils.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeAction.h"
#include "Packages/KWDotNetFrameWork/KWXenoCodeOptions.h"
#include "Support/FakeTool.h"
#include "Support/ProjectBuild.h"

using Orvel::Testing::TFakeTool;

namespace {

class XenoCodeTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Tool = std::make_unique<TFakeTool>(Folder("xc"), "xbuild.exe");
    for (int v = XenoCode2004; v <= XenoCode2008; ++v) XenoCodeOptions()->SetXenoCodeExe(static_cast<TXenoCodeVersion>(v), Tool->Path());
    Config = P("app.xcp");
    WriteFile(Config, "<config/>");
  }
  void TearDown() override {
    for (int v = XenoCode2004; v <= XenoCode2008; ++v) XenoCodeOptions()->SetXenoCodeExe(static_cast<TXenoCodeVersion>(v), "");
    DotNetTest::TearDown();
  }
  std::shared_ptr<TKWXenoCodeAction> Action(TProps props) {
    props.insert(props.begin(), {"ConfigFile", Config});
    return Made<TKWXenoCodeAction>(props);
  }
  std::vector<std::string> Args() const {
    auto calls = Tool->Calls();
    return calls.empty() ? std::vector<std::string>{} : calls.back().Args;
  }
  std::unique_ptr<TFakeTool> Tool;
  std::string Config;
};

TEST_F(XenoCodeTest, CommandLines) {
  const std::string out = Folder("out dir");
  const struct {
    const char* Name;
    TProps Props;
    std::vector<std::string> Args;
  } cases[] = {
      {"2004 takes the folder as an operand", {{"XenoCodeVersion", "XenoCode2004"}, {"OutputFolder", out}}, {Config, out}},
      {"later versions name it", {{"XenoCodeVersion", "XenoCode2005"}, {"OutputFolder", out}}, {Config, "/o", out}},
      {"map, watermarks, preset, switches and a path map",
       {{"XenoCodeVersion", "XenoCode2008"}, {"OutputFolder", out}, {"MapFile", "/m/a b.map"}, {"Watermarks", "one\ntwo words\n"},
        {"Preset", "xpcSize"}, {"EncryptStrings", "True"}, {"SuppressMarker", "True"}, {"MSIPath", "/s.msi"},
        {"PathPrefix", "C:\\src"}, {"PathReplacement", "D:\\x"}},
       {Config, "/o", out, "/m", "/m/a b.map", "/w", "one", "/w", "two words", "/p", "size", "/allstrings", "/suppressmarker", "/msi",
        "/s.msi", "/pathmap", "C:\\src", "D:\\x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Run(Action(c.Props))) << Dump();
    EXPECT_EQ(Args(), c.Args);
    EXPECT_TRUE(Logged("Done", TStatusTag::Success)) << Dump();
  }
}

TEST_F(XenoCodeTest, AnEmptyOutputFolderIsMadeBesideTheTool) {
  ASSERT_TRUE(Run(Action({{"XenoCodeVersion", "XenoCode2006"}}))) << Dump();
  const std::string made = KWDotNetUtils::FolderOf(Tool->Path()) + "XenoCode";
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_EQ(Args(), (std::vector<std::string>{Config, "/o", made}));
}

TEST_F(XenoCodeTest, WhatStopsTheActionBeforeTheToolRuns) {
  const struct {
    const char* Name;
    TProps Props;
    std::string Error;
  } cases[] = {
      {"size with 2004", {{"XenoCodeVersion", "XenoCode2004"}, {"Preset", "xpcSize"}}, "Size preset not applicable for XenoCode 2004"},
      {"meta with 2004", {{"XenoCodeVersion", "XenoCode2004"}, {"Preset", "xpcMeta"}}, "Meta preset not applicable for XenoCode 2004"},
      {"half a path map", {{"PathPrefix", "C:\\src"}}, "You must specify both a path prefix pattern and a path replacement pattern (or neither)"},
      {"no configuration file", {{"ConfigFile", "/nowhere.xcp"}}, "Project/Configuration File not specified or not found. Unable to continue"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Tool->Reset();
    EXPECT_FALSE(Run(Action(c.Props)));
    EXPECT_TRUE(Logged(c.Error, TStatusTag::Error)) << Dump();
    EXPECT_TRUE(Tool->Calls().empty());
  }
}

TEST_F(XenoCodeTest, ThePassPhraseReachesTheToolButNoLogLine) {
  Tool->SetExitCode(3);
  EXPECT_FALSE(Run(Action({{"PassPhrase", "pp-s3cret"}})));
  const auto args = Args();
  auto at = std::find(args.begin(), args.end(), "/passphrase");
  ASSERT_NE(at, args.end());
  EXPECT_EQ(*(at + 1), "pp-s3cret");
  for (const auto& l : Context->Lines()) EXPECT_EQ(l.Text.find("pp-s3cret"), std::string::npos) << l.Text;
  EXPECT_TRUE(Logged("Return value is: $00000003", TStatusTag::Error)) << Dump();
}

TEST_F(XenoCodeTest, ThePassPhraseIsStoredEncrypted) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = MakeObject<TKWProject>();
    auto root = project->GetActionLists()->GetStartActionList()->GetRootAction();
    // The class the package registered.
    auto action = std::dynamic_pointer_cast<TKWAction>(FindClassInfo("TKWXenoCodeAction")->CreateInstance());
    action->SetParent(root);
    action->SetRootObject(root->GetRootObject());
    SetPropAsString(*action, "PassPhrase", "pp-s3cret");
    const std::string file = P("x" + extension);
    KWTest::WriteProjectFile(project, file);
    std::string text = ReadFile(file);
    std::erase(text, '\0');
    EXPECT_EQ(text.find("pp-s3cret"), std::string::npos) << extension;
    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    auto read = std::dynamic_pointer_cast<TKWAction>(loaded->GetActionLists()->GetStartActionList()->GetRootAction()->GetChildAction(0));
    ASSERT_TRUE(read);
    EXPECT_EQ(GetPropAsString(*read, "PassPhrase"), "pp-s3cret") << extension;
  }
}

TEST_F(XenoCodeTest, AnUnsetVersionTakesTheNewestInstalledTool) {
  KWTest::TScopedEnv registry("KW_REGISTRY_HOME", (Dir / "registry").c_str());
  for (int v = XenoCode2004; v <= XenoCode2008; ++v) XenoCodeOptions()->SetXenoCodeExe(static_cast<TXenoCodeVersion>(v), "");
  ASSERT_TRUE(RegCreateKey(HKEY::HKEY_CURRENT_USER, "Software\\Microsoft\\Installer\\Assemblies\\|opt|xc5|xcc.exe"));
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("XenoCode-none", false);
  std::dynamic_pointer_cast<IKWOptionsObject>(XenoCodeOptions())->LoadOptions(reader);
  EXPECT_EQ(XenoCodeOptions()->GetXenoCodeVersion(), XenoCode2005);
  EXPECT_EQ(XenoCodeOptions()->GetXenoCodeExe(XenoCode2005), "/opt/xc5/xcc.exe");
  // The version chosen is the one saved.
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("XenoCode-chosen", true);
  std::dynamic_pointer_cast<IKWOptionsObject>(XenoCodeOptions())->SaveOptions(writer);
  auto saved = NewOptionsReader(ktMachine);
  saved->SetKey("XenoCode-chosen", false);
  EXPECT_EQ(saved->ReadString("XenoCodeVersion", ""), "XenoCode2005");
  XenoCodeOptions()->SetXenoCodeVersion(XenoCode2007);
}

} // namespace
