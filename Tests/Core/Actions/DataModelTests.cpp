/*
 * Checks the action data model in memory: what an action stores and reads back, how its IDs,
 * descriptions and namespaces behave, and how it reports messages, validation errors and
 * breakpoints. Write turns an action into a tree of stored nodes and ReadNode builds a new action
 * from it, so most storage tests compare an action with its own copy. The fixture registers the
 * test actions before each test, and the message tests also start an action on a recording
 * context, whose lines and events they then compare. Validation fills a list while walking the
 * action tree; breakpoints are evaluated on their own, without an action running.
 */
#include <gtest/gtest.h>

#include "Support/StoredTree.h"

#include "ActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.GroupAction.h"
#include "Core/Actions/Orvel.Core.Actions.BreakPoint.h"
#include "Core/Actions/Orvel.Core.Actions.FlowControlBase.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Project/Formats/Orvel.Core.Serialization.DSL.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// An action with a property of every stored kind.
class TAllKindsAction : public TKWAction {
  ORVEL_CLASS(TAllKindsAction, TKWAction)
public:
  // FText also feeds the automatic description, so a test can change that description by changing
  // a setting.
  std::string FText, FSecret, FScript;
  int FCount = 0;
  int64_t FBig = 0;
  double FRatio = 0;
  double FWhen = 0;
  bool FFlag = false;
  TMessageGroupType FKind = gtMessages;
  TSet<TScriptType> FTypes;
  TStringList FLines;
  std::string GetFormattedDescription() const override { return "All kinds of " + FText; }
};
// The names given here are the ones stored, and they may differ from the members: FSecret is
// stored as CertPassword. A field left out here would not be written at all.
ORVEL_DEFINE_CLASS(TAllKindsAction, b) {
  KWActionInfo(b, "All Kinds");
  b.ClassAttr<SerializeAsAttribute>("action.test.allkinds");
  b.Prop("Text", &TAllKindsAction::FText);
  b.Prop("CertPassword", &TAllKindsAction::FSecret).Attr<SerializeEncryptedAttribute>();
  b.Script("Body", &TAllKindsAction::FScript);
  b.Prop("Count", &TAllKindsAction::FCount);
  b.Prop("Big", &TAllKindsAction::FBig);
  b.Prop("Ratio", &TAllKindsAction::FRatio);
  b.DateTime("When", &TAllKindsAction::FWhen);
  b.Prop("Flag", &TAllKindsAction::FFlag);
  b.Prop("Kind", &TAllKindsAction::FKind);
  b.Prop("Types", &TAllKindsAction::FTypes);
  b.Strings("Lines", &TAllKindsAction::FLines);
}

// A small in-memory format: what WriteObject hands to a sink, read back as a reader would.
using KWTest::TStoredNode;
const TPropertyCryptFunc kEncrypt = [](const std::string& t, const std::string&) { return "enc:" + t; };
// Cuts off the four characters of "enc:". It must get a text made by kEncrypt, as substr raises
// for one shorter than four characters.
const TPropertyCryptFunc kDecrypt = [](const std::string& t, const std::string&) { return t.substr(4); };

// Builds a new object from the node and its children. The parent is null for the top of a tree.
std::shared_ptr<TSerializableObject> ReadNode(const TStoredNode& node, const std::shared_ptr<ISerializable>& parent) {
  return KWTest::ReadStored(node, parent, nullptr, kDecrypt);
}
TStoredNode Write(const std::shared_ptr<ISerializable>& obj) { return KWTest::WriteStored(obj, kEncrypt); }
// Looks at the node's own properties, by exact name; the nodes of children are not searched.
bool HasProp(const TStoredNode& n, const std::string& name) {
  for (const auto& p : n.Props)
    if (p.first == name) return true;
  return false;
}

class DataModelTest : public testing::Test {
protected:
  void SetUp() override {
    // Must run before anything is read back, because the reader finds classes by their registered
    // names.
    InitTestActions();
    RegisterAction<TAllKindsAction>("Tests");
  }
};

