#pragma once
// The fixture of the SDK tool actions: an SDK folder of the test framework table where the shared
// fake program stands in for each tool, so a case reads back the argument vector an action
// started its tool with; a case that stops before the tool names the Error it logged.
#include <functional>
#include <map>

#include "DotNetTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"
#include "Support/FakeTool.h"

namespace DotNetTesting {

using Orvel::Testing::TFakeTool;

class SDKToolTest : public DotNetTest {
protected:
  void SetUp() override {
    DotNetTest::SetUp();
    Sdk = Folder("sdk");
    // Framework and SDK tools share a folder, as in Mono's.
    Frameworks->Add("v1.1", Sdk, Sdk);
    Frameworks->Add("v4.0", Sdk, Sdk);
  }
  // A maker of the action with these stored values, for a table of cases.
  template <class T>
  std::function<std::shared_ptr<TKWExecuteAbstractAction>()> With(TProps props) {
    return [this, props] { return std::static_pointer_cast<TKWExecuteAbstractAction>(Made<T>(props)); };
  }
  TFakeTool& Tool(const std::string& name) {
    auto& tool = FTools[name];
    if (!tool) tool = std::make_unique<TFakeTool>(Sdk, name);
    return *tool;
  }
  struct TLineCase {
    const char* Name;
    std::function<std::shared_ptr<TKWExecuteAbstractAction>()> Action;
    std::vector<std::string> Args;
    // The start of the Error of a case that must not start its tool.
    std::string Error = {};
  };
  // Runs each case with `tool` (made) and compares what reached it.
  void CheckLines(const std::string& tool, const std::vector<TLineCase>& cases) {
    auto& fake = Tool(tool);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Name);
      fake.Reset();
      const bool ok = Run(c.Action());
      const auto calls = fake.Calls();
      if (!c.Error.empty()) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(LoggedErrorStart(c.Error)) << Dump();
        continue;
      }
      EXPECT_TRUE(ok) << Dump();
      ASSERT_EQ(calls.size(), 1u) << Dump();
      EXPECT_EQ(calls[0].Args, c.Args);
    }
  }
  bool LoggedErrorStart(const std::string& text) const {
    for (const auto& l : Context->Lines())
      if (l.Tag == TStatusTag::Error && l.Text.rfind(text, 0) == 0) return true;
    return false;
  }

  std::string Sdk;

private:
  std::map<std::string, std::unique_ptr<TFakeTool>> FTools;
};

} // namespace DotNetTesting
