/*
 * Tests the service that hands out a project's file sets, both through its C++ interface and
 * through late-bound calls by member name. Lookups search the project's own sets first and then
 * those of a root project, and return wrappers that forward to the underlying set. Acquiring a set
 * also holds it for the calling thread, so a second thread waits until the holder releases it. The
 * threaded tests prove the wait with a flag that is set just before the release. The helpers above
 * the tests wrap the dispatch calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Core/FileSets/Orvel.Core.FileSets.Objects.h"
#include "FileSetTestSupport.h"
#include "Core/FileSets/Orvel.Core.FileSets.Service.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Support/TestProject.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

class TListProject : public KWTest::TListProject {
public:
  std::shared_ptr<TKWFileSetObject> AddSet(const std::string& name) {
    // The list and the caller share the set, so a test can go on changing it after it has been
    // added.
    auto set = std::make_shared<TKWFileSetObject>();
    set->Set_Name(name);
    List->AddObject(set);
    return set;
  }
};

std::vector<std::string> Names(IFileSetList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.Count(); ++i) names.push_back(list.FileSets(i)->Name());
  return names;
}

// A name the target does not know yields DISPID_UNKNOWN, which lets tests check for absent members
// without a failure being recorded.
TDispID IdOf(IDispatch& target, const std::string& name) {
  std::vector<TDispID> ids;
  return Succeeded(target.GetIDsOfNames({name}, ids)) ? ids[0] : DISPID_UNKNOWN;
}

// A late-bound call by member name; a failure comes back as an empty variant and a test failure.
Variant Call(IDispatch& target, const std::string& name, std::vector<Variant> args = {}) {
  const TDispID id = IdOf(target, name);
  // A fatal ASSERT cannot be used in a function that returns a value, so the call goes on after an
  // unknown name and the next check reports that too.
  EXPECT_NE(id, DISPID_UNKNOWN) << name;
  Variant result;
  // The flag depends only on whether there are arguments. Members without any, GetTotalSize among
  // them, are therefore read like properties, and FileName with its index is called as a method.
  EXPECT_EQ(DispatchInvoke(target, id, args.empty() ? DISPATCH_PROPERTYGET : DISPATCH_METHOD, args, &result, nullptr), S_OK) << name;
  return result;
}

// Returns the raw result without checking it, so that a test can also expect a write to be
// refused.
HRESULT Put(IDispatch& target, const std::string& name, Variant value) {
  return DispatchInvoke(target, IdOf(target, name), DISPATCH_PROPERTYPUT, {std::move(value)}, nullptr, nullptr);
}

} // namespace

TEST(FileSetServiceTest, LooksUpOwnFileSetsFirstThenTheRootProjects) {
  auto root = MakeObject<TListProject>();
  root->AddSet("Shared");
  root->AddSet("Own");  // hidden behind the project's own set of that name
  auto project = MakeObject<TListProject>();
  project->AddSet("Own");
  project->AddSet("Second");
  // The empty slot takes up no index: Shared is expected at 2, directly after Second at 1.
  project->List->AddObject(nullptr);
  auto service = MakeObject<TKWFileSetServiceImpl>(project->List, root, project->Service);

  struct Case {
    const char* name;
    int index;
    const char* found;
  };
  // The combined order is the project's Own and Second, then the root's Shared and Own, at indexes
  // 0 to 3. The root's Own can be reached by index 3 only, as its name finds index 0.
  for (const Case& c : {Case{"own", 0, "Own"}, Case{"SECOND", 1, "Second"}, Case{"shared", 2, "Shared"}, Case{"none", -1, "-"}}) {
    // Starting from 99 shows that the service writes the index even when nothing is found, in
    // which case it is -1.
    int index = 99;
    ASSERT_EQ(service->GetFileSetIndex(c.name, index), S_OK);
    EXPECT_EQ(index, c.index) << c.name;
    std::shared_ptr<IFileSet> set;
    // For "none" this passes -1 on, which still succeeds and gives an empty set.
    ASSERT_EQ(service->GetFileSetByIndex(index, set), S_OK);
    EXPECT_EQ(set ? set->Name() : std::string("-"), c.found) << c.name;
    ASSERT_EQ(service->GetFileSetByName(c.name, set), S_OK);
    EXPECT_EQ(set ? set->Name() : std::string("-"), c.found) << c.name;
  }
  std::shared_ptr<IFileSet> set;
  ASSERT_EQ(service->GetFileSetByIndex(4, set), S_OK);
  EXPECT_FALSE(set) << "the combined list has four entries";

  std::shared_ptr<IFileSetList> list;
  ASSERT_EQ(service->GetFileSetList(list), S_OK);
  EXPECT_EQ(Names(*list), (std::vector<std::string>{"Own", "Second"})) << "lists hold only the project's own sets";
  EXPECT_EQ(list->FindFileSetByName("second")->Name(), "Second");
  EXPECT_FALSE(list->FindFileSetByName("Shared"));
  EXPECT_FALSE(list->FileSets(list->Count()));
  EXPECT_FALSE(list->FileSets(-1));

  // Late-bound: the same lookups by member name; nothing found is an empty variant.
  auto& dispatch = *service;
  // Member names are matched without regard to case as well.
  EXPECT_EQ(Call(dispatch, "getfilesetindex", {Variant("Shared")}).AsInteger(), 2);
  EXPECT_TRUE(Call(dispatch, "GetFileSetByName", {Variant("none")}).IsEmpty());
  auto byIndex = Supports<IFileSet>(Call(dispatch, "GetFileSetByIndex", {Variant(1)}).AsInterface());
  ASSERT_TRUE(byIndex);
  EXPECT_EQ(byIndex->Name(), "Second");
  auto lateList = Supports<IFileSetList>(Call(dispatch, "GetFileSetList", {}).AsInterface());
  ASSERT_TRUE(lateList);
  EXPECT_EQ(lateList->Count(), 2);
  // Holding a set is not offered to late-bound callers.
  EXPECT_EQ(IdOf(dispatch, "AquireFileSetByName"), DISPID_UNKNOWN);
}

TEST(FileSetServiceTest, AutomationObjectForwardsToTheFileSet) {
  const fs::path dir = fs::temp_directory_path() / ("kw-fsservice-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "a.txt") << "12";
  std::ofstream(dir / "b.txt") << "345";
  auto project = MakeObject<TListProject>();
  auto set = project->AddSet("Sources");
  set->SetBaseDirectory(dir.string());
  Testing::AddInclude(*set, "*.txt");
  set->SetSortBy(TFileSetSorting::fsNameASCII);
  // Ascending order is set explicitly, because the checks by index below need a.txt first.
  set->SetSortAscending(true);
  auto service = MakeObject<TKWFileSetServiceImpl>(project->List, nullptr, project->Service);
  std::shared_ptr<IFileSet> fileSet;
  ASSERT_EQ(service->GetFileSetByName("sources", fileSet), S_OK);
  auto wrapper = std::dynamic_pointer_cast<TKWFileSetWrapperImpl>(fileSet);
  ASSERT_TRUE(wrapper);

  // The wrapper reads the live set: the same object reports empty now and two files after the
  // refresh.
  EXPECT_TRUE(Call(*wrapper, "IsEmpty").AsBoolean());
  set->RefreshFileSet(Testing::NewFileSetAction());
  EXPECT_FALSE(Call(*wrapper, "IsEmpty").AsBoolean());
  EXPECT_EQ(Call(*wrapper, "Count").AsInteger(), 2);
  EXPECT_EQ(Call(*wrapper, "GetTotalSize").AsInt64(), 5);
  EXPECT_EQ(Call(*wrapper, "ExpandedBaseDirectory").AsString(), dir.string());
  EXPECT_EQ(Call(*wrapper, "FileName", {Variant(1)}).AsString(), (dir / "b.txt").string());
  EXPECT_EQ(Call(*wrapper, "FileName", {Variant(2)}).AsString(), "");
  const std::string a = (dir / "a.txt").string(), b = (dir / "b.txt").string();
  EXPECT_EQ(Call(*wrapper, "GetFileList").AsString(), "\"" + a + "\",\"" + b + "\"");
  // The arguments 1 and 7 choose single quotes and a semicolon for this call.
  EXPECT_EQ(Call(*wrapper, "GetFileListEx", {Variant(1), Variant(7)}).AsString(), "'" + a + "';'" + b + "'");

  // Writing the quote type 2 (none) and the separator type 4 (space) changes the set's own list.
  EXPECT_EQ(Put(*wrapper, "OutputQuoteType", Variant(2)), S_OK);
  EXPECT_EQ(Put(*wrapper, "outputseparatortype", Variant(4)), S_OK);
  EXPECT_EQ(set->GetOutputQuoting(), TFileSetQuoteType::qtNone);
  EXPECT_EQ(Call(*wrapper, "OutputSeparatorType").AsInteger(), 4);
  EXPECT_EQ(Call(*wrapper, "GetFileList").AsString(), a + " " + b);
  EXPECT_NE(Put(*wrapper, "Name", Variant("x")), S_OK) << "read-only members";
  EXPECT_EQ(IdOf(*wrapper, "Nope"), DISPID_UNKNOWN);

  // Refresh rescans with the values of the last prepare.
  std::ofstream(dir / "c.txt") << "6";
  ASSERT_EQ(fileSet->Refresh(), S_OK);
  EXPECT_EQ(fileSet->Count(), 3);
  fs::remove_all(dir);
}

TEST(FileSetServiceTest, AcquiringHoldsTheFileSetUntilReleased) {
  auto project = MakeObject<TListProject>();
  project->AddSet("Other");
  project->AddSet("Shared");
  auto service = MakeObject<TKWFileSetServiceImpl>(project->List, nullptr, project->Service);

  std::shared_ptr<IFileSet> held;
  ASSERT_EQ(service->AquireFileSetByName("shared", held), S_OK);
  ASSERT_TRUE(held);
  std::atomic<bool> started{false}, released{false}, sawRelease{false};
  std::thread other([&] {
    started = true;
    std::shared_ptr<IFileSet> mine;
    // Index 1 is the set that the main thread acquired by name, so both routes must lead to the
    // same hold.
    service->AquireFileSetByIndex(1, mine);
    // Read only once the acquire has returned, so it is true only if the main thread had already
    // begun its release.
    sawRelease = released.load();
    EXPECT_EQ(mine->Name(), "Shared");
    EXPECT_EQ(service->ReleaseFileSet(mine), S_OK);
  });
  while (!started) std::this_thread::yield();
  // Gives the other thread time to reach its acquire; if that did not wait, it would most likely
  // read the flag while it is still false.
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  // The flag must be set before the release, or the other thread could wake up and still read
  // false.
  released = true;
  ASSERT_EQ(service->ReleaseFileSet(held), S_OK);
  other.join();
  EXPECT_TRUE(sawRelease) << "the second holder waited for the first";

  // Released by both: this thread takes it again at once, and an unknown name acquires nothing.
  ASSERT_EQ(service->AquireFileSetByName("Shared", held), S_OK);
  EXPECT_EQ(service->ReleaseFileSet(held), S_OK);
  // held still points at the set released above, so this also shows that a lookup without a hit
  // clears the output.
  ASSERT_EQ(service->AquireFileSetByName("none", held), S_OK);
  EXPECT_FALSE(held);
  EXPECT_EQ(service->ReleaseFileSet(nullptr), S_OK);
}

// Only the holder's release counts: another thread handing back the holder's file set, or a
// second release, must not let a waiting holder in early.
TEST(FileSetServiceTest, AReleaseByAnotherThreadDoesNotFreeTheHold) {
  auto project = MakeObject<TListProject>();
  project->AddSet("Shared");
  auto service = MakeObject<TKWFileSetServiceImpl>(project->List, nullptr, project->Service);
  std::shared_ptr<IFileSet> held;
  ASSERT_EQ(service->AquireFileSetByName("Shared", held), S_OK);

  std::atomic<bool> started{false}, released{false}, sawRelease{false};
  std::thread other([&] {
    // This runs before started is set, so the main thread moves on only after the foreign release
    // has been tried. Had it ended the hold, the acquire below would return early.
    service->ReleaseFileSet(held);  // not this thread's hold: refused
    started = true;
    std::shared_ptr<IFileSet> mine;
    service->AquireFileSetByName("Shared", mine);
    sawRelease = released.load();
    service->ReleaseFileSet(mine);
    service->ReleaseFileSet(mine);  // a second release of a hold already given up
  });
  while (!started) std::this_thread::yield();
  for (int i = 0; i < 1000; ++i) std::this_thread::yield();
  released = true;
  ASSERT_EQ(service->ReleaseFileSet(held), S_OK);
  other.join();
  EXPECT_TRUE(sawRelease) << "the other thread got the file set only after the holder released it";
  // Nobody holds it now: this thread takes it again at once.
  ASSERT_EQ(service->AquireFileSetByName("Shared", held), S_OK);
  EXPECT_EQ(service->ReleaseFileSet(held), S_OK);
}

TEST(FileSetServiceTest, WithoutTheProjectObjectServiceNothingIsHeld) {
  auto project = MakeObject<TListProject>();
  project->AddSet("Shared");
  // The third argument is empty here, and without that service an acquire only looks the set up.
  auto service = MakeObject<TKWFileSetServiceImpl>(project->List, nullptr, nullptr);
  std::shared_ptr<IFileSet> first, second;
  ASSERT_EQ(service->AquireFileSetByName("Shared", first), S_OK);
  ASSERT_TRUE(first);
  // Another thread gets it at once: the service held nothing.
  std::thread other([&] { service->AquireFileSetByName("Shared", second); });
  // The join can return only because the acquire does not wait: first is released after it, so a
  // real hold would block both threads for good.
  other.join();
  EXPECT_TRUE(second);
  EXPECT_EQ(service->ReleaseFileSet(first), S_OK);
}