TEST_F(DataModelTest, EveryPropertyKindRoundTripsThroughTheWritersWalk) {
  auto a = MakeObject<TAllKindsAction>();
  a->FText = "x";
  a->FSecret = "s3cret";
  // The line break inside the text must survive as it is; the copy is compared with this exact
  // string.
  a->FScript = "line1\r\nline2";
  a->FCount = -7;
  // 2 to the power of 40 does not fit in 32 bits, so a value narrowed on its way through the text
  // would show.
  a->FBig = 1LL << 40;
  a->FRatio = 2.5;
  // The fraction .25 is exact in binary, so the comparison does not depend on rounding in the
  // stored text.
  a->FWhen = 45000.25;
  a->FFlag = true;
  a->FKind = gtConsole;
  a->FTypes = {stFunction};
  a->FLines.SetText("a\r\nb");
  a->SetMaxRetryAttempts(2);
  a->SetEnabled(false);
  // One of the action's five scripts gets a text; the other four stay empty and must not be
  // stored.
  a->GetScriptByName("OnRetry")->SetScript("AllowRetry = false;");
  auto child = MakeObject<TScriptedAction>();
  child->SetParent(a);

  TStoredNode stored = Write(a);
  EXPECT_FALSE(HasProp(stored, "Description")) << "an automatic description is not stored";
  for (const auto& p : stored.Props) {
    if (p.first == "CertPassword") {
      EXPECT_EQ(p.second, "enc:s3cret");
    }
  }
  // Child actions and event scripts are both stored as child nodes. Body is a property, although
  // it holds a script, and adds no node.
  ASSERT_EQ(stored.Children.size(), 2u) << "the child action and the one script with text";

  auto back = std::dynamic_pointer_cast<TAllKindsAction>(ReadNode(stored, nullptr));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetObjectID(), a->GetObjectID());
  // A new action's original ID is its own ID, and reading sets it from the stored one.
  EXPECT_EQ(back->GetOriginalActionID(), a->GetObjectID());
  EXPECT_EQ(back->FSecret, "s3cret");
  EXPECT_EQ(back->FScript, a->FScript);
  EXPECT_EQ(back->FCount, -7);
  EXPECT_EQ(back->FBig, 1LL << 40);
  EXPECT_DOUBLE_EQ(back->FRatio, 2.5);
  EXPECT_DOUBLE_EQ(back->FWhen, 45000.25);
  EXPECT_TRUE(back->FFlag);
  EXPECT_EQ(back->FKind, gtConsole);
  EXPECT_TRUE(back->FTypes.Contains(stFunction));
  EXPECT_EQ(back->FLines.Text(), a->FLines.Text());
  EXPECT_EQ(back->GetMaxRetryAttempts(), 2u);
  EXPECT_FALSE(back->GetEnabled());
  // The node had two children, but one was the script: scripts are attached to the action and do
  // not count as child actions.
  EXPECT_EQ(back->GetChildActionCount(), 1);
  // The read script replaced the empty one in place and got its parameters from the file rules.
  ASSERT_EQ(back->GetScriptCount(), 5);
  // OnRetry is the last of the five scripts, hence index 4.
  EXPECT_EQ(back->GetScript(4)->GetScript(), "AllowRetry = false;");
  EXPECT_EQ(back->GetScript(4)->GetParams()->GetParamByName("AllowRetry")->GetTypeInfo(), "Boolean");
}

TEST_F(DataModelTest, DescriptionAndLogTitleAreStoredOnlyWhenCustom) {
  auto a = MakeObject<TAllKindsAction>();
  a->FText = "files";
  // This equals the automatic text apart from case. It therefore counts as not customised: it is
  // not stored, and GetDescription goes on answering the automatic text.
  a->SetDescription("ALL KINDS OF FILES");
  EXPECT_FALSE(HasProp(Write(a), "Description"));
  EXPECT_EQ(a->GetDescription(), "All kinds of files") << "it keeps following the settings";
  a->SetDescription("Mine");
  EXPECT_TRUE(HasProp(Write(a), "Description"));

  // A log title equal to the description is not stored. Unlike the description, it is compared
  // with regard to case, so "MINE" against "Mine" is a title of its own.
  a->SetActionLogTitle("Mine");
  EXPECT_FALSE(HasProp(Write(a), "ActionLogTitle"));
  a->SetActionLogTitle("MINE");
  EXPECT_TRUE(HasProp(Write(a), "ActionLogTitle"));
}

