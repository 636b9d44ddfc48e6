// The action-context classes: every class id of the library makes an object of its interface
// through the class-factory registry, and the contexts, stores and lists answer scripts by name.
#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Core/Contracts/KW80ActionCtx_TLB.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"
#include "Core/Orvel.Core.Init.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// Makes one plain function per interface, so that its address can stand in the table below. A null
// object answers false.
template <class I>
bool Answers(const std::shared_ptr<IInterface>& obj) {
  return std::dynamic_pointer_cast<I>(obj) != nullptr;
}

// Clsid is a reference, so building the table only binds to the library's constants and does not
// read them before the tests run. Name serves twice: as the trace text and as the last part of the
// programmatic id.
struct TClassCase {
  const char* Name;
  const TGUID& Clsid;
  bool (*AnswersInterface)(const std::shared_ptr<IInterface>&);
};

// Only classes with a row here are covered by the test that walks this table. Two rows may name
// the same interface, as StringsImpl and IteratorItemsImpl do.
const TClassCase kClasses[] = {
    {"StringsImpl", CLASS_StringsImpl, Answers<IStringsObject>},
    {"PropertyImpl", CLASS_PropertyImpl, Answers<IProperty>},
    {"PropertyStoreImpl", CLASS_PropertyStoreImpl, Answers<IPropertyStore>},
    {"CustomActionExecuteContext", CLASS_CustomActionExecuteContext, Answers<ICustomActionExecuteContext>},
    {"CustomActionValidateContext", CLASS_CustomActionValidateContext, Answers<ICustomActionValidateContext>},
    {"Argument", CLASS_Argument, Answers<IArgumentObject>},
    {"CommandLineBuilder", CLASS_CommandLineBuilder, Answers<ICommandLineBuilderObject>},
    {"VariablesList", CLASS_VariablesList, Answers<IVariablesListBuilder>},
    {"IteratorItemsImpl", CLASS_IteratorItemsImpl, Answers<IStringsObject>},
    {"CustomActionDesignTimeContext", CLASS_CustomActionDesignTimeContext, Answers<ICustomActionDesignTimeContext>},
    {"CustomActionMailboxContext", CLASS_CustomActionMailboxContext, Answers<ICustomActionMailboxContext>},
    {"CustomActionMailbox", CLASS_CustomActionMailbox, Answers<ICustomActionMailbox>},
    {"EnvironmentBlock", CLASS_EnvironmentBlock, Answers<ICustomEnvironmentBlockPrivate>},
    {"FileReaderImpl", CLASS_FileReaderImpl, Answers<IFileReader>},
};

class ActionContextClassesTest : public testing::Test {
protected:
  // Runs once before the first test of the suite, not before each one, so changes to the class
  // registry carry over from test to test.
  static void SetUpTestSuite() { InitCore(); }
};

} // namespace

TEST_F(ActionContextClassesTest, EveryClassIdMakesADispatchableObjectOfItsInterface) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.Name);
    auto obj = CreateActionCtxObject(c.Clsid);
    // Ends the whole test on the first class that cannot be made, because the checks below need an
    // object.
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(c.AnswersInterface(obj));
    EXPECT_NE(std::dynamic_pointer_cast<IDispatch>(obj), nullptr);
    // Each call is a new object: two contexts never share what Initialise gave them.
    EXPECT_NE(CreateActionCtxObject(c.Clsid), obj);
    // The same class is reachable by its programmatic id.
    EXPECT_NE(CreateOleObject(std::string("KW80ActionCtx.") + c.Name), nullptr);
  }
}

TEST_F(ActionContextClassesTest, UnknownIdsRaiseTheRegistrysErrors) {
  // A try block is used instead of EXPECT_THROW because the error code matters: a class id and a
  // programmatic id fail with different codes.
  try {
    CreateActionCtxObject(StringToGUID("{00000000-1111-2222-3333-444444444444}"));
    // Without this line, a call that raised nothing would skip the handler and the test would
    // pass.
    FAIL() << "an unknown class id made an object";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG);
  }
  try {
    CreateOleObject("KW80ActionCtx.NoSuchClass");
    FAIL() << "an unknown programmatic id made an object";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), CO_E_CLASSSTRING);
  }
}

