// A .NET-backed action: a native class whose PropertyDefinition attributes make the store its
// .NET object sees, validation through the object, and mail between them.
#include "ClrTestSupport.h"

#include <thread>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetBacked.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Message.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"

using namespace Orvel;
using namespace KWClrTest;

namespace {

using PT = TCustomPropertyType;

// The subclass the tests exercise; OptionsErrors are added during its validation.
class TGreetingAction : public TKWDotNetBackedAction {
  // Goes together with ORVEL_DEFINE_CLASS below, which lists the properties and their attributes.
  ORVEL_CLASS(TGreetingAction, TKWDotNetBackedAction)
public:
  std::string GetAssemblyName() const override { return "SampleActions"; }
  std::string GetDotNetClassName() const override { return "Samples.Backed"; }
  std::string GetGreeting() const { return FGreeting; }
  void SetGreeting(const std::string& v) { FGreeting = v; }
  int GetCount() const { return FCount; }
  void SetCount(int v) { FCount = v; }
  bool GetLoud() const { return FLoud; }
  void SetLoud(bool v) { FLoud = v; }
  // Holds nothing; it is there to be a property without a PropertyDefinition attribute, which the
  // store must leave out.
  std::string GetPlain() const { return {}; }
  void SetPlain(const std::string&) {}
  // Opens the inherited FCanTimeout to the timeout test.
  bool GetCanTimeoutFlag() const { return FCanTimeout; }
  void SetCanTimeoutFlag(bool v) { FCanTimeout = v; }

  std::vector<std::pair<std::string, std::string>> OptionsErrors;

protected:
  // Options errors are accepted only while a validation runs, so they are added here and not by
  // the test. Adding them before the call of the base class puts them ahead of the errors from the
  // .NET object.
  bool DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) override {
    for (const auto& [name, message] : OptionsErrors) AddOptionsValidationError(name, message, name);
    return TKWDotNetBackedAction::DoCustomValidate(context);
  }

private:
  // These initial values are not the defaults that the store shows: Count reads as "3" from its
  // attribute although FCount starts at 0.
  std::string FGreeting;
  int FCount = 0;
  bool FLoud = false;
};

} // namespace

// The order of the Prop calls is the order of the store: Greeting, Count, Loud. Moving one breaks
// the test that reads the items by index.
ORVEL_DEFINE_CLASS(TGreetingAction, b) {
  using T = TGreetingAction;
  b.Prop("Greeting", &T::GetGreeting, &T::SetGreeting)
      .Attr<PropertyDefinitionAttribute>(PT::ptString, "hello", "What to say", "Text", "Salutation");
  b.Prop("Plain", &T::GetPlain, &T::SetPlain);
  b.Prop("Count", &T::GetCount, &T::SetCount).Attr<PropertyDefinitionAttribute>(PT::ptInteger, "3");
  // The two flags at the end make the property both hidden and read-only.
  b.Prop("Loud", &T::GetLoud, &T::SetLoud)
      .Attr<PropertyDefinitionAttribute>(PT::ptBoolean, "False", "", "", "", "", TKWStringPropertySubtype::stDefault, true, true);
}

namespace {

class DotNetBackedTest : public testing::Test {
protected:
  // The macro skips or fails by returning, so it needs a void function. Skipping in SetUp keeps
  // the test body from running.
  void SetUp() override { KW_REQUIRE_CLR(); }
  static std::vector<std::string> Validate(TGreetingAction& action, bool& valid) {
    auto record = std::make_shared<TKWActionValidationError>("id", "desc", "list", "Default", 0);
    valid = action.Validate(record);
    std::vector<std::string> lines;
    for (int i = 0; i < record->GetErrors().Count(); ++i) lines.push_back(record->GetErrors()[i]);
    return lines;
  }
};

} // namespace