// The properties most actions leave empty are kept apart until one is set: set, they are stored
// and read back; set back to empty, they read and store as never set.
TEST_F(DataModelTest, SeldomSetPropertiesRoundTripAndClear) {
  auto a = MakeObject<TAllKindsAction>();
  // Reading a property that was never set must give its empty value, though nothing has been kept
  // for it yet.
  EXPECT_EQ(a->GetActionComment(), "");
  EXPECT_EQ(a->GetLogToVariable(), "");
  EXPECT_FALSE(a->GetImpersonateUser());
  a->SetActionComment("why");
  a->SetLogToVariable("OUTPUT");
  a->SetImpersonateUser(true);
  a->SetImpersonateUserName("builder");
  a->SetImpersonateUserPassword("pa55word");
  auto back = std::dynamic_pointer_cast<TAllKindsAction>(ReadNode(Write(a), nullptr));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetActionComment(), "why");
  EXPECT_EQ(back->GetLogToVariable(), "OUTPUT");
  // Run-as settings are stored only by actions that can impersonate: this one keeps them in
  // memory, and the copy read back has none of them.
  EXPECT_TRUE(a->GetImpersonateUser());
  EXPECT_FALSE(back->GetImpersonateUser());
  EXPECT_EQ(back->GetImpersonateUserName(), "");
  EXPECT_EQ(back->GetImpersonateUserPassword(), "");

  // Clearing is checked on the copy, whose values came from the reader and not from this test's
  // setters.
  back->SetActionComment("");
  back->SetLogToVariable("");
  EXPECT_EQ(back->GetActionComment(), "");
  EXPECT_EQ(back->GetLogToVariable(), "");
  // With no title of its own, the action answers its description as the log title.
  EXPECT_EQ(back->GetActionLogTitle(), back->GetDescription());
  for (const char* name : {"ActionComment", "LogToVariable", "ActionLogTitle"}) EXPECT_FALSE(HasProp(Write(back), name)) << name;
}

// IDs the engine makes are kept as GUIDs and others as texts: every ID reads back byte for byte,
// and the original ID follows the ID until the ID is reset or set apart from it.
TEST_F(DataModelTest, IDsKeepTheirTextAndTheOriginalIDOutlivesAReset) {
  // The first text is the form the engine makes. The next three are near misses, with lower case,
  // no braces, or blanks for dashes: turning them into a GUID and back would change the text, so
  // they must be kept as texts.
  for (const std::string id : {"{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}", "{0a1b2c3d-4e5f-4061-8293-a4b5c6d7e8f9}",
                               "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9", "{0A1B2C3D 4E5F 4061 8293 A4B5C6D7E8F9}", "step-1", ""}) {
    auto a = MakeObject<TAllKindsAction>();
    a->SetID(id);
    EXPECT_EQ(a->GetObjectID(), id);
    if (id.empty()) continue; // an empty ID is not stored
    auto back = std::dynamic_pointer_cast<TAllKindsAction>(ReadNode(Write(a), nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetObjectID(), id);
    EXPECT_EQ(back->GetOriginalActionID(), id) << "read: the original is the stored ID";
  }

  auto a = MakeObject<TAllKindsAction>();
  const std::string made = a->GetObjectID();
  // 32 hexadecimal digits, 4 dashes and 2 braces.
  EXPECT_EQ(made.size(), 38u);
  EXPECT_EQ(a->GetOriginalActionID(), made);
  // ResetID gives the action a new ID but remembers where it came from, so that RestoreID can
  // bring the first one back.
  a->ResetID();
  const std::string reset = a->GetObjectID();
  EXPECT_NE(reset, made);
  EXPECT_EQ(a->GetOriginalActionID(), made);
  a->SetID("other");
  EXPECT_EQ(a->GetOriginalActionID(), made) << "setting the ID keeps the original";
  a->RestoreID();
  EXPECT_EQ(a->GetObjectID(), made);
  // Unlike ResetID, this renews the ID and makes the original follow it, even when the original
  // was set by hand, as the last check shows.
  a->ResetAllIDs();
  EXPECT_NE(a->GetObjectID(), made);
  EXPECT_EQ(a->GetOriginalActionID(), a->GetObjectID());
  a->SetOriginalActionID("first");
  a->ResetAllIDs();
  EXPECT_EQ(a->GetOriginalActionID(), a->GetObjectID());
}

TEST_F(DataModelTest, AReadDescriptionStaysAsItWasStored) {
  // The description comes before the settings in a file. Compared with the text of the settings
  // read so far, "All kinds of " matched the defaults and was dropped: the action lost it.
  for (const std::string description : {"All kinds of ", "Mine"}) {
    // The description comes first on purpose. While it is read, text is still empty and the
    // automatic description is "All kinds of ", the same as the first value tried.
    const std::string text = "project\r\nbegin\r\n  description = \"" + description + "\"\r\n  text = files\r\nend\r\n";
    auto back = std::dynamic_pointer_cast<TAllKindsAction>(TDSLReader(&TAllKindsAction::StaticClassInfo()).LoadFromText(text));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetDescription(), description);
    // By now the automatic description is "All kinds of files", so both stored texts differ from
    // it and must be written again.
    EXPECT_TRUE(HasProp(Write(back), "Description")) << description;
  }
}

