/*
 * Checks script objects from the outside: what a fresh one holds, how text and breakpoints are
 * tidied on the way in, and how parameters are found. Most tests start from CreateScriptObject;
 * the last makes a TBuildScript directly, since it needs DeferParams. The storage test writes an
 * object to a node, looks at the node, then reads a second object from it, so its expected values
 * rest on the text and breakpoint rules that the tests before it settle.
 */
#include <gtest/gtest.h>

#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Support/StoredTree.h"

using namespace Orvel;

namespace {

// Stays below the count because GetBreakPoint throws EListError for an index past the end.
std::vector<int> BreakPoints(const IKWActionScript& script) {
  std::vector<int> lines;
  for (int i = 0; i < script.GetBreakPointCount(); ++i) lines.push_back(script.GetBreakPoint(i));
  return lines;
}

} // namespace

TEST(ActionScriptTest, ANewScriptIsEmptyJavaScript) {
  auto script = CreateScriptObject();
  EXPECT_EQ(script->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(script->GetName(), "");
  EXPECT_EQ(script->GetScript(), "");
  EXPECT_EQ(script->GetBreakPointCount(), 0);
  EXPECT_EQ(script->GetBreakPointsStore(), "");
  auto params = script->GetParams();
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->GetCount(), 0);
  EXPECT_EQ(params->GetScriptType(), stProcedure);
  EXPECT_EQ(script->GetParams(), params) << "the parameter list is made once and kept";
}

TEST(ActionScriptTest, OneTrailingLineBreakIsDroppedFromTheText) {
  struct TCase {
    std::string Set, Stored;
  };
  const TCase cases[] = {
      {"x = 1\r\n", "x = 1"},
      {"x = 1\r\n\r\n", "x = 1\r\n"},
      {"x = 1", "x = 1"},
      {"x = 1\n", "x = 1\n"},
      {"\r\n", ""},
      {"x = 1\r\ny = 2", "x = 1\r\ny = 2"},
  };
  // One object serves all the cases, so each SetScript also has to replace the text of the case
  // before. Only a final CR LF pair is cut, and only once: two pairs leave one, and a lone LF
  // stays.
  auto script = CreateScriptObject();
  for (const auto& c : cases) {
    script->SetScript(c.Set);
    EXPECT_EQ(script->GetScript(), c.Stored) << testing::PrintToString(c.Set);
  }
}

TEST(ActionScriptTest, BreakPointStoreKeepsTheNumericPiecesInOrder) {
  struct TCase {
    std::string Store;
    std::vector<int> Lines;
    std::string Written;
  };
  // A piece that is not a whole number is dropped entirely, not rounded: "1.5,2" gives just 2.
  // Blanks around a number are ignored. Duplicates survive here, as in "3,3", although
  // AddBreakPoint refuses them.
  const TCase cases[] = {
      {"3,x,7,", {3, 7}, "3,7"},
      {"", {}, ""},
      {"12", {12}, "12"},
      {"9,2", {9, 2}, "9,2"},
      {" 4 , 5 ", {4, 5}, "4,5"},
      {",,,", {}, ""},
      {"1.5,2", {2}, "2"},
      {"3,3", {3, 3}, "3,3"},
  };
  auto script = CreateScriptObject();
  for (const auto& c : cases) {
    script->AddBreakPoint(99); // a store replaces what was there
    script->SetBreakPointsStore(c.Store);
    EXPECT_EQ(BreakPoints(*script), c.Lines) << c.Store;
    EXPECT_EQ(script->GetBreakPointsStore(), c.Written) << c.Store;
  }
}

TEST(ActionScriptTest, BreakPointsAreKeptOnceAndRemovedByLine) {
  auto script = CreateScriptObject();
  script->AddBreakPoint(5);
  script->AddBreakPoint(2);
  script->AddBreakPoint(5);
  EXPECT_EQ(BreakPoints(*script), (std::vector<int>{5, 2}));
  script->RemoveBreakPoint(7);
  script->RemoveBreakPoint(5);
  EXPECT_EQ(BreakPoints(*script), (std::vector<int>{2}));
  EXPECT_THROW(script->GetBreakPoint(1), EListError);
  script->ClearBreakPoints();
  EXPECT_EQ(script->GetBreakPointCount(), 0);
}

