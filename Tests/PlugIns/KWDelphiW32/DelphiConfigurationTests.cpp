#include <gtest/gtest.h>

#include <filesystem>

#include "Core/Orvel.Core.Init.h"
#include "DelphiTestSupport.h"
#include "Packages/KWDelphiW32/BuildDelphiOpt.h"
#include "Support/DelphiIDEFixture.h"

using namespace Orvel;
using KWTest::TDelphiIDEFixture;
using KWTest::TTestCompileAction;

ORVEL_DEFINE_CLASS(TTestCompileAction, b) { (void)b; }

namespace {

class DelphiConfiguration : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitCore(); }
  void SetUp() override {
    Action = MakeObject<TTestCompileAction>();
    Options = NewDelphiCompilerOptions();
    Options->SetLibraryPath("");
  }

  std::vector<std::string> Generate(TCompilerVersion v, TPlatform p = Win32) {
    TStringList lines;
    GenerateCFG(*Options, *Action, *Action, Fixture / "src/app.dpr", Fixture / "src/app.dproj", lines, v, p, "Debug");
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
    return out;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }

  TDelphiIDEFixture Fixture;
  std::shared_ptr<TTestCompileAction> Action;
  std::shared_ptr<IDelphiCompilerOptions> Options;
};

} // namespace

TEST_F(DelphiConfiguration, DefaultOptionsOfDelphi7) {
  std::string golden = TDelphiIDEFixture::ReadFile(std::string(KW_TEST_FIXTURES_DIR) + "/KWDelphiW32/delphi7-win32-defaults.cfg");
  std::string generated;
  for (const auto& line : Generate(Delphi7)) generated += line + "\n";
  EXPECT_EQ(generated, golden);
}

TEST_F(DelphiConfiguration, SwitchesThatDependOnTheVersion) {
  auto d3 = Generate(Delphi3);
  EXPECT_TRUE(Has(d3, "-$A+"));
  EXPECT_FALSE(Has(d3, "-$Z1"));
  EXPECT_TRUE(Has(d3, "-K4194304"));
  auto bcb3 = Generate(BCB3);
  EXPECT_FALSE(Has(bcb3, "-$Z1"));
  EXPECT_TRUE(Starting(bcb3, "-K").empty());
  Options->SetWarningsLevel(wsError);
  EXPECT_TRUE(Has(Generate(Delphi2009), "-W^"));
  EXPECT_TRUE(Has(Generate(Delphi2007), "-W+"));
}

TEST_F(DelphiConfiguration, PathEntriesAreQuotedInTheVersionsStyle) {
  Options->SetLibraryPath("/opt/my lib;/opt/plain;'/opt/quoted one'");
  EXPECT_EQ(Starting(Generate(DelphiXE3), "-U"), std::vector<std::string>{"-U'/opt/my lib';/opt/plain;'/opt/quoted one';"});
  EXPECT_EQ(Starting(Generate(DelphiXE2), "-U"),
            std::vector<std::string>{"-U\"/opt/my lib\";/opt/plain;\"/opt/quoted one\";"});
}

TEST_F(DelphiConfiguration, LongPathsAreSplitIntoGroups) {
  std::string entry(300, 'a');
  std::string path;
  for (int i = 0; i < 7; ++i) path += (i ? ";/" : "/") + entry + std::to_string(i);
  Options->SetLibraryPath(path);
  auto lines = Generate(Delphi12);
  auto units = Starting(lines, "-U");
  ASSERT_EQ(units.size(), 3u);
  for (const char* sw : {"-O", "-I", "-R"}) EXPECT_EQ(Starting(lines, sw).size(), 3u) << sw;
  std::string joined;
  for (const auto& u : units) {
    EXPECT_EQ(u.back(), ';');
    EXPECT_LE(u.size(), 2 + 998 + 1u);
    joined += u.substr(2);
  }
  EXPECT_EQ(joined, path + ";");
  EXPECT_TRUE(Action->Warnings.empty());
}

