// kwcmd with the Delphi tools package over an IDE that the registry store names: the IDE's
// variables reach the actions of a project.
#include "Core/CoreActions/ProjectText.h"
#include "Core/Utils/Orvel.Core.Utils.MiniReg.h"
#include "Core/Utils/TempFolder.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdDelphiTest : public KWCmdTest {
protected:
  // Delphi 7 installed below the private folder, and both packages known to kwcmd.
  std::string InstallDelphi7() const {
    std::string root = Path("ide/d7");
    fs::create_directories(root + "/bin");
    KWTest::TScopedEnv registry("KW_REGISTRY_HOME", Path("registry"));
    EXPECT_TRUE(RegSetString(HKEY::HKEY_LOCAL_MACHINE, "Software\\Borland\\Delphi\\7.0\\RootDir", root + "/"));
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n"
        << KW_TEST_BIN_DIR << "/KWFile.so=File actions\n"
        << KW_TEST_BIN_DIR << "/KWDelphiW32.so=Delphi tools\n";
    return root;
  }
};

TEST_F(KWCmdDelphiTest, ACommandSeesTheIDEsCompiler) {
  std::string root = InstallDelphi7();
  Save(Path("delphi.kwp8"),
       ProjectText({{"Default", {A("action.doscmd.execute", {{"description", "Compiler"}, {"command", "echo %DELPHI7%"}})}}}));
  auto run = Kwcmd({Path("delphi.kwp8")});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  auto lines = Lines(run.Out);
  std::string expected = "[Running] Information Compiler: " + root + "/bin/dcc32.exe";
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << run.Out << run.Err;
}

} // namespace
