/*
 * Checks the lists of packages kept in the option files and the loader that opens the packages
 * named there. A list is filled and saved, then the loader walks it, or a semicolon list given
 * instead, passes each problem to an error callback and registers the actions of the packages that
 * load. Real shared libraries from KW_TEST_BIN_DIR are opened, so what they register lasts beyond
 * a single call. The fixture points both option files into a temporary folder.
 */
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.List.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

// Option files in a temporary folder, read afresh for every test.
class PackageTest : public testing::Test {
protected:
  void SetUp() override {
    InitCore();
    // The process number and the test name keep runs that go on side by side out of each other's
    // folders. Clearing the folder first removes what an earlier run with the same number may have
    // left.
    Dir = fs::temp_directory_path() / ("kw-packages-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    TKWOptionsStore::SetFileName(ktUser, (Dir / "user.ini").string());
    TKWOptionsStore::SetFileName(ktMachine, (Dir / "machine.ini").string());
    // Images are kept per process, so without this a store could still answer from the files of
    // the test before.
    TKWOptionsStore::ResetImages();
  }
  void TearDown() override {
    TKWOptionsStore::ResetImages();
    TKWOptionsStore::SetFileName(ktUser, "");
    TKWOptionsStore::SetFileName(ktMachine, "");
    fs::remove_all(Dir);
  }
  // Gives the file's bytes as they are, or an empty string when there is no file yet.
  std::string MachineFile() const {
    std::ifstream in(Dir / "machine.ini", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path Dir;
};

TEST_F(PackageTest, PackageListsKeepPathsBelowTheProgramFolderRelative) {
  const std::string app = TPathUtils::GetAppPath();
  auto lists = GetPackagesList();
  lists->AddPackage("tools/KWFile.so", "File actions", true);
  lists->AddPackage("/opt/kw/KWNet.so", "Net actions", false);
  lists->AddPackage("defs/Mine.kwapx", "My actions", true);
  EXPECT_EQ(lists->GetPackageFile(0), app + "tools/KWFile.so");
  EXPECT_FALSE(lists->GetEnabled(1));
  EXPECT_TRUE(lists->IsPackageEnabled("KWFile.so")) << "a bare file name finds the entry in any folder";

  lists->DisablePackage("/nowhere/Unknown.so");
  lists->EnablePackage("/opt/kw/Extra.so");
  // Index 3 follows directly on the three packages added above, so DisablePackage added nothing
  // for the file it did not know, while EnablePackage did.
  EXPECT_EQ(lists->GetDescription(3), "/opt/kw/Extra.so") << "an unknown package is added with its path";
  lists->DeletePackage(2);
  // Deleting an action-definition package leaves a mark that it was removed. Adding the package
  // again, further down, takes the mark away.
  EXPECT_TRUE(lists->IsRemovedActionDefPackage("Mine.kwapx"));
  lists->SavePackageLists();
  const std::string text = MachineFile();
  EXPECT_NE(text.find("tools/KWFile.so=File actions"), std::string::npos) << text;
  EXPECT_EQ(text.find(app), std::string::npos) << "the program folder is not written";

  // This comes after the save, so it changes only this list. The one read back below holds KWFile,
  // KWNet and Extra, three packages and not four.
  lists->AddPackage("defs/Mine.kwapx", "back again", true);
  EXPECT_FALSE(lists->IsRemovedActionDefPackage("Mine.kwapx"));

  auto reread = GetPackagesList();
  reread->LoadPackageLists();
  ASSERT_EQ(reread->GetPackageCount(), 3);
  EXPECT_EQ(reread->GetPackageFile(0), app + "tools/KWFile.so");
  EXPECT_FALSE(reread->IsPackageEnabled("/opt/kw/KWNet.so"));
  EXPECT_FALSE(reread->IsRemovedActionDefPackage("Mine.kwapx")) << "no such file exists";
}

// One call of the loader's error callback, kept so that the order and the texts can be checked
// after loading.
struct TReport {
  TPackageErrorReason Reason;
  std::string Package, Error;
};

// RTLD_NOLOAD gives a handle only when the library is already in the process, so asking does not
// load it. The result is -1 when it is not loaded or has no such counter. A handle obtained this
// way counts as one more reference, which dlclose gives back.
int InitializeCountOf(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return -1;
  auto count = reinterpret_cast<int (*)()>(dlsym(handle, "KWTestInitializeCount"));
  const int n = count ? count() : -1;
  dlclose(handle);
  return n;
}

TEST_F(PackageTest, LoadsTheEnabledPackagesAndReportsFailures) {
  const std::string bin = KW_TEST_BIN_DIR;
  auto lists = GetPackagesList();
  lists->AddPackage(bin + "/KWTestActionsPackage.so", "Test actions", true);
  lists->AddPackage(bin + "/KWTestNoRegisterPackage.so", "", true);
  lists->AddPackage(bin + "/KWTestFailingPackage.so", "Failing", true);
  lists->AddPackage(bin + "/KWTestIoCPackage.so", "Disabled", false);
  lists->AddPackage(bin + "/notes.txt", "Not a package", true);
  lists->SavePackageLists();
  // Makes the loader read the lists from the saved file and not from the image they were written
  // to.
  TKWOptionsStore::ResetImages();

  TCorePackageLoaderService loader;
  std::vector<TReport> reports;
  loader.SetErrorCallback([&](TPackageErrorReason r, const std::string& p, const std::string& e) {
    reports.push_back({r, p, e});
    // With true returned, loading goes on after a failure: notes.txt is still reported after the
    // failing package.
    return true;
  });
  std::vector<std::string> progress;
  ASSERT_TRUE(loader.LoadPackages(false, false, [&](const std::string& m) { progress.push_back(m); }, ""));

  // The messages show the description and not the path, so the package with an empty one gives a
  // bare "...". The disabled package and notes.txt announce nothing, and an empty message closes
  // the run.
  EXPECT_EQ(progress, (std::vector<std::string>{"Loading  : Test actions...", "Loading  : ...", "Loading  : Failing...", ""}));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].Reason, erLoadingError);
  EXPECT_EQ(reports[0].Package, bin + "/KWTestFailingPackage.so");
  EXPECT_EQ(reports[0].Error, "registration refused");
  EXPECT_EQ(reports[1].Package, bin + "/notes.txt") << "what is no package is named, not passed over";
  EXPECT_EQ(reports[1].Error, "not a package (neither a shared library nor an action-definition package)");

  EXPECT_TRUE(loader.IsPackageLoaded(bin + "/KWTestActionsPackage.so"));
  EXPECT_FALSE(loader.IsPackageLoaded(bin + "/KWTestNoRegisterPackage.so")) << "nothing was registered";
  EXPECT_FALSE(loader.IsPackageLoaded(bin + "/KWTestIoCPackage.so"));
  EXPECT_EQ(InitializeCountOf(bin + "/KWTestIoCPackage.so"), -1) << "a disabled package is never opened";

  // The package's action is known by name and by its stored name, and carries the package.
  ASSERT_NE(ActionService()->FindActionClass("packaged action"), nullptr);
  EXPECT_EQ(ActionServiceInternal()->GetActionPackage("Packaged Action"), bin + "/KWTestActionsPackage.so");
  // The current package is empty again once loading is over, so actions registered later are not
  // credited to the last package.
  EXPECT_EQ(ActionServiceInternal()->GetCurrentPackage(), "");
  auto made = CreateStoredChild("action.test.packaged", nullptr, nullptr, "action.test.packaged", "unknown");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->ClassName(), "TPackagedAction");
  auto system = TCoreGlobalVariableNamespaceManager::Service()->GetSystemVariableNamespace();
  EXPECT_TRUE(system->IsVariableDefined("KW_TEST_PACKAGE"));

