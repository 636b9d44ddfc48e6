// Concatenate Files and FileSet Copy/Move.
#include "KWFileFixture.h"

#include "Core/Actions/FileSetTestSupport.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Project/Orvel.Core.Project.h"

namespace {

using KWFileConcatTest = KWFileTest;

TEST_F(KWFileConcatTest, ConcatenatesIntoANewOrAppendedDestination) {
  WriteFile(Dir / "a.txt", "A1\n");
  WriteFile(Dir / "b.txt", "B2\n");
  auto both = Make("action.files.concat", {{"SourceFile1", S(Dir / "a.txt")}, {"SourceFile2", S(Dir / "b.txt")},
                                           {"DestinationFile", S(Dir / "c.txt")}});
  ASSERT_TRUE(Run(both)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "c.txt"), "A1\nB2\n");
  EXPECT_TRUE(Logged("Copied 3 bytes from " + S(Dir / "a.txt"), TStatusTag::Information));
  EXPECT_TRUE(Logged("Concatenation completed, destination file: " + S(Dir / "c.txt"), TStatusTag::Success));
  EXPECT_FALSE(Run(both)) << "the destination exists now";
  EXPECT_TRUE(Logged("Destination file exists: " + S(Dir / "c.txt"), TStatusTag::Error));

  auto append = Make("action.files.concat", {{"SourceFile1", "a.txt"}, {"DestinationFile", "c.txt"},
                                             {"DestExistsAction", "AppendIfExists"}});
  EXPECT_EQ(append->GetFormattedDescription(), "Concatenate Files [a.txt >> c.txt]");
  SetPropAsString(*append, "SourceFile1", S(Dir / "a.txt"));
  SetPropAsString(*append, "DestinationFile", S(Dir / "c.txt"));
  ASSERT_TRUE(Run(append)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "c.txt"), "A1\nB2\nA1\n");

  auto overwrite = Make("action.files.concat", {{"SourceFile1", S(Dir / "b.txt")}, {"SourceFile2", S(Dir / "a.txt")},
                                                {"DestinationFile", S(Dir / "c.txt")},
                                                {"DestExistsAction", "OverwriteIfExists"}});
  ASSERT_TRUE(Run(overwrite)) << Dump();
  EXPECT_EQ(ReadFile(Dir / "c.txt"), "B2\nA1\n");
  for (const auto& e : fs::directory_iterator(Dir))
    EXPECT_EQ(e.path().filename().string().find(".c.txt."), std::string::npos) << "no temporary file stays";
}

TEST_F(KWFileConcatTest, ADestinationThatIsASourceIsRefusedAndKept) {
  WriteFile(Dir / "a.txt", "A");
  WriteFile(Dir / "b.txt", "B");
  fs::create_symlink(Dir / "a.txt", Dir / "link.txt");
  for (const char* mode : {"OverwriteIfExists", "AppendIfExists"})
    for (const char* dest : {"a.txt", "link.txt"}) {
      auto a = Make("action.files.concat", {{"SourceFile1", S(Dir / "a.txt")}, {"SourceFile2", S(Dir / "b.txt")},
                                            {"DestinationFile", S(Dir / dest)}, {"DestExistsAction", mode}});
      EXPECT_FALSE(Run(a)) << mode << " " << dest;
      EXPECT_TRUE(Logged("Destination file is also a source file : " + S(Dir / dest), TStatusTag::Error)) << Dump();
      EXPECT_EQ(ReadFile(Dir / "a.txt"), "A");
    }
  // A source that cannot be read leaves the old destination as it was.
  WriteFile(Dir / "c.txt", "old");
  auto a = Make("action.files.concat", {{"SourceFile1", S(Dir / "a.txt")}, {"SourceFile2", S(Dir)},
                                        {"DestinationFile", S(Dir / "c.txt")}, {"DestExistsAction", "OverwriteIfExists"}});
  EXPECT_FALSE(Run(a));
  EXPECT_EQ(ReadFile(Dir / "c.txt"), "old");
}

class KWFileSetCopyTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    Project = MakeObject<TKWProject>();
    ProjectRoot = Project->GetActionLists()->GetStartActionList()->GetRootAction();
  }
  // A file set over `base` of every file below it, registered with the project as SRC.
  void DefineSet(const fs::path& base) {
    auto set = MakeObject<TKWFileSetObject>();
    set->Set_Name("SRC");
    set->SetBaseDirectory(S(base));
    Orvel::Testing::AddInclude(*set, "*.*", true);
    set->RefreshFileSet(Orvel::Testing::NewFileSetAction());
    Project->GetProjectObjectService()->RegisterObject(set);
  }
  std::shared_ptr<TKWAction> Copier(std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = MakeStored("action.fileset.copymove");
    a->SetParent(ProjectRoot);
    a->SetRootObject(ProjectRoot->GetRootObject());
    SetPropAsString(*a, "FileSetName", "SRC");
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  std::shared_ptr<TKWProject> Project;
  std::shared_ptr<IKWAction> ProjectRoot;
};

TEST_F(KWFileSetCopyTest, CopiesBelowTheBaseAndKeepsTheTree) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "Sub" / "a.txt", "A");
  WriteFile(src / "b.txt", "B");
  DefineSet(src);
  auto a = Copier({{"DestinationFolder", S(dst)}});
  ASSERT_TRUE(Run(a)) << Dump();
  EXPECT_EQ(ReadFile(dst / "Sub" / "a.txt"), "A");
  EXPECT_EQ(ReadFile(dst / "b.txt"), "B");
  EXPECT_TRUE(Logged("Finished Copying files in FileSet SRC", TStatusTag::Success)) << Dump();
  EXPECT_FALSE(Run(a)) << "owFail: the targets exist now";
  EXPECT_TRUE(Logged("Error : Destination file " + S(dst / "b.txt") + " already exists.", TStatusTag::Error) ||
              Logged("Error : Destination file " + S(dst / "Sub" / "a.txt") + " already exists.", TStatusTag::Error))
      << Dump();
  EXPECT_FALSE(LoggedContaining("Finished")) << "the first failing file stops the set";
}

TEST_F(KWFileSetCopyTest, OverwriteModesMeetAReadOnlyTarget) {
  const auto src = Dir / "src", dst = Dir / "dst";
  WriteFile(src / "a.txt", "new");
  DefineSet(src);
  for (const char* move : {"False", "True"}) {
    WriteFile(src / "a.txt", "new");
    WriteFile(dst / "a.txt", "old");
    fs::permissions(dst / "a.txt", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto over = Copier({{"DestinationFolder", S(dst)}, {"OverwriteMode", "owOverwrite"}, {"Move", move}});
    EXPECT_FALSE(Run(over)) << move;
    EXPECT_TRUE(Logged("Error : Destination file " + S(dst / "a.txt") + " is read only.", TStatusTag::Error)) << Dump();
    EXPECT_EQ(ReadFile(dst / "a.txt"), "old");
    auto ro = Copier({{"DestinationFolder", S(dst)}, {"OverwriteMode", "owReadOnly"}, {"Move", move}});
    EXPECT_TRUE(Run(ro)) << move << Dump();
    EXPECT_EQ(ReadFile(dst / "a.txt"), "new");
    EXPECT_EQ(fs::exists(src / "a.txt"), std::string(move) == "False");
    auto ignore = Copier({{"DestinationFolder", S(dst)}, {"OverwriteMode", "owIgnore"}, {"FailIfFileNotFound", "False"}});
    WriteFile(src / "a.txt", "newer");
    EXPECT_TRUE(Run(ignore)) << Dump();
    EXPECT_TRUE(Logged("(Destination file already exists. Skipping.)", TStatusTag::Warning));
    EXPECT_EQ(ReadFile(dst / "a.txt"), "new");
    fs::remove(dst / "a.txt");
  }
}

} // namespace