TEST_F(DotNetBackedTest, TheStoreFollowsThePropertyDefinitionAttributes) {
  auto action = MakeObject<TGreetingAction>();
  auto store = action->GetPropertyStore();
  // Stops here on a wrong count, because the loop below reads three items.
  ASSERT_EQ(store->Count(), 3) << "Plain has no attribute";
  const struct {
    const char* Name;
    // The expected codes are those of ptString (0), ptInteger (2) and ptBoolean (3).
    int Type;
    const char* Default;
    bool Hidden;
  } expected[] = {{"Greeting", 0, "hello", false}, {"Count", 2, "3", false}, {"Loud", 3, "False", true}};
  for (int i = 0; i < 3; ++i) {
    auto p = store->Item(i);
    EXPECT_EQ(p->Name(), expected[i].Name);
    EXPECT_EQ(p->TypeCode(), expected[i].Type) << p->Name();
    EXPECT_EQ(p->GetValueAsText(), expected[i].Default) << p->Name();
    EXPECT_EQ(p->GetIsHidden(), expected[i].Hidden) << p->Name();
    // Hidden serves for both checks, as the two flags agree in all three properties.
    EXPECT_EQ(p->GetIsReadOnly(), expected[i].Hidden) << p->Name();
  }
  // The lower-case name must find "Greeting" too.
  auto greeting = store->ItemByName("greeting");
  EXPECT_EQ(greeting->GetDescription(), "What to say");
  EXPECT_EQ(greeting->GetCategory(), "Text");
  EXPECT_EQ(greeting->GetAlias(), "Salutation");
}

TEST_F(DotNetBackedTest, ValidationGoesThroughTheObjectAndKeepsOnlyItsOwnErrors) {
  auto action = MakeObject<TGreetingAction>();
  // Outside a validation there is no record to take a message. Both calls must be without effect,
  // also on the validation that follows.
  action->AddValidationErrorMessage("Early", "dropped: no validation runs");
  action->AddOptionsValidationError("Early", "dropped too", "Early");
  bool valid = false;
  EXPECT_EQ(Validate(*action, valid), std::vector<std::string>{});
  EXPECT_TRUE(valid) << "the default greeting";

  action->GetPropertyStore()->ItemByName("Greeting")->SetValueAsText("");
  // A name that already contains "options" in any case is kept as it is. "  Build  " does not, so
  // it is trimmed and completed to "Build Options".
  action->OptionsErrors = {{"Build options", "a"}, {"  Build  ", "b"}, {"DEPLOY OPTIONS page", "c"}};
  // The lines of the subclass come first and the object's own complaint about the empty greeting
  // last.
  EXPECT_EQ(Validate(*action, valid),
            (std::vector<std::string>{"Build options=a", "Build Options=b", "DEPLOY OPTIONS page=c", "Greeting=Say something"}));
  EXPECT_FALSE(valid);
}

TEST_F(DotNetBackedTest, MailThatTheObjectPostsReachesTheHandler) {
  auto action = MakeObject<TGreetingAction>();
  std::vector<std::string> received;
  std::thread::id on;
  action->SetOnReceivedActionMail([&](const std::shared_ptr<ICustomActionMessage>& message, TKWDotNetBackedAction& from) {
    EXPECT_EQ(&from, action.get());
    received.push_back(message->Get_Name() + ": " + message->Get_Params());
    on = std::this_thread::get_id();
  });
  auto ping = std::make_shared<TKWCustomActionMessageImpl>("ping");
  ping->Set_Params("hi");
  action->SendToAll(ping);
  // The reply joins the "hi" of the ping with the object's Greeting, still the default "hello". It
  // is read without a wait or a lock, so the handler must be done when SendToAll returns.
  EXPECT_EQ(received, std::vector<std::string>{"reply: hi back from hello"});
  // Means something only together with the check above: if the handler had not run, on would be a
  // default ID, which equals that of no running thread.
  EXPECT_NE(on, std::this_thread::get_id()) << "the handler runs on the sender's thread";

  action->SetOnReceivedActionMail(nullptr);
  action->SendToAll(ping);
  EXPECT_EQ(received.size(), 1u) << "without a handler nothing is called";
}

TEST_F(DotNetBackedTest, TheTimeoutNeedsAnActionThatCanTimeOut) {
  auto action = MakeObject<TGreetingAction>();
  // The request is kept although the getter still says false. Once the action can time out, the
  // getter gives true without a second call of the setter.
  action->SetEnableTimeout(true);
  EXPECT_FALSE(action->GetEnableTimeout());
  action->SetCanTimeoutFlag(true);
  EXPECT_TRUE(action->GetEnableTimeout());
}