TEST_F(ActionContextClassesTest, AnUnregisteredClassStopsItsCreatorUntilRegisteredAgain) {
  // Must be made before the class is unregistered, since afterwards the registry has no way to
  // make one.
  auto saved = CreateActionCtxObject(CLASS_FileReaderImpl);
  TComClassRegistry::Unregister(CLASS_FileReaderImpl);
  EXPECT_THROW(CoFileReaderImpl::Create(), EOleSysError);
  // This factory hands out the saved object every time. Getting that very object back from Create
  // proves that Create asks the registry on each call and keeps no factory of its own. The lambda
  // holds its own pointer, so the object lives as long as the registration.
  TComClassRegistry::Register(CLASS_FileReaderImpl, "KW80ActionCtx.FileReaderImpl",
                              [saved] { return std::static_pointer_cast<IInterface>(saved); });
  EXPECT_EQ(std::static_pointer_cast<IInterface>(CoFileReaderImpl::Create()), saved);
}

TEST_F(ActionContextClassesTest, StoreFindsNamesWithoutCaseAndShowsEntriesToScripts) {
  auto store = CoPropertyStoreImpl::Create();
  auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(store);
  ASSERT_NE(builder, nullptr);
  auto target = builder->AddProperty("Target", 0, Variant("release"));
  // Set on the entry that AddProperty returned and read back through the store below, which shows
  // that both are the same entry.
  target->SetEncrypted(true);
  builder->AddProperty("Verbose", 3, Variant("False"));
  // The XML reader hands over lower-cased names.
  ASSERT_NE(store->ItemByName("target"), nullptr);
  EXPECT_TRUE(store->ItemByName("TARGET")->GetEncrypted());
  // Positions count from 0 in the order of adding: Target is 0 and Verbose is 1. A missing name
  // gives -1.
  EXPECT_EQ(store->IndexOf("verbose"), 1);
  EXPECT_EQ(store->IndexOf("missing"), -1);

  auto disp = std::dynamic_pointer_cast<IDispatch>(store);
  // Scripts can read and write an entry as if it were a property of the store, here too without
  // regard to case.
  EXPECT_EQ(VarToStr(DispatchGet(*disp, "target")), "release");
  DispatchPut(*disp, "Target", Variant("debug"));
  EXPECT_EQ(store->ItemByName("Target")->GetValueAsText(), "debug");
  EXPECT_EQ(VarToStr(DispatchCall(*disp, "GetStringValue", {Variant("TARGET")})), "debug");
  // The stored value is the text "False", which has to be read as a Boolean and not as a non-empty
  // string.
  EXPECT_FALSE(DispatchCall(*disp, "GetBooleanValue", {Variant("Verbose")}).AsBoolean());
  DispatchCall(*disp, "SetBooleanValue", {Variant("Verbose"), Variant(true)});
  EXPECT_TRUE(DispatchCall(*disp, "GetBooleanValue", {Variant("verbose")}).AsBoolean());
  // Unlike IndexOf, which answers -1, asking a script method for the value of a missing name
  // raises.
  EXPECT_THROW(DispatchCall(*disp, "GetValue", {Variant("Missing")}), EOleException);
}

TEST_F(ActionContextClassesTest, StringsTextIsOneEntryALine) {
  auto list = CoIteratorItemsImpl::Create();
  // Both kinds of line end separate entries, so this gives a, b and c. The text read back ends
  // every entry, the last one included, with CR LF: 6 characters go in and 9 come out.
  list->SetText("a\r\nb\nc");
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(list->Item(2), "c");
  EXPECT_EQ(list->GetText(), "a\r\nb\r\nc\r\n");
  auto disp = std::dynamic_pointer_cast<IDispatch>(list);
  DispatchCall(*disp, "Add", {Variant("d")});
  EXPECT_EQ(DispatchGet(*disp, "Count").AsInteger(), 4);
  // Item takes its index as an argument of a property read. Counting from 0, the fourth entry is
  // at 3.
  EXPECT_EQ(VarToStr(DispatchGet(*disp, "Item", {Variant(3)})), "d");
}

