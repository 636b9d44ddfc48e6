// The Sandcastle actions and options: command lines through the fake program standing in for
// the three production tools, and where empty options find the tools.
#include "DotNetTestSupport.h"

#include "Core/Utils/TempFolder.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleActions.h"
#include "Packages/KWDotNetFrameWork/KWSandCastleOptions.h"
#include "Support/FakeTool.h"

using Orvel::Testing::TFakeTool;

namespace {

class SandCastleTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Tool = std::make_unique<TFakeTool>(Folder("sc"), "tool.exe");
    for (auto set : {&IKWSandCastleOptions::SetMRefBuilderPath, &IKWSandCastleOptions::SetBuildAssemblerPath,
                     &IKWSandCastleOptions::SetXslTransformPath})
      ((*SandCastleOptions()).*set)(Tool->Path());
  }
  void TearDown() override {
    for (auto set : {&IKWSandCastleOptions::SetMRefBuilderPath, &IKWSandCastleOptions::SetBuildAssemblerPath,
                     &IKWSandCastleOptions::SetXslTransformPath})
      ((*SandCastleOptions()).*set)("");
    DotNetTest::TearDown();
  }
  std::unique_ptr<TFakeTool> Tool;
};

TEST_F(SandCastleTest, CommandLines) {
  NS->AddVariable("V", "", btString, "", "expanded", false, false, false, "", "");
  const std::string out = Folder("o") + "refl.xml", input = Folder("i") + "in.xml";
  const struct {
    const char* Name;
    std::function<std::shared_ptr<TKWAction>()> Action;
    std::vector<std::string> Args;
    std::string Cwd;
  } cases[] = {
      {"reflection of two assemblies with a dependency",
       [&] { return Made<TKWSandCastleMRefBuilderAction>({{"Assemblies", "a.dll\n%V%.dll\n"}, {"DependencyAssemblies", "d e.dll\n"},
                                                          {"OutputFile", out}}); },
       {"a.dll", "expanded.dll", "/dep:d e.dll", "/out:" + out, "/internal-"}, Folder("o")},
      {"internal members, a file set nobody defined gives no inputs",
       [&] { return Made<TKWSandCastleMRefBuilderAction>({{"UseInputFileSet", "True"}, {"InputFileSetName", "NoSuchSet"},
                                                          {"OutputFile", out}, {"IncludeInternal", "True"}}); },
       {"/out:" + out, "/internal+"}, Folder("o")},
      {"assembler", [&] { return Made<TKWSandCastleBuildAssemblerAction>({{"ManifestFile", "m.xml"}, {"ConfigFile", input}}); },
       {"m.xml", "/config:" + input}, Folder("i")},
      {"transform: two stylesheets in order, arguments as typed",
       [&] { return Made<TKWSandCastleXslTransformAction>({{"TransformFiles", "a.xsl\n\nb c.xsl\n"}, {"InputFile", input},
                                                           {"Arguments", "title=%V%\nwith=a blank\n"}, {"OutputFile", "/t/out.xml"}}); },
       {"/xsl:a.xsl", "/xsl:b c.xsl", input, "/arg:title=%V%", "/arg:with=a", "blank", "/out:/t/out.xml"}, Folder("i")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Tool->Reset();
    ASSERT_TRUE(Run(c.Action())) << Dump();
    ASSERT_EQ(Tool->Calls().size(), 1u);
    EXPECT_EQ(Tool->Calls()[0].Args, c.Args);
    EXPECT_EQ(Tool->Calls()[0].Cwd + "/", c.Cwd);
  }
  EXPECT_TRUE(LoggedStart("Calling XslTransform with parameteres: /xsl:a.xsl /xsl:\"b c.xsl\" ")) << Dump();
}

TEST_F(SandCastleTest, AnEmptyConfigurationStopsTheAssembler) {
  EXPECT_FALSE(Run(Made<TKWSandCastleBuildAssemblerAction>({{"ManifestFile", "m.xml"}})));
  EXPECT_TRUE(Logged("Configuration is empty", TStatusTag::Error)) << Dump();
  EXPECT_TRUE(Tool->Calls().empty());
}

TEST_F(SandCastleTest, EmptyOptionsFindTheToolsUnderTheProgramFilesFolder) {
  const std::string root = Folder("pf");
  WriteFile(root + "Sandcastle/ProductionTools/MRefBuilder.exe", "");
  KWTest::TScopedEnv programFiles("PROGRAMFILES", root.substr(0, root.size() - 1).c_str());
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("SandCastle-none", false);
  std::dynamic_pointer_cast<IKWOptionsObject>(SandCastleOptions())->LoadOptions(reader);
  EXPECT_EQ(SandCastleOptions()->GetMRefBuilderPath(), root + "Sandcastle/ProductionTools/MRefBuilder.exe");
  EXPECT_EQ(SandCastleOptions()->GetXslTransformPath(), "") << "no file, no default";
}

TEST_F(SandCastleTest, ValidationNamesWhatIsMissing) {
  EXPECT_EQ(ValidationErrors(Made<TKWSandCastleMRefBuilderAction>({{"UseInputFileSet", "True"}})),
            (std::vector<std::string>{"Input File Set=The file set to retrieve the input assemblies from must be specified",
                                      "Output File=An output file must be specified"}));
  EXPECT_EQ(ValidationErrors(Made<TKWSandCastleXslTransformAction>({})),
            (std::vector<std::string>{"Output File=An output file must be specified", "Input File=An input file must be specified",
                                      "Transform Files=One or more transform files need to be specified"}));
}

} // namespace
