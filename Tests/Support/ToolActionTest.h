#pragma once
// The base of tests that run a package's actions outside a project: the action hangs below a
// root action with a variable namespace of the test's, runs against a recording context, and the
// test reads back the lines and events it sent. Each test gets a folder of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Options/Orvel.Core.Options.Store.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel::Testing {

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Both option files in `folder`, then the core started (call once per process).
inline void StartCoreWithOptionsIn(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  TKWOptionsStore::SetFileName(ktUser, (folder / "user.ini").string());
  TKWOptionsStore::SetFileName(ktMachine, (folder / "machine.ini").string());
  TKWOptionsList::SetMachineFileWritableCheck([] { return true; });
  InitCore();
}

class TToolActionTest : public testing::Test {
protected:
  // The test's folder below `parent`, empty.
  void MakeTestFolder(const std::filesystem::path& parent) {
    Root->SetVariableNameSpace(NS);
    Dir = parent / testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void RemoveTestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Dir, ec);
  }
  template <class T>
  std::shared_ptr<T> MakeAction() {
    auto a = MakeObject<T>();
    a->SetParent(Root);
    return a;
  }
  bool Run(const std::shared_ptr<TKWAction>& a) {
    Context = std::make_shared<TRecordingContext>();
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

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  std::filesystem::path Dir;
};

} // namespace Orvel::Testing
