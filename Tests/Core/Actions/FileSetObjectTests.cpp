/*
 * Runs a file set object against a real temporary folder, then checks the lists that hold file
 * sets and patterns. The fixture writes three small files, points the set at their folder and adds
 * one recursive include; the tests refresh the set and read back its entries. RefreshFileSet takes
 * an action and prepares patterns and filters before scanning, whereas Refresh scans again with
 * what the last prepare left. A scripted filter that counts its prepares makes that difference
 * visible.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Core/FileSets/Orvel.Core.FileSets.Filters.h"
#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "FileSetTestSupport.h"

using namespace Orvel;
using namespace Orvel::Testing;
namespace fs = std::filesystem;

namespace {

class FileSetObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("kw-fsobj-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended before TearDown can leave files under the same process id, and they would
    // change the counts.
    fs::remove_all(Root);
    // The sizes 1, 5 and 3 add up to the expected total of 9, and as they all differ, sorting by
    // size has only one right answer.
    Write("a.txt", "1");
    Write("big.txt", "12345");
    Write("obj/c.txt", "123");
    Set->SetBaseDirectory(Root.string());
    AddInclude(*Set, "*.txt", true);
  }
  void TearDown() override { fs::remove_all(Root); }
  void Write(const std::string& rel, const std::string& content) {
    fs::create_directories((Root / rel).parent_path());
    std::ofstream(Root / rel) << content;
  }
  std::string P(const std::string& rel) { return (Root / rel).string(); }

  fs::path Root;
  std::shared_ptr<TKWFileSetObject> Set = MakeObject<TKWFileSetObject>();
  std::shared_ptr<TFileSetTestAction> Action = NewFileSetAction();
};

TEST_F(FileSetObjectTest, RefreshCountsSizesAndSorts) {
  Set->RefreshFileSet(Action);
  EXPECT_EQ(Set->GetCount(), 3);
  EXPECT_EQ(Set->GetTotalSize(), 9);
  EXPECT_EQ(Set->GetFileName(0), P("a.txt"));  // fsNone keeps discovery order although descending
  // Index 3 is one past the end: the name lookup answers with an empty string, while GetFile
  // raises for the same index.
  EXPECT_EQ(Set->GetFileName(3), "");
  EXPECT_THROW(Set->GetFile(3), EListError);
  EXPECT_EQ(Set->GetFileListAsString(),
            "\"" + P("a.txt") + "\",\"" + P("big.txt") + "\",\"" + P("obj/c.txt") + "\"");
  // Sorting is still descending here, so the sizes 5, 3, 1 put big.txt first and a.txt last.
  Set->SetSortBy(TFileSetSorting::fsSize);
  Set->RefreshFileSet(Action);
  EXPECT_EQ(Set->GetFileName(0), P("big.txt"));
  EXPECT_EQ(Set->GetFileName(2), P("a.txt"));
  Set->Reset();
  EXPECT_EQ(Set->GetCount(), 0);
  EXPECT_EQ(Set->GetTotalSize(), 0);
  EXPECT_EQ(Set->Get_Category(), "FileSetObject");
}

TEST_F(FileSetObjectTest, FailedPrepareAndStop) {
  // A pattern of blanks alone counts as empty. It fails the prepare, so the refresh throws and
  // leaves no entries, and the reason is the last text the action received.
  AddInclude(*Set, "  ");
  EXPECT_THROW(Set->RefreshFileSet(Action), Exception);
  EXPECT_EQ(Set->GetCount(), 0);
  EXPECT_EQ(Action->Texts().back(), "Include pattern \"  \" is empty");
  // The blank pattern sits at index 1, behind the fixture's own include. It has to go, or the next
  // refresh would throw again.
  std::dynamic_pointer_cast<TKWFileSetPatternList>(Set->GetPatternList())->Delete(1);

  Set->SetSortBy(TFileSetSorting::fsSize);
  Action->StopAfterPolls = 6;
  Set->RefreshFileSet(Action);
  EXPECT_LT(Set->GetCount(), 3);
  // A stopped scan keeps its partial list in discovery order even though sorting by size is set,
  // so each OriginalOrder equals its position.
  for (int i = 0; i < Set->GetCount(); ++i) EXPECT_EQ(Set->GetFileList()[size_t(i)].Rec.OriginalOrder, i);
  Set->Refresh();  // holds no stop signal: scans to the end, unsorted
  EXPECT_EQ(Set->GetCount(), 3);
  EXPECT_EQ(Set->GetFileName(0), P("a.txt"));
}

// Counts its prepares and fails them on request; keeps every entry.
class TPreparedFilter : public virtual IKWFileSetFilter {
 public:
  explicit TPreparedFilter(bool succeed) : Succeed(succeed) {}
  bool TestMatch(const TKWSearchRec&, const std::string&) override { return true; }
  std::string GetTypeName() const override { return "Prepared"; }
  std::string GetFilterInfo() const override { return {}; }
  bool Prepare(const std::shared_ptr<IKWActionInternal>&) override {
    ++Prepares;
    return Succeed;
  }
  Variant GetDispatch() override { return {}; }
  bool Succeed;
  int Prepares = 0;
};

TEST_F(FileSetObjectTest, RefreshPreparesTheFiltersInOrderAndStopsAtAFailure) {
  auto first = std::make_shared<TPreparedFilter>(true), failing = std::make_shared<TPreparedFilter>(false),
       last = std::make_shared<TPreparedFilter>(true);
  Set->GetFilterList()->AddFileSetFilter(first);
  Set->GetFilterList()->AddFileSetFilter(last);
  Set->RefreshFileSet(Action);
  EXPECT_EQ(Set->GetCount(), 3);
  EXPECT_EQ(first->Prepares, 1);
  Set->Refresh();
  EXPECT_EQ(first->Prepares, 1) << "a rescan reuses the last prepare";

  Set->GetFilterList()->Clear();
  // On this pass first is prepared a second time and failing once. The 1 checked for last below
  // still comes from the earlier refresh, which shows that it was skipped.
  for (const auto& f : {first, failing, last}) Set->GetFilterList()->AddFileSetFilter(f);
  try {
    Set->RefreshFileSet(Action);
    FAIL() << "a failed filter prepare must fail the refresh";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Failed to prepare FileSet.");
  }
  EXPECT_EQ(Set->GetCount(), 0) << "the entries stay cleared";
  EXPECT_EQ(failing->Prepares, 1);
  EXPECT_EQ(last->Prepares, 1) << "filters after the failing one are not prepared";
}

} // namespace

#include "Core/FileSets/Orvel.Core.FileSets.List.h"

namespace {

TEST(FileSetList, FindsByNameWithoutCaseAndRaisesOutside) {
  TKWFileSetList list;
  auto a = std::make_shared<TKWFileSetObject>();
  a->Set_Name("Sources");
  auto b = std::make_shared<TKWFileSetObject>();
  b->Set_Name("sources");
  list.Add(a);
  list.Add(b);
  // Both names match when case is ignored, and the entry added first wins.
  EXPECT_EQ(list.FindFileSet("SOURCES"), a);
  EXPECT_EQ(list.FindFileSet("other"), nullptr);
  EXPECT_EQ(list.GetFileSet(1), b);
  EXPECT_THROW(list.GetFileSet(2), EListError);
}

} // namespace

namespace {

TEST(FileSetPatternList, EditingAndOlderDirectoriesOnly) {
  auto list = MakeObject<TKWFileSetPatternList>();
  auto p = std::dynamic_pointer_cast<TKWFileSetPattern>(list->AddFileSetPattern());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetIncludedAttributes(), TIncludedAttributes::FilesAndDirectories);
  p->SetItem("*.cpp");
  EXPECT_EQ(p->Label(true), "Include pattern \"*.cpp\"");
  p->SetComment("sources");
  EXPECT_EQ(p->Label(false), "Exclude pattern \"sources\"");
  // The boolean setter chooses between files only and directories only, so passing false does not
  // bring back the initial state of both.
  p->SetDirectoriesOnly(false);
  EXPECT_EQ(p->GetIncludedAttributes(), TIncludedAttributes::FilesOnly);
  p->SetDirectoriesOnly(true);
  EXPECT_TRUE(p->GetDirectoriesOnly());
  list->AddFileSetPattern()->SetItem("*.h");
  EXPECT_EQ(list->IndexOf(list->GetPattern(1)), 1);
  // IndexOf looks for the pattern object, not its text, so a string equal to an item is not found.
  EXPECT_EQ(list->IndexOf(Variant(std::string("*.h"))), -1);
  EXPECT_TRUE(list->GetPattern(2).IsEmpty());
  EXPECT_EQ(list->GetFileSetPattern(2), nullptr);
  // An index outside the list is ignored and the count stays at 2.
  list->Delete(5);
  EXPECT_EQ(list->GetCount(), 2);
  // Removing the first pattern moves "*.h" down to index 0, so the pattern added next lands at
  // index 1.
  list->Delete(0);
  EXPECT_EQ(list->GetFileSetPattern(0)->GetItem(), "*.h");
  EXPECT_EQ(list->IndexOf(list->AddPattern()), 1);
}

} // namespace
