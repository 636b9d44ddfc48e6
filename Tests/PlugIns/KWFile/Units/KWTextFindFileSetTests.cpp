// Text Find / Replace over a project file set, in a project run as a host runs it.
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/Actions/FileSetTestSupport.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "KWFile3TestSupport.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
using namespace Orvel::Testing;
namespace fs = std::filesystem;

namespace {

// Each test gets a temporary directory of its own with the same three input files, so one test's
// replacements can't reach another.
class KWTextFindFileSetTest : public KWTest::TProjectBuildTest {
protected:
  void SetUp() override {
    EnsureKWFileLoaded();
    // mkdtemp overwrites the XXXXXX in place, so the template has to be a writable string, and it
    // is copied to Dir only after the call.
    std::string tmpl = (fs::temp_directory_path() / "kw-textfind-set-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
    // The match counts rest on these contents: "x" occurs once in a.txt, twice in b.txt after its
    // UTF-8 byte order mark, and not at all in c.txt.
    WriteBytes(Dir / "src" / "a.txt", "one x");
    WriteBytes(Dir / "src" / "b.txt", "\xEF\xBB\xBFx x");
    WriteBytes(Dir / "src" / "c.txt", "none");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // Builds a project with a file set action followed by the find action, saves it and runs the
  // saved file, so the properties under test also pass through serialization.
  KWTest::TProjectBuild RunFind(std::initializer_list<std::pair<const char*, std::string>> props) {
    auto project = MakeObject<TKWProject>();
    project->GetVariables()->AddVariable("COUNT", "", btString, "", "", false, false, false, "", "");
    auto define = Add<TKWFileSetDefineAction>(Root(project), "Define SRC");
    define->SetFileSetName("SRC");
    auto set = define->GetFileSetObject();
    set->SetBaseDirectory((Dir / "src").string());
    // Sorting by name fixes the order in which the files are handled: a, b, c.
    set->SetSortBy(TFileSetSorting::fsNameASCII);
    set->SetSortAscending(true);
    AddInclude(*set, "*.txt");
    auto a = std::dynamic_pointer_cast<TKWAction>(
        TSerializationRegistry::CreateObject(TSerializationRegistry::FindClass("action.text.findreplace"), nullptr, ""));
    // The description becomes the prefix of the log lines the tests look for, as in "Find: Found 2
    // matches."
    a->SetDescription("Find");
    a->SetParent(Root(project));
    a->SetRootObject(Root(project)->GetRootObject());
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, std::string>>{
             {"UseFileSet", "True"}, {"FileSetName", "SRC"}, {"SearchString", "x"}})
      SetPropAsString(*a, name, value);
    // The test's own properties are set after the common ones, so they win where a name occurs in
    // both.
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    // The project file lies beside src, not in it, so it can't become part of the set.
    const std::string file = (Dir / "build.kwp8").string();
    KWTest::WriteProjectFile(project, file);
    return KWTest::RunProjectFile(file);
  }
  fs::path Dir;
};

TEST_F(KWTextFindFileSetTest, ReplacesInEachFileInItsOwnForm) {
  auto build = RunFind({{"ReplacementMode", "trOriginalFile"}, {"ReplacementText", "y"}});
  ASSERT_TRUE(build.Result) << build.Texts();
  EXPECT_EQ(ReadBytes(Dir / "src" / "a.txt"), "one y");
  EXPECT_EQ(ReadBytes(Dir / "src" / "b.txt"), "\xEF\xBB\xBFy y");
  EXPECT_EQ(ReadBytes(Dir / "src" / "c.txt"), "none");
  EXPECT_TRUE(build.Logged("Find: Replacing inside file " + (Dir / "src" / "b.txt").string() + "...")) << build.Texts();
  EXPECT_TRUE(build.Logged("Find: Found 2 matches.")) << build.Texts();
  EXPECT_TRUE(build.Logged("Find: No matches were found.")) << build.Texts();
}

TEST_F(KWTextFindFileSetTest, CountRulesPerFileOrForAll) {
  // Each file on its own: c.txt has fewer than one match.
  auto build = RunFind({{"TextFindBehaviour", "tfFailOnLess"}});
  EXPECT_FALSE(build.Result);
  EXPECT_TRUE(build.Logged("Find: Failing due to insufficient matches.")) << build.Texts();
  // All together: three matches, put into COUNT.
  build = RunFind({{"FileSetCountAllMatches", "True"}, {"TextFindBehaviour", "tfPutIntoVar"}, {"PutCountIntoVar", "COUNT"}});
  ASSERT_TRUE(build.Result) << build.Texts();
  // 1 + 2 + 0 matches. This also needs the run before to have left the files as they were.
  EXPECT_EQ(build.Var("COUNT"), "3");
  EXPECT_TRUE(build.Logged("Find: Found 3 matches.")) << build.Texts();
}

} // namespace
