// The action-information object, the environment block and the message: their late-bound
// names, what their operations do to the action, and the script event they run.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ActionTestSupport.h"
#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.EnvironmentBlock.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Message.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// An action that records the validation errors it is handed.
class TValidatedAction : public TScriptedAction, public virtual IKWActionValidation {
public:
  // Joins name and text into one string, so a test can compare both at once, as in "X: Property X
  // cannot be blank!".
  void AddValidationErrorMessage(const std::string& name, const std::string& message) override {
    Errors.push_back(name + ": " + message);
  }
  // Required by the interface but dropped, so the size of Errors counts only what came through
  // AddValidationErrorMessage.
  void AddOptionsValidationError(const std::string&, const std::string&, const std::string&) override {}
  std::vector<std::string> Errors;
};

// Runs one started action under a root that owns the variable namespace. Info is the object under
// test, Action shows what reached the action itself, and Recorder shows what reached the run.
class ActionInfoTest : public testing::Test {
protected:
  void SetUp() override {
    InitTestActions();
    Root->SetVariableNameSpace(NS);
    Action->SetParent(Root);
    Action->StartAction(Recorder);
    // Entries are added through a second interface of the same store object, since IPropertyStore
    // is the view the action information is given.
    std::dynamic_pointer_cast<IPropertyStoreBuilder>(Store)->Add("Shade", 0, Variant("red"));
  }
  // Pairs with StartAction in SetUp. It also runs when an ASSERT has ended the test body early.
  void TearDown() override { Action->EndAction(true); }
  // Ignores the result code of the lookup and returns what was left in the slot. An unknown name
  // therefore has to write DISPID_UNKNOWN there, which the table of names below relies on.
  TDispID IdOf(IDispatch& obj, const std::string& name) {
    std::vector<TDispID> ids(1);
    obj.GetIDsOfNames({name}, ids);
    return ids[0];
  }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TRecordingContext> Recorder = std::make_shared<TRecordingContext>();
  std::shared_ptr<TValidatedAction> Action = MakeObject<TValidatedAction>();
  std::shared_ptr<IPropertyStore> Store = CoPropertyStoreImpl::Create();
  // Must stay below Action and Store: members are initialised in the order they are declared, and
  // this one takes a raw pointer to the action. Being last, it is also destroyed first, before the
  // action it points to.
  std::shared_ptr<TKWActionInfo> Info = std::make_shared<TKWActionInfo>(Action.get(), Store);
};

} // namespace

// Each class numbers its own names from 200, so Get_Enabled, Clear and Get_Name share that id. A
// name in the wrong case is unknown, and so are some C++ members: SetEnvironment can be called
// directly but has no late-bound id.
TEST_F(ActionInfoTest, LateBoundNamesCountFrom200WithCase) {
  InitCore();
  auto block = std::make_shared<TCustomEnvironmentBlock>();
  auto message = std::make_shared<TKWCustomActionMessageImpl>("Ping");
  const struct {
    IDispatch& Obj;
    const char* Name;
    TDispID Id;
  } cases[] = {
      {*Info, "Get_Enabled", 200},
      {*Info, "Set_LogToVariable", 217},
      {*Info, "Set_TimeoutLength", 227},
      {*Info, "PrivateSendLogMessage", 228},
      {*Info, "PrivateSetLogTitle", 248},
      {*Info, "get_enabled", DISPID_UNKNOWN},
      {*Info, "Get_EnvironmentBlock", DISPID_UNKNOWN},
      {*block, "Clear", 200},
      {*block, "PrivateGetIsAltered", 205},
      {*block, "clear", DISPID_UNKNOWN},
      {*block, "SetEnvironment", DISPID_UNKNOWN},
      {*message, "Get_Name", 200},
      {*message, "Set_Params", 203},
      {*message, "get_name", DISPID_UNKNOWN},
  };
  for (const auto& c : cases) {
    // All rows fail on the same source line, so the trace is what tells which name was wrong.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IdOf(c.Obj, c.Name), c.Id);
  }
}

