#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

const std::vector<std::string> kInitSteps = {
    "Orvel.Core.Process.Impl.RegisterTypes",
    "Orvel.Core.Actions.Service.RegisterTypes",
    "Orvel.Core.Variable.RegisterTypes",
    "Orvel.Core.Variables.TargetParamValues.RegisterTypes",
    "Orvel.Core.Variables.Namespace.RegisterTypes",
    "Orvel.Core.Scripting.Provider.RegisterTypes",
    "Orvel.Core.Scripting.Helper.RegisterTypes",
    "Orvel.Core.AntiRecursionStack.RegisterTypes",
    "Orvel.Core.FileSets.Filters.RegisterTypes",
    "Orvel.Core.PropertySets.Registry.RegisterTypes",
    "Orvel.Core.PropertySets.Design.RegisterTypes",
    "Orvel.Core.Stepping.Target.RegisterTypes",
    "Orvel.Core.Project.RegisterTypes",
    "Orvel.Core.Actions.Custom.Types.RegisterTypes",
    "Orvel.Core.Actions.OutputMonitor.RegisterTypes",
    "Orvel.Core.Validation.ErrorList.RegisterTypes",
    "Orvel.Core.XMLObject.Interfaces.RegisterXMLObjectTypes",
    "Orvel.Core.FileSets.Filters.RegisterFilterTypes",
    "Orvel.Core.FileSets.Filters.RegisterScriptFunctions",
    "Orvel.Core.FileSets.Patterns.RegisterScriptFunctions",
    "InitOptionsService",
    "InitCustomActionServices",
    "RegisterCoreActions",
    "Orvel.Core.FileSets.Interfaces.RegisterScriptFunctions",
    "Orvel.Core.PropertySets.Registry.RegisterPropertySetTypes",
    "Orvel.Core.TidewellContext.Register",
};

std::vector<std::string> StepCalls() {
  auto calls = TStartupTrace::Calls();
  std::erase_if(calls, [](const std::string& s) { return s.ends_with(".UnitInitialization"); });
  return calls;
}

} // namespace

// One test, because the core's start-up state lives for the whole process.
TEST(InitCoreTest, RunsItsStepsInOrderOnceAndShutsDownInTwoSteps) {
  // A failing step leaves the core uninitialised and reaches the caller; the steps before it ran.
  TStartupTrace::Clear();
  TStartupTrace::FailAt("Orvel.Core.Project.RegisterTypes");
  EXPECT_THROW(InitCore(), Exception);
  EXPECT_FALSE(IsCoreInitialized());
  EXPECT_EQ(StepCalls(), std::vector<std::string>(kInitSteps.begin(), kInitSteps.begin() + 13));
  TStartupTrace::FailAt("");
  TCoreIoC::ReleaseSingletons(); // the registrations made before the failure stay; start clean

  // The unit registrations ran first, once, in their order.
  auto units = TStartupTrace::Calls();
  std::erase_if(units, [](const std::string& s) { return !s.ends_with(".UnitInitialization"); });
  ASSERT_EQ(units.size(), 15u);
  EXPECT_EQ(units.front(), "Orvel.Core.Scripting.DispatchWrapper.RTTI.UnitInitialization");
  EXPECT_EQ(units.back(), "Orvel.Core.Logging.History.UnitInitialization");

  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(IsCoreInitialized());
  EXPECT_EQ(StepCalls(), kInitSteps);
  EXPECT_EQ(TStartupTrace::Calls().size(), kInitSteps.size()) << "unit registrations run once per process";

  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(TStartupTrace::Calls().empty());

  ShutDownCore();
  EXPECT_EQ(TStartupTrace::Calls(), (std::vector<std::string>{"TDispatchWrapperData.Cleanup", "ShutDownOptionsService"}));
  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(TStartupTrace::Calls().empty()) << "InitCore after ShutDownCore does nothing";
  EXPECT_TRUE(IsCoreInitialized());
}
