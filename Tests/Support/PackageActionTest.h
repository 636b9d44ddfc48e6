#pragma once
// The base fixture for tests of a package's actions made in process, outside a project: the
// action hangs below a root action with a variable namespace of the test's, runs against a
// recording context, and the test reads back the lines and events it sent. Each test gets a
// folder of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel::Testing {

class TPackageActionTest : public testing::Test {
protected:
  // The fixture makes no folder itself: the test calls MakeTestFolder and RemoveTestFolder.
  TPackageActionTest() = default;
  // `prefix` names the private folder below the temporary folder, made before and removed after
  // each test.
  explicit TPackageActionTest(std::string prefix) : FPrefix(std::move(prefix)) {}
  void SetUp() override {
    Root->SetVariableNameSpace(NS);
    if (!FPrefix.empty())
      MakeTestFolder(std::filesystem::temp_directory_path(), FPrefix + "-" + std::to_string(::getpid()) + "-");
  }
  void TearDown() override {
    if (!FPrefix.empty()) RemoveTestFolder();
  }
  // The test's folder below `parent`, empty, named after the test.
  void MakeTestFolder(const std::filesystem::path& parent, const std::string& namePrefix = {}) {
    Root->SetVariableNameSpace(NS);
    Dir = parent / (namePrefix + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  // Permissions a test took away are given back first, so the folder can go.
  void RemoveTestFolder() {
    std::error_code ec;
    std::filesystem::permissions(Dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(Dir, ec);
  }
  template <class T>
  std::shared_ptr<T> Make(std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = MakeObject<T>();
    a->SetParent(Root);
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  template <class T>
  std::shared_ptr<T> MakeAction() {
    return Make<T>({});
  }
  bool Run(const std::shared_ptr<TKWAction>& a, std::shared_ptr<TRecordingContext> context = nullptr) {
    Context = context ? context : std::make_shared<TRecordingContext>();
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  bool LoggedStart(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text.rfind(text, 0) == 0) return true;
    return false;
  }
  bool LoggedContaining(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Text.find(text) != std::string::npos) return true;
    return false;
  }
  bool HasEvent(const std::string& e) const {
    for (const auto& x : Context->Events())
      if (x == e) return true;
    return false;
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    for (const auto& e : Context->Events()) out += "{" + e + "}\n";
    return out;
  }
  void DefineVariable(const std::string& name, const std::string& value) {
    NS->AddVariable(name, "Test", btString, "", value, false, false, false, "", "");
  }
  std::string P(const std::string& name) const { return (Dir / name).string(); }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::filesystem::path Dir;

private:
  std::string FPrefix;
};

} // namespace Orvel::Testing