// Sets values by name and reads them from the action itself where possible, so a value merely kept
// inside the information object would not pass.
TEST_F(ActionInfoTest, LateBoundCallsReachTheActionsMembers) {
  DispatchCall(*Info, "Set_LogToVariable", {Variant("LogVar")});
  EXPECT_EQ(Action->GetLogToVariable(), "LogVar");
  DispatchCall(*Info, "Set_Enabled", {Variant(false)});
  EXPECT_FALSE(Action->GetEnabled());
  EXPECT_FALSE(DispatchCall(*Info, "Get_Enabled").AsBoolean());
  DispatchCall(*Info, "Set_MaxRetryAttempts", {Variant(3)});
  EXPECT_EQ(DispatchCall(*Info, "Get_MaxRetryAttempts").AsInteger(), 3);
  // A plain action cannot time out: the time-out members answer their empty values.
  DispatchCall(*Info, "Set_EnableTimeout", {Variant(true)});
  // The setter accepts true without raising, yet the value does not stick, so the getter still
  // answers false.
  EXPECT_FALSE(DispatchCall(*Info, "Get_EnableTimeout").AsBoolean());
  EXPECT_EQ(DispatchCall(*Info, "Get_TimeoutLength").AsInteger(), 0);
  // A raised error comes back as the call's exception, not through the process.
  EXPECT_THROW(DispatchCall(*Info, "Set_Description"), EOleException);
}

TEST_F(ActionInfoTest, ServicesGoToTheActionsRun) {
  // The number 2 arrives at the recorder as TStatusTag::Warning.
  DispatchCall(*Info, "PrivateSendLogMessage", {Variant("careful"), Variant(int64_t{2})});
  Info->PrivateSendIntegerMetric("Build", "Files", 12);
  Info->PrivateStartMessageGroup("Group");
  Info->PrivateEndMessageGroup();
  // Exactly one line: the metric and the message group show up as events and must not add log
  // lines.
  ASSERT_EQ(Recorder->Lines().size(), 1u);
  EXPECT_EQ(Recorder->Lines()[0].Text, "careful");
  EXPECT_EQ(Recorder->Lines()[0].Tag, TStatusTag::Warning);
  const auto events = Recorder->Events();
  // Searches instead of comparing the whole list, so other events and their order do not matter to
  // this test.
  EXPECT_NE(std::find(events.begin(), events.end(), "metric Build.Files=12"), events.end());
  EXPECT_NE(std::find(events.begin(), events.end(), "start Group Information"), events.end());
}

TEST_F(ActionInfoTest, ExpandForValidationReportsABlankValueAndAnswersFalse) {
  // A marker value: it shows that a refused expansion leaves the output argument unwritten.
  std::string out = "untouched";
  EXPECT_FALSE(Info->PrivateTryExpandExpressionValidate("X", "", true, out));
  EXPECT_EQ(out, "untouched");
  ASSERT_EQ(Action->Errors.size(), 1u);
  EXPECT_EQ(Action->Errors[0], "X: Property X cannot be blank!");

  // Late bound, the expanded text lands in the fourth argument, passed by reference.
  Variant text;
  TExcepInfo ex;
  Variant result;
  // Calls by number, so this also pins 238 as the id of the expand-and-validate member. The ByRef
  // argument refers to the local text, which must outlive the call. ASSERT stops the test before a
  // result that was never filled is read.
  ASSERT_EQ(DispatchInvoke(*Info, 238, DISPATCH_METHOD,
                           {Variant("Y"), Variant("plain"), Variant(true), Variant::ByRef(text)}, &result, &ex),
            S_OK);
  EXPECT_TRUE(result.AsBoolean());
  EXPECT_EQ(VarToStr(text), "plain");

  // The validate context's AddError goes to the same sink.
  auto context = CoCustomActionValidateContext::Create();
  // The context knows the action only through Info, so an error added to it has to pass through
  // Info to reach Action.
  std::dynamic_pointer_cast<ICustomActionContextBuilder>(context)->Initialise(Info, Store, nullptr, nullptr, nullptr);
  context->AddError("Z", "wrong");
  EXPECT_EQ(Action->Errors.back(), "Z: wrong");
}

