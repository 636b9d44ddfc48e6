/*
 * Gives the tests a process-wide loaded package and an in-memory answer to the question of which
 * .NET frameworks are installed. For each test, the fixture's SetUp loads the package, lets the
 * base class prepare folder, root and context, and then installs its own framework table; TearDown
 * removes that table before the base class cleans up. The table and its records are held by shared
 * pointer, so entries added or cleared in the middle of a test are seen by the code under test.
 * The project fixture builds on this and puts named property sets into a project's main list,
 * where actions must be joined to sit beside them.
 */
#pragma once
// The fixture of the .NET tools package's tests: the package is loaded once per process through
// the loader, as a console host does; a test framework table can stand in for the machine's, and
// each test gets a private folder and a root action with its own variables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Support/PackageActionTest.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Clr/Orvel.Core.DotNetFrameWork.Interfaces.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.PropertySets.DefineAction.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"

namespace DotNetTesting {

using namespace Orvel;
namespace fs = std::filesystem;
using Orvel::Testing::TRecordingContext;

inline const std::string kPackage = std::string(KW_TEST_BIN_DIR) + "/KWDotNetFrameWork.so";

// Records the action types in registration order.
class TOrderRecorder : public virtual IActionRegistrationNotifier {
public:
  void BeginRegistration() override {}
  void BeginUpdate() override {}
  // Stored as "Category/Name", so a type named "Run" in category "Tools" would be kept as
  // "Tools/Run".
  void ActionTypeRegistered(const TKWActionTypeData& t) override { Names.push_back(t.Category + "/" + t.Name); }
  void ActionTypeUnregistered(const std::string&) override {}
  void EndUpdate() override {}
  void EndRegistration() override {}
  std::vector<std::string> Names;
};

// One object for the whole test binary, null until the first LoadPackage call. It is filled while
// the package loads, not per test.
inline std::shared_ptr<TOrderRecorder> gRecorder;

inline void LoadPackage() {
  // The static's initializer runs on the first call and later calls only check the remembered
  // result, so a failed load is not tried again and is reported by each test that asks.
  static bool loaded = [] {
    InitCore();
    gRecorder = std::make_shared<TOrderRecorder>();
    // Added before the package is loaded, because the recorder has to be listening when the
    // package registers its action types.
    ActionServiceInternal()->AddRegistrationNotifier(gRecorder, false);
    TCorePackageLoaderService loader;
    return loader.LoadPackage(kPackage, std::make_shared<TPackageLoadContext>(false)) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

// One framework record with the folders given (a 64-bit folder empty when there is none).
class TTestFrameWork : public virtual IKWDotNetFrameWork {
public:
  std::string Version, Framework, Framework64, SDK, SDK64;
  std::string GetFrameWorkVersion() const override { return Version; }
  std::string GetFrameWorkLocation() const override { return Framework; }
  std::string GetFrameWork64Location() const override { return Framework64; }
  std::string GetSDKLocation() const override { return SDK; }
  std::string GetSDK64Location() const override { return SDK64; }
  std::string GetCLRVersion() const override { return {}; }
  std::string GetCustomActionDirectory() const override { return {}; }
  int GetFrameWorkVersionBigInt() const override { return VersionToBigInt(Version); }
  std::string GetToolPath(const std::string& tool, TKWDotNetToolType type,
                          TKWDotNetArchitectureVer arch) const override {
    // Anything other than ttFramework, ttBoth included, is looked up in the SDK folders.
    const std::string& folder = type == ttFramework ? (arch == ta64 ? Framework64 : Framework)
                                                    : (arch == ta64 ? SDK64 : SDK);
    // Plain joining with no delimiter added and no check that the file exists: "/t/fw/" and
    // "csc.exe" give "/t/fw/csc.exe", while an empty folder gives just "csc.exe". Folders must
    // therefore end with a delimiter, as those from the fixture's Folder do.
    return folder + tool;
  }
};

class TTestFrameWorkService : public virtual IDotNetFrameWorkInfoService {
public:
  // Kept in the order of the Add calls and never sorted. GetHighestFramework takes the last entry
  // without comparing versions, so tests add versions in ascending order.
  std::vector<std::shared_ptr<TTestFrameWork>> List;
  int GetInstalledFrameWorkCount() const override { return static_cast<int>(List.size()); }
  // An index outside the list throws std::out_of_range instead of returning null.
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWork(int index) const override { return List.at(index); }
  std::shared_ptr<IKWDotNetFrameWork> GetFrameWorkByVersion(const std::string& version) const override {
    for (const auto& f : List)
      if (SameText(f->Version, version)) return f;
    return nullptr;
  }
  std::shared_ptr<IKWDotNetFrameWork> GetHighestFramework() const override { return List.empty() ? nullptr : List.back(); }
  void Refresh() override {}
  // Both 32-bit folders come before the 64-bit ones in neither order of width nor kind alone:
  // framework, SDK, framework 64, SDK 64. The record returned is the one stored, so changing it
  // later changes the table.
  std::shared_ptr<TTestFrameWork> Add(const std::string& version, const std::string& framework,
                                      const std::string& sdk = {}, const std::string& framework64 = {},
                                      const std::string& sdk64 = {}) {
    auto f = std::make_shared<TTestFrameWork>();
    f->Version = version;
    f->Framework = framework;
    f->SDK = sdk;
    f->Framework64 = framework64;
    f->SDK64 = sdk64;
    List.push_back(f);
    return f;
  }
};

inline void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // Binary mode keeps line breaks exactly as given. The temporary stream closes at the end of the
  // statement, so the content can be read as soon as the function returns.
  std::ofstream(p, std::ios::binary) << text;
}
// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class DotNetTest : public Orvel::Testing::TPackageActionTest {
protected:
  DotNetTest() : TPackageActionTest("kwdotnet") {}
  void SetUp() override {
    LoadPackage();
    TPackageActionTest::SetUp();
    // Resolves symbolic links so that expected paths match resolved ones as text. canonical throws
    // for a path that does not exist, so this has to follow the base SetUp.
    Dir = fs::canonical(Dir);
    SetDotNetFrameWorkInfoService(Frameworks);
  }
  void TearDown() override {
    SetDotNetFrameWorkInfoService(nullptr);
    TPackageActionTest::TearDown();
  }
  // Matches a part of any logged line, whatever its status tag.
  bool LoggedContaining(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text.find(text) != std::string::npos) return true;
    return false;
  }
  using TProps = std::vector<std::pair<const char*, std::string>>;
  // A new action under the root with these stored values.
  template <class T>
  std::shared_ptr<T> Made(const TProps& props) {
    auto a = MakeObject<T>();
    a->SetParent(Root);
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  // The validation errors as "Caption=Message" lines.
  static std::vector<std::string> ValidationErrors(const std::shared_ptr<TKWAction>& action) {
    // Validate reports into this object and its own result is ignored here, so an empty list is
    // what shows a valid action.
    auto error = std::make_shared<TKWActionValidationError>("", "", "", "", -1);
    action->Validate(error);
    std::vector<std::string> lines;
    for (int i = 0; i < error->GetErrors().Count(); ++i) lines.push_back(error->GetErrors()[i]);
    return lines;
  }
  // The folder, made, with a trailing delimiter.
  std::string Folder(const std::string& name) {
    fs::create_directories(Dir / name);
    return (Dir / name).string() + "/";
  }

  // GoogleTest constructs a new fixture object per test, so each test starts with an empty table.
  std::shared_ptr<TTestFrameWorkService> Frameworks = std::make_shared<TTestFrameWorkService>();
};

// A project whose main list holds the sets "V" (numbers 2.3.4.5, file numbers 6.7.8.9 unlinked)
// and "I" (assembly info), and "W" (Win32 numbers, which no .NET page offers); the actions under
// test join the same list.
class DotNetProjectTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Project = MakeObject<TKWProject>();
    auto numbers = MakeObject<TKWDotNetVersionNumberPropertySetObject>();
    // Unlinked so that the file numbers can differ from the version numbers. With eight distinct
    // digits, a test can tell from the output which number was used.
    numbers->LinkFileVersion = false;
    numbers->SetMajorVersion(2);
    numbers->SetMinorVersion(3);
    numbers->SetBuildVersion(4);
    numbers->SetRevisionVersion(5);
    numbers->FileMajorVersion = 6;
    numbers->FileMinorVersion = 7;
    numbers->FileBuildVersion = 8;
    numbers->FileRevisionVersion = 9;
    Numbers = numbers;
    Define("V", numbers);
    auto info = MakeObject<TKWDotNetVersionInfoPropertySetObject>();
    Info = info;
    Define("I", info);
    Define("W", MakeObject<TKWWin32VersionNumberPropertySetObject>());
  }
  std::shared_ptr<IKWAction> MainRoot() const { return Project->GetActionLists()->GetStartActionList()->GetRootAction(); }
  void Define(const std::string& name, const std::shared_ptr<TKWPropertySetObject>& set) {
    auto define = MakeObject<TKWPropertySetDefineAction>();
    define->SetPropertySetName(name);
    define->SetPropertySetObject(set);
    Join(define);
  }
  // Sets the root object as well as the parent, so the action belongs to the project's main list
  // and not to the fixture's own root. The same pointer is returned, which lets a test create and
  // join in one expression.
  template <class T>
  std::shared_ptr<T> Join(std::shared_ptr<T> action) {
    action->SetParent(MainRoot());
    action->SetRootObject(MainRoot()->GetRootObject());
    return action;
  }
  std::shared_ptr<TKWProject> Project;
  // Kept so that a test can change the sets after SetUp; they are the same objects the define
  // actions for "V" and "I" were given.
  std::shared_ptr<TKWDotNetVersionNumberPropertySetObject> Numbers;
  std::shared_ptr<TKWDotNetVersionInfoPropertySetObject> Info;
};

} // namespace DotNetTesting

using namespace DotNetTesting;
