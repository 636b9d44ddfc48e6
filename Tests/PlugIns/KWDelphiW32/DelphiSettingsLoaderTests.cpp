#include <gtest/gtest.h>

#include <functional>

#include "Core/Utils/Orvel.Core.Platform.Xml.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Packages/KWDelphiW32/KWCodeGearSettingsLoader.h"
#include "Packages/KWDelphiW32/KWDelphiSettingsLoader.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;
using KWTest::TDelphiIDEFixture;

namespace {

std::string Warnings(const IDelphiCompilerOptions& o) {
  std::string out;
  const auto& list = o.GetCompilerWarnings();
  for (int i = 0; i < list.Count(); ++i) out += list[i] + " ";
  return out;
}

const char* const kBdsHead = "<BorlandProject><Delphi.Personality>";
const char* const kBdsTail = "</Delphi.Personality></BorlandProject>";

std::string Dproj2007(const std::string& condition, const std::string& values) {
  return "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\"><PropertyGroup Condition=\"" +
         condition + "\">" + values + "</PropertyGroup></Project>";
}
const char* const kDebugCondition = " '$(Configuration)|$(Platform)' == 'Debug|AnyCPU' ";

} // namespace

TEST(DelphiOldSettingsLoaders, ValuesOfTheThreeOldFormats) {
  struct TCase {
    const char* Name;
    TCompilerVersion Version;
    const char* Ext;
    std::string Text;
    std::function<void(const IDelphiCompilerOptions&)> Check;
  } cases[] = {
      {"dof alignment 16", Delphi6, ".dof", "[Compiler]\nA=16\n",
       [](auto& o) { EXPECT_EQ(o.GetRecordFieldAlign(), fa8); }},
      {"dof alignment 2", Delphi7, ".dof", "[Compiler]\nA=2\n", [](auto& o) { EXPECT_EQ(o.GetRecordFieldAlign(), fa2); }},
      {"bdsproj alignment 16 keeps", Delphi2005, ".bdsproj",
       std::string(kBdsHead) + "<Compiler><Compiler Name=\"A\">16</Compiler></Compiler>" + kBdsTail,
       [](auto& o) { EXPECT_EQ(o.GetRecordFieldAlign(), fa4); }},
      {"dof message directive once", Delphi7, ".dof", "[Compiler]\nMessageDirective=0\n",
       [](auto& o) { EXPECT_EQ(Warnings(o), "-w-MESSAGE_DIRECTIVE=0 "); }},
      {"bdsproj message directive twice", Delphi2006, ".bdsproj",
       std::string(kBdsHead) + "<Compiler><Compiler Name=\"MessageDirective\">False</Compiler></Compiler>" + kBdsTail,
       [](auto& o) { EXPECT_EQ(Warnings(o), "-w-MESSAGE_DIRECTIVE=0 -w-MESSAGE_DIRECTIVE=0 "); }},
      {"dof without warnings", Delphi7, ".dof", "[Compiler]\n", [](auto& o) { EXPECT_EQ(Warnings(o), ""); }},
      {"dof Y=3", Delphi7, ".dof", "[Compiler]\nY=3\n",
       [](auto& o) {
         EXPECT_FALSE(o.GetReferenceInfo());
         EXPECT_TRUE(o.GetDefinitionsOnly());
       }},
      {"dof packages lowered", Delphi5, ".dof", "[Directories]\nPackages=VCL;RTL\n",
       [](auto& o) { EXPECT_EQ(o.GetPackages(), "vcl;rtl"); }},
      {"2007 stack sizes", Delphi2007, ".dproj",
       Dproj2007(kDebugCondition, "<DCC_StackSize>abc,2000000</DCC_StackSize><DCC_ImageBase>00500000</DCC_ImageBase>"),
       [](auto& o) {
         EXPECT_EQ(o.GetMinStackSize(), 16384u);
         EXPECT_EQ(o.GetMaxStackSize(), 2000000u);
         EXPECT_EQ(o.GetImageBase(), 5242880u);
       }},
      {"2007 condition without its blanks", Delphi2007, ".dproj",
       Dproj2007("'$(Configuration)|$(Platform)'=='Debug|AnyCPU'", "<DCC_Optimize>False</DCC_Optimize>"),
       [](auto& o) { EXPECT_TRUE(o.GetOptimisation()); }},
      {"2007 output of all C++ files", Delphi2007, ".dproj",
       Dproj2007(kDebugCondition, "<DCC_CBuilderOutput>All</DCC_CBuilderOutput>"),
       [](auto& o) { EXPECT_EQ(o.GetLinkerOutput(), 3); }},
  };
  for (const auto& c : cases) {
    TDelphiIDEFixture fixture;
    fixture.WriteFile(std::string("project") + c.Ext, c.Text);
    auto options = NewDelphiCompilerOptions();
    options->SetRecordFieldAlign(fa4);
    options->SetReferenceInfo(false);
    std::string error;
    auto loader = CreateSettingsLoader(c.Version);
    ASSERT_TRUE(loader->LoadSettings(fixture / "project.dpr", AllProjectSettings, "Debug", "", *options, error))
        << c.Name << ": " << error;
    SCOPED_TRACE(c.Name);
    c.Check(*options);
  }
}

