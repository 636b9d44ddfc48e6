// kwcmd runs the file package's actions on trees a Linux file system can hold: names that differ
// only in case, links, text beyond one code page, program output with every kind of line break.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdFileNamesTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithFilePackage();
  }
  void Make(const std::string& name, const std::string& bytes = "x") const {
    fs::create_directories(fs::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Bytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Runs the actions as the main list; the project is marked UTF-8 so its values keep every character.
  TRun Run(std::vector<TNode> actions, const std::vector<TVar>& variables = {}) const {
    Save(Path("p.kwp8"), "\xEF\xBB\xBF" + ProjectText({{"Default", std::move(actions)}}, variables));
    return Kwcmd({Path("p.kwp8")});
  }
  static std::vector<std::string> WithPrefix(const TRun& run, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& line : Lines(run.Out))
      if (line.rfind(prefix, 0) == 0) found.push_back(line.substr(prefix.size()));
    return found;
  }
  static bool Has(const TRun& run, const std::string& line) {
    auto lines = Lines(run.Out);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // A file set "Set" over the folder with one include pattern, and an action that logs its files.
  static std::vector<TNode> LogFileSet(const std::string& base, const std::string& mask, std::vector<TNode> filters = {}) {
    TNode fileSet{"fileset",
                  {{"name", "Set"}, {"basedirectory", base}},
                  {TNode{"fileset.patternlist", {{"name", "PATTERNLIST"}}, {A("fileset.pattern", {{"item", mask}})}},
                   A("fileset.patternlist", {{"name", "EXCLUDEPATTERNLIST"}}), A("fileset.filterlist", {}, std::move(filters))}};
    return {A("action.fileset.define", {{"description", "Define"}, {"filesetname", "Set"}}, {fileSet}),
            A("action.fileset.logfiles", {{"description", "List"}, {"filesetname", "Set"}})};
  }
};

// One rule for every mask: case is ignored, by the actions that copy, move and delete as by the
// iterator.
TEST_F(KWCmdFileNamesTest, EveryFileActionTakesBothCasesOfAMask) {
  for (const char* dir : {"copy", "move", "delete", "walk"}) {
    Make(std::string(dir) + "/a.txt");
    Make(std::string(dir) + "/B.TXT");
    Make(std::string(dir) + "/c.log");
  }
  auto run = Run({A("action.files.copy", {{"description", "Copy"}, {"filespec", Path("copy/*.txt")}, {"target", Path("copied")},
                                          {"force", "true"}}),
                  A("action.files.move", {{"description", "Move"}, {"filespec", Path("move/*.txt")}, {"target", Path("moved")},
                                          {"force", "true"}}),
                  A("action.files.delete", {{"description", "Delete"}, {"filespec", Path("delete/*.txt")}}),
                  A("action.file.iterator", {{"description", "Loop"}, {"filespec", Path("walk/*.txt")}, {"kwvariable", "V"}},
                    {A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%V%"}})})},
                 {{"V", ""}, {"R", ""}});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  for (const char* name : {"copied/a.txt", "copied/B.TXT", "moved/a.txt", "moved/B.TXT"}) EXPECT_TRUE(fs::exists(Path(name))) << name;
  for (const char* name : {"move/a.txt", "move/B.TXT", "delete/a.txt", "delete/B.TXT", "copied/c.log"})
    EXPECT_FALSE(fs::exists(Path(name))) << name;
  EXPECT_TRUE(fs::exists(Path("delete/c.log")));
  EXPECT_EQ(WithPrefix(run, "[Running] Information Show: Variable R set to: "),
            (std::vector<std::string>{Path("walk/B.TXT"), Path("walk/a.txt")}))
      << run.Out;
}

// Matching ignores case, identity does not: a.txt and A.TXT are two files.
TEST_F(KWCmdFileNamesTest, AFileSetListsNamesThatDifferOnlyInCase) {
  Make("set/a.txt");
  Make("set/A.TXT");
  auto run = Run(LogFileSet(Path("set"), "*.txt"));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Success List: Logged 2 files")) << run.Out;
  EXPECT_NE(run.Out.find(Path("set/a.txt")), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find(Path("set/A.TXT")), std::string::npos) << run.Out;
}

// A link counts with its target's size, so a size filter keeps it with its target; a link that
// leads nowhere is left out and said so.
TEST_F(KWCmdFileNamesTest, AFileSetTakesALinkAtItsTargetsSizeAndLeavesOutADanglingOne) {
  Make("set/big.bin", std::string(5000, 'b'));
  Make("set/small.bin", "tiny");
  fs::create_symlink(Path("set/big.bin"), Path("set/link.bin"));
  fs::create_symlink(Path("set/gone.bin"), Path("set/dangling.bin"));
  auto run = Run(LogFileSet(Path("set"), "*.bin", {A("fileset.filter.size", {{"size", "5000"}, {"compareby", "scEqual"}})}));
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_TRUE(Has(run, "[Running] Success List: Logged 2 files")) << run.Out;
  EXPECT_NE(run.Out.find(Path("set/link.bin")), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find(Path("set/small.bin")), std::string::npos) << run.Out;
  EXPECT_TRUE(Has(run, "[Running] Warning Define: Skipping dangling link : " + Path("set/dangling.bin"))) << run.Out;
  // A quiet run prints the warning alone, still naming the action, which went on to pass.
  auto quiet = Kwcmd({"-q", Path("p.kwp8")});
  EXPECT_EQ(Lines(quiet.Out), (std::vector<std::string>{"[Running] Warning Define: Skipping dangling link : " +
                                                             Path("set/dangling.bin"),
                                                         "Build succeeded (OK)"}))
      << quiet.Out;
}

// Four lines written at once, with LF, CR LF and a lone CR between them, are four messages.
TEST_F(KWCmdFileNamesTest, AProgramsLinesWrittenAtOnceAreOneMessageEach) {
  auto run = Run({A("action.process.execute", {{"description", "Print"}, {"programname", "/usr/bin/printf"},
                                               {"params", "\"l1\\nl2\\r\\nl3\\rl4\\n\""}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(WithPrefix(run, "[Running] Information Print: l"), (std::vector<std::string>{"1", "2", "3", "4"})) << run.Out;
}

TEST_F(KWCmdFileNamesTest, IniValuesKeepEveryCharacterOrFailWithoutTouchingTheFile) {
  auto write = [](const std::string& file, const std::string& value) {
    return A("action.ini.write", {{"description", "Write"}, {"inifile", file}, {"section", "S"}, {"valuename", "K"},
                                  {"newvalue", value}, {"allowcreate", "true"}});
  };
  auto read = [](const std::string& file) {
    return A("action.ini.read", {{"description", "Read"}, {"inifile", file}, {"section", "S"}, {"valuename", "K"},
                                 {"variablename", "R"}});
  };
  auto show = A("action.variable.set", {{"description", "Show"}, {"variablename", "SHOWN"}, {"newvalue", "[%R%]"}});
  const std::vector<TVar> vars = {{"R", ""}, {"SHOWN", ""}};

  // A new file is UTF-8.
  auto run = Run({write(Path("new.ini"), "Ж日本"), read(Path("new.ini")), show}, vars);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(WithPrefix(run, "[Running] Information Show: Variable SHOWN set to: "), std::vector<std::string>{"[Ж日本]"}) << run.Out;
  EXPECT_NE(Bytes("new.ini").find("K=Ж日本"), std::string::npos) << Bytes("new.ini");

  // A file without a mark that another program wrote in UTF-8.
  Make("other.ini", "[S]\nK=Ёлка\n");
  run = Run({read(Path("other.ini")), show}, vars);
  EXPECT_EQ(WithPrefix(run, "[Running] Information Show: Variable SHOWN set to: "), std::vector<std::string>{"[Ёлка]"}) << run.Out;

  // A Windows-1252 file cannot hold the value: the action fails and the file stays as it was.
  const std::string cp1252 = "[S]\r\nK=caf\xE9\r\n";
  Make("cp.ini", cp1252);
  run = Run({write(Path("cp.ini"), "Ж日本")}, vars);
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  EXPECT_NE(run.Out.find("[Running] Error Write: Unable to write to " + Path("cp.ini") + ": "), std::string::npos) << run.Out;
  EXPECT_EQ(Bytes("cp.ini"), cp1252);
  run = Run({write(Path("cp.ini"), "naïve"), read(Path("cp.ini")), show}, vars);
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(Bytes("cp.ini"), "[S]\r\nK=na\xEFve\r\n");
}

TEST_F(KWCmdFileNamesTest, TheImageActionOnATextFileFailsWithOneErrorNamingIt) {
  Make("notes.txt", "not an image\n");
  auto run = Run({A("action.image.manipulate", {{"description", "Image"}, {"inputfilename", Path("notes.txt")},
                                                {"outputdir", Path("images")}})});
  EXPECT_EQ(run.Status, 1) << run.Out << run.Err;
  auto errors = WithPrefix(run, "[Running] Error Image: ");
  ASSERT_EQ(errors.size(), 1u) << run.Out;
  EXPECT_EQ(errors[0].rfind("Unable to read the image " + Path("notes.txt") + " : ", 0), 0u) << errors[0];
  EXPECT_GT(errors[0].size(), ("Unable to read the image " + Path("notes.txt") + " : ").size()) << "the library's reason";
  EXPECT_EQ(run.Out.find("Unhandled Exception"), std::string::npos) << run.Out;
  EXPECT_EQ(run.Out.find("support@"), std::string::npos) << run.Out;
}

// A destination ending in "/" names a folder, made when it is missing.
TEST_F(KWCmdFileNamesTest, OneFileCopiedToAFolderWrittenWithATrailingSlash) {
  Make("src/one.txt", "one");
  fs::create_directories(Path("there"));
  auto run = Run({A("action.files.copy", {{"description", "Copy"}, {"filespec", Path("src/one.txt")}, {"target", Path("out/")},
                                          {"force", "true"}}),
                  A("action.files.copy", {{"description", "Copy again"}, {"filespec", Path("src/one.txt")}, {"target", Path("there/")}})});
  EXPECT_EQ(run.Status, 0) << run.Out << run.Err;
  EXPECT_EQ(Bytes("out/one.txt"), "one");
  EXPECT_EQ(Bytes("there/one.txt"), "one");
}

} // namespace
