#include <gtest/gtest.h>

#include <algorithm>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Process/Orvel.Core.Process.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;

namespace {

bool Has(const std::vector<std::string>& entries, const std::string& entry) {
  return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

TEST(EnvironmentBlockTest, LinesApplyToTheInheritedEnvironment) {
  TProcessEnvironment::Set("KW_ENV_INHERITED", "old");
  TProcessEnvironment::Set("KW_ENV_DROPPED", "x");
  TStringList lines;
  lines.Add("KW_ENV_INHERITED=new=value"); // everything after the first "=" is the value
  lines.Add("KW_ENV_DROPPED=");            // an existing name with nothing removes it
  lines.Add("KW_ENV_EMPTY=");              // a new name with nothing is added empty
  lines.Add("KW_ENV_NO_EQUALS");           // ignored
  auto block = TEnvironmentBlockFactory::Create(&lines);
  auto entries = block->GetEntries();
  EXPECT_TRUE(Has(entries, "KW_ENV_INHERITED=new=value"));
  EXPECT_TRUE(Has(entries, "KW_ENV_EMPTY="));
  EXPECT_FALSE(std::any_of(entries.begin(), entries.end(), [](const std::string& e) { return e.rfind("KW_ENV_DROPPED", 0) == 0; }));
  EXPECT_FALSE(std::any_of(entries.begin(), entries.end(), [](const std::string& e) { return e.rfind("KW_ENV_NO_EQUALS", 0) == 0; }));
  EXPECT_EQ(entries.back(), "KW_ENV_EMPTY=");
  TProcessEnvironment::Unset("KW_ENV_INHERITED");
  TProcessEnvironment::Unset("KW_ENV_DROPPED");
}

TEST(EnvironmentBlockTest, ExactNameWinsAndCaseIsTheFallback) {
  TProcessEnvironment::Set("KW_Env_Case", "a");
  TProcessEnvironment::Set("KW_ENV_CASE", "b");
  auto block = TEnvironmentBlockFactory::Create(nullptr);
  block->AddOrSet("KW_ENV_CASE", "exact"); // the exact entry, not the first that folds alike
  auto entries = block->GetEntries();
  EXPECT_TRUE(Has(entries, "KW_Env_Case=a"));
  EXPECT_TRUE(Has(entries, "KW_ENV_CASE=exact"));
  block->RemoveVariable("KW_ENV_CASE");
  block->AddOrSet("kw_env_case", "folded"); // no exact entry: the one that differs in case, keeping its name
  entries = block->GetEntries();
  EXPECT_TRUE(Has(entries, "KW_Env_Case=folded"));
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [](const std::string& e) { return SameText(e.substr(0, 12), "KW_ENV_CASE="); }),
            1);
  TProcessEnvironment::Unset("KW_Env_Case");
  TProcessEnvironment::Unset("KW_ENV_CASE");

  TEnvBlock empty;
  empty.AddOrSet("", "nameless"); // no program could read it
  empty.ApplyValues(nullptr);
  EXPECT_TRUE(empty.GetEntries().empty());
  empty.AddOrSet("A", "1");
  EXPECT_EQ(empty.GetEnvironmentBlockText(), "A=1\r\n");
}

TEST(EnvironmentBlockTest, BlockFollowsChanges) {
  TEnvBlock block;
  block.AddOrSet("A", "1");
  char* const* first = block.GetEnvironmentBlock();
  EXPECT_STREQ(first[0], "A=1");
  EXPECT_EQ(first[1], nullptr);
  block.AddOrSet("B", "2");
  char* const* second = block.GetEnvironmentBlock();
  EXPECT_STREQ(second[1], "B=2");
  EXPECT_EQ(second[2], nullptr);
  block.Clear();
  EXPECT_EQ(block.GetEnvironmentBlock()[0], nullptr);
}

} // namespace