TEST_F(ActionInfoTest, ScriptEventParametersAreNullAfterTheRunAlsoWhenItRaised) {
  auto script = Action->AddScript("OnCustom");
  script->GetParams()->AddParam("Action", ptConst);
  script->GetParams()->AddParam("ActionProperties", ptConst);
  // Spaces alone count as blank, so this script is not handed to the context.
  script->SetScript("  ");
  // A blank script answers true and runs nothing; an unknown event answers false.
  EXPECT_TRUE(Info->PrivateExecuteScriptEvent("OnCustom"));
  EXPECT_FALSE(Info->PrivateExecuteScriptEvent("NoSuchEvent"));
  EXPECT_TRUE(Recorder->Events().empty());

  script->SetScript("run();");
  bool sawBoth = false;
  bool raise = false;
  // Stands in for the script engine and looks at the parameters while the run is under way, the
  // only time they hold values. It captures by reference, so it sees each later change of raise
  // without being installed again.
  Recorder->OnExecuteScript = [&](const std::shared_ptr<IKWAction>&, const std::string&, Variant&) {
    auto params = script->GetParams();
    sawBoth = params->GetParamByName("Action")->GetValue().IsInterface() &&
              params->GetParamByName("ActionProperties")->GetValue().IsInterface();
    if (raise) throw Exception("script failed");
    return true;
  };
  // The second pass also shows that parameters set to null by the first run are bound afresh for
  // the next one.
  for (bool raises : {false, true}) {
    SCOPED_TRACE(raises);
    raise = raises;
    // Without this reset, the second pass could succeed on the value left by the first.
    sawBoth = false;
    if (raises) EXPECT_THROW(Info->PrivateExecuteScriptEvent("OnCustom"), Exception);
    else EXPECT_TRUE(Info->PrivateExecuteScriptEvent("OnCustom"));
    EXPECT_TRUE(sawBoth);
    // Checked in both passes, so the clearing has to happen on the way out of an exception too.
    // Otherwise the script's parameters would go on holding the action's interfaces after the run.
    EXPECT_TRUE(script->GetParams()->GetParamByName("Action")->GetValue().IsNull());
    EXPECT_TRUE(script->GetParams()->GetParamByName("ActionProperties")->GetValue().IsNull());
  }
}

TEST(CustomEnvironmentBlock, EditsMarkItAlteredAndSetEnvironmentDoesNot) {
  InitCore();
  auto block = std::make_shared<TCustomEnvironmentBlock>();
  EXPECT_FALSE(block->PrivateGetIsAltered());
  auto vars = CoStringsImpl::Create();
  vars->Add("KW_SET_ONE=1");
  vars->Add("NO_EQUALS_SIGN");
  // Loads a whole list without counting as an edit. An entry with no equals sign is dropped, so
  // only KW_SET_ONE arrives.
  block->SetEnvironment(vars);
  EXPECT_FALSE(block->PrivateGetIsAltered());
  auto text = block->PrivateGetEnvironmentVars()->GetText();
  EXPECT_NE(text.find("KW_SET_ONE=1\r\n"), std::string::npos);
  EXPECT_EQ(text.find("NO_EQUALS_SIGN"), std::string::npos);

  // The name matches the existing entry in spite of its case, so 1 is replaced by 2 instead of a
  // second variable being added.
  block->AddOrSet("kw_set_one", "2");
  EXPECT_TRUE(block->PrivateGetIsAltered());
  text = block->PrivateGetEnvironmentVars()->GetText();
  EXPECT_EQ(text.find("KW_SET_ONE=1"), std::string::npos);
  size_t count = 0;
  // Either spelling of the name may survive. The search is sensitive to case, so a count of 1
  // means that one entry exists, neither none nor both.
  for (const auto& line : {std::string("KW_SET_ONE=2"), std::string("kw_set_one=2")})
    if (text.find(line) != std::string::npos) ++count;
  EXPECT_EQ(count, 1u) << text;

  // Late-bound Clear (200) empties the block.
  DispatchInvoke(*block, 200, DISPATCH_METHOD, {}, nullptr, nullptr);
  EXPECT_EQ(block->PrivateGetEnvironmentVars()->Count(), 0);
}

TEST(CustomActionMessage, ANewMessageHasItsNameAndNoParameters) {
  auto message = std::make_shared<TKWCustomActionMessageImpl>("Ping");
  EXPECT_EQ(message->Get_Name(), "Ping");
  EXPECT_EQ(message->Get_Params(), "");
  DispatchCall(*message, "Set_Params", {Variant("a=1")});
  EXPECT_EQ(VarToStr(DispatchCall(*message, "Get_Params")), "a=1");
}