TEST(DelphiOldSettingsLoaders, MissingAndBrokenFiles) {
  TDelphiIDEFixture fixture;
  struct TCase {
    TCompilerVersion Version;
    bool Result;
    const char* Message;
  } missing[] = {{Delphi7, true, "kept"}, {Delphi2006, true, ""}, {Delphi2007, false, "kept"}};
  for (const auto& c : missing) {
    auto options = NewDelphiCompilerOptions();
    options->SetOptimisation(false);
    std::string error = "kept";
    EXPECT_EQ(CreateSettingsLoader(c.Version)->LoadSettings(fixture / "none.dpr", AllProjectSettings, "Debug", "",
                                                            *options, error),
              c.Result)
        << EnumName(c.Version);
    EXPECT_EQ(error, c.Message) << EnumName(c.Version);
    // Only the .dof loader applies its defaults to a file that is not there.
    EXPECT_EQ(options->GetOptimisation(), c.Version == Delphi7) << EnumName(c.Version);
  }
  for (auto version : {Delphi2006, Delphi2007, Delphi12}) {
    const char* ext = version == Delphi2006 ? "broken.bdsproj" : "broken.dproj";
    fixture.WriteFile(ext, "<Project><PropertyGroup>");
    auto options = NewDelphiCompilerOptions();
    options->SetOptimisation(false);
    std::string error;
    EXPECT_FALSE(CreateSettingsLoader(version)->LoadSettings(fixture / "broken.dpr", AllProjectSettings, "Debug",
                                                             "Win32", *options, error));
    EXPECT_EQ(error.rfind("Error loading settings file : ", 0), 0u) << error;
    EXPECT_GT(error.size(), std::string("Error loading settings file : ").size());
    EXPECT_FALSE(options->GetOptimisation()) << "nothing is written from a file that does not parse";
  }
  EXPECT_EQ(CreateSettingsLoader(BCB6), nullptr);
  EXPECT_THROW(CreateRIDLLocator(Delphi2007), Exception);
}

// ---- The .dproj reader of Delphi 2009 and later ------------------------------------------------------

namespace {

// A .dproj with Debug = Cfg_1 below Base, and the property groups given as key -> elements.
std::string Dproj(const std::vector<std::pair<std::string, std::string>>& groups, const std::string& extra = "",
                  const std::string& cfgParent = "Base") {
  std::string text = "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">";
  for (const auto& [key, elements] : groups)
    text += "<PropertyGroup Condition=\"'$(" + key + ")'!=''\">" + elements + "</PropertyGroup>";
  text += extra;
  text += "<ItemGroup><BuildConfiguration Include=\"Base\"><Key>Base</Key></BuildConfiguration>"
          "<BuildConfiguration Include=\"Debug\"><Key>Cfg_1</Key><CfgParent>" + cfgParent +
          "</CfgParent></BuildConfiguration></ItemGroup></Project>";
  return text;
}

std::shared_ptr<IDelphiCompilerOptions> LoadDproj(TDelphiIDEFixture& fixture, const std::string& text,
                                                  const std::string& platform = "Win32",
                                                  TCompilerVersion version = Delphi12) {
  fixture.WriteFile("project.dproj", text);
  auto options = NewDelphiCompilerOptions();
  std::string error;
  TKWCodeGearDelphiSettingsLoader loader(version);
  EXPECT_TRUE(loader.LoadSettings(fixture / "project.dpr", AllProjectSettings, "Debug", platform, *options, error))
      << error;
  return options;
}

} // namespace

