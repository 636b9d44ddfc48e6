/*
 * Gives the tests a way to create a package action by its stored name, run it and look at what it
 * logged. A test calls Make, then Run, then asks Logged, LoggedContaining or Dump about that last
 * run. The loaded package, its settings and gRecorder are shared by the whole process, while Dir,
 * NS, Root and Context are new for each test. A test that changes settings through FileSettings
 * therefore has to put them back itself.
 */
#pragma once
// The fixture of the file package's tests: the package is loaded once per process through the
// loader, as a console host does, and each test gets a private folder and a root action with
// its own variables.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using Orvel::Testing::TRecordingContext;
namespace fs = std::filesystem;

namespace KWFileTesting {

// The build supplies the folder through KW_TEST_BIN_DIR. The editor tests open the same path again
// to reach the loaded library.
inline const std::string kPackage = std::string(KW_TEST_BIN_DIR) + "/KWFile.so";

// Records the order in which action types are registered.
class TOrderRecorder : public virtual IActionRegistrationNotifier {
public:
  void BeginRegistration() override {}
  void BeginUpdate() override {}
  // Each entry is "Category/Name", in the order of the calls.
  void ActionTypeRegistered(const TKWActionTypeData& t) override { Names.push_back(t.Category + "/" + t.Name); }
  void ActionTypeUnregistered(const std::string&) override {}
  void EndUpdate() override {}
  void EndRegistration() override {}
  std::vector<std::string> Names;
};

// Null until LoadKWFile has run.
inline std::shared_ptr<TOrderRecorder> gRecorder;

// Loads the package once per process through the loader, as a console host does.
inline void LoadKWFile() {
  // A local static runs its initializer once, so later calls only look at the stored result. A
  // failed load is remembered as well and is not tried again.
  static bool loaded = [] {
    InitCore();
    gRecorder = std::make_shared<TOrderRecorder>();
    // The recorder has to be in place before the package loads, or it would miss the registrations
    // made during loading.
    ActionServiceInternal()->AddRegistrationNotifier(gRecorder, false);
    TCorePackageLoaderService loader;
    return loader.LoadPackage(kPackage, std::make_shared<TPackageLoadContext>(false)) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

// Returns null when the name is not registered or its class is not an action; Make turns that into
// a test failure.
inline std::shared_ptr<TKWAction> MakeStored(const std::string& storedName) {
  auto cls = TSerializationRegistry::FindClass(storedName);
  if (!cls) return nullptr;
  return std::dynamic_pointer_cast<TKWAction>(TSerializationRegistry::CreateObject(cls, nullptr, ""));
}

// Replaces the package settings (section "FileActions" of the machine-wide options) with these
// values, the others taking their defaults.
inline void FileSettings(std::initializer_list<std::pair<const char*, std::string>> values) {
  auto writer = NewOptionsWriter(ktMachine);
  writer->SetKey("FileActions", true);
  for (const auto& [name, value] : values) writer->WriteString(name, value);
  auto reader = NewOptionsReader(ktMachine);
  reader->SetKey("FileActions", false);
  // Writing the values is not enough: the package's options object has to load them from the same
  // key before the running package uses them.
  OptionsService()->GetOptionsObject("Kilnworth", "File Actions")->LoadOptions(reader);
}

inline void WriteFile(const fs::path& p, const std::string& text) {
  // Missing parent folders are created, so a test can write a deep path in one call.
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the content is on file when the
  // function returns.
  std::ofstream(p, std::ios::binary) << text;
}
// A file that cannot be opened reads as empty text, the same as an empty file.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Gives a file a modification time far in the past, in nanoseconds.
inline void SetOldTime(const fs::path& p, long nanos) {
  // Sets both access and modification time to 1000000000 seconds after the epoch, which is in
  // September 2001. nanos has to lie between 0 and 999999999, or the call fails.
  struct timespec t[2] = {{1000000000, nanos}, {1000000000, nanos}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
}
inline struct timespec MTime(const fs::path& p) {
  // Starts at zero, so a file that cannot be read gives time 0.
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mtim;
}

// Terminates the action when the progress of a file is first announced.
class TTerminatingContext : public TRecordingContext {
public:
  void SendProgress(const std::shared_ptr<IKWAction>& action, const std::string& text, int progress) override {
    TRecordingContext::SendProgress(action, text, progress);
    if (!Done) {
      // Set before the call, so progress sent while the action is ending does not terminate it a
      // second time.
      Done = true;
      action->TerminateAction();
    }
  }
  bool Done = false;
};

class KWFileTest : public testing::Test {
protected:
  void SetUp() override {
    LoadKWFile();
    Root->SetVariableNameSpace(NS);
    NS->AddVariable("DOSCMD", "System", btString, "", "/bin/sh", false, false, false, "", "");
    // The process number and the test name keep test processes that run side by side out of each
    // other's folders.
    Dir = fs::temp_directory_path() / ("kwfile-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same number may have left.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code ec;
    // Without write and search permission on Dir its entries could not be removed, so the owner's
    // rights come back first. The error code overloads keep a failed clean-up from throwing.
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(Dir, ec);
  }
  std::shared_ptr<TKWAction> Make(const std::string& storedName,
                                  std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = MakeStored(storedName);
    EXPECT_TRUE(a) << storedName;
    if (!a) return nullptr;
    a->SetParent(Root);
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  // Each run gets a new context unless the caller passes one, such as a TTerminatingContext, so
  // the log checks see the last run only. EndAction is told the result of DoExecute.
  bool Run(const std::shared_ptr<TKWAction>& a, std::shared_ptr<TRecordingContext> context = nullptr) {
    Context = context ? context : std::make_shared<TRecordingContext>();
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  // Compares the whole text and the tag; where and how often the line appears does not matter.
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  // Meant for lines whose full text is not known beforehand; it ignores the tag.
  bool LoggedContaining(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    return out;
  }
  std::string S(const fs::path& p) const { return p.string(); }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  // Never null, so the log checks also work before the first Run, on an empty log.
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  fs::path Dir;
};

} // namespace KWFileTesting

using namespace KWFileTesting;