TEST_F(DataModelTest, ScriptEventsAndClassLevelAnswers) {
  auto a = MakeObject<TScriptedAction>();
  std::vector<std::string> names;
  for (int i = 0; i < a->GetScriptCount(); ++i) {
    names.push_back(a->GetScript(i)->GetName());
    EXPECT_EQ(a->GetScript(i)->GetScriptLanguage(), "JavaScript");
  }
  // Other tests rely on this order, as they reach OnRetry by its index 4.
  EXPECT_EQ(names, (std::vector<std::string>{"Condition", "BeforeAction", "AfterAction", "OnStatusMessage", "OnRetry"}));
  EXPECT_EQ(MakeObject<TCommentLikeAction>()->GetScriptCount(), 1);
  EXPECT_EQ(a->GetActionName(), "Scripted Action");
  EXPECT_EQ(MakeObject<TKWAction>()->GetActionName(), "KilnworthAction");
  // The action's name is "Scripted Action"; the lower-case search shows that classes are found
  // without regard to case.
  EXPECT_EQ(ActionService()->FindActionClass("scripted action"), &TScriptedAction::StaticClassInfo());
  EXPECT_EQ(a->GetActionPackage(), "Core");
  EXPECT_EQ(a->GetImageIndex(), -1);
}

TEST_F(DataModelTest, DynamicPropertiesMustExist) {
  auto a = MakeObject<TScriptedAction>();
  // Caught by hand because the message is compared too; FAIL covers the case that nothing is
  // raised.
  try {
    a->RegisterDynamicProperty("Nope");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot register dynamic property Nope. Property does not exist.");
  }
  EXPECT_NO_THROW(a->RegisterDynamicProperty("ActionComment"));
}

TEST_F(DataModelTest, RootActionStoresNoIDAndReadsTheOldName) {
  auto root = MakeObject<TRootAction>();
  auto stored = Write(root);
  EXPECT_EQ(stored.Type, "rootaction");
  EXPECT_FALSE(HasProp(stored, "ID"));
  // Files may name the root's class "TKWAction", which must lead to the root action and not to the
  // plain action class.
  EXPECT_EQ(TSerializationRegistry::FindClassByClassName("TKWAction"), &TRootAction::StaticClassInfo());

  // The namespace is held weakly: once released the project's (none here) is answered.
  auto ns = NewVariableNamespace();
  root->SetVariableNameSpace(ns);
  EXPECT_EQ(root->GetVariableNameSpace(), ns);
  // This was the last strong reference. If the root held one of its own, the namespace would still
  // be answered below.
  ns.reset();
  EXPECT_EQ(root->GetVariableNameSpace(), nullptr);
}

// A namespace given to the root reaches every group below it, also behind plain actions and
// again on a second change, when the classes that own no namespace have been seen.
TEST_F(DataModelTest, RootNamespaceReachesEveryGroupBelowIt) {
  // Builds root > (action, group > (action, inner group)). The plain actions own no namespace and
  // come before the groups, so a walk that ended at one of them would miss what follows.
  auto root = MakeObject<TRootAction>();
  MakeObject<TScriptedAction>()->SetParent(root);
  auto group = MakeObject<TGroupAction>();
  group->SetParent(root);
  MakeObject<TScriptedAction>()->SetParent(group);
  auto inner = MakeObject<TGroupAction>();
  inner->SetParent(group);
  // The second round gives the root a new namespace once the first walk has seen every class here,
  // so anything remembered about the classes must not cut the walk short.
  for (int round = 0; round < 2; ++round) {
    auto ns = NewVariableNamespace();
    root->SetVariableNameSpace(ns);
    EXPECT_EQ(group->GetVariableNameSpace()->GetParentNamespace(), ns) << round;
    // The inner group hangs on the outer group's namespace, not directly on the root's; names are
    // looked up one level at a time.
    EXPECT_EQ(inner->GetVariableNameSpace()->GetParentNamespace(), group->GetVariableNameSpace()) << round;
  }
}

TEST_F(DataModelTest, FlowControlActionsHideTheRetryProperties) {
  TStringList hidden;
  MakeObject<TKWFlowControlAction>()->GetHiddenProperties(hidden);
  // Counted from the end, because the class adds the retry names after those already in the list.
  // IgnoreFailure may stand anywhere.
  EXPECT_EQ(hidden[hidden.Count() - 3], "MaxRetryAttempts");
  EXPECT_EQ(hidden[hidden.Count() - 1], "RetryPauseInterval");
  EXPECT_GE(hidden.IndexOf("IgnoreFailure"), 0);
}

// ---- Messages --------------------------------------------------------------------------------

