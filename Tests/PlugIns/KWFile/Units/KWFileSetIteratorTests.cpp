// The File/Fileset Iterator over a project file set that it refreshes after each pass: a
// project built in code, saved and run by the project runner as a host runs it.
#include <filesystem>
#include <fstream>

#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.FileSetDefineAction.h"
#include "Core/Actions/FileSetTestSupport.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "KWFile3TestSupport.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

class KWFileSetIteratorTest : public KWTest::TProjectBuildTest {
protected:
  void SetUp() override {
    Orvel::Testing::EnsureKWFileLoaded();
    // mkdtemp replaces the X's in place, so it needs a writable string, and that string then holds
    // the real folder name.
    std::string tmpl = (fs::temp_directory_path() / "kw-fileset-iter-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
    Tree = Dir + "/tree";
    fs::create_directories(Tree);
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) std::ofstream(Tree + "/" + f) << f;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // Creates the action by its stored name, so the package must be loaded first. The root is taken
  // from the parent, which therefore has to be in the project tree already.
  static std::shared_ptr<TKWAction> AddStored(const std::shared_ptr<IKWAction>& parent, const std::string& stored,
                                              const std::string& description,
                                              std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = std::dynamic_pointer_cast<TKWAction>(
        TSerializationRegistry::CreateObject(TSerializationRegistry::FindClass(stored), nullptr, ""));
    a->SetDescription(description);
    a->SetParent(parent);
    a->SetRootObject(parent->GetRootObject());
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  std::string Dir, Tree;
};

TEST_F(KWFileSetIteratorTest, ARefreshAfterEachPassMergesTheChangesIntoTheRemainingPasses) {
  auto project = MakeObject<TKWProject>();
  for (const char* name : {"F", "SEEN"}) project->GetVariables()->AddVariable(name, "", btString, "", "", false, false, false, "", "");
  project->GetVariables()->AddVariable("DOSCMD", "", btString, "", "/bin/sh", false, false, false, "", "");
  auto define = Add<TKWFileSetDefineAction>(Root(project), "Define SRC");
  define->SetFileSetName("SRC");
  auto set = define->GetFileSetObject();
  set->SetBaseDirectory(Tree);
  // The fixed order makes a.txt the first pass, the one on which the command below changes the
  // folder, and settles where z.txt comes.
  set->SetSortBy(TFileSetSorting::fsNameASCII);
  set->SetSortAscending(true);
  Orvel::Testing::AddInclude(*set, "*.txt");

  auto loop = AddStored(Root(project), "action.file.iterator", "Loop",
                        {{"UseFileSet", "True"}, {"FileSetName", "SRC"}, {"FileSetRefreshAfterEach", "True"}, {"KWVariable", "F"}});
  // Stands before the command in the loop, so a pass is recorded before its file can be deleted.
  // %F% has to be expanded anew on each pass.
  auto record = Add<TAppendToVariableAction>(loop, "Record");
  record->FVariableName = "SEEN";
  record->FNewValue = "[%F%]";
  // On the first pass: b goes before its turn, z is new, and the visited a is deleted and made again.
  AddStored(loop, "action.doscmd.execute", "Change",
            {{"Params", "case \"%F%\" in */a.txt) cd '" + Tree + "' && rm b.txt a.txt && touch z.txt a.txt;; esac"}});

  const std::string file = Dir + "/build.kwp8";
  KWTest::WriteProjectFile(project, file);
  auto build = KWTest::RunProjectFile(file);
  ASSERT_TRUE(build.Result) << build.Texts();
  // a.txt appears once although it was made again, b.txt never got its turn, and the new z.txt
  // follows c.txt.
  EXPECT_EQ(build.Var("SEEN"), "[" + Tree + "/a.txt][" + Tree + "/c.txt][" + Tree + "/z.txt]");
  // The set is compared after the whole command has run, so a.txt counts neither as gone nor as
  // new: b.txt is the one missing and z.txt the one added. The case pattern matches a.txt alone,
  // so later passes change nothing.
  EXPECT_TRUE(build.Logged("Loop: 1 file(s) no longer appear in the fileset.")) << build.Texts();
  EXPECT_TRUE(build.Logged("Loop: 1 new file(s) found in the fileset.")) << build.Texts();
  // Counts the passes made, for a, c and z, not the files found at the start.
  EXPECT_TRUE(build.Logged("Loop: (3 files.)")) << build.Texts();
}

} // namespace
