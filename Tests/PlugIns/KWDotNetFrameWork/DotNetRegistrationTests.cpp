// The package as a console host loads it: its rows in order, options and script constants,
// and no page.
#include "DotNetTestSupport.h"

#include <algorithm>

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Packages/KWDotNetFrameWork/Orvel.AssemblyInfo.h"

namespace {

// Asks the global services what a console host ends up with: script constants and their values, an
// options object, the methods scripts may call on a class, and the actions' registration order,
// stored names and pages. Both tests only look things up, so they rely on registration being
// finished before their bodies start. A lookup whose result is needed next stops the test when it
// fails.
TEST_F(DotNetTest, AConsoleHostGetsTheConstantsAndTheNUnitOptions) {
  struct Case {
    const char* Name;
    int Value;
  } cases[] = {{"v2", 0}, {"v35", 2}, {"v18", 9}, {"vUnknown", 10}, {"DebugPDBOnly", 2},
               {"WindowsExe", 3}, {"WarnLevel4", 4}};
  for (const auto& c : cases) {
    Variant value;
    ASSERT_TRUE(CoreScriptingService()->FindConstant(c.Name, value)) << c.Name;
    EXPECT_EQ(value.AsInteger(), c.Value) << c.Name;
  }
  EXPECT_TRUE(OptionsService()->GetOptionsObject("Unit Testing", "NUnit"));
  // Scripts handed an AssemblyInfo updater can add and remove its entries (the package's own class).
  const TClassInfo* updater = FindClassInfo("TOrvelAssemblyInfo");
  // The class goes into FindMethod below, so a failed lookup ends the test here.
  ASSERT_TRUE(updater);
  for (const char* method : {"AddEntry", "RemoveEntry"})
    EXPECT_TRUE(CoreScriptingService()->FindMethod(updater, method)) << method;
}

TEST_F(DotNetTest, TheActionsRegisterInTableOrderUnderTheirStoredNames) {
  const std::vector<std::string> expected = {"Compilers/AssemblyInfo Updater", "Property Sets/PropertySet load from AssemblyInfo",
                                             "Build Tools/MSBuild Project", "Unit Testing/NUnit"};
  std::vector<std::string> ours;
  // Keeps the recorder's order and drops names outside the list, so a swapped, missing or doubled
  // registration makes the two lists differ.
  for (const auto& name : gRecorder->Names)
    if (std::find(expected.begin(), expected.end(), name) != expected.end()) ours.push_back(name);
  EXPECT_EQ(ours, expected);
  for (const char* stored : {"action.assemblyinfo.update", "action.propertyset.loadfrom.assemblyinfo", "action.msbuild.execute",
                             "action.nunit.execute"}) {
    const TClassInfo* cls = TSerializationRegistry::FindClass(stored);
    ASSERT_TRUE(cls) << stored;
    std::vector<TPropertyPageClass> pages;
    ActionServiceInternal()->GetActionPages(cls, pages);
    EXPECT_TRUE(pages.empty()) << "a console host gets no page: " << stored;
  }
}

} // namespace