TEST(DelphiDprojReader, StringsInheritThroughTheChain) {
  TDelphiIDEFixture fixture;
  struct TCase {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Groups;
    std::string Expected;
  } cases[] = {
      {"self reference over a parent",
       {{"Base", "<DCC_Define>c:\\base</DCC_Define>"}, {"Cfg_1_Win32", "<DCC_Define>c:\\lib;$(DCC_Define)</DCC_Define>"}},
       "c:\\base;c:\\lib"},
      {"first group up the chain wins",
       {{"Base", "<DCC_Define>B</DCC_Define>"}, {"Base_Win32", "<DCC_Define>A</DCC_Define>"}},
       "A"},
      {"three levels",
       {{"Base", "<DCC_Define>Z</DCC_Define>"},
        {"Cfg_1", "<DCC_Define>Y;$(DCC_Define)</DCC_Define>"},
        {"Cfg_1_Win32", "<DCC_Define>X;$(DCC_Define)</DCC_Define>"}},
       "Z;Y;X"},
      {"lower case is no self reference",
       {{"Base", "<DCC_Define>B</DCC_Define>"}, {"Cfg_1_Win32", "<DCC_Define>X;$(dcc_define)</DCC_Define>"}},
       "X;$(dcc_define)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadDproj(fixture, Dproj(c.Groups))->GetConditionals(), c.Expected) << c.Name;
}

TEST(DelphiDprojReader, ValuesOfTheCompilerAndLinker) {
  TDelphiIDEFixture fixture;
  auto o = LoadDproj(fixture, Dproj({{"Base", "<DCC_Warnings>error</DCC_Warnings><DCC_CBuilderOutput>JPHNE</DCC_CBuilderOutput>"
                                               "<DCC_ImageBase>00600000</DCC_ImageBase><DCC_SymbolReferenceInfo>true"
                                               "</DCC_SymbolReferenceInfo><DCC_UNSAFE_TYPE>true</DCC_UNSAFE_TYPE>"
                                               "<DCC_GARBAGE>error</DCC_GARBAGE><DCC_SYMBOL_LIBRARY>error"
                                               "</DCC_SYMBOL_LIBRARY><DCC_MESSAGE_DIRECTIVE>false</DCC_MESSAGE_DIRECTIVE>"
                                               "<DCC_Inlining>sometimes</DCC_Inlining>"}}));
  EXPECT_FALSE(o->GetShowWarnings());
  EXPECT_EQ(o->GetWarningsLevel(), wsError);
  EXPECT_EQ(o->GetLinkerOutput(), 2);
  EXPECT_TRUE(o->GetGenerateHPP() && o->GetIncludeNamespaces() && o->GetExportAllSymbols());
  EXPECT_EQ(o->GetImageBase(), 6291456u);
  EXPECT_TRUE(o->GetReferenceInfo() && o->GetDefinitionsOnly());
  EXPECT_EQ(o->GetInlining(), inOn) << "an unknown inlining text keeps the value";
  EXPECT_EQ(Warnings(*o), "-w^GARBAGE=2 -w-MESSAGE_DIRECTIVE=0 -w+UNSAFE_TYPE=1 -w-MESSAGE_DIRECTIVE=0 ");

  auto unchanged = LoadDproj(fixture, Dproj({{"Base", "<DCC_CBuilderOutput>jp</DCC_CBuilderOutput>"}}));
  EXPECT_EQ(unchanged->GetLinkerOutput(), 0);
}

TEST(DelphiDprojReader, NamespacesFrameworkAndProjectWideValues) {
  TDelphiIDEFixture fixture;
  std::string extra = "<PropertyGroup><FrameworkType>FMX</FrameworkType>"
                      "<PlatformSDK Condition=\"'$(Platform)'=='Linux64'\">ubuntu.sdk</PlatformSDK></PropertyGroup>";
  auto o = LoadDproj(fixture, Dproj({{"Base", "<DCC_Namespace>System;MyLib;xml</DCC_Namespace>"}}, extra), "Win64x");
  EXPECT_EQ(o->GetFrameworkType(), TFrameWorkType::FMX);
  EXPECT_EQ(o->GetNamespacePrefixes(), "System;MyLib;xml;Data;Datasnap;Web;Soap;FMX;");
  EXPECT_EQ(o->GetPlatformSDK(Linux64), "ubuntu.sdk");
  auto other = LoadDproj(fixture, Dproj({}, "<PropertyGroup><FrameworkType>Qt</FrameworkType></PropertyGroup>"));
  EXPECT_EQ(other->GetFrameworkType(), TFrameWorkType::None) << "an unknown framework keeps the value";
}

// A configuration whose parent is itself would be read for ever.
TEST(DelphiDprojReader, AChainBackToAKeyEnds) {
  TDelphiIDEFixture fixture;
  auto o = LoadDproj(fixture, Dproj({{"Cfg_1", "<DCC_Define>X;$(DCC_Define)</DCC_Define>"}}, "", "Cfg_1"), "");
  EXPECT_EQ(o->GetConditionals(), "X");
  TKWCodeGearSettingsLoader reader("Win64x");
  auto doc = reader.LoadProjectSettingsFile(fixture / "project.dpr");
  // Without a platform line "Cfg_1_Win64x" goes to "Cfg_1", whose parent is itself.
  EXPECT_EQ(reader.GetCGStringNodeValue(doc, "DCC_", "Cfg_1_Win64x", "Define", "D"), "X");
  EXPECT_EQ(reader.GetCGIntNodeValue(doc, "DCC_", "Cfg_1_Win64x", "MapFile", 7), 7);
}

TEST(DelphiDprojReader, ResourcesRIDLAndPackageManager) {
  TDelphiIDEFixture fixture;
  std::string extra =
      "<ItemGroup><RcItem Include=\"res\\logo.png\"><ResourceType>RCDATA</ResourceType><ResourceId>LOGO</ResourceId>"
      "</RcItem><RcItem Include=\"res\\skip.png\"><ResourceType>RCDATA</ResourceType></RcItem>"
      "<RidlCompile Include=\"Server.ridl\"/></ItemGroup>"
      "<PropertyGroup><Kestrum>on</Kestrum><KestrumCache Condition=\"'$(X)'!=''\">/cache</KestrumCache>"
      "<KestrumSearch Condition=\"'$(Platform)'=='Win32'\">/search</KestrumSearch></PropertyGroup>";
  fixture.WriteFile("project.dproj", Dproj({}, extra));
  TKWCodeGearDelphiSettingsLoader loader(Delphi12);
  TStringList resources, values;
  std::string error, ridl;
  ASSERT_TRUE(loader.GetProjectResources(fixture / "project.dpr", resources, error));
  ASSERT_EQ(resources.Count(), 1);
  EXPECT_EQ(resources[0], "LOGO RCDATA \"res\\\\logo.png\"");
  ASSERT_TRUE(loader.GetRIDLFileName(fixture / "project.dpr", ridl, error));
  EXPECT_EQ(ridl, "Server.ridl");
  ASSERT_TRUE(loader.LoadKestrumSettings(fixture / "project.dpr", "Win32", values, error)) << error;
  EXPECT_EQ(values.Text(), "KestrumCache=/cache\r\nKestrum=on\r\nKestrumSearch=/search\r\n");
  values.Clear();
  EXPECT_FALSE(loader.LoadKestrumSettings(fixture / "project.dpr", "Linux64", values, error));
  EXPECT_EQ(error, "KestrumSearch element missing");
}