// An entry or a define longer than a chunk would never fit and the generation never ended.
TEST_F(DelphiConfiguration, AnOversizedEntryIsAGroupOfItsOwn) {
  std::string huge = "/" + std::string(1200, 'h');
  Options->SetLibraryPath("/a;" + huge + ";/b");
  std::string define(260, 'D');
  Options->SetConditionals("X;" + define + ";Y");
  auto lines = Generate(Delphi12);
  EXPECT_EQ(Starting(lines, "-U"), (std::vector<std::string>{"-U/a;", "-U" + huge + ";", "-U/b;"}));
  EXPECT_EQ(Starting(lines, "-D"), (std::vector<std::string>{"-D\"X\"", "-D\"" + define + "\"", "-D\"Y\""}));
  EXPECT_EQ(Action->Warnings.size(), 2u);
}

TEST_F(DelphiConfiguration, DefinesShareOneQuotedLine) {
  Options->SetConditionals("A;B");
  EXPECT_EQ(Starting(Generate(Delphi12), "-D"), std::vector<std::string>{"-D\"A;B\""});
}

TEST_F(DelphiConfiguration, LinkerOutputOfAllFiles) {
  Options->SetLinkerOutput(3);
  auto win64x = Generate(Delphi12, Win64x);
  auto at = std::find(win64x.begin(), win64x.end(), "-JL");
  ASSERT_NE(at, win64x.end());
  ASSERT_NE(at + 1, win64x.end());
  EXPECT_EQ(*(at + 1), "-JF:COFFI");
  auto win32 = Generate(Delphi12, Win32);
  EXPECT_TRUE(Has(win32, "-JL"));
  EXPECT_FALSE(Has(win32, "-JF:COFFI"));
}

TEST_F(DelphiConfiguration, RelativeOutputFoldersLieBesideTheProject) {
  Options->SetOutputDir("out/bin");
  Options->SetDCPOutputDir("dcp/");
  auto lines = Generate(Delphi12);
  std::string out = Fixture / "src/out/bin";
  EXPECT_TRUE(Has(lines, "-E" + out)) << out;
  EXPECT_TRUE(std::filesystem::is_directory(out));
  EXPECT_TRUE(Has(lines, "-LN\"" + (Fixture / "src/dcp") + "\""));
  EXPECT_TRUE(Has(lines, "-NO\"" + (Fixture / "src/dcp") + "\"")) << "the object folder falls back to the package library";
  EXPECT_TRUE(Has(lines, "-NH\"" + (Fixture / "src/dcp") + "\""));
}

TEST_F(DelphiConfiguration, TranslatedPathComesFirstAndTheSearchPathLast) {
  Fixture.SetUserValue("Software\\Embarcadero\\BDS\\23.0\\Library\\Win32\\Translated Library Path", "/ide/lib/de");
  Options->SetLibraryPath("/ide/lib");
  Options->SetSearchPath(" /project/src ");
  EXPECT_EQ(Starting(Generate(Delphi12), "-U"), std::vector<std::string>{"-U/ide/lib;/project/src;"});
  Action->AddVariable("LANGDIR", "/ide/lang/de");
  EXPECT_EQ(Starting(Generate(Delphi12), "-U"), std::vector<std::string>{"-U/ide/lib/de;/ide/lib;/project/src;"});
}

TEST_F(DelphiConfiguration, NamespacesAreCompletedForThePlatform) {
  EXPECT_EQ(EnsureNamespaces("Vcl;System", TFrameWorkType::VCL, Win32),
            "Vcl;System;Xml;Data;Datasnap;Web;Soap;Winapi;System.Win;Data.Win;Web.Win;Soap.Win;Bde;Vcl.Imaging;"
            "Vcl.Touch;Vcl.Samples;Vcl.Shell");
  Options->SetNamespacePrefixes("MyLib");
  EXPECT_TRUE(Has(Generate(Delphi12, Linux64), "-NSMyLib;System;Xml;Data;Datasnap;Web;Soap;Posix"));
}

TEST_F(DelphiConfiguration, CustomPlatformSDKLines) {
  Action->SysRoot = "/sdk/root";
  Action->LibPath = "/sdk/lib";
  auto lines = Generate(Delphi12, Linux64);
  EXPECT_TRUE(Has(lines, "--syslibroot:/sdk/root"));
  EXPECT_TRUE(Has(lines, "--libpath:/sdk/lib"));
  Action->SDKType = ProjectSDK;
  EXPECT_TRUE(Starting(Generate(Delphi12, Linux64), "--syslibroot:").empty()) << "no project SDK and no IDE default";
}