TEST_F(ActionContextClassesTest, CommandLineBuilderGivesTheEnginesCommandLine) {
  auto builder = CoCommandLineBuilder::Create();
  auto disp = std::dynamic_pointer_cast<IDispatch>(builder);
  DispatchCall(*disp, "AddArgument", {Variant("-o"), Variant("out dir")});
  // An empty first argument is allowed and adds a bare value such as a file name.
  DispatchCall(*disp, "AddArgument", {Variant(""), Variant("main.c")});
  // The direct call, the late-bound property and the engine's own builder must agree on one text,
  // so quoting is decided in one place.
  EXPECT_EQ(builder->Get_CommandLine(), builder->Builder()->GetAsString());
  EXPECT_EQ(VarToStr(DispatchGet(*disp, "CommandLine")), builder->Get_CommandLine());
  // Looks only for the quoted value, because it holds a space, and leaves open how the option and
  // its value are joined.
  EXPECT_NE(builder->Get_CommandLine().find("\"out dir\""), std::string::npos) << builder->Get_CommandLine();
  EXPECT_NE(builder->Get_CommandLine().find("main.c"), std::string::npos);
}

TEST_F(ActionContextClassesTest, ContextsOfferWhatInitialiseGaveAndForwardTheActionsServices) {
  InitTestActions();
  auto action = MakeObject<TScriptedAction>();
  auto recorder = std::make_shared<TRecordingContext>();
  action->StartAction(recorder);
  auto store = CoPropertyStoreImpl::Create();
  std::dynamic_pointer_cast<IPropertyStoreBuilder>(store)->Add("Shade", 0, Variant("red"));
  // Takes a raw pointer, so the action has to outlive every use of this object and of the context
  // that is given it.
  auto info = std::make_shared<TKWActionInfo>(action.get(), store);

  auto context = CoCustomActionExecuteContext::Create();
  auto builder = std::dynamic_pointer_cast<ICustomActionContextBuilder>(context);
  ASSERT_NE(builder, nullptr);
  // The three null arguments are parts this context goes without; one of them shows up below as a
  // Null PropertySets.
  builder->Initialise(info, store, nullptr, nullptr, nullptr);
  auto disp = std::dynamic_pointer_cast<IDispatch>(context);

  auto props = std::dynamic_pointer_cast<IDispatch>(DispatchGet(*disp, "Properties").AsInterface());
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(VarToStr(DispatchGet(*props, "Shade")), "red");
  EXPECT_TRUE(DispatchGet(*disp, "PropertySets").IsNull());
  // SendLogMessage and the calls after it take effect on the action and its recorder, so the
  // context passes them on to the action it was initialised with.
  DispatchCall(*disp, "SendLogMessage", {Variant("from the context"), Variant(2)});
  DispatchCall(*disp, "SetLogTitle", {Variant("titled")});
  DispatchCall(*disp, "Set_Description", {Variant("described")});
  EXPECT_EQ(action->GetDescription(), "described");
  EXPECT_EQ(VarToStr(DispatchCall(*disp, "Get_Description")), "described");
  bool logged = false;
  // Goes through all lines instead of expecting one at a fixed place, since the other calls may
  // log as well.
  for (const auto& l : recorder->Lines()) logged |= l.Text == "from the context" && l.Tag == TStatusTag::Warning;
  EXPECT_TRUE(logged);
  std::vector<TDispID> ids(1);
  EXPECT_EQ(disp->GetIDsOfNames({"NoSuchService"}, ids), DISP_E_UNKNOWNNAME);

  // Emptied again, the context lets the action go.
  builder->Initialise(nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(context->Get_ActionInfo(), nullptr);
  // The same name worked above. It is unknown now because service names are resolved through the
  // action information, which has been taken away.
  EXPECT_EQ(disp->GetIDsOfNames({"SendLogMessage"}, ids), DISP_E_UNKNOWNNAME);
  action->EndAction(true);
}