TEST(ActionScriptTest, ParametersAreFoundByNameInAnyCaseAndByPosition) {
  // No handle to the script is kept, so the list has to be usable by itself.
  auto params = CreateScriptObject()->GetParams();
  auto action = params->AddParam("Action", ptConst);
  auto result = params->AddParam("ActionResult", ptVar);
  auto blank = params->AddParam();
  EXPECT_EQ(params->GetParamByName("action"), action);
  EXPECT_EQ(params->GetParamByName("ACTIONRESULT"), result);
  EXPECT_EQ(params->GetParamByName("Act"), nullptr);
  EXPECT_EQ(params->GetParam(2), blank);
  EXPECT_EQ(params->GetParam(3), nullptr);
  EXPECT_EQ(params->GetParam(-1), nullptr);
  EXPECT_EQ(result->GetParamType(), ptVar);

  EXPECT_EQ(blank->GetName(), "");
  EXPECT_EQ(blank->GetParamType(), ptConst);
  EXPECT_TRUE(blank->GetValue().IsEmpty());
  EXPECT_EQ(blank->GetTypeName(), "");

  // The later parameters move down, so the result goes from position 1 to 0. Unlike GetParam,
  // which answers null for a bad position, Delete throws.
  params->Delete(0);
  EXPECT_EQ(params->GetParam(0), result);
  EXPECT_THROW(params->Delete(5), EListError);
  params->Clear();
  EXPECT_EQ(params->GetCount(), 0);
}

TEST(ActionScriptTest, StoredAsActionScriptAndReadBack) {
  auto script = CreateScriptObject();
  script->SetName("AfterAction");
  script->SetScript("Sub AfterAction(a)\r\nEnd Sub\r\n");
  script->SetScriptLanguage("VBScript");
  script->SetBreakPointsStore("3,7");
  auto serializable = std::dynamic_pointer_cast<ISerializable>(script);
  ASSERT_NE(serializable, nullptr);

  const auto node = KWTest::WriteStored(serializable, nullptr);
  EXPECT_EQ(node.Type, "action.script");
  EXPECT_EQ(node.Value("BreakPointsStore"), "3,7");
  std::vector<std::string> declared;
  for (const auto& p : TBuildScript::StaticClassInfo().OwnProperties()) declared.push_back(p->Name);
  EXPECT_EQ(declared, (std::vector<std::string>{"Name", "Script", "ScriptLanguage", "BreakPointsStore"}));

  auto back = std::dynamic_pointer_cast<IKWActionScript>(KWTest::ReadStored(node, nullptr, nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "AfterAction");
  // The final line break was already cut by SetScript, so it is absent after the round trip as
  // well.
  EXPECT_EQ(back->GetScript(), "Sub AfterAction(a)\r\nEnd Sub");
  EXPECT_EQ(back->GetScriptLanguage(), "VBScript");
  EXPECT_EQ(BreakPoints(*back), (std::vector<int>{3, 7}));
}

TEST(ActionScriptTest, DeferredParametersAreFilledWhenFirstAskedFor) {
  // Static, so that the lambda can count without a capture; set to zero again below in case the
  // test runs more than once in a process.
  static int fills = 0;
  fills = 0;
  auto script = MakeObject<TBuildScript>();
  script->DeferParams(
      [](IKWActionScriptParams& params, int kind) {
        ++fills;
        params.AddParam(kind == 2 ? "Action" : "Other", ptConst);
      },
      2);
  EXPECT_EQ(fills, 0);
  EXPECT_NE(script->GetParams()->GetParamByName("action"), nullptr);
  script->GetParams();
  EXPECT_EQ(fills, 1);
}
