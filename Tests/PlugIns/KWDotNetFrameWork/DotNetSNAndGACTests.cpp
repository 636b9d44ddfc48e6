// The strong-name and GAC actions: their command lines through the fake program, the reversed
// verdict of a verification, the free-option action's folder, and a run of Mono's own sn and
// gacutil over a library ilasm signs.
#include "DotNetSDKToolSupport.h"

#include <cstdlib>

#include "Packages/KWDotNetFrameWork/KWDotNetGACAction.h"
#include "Packages/KWDotNetFrameWork/KWDotNetSNAction.h"

namespace {

using SNAndGACTest = SDKToolTest;

// Runs the strong-name and GAC actions and checks what reached the tool, what was logged and
// whether the run succeeded. The command line tests go through CheckLines, which makes each
// action, runs it against a fake program in the SDK folder and compares the recorded arguments.
// Other tests cover the exit code, the working folder, validation and descriptions. The Mono
// fixture runs the real sn and gacutil on small libraries built with ilasm, and skips when those
// tools are absent.
TEST_F(SNAndGACTest, StrongNameCommandLines) {
  // A case with an Error text must fail without starting the tool, and the text is compared as the
  // start of a logged error. For key extraction, source and target together pick the switch:
  // assembly to key file gives -e, key file to key file -p, container to key file -pc, and key
  // file to CSV or clipboard -o. The two refused cases have no switch for their pair. Surrounding
  // quotes in a stored path are dropped, so a path with a blank still arrives as one argument.
  CheckLines("sn.exe", {
      {"generate", With<TSNGenerateKeyPair>({{"OutputFile", "/k/a b.snk"}}), {"-k", "/k/a b.snk"}},
      {"generate, quoted path kept once", With<TSNGenerateKeyPair>({{"OutputFile", "\"/k/a.snk\""}}), {"-k", "/k/a.snk"}},
      {"generate, empty", With<TSNGenerateKeyPair>({}), {}, "Output File is empty"},
      {"verify", With<TSNVerifyAssembly>({{"Assembly", "x.dll"}}), {"-v", "x.dll"}},
      {"verify forced", With<TSNVerifyAssembly>({{"Assembly", "x.dll"}, {"Force", "True"}}), {"-vf", "x.dll"}},
      {"install", With<TSNInstallKeyPair>({{"KeyFile", "k.snk"}, {"ContainerFile", "box"}}), {"-i", "k.snk", "box"}},
      {"install without container", With<TSNInstallKeyPair>({{"KeyFile", "k.snk"}}), {}, "Container File is empty"},
      {"resign from key file", With<TSNResignAssembly>({{"Assembly", "x.dll"}, {"KeyFile", "k.snk"}}),
       {"-R", "x.dll", "k.snk"}},
      {"resign from container",
       With<TSNResignAssembly>({{"Assembly", "x.dll"}, {"Container", "box"}, {"UseKeyFile", "False"}}),
       {"-Rc", "x.dll", "box"}},
      {"resign: the key is expanded first", With<TSNResignAssembly>({{"Assembly", "x.dll"}}), {}, "Key File is empty"},
      {"extract assembly to key file",
       With<TSNExtractPublicKey>({{"ExtractFromType", "extractFromAssembly"}, {"FromAssembly", "x.dll"}, {"ToKeyFile", "p.snk"}}),
       {"-e", "x.dll", "p.snk"}},
      {"extract key file to key file", With<TSNExtractPublicKey>({{"FromKeyFile", "k.snk"}, {"ToKeyFile", "p.snk"}}),
       {"-p", "k.snk", "p.snk"}},
      {"extract key file to CSV",
       With<TSNExtractPublicKey>({{"FromKeyFile", "k.snk"}, {"ExtractToType", "extractToCSV"}, {"ToCSV", "k.csv"}}),
       {"-o", "k.snk", "k.csv"}},
      {"extract key file to CSV, no name", With<TSNExtractPublicKey>({{"FromKeyFile", "k.snk"}, {"ExtractToType", "extractToCSV"}}),
       {"-o", "k.snk"}},
      {"extract key file to clipboard",
       With<TSNExtractPublicKey>({{"FromKeyFile", "k.snk"}, {"ExtractToType", "extractToClipboard"}}), {"-o", "k.snk"}},
      {"extract container to key file",
       With<TSNExtractPublicKey>({{"ExtractFromType", "extractFromContainer"}, {"FromContainer", "box"}, {"ToKeyFile", "p.snk"}}),
       {"-pc", "box", "p.snk"}},
      {"extract assembly to CSV refused",
       With<TSNExtractPublicKey>({{"ExtractFromType", "extractFromAssembly"}, {"FromAssembly", "x.dll"},
                                  {"ExtractToType", "extractToCSV"}, {"ToCSV", "k.csv"}}),
       {}, "The options for the infile and outfile are not valid"},
      {"extract container to clipboard refused",
       With<TSNExtractPublicKey>({{"ExtractFromType", "extractFromContainer"}, {"FromContainer", "box"},
                                  {"ExtractToType", "extractToClipboard"}}),
       {}, "The options for the infile and outfile are not valid"},
      {"free options as typed", With<TSNGenericSN>({{"Options", "-q -T \"a b.dll\""}, {"StartDir", Dir.string()}}),
       {"-q", "-T", "a b.dll"}},
      {"no options, no arguments", With<TSNGenericSN>({{"StartDir", Dir.string()}}), {}},
      {"extra parameters go last",
       With<TSNVerifyAssembly>({{"Assembly", "x.dll"}, {"ExtraCmdLineParamsAtEnd", "-q"}, {"ExtraCmdLineParamsAtStart", "-x"}}),
       {"-x", "-v", "x.dll", "-q"}},
  });
}

TEST_F(SNAndGACTest, GACCommandLines) {
  const TProps reference = {{"ReferenceCount", "True"}, {"RefScheme", "FILEPATH"}, {"RefID", "c:\\app x"}, {"RefDescription", "My app"}};
  // Puts the four reference rows in front of a case's own. The parameter is a copy, so the shared
  // rows stay unchanged for the next case.
  auto plus = [&](TProps more) {
    more.insert(more.begin(), reference.begin(), reference.end());
    return more;
  };
  // The switches have a fixed order: /f, then /r with scheme, ID and description, then the
  // operation and its operand. Texts with blanks such as "My app" must arrive as one argument.
  // When several uninstall sources are set, the list beats the path and the path beats the name.
  CheckLines("gacutil.exe", {
      {"install", With<TGACInstallAction>({{"AssemblyPath", "/a/x.dll"}}), {"/i", "/a/x.dll"}},
      {"install forced with a reference", With<TGACInstallAction>(plus({{"AssemblyPath", "/a/x.dll"}, {"Force", "True"}})),
       {"/f", "/r", "FILEPATH", "c:\\app x", "My app", "/i", "/a/x.dll"}},
      {"install a reference without an identifier",
       With<TGACInstallAction>({{"AssemblyPath", "x.dll"}, {"ReferenceCount", "True"}, {"RefScheme", "S"}}), {}, "ID is empty"},
      {"install from a list", With<TGACInstallAction>({{"UseListFile", "True"}, {"AssemblyListFile", "l.txt"}}), {"/il", "l.txt"}},
      {"uninstall by name", With<TGACUninstallAction>({{"AssemblyName", "Lib1, Version=1.0.0.0"}}), {"/u", "Lib1, Version=1.0.0.0"}},
      {"uninstall by path", With<TGACUninstallAction>({{"UseAssemblyPath", "True"}, {"AssemblyPath", "x.dll"}, {"AssemblyName", "N"}}),
       {"/u", "x.dll"}},
      {"uninstall: the list wins over the path",
       With<TGACUninstallAction>({{"UseListFile", "True"}, {"UseAssemblyPath", "True"}, {"AssemblyListFile", "l.txt"},
                                  {"AssemblyPath", "x.dll"}}),
       {"/ul", "l.txt"}},
      {"uninstall without a name", With<TGACUninstallAction>({}), {}, "Assembly is empty"},
      {"list ignores force and reference", With<TGACListAction>(plus({{"Force", "True"}})), {"/ldl"}},
      {"delete the download cache", With<TGACListAction>({{"DeleteDownloadCache", "True"}}), {"/cdl"}},
  });
}

TEST_F(SNAndGACTest, FailIfValidReversesTheVerdict) {
  // Creates the fake in the SDK folder before any action runs, so that the action finds a tool to
  // start.
  auto& sn = Tool("sn.exe");
  const struct {
    bool FailIfValid;
    int Exit;
    // Exit code 0 means the signature is valid. FailIfValid turns the result round, so exit code 1
    // becomes success and exit code 0 becomes failure.
    bool Ok;
  } cases[] = {{false, 0, true}, {false, 1, false}, {true, 1, true}, {true, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.FailIfValid) + " " + std::to_string(c.Exit));
    // The exit code is set for every row, because the same fake serves all of them.
    sn.SetExitCode(c.Exit);
    auto a = Make<TSNVerifyAssembly>({{"Assembly", "x.dll"}});
    a->FFailIfValid = c.FailIfValid;
    EXPECT_EQ(Run(a), c.Ok) << Dump();
  }
}

