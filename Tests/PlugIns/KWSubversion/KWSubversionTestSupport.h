#pragma once
// What the Subversion tests share: the package loaded once with option files and credential
// store in a temporary folder, a fixture with a work folder, and a stand-in svn (a small shell
// script) that records its arguments and standard input and prints a given output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Core/Utils/TempFolder.h"
#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Platform/Orvel.Core.Platform.CredentialStore.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Packages/KWSubversion/KWSubversionOptions.h"

namespace KWSvnTest {

namespace fs = std::filesystem;
using namespace Orvel;

inline const std::string kPackage = std::string(KW_TEST_BIN_DIR) + "/KWSubversion.so";

// The folder object is made on the first call and shared by the whole process; option files,
// credentials and the test folders all lie below it.
inline fs::path ProcessFolder() {
  static const KWTest::TProcessFolder folder("kwsvn-");
  return folder.Path();
}

// A file that cannot be opened gives an empty string, not an error, so an empty result does not
// prove that the file exists.
inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
// Creates missing parent folders and replaces old content. The stream is a temporary that closes
// at the end of the statement, so the file is complete and can be read or executed as soon as the
// function returns.
inline void WriteFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}
inline fs::path Fixture(const char* name) { return fs::path(KW_TEST_FIXTURES_DIR) / "KWSubversion" / name; }

// Records the action types the package registers.
class TRegistrations : public virtual IActionRegistrationNotifier {
public:
  void BeginRegistration() override {}
  void BeginUpdate() override {}
  // Keeps one "Category/Name" entry per call, in the order of registration.
  void ActionTypeRegistered(const TKWActionTypeData& t) override { Names.push_back(t.Category + "/" + t.Name); }
  void ActionTypeUnregistered(const std::string&) override {}
  void EndUpdate() override {}
  void EndRegistration() override {}
  std::vector<std::string> Names;
};

// Returns a reference so that LoadPackage can fill the pointer, which is null until then.
inline std::shared_ptr<TRegistrations>& Registrations() {
  static std::shared_ptr<TRegistrations> r;
  return r;
}

// What a console host had registered: action names, and whether any page was there.
struct TConsoleSnapshot {
  std::vector<std::string> Names;
  size_t ActionPages = 0;
  size_t OptionPages = 0;
};
inline TConsoleSnapshot& ConsoleSnapshot() {
  static TConsoleSnapshot s;
  return s;
}

// Loads the package once per process, as a console host does, with this process's own option
// files and credential store.
inline void LoadPackage() {
  // The initializer of a static runs once, and its result is kept, so a failed load is reported
  // again by each later call instead of being retried.
  static bool loaded = [] {
    fs::create_directories(ProcessFolder());
    // File names and the credential folder are set before InitCore, so the core never starts on
    // the user's own files.
    TKWOptionsStore::SetFileName(ktUser, (ProcessFolder() / "user.ini").string());
    TKWOptionsStore::SetFileName(ktMachine, (ProcessFolder() / "machine.ini").string());
    // The machine-wide file here is an ordinary file in the process folder, so it counts as
    // writable whoever runs the tests.
    TKWOptionsList::SetMachineFileWritableCheck([] { return true; });
    SetCredentialStoreFolder((ProcessFolder() / "credentials").string());
    InitCore();
    Registrations() = std::make_shared<TRegistrations>();
    // The notifier has to be in place before the package loads, because the snapshot below copies
    // the names it collected during the load.
    ActionServiceInternal()->AddRegistrationNotifier(Registrations(), false);
    TCorePackageLoaderService loader;
    bool ok = loader.LoadPackage(kPackage, std::make_shared<TPackageLoadContext>(false)) != nullptr;
    auto& snap = ConsoleSnapshot();
    snap.Names = Registrations()->Names;
    // Adds up the pages of three sample actions. A stored name that is not registered adds
    // nothing, so a count of 0 alone does not show that the actions exist.
    for (const char* stored : {"tkwsubversionadd", "tkwsubversionswitch", "tkwsubversionpinexternal"}) {
      std::vector<TPropertyPageClass> pages;
      if (auto cls = TSerializationRegistry::FindClass(stored)) ActionServiceInternal()->GetActionPages(cls, pages);
      snap.ActionPages += pages.size();
    }
    for (int i = 0; i < OptionsDef()->GetOptionInfoCount(); ++i)
      if (OptionsDef()->GetOptionInfo(i)->OptionClass.Name == "Subversion (SVN)")
        snap.OptionPages += static_cast<size_t>(OptionsDef()->GetOptionInfo(i)->PageClassCount());
    return ok;
  }();
  ASSERT_TRUE(loaded);
}

// The package's options object. Only its inline accessors are used here, which compile to the
// same code in this program as in the package.
inline KWSubversion::TSubversionOptions* SvnOptions() {
  // Gives null when the options object is not registered. The cast is unchecked, so the two names
  // must lead to the object that implements TSubversionOptions.
  auto o = OptionsService()->GetOptionsObject("Version Control Systems", "Subversion (SVN)");
  return o ? static_cast<KWSubversion::TSubversionOptions*>(o->GetImplementation()) : nullptr;
}

