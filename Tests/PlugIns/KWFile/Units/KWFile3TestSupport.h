#pragma once
// What the tests of the iterator, INI, registry, text, version and date actions share: the
// package loaded once, a root with a variable namespace, a scratch folder per test, and
// running one action with its log recorded. These tests live in a folder that sorts after
// KWFileTests.cpp, so that in one run of the program its registration test sees the first load.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Actions/Orvel.Core.Packages.LoaderService.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel::Testing {

namespace fs = std::filesystem;

inline void EnsureKWFileLoaded() {
  static bool loaded = [] {
    InitCore();
    const std::string package = std::string(KW_TEST_BIN_DIR) + "/KWFile.so";
    // Another test file of this program may have loaded it already.
    if (TSerializationRegistry::FindClass("action.ini.read")) return true;
    TCorePackageLoaderService loader;
    return loader.LoadPackage(package, std::make_shared<TPackageLoadContext>(false)) != nullptr;
  }();
  ASSERT_TRUE(loaded);
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TKWFile3Test : public testing::Test {
protected:
  void SetUp() override {
    EnsureKWFileLoaded();
    Root->SetVariableNameSpace(NS);
    Dir = fs::temp_directory_path() / ("kwfile3-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::shared_ptr<TKWAction> Make(const std::string& storedName,
                                  std::initializer_list<std::pair<const char*, std::string>> props) {
    auto cls = TSerializationRegistry::FindClass(storedName);
    EXPECT_TRUE(cls) << storedName;
    if (!cls) return nullptr;
    auto a = std::dynamic_pointer_cast<TKWAction>(TSerializationRegistry::CreateObject(cls, nullptr, ""));
    a->SetParent(Root);
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  bool Run(const std::shared_ptr<TKWAction>& a) {
    Context = std::make_shared<TRecordingContext>();
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  void AddVar(const std::string& name, TVariableType type, const std::string& value = "") {
    NS->AddVariable(name, "Test", type, "", value, false, false, false, "", "");
  }
  std::string Var(const std::string& name) { return NS->GetVariableValue(name).AsString(); }
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    return out;
  }
  std::string P(const std::string& name) const { return (Dir / name).string(); }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  fs::path Dir;
};

} // namespace Orvel::Testing