class MessagesTest : public DataModelTest {
protected:
  void SetUp() override {
    DataModelTest::SetUp();
    // Messages reach the context only through a started action, so every test here begins with a
    // running one.
    Action->StartAction(Context);
  }
  std::shared_ptr<TRecordingContext> Context = std::make_shared<TRecordingContext>();
  // Made together with the fixture, before SetUp runs, so creating it must not depend on the
  // registrations made there.
  std::shared_ptr<TAllKindsAction> Action = MakeObject<TAllKindsAction>();
};

TEST_F(MessagesTest, SuppressedErrorsCountButAreNotLogged) {
  // Suppressing stops the lines on their way to the log, but the count and the error text are
  // still kept for whoever asks the action later.
  Action->SetSuppressStatusMessages(true);
  Action->SendMessage("bad", TStatusTag::Error);
  Action->SendMessage("worse", TStatusTag::Error);
  EXPECT_EQ(Action->GetErrorCount(), 2);
  EXPECT_EQ(Action->GetErrors(), "bad\r\nworse");
  EXPECT_TRUE(Context->Lines().empty());
}

// A passed action lets go of its output and the next action on the thread takes over its
// storage: the next one's failure names its own lines only.
TEST_F(MessagesTest, AFailureReasonHoldsOnlyTheFailingActionsOwnOutput) {
  for (const char* line : {"first", "second error", "third", "fourth error"})
    Action->SendMessage(line, TStatusTag::Information);
  // Ending as passed is what releases the collected lines. Two of them name an error and would
  // show up in the next action's reason if its storage were not emptied.
  Action->EndAction(true);
  auto next = MakeObject<TAllKindsAction>();
  next->StartAction(Context);
  next->SendMessage("only line", TStatusTag::Information);
  // No line names an error, so the last lines are used as they are. Once one does, it alone is the
  // reason and "only line" drops out.
  EXPECT_EQ(next->GetFailureReason(), "only line");
  next->SendMessage("it broke: error 5", TStatusTag::Information);
  EXPECT_EQ(next->GetFailureReason(), "it broke: error 5") << "the line naming an error, not the passed action's";
  next->EndAction(false);
}

// The failure reason is the last three lines naming an error, else the last three lines, each
// line of a message on its own, trimmed, blank ones left out; a long listing keeps its tail.
TEST_F(MessagesTest, AFailureReasonTakesTheLastLinesOfItsMessages) {
  std::string plain, listing;
  for (int i = 0; i < 2000; ++i) {
    plain += "file" + std::to_string(i) + "\r\n";
    listing += "file" + std::to_string(i) + (i == 700 ? " ERROR one" : "") + "\r\n";
  }
  // Four error candidates near the end, with "err or" among them as one that does not count, so
  // that just the last three true ones are kept and the early "ERROR one" falls out.
  const std::string longErrors = listing + "an Error two\r\n  err or\r\nthe error three  \r\nerrors four and error\r\nlast";
  // CR, LF and CRLF each end a line: "a\r\n\r\n  b  \nc\rd" is a, b, c, d, and the last three
  // remain. A word is never joined across lines or messages, so "erro" and "r" name no error. "2
  // Errors" counts, while "-Werror", "UnixError" and "error_code" do not. In the long line the
  // text before the u's takes 25 bytes, so 275 of them fit into 300, and the three bytes of the
  // ellipsis come on top.
  const struct {
    std::vector<std::string> Messages;
    std::string Reason;
  } cases[] = {
      {{"a\r\n\r\n  b  \nc\rd"}, "b\r\nc\r\nd"},
      {{"one", "two\n\n"}, "one\r\ntwo"},
      {{plain}, "file1997\r\nfile1998\r\nfile1999"},
      {{listing, "tail"}, "file700 ERROR one"},
      {{longErrors}, "an Error two\r\nthe error three\r\nerrors four and error"},
      {{"x error", "y\nz", "errorerror once"}, "x error"},
      {{"erro\nr", "rror", "e r r o r"}, "r\r\nrror\r\ne r r o r"},
      {{"  \t ", "\r\n"}, ""},
      {{"short error", "e1 error", "e2 error", "e3 error"}, "e1 error\r\ne2 error\r\ne3 error"},
      {{"x.c:1: ERROR: no such thing", "eerror after a false start", "at the very end: eRRoR", "err or"},
       "x.c:1: ERROR: no such thing\r\nat the very end: eRRoR"},
      // "error" inside a longer word names no error; each line kept is cut at 300 bytes.
      {{"gcc -Wall -Werror -o lib.o lib.c", "lib.c:39:18: error: expected declaration specifiers", "make: *** [lib.o] Error 1"},
       "lib.c:39:18: error: expected declaration specifiers\r\nmake: *** [lib.o] Error 1"},
      {{"mcs Unix/UnixError.cs error_code.cs", "Build FAILED."}, "mcs Unix/UnixError.cs error_code.cs\r\nBuild FAILED."},
      {{"x.cs(3,1): error CS1525: " + std::string(400, 'u'), "2 Errors"},
       "x.cs(3,1): error CS1525: " + std::string(300 - 25, 'u') + "\xE2\x80\xA6\r\n2 Errors"},
      {{"\xC3\x84RROR", "erro"}, "\xC3\x84RROR\r\nerro"}, // only A-Z fold
  };
  for (const auto& c : cases) {
    // Each case needs an action of its own, as the reason is taken from everything the action has
    // sent since it started.
    auto action = MakeObject<TAllKindsAction>();
    action->StartAction(Context);
    for (const auto& m : c.Messages) action->SendMessage(m, TStatusTag::Information);
    EXPECT_EQ(action->GetFailureReason(), c.Reason) << c.Messages.front().substr(0, 40);
    action->EndAction(false);
  }
}

