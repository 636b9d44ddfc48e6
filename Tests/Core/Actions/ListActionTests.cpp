/*
 * Exercises the queue and stack list object by itself, then the actions that work on such lists,
 * and last the base actions that hold a file set or property set while an operation runs. The
 * action tests share a fixture: a project owns the lists and is the actions' root object, while
 * variables come from a namespace on a parent action. An action finds its list by name in the
 * project, so a test can push to the list directly and watch the action see it. A run starts the
 * action on a recording context, executes and ends it; checks then read the list, the OUT variable
 * and the logged lines.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"
#include "Core/Actions/Orvel.Core.Actions.ListBase.h"
#include "Core/Actions/Orvel.Core.Actions.PropertySets.BaseAction.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.List.h"
#include "Core/ProjectObjects/Orvel.Core.ProjectObjects.Service.h"
#include "Core/ProjectObjects/Orvel.Core.PropertySets.Classes.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace Orvel::Testing {

// A project that is the actions' root object: project objects, a project-object service and a
// project namespace.
class TListsTestProject : public TSerializableObject, public virtual IKWProject {
  ORVEL_CLASS(TListsTestProject, TSerializableObject)
public:
  std::string GetName() const override { return "lists"; }
  void SetName(const std::string&) override {}
  std::string GetFileName() const override { return {}; }
  // The project offers no variables of its own. Whatever an action expands in these tests comes
  // from the namespace set on the root action.
  std::shared_ptr<IVariableNameSpace> GetVariables() override { return nullptr; }
  TCryptoAlgorithm GetCryptoAlgorithm() const override { return TCryptoAlgorithm::Blowfish; }
  void SetCryptoAlgorithm(TCryptoAlgorithm) override {}
  std::shared_ptr<IProjectObjectService> GetProjectObjectService() override { return Service; }

  std::shared_ptr<TKWProjectObjectList> List = MakeObject<TKWProjectObjectList>();
  // Members are initialized in the order they are declared, and this one is built from List, so it
  // has to stay below it.
  std::shared_ptr<TKWProjectObjectServiceImpl> Service = std::make_shared<TKWProjectObjectServiceImpl>(List, nullptr);
};
ORVEL_DEFINE_CLASS(TListsTestProject, b) { (void)b; }

// Operations on the held objects that record what they saw, or raise.
class TTestFileSetAction : public TFileSetBaseAction {
  ORVEL_CLASS(TTestFileSetAction, TFileSetBaseAction)
public:
  // Must be set before a run gets as far as the operation, since calling an empty std::function
  // throws. The test below leaves it empty because its runs stop earlier, at the lookup of the
  // file set.
  std::function<bool(const std::shared_ptr<IKWFileSet>&)> Operation;

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& set) override { return Operation(set); }
};
ORVEL_DEFINE_CLASS(TTestFileSetAction, b) { KWActionInfo(b, "Test File Set"); }

class TTestPropertySetAction : public TPropertySetBaseAction {
  ORVEL_CLASS(TTestPropertySetAction, TPropertySetBaseAction)
public:
  // The operation receives the action itself, so that a test can ask it for the expanded name. The
  // using line below makes that member callable from outside.
  std::function<bool(TTestPropertySetAction&)> Operation;
  using TPropertySetBaseAction::ExpandedPropertySetName;

protected:
  bool DoPropertySetOperation(const std::shared_ptr<IPropertySet>&) override { return Operation(*this); }
};
ORVEL_DEFINE_CLASS(TTestPropertySetAction, b) { KWActionInfo(b, "Test Property Set"); }

} // namespace Orvel::Testing

namespace {

// Empties the list while collecting, so it can be used once per filling. Pop(0) does not wait, and
// the check for emptiness keeps it from raising.
std::vector<std::string> Drain(IKWList& list) {
  std::vector<std::string> out;
  while (!list.IsEmpty()) out.push_back(list.Pop(0));
  return out;
}

std::shared_ptr<TKWListObject> NewList(TKWListType type, const std::string& name = "L") {
  auto list = MakeObject<TKWListObject>();
  list->SetListType(type);
  list->SetName(name);
  return list;
}

std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  // A call that unexpectedly succeeds yields this text, so the comparison in the test fails with a
  // readable message and no separate check is needed.
  return "(no error)";
}

TEST(ListObjectTest, PlacementFollowsTheListType) {
  struct Case {
    TKWListType type;
    std::vector<std::string> popped;
  } cases[] = {{ltQueue, {"a", "b", "c"}}, {ltStack, {"c", "b", "a"}}};
  for (const auto& c : cases) {
    auto list = NewList(c.type);
    // Four pushes leave three items, because pushing an empty text is ignored. The expected
    // sequences therefore have no gap where "" was pushed.
    for (const char* item : {"a", "b", "", "c"}) list->Push(item);
    EXPECT_EQ(Drain(*list), c.popped) << EnumName(c.type);

    // AddListItems splits the text into lines and keeps the empty one: "x", "" and "y" make 3
    // items. The last line ends up on top of a stack, the first one at the front of a queue.
    list->AddListItems("x\r\n\r\ny");
    EXPECT_EQ(list->GetCount(), 3) << "empty lines are items of their own";
    EXPECT_EQ(list->Peek(), c.type == ltQueue ? "x" : "y");
    list->ClearList();

    TStringList lines;
    lines.SetText("x\r\n\r\ny");
    // The list now has four entries: "x", an empty one, "y" and one that is just a line break. The
    // last counts as empty too, so 2 of them are pushed.
    lines.Add("\r\n");
    list->Push(lines);
    EXPECT_EQ(list->GetCount(), 2) << "a pushed list skips empty entries";

    list->Insert("z", 0);
    EXPECT_EQ(list->Peek(), "z") << "an insert at 0 is next, whatever the type";
    // Inserting an empty text is ignored like pushing one, so the count stays at the 3 reached by
    // "z" and the two pushed lines.
    list->Insert("", 1);
    EXPECT_EQ(list->GetCount(), 3);
    // With 3 items, index 4 lies beyond the end and raises. The check after it confirms that the
    // failed insert left the items as they were.
    EXPECT_EQ(ErrorOf([&] { list->Insert("w", 4); }), "List index out of bounds (4)");
    EXPECT_EQ(list->GetListItems()->GetCount(), 3);
  }
}

TEST(ListObjectTest, EmptyListsSayWhy) {
  auto list = NewList(ltQueue);
  EXPECT_EQ(ErrorOf([&] { list->Pop(0); }), "No items in the list.");
  // A negative wait time behaves like 0 and fails at once; it does not mean waiting without limit.
  EXPECT_EQ(ErrorOf([&] { list->Pop(-1); }), "No items in the list.");
  EXPECT_EQ(ErrorOf([&] { list->Peek(); }), "No items in the list");
}

TEST(ListObjectTest, PopWaitsForAPushOrTimesOut) {
  auto list = NewList(ltQueue);
  std::thread pusher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    list->Push("late");
  });
  // The list is normally still empty when Pop starts. The limit is 5 seconds against a push after
  // about 20 milliseconds, which leaves room for a slow machine.
  EXPECT_EQ(list->Pop(5), "late");
  // The thread uses the local list by reference, and a std::thread that is still joinable when
  // destroyed ends the program, so it is joined before the test goes on.
  pusher.join();

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf([&] { list->Pop(2); }), "No items in the list. Timed out after 2 seconds.");
  // The limit is a little below the 2 seconds asked for, to allow for timer inaccuracy. The steady
  // clock is used because adjusting the system time does not affect it.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900));
}

TEST(ListObjectTest, OnlyNameAndTypeAreStoredAndTheTypeIsRegistered) {
  InitTestActions();
  EXPECT_EQ(KWListTypeRegistry()->FindListClass("baselist"), &TKWListObject::StaticClassInfo());
  auto list = NewList(ltStack, "Work");
  list->Push("runtime only");
  // A minimal sink that keeps the type name and the property texts in the order written. The
  // second half of the test feeds exactly these back in, so no file format is involved.
  struct TSink : ISerializationSink {
    void BeginObject(ISerializable&, const std::string& typeName) override { Type = typeName; }
    void WriteProperty(ISerializable&, const TStoredProperty& p) override { Props.emplace_back(p.Prop->Name, p.Text); }
    ICustomPropertyWriter* CustomPropertyWriter() override { return nullptr; }
    void EndObject(ISerializable&) override {}
    std::string Type;
    std::vector<std::pair<std::string, std::string>> Props;
  } sink;
  WriteObject(list, sink, nullptr);
  // The whole sequence is compared, so an additional stored property, such as the pushed item,
  // would fail the test.
  EXPECT_EQ(sink.Props, (std::vector<std::pair<std::string, std::string>>{{"ListType", "ltStack"}, {"Name", "Work"}}));

  auto read = CreateStoredChild(sink.Type, nullptr, nullptr, sink.Type, "unknown");
  for (const auto& [name, text] : sink.Props) ReadStoredProperty(*read, name, text, nullptr);
  auto back = std::dynamic_pointer_cast<IKWList>(read);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetName(), "Work");
  EXPECT_EQ(back->GetListType(), ltStack);
  EXPECT_TRUE(back->IsEmpty());
}

// ---- The actions -------------------------------------------------------------------------------

class ListActionTest : public testing::Test {
protected:
  void SetUp() override {
    InitTestActions();
    // Root is the parent of the actions made below, so setting the namespace once here makes X and
    // OUT available to them.
    Root->SetVariableNameSpace(NS);
    NS->AddVariable("X", "", btString, "", "from X", false, false, false, "", "");
    NS->AddVariable("OUT", "", btString, "", "", false, false, false, "", "");
    Project->List->AddObject(Queue);
    Project->List->AddObject(Stack);
  }
  template <class T>
  std::shared_ptr<T> Make(const std::string& listName) {
    // An action needs both links: the parent leads to the variables, and the root object leads to
    // the project and its lists.
    auto a = MakeObject<T>();
    a->SetParent(Root);
    a->SetRootObject(Project);
    a->SetListName(listName);
    return a;
  }
  // Keeps the context in a member, so Lines and Logged refer to the latest run only. Passing a
  // context lets a test choose its kind, for example one that reports a parallel branch.
  bool Run(const std::shared_ptr<TKWAction>& a, const std::shared_ptr<TRecordingContext>& context = nullptr) {
    Context = context ? context : std::make_shared<TRecordingContext>();
    a->StartAction(Context);
    bool r = a->DoExecute();
    a->EndAction(r);
    return r;
  }
  // Leaves out lines that begin with "Action ", so a test can compare the remaining log as a whole
  // without depending on the start and end messages.
  std::vector<std::pair<std::string, TStatusTag>> Lines() const {
    std::vector<std::pair<std::string, TStatusTag>> out;
    for (const auto& l : Context->Lines())
      if (l.Text.rfind("Action ", 0) != 0) out.emplace_back(l.Text, l.Tag);
    return out;
  }
  bool Logged(const std::string& text, TStatusTag tag) const {
    for (const auto& l : Context->Lines())
      if (l.Text == text && l.Tag == tag) return true;
    return false;
  }
  std::string Out() { return VarToStr(NS->GetVariableValue("OUT")); }

  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<TListsTestProject> Project = MakeObject<TListsTestProject>();
  std::shared_ptr<TKWListObject> Queue = NewList(ltQueue, "Q");
  std::shared_ptr<TKWListObject> Stack = NewList(ltStack, "S");
  std::shared_ptr<TRecordingContext> Context;
};

TEST_F(ListActionTest, PushExpandsByDefaultAndLogsAShortForm) {
  // The project's list is called "Q". Asking for "q" works because list names are matched without
  // regard to case.
  auto push = Make<TKWListPushAction>("q");
  push->SetItem("%X%");
  ASSERT_TRUE(Run(push));
  EXPECT_EQ(Queue->Peek(), "from X");
  EXPECT_EQ(push->GetFormattedDescription(), "Push items on Queue [Q]");

  // The text has two lines but is pushed as one item, since splitting is off. The log shows the
  // first 20 characters and "...", while the list keeps the full text.
  push->SetItem("123456789012345678901234567890\r\nb");
  push->SetExpandVars(false);
  ASSERT_TRUE(Run(push));
  EXPECT_TRUE(Logged("Pushed: 12345678901234567890...", TStatusTag::Information));

  push->SetItem("one\r\n\r\ntwo");
  push->SetAddMultipleItems(true);
  ASSERT_TRUE(Run(push));
  // The log counts the 3 lines of the input, but the empty one is not stored. The queue holds
  // "from X", the two-line text, "one" and "two", which makes 4.
  EXPECT_TRUE(Logged("Pushed: 3 items", TStatusTag::Information));
  EXPECT_EQ(Queue->GetCount(), 4) << "the empty line is not pushed";
}

TEST_F(ListActionTest, PopPeekAndCountStoreWhatTheyTake) {
  Stack->Push("%X%");
  Stack->Push("top");
  // Peeking must leave the item in place, which the two pops below confirm: the first takes "top"
  // and the second reaches "%X%".
  auto peek = Make<TKWListPeekAction>("S");
  peek->SetSaveToVariable("OUT");
  ASSERT_TRUE(Run(peek));
  EXPECT_EQ(Out(), "top");
  EXPECT_TRUE(Logged("Item peeked: top", TStatusTag::Information));

  auto pop = Make<TKWListPopAction>("S");
  pop->SetSaveToVariable("OUT");
  ASSERT_TRUE(Run(pop));
  ASSERT_TRUE(Run(pop));
  EXPECT_EQ(Out(), "%X%") << "without ExpandVars the text comes as stored";
  // The stack is empty by now and no wait time is set, so the third pop fails at once and logs a
  // general line followed by the reason.
  EXPECT_FALSE(Run(pop));
  EXPECT_EQ(Lines(), (std::vector<std::pair<std::string, TStatusTag>>{{"Pop operation failed", TStatusTag::Error},
                                                                     {"No items in the list.", TStatusTag::Error}}));

  auto count = Make<TKWListGetCountAction>("Q");
  count->SetSaveToVariable("OUT");
  Queue->Push("a");
  ASSERT_TRUE(Run(count));
  EXPECT_EQ(Out(), "1");
  EXPECT_TRUE(Logged("Items in Queue: 1", TStatusTag::Information));
}

TEST_F(ListActionTest, MissingListsAndNames) {
  auto push = Make<TKWListPushAction>("Nope");
  push->SetItem("a");
  EXPECT_FALSE(Run(push));
  EXPECT_TRUE(Logged("List object not found: Nope", TStatusTag::Error));
  // The type of a list that cannot be found is unknown, so the description falls back to the plain
  // action name and does not say Queue or Stack.
  EXPECT_EQ(push->GetFormattedDescription(), "Stack/Queue Push Item");

  push->SetListName("");
  EXPECT_FALSE(Run(push));
  EXPECT_TRUE(Logged("List name is not set", TStatusTag::Error));
}

TEST_F(ListActionTest, InsertChecksItsIndex) {
  auto insert = Make<TKWListInsertAction>("Q");
  insert->SetItem("i");
  insert->SetIndex("two");
  EXPECT_FALSE(Run(insert));
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  // Two lines are logged for a text that is not a number: the first shows the value, the second
  // the conversion error.
  EXPECT_EQ(lines[0].first, "Invalid index: two");
  EXPECT_EQ(lines[1].first, "'two' is not a valid integer value");

  insert->SetIndex("0");
  ASSERT_TRUE(Run(insert));
  EXPECT_TRUE(Logged("Added (at index 0): i", TStatusTag::Information));

  // The queue holds one item after the insert at 0, so 5 is a well-formed number but out of range.
  // It fails later than "two" does, in the list operation itself, and logs a different message.
  insert->SetIndex("5");
  EXPECT_FALSE(Run(insert));
  EXPECT_TRUE(Logged("Queue operation failed:", TStatusTag::Error));
}

TEST_F(ListActionTest, EmptinessAndContainsFollowTheirFailConditions) {
  struct EmptyCase {
    TListEmptyFailCondition condition;
    bool withItem;
    bool result;
  } emptyCases[] = {{lfFailIfEmpty, false, false}, {lfFailIfEmpty, true, true},   {lfFailIfNotEmpty, true, false},
                    {lfFailIfNotEmpty, false, true}, {lfDontFail, false, true}, {lfDontFail, true, true}};
  auto isEmpty = Make<TKWListIsEmptyAction>("S");
  isEmpty->SetSaveToVariable("OUT");
  for (const auto& c : emptyCases) {
    // The stack is shared by the cases, so it is cleared before an item is added or left out.
    // Otherwise "not empty" would carry over from the case before.
    Stack->ClearList();
    if (c.withItem) Stack->Push("a");
    isEmpty->SetFailIfCondition(c.condition);
    EXPECT_EQ(Run(isEmpty), c.result) << EnumName(c.condition) << " " << c.withItem;
    EXPECT_TRUE(Logged(c.withItem ? "Stack is not empty" : "Stack is empty", TStatusTag::Information));
    // OUT is checked for failing cases as well, so the result is saved before the fail condition
    // decides the outcome of the action.
    EXPECT_EQ(Out(), c.withItem ? "False" : "True");
  }

  // The condition decides both the result and the log tag: the same finding is an Error when it
  // fails the action and Information otherwise. "APPLE" finds "apple" regardless of case, and the
  // log repeats the searched text, not the stored one.
  struct ContainsCase {
    TListContainsFailCondition condition;
    const char* value;
    bool result;
    const char* text;
    TStatusTag tag;
  } containsCases[] = {
      {lcFailIfContains, "APPLE", false, "Queue contains : APPLE", TStatusTag::Error},
      {lcFailIfContains, "pear", true, "Queue does not contain : pear", TStatusTag::Information},
      {lcFailIfNotContains, "apple", true, "Queue contains : apple", TStatusTag::Information},
      {lcFailIfNotContains, "pear", false, "Queue does not contain : pear", TStatusTag::Error},
      {lcDontFail, "pear", true, "Queue does not contain : pear", TStatusTag::Information},
  };
  Queue->Push("apple");
  auto contains = Make<TKWListContainsAction>("Q");
  EXPECT_EQ(contains->GetFormattedDescription(), "Queue Contains [Q]");
  for (const auto& c : containsCases) {
    contains->SetFailIfCondition(c.condition);
    contains->SetContainsValue(c.value);
    EXPECT_EQ(Run(contains), c.result) << c.value;
    EXPECT_TRUE(Logged(c.text, c.tag)) << c.text;
  }
}

TEST_F(ListActionTest, LogAndClear) {
  Queue->Push("a");
  Queue->Push("b");
  ASSERT_TRUE(Run(Make<TKWListLogItemsAction>("Q")));
  EXPECT_TRUE(Logged("a\r\nb", TStatusTag::Information));
  ASSERT_TRUE(Run(Make<TKWListClearAction>("Q")));
  EXPECT_TRUE(Logged("Queue cleared", TStatusTag::Information));
  EXPECT_TRUE(Queue->IsEmpty());
}

class TAsyncContext : public TRecordingContext {
public:
  // Reports a parallel branch, the condition under which a pop action makes use of its wait time.
  bool GetIsAsync() override { return true; }
};

TEST_F(ListActionTest, AWaitingPopInAParallelBranchTakesALatePush) {
  auto pop = Make<TKWListPopAction>("Q");
  pop->SetWaitTime(5);
  pop->SetSaveToVariable("OUT");
  std::thread pusher([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Queue->Push("late");
  });
  EXPECT_TRUE(Run(pop, std::make_shared<TAsyncContext>()));
  // Joined before OUT is examined, so no other thread touches the queue during the remaining
  // checks.
  pusher.join();
  EXPECT_EQ(Out(), "late");
  // ReleaseObject returns false when there is no hold to give back, so this shows that the action
  // released the list itself after waiting on it.
  EXPECT_EQ(Project->List->ReleaseObject(Queue), false) << "the list is not left held";

  // The same action still has its 5 second wait time, but runs on an ordinary context. The message
  // is the one for an empty list and not the one for a timeout.
  EXPECT_FALSE(Run(pop)) << "outside a parallel branch the pop does not wait";
  EXPECT_TRUE(Logged("No items in the list.", TStatusTag::Error));
}

TEST_F(ListActionTest, AWaitingPopTimesOut) {
  auto pop = Make<TKWListPopAction>("Q");
  pop->SetWaitTime(1);
  EXPECT_FALSE(Run(pop, std::make_shared<TAsyncContext>()));
  // The action logs its own text for a timeout, which differs from the message that the list
  // raises when its Pop runs out of time.
  EXPECT_TRUE(Logged("Timeout occured while waiting on the list", TStatusTag::Error));
}

TEST_F(ListActionTest, TheNineActionsAreRegisteredInOrder) {
  // Another test may have replaced the shared service; a second registration changes nothing.
  Actions::ListBase::RegisterActions();
  Actions::ListBase::RegisterActions();
  std::vector<std::string> names;
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_TRUE(service);
  // The core's define and iterator actions share the category; they are not among the nine.
  for (const auto& category : service->GetCategories())
    if (category->GetName() == "Stacks & Queues")
      for (const auto& t : category->GetActions())
        if (t->GetName() != "Stack/Queue define" && t->GetName() != "Stack/Queue Iterator") names.push_back(t->GetName());
  // Order matters here as well as content, and a second registration that added the actions again
  // would make the names appear twice.
  EXPECT_EQ(names, (std::vector<std::string>{"Stack/Queue Log Items", "Stack/Queue Push Item", "Stack/Queue Pop",
                                             "Stack/Queue Peek", "Stack/Queue get Count", "Stack/Queue Insert item",
                                             "Stack/Queue is Empty", "Stack/Queue Clear", "Stack/Queue Contains"}));
}

// ---- File-set and property-set bases -----------------------------------------------------------

TEST_F(ListActionTest, ObjectBasesHoldTheirObjectAndReportFailures) {
  auto fileSetAction = MakeObject<TTestFileSetAction>();
  fileSetAction->SetParent(Root);
  fileSetAction->SetRootObject(Project);
  // The two failing runs show that an unset name and an unknown name get separate messages, and
  // that neither reaches the operation.
  EXPECT_FALSE(Run(fileSetAction));
  EXPECT_TRUE(Logged("File set name is not set", TStatusTag::Error));
  fileSetAction->SetFileSetName("Missing");
  EXPECT_FALSE(Run(fileSetAction));
  EXPECT_TRUE(Logged("File set object not found: Missing", TStatusTag::Error));
  EXPECT_EQ(fileSetAction->GetFormattedDescription(), "Test File Set [ Missing ]");

  auto set = MakeObject<TKWPropertySetObject>();
  set->SetName("Versions");
  Project->List->AddObject(set);
  auto propertySetAction = MakeObject<TTestPropertySetAction>();
  propertySetAction->SetParent(Root);
  propertySetAction->SetRootObject(Project);
  propertySetAction->SetPropertySetName("Versions");
  std::string seen;
  propertySetAction->Operation = [&](TTestPropertySetAction& self) {
    seen = self.ExpandedPropertySetName();
    throw Exception("broken");
    // Never reached, but it gives the lambda the return type bool. Without it the type would be
    // void, and the lambda could not be assigned to Operation.
    return true;
  };
  EXPECT_FALSE(Run(propertySetAction));
  EXPECT_EQ(seen, "Versions");
  // The exception does not leave the run; it becomes one Error line and a false result. The name
  // stored in seen proves that the operation had really started.
  EXPECT_EQ(Lines(), (std::vector<std::pair<std::string, TStatusTag>>{{"An error occured : broken", TStatusTag::Error}}));
  // The base action must release the property set even when the operation throws. If it did not,
  // the set would still count as held, and this call would return true.
  EXPECT_FALSE(Project->List->ReleaseObject(set)) << "released after the failure";

  // EFailAction is the deliberate way to fail an action, so the base must not wrap it in the text
  // for unexpected errors. The result of the run is not checked, just the absence of that line.
  propertySetAction->Operation = [](TTestPropertySetAction&) -> bool { throw EFailAction("stop here"); };
  Run(propertySetAction);
  EXPECT_FALSE(Logged("An error occured : stop here", TStatusTag::Error)) << "a failed action passes through";
}

} // namespace