TEST_F(SNAndGACTest, FreeOptionsRunInTheirStartingFolderOrWarnWithout) {
  auto& sn = Tool("sn.exe");
  const std::string work = Folder("work");
  ASSERT_TRUE(Run(Make<TSNGenericSN>({{"StartDir", work}})));
  // The recorded folder has no trailing slash while Folder() returns one, hence the added slash.
  EXPECT_EQ(sn.Calls().at(0).Cwd + "/", work);
  // Drops the first run's call, so the count at the end covers only the run without a folder.
  sn.Reset();
  ASSERT_TRUE(Run(Make<TSNGenericSN>({}))) << Dump();
  // A blank folder is worth a warning but does not stop the action: the run succeeds and the tool
  // is started once.
  EXPECT_TRUE(Logged("Warning: working directory is blank", TStatusTag::Warning)) << Dump();
  EXPECT_EQ(sn.Calls().size(), 1u);
}

TEST_F(SNAndGACTest, ValidationNamesEveryMissingValue) {
  const struct {
    const char* Name;
    // The actions are made while the table is built and are only validated, never run, so no tool
    // is needed.
    std::shared_ptr<TKWAction> Action;
    // Each entry is the field's caption, an equals sign and the message. Only the selected source
    // is checked: uninstalling from a list asks for the list file and not for a name or path.
    // Assembly to CSV gets its two missing files reported here, although a run refuses that pair.
    std::vector<std::string> Errors;
  } cases[] = {
      {"generate", Make<TSNGenerateKeyPair>({}), {"Output file=Output filename has not been set"}},
      {"extract assembly to CSV", Make<TSNExtractPublicKey>({{"ExtractFromType", "extractFromAssembly"}, {"ExtractToType", "extractToCSV"}}),
       {"Assembly=Assembly filename has not been set", "CSV File=Extract to CSV filename has not been set"}},
      {"resign from container", Make<TSNResignAssembly>({{"UseKeyFile", "False"}}),
       {"Assembly=Assembly filename has not been set", "Container=Container has not been set"}},
      {"free options", Make<TSNGenericSN>({}), {"Starting directory=Starting directory has not been set"}},
      {"uninstall from a list", Make<TGACUninstallAction>({{"UseListFile", "True"}}), {"List File=Assembly list file has not been set"}},
      {"uninstall by path", Make<TGACUninstallAction>({{"UseAssemblyPath", "True"}}), {"Assembly Path=Assembly path has not been set"}},
      {"uninstall by name", Make<TGACUninstallAction>({}), {"Assembly Name=Assembly name has not been set"}},
      {"list", Make<TGACListAction>({}), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidationErrors(c.Action), c.Errors) << c.Name;
}

TEST_F(SNAndGACTest, ANewActionFollowsTheDefaultSDKWhenNoneIsInstalled) {
  // The fixture has registered two frameworks. They must be gone before the objects are made,
  // because the test is about the values a new action starts with.
  Frameworks->List.clear();
  for (auto a : std::vector<std::shared_ptr<TKWDotNetAction>>{MakeObject<TSNGenerateKeyPair>(), MakeObject<TGACListAction>()})
    EXPECT_FALSE(a->FOverrideSDKDefault);
}

TEST_F(SNAndGACTest, DescriptionsNameTheListPathOrAssembly) {
  // Both sources are filled in, so the description shows which one the flag selects. %P% stays as
  // typed, since the description uses the stored text and not its expansion.
  auto install = Make<TGACInstallAction>({{"AssemblyPath", "%P%/x.dll"}, {"AssemblyListFile", "l.txt"}});
  EXPECT_EQ(install->GetFormattedDescription(), "GAC Install [ Assembly Path: %P%/x.dll ]");
  install->FUseListFile = true;
  EXPECT_EQ(install->GetFormattedDescription(), "GAC Install [ Assembly List: l.txt ]");
  auto uninstall = Make<TGACUninstallAction>({{"AssemblyName", "Lib1"}, {"AssemblyPath", "x.dll"}});
  EXPECT_EQ(uninstall->GetFormattedDescription(), "GAC Uninstall [ Assembly Name: Lib1 ]");
  uninstall->FUseAssemblyPath = true;
  EXPECT_EQ(uninstall->GetFormattedDescription(), "GAC Uninstall [ Assembly Path: x.dll ]");
}

// Mono's sn and gacutil, found as the SDK tools of Mono's own folder.
class MonoSNAndGACTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    // The skip leaves SetUp at once, so no framework is added, and the test body does not run.
    if (!fs::exists(kMono + "sn.exe") || !fs::exists(kMono + "gacutil.exe")) GTEST_SKIP() << "no Mono SDK tools";
    Frameworks->Add("v4.0", kMono, kMono);
  }
  // A small library, signed with `key` when one is given.
  std::string Library(const std::string& name, const std::string& key) {
    const std::string il = P(name + ".il");
    WriteFile(il, ".assembly extern mscorlib {}\n.assembly " + name + " { .ver 1:2:0:0 }\n.module " + name +
                      ".dll\n.class public " + name + ".C extends [mscorlib]System.Object {}\n");
    const std::string dll = P(name + ".dll");
    const std::string command = "ilasm /dll /output:" + dll + (key.empty() ? "" : " /key:" + key) + " " + il + " >/dev/null";
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed build is recorded
    // here and the caller goes on with the path.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return dll;
  }
  // Ends in a slash because tool names are appended to it directly.
  const std::string kMono = "/usr/lib/mono/4.5/";
};

