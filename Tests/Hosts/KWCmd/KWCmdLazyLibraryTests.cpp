// Libraries opened only on first use stay out of a run that never uses them: kwcmd copies a file
// and sets a variable with the dynamic loader reporting every file it loads, at start and later.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdLazyLibraryTest : public KWCmdTest {};

TEST_F(KWCmdLazyLibraryTest, ARunOfOrdinaryActionsLoadsNoneOfTheLibrariesOpenedOnFirstUse) {
  WithFilePackage();
  fs::create_directories(Path("src"));
  fs::create_directories(Path("out"));
  std::ofstream(Path("src/a.txt")) << "a\n";
  Save(Path("plain.kwp8"),
       ProjectText({{"Default",
                     {A("action.files.copy", {{"description", "Copy"},
                                              {"filespec", "%KWPROJECTDIR%/src/*.txt"},
                                              {"target", "%KWPROJECTDIR%/out/"}}),
                      A("action.variable.set", {{"description", "Set"}, {"variablename", "V"}, {"newvalue", "x"}})}}},
                   {{"V", ""}}));
  ExtraEnvironment = {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + Path("loader")};
  auto run = Kwcmd({Path("plain.kwp8")});
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  ASSERT_TRUE(fs::exists(Path("out/a.txt"))) << run.Out;
  // The loader writes loader.<pid>.
  std::string loaded;
  for (const auto& e : fs::directory_iterator(Dir))
    if (e.path().filename().string().rfind("loader.", 0) == 0) {
      std::ifstream in(e.path());
      loaded.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  // The package itself was opened late: the report covers what is loaded after start.
  ASSERT_NE(loaded.find("KWFile.so"), std::string::npos) << loaded.substr(0, 2000);
  for (const char* library : {"libsmbclient.so", "libcurl.so", "KWFileImaging.so", "libMagick", "libcairo", "libturbojpeg", "libexif"})
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " was loaded";
}

} // namespace
