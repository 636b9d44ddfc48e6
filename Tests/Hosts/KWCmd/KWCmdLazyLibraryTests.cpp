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

// The file package copied alone, without its image module: its other actions run, and the image
// action fails naming the module it could not load.
TEST_F(KWCmdLazyLibraryTest, WithoutTheImageModuleOnlyTheImageActionFails) {
  fs::create_directories(Path("pkg"));
  fs::copy_file(std::string(KW_TEST_BIN_DIR) + "/KWFile.so", Path("pkg/KWFile.so"));
  fs::create_directories(Path("common/Orvel/Kilnworth8"));
  std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini")) << "[KnownPackages]\n" << Path("pkg/KWFile.so") << "=File actions\n";
  std::ofstream(Path("a.png")) << "not read";
  Save(Path("image.kwp8"),
       ProjectText({{"Default",
                     {A("action.variable.set", {{"description", "Set"}, {"variablename", "V"}, {"newvalue", "x"}}),
                      A("action.image.manipulate", {{"description", "Mirror"},
                                                    {"inputfilename", Path("a.png")},
                                                    {"outputlocation", "EditInputImages"},
                                                    {"mirrorimage", "true"}})}}},
                   {{"V", ""}}));
  auto run = Kwcmd({Path("image.kwp8")});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("[Running] Information Set: Variable V set to: x"), std::string::npos) << run.Out;
  const std::string said = "The image actions' module (" + Path("pkg/KWFileImaging.so") + ") could not be loaded";
  EXPECT_NE((run.Out + run.Err).find(said), std::string::npos) << run.Out << run.Err;
}

} // namespace