TEST_F(MonoSNAndGACTest, KeysSignaturesAndTheCacheWithTheRealTools) {
  const std::string key = P("key.snk");
  // Everything below needs this key pair, so a failure ends the test.
  ASSERT_TRUE(Run(Make<TSNGenerateKeyPair>({{"OutputFile", key}}))) << Dump();
  const std::string signedLib = Library("Lib1", key), plain = Library("Plain", "");
  EXPECT_TRUE(Run(Make<TSNVerifyAssembly>({{"Assembly", signedLib}}))) << Dump();
  // The same library passed the line above; with FailIfValid its good signature has to make the
  // action fail. The unsigned library fails without the option.
  EXPECT_FALSE(Run(Make<TSNVerifyAssembly>({{"Assembly", signedLib}, {"FailIfValid", "True"}})));
  EXPECT_FALSE(Run(Make<TSNVerifyAssembly>({{"Assembly", plain}})));
  EXPECT_TRUE(Run(Make<TSNResignAssembly>({{"Assembly", signedLib}, {"KeyFile", key}}))) << Dump();
  ASSERT_TRUE(Run(Make<TSNExtractPublicKey>({{"FromKeyFile", key}, {"ToKeyFile", P("pub.snk")}}))) << Dump();
  ASSERT_TRUE(Run(Make<TSNExtractPublicKey>(
      {{"ExtractFromType", "extractFromAssembly"}, {"FromAssembly", signedLib}, {"ToKeyFile", P("pub2.snk")}})))
      << Dump();
  // The public key taken from the key pair and the one read out of the signed library must be the
  // same bytes.
  EXPECT_EQ(ReadFile(P("pub.snk")), ReadFile(P("pub2.snk")));
  ASSERT_TRUE(Run(Make<TSNExtractPublicKey>({{"FromKeyFile", key}, {"ExtractToType", "extractToCSV"}, {"ToCSV", P("k.csv")}})));
  EXPECT_NE(ReadFile(P("k.csv")).find(", "), std::string::npos);

  const std::string root = Folder("root");
  // The -root option sends the cache to the test's own folder, so the machine's cache is not
  // touched. The quotes keep the path one argument when the extra parameters are split. Each
  // install and uninstall below has to pass it, or it would work on another cache.
  const std::string atEnd = "-root \"" + root + "\"";
  ASSERT_TRUE(Run(Make<TGACInstallAction>({{"AssemblyPath", signedLib}, {"ExtraCmdLineParamsAtEnd", atEnd}}))) << Dump();
  std::vector<fs::path> installed;
  for (const auto& e : fs::recursive_directory_iterator(root + "mono/gac/Lib1"))
    if (e.path().filename() == "Lib1.dll") installed.push_back(e.path());
  // The first element is read below, so an empty result has to stop the test here.
  ASSERT_EQ(installed.size(), 1u);
  // The folder name is version, culture and key token joined by underscores. A neutral culture is
  // empty, which leaves two underscores after 1.2.0.0. Searching with rfind from position 0 makes
  // this a test of the start only.
  EXPECT_EQ(installed[0].parent_path().filename().string().rfind("1.2.0.0__", 0), 0u) << installed[0];
  EXPECT_FALSE(Run(Make<TGACInstallAction>({{"AssemblyPath", plain}, {"ExtraCmdLineParamsAtEnd", atEnd}})))
      << "an unsigned library is refused";
  ASSERT_TRUE(Run(Make<TGACUninstallAction>({{"AssemblyName", "Lib1"}, {"ExtraCmdLineParamsAtEnd", atEnd}}))) << Dump();
  // The path was noted before the uninstall, so this checks that the very file installed above is
  // gone.
  EXPECT_FALSE(fs::exists(installed[0]));
}

} // namespace

namespace {

// Mono's gacutil has no download cache: the action says so once, in place of the tool's own error.
TEST_F(MonoSNAndGACTest, TheDownloadCacheOfMonosGacutilIsOneErrorNamingTheTool) {
  // The first element names its pair type so that the loop can deduce the type of the list; the
  // second is converted to it.
  for (const auto& [remove, verb] : {std::pair<const char*, const char*>{"False", "list"}, {"True", "delete"}}) {
    EXPECT_FALSE(Run(Make<TGACListAction>({{"DeleteDownloadCache", remove}})));
    int errors = 0;
    // Each comparison adds 0 or 1. The count is taken after each run and must be 1 both times, so
    // errors of the first run must not linger in the log.
    for (const auto& l : Context->Lines()) errors += l.Tag == TStatusTag::Error;
    EXPECT_EQ(errors, 1) << Dump();
    EXPECT_TRUE(LoggedContaining(kMono + "gacutil.exe has no download cache to " + verb)) << Dump();
    EXPECT_FALSE(LoggedContaining("takes 1 argument")) << Dump();
  }
}

} // namespace