  // A second call walks the list again: the loaded one is reported, the one without a
  // registration routine is not set up a second time.
  reports.clear();
  loader.LoadPackages(false, true, nullptr, "");
  // A count of 1 says two things: the library was opened although it does not count as loaded, and
  // the second walk did not initialize it again.
  EXPECT_EQ(InitializeCountOf(bin + "/KWTestNoRegisterPackage.so"), 1);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports[0].Reason, erAlreadyLoaded);
  EXPECT_EQ(reports[0].Package, bin + "/KWTestActionsPackage.so (Test actions)");

  // Packages whose registration ran stay loaded.
  loader.UnloadAllPackages();
  EXPECT_TRUE(loader.IsPackageLoaded(bin + "/KWTestActionsPackage.so"));
}

TEST_F(PackageTest, AnExclusiveListLoadsExactlyItsPackagesInOrder) {
  TCorePackageLoaderService loader;
  std::vector<TReport> reports;
  loader.SetErrorCallback([&](TPackageErrorReason r, const std::string& p, const std::string& e) {
    reports.push_back({r, p, e});
    return true;
  });
  const std::string bin = KW_TEST_BIN_DIR;
  loader.LoadPackages(false, true, nullptr,
                      "/nowhere/b.so;/nowhere/readme.txt;/nowhere/a.so;" + bin + "/KWTestActionsPackage.so;/elsewhere/KWTestActionsPackage.so");
  // Five files give four reports because the fourth one loads. The others are reported in the
  // order of the list, which is not alphabetical: b.so comes before a.so.
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].Package, "/nowhere/b.so");
  EXPECT_NE(reports[0].Error.find("/nowhere/b.so"), std::string::npos) << "the error names the file";
  EXPECT_EQ(reports[1].Package, "/nowhere/readme.txt");
  EXPECT_EQ(reports[2].Package, "/nowhere/a.so");
  // The comparison goes by file name without the folder, and it comes before any attempt to open
  // the second path.
  EXPECT_EQ(reports[3].Reason, erAlreadyLoaded) << "a second file of the same name is not loaded";
  EXPECT_EQ(reports[3].Package, "/elsewhere/KWTestActionsPackage.so ( - No Description - )");
}

TEST(PackageListTest, SemicolonListsAndLookups) {
  TPackageList list;
  list.LoadFromCommaDelimitedList("a.so;;b.so=Bee;");
  // The empty part between the two semicolons counts as an entry, the nothing after the last one
  // does not: "a.so", "" and "b.so=Bee".
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], "");
  // The lookup ignores letter case and whatever follows "=", on both sides.
  EXPECT_EQ(list.PackageIndex("B.SO=whatever"), 2);
  EXPECT_FALSE(list.PackageInList("b.so", true));
  list.RemovePackage("a.so");
  EXPECT_EQ(list.Count(), 2);
}

} // namespace
