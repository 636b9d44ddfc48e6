// kwcmd over the .NET package's SDK tool actions with Mono's own sn, gacutil, ilasm, resgen and
// al, found in the framework table's Mono folder: a key pair signs a library that is verified,
// re-signed, its public key extracted, put into a private cache and taken out again; two text
// files become resources that the linker embeds.
#include <cstdlib>

#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

// Two tests chain SDK tool actions so that the files one action writes are the input of the next,
// then look at those files for proof. RunActions saves a list of actions as a project and runs
// kwcmd on it, Act builds one action with its description, and Has searches the output. All runs
// of a test share the fixture's folder, so keys, libraries and the cache outlast a single kwcmd
// process. The order of actions within a list therefore matters.
class KWCmdDotNetSDKToolsTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    // The first missing tool ends SetUp and skips the test, since GTEST_SKIP returns from the
    // function and not just from the loop.
    for (const char* tool : {"sn.exe", "gacutil.exe", "ilasm.exe", "resgen.exe", "al.exe"})
      if (!fs::exists(std::string("/usr/lib/mono/4.5/") + tool)) GTEST_SKIP() << "Mono's SDK tools (mono-devel) are needed";
    fs::create_directories(Path("common/Orvel/Kilnworth8"));
    std::ofstream(Path("common/Orvel/Kilnworth8/Kilnworth8.ini"))
        << "[KnownPackages]\n" << KW_TEST_BIN_DIR << "/KWDotNetFrameWork.so=.NET tools\n";
    std::ofstream(Path("Lib1.il")) << ".assembly extern mscorlib {}\n.assembly Lib1 { .ver 1:2:0:0 }\n.module Lib1.dll\n"
                                      ".class public Lib1.C extends [mscorlib]System.Object {}\n";
  }
  // The project file has one fixed name, and a second call overwrites it. Files that the earlier
  // run produced stay where they are.
  TRun RunActions(const std::vector<TNode>& actions) {
    const std::string project = Path("sdk.kwp8");
    Save(project, ProjectText({{"Default", actions}}));
    return Kwcmd({project});
  }
  // Matches a part of the output anywhere, not a whole line.
  static bool Has(const TRun& run, const std::string& text) { return run.Out.find(text) != std::string::npos; }
  // The properties arrive by value, so adding the description in front changes only this copy.
  // Callers leave the description out of their own list.
  static TNode Act(const std::string& type, const std::string& description, std::vector<std::pair<std::string, std::string>> props) {
    props.insert(props.begin(), {"description", description});
    return A(type, props);
  }
};

TEST_F(KWCmdDotNetSDKToolsTest, AKeyPairSignsALibraryThatIsVerifiedResignedExtractedAndCached) {
  const std::string key = Path("key.snk"), lib = Path("Lib1.dll"), root = Path("gacroot");
  fs::create_directories(root);
  // Install and uninstall both get this text. With different roots the uninstall would look in
  // another cache than the one that was filled; the inner quotes keep a path with blanks as one
  // argument.
  const std::string atEnd = "-root \"" + root + "\"";
  // The key has to exist before the assembler signs with it, and the library before it is
  // verified, re-signed, read for its public key or installed.
  auto run = RunActions({
      Act("action.dotnet.sn.keypair.generate", "Generate", {{"outputfile", key}}),
      Act("action.dotnet.msil.assember", "Assemble",
          {{"sourcefile", Path("Lib1.il")}, {"builddll", "True"}, {"usekey", "True"}, {"key", key}, {"outputfile", lib}}),
      Act("action.dotnet.sn.verify", "Verify", {{"assembly", lib}}),
      Act("action.dotnet.sn.resign", "Resign", {{"assembly", lib}, {"keyfile", key}}),
      Act("action.dotnet.sn.publickey.extract", "From key", {{"fromkeyfile", key}, {"tokeyfile", Path("pub1.snk")}}),
      Act("action.dotnet.sn.publickey.extract", "From assembly",
          {{"extractfromtype", "extractFromAssembly"}, {"fromassembly", lib}, {"tokeyfile", Path("pub2.snk")}}),
      Act("action.dotnet.gac.install", "Install", {{"assemblypath", lib}, {"extracmdlineparamsatend", atEnd}}),
  });
  // An ASSERT, because the checks below open files that exist only if the whole chain succeeded.
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "Command line : ilasm /dll /key:" + key)) << run.Out;
  EXPECT_TRUE(fs::exists(Path("pub1.snk")) && fs::exists(Path("pub2.snk")));
  // Both files hold the public half of the same key pair, one taken from the key file and one from
  // the signed library. Only their sizes are compared.
  EXPECT_EQ(fs::file_size(Path("pub1.snk")), fs::file_size(Path("pub2.snk")));
  std::vector<fs::path> cached;
  // The walk finds the library at whatever depth the cache keeps it; exactly one copy is expected.
  for (const auto& e : fs::recursive_directory_iterator(root + "/mono/gac/Lib1"))
    if (e.path().filename() == "Lib1.dll") cached.push_back(e.path());
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].parent_path().filename().string().rfind("1.2.0.0__", 0), 0u) << cached[0];
  EXPECT_EQ(cached[0].parent_path().filename().string().size(), std::string("1.2.0.0__").size() + 16) << "a key token";

  // The library verified above is still valid, so with this property set the same check has to
  // fail the run.
  auto failIfValid = RunActions({Act("action.dotnet.sn.verify", "Verify", {{"assembly", lib}, {"failifvalid", "True"}})});
  EXPECT_EQ(failIfValid.Status, 1) << failIfValid.Out;

  auto uninstall = RunActions({Act("action.dotnet.gac.uninstall", "Uninstall", {{"assemblyname", "Lib1"}, {"extracmdlineparamsatend", atEnd}})});
  EXPECT_EQ(uninstall.Status, 0) << uninstall.Out << uninstall.Err;
  EXPECT_FALSE(fs::exists(cached[0]));
}

TEST_F(KWCmdDotNetSDKToolsTest, TwoTextFilesCompileAtOnceAndTheLinkerEmbedsThem) {
  std::ofstream(Path("a.txt")) << "hello=Hello\n";
  std::ofstream(Path("b.txt")) << "bye=Bye\n";
  // The input files are separated by a line break in the property, and both must appear in one
  // resgen command. The linker then takes the two .resources files from beside their text files.
  auto run = RunActions({
      Act("action.dotnet.resgen", "Resources", {{"inputfiles", Path("a.txt") + "\n" + Path("b.txt")}, {"workingdirectory", Dir}}),
      Act("action.dotnet.al", "Link",
          {{"options", "/out:" + Path("res.dll") + " /embed:" + Path("a.resources") + " /embed:" + Path("b.resources")}, {"startdir", Dir}}),
  });
  ASSERT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "/compile  " + Path("a.txt") + " " + Path("b.txt"))) << run.Out;
  const std::string manifest = Path("manifest.txt");
  ASSERT_EQ(std::system(("monodis --manifest " + Path("res.dll") + " >" + manifest).c_str()), 0);
  std::ifstream in(manifest);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The quotes in the search text pin the whole resource name: the bare file name, without the
  // folder it was embedded from.
  EXPECT_NE(text.find("'a.resources'"), std::string::npos) << text;
  EXPECT_NE(text.find("'b.resources'"), std::string::npos) << text;
}

} // namespace
