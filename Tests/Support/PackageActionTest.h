#pragma once
// A base fixture for tests of a package's actions made in process: a private folder, a root
// action with its own variables, and the lines an action logged while it ran.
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
  // `prefix` names the private folder below the temporary folder.
  explicit TPackageActionTest(std::string prefix) : FPrefix(std::move(prefix)) {}
  void SetUp() override {
    Root->SetVariableNameSpace(NS);
    Dir = std::filesystem::temp_directory_path() /
          (FPrefix + "-" + std::to_string(::getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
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
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + EnumName(l.Tag) + "] " + l.Text + "\n";
    return out;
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
