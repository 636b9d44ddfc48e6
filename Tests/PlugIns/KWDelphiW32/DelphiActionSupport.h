#pragma once
// What the tests of the package's actions share: IDE installations whose tools are the shared fake
// program, their variables in the namespace of a root action, and a run of an action with a
// recording context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "DelphiTestSupport.h"
#include "Packages/KWDelphiW32/KWDelphiIDEVariables.h"
#include "Support/DelphiIDEFixture.h"
#include "Support/FakeTool.h"

namespace KWTest {

namespace fs = std::filesystem;

// A 1x1 icon of 32 bits, as an icon editor writes it.
inline std::string TinyIcon() {
  std::string ico("\0\0\1\0\1\0\1\1\0\0\1\0\x20\0\x30\0\0\0\x16\0\0\0", 22);
  std::string bmp("\x28\0\0\0\1\0\0\0\2\0\0\0\1\0\x20\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 40);
  return ico + bmp + std::string("\xff\0\0\xff", 4) + std::string(4, '\0');
}

// Compiles `script` in `folder` with llvm-rc into `res`; false when llvm-rc refuses (its messages
// are in the folder's rc.log).
inline bool CompileRC(const std::string& folder, const std::string& script, const std::string& res) {
  std::string command = "cd '" + folder + "' && llvm-rc -no-preprocess -fo '" + res + "' '" + script + "' >rc.log 2>&1";
  return std::system(command.c_str()) == 0;
}

class TDelphiActionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { Orvel::InitCore(); }
  void SetUp() override { Root->SetVariableNameSpace(NS); }

  // The IDE's root folder, with its variables (DELPHI11WIN64, DELPHI11DIR, ...) in the root
  // namespace.
  std::string Install(Orvel::TCompilerVersion v) {
    std::string root = Ide.Install(Orvel::IDERegistryKey(v), Orvel::EnumName(v));
    TRecordingLoadContext context;
    Orvel::InitVersionVariables(&context, v, false);
    for (const auto& [name, value] : context.Values) Define(name, value);
    return root;
  }
  void Define(const std::string& name, const std::string& value) {
    if (auto existing = NS->GetVariable(name)) existing->SetDefaultValue(value);
    else NS->AddVariable(name, "Test", Orvel::btString, "", value, false, false, false, "", "");
  }
  std::string Value(const std::string& name) const { return NS->GetVariable(name)->GetDefaultValue(); }

  template <class T>
  std::shared_ptr<T> Make() {
    auto action = Orvel::MakeObject<T>();
    action->SetParent(Root);
    return action;
  }
  bool Run(const std::shared_ptr<Orvel::TKWAction>& action) {
    Context = std::make_shared<Orvel::Testing::TRecordingContext>();
    action->StartAction(Context);
    bool result = action->DoExecute();
    action->EndAction(result);
    return result;
  }

  bool Logged(const std::string& text, Orvel::TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  bool LoggedStarting(const std::string& text, Orvel::TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text.rfind(text, 0) == 0 && l.Tag == tag) return true;
    return false;
  }
  bool HasEvent(const std::string& event) const {
    auto events = Context->Events();
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  std::string Dump() const {
    std::string out;
    for (const auto& l : Context->Lines()) out += "[" + Orvel::EnumName(l.Tag) + "] " + l.Text + "\n";
    for (const auto& e : Context->Events()) out += "<" + e + ">\n";
    return out;
  }

  TDelphiIDEFixture Ide;
  std::shared_ptr<Orvel::IVariableNameSpace> NS = Orvel::NewVariableNamespace();
  std::shared_ptr<Orvel::TRootAction> Root = Orvel::MakeObject<Orvel::TRootAction>();
  std::shared_ptr<Orvel::Testing::TRecordingContext> Context = std::make_shared<Orvel::Testing::TRecordingContext>();
};

} // namespace KWTest