TEST_F(MessagesTest, GroupsTakeOnTheWorstLevelInside) {
  Action->StartMessageGroup("outer", gtMessages, TStatusTag::Information);
  Action->StartMessageGroup("inner", gtMessages, TStatusTag::Information);
  Action->SendMessage("careful", TStatusTag::Warning);
  Action->EndMessageGroup();
  Action->EndMessageGroup();
  // Both groups start as Information. The warning was sent in the inner one, and closing that
  // passes the level on, so the outer group ends as Warning too.
  EXPECT_EQ(Context->Events(), (std::vector<std::string>{"start outer Information", "start inner Information", "end Warning",
                                                         "end Warning"}));
  EXPECT_FALSE(Action->IsInMessageGroup());
}

TEST_F(MessagesTest, ProgressIsStoredClampedAndPassedOnAsGiven) {
  // 150 is passed on as given but stored as 100. The two calls with 100 and no text then change
  // nothing and are dropped, while "half" is passed on both times: a call with a text is not
  // dropped for an equal value.
  Action->SendProgress("", 150);
  Action->SendProgress("", 100);
  Action->SendProgress("", 100);
  Action->SendProgress("half", 50);
  Action->SendProgress("half", 50);
  EXPECT_EQ(Context->Events(), (std::vector<std::string>{"progress  150", "progress half 50", "progress half 50"}));
}

TEST_F(MessagesTest, TheStatusMessageScriptCanChangeTheLevel) {
  Action->GetScriptByName("OnStatusMessage")->SetScript("StatusMessage.StatusTag = 3;");
  // The hook plays the script engine: it is called with the action and the script's name, and does
  // by hand what the script text above says.
  Context->OnExecuteScript = [&](const std::shared_ptr<IKWAction>& a, const std::string& name, Variant&) {
    // As the script does: through the message's script object.
    auto msg = a->GetScriptByName(name)->GetParams()->GetParamByName("StatusMessage")->GetValue().AsInterface();
    auto script = std::dynamic_pointer_cast<IDispatch>(msg);
    if (!script) return false;
    // Goes through IDispatch, as a script would, so the check covers the property's late-bound
    // name as well as its effect.
    DispatchPut(*script, "StatusTag", Variant(static_cast<int>(TStatusTag::Error)));
    return true;
  };
  Action->Echo("hello");
  ASSERT_EQ(Context->Lines().size(), 1u);
  EXPECT_EQ(Context->Lines()[0].Tag, TStatusTag::Error);
  // The level set by the script decides how the line is logged, but the line was sent as no error
  // and does not add to the count.
  EXPECT_EQ(Action->GetErrorCount(), 0);
}

TEST_F(MessagesTest, PropertyLoggingCutsLongValuesAndMasksSecrets) {
  // Mended: a property stored encrypted is never logged in clear.
  Action->FText = std::string(60, 'x');
  Action->FSecret = "s3cret";
  Action->SetActionComment("two\r\nlines");
  Action->SetLogActionProperties(true);
  Action->DoLogActionProperties();
  auto texts = Context->Texts();
  auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
  // The text has 60 characters: the first 50 are logged, followed by three dots.
  EXPECT_TRUE(has("Text = " + std::string(50, 'x') + "..."));
  EXPECT_TRUE(has("CertPassword = *****"));
  // CR and LF each become a blank, hence two of them between the words; a logged property stays on
  // one line.
  EXPECT_TRUE(has("ActionComment = two  lines"));
  // Searches every line, so the secret may not slip out under another property either.
  for (const auto& t : texts) EXPECT_EQ(t.find("s3cret"), std::string::npos);
  EXPECT_FALSE(has("NodeCollapsed = false")) << "not stored";
  EXPECT_EQ(Context->Events().front(), "start Action Properties Information");
}

