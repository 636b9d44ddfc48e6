/*
 * Tests the lookup of default action scripts in an XML file and the registry of build metrics. The
 * script tests point the provider at a temporary folder, write the file there and ask for scripts
 * by language, action type and name. The metric tests fill the registry with RegisterMetrics, then
 * check its lists and name conversions, and read the script constants back from the recording
 * scripting service, which the whole test program shares.
 */
#include <gtest/gtest.h>

#include "Core/Actions/Orvel.Core.Actions.DefaultScripts.h"
#include "Core/Actions/Orvel.Core.Metrics.Registry.h"
#include "OptionsTestSupport.h"

using namespace Orvel;

namespace {

// The first OnExecute has comments around two CDATA sections and is followed by a script of the
// same name, so a lookup must stop at the first section of the first match. The &quot; entities
// are decoded by the XML parser, so that script's name contains both an apostrophe and double
// quotes.
const char* kScripts = R"(<?xml version="1.0" encoding="utf-8"?>
<defaultscripts>
  <scripts language="JavaScript">
    <action type="StandardAction">
      <script name="OnExecute"><!-- note --><![CDATA[function OnExecute() {}]]><!-- more --><![CDATA[second]]></script>
      <script name="OnExecute"><![CDATA[duplicate]]></script>
      <script name="PlainText">no cdata here</script>
      <script name="It's &quot;quoted&quot;"><![CDATA[found by a name with both quotes]]></script>
    </action>
    <action type="DecisionAction">
      <script name="OnExecute"><![CDATA[decide()]]></script>
    </action>
  </scripts>
</defaultscripts>
)";

class DefaultScriptsTest : public ::testing::Test {
protected:
  void SetUp() override { SetDefaultActionScriptsFolder(Folder.Path()); }
  // The folder setting outlives the fixture, so it is cleared before the temporary folder goes
  // away.
  void TearDown() override { SetDefaultActionScriptsFolder(""); }
  KWTest::TTempFolder Folder;
};

} // namespace

TEST_F(DefaultScriptsTest, FindsTheFirstCDataOfTheMatchingScript) {
  KWTest::WriteAll(Folder / "DefaultActionScripts.xml", kScripts);
  auto provider = KWDefaultActionScriptProvider();
  // Language, type and name must match exactly, including case. Quotes in a name are compared as
  // text, so the last row finds nothing instead of matching each script.
  struct TCase {
    const char* Language;
    const char* Type;
    const char* Name;
    const char* Script;
  } cases[] = {
      {"JavaScript", "StandardAction", "OnExecute", "function OnExecute() {}"},
      {"JavaScript", "DecisionAction", "OnExecute", "decide()"},
      {"JavaScript", "StandardAction", "PlainText", ""},
      {"JavaScript", "StandardAction", "It's \"quoted\"", "found by a name with both quotes"},
      {"javascript", "StandardAction", "OnExecute", ""},
      {"VBScript", "StandardAction", "OnExecute", ""},
      {"JavaScript", "IteratorAction", "OnExecute", ""},
      {"JavaScript", "StandardAction", "onexecute", ""},
      {"JavaScript", "StandardAction", "OnExecute' or '1'='1", ""},
  };
  for (const auto& c : cases) {
    // Starts non-empty to prove that a failed lookup clears the output instead of leaving the old
    // text.
    std::string script = "previous";
    provider->GetDefaultScript(c.Language, c.Type, c.Name, script);
    EXPECT_EQ(script, c.Script) << c.Language << "/" << c.Type << "/" << c.Name;
  }
}

TEST_F(DefaultScriptsTest, AFileThatDoesNotLoadFailsEachCreation) {
  try {
    KWDefaultActionScriptProvider();
    FAIL() << "a missing file raises";
  } catch (const Exception& e) {
    // rfind with position 0 tests for a prefix, since the rest of the message depends on the
    // cause.
    EXPECT_EQ(std::string(e.what()).rfind("Error loading DefaultActionScripts.xml : ", 0), 0u) << e.what();
  }
  KWTest::WriteAll(Folder / "DefaultActionScripts.xml", "<defaultscripts><scripts>");
  EXPECT_THROW(KWDefaultActionScriptProvider(), Exception);
  KWTest::WriteAll(Folder / "DefaultActionScripts.xml", kScripts);
  EXPECT_NO_THROW(KWDefaultActionScriptProvider()) << "the next call tries again";
}

