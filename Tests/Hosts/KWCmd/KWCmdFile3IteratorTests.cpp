// kwcmd runs the file package's File/Fileset Iterator on a small tree made in the private folder.
#include "Core/CoreActions/ProjectText.h"
#include "KWCmdFixture.h"

using namespace KWProjectText;

namespace {

class KWCmdFile3IteratorTest : public KWCmdTest {
protected:
  void SetUp() override {
    KWCmdTest::SetUp();
    WithFilePackage();
    for (const char* f : {"src/b.pas", "src/a.pas", "src/notes.txt", "src/one/c.pas", "src/one/deep/d.pas", "src/two/e.pas",
                          "src/.hidden.pas/f", "outside/o.pas", "top.pas"}) {
      fs::create_directories(fs::path(Path(f)).parent_path());
      std::ofstream(Path(f)) << f;
    }
    fs::create_directory_symlink(Path("outside"), Path("src/link"));
  }
  // The values the loop gave V, in order.
  std::vector<std::string> Seen(const std::vector<std::pair<std::string, std::string>>& props) {
    std::vector<std::pair<std::string, std::string>> all = {{"description", "Loop"}, {"kwvariable", "V"}};
    all.insert(all.end(), props.begin(), props.end());
    Save(Path("loop.kwp8"),
         ProjectText({{"Default", {A("action.file.iterator", all,
                                     {A("action.variable.set", {{"description", "Show"}, {"variablename", "R"}, {"newvalue", "%V%"}})})}}},
                     {{"V", ""}, {"R", ""}}));
    Last = Kwcmd({Path("loop.kwp8")});
    std::vector<std::string> values;
    const std::string prefix = "[Running] Information Show: Variable R set to: ";
    for (const auto& line : Lines(Last.Out))
      if (line.rfind(prefix, 0) == 0) values.push_back(line.substr(prefix.size()));
    return values;
  }
  TRun Last;
};

TEST_F(KWCmdFile3IteratorTest, RecursesDepthFirstWithoutEnteringALink) {
  const std::string src = Path("src/");
  EXPECT_EQ(Seen({{"filespec", src + "*.pas"}, {"recurse", "true"}}),
            (std::vector<std::string>{src + ".hidden.pas", src + "a.pas", src + "b.pas", src + "one/c.pas",
                                      src + "one/deep/d.pas", src + "two/e.pas"}))
      << Last.Out << Last.Err;
  EXPECT_EQ(Last.Status, 0) << Last.Out << Last.Err;
}

TEST_F(KWCmdFile3IteratorTest, FilesOnlyAndBareNames) {
  const std::string src = Path("src/");
  EXPECT_EQ(Seen({{"filespec", src + "*.pas"}, {"includedattributes", "FilesOnly"}}),
            (std::vector<std::string>{src + "a.pas", src + "b.pas"}))
      << Last.Out;
  // kwcmd runs in the private folder, so a pattern without a folder searches it, and the
  // names come bare although the path is asked for.
  EXPECT_EQ(Seen({{"filespec", "*.pas"}}), (std::vector<std::string>{"top.pas"})) << Last.Out;
  EXPECT_EQ(Seen({{"filespec", "src/*.txt"}, {"includefilepath", "false"}}), (std::vector<std::string>{"notes.txt"})) << Last.Out;
}

} // namespace