TEST_F(MessagesTest, TryExpandReportsEmptyValues) {
  auto root = MakeObject<TRootAction>();
  auto ns = NewVariableNamespace();
  // The action finds its namespace through its parent, so the root must have one before anything
  // is expanded.
  root->SetVariableNameSpace(ns);
  Action->SetParent(root);
  // A start value that is neither result, so that the check below proves the call emptied it.
  std::string out = "unchanged";
  EXPECT_FALSE(Action->TryExpandExpression("FileName", "", out, true));
  EXPECT_EQ(out, "");
  EXPECT_EQ(Context->Lines().back().Text, "FileName is empty");
  EXPECT_TRUE(Action->TryExpandExpression("FileName", "a.txt", out, true));
  EXPECT_EQ(out, "a.txt");
}

// ---- Validation ------------------------------------------------------------------------------

class TFailingAction : public TScriptedAction {
  ORVEL_CLASS(TFailingAction, TScriptedAction)
public:
  // Fails with one fixed reason, so tests can count entries and know their text.
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override {
    error->AddError("Source", "Source is empty");
    return false;
  }
};
ORVEL_DEFINE_CLASS(TFailingAction, b) { (void)b; }

TEST_F(DataModelTest, ValidationKeepsOnlyActionsWithProblems) {
  auto list = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  list->SetActionList("{L1}", "Main");
  auto parent = MakeObject<TFailingAction>();
  // These two fail like their parent, giving three entries. The scripted action passes and the
  // disabled one is not validated, so neither adds any.
  for (int i = 0; i < 2; ++i) MakeObject<TFailingAction>()->SetParent(parent);
  MakeObject<TScriptedAction>()->SetParent(parent);
  auto disabled = MakeObject<TFailingAction>();
  disabled->SetEnabled(false);
  disabled->SetParent(parent);
  EXPECT_FALSE(parent->InternalValidate(nullptr, list, true));
  ASSERT_EQ(list->GetErrorCount(), 3);
  auto first = list->GetValidationErrors(0);
  EXPECT_EQ(first->GetActionID(), parent->GetObjectID());
  EXPECT_EQ(first->GetActionListName(), "Main");
  // An error is kept as Name=text, built from the two arguments of AddError.
  EXPECT_EQ(first->GetErrors()[0], "Source=Source is empty");
  EXPECT_EQ(first->GetErrorOption(0), "");
  // An index outside the list, on either side, answers null instead of raising.
  EXPECT_EQ(list->GetValidationErrors(-1), nullptr);
  EXPECT_EQ(list->GetValidationErrors(3), nullptr);
  EXPECT_NE(TCoreIoC::Resolve<IKWActionValidateErrorList>(), list) << "a new list each time";
}

// Validates as its test says.
class TJudgedAction : public TScriptedAction {
  ORVEL_CLASS(TJudgedAction, TScriptedAction)
public:
  // Must be set before the action is validated: calling an empty std::function raises
  // std::bad_function_call.
  std::function<bool(const std::shared_ptr<IKWActionValidationError>&)> Judge;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override { return Judge(error); }
};
ORVEL_DEFINE_CLASS(TJudgedAction, b) { (void)b; }