TEST(MetricsRegistryTest, RegistersTheBuiltInTableWithScriptConstants) {
  auto scripting = KWTest::RecordingScripting();
  // Drops constants recorded by earlier tests, so the counts below cover this one RegisterMetrics
  // call.
  scripting->Constants.clear();
  RegisterMetrics();
  auto registry = KWMetricsRegistry();
  Variant value;
  // A constant's name is a prefix, mc for a category or mn for a metric, plus the name without
  // underscores; its value keeps them, as in mcBuildDuration and Build_Duration.
  ASSERT_TRUE(scripting->FindConstant("mcBuildDuration", value));
  EXPECT_EQ(value.AsString(), "Build_Duration");
  ASSERT_TRUE(scripting->FindConstant("mnTestsFailed", value));
  EXPECT_EQ(value.AsString(), "Tests_Failed");
  EXPECT_EQ(scripting->CountOf("mnWarnings"), 2) << "Compiler and Help_Compilers both register it";
  EXPECT_EQ(scripting->CountOf("mcCompiler"), 1);
  // Category and metric names are matched without regard to case.
  EXPECT_TRUE(registry->IsMetricRegistered("compiler", "hints"));
  EXPECT_FALSE(registry->IsMetricRegistered("Compiler", "Topics"));
  EXPECT_FALSE(registry->IsMetricRegistered("Nope", "Hints"));

  TStringList categories;
  registry->GetMetricCategories(categories);
  EXPECT_EQ(categories.CommaText(),
            "Build_Duration,Compiler,Help_Compilers,Unit_Tests,Static_Analysis,Variables,Artifacts,Build_Info");
  // The initial entry shows that GetMetrics replaces the list's contents for a known category.
  // Passing true returns display names, so Tests_Failed appears as TestsFailed.
  TStringList metrics{"untouched"};
  registry->GetMetrics("Unit_Tests", metrics, true);
  EXPECT_EQ(metrics.CommaText(), "TestsSuccessful,TestsFailed,TestsNotRun,TestsRunTime");
  registry->GetMetrics("Artifacts", metrics, false);
  EXPECT_EQ(metrics[2], "URL");
  EXPECT_EQ(metrics.GetObjectAs<TKWMetricTypeTag>(2)->MetricType, mtString);
  registry->GetMetrics("Compiler", metrics, false);
  EXPECT_EQ(metrics.GetObjectAs<TKWMetricTypeTag>(0)->MetricType, mtInt);
  // The list still holds the Compiler metrics from the call before, hence Hints at index 0.
  registry->GetMetrics("No_Such", metrics, false);
  EXPECT_EQ(metrics[0], "Hints") << "an unknown category leaves the list";
}

TEST(MetricsRegistryTest, ConvertsBetweenStoredAndDisplayNames) {
  auto registry = KWMetricsRegistry();
  // An underscore goes before each capital except a leading one, even where one already stands:
  // Tests_Failed becomes Tests__Failed. The conversions are therefore not exact inverses for every
  // name.
  struct TCase {
    const char* Text;
    const char* Added;
    const char* Removed;
  } cases[] = {
      {"BuildDuration", "Build_Duration", "BuildDuration"},
      {"URL", "U_R_L", "URL"},
      {"", "", ""},
      {"Tests_Failed", "Tests__Failed", "TestsFailed"},
      {"lower", "lower", "lower"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry->AddUnderscores(c.Text), c.Added) << c.Text;
    EXPECT_EQ(registry->RemoveUnderscores(c.Text), c.Removed) << c.Text;
  }
  // StoredMetricName consults the registered table, so the table must be filled first.
  RegisterMetrics();
  // Display names map back to the registered metric, so a sent metric is one the registry knows.
  EXPECT_EQ(registry->StoredMetricName("Artifacts", "URL"), "URL");
  EXPECT_EQ(registry->StoredMetricName("Build_Duration", "BuildDuration"), "BuildDuration");
  // The registered spelling wins, found despite the missing underscore and the lower case.
  // NewMetric below is not registered, so its name is built by adding underscores.
  EXPECT_EQ(registry->StoredMetricName("Unit_Tests", "testsfailed"), "Tests_Failed");
  EXPECT_EQ(registry->StoredMetricName("Unit_Tests", "NewMetric"), "New_Metric");
}