// A stand-in svn: records one argument a line and its standard input, prints `out`, exits
// with `rc`.
class TFakeSvn {
public:
  // The script holds the folder's path in single quotes, so the path must not contain one. It
  // creates args even when called without arguments, which is what Started relies on, and reads
  // its input to the end before it answers, so it waits until the caller closes the pipe. Without
  // an rc file it exits with 0.
  void Install(const fs::path& folder) {
    FFolder = folder;
    fs::create_directories(folder);
    const std::string f = folder.string();
    WriteFile(folder / "svn", "#!/bin/sh\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + f + "/args'\n"
                              "cat > '" + f + "/stdin'\n"
                              "[ -f '" + f + "/out' ] && cat '" + f + "/out'\n"
                              "exit $(cat '" + f + "/rc' 2>/dev/null || echo 0)\n");
    fs::permissions(folder / "svn", fs::perms::owner_all);
  }
  // The text stays in force for later runs until it is replaced, because Reset leaves out and rc
  // alone.
  void SetOutput(const std::string& text) { WriteFile(FFolder / "out", text); }
  void SetExitCode(int rc) { WriteFile(FFolder / "rc", std::to_string(rc)); }
  bool Started() const { return fs::exists(FFolder / "args"); }
  // Splits the record at line breaks, so an empty argument comes back as an empty string, but an
  // argument with a line break would come back as two.
  std::vector<std::string> Args() const {
    std::vector<std::string> out;
    std::istringstream in(ReadFile(FFolder / "args"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  std::string Stdin() const { return ReadFile(FFolder / "stdin"); }
  // Removes just the traces of the last run. The error code swallows the case that there was no
  // run yet.
  void Reset() {
    std::error_code ec;
    fs::remove(FFolder / "args", ec);
    fs::remove(FFolder / "stdin", ec);
  }
  const fs::path& Folder() const { return FFolder; }

private:
  fs::path FFolder;
};

class TSvnTest : public testing::Test {
protected:
  void SetUp() override {
    LoadPackage();
    Root->SetVariableNameSpace(NS);
    Dir = ProcessFolder() / testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an earlier run of the same test in this process may have left, for example with
    // a repeat count.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Fake.Install(Dir / "fake");
    SetOptions({});
  }
  void TearDown() override {
    SetOptions({});
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // Every option back to its default, the svn location the stand-in's folder and the
  // configuration folder inside the test's folder, then the given values.
  void SetOptions(const std::map<std::string, std::string>& values) {
    auto* o = SvnOptions();
    ASSERT_TRUE(o);
    auto get = [&](const char* key, const std::string& def = {}) {
      auto it = values.find(key);
      return it == values.end() ? def : it->second;
    };
    o->SetSubversionLocation(get("SubversionPath", Fake.Folder().string()));
    o->SetConfigDir(get("ConfigDir", (Dir / "config").string()));
    o->SetDefUser(get("DefaultUser"));
    o->SetDefPassword(get("DefaultPassword"));
    // Just the text "1" switches a flag on; "True", as used for action properties, would leave it
    // off.
    o->SetQuiet(get("Quiet") == "1");
    o->SetSubversionDebugLogging(get("SubversionDebugLogging") == "1");
    o->SetArgsFile(get("ArgsFile"));
    o->SetDefaultWorkFolder("");
    o->SetDefaultRepository("");
  }
  // Looks the class up by its stored name, hangs the new action below Root and sets the properties
  // as text in the given order. An unknown name records a failure and returns null, which Run
  // would dereference.
  std::shared_ptr<TKWAction> Make(const std::string& storedName,
                                  const std::vector<std::pair<const char*, std::string>>& props) {
    auto cls = TSerializationRegistry::FindClass(storedName);
    EXPECT_TRUE(cls) << storedName;
    if (!cls) return nullptr;
    auto a = std::dynamic_pointer_cast<TKWAction>(TSerializationRegistry::CreateObject(cls, nullptr, ""));
    a->SetParent(Root);
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  bool Run(const std::shared_ptr<TKWAction>& a) {
    Fake.Reset();
    Context = std::make_shared<Orvel::Testing::TRecordingContext>();
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  void DefineVariable(const std::string& name) {
    NS->AddVariable(name, "Test", btString, "", "", false, false, false, "", "");
  }
  // Needs the whole line and its tag to match, whereas LoggedContaining accepts a part of a line
  // under any tag.
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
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
  static std::string S(const fs::path& p) { return p.string(); }

  // GoogleTest builds a new fixture object for each test, so variables defined in one test are
  // gone in the next.
  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<Orvel::Testing::TRecordingContext> Context = std::make_shared<Orvel::Testing::TRecordingContext>();
  fs::path Dir;
  TFakeSvn Fake;
};

} // namespace KWSvnTest