// An entry stays for each action that fails, with or without a reason, and for one whose
// validation raises; one that passes leaves none, also when it looked at its texts. Entries keep
// the order of the actions, a parent's before its children's.
TEST_F(DataModelTest, ValidationEntryForEachOutcome) {
  using TJudge = std::function<bool(const std::shared_ptr<IKWActionValidationError>&)>;
  struct Case {
    const char* name;
    TJudge judge;
    // The entries expected for the judged parent alone, 0 or 1. Its child always fails and adds
    // one more.
    int entries;
    // The whole error list as one text, each line closed by CRLF. A raised Exception is entered
    // without a name, hence "=no way".
    const char* texts;
  };
  const Case cases[] = {
      {"passes", [](const auto&) { return true; }, 0, ""},
      {"counts its texts and passes", [](const auto& e) { return e->GetErrors().Count() == 0; }, 0, ""},
      {"fails without a reason", [](const auto&) { return false; }, 1, ""},
      {"fails with a reason",
       [](const auto& e) {
         e->AddError("Source", "Source is empty");
         return false;
       },
       1, "Source=Source is empty\r\n"},
      {"raises", [](const auto&) -> bool { throw Exception("no way"); }, 1, "=no way\r\n"},
      {"adds a reason and passes",
       [](const auto& e) {
         e->AddError("Note", "only a note");
         return true;
       },
       0, ""},
  };
  for (const auto& c : cases) {
    auto list = TCoreIoC::Resolve<IKWActionValidateErrorList>();
    list->SetActionList("{L1}", "Main");
    auto parent = MakeObject<TJudgedAction>();
    parent->SetDescription("parent");
    parent->Judge = c.judge;
    // Fails in every case, which shows that the children are still validated when the parent fails
    // or raises an Exception.
    auto child = MakeObject<TFailingAction>();
    child->SetParent(parent);
    parent->InternalValidate(nullptr, list, true);
    ASSERT_EQ(list->GetErrorCount(), c.entries + 1) << c.name;
    if (c.entries) {
      auto entry = list->GetValidationErrors(0);
      EXPECT_EQ(entry->GetActionID(), parent->GetObjectID()) << c.name;
      EXPECT_EQ(entry->GetActionDescription(), "parent") << c.name;
      EXPECT_EQ(entry->GetActionListName(), "Main") << c.name;
      EXPECT_EQ(entry->GetErrors().Text(), c.texts) << c.name;
    }
    // The child's entry comes right after the parent's, so its index equals the parent's count: 0
    // when the parent left none, otherwise 1.
    EXPECT_EQ(list->GetValidationErrors(c.entries)->GetActionID(), child->GetObjectID()) << c.name;
  }
  // What escapes the validation as another kind of error leaves the entry it had, as the caller
  // finds the list.
  auto list = TCoreIoC::Resolve<IKWActionValidateErrorList>();
  auto raising = MakeObject<TJudgedAction>();
  raising->Judge = [](const auto&) -> bool { throw std::runtime_error("out"); };
  // An Exception would have been turned into an entry's text; this type passes through to the
  // caller.
  EXPECT_THROW(raising->InternalValidate(nullptr, list, true), std::runtime_error);
  ASSERT_EQ(list->GetErrorCount(), 1);
  EXPECT_EQ(list->GetValidationErrors(0)->GetActionID(), raising->GetObjectID());
}

// ---- Breakpoints -----------------------------------------------------------------------------

TEST_F(DataModelTest, BreakpointsFireByPassCountAndReportAMissingEngine) {
  struct TCase {
    int PassCount;
    std::vector<bool> Fires;
  };
  // With a pass count of 3 the first two hits are let through, and the breakpoint fires at the
  // third and at each later one. With 0 it fires at every hit.
  for (const auto& c : std::vector<TCase>{{0, {true, true, true}}, {3, {false, false, true, true}}}) {
    TActionBreakPoint bp;
    bp.SetPassCount(c.PassCount);
    std::vector<bool> fires;
    for (size_t i = 0; i < c.Fires.size(); ++i) fires.push_back(bp.Evaluate(nullptr));
    EXPECT_EQ(fires, c.Fires) << c.PassCount;
    bp.Reset();
    // Reset starts the count again, so the next hit is the first: it fires for 0 (0 <= 1) but not
    // for 3.
    EXPECT_EQ(bp.Evaluate(nullptr), c.PassCount <= 1);
  }

  TActionBreakPoint withCondition;
  withCondition.SetCondition("x > 1");
  // A language without an engine must raise with its name; a plain false would look like a
  // condition that was not met.
  withCondition.SetConditionLang("PowerShell");
  try {
    withCondition.Evaluate(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No script engine registered for language : PowerShell");
  }
  TActionBreakPoint inJavaScript;
  // No language is set, so the condition runs in the default one, JavaScript.
  inJavaScript.SetCondition("1 + 1 == 2");
  EXPECT_TRUE(inJavaScript.Evaluate(nullptr)) << "a JavaScript breakpoint condition evaluates";
  // Nothing defines x here, so evaluating fails, and the failure is reported instead of being
  // taken as false.
  inJavaScript.SetCondition("x > 1");
  try {
    inJavaScript.Evaluate(nullptr);
    FAIL();
  } catch (const Exception& e) {
    // rfind with position 0 tests for a prefix; the rest of the message comes from the engine and
    // is left open.
    EXPECT_EQ(e.Message().rfind("Error In Expression:", 0), 0u) << e.Message();
  }

  auto action = MakeObject<TScriptedAction>();
  action->CreateBreakPoint();
  TActionBreakPointList list;
  list.Add(action->GetBreakPoint());
  EXPECT_EQ(list.GetByAction(action), action->GetBreakPoint());
  // A clone belongs to no action yet, so its action ID is empty, while it still has a condition
  // language.
  auto clone = std::dynamic_pointer_cast<TActionBreakPoint>(action->GetBreakPoint()->Clone());
  EXPECT_EQ(clone->GetActionID(), "");
  EXPECT_EQ(clone->GetConditionLang(), "JavaScript");
}

} // namespace
