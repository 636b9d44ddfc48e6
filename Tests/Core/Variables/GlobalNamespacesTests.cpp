/*
 * Checks the global variable namespaces and the list of target parameter values. The first test
 * follows environment and system variables from the manager into separate namespaces, where
 * changes must not reach the manager's own copy. The second shows the opposite rule for parameter
 * values: applying one list to another shares the items.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.GlobalNamespaceManager.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"

using namespace Orvel;

TEST(GlobalNamespacesTest, EnvironmentAsAtTheStartAndTheSystemVariables) {
  // The process id makes a clash with a variable already in the environment unlikely.
  const std::string name = "KW_TEST_GLOBAL_" + std::to_string(getpid());
  // Has to be set before the manager is created, because the manager works from the environment as
  // it was at its start. The value contains a second '=' to show that only the first one splits
  // name from value.
  ASSERT_TRUE(TProcessEnvironment::Set(name, "a=b=c"));
  auto manager = MakeObject<TGlobalVariablesNamespaceManager>();
  auto env = manager->GetEnvironmentVariableNamespace();
  EXPECT_EQ(env->GetName(), "Environment");
  ASSERT_TRUE(env->ContainsVariable(name));
  EXPECT_EQ(env->GetVariable(name)->GetDefaultValue(), "a=b=c") << "all after the first '=' is the value";

  // Later changes of the process are not read again: a reload gives the start values.
  TProcessEnvironment::Set(name, "changed");
  auto clone = NewVariableNamespace();
  manager->ReloadEnvironmentVariables(clone);
  EXPECT_EQ(clone->GetVariable(name)->GetDefaultValue(), "a=b=c");
  // Removes the variable from the real process environment, which outlives this test.
  TProcessEnvironment::Unset(name);

  auto sys = manager->GetSystemVariableNamespace();
  EXPECT_EQ(sys->GetNameSpaceScope(), vtSystem);
  struct Case {
    const char* name;
    TVarType type;
    const char* text;
  };
  // The elevated flag is an integer, -1 for true and 0 for false, so the expected text depends on
  // whether the tests run as root.
  const Case cases[] = {{"DOSCMD", varUString, "/bin/sh"},       {"ISINTERACTIVEBUILD", varBoolean, "True"},
                        {"KWBUILDERRORS", varInteger, "0"},      {"ISINCLUDEDPROJECT", varBoolean, "False"},
                        {"KWVERSION", varUString, "8.0.0.0"},    {"KWISELEVATED", varInteger, geteuid() == 0 ? "-1" : "0"}};
  for (const auto& c : cases) {
    auto v = sys->GetVariable(c.name);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(v->GetAsVariant().VarType(), c.type) << c.name;
    EXPECT_EQ(VarToStr(v->GetAsVariant()), c.text) << c.name;
  }
  // Together these ask for an absolute directory that ends in its delimiter, so a file name can be
  // appended directly.
  EXPECT_TRUE(StartsText("/", sys->GetVariable("KWDIR")->GetAsString()));
  EXPECT_TRUE(EndsText("/", sys->GetVariable("KWDIR")->GetAsString()));
  EXPECT_EQ(sys->GetVariable("SYSDIR")->GetGroupName(), "System");

  // Reloading fills the given namespace with its own variables: setting the error count to 3 there
  // leaves the manager's at 0.
  auto runCopy = NewVariableNamespace();
  manager->ReloadSystemVariables(runCopy);
  runCopy->SetVariableValue("KWBUILDERRORS", Variant(3));
  EXPECT_EQ(VarToStr(sys->GetVariableValue("KWBUILDERRORS")), "0") << "a run works on clones";

  // The lower-case spelling is matched too, and the name has to match as a whole: "KWDIR2" and
  // "projects" are not covered by a shorter entry.
  EXPECT_TRUE(IsProtectedVariable("kwprojectdir"));
  EXPECT_FALSE(IsProtectedVariable("KWDIR2"));
  EXPECT_TRUE(IsReservedWord("project"));
  EXPECT_FALSE(IsReservedWord("projects"));
}

TEST(TargetParamValuesTest, ValuesAreSharedAndStoredInOrder) {
  auto list = MakeObject<TTargetParamValueList>();
  list->AddParamValue("Param", "1");
  list->AddParamValue("param", "2");
  list->AddParamValue("Param", "3");
  // Names are case-sensitive and may repeat. "Param" is found at its first position, 0, although
  // index 2 has the same name, and "PARAM" matches none.
  EXPECT_EQ(list->IndexOfName("Param"), 0);
  EXPECT_EQ(list->IndexOfName("param"), 1);
  EXPECT_EQ(list->IndexOfName("PARAM"), -1);
  // With three items the last index is 2, so 3 is the first one out of range.
  EXPECT_THROW(list->GetParameterValueItem(3), EListError);

  auto other = MakeObject<TTargetParamValueList>();
  other->Apply(list);
  other->GetParameterValueItem(0)->SetValue("changed");
  EXPECT_EQ(list->GetParameterValueItem(0)->GetValue(), "changed") << "items are shared, not copied";

  std::vector<std::string> stored;
  // Collects the children in the order they would be stored. The callback has finished for all of
  // them when GetChildren returns, so the vector can be compared right after.
  list->GetChildren([&](const std::shared_ptr<ISerializable>& c) {
    auto* item = dynamic_cast<TTargetParamValue*>(c->GetImplementation());
    stored.push_back(item->GetVariableName() + "=" + item->GetValue() + "|" + item->GetOutVariableName());
    EXPECT_EQ(GetSerializeName(*item), "");
  });
  // The first entry reads "changed" because of the write through the other list, and both entries
  // named "Param" are kept.
  EXPECT_EQ(stored, (std::vector<std::string>{"Param=changed|", "param=2|", "Param=3|"}));
  list->Remove(list->GetParameterValueItem(1));
  EXPECT_EQ(list->GetCount(), 2);
  // Registers the types explicitly, as this test does not run the core initialisation before
  // looking up the stored class name.
  Variables::TargetParamValues::RegisterTypes();
  EXPECT_EQ(TSerializationRegistry::FindClass("target.argvalues"), &TTargetParamValueList::StaticClassInfo());
}
