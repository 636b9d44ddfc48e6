/*
 * Drives the core through a failed start, a full start, a repeated start and a shutdown, and
 * compares the startup trace with the expected steps after each. The trace is shared state that
 * grows until it is cleared, so every Clear marks where the next comparison begins. StepCalls
 * reduces a trace to the top-level steps by taking out the unit registrations and the nested core
 * registration. The phases depend on each other and cannot be reordered.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Orvel.Core.Init.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

using namespace Orvel;

namespace {

// The order is part of the check. The failure case below takes the first 13 entries by count, so a
// step added before the project registration shifts that number too.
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
    "Orvel.Core.PropertySets.Registry.RegisterPropertySetTypes",
    "Orvel.Core.TidewellContext.Register",
};

// The core registration's own steps, recorded inside RegisterCoreActions.
constexpr const char* kFirstCoreRegistration = "Orvel.Core.Scripting.ActiveScriptingEngine.RegScriptEngines";
// Both end markers belong to the cut-out range, so a new first or last core registration must be
// entered here.
constexpr const char* kLastCoreRegistration = "Orvel.Core.Scripting.DispatchWrapper.Classes.RegisterWrappers";

// If either marker is absent, as after a start that failed early, the trace keeps its remaining
// entries and coreRegistration is left untouched.
std::vector<std::string> StepCalls(std::vector<std::string>* coreRegistration = nullptr) {
  auto calls = TStartupTrace::Calls();
  std::erase_if(calls, [](const std::string& s) { return s.ends_with(".UnitInitialization"); });
  auto first = std::find(calls.begin(), calls.end(), kFirstCoreRegistration);
  auto last = std::find(calls.begin(), calls.end(), kLastCoreRegistration);
  if (first != calls.end() && last != calls.end()) {
    // The copy comes before the erase, which invalidates both iterators.
    if (coreRegistration) coreRegistration->assign(first, last + 1);
    calls.erase(first, last + 1);
  }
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
  // The project registration is the thirteenth entry. It appears although it failed, so a step is
  // recorded before its failure is raised.
  EXPECT_EQ(StepCalls(), std::vector<std::string>(kInitSteps.begin(), kInitSteps.begin() + 13));
  TStartupTrace::FailAt("");
  TCoreIoC::ReleaseSingletons(); // the registrations made before the failure stay; start clean

  // The unit registrations ran first, once, in their order.
  auto units = TStartupTrace::Calls();
  // The trace has not been cleared since the failed start, so the unit registrations from that run
  // are still in it.
  std::erase_if(units, [](const std::string& s) { return !s.ends_with(".UnitInitialization"); });
  ASSERT_EQ(units.size(), 15u);
  EXPECT_EQ(units.front(), "Orvel.Core.Scripting.DispatchWrapper.RTTI.UnitInitialization");
  EXPECT_EQ(units.back(), "Orvel.Core.Logging.History.UnitInitialization");

  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(IsCoreInitialized());
  std::vector<std::string> coreRegistration;
  EXPECT_EQ(StepCalls(&coreRegistration), kInitSteps);
  // The core registration's 45 steps, each recorded; the custom-action table is filled again as
  // its second step.
  std::erase(coreRegistration, "InitCustomActionServices");
  // The cut-out range holds 46 records. One is the nested InitCustomActionServices entry, erased
  // above, which leaves 45.
  EXPECT_EQ(coreRegistration.size(), 45u);
  EXPECT_EQ(coreRegistration[1], "Orvel.Core.Actions.Custom.Service.InitCustomActionServices");
  EXPECT_EQ(coreRegistration[38], "Orvel.Core.Actions.ListBase.RegisterActions");
  // 25 top-level steps plus the 46 nested records make 71, which leaves no room for a unit
  // registration from this second run.
  EXPECT_EQ(TStartupTrace::Calls().size(), kInitSteps.size() + 46) << "unit registrations run once per process";

  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(TStartupTrace::Calls().empty());

  ShutDownCore();
  // The trace was empty before the shutdown, so these three records are all that it adds, in this
  // order.
  EXPECT_EQ(TStartupTrace::Calls(), (std::vector<std::string>{"TKWScriptEngineProvider.EmptyPool", "TDispatchWrapperData.Cleanup",
                                                          "ShutDownOptionsService"}));
  TStartupTrace::Clear();
  InitCore();
  EXPECT_TRUE(TStartupTrace::Calls().empty()) << "InitCore after ShutDownCore does nothing";
  // Shutting down does not reset the initialised state, which is why the InitCore call above had
  // nothing to do.
  EXPECT_TRUE(IsCoreInitialized());
}
