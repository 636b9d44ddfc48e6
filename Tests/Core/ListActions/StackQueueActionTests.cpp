// The stack/queue define action and the stack/queue iterator: projects written to a file, loaded
// through the application object and run by the project runner, as a host runs them; their stored
// forms in the text and XML formats; the list names a project keeps unique.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.AppendToVariableAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitLoopAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ListDefineAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ListTypeIteratorAction.h"
#include "Core/Actions/Orvel.Core.Actions.ListBase.h"
#include "Core/Application/Orvel.Core.Application.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Project/Formats/Orvel.Core.Project.Reader.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Stepping/Orvel.Core.Stepping.Project.Runner.h"
#include "Core/Stepping/Orvel.Core.Stepping.Stepper.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Utils.h"
#include "Support/ProjectBuild.h"

using namespace Orvel;
namespace fs = std::filesystem;

namespace {

using KWTest::Lines;
using TBuild = KWTest::TProjectBuild;

// Each test builds a project in memory with the static helpers, then mostly lets Run write, load
// and execute it. What is checked afterwards belongs to the loaded project, not to the one built
// here, so lists and actions have to be looked up again with ListOf and Find.
class StackQueueTest : public KWTest::TProjectBuildTest {
protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer; Dir
    // is taken from it afterwards.
    std::string tmpl = (fs::temp_directory_path() / "kw-lists-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    Dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code form does not throw for file system errors, so a failed clean-up does not
    // turn into a failed test.
    fs::remove_all(Dir, ec);
  }

  // A project with the variables ITEM (what the iterator takes) and SEEN (what the loop's body
  // has recorded).
  static std::shared_ptr<TKWProject> NewProject() {
    auto project = MakeObject<TKWProject>();
    // Both start empty, so an empty SEEN after a run means that no Record step was executed.
    for (const char* name : {"ITEM", "SEEN"})
      project->GetVariables()->AddVariable(name, "", btString, "", "", false, false, false, "", "");
    return project;
  }
  static std::shared_ptr<TKWListDefineAction> Define(const std::shared_ptr<IKWAction>& parent, const std::string& name,
                                                     bool stack) {
    // The name asked for is not always the name kept: in a project where it is taken, the define
    // gets another one, as ListNamesStayUniqueInAProject shows.
    auto define = Add<TKWListDefineAction>(parent, "Define " + name);
    define->SetListName(name);
    define->SetIsStack(stack);
    return define;
  }
  static void Push(const std::shared_ptr<IKWAction>& parent, const std::string& list, const std::string& item) {
    // The item is part of the action's name so that the log tells pushes apart, as in "Push old:
    // Pushed: old".
    auto push = Add<TKWListPushAction>(parent, "Push " + item);
    push->SetListName(list);
    push->SetItem(item);
  }
  static std::shared_ptr<TStackQueueIteratorAction> Iterate(const std::shared_ptr<IKWAction>& parent, const std::string& list) {
    // The returned loop serves as the parent for the steps of its body.
    auto loop = Add<TStackQueueIteratorAction>(parent, "Iterate");
    loop->SetListName(list);
    loop->SetKWVariable("ITEM");
    return loop;
  }
  // Appends "[" + ITEM + "]" (or `text`) to SEEN.
  static void Record(const std::shared_ptr<IKWAction>& parent, const std::string& text = "[%ITEM%]") {
    auto record = Add<TAppendToVariableAction>(parent, "Record " + text);
    record->FVariableName = "SEEN";
    // The reference is expanded when the step runs, so each pass adds its own text: a, then b
    // gives "[a][b]".
    record->FNewValue = text;
  }

  // Writes the project in the format of `extension`, loads it through a new application object
  // and runs its main list with the project runner, as a host does.
  TBuild Run(const std::shared_ptr<IKWProject>& project, const std::string& extension = ".kwp8") {
    // The extension selects the format. The base name is fixed, so a second Run with the same
    // extension in one test overwrites the first file.
    std::string file = Dir + "/build" + extension;
    KWTest::WriteProjectFile(project, file);
    return KWTest::RunProjectFile(file);
  }


  // The loaded project's list of that name.
  static std::shared_ptr<IKWList> ListOf(const std::shared_ptr<IKWProject>& project, const std::string& name) {
    // Null when no list has that name, which the tests also use to check that a name is free.
    return std::dynamic_pointer_cast<IKWList>(project->GetProjectObjectService()->GetRegisteredObject(name, "ListObject"));
  }
  // Walks the tree depth first and puts an action before those below it, so results come in the
  // order of the project and can be checked by index. The action passed in is not part of the
  // result.
  template <class T>
  static std::vector<std::shared_ptr<T>> Find(const std::shared_ptr<IKWAction>& action) {
    std::vector<std::shared_ptr<T>> found;
    for (int i = 0; i < action->GetChildActionCount(); ++i) {
      auto child = action->GetChildAction(i);
      if (auto t = std::dynamic_pointer_cast<T>(child)) found.push_back(t);
      auto below = Find<T>(child);
      found.insert(found.end(), below.begin(), below.end());
    }
    return found;
  }
  static std::string ReadFile(const std::string& file) {
    // Binary mode keeps line ends as they are, which matters where two files are compared as a
    // whole.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file's text with the zero bytes of UTF-16 taken out, for looking up ASCII names.
  static std::string ReadAscii(const std::string& file) {
    std::string text = ReadFile(file);
    // In UTF-16 the letter "a" is the byte 61 (hex) and a zero byte; without the zeros a plain
    // search for an ASCII name works. Text in UTF-8 without zero bytes passes through unchanged.
    std::erase(text, '\0');
    return text;
  }

  std::string Dir;
};

// ---- Runs through the engine -------------------------------------------------------------------

TEST_F(StackQueueTest, TheIteratorTakesTheTextsInTheListsOrder) {
  struct Case {
    bool Stack;
    std::string Extension;
    std::string Seen;
  } cases[] = {{true, ".kwp8", "[c][b][a]"}, {false, ".kwp8", "[a][b][c]"}, {true, ".kwx8", "[c][b][a]"},
               {false, ".kwx8", "[a][b][c]"}};
  // The same three pushes are run for both kinds in both formats, so a kind lost in storing would
  // show as a wrong order.
  for (const auto& c : cases) {
    auto project = NewProject();
    Define(Root(project), "L", c.Stack);
    for (const char* item : {"a", "b", "c"}) Push(Root(project), "L", item);
    auto loop = Iterate(Root(project), "L");
    Record(loop);
    // Placed beside the loop, not in it: it must appear once, after the last pass.
    Record(Root(project), "|after");
    auto build = Run(project, c.Extension);
    const std::string what = std::string(c.Stack ? "stack" : "queue") + " in " + c.Extension;
    EXPECT_TRUE(build.Result) << what;
    EXPECT_EQ(build.Var("SEEN"), c.Seen + "|after") << what << "\n" << ::testing::PrintToString(build.Log->Texts);
    // Each text takes three characters, so position 7 is the letter of the third group: "a" in
    // "[c][b][a]", "c" in "[a][b][c]".
    EXPECT_EQ(build.Var("ITEM"), c.Seen.substr(7, 1)) << what << ": the variable keeps the last text";
    // Three passes take the three texts, and the fourth attempt finds the list empty and logs this
    // once.
    EXPECT_EQ(build.Count("Iterate: Stack/Queue is empty."), 1) << what;
    EXPECT_TRUE(build.Logged(std::string("Define L: ") + (c.Stack ? "Stack" : "Queue") + " [L] defined")) << what;
    auto list = ListOf(build.App->GetProject(), "L");
    ASSERT_TRUE(list) << what;
    EXPECT_TRUE(list->IsEmpty()) << what;
    EXPECT_EQ(list->GetListType(), c.Stack ? ltStack : ltQueue) << what;
  }
}

TEST_F(StackQueueTest, AnEmptyListRunsNoPassAndFailsOnlyWhenAskedTo) {
  // The two runs differ only in the flag; the message about the empty list is expected in both,
  // the error in one.
  for (bool failIfNone : {false, true}) {
    auto project = NewProject();
    Define(Root(project), "Q", false);
    auto loop = Iterate(Root(project), "Q");
    loop->SetFailIfNoIterations(failIfNone);
    Record(loop);
    Record(Root(project), "after");
    auto build = Run(project);
    EXPECT_TRUE(build.Logged("Iterate: Stack/Queue is empty.")) << failIfNone;
    if (failIfNone) {
      EXPECT_FALSE(build.Result);
      // Compares the whole list of errors, so a second error caused by the first would fail the
      // test as well.
      EXPECT_EQ(build.Log->Errors, Lines{"No iterations done and Fail if no Iterations is set."});
      EXPECT_EQ(build.Var("SEEN"), "") << "the failure ends the list";
    } else {
      EXPECT_TRUE(build.Result);
      EXPECT_EQ(build.Var("SEEN"), "after") << "no pass, and the walk goes on after the loop";
      EXPECT_TRUE(build.Log->Errors.empty()) << ::testing::PrintToString(build.Log->Errors);
    }
  }
}

// A loop over three texts also ends by finding its list empty. That last look must not be taken
// for a loop without iterations.
TEST_F(StackQueueTest, FailIfNoIterationsDoesNotFailALoopThatRan) {
  auto project = NewProject();
  Define(Root(project), "Q", false);
  for (const char* item : {"a", "b", "c"}) Push(Root(project), "Q", item);
  auto loop = Iterate(Root(project), "Q");
  loop->SetFailIfNoIterations(true);
  Record(loop);
  auto build = Run(project);
  EXPECT_TRUE(build.Result) << ::testing::PrintToString(build.Log->Errors);
  EXPECT_EQ(build.Var("SEEN"), "[a][b][c]");
}

TEST_F(StackQueueTest, TheDefineEmptiesItsListWhenItRuns) {
  // The list exists from the load on, so a push before the define reaches it; the define then
  // throws it away and only what is pushed after it is taken.
  auto project = NewProject();
  // A push holds just the name of its list, so it can be added to the project before the define
  // that makes the list.
  Push(Root(project), "S", "old");
  Define(Root(project), "S", true);
  Push(Root(project), "S", "new");
  Record(Iterate(Root(project), "S"));
  auto build = Run(project);
  EXPECT_TRUE(build.Result) << ::testing::PrintToString(build.Log->Errors);
  // SEEN alone could not tell a list that was emptied from a push that never reached it. Had the
  // define kept the old text, this stack would have given "[new][old]".
  EXPECT_TRUE(build.Logged("Push old: Pushed: old")) << ::testing::PrintToString(build.Log->Texts);
  EXPECT_EQ(build.Var("SEEN"), "[new]") << ::testing::PrintToString(build.Log->Texts);
}

TEST_F(StackQueueTest, ExitLoopEndsTheLoopAndTheNextBuildStartsAfresh) {
  auto project = NewProject();
  Define(Root(project), "Q", false);
  for (const char* item : {"a", "b", "c"}) Push(Root(project), "Q", item);
  auto loop = Iterate(Root(project), "Q");
  Record(loop);
  // Stands between two Record steps, so the test sees both effects: the rest of the pass is
  // skipped, and no further pass starts.
  Add<TExitLoopAction>(loop, "Leave");
  Record(loop, "never");
  Record(Root(project), "|after");
  auto build = Run(project);
  EXPECT_TRUE(build.Result) << ::testing::PrintToString(build.Log->Errors);
  EXPECT_EQ(build.Var("SEEN"), "[a]|after");
  // The loop was left with texts still waiting, so it never came to the point of finding the list
  // empty.
  EXPECT_EQ(build.Count("Iterate: Stack/Queue is empty."), 0);
  // Three were pushed and the single pass took one.
  EXPECT_EQ(ListOf(build.App->GetProject(), "Q")->GetCount(), 2) << "the texts not taken stay";

  // The same loaded project built again: the loop is not left over from the first build.
  auto app = build.App;
  auto loaded = Find<TStackQueueIteratorAction>(Root(app->GetProject()));
  ASSERT_EQ(loaded.size(), 1u);
  TProjectRunner runner;
  bool completed = false;
  runner.Init(std::make_shared<TStepper>());
  // Without this SEEN would still hold the first build's text, and the second would append to it:
  // "[a]|after[a]|after". The two texts left in the list need no such step, since the define
  // empties it when it runs.
  app->ResetVariables();
  runner.SetProject(app, app->GetProject());
  runner.OnCompleted = [&](TProjectRunner&) { completed = true; };
  runner.Run();
  // The run advances through Pump, and CheckSynchronize carries out calls meant for the main
  // thread. The limit of 2000 rounds turns a run that never completes into a failed assertion
  // instead of a test that hangs.
  for (int i = 0; i < 2000 && !completed; ++i) {
    runner.Pump(1);
    CheckSynchronize(1);
  }
  ASSERT_TRUE(completed);
  EXPECT_TRUE(runner.GetRunResult());
  runner.Shutdown();
  // The same result as the first build: an exit request left over in the loop would have changed
  // it.
  EXPECT_EQ(app->GetVariableNameSpace()->GetVariable("SEEN")->GetAsString(), "[a]|after");
}

TEST_F(StackQueueTest, TextsAreExpandedOnlyWhenAsked) {
  for (bool expand : {false, true}) {
    auto project = NewProject();
    project->GetVariables()->AddVariable("WHO", "", btString, "", "ann", false, false, false, "", "");
    Define(Root(project), "Q", false);
    auto push = Add<TKWListPushAction>(Root(project), "Push");
    push->SetListName("Q");
    push->SetItem("hi %WHO% %NOPE%");
    // Keeps the push from expanding the text itself. The references then reach the queue as
    // written, and what ITEM holds depends on the iterator's setting alone.
    push->SetExpandVars(false);
    auto loop = Iterate(Root(project), "Q");
    loop->SetExpandVariables(expand);
    // A fixed mark that does not use ITEM: it proves that exactly one pass ran without expanding
    // the text a second time.
    Record(loop, "+");
    auto build = Run(project);
    // A reference that cannot be expanded does not fail the iterator.
    EXPECT_TRUE(build.Result) << expand << ::testing::PrintToString(build.Log->Errors);
    EXPECT_EQ(build.Var("SEEN"), "+");
    if (expand) {
      // Searching backwards from position 0 can match only at the start, so this tests the
      // beginning of the text. What %NOPE% turns into is left open.
      EXPECT_EQ(build.Var("ITEM").rfind("hi ann ", 0), 0u) << build.Var("ITEM");
    } else {
      EXPECT_EQ(build.Var("ITEM"), "hi %WHO% %NOPE%");
    }
  }
}

// Drives the iterator by hand, without a runner: Execute takes a text, then GetNextActionSource
// tells where to go before and after the children. This shows the answers that a whole run hides.
TEST_F(StackQueueTest, TheLoopProtocolWithoutAVariable) {
  auto project = NewProject();
  Define(Root(project), "Q", false);
  auto loop = Iterate(Root(project), "Q");
  // An empty variable name is normally an error, see MistakesFailWithAClearError; the next line
  // lifts that, and the texts are then taken without being stored in a variable.
  loop->SetKWVariable("");
  loop->SetVariableNotCompulsory(true);
  auto list = ListOf(project, "Q");
  list->Push("a");
  list->Push("b");
  for (int pass = 1; pass <= 2; ++pass) {
    ASSERT_TRUE(loop->Execute()) << pass;
    EXPECT_EQ(loop->GetIterationCount(), pass);
    // The start values matter because the calls may leave them alone. `before` starts with the
    // expected answer and must not be changed, while `after` starts with a different one and must
    // be set to naSelf.
    TKWNextAction before = naFirstChild, after = naDelegateToParent;
    loop->GetNextActionSource(nsBeforeChildren, before);
    loop->GetNextActionSource(nsAfterChildren, after);
    EXPECT_EQ(before, naFirstChild) << "a pass runs the children";
    EXPECT_EQ(after, naSelf) << "and comes back for the next text";
  }
  EXPECT_TRUE(list->IsEmpty());
  // Finding nothing is still a success. The end of the loop shows in the next answer, which turns
  // from naFirstChild to naDelegateToParent, and in the count going back from 2 to 0.
  ASSERT_TRUE(loop->Execute());
  TKWNextAction before = naFirstChild;
  loop->GetNextActionSource(nsBeforeChildren, before);
  EXPECT_EQ(before, naDelegateToParent) << "an empty list skips the children";
  EXPECT_EQ(loop->GetIterationCount(), 0) << "and the next loop starts from nothing";

  // Exit Loop: the answer after the children stands until the loop is reset.
  list->Push("c");
  ASSERT_TRUE(loop->Execute());
  loop->ExitLoop();
  // Starts as the answer that leaves the loop, so the check proves that ExitLoop keeps the
  // iterator from asking for another pass.
  TKWNextAction after = naDelegateToParent;
  loop->GetNextActionSource(nsAfterChildren, after);
  EXPECT_EQ(after, naDelegateToParent);
  loop->Reset();
  // Set back to the other answer first, so that naSelf below can only come from the call.
  after = naDelegateToParent;
  loop->GetNextActionSource(nsAfterChildren, after);
  EXPECT_EQ(after, naSelf);

  // Whether a variable is compulsory is not stored.
  std::string file = Dir + "/novar.kwp8";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
  // The flag was set to true above, so a stored form would have to mention it.
  EXPECT_EQ(ReadFile(file).find("variablenotcompulsory"), std::string::npos);
}

// Each case adds its faulty steps to an otherwise empty project, followed by a step that records
// "after". The run must fail with exactly the listed errors, and SEEN must stay empty because the
// failing step ends the list.
TEST_F(StackQueueTest, MistakesFailWithAClearError) {
  struct Case {
    std::string Name;
    std::function<void(const std::shared_ptr<IKWAction>&)> Build;
    Lines Errors;
  } cases[] = {
      {"iterator without a list name",
       [](const std::shared_ptr<IKWAction>& root) { Iterate(root, ""); }, {"The Stack/Queue name hasn't been set."}},
      {"iterator without a variable",
       [](const std::shared_ptr<IKWAction>& root) {
         Define(root, "Q", false);
         Iterate(root, "Q")->SetKWVariable("");
       },
       {"The Variable name hasn't been set."}},
      {"iterator on a list nobody defines",
       [](const std::shared_ptr<IKWAction>& root) { Iterate(root, "Nowhere"); }, {"List object not found: Nowhere"}},
      {"iterator with an undefined variable keeps the texts",
       [](const std::shared_ptr<IKWAction>& root) {
         Define(root, "Q", false);
         Push(root, "Q", "a");
         Iterate(root, "Q")->SetKWVariable("MISSING");
       },
       {"Variable not defined : MISSING"}},
      {"iterator into an integer variable keeps a text that is no number",
       [](const std::shared_ptr<IKWAction>& root) {
         Define(root, "Q", false);
         Push(root, "Q", "a");
         // The variable is declared in the project under construction, reached through the root
         // action, as the lambda gets nothing else.
         root->GetProject()->GetVariables()->AddVariable("N", "", btInteger, "", "0", false, false, false, "", "");
         Iterate(root, "Q")->SetKWVariable("N");
       },
       {"Variable N Is of Type Integer\r\nFailed to set the value : Could not convert variant of type (UnicodeString) "
        "into type (Int64)"}},
      {"define with a blank in the name",
       [](const std::shared_ptr<IKWAction>& root) { Define(root, "my list", false); }, {"List names cannot contain spaces."}},
      {"define without a name",
       [](const std::shared_ptr<IKWAction>& root) { Add<TKWListDefineAction>(root, "Define"); },
       {"List name is blank"}},
  };
  for (const auto& c : cases) {
    auto project = NewProject();
    c.Build(Root(project));
    Record(Root(project), "after");
    auto build = Run(project);
    EXPECT_FALSE(build.Result) << c.Name;
    EXPECT_EQ(build.Log->Errors, c.Errors) << c.Name;
    EXPECT_EQ(build.Var("SEEN"), "") << c.Name;
    // The word "keeps" in a case's name switches this check on, so renaming a case can drop it.
    // One text was pushed, and a count of 1 means the iterator did not lose it when the variable
    // could not be set.
    if (auto list = ListOf(build.App->GetProject(), "Q"); list && c.Name.find("keeps") != std::string::npos) {
      EXPECT_EQ(list->GetCount(), 1) << c.Name;
    }
  }
}

// ---- Stored forms ------------------------------------------------------------------------------

TEST_F(StackQueueTest, StoredFormsRoundTripInTheTextAndXmlFormats) {
  for (const std::string extension : {".kwp8", ".kwx8"}) {
    auto project = NewProject();
    Define(Root(project), "S", true);
    Define(Root(project), "Q", false);
    auto loop = Iterate(Root(project), "S");
    // Both flags are switched on explicitly so that the checks after loading have values to
    // compare.
    loop->SetExpandVariables(true);
    loop->SetFailIfNoIterations(true);
    Record(loop);
    std::string file = Dir + "/stored" + extension;
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
    // Two views of one file: the raw bytes for the comparison at the end, and the text without
    // zero bytes for finding names whatever the encoding.
    const std::string written = ReadFile(file);
    const std::string text = ReadAscii(file);
    for (const char* expected : {"action.stack-queue.define", "action.stack-queue.iterator", "ltStack", "ltQueue"})
      EXPECT_NE(text.find(expected), std::string::npos) << extension << " lacks " << expected << "\n" << text;
    // The kind is stored once, as ltStack or ltQueue. The define's two flags and the reference to
    // its list follow from that and must not appear a second time.
    for (const char* notStored : {"isstack", "IsStack", "isqueue", "IsQueue", "listobject", "ListObject"})
      EXPECT_EQ(text.find(notStored), std::string::npos) << extension << " stores " << notStored;

    auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
    auto defines = Find<TKWListDefineAction>(Root(loaded));
    ASSERT_EQ(defines.size(), 2u) << extension;
    EXPECT_EQ(defines[0]->GetListName(), "S");
    EXPECT_TRUE(defines[0]->GetIsStack());
    EXPECT_FALSE(defines[0]->GetIsQueue());
    EXPECT_EQ(defines[1]->GetListName(), "Q");
    EXPECT_TRUE(defines[1]->GetIsQueue());
    // Compares pointers: the define and the project must hold the same object, or a push would go
    // to one list and the define would empty another.
    EXPECT_EQ(ListOf(loaded, "S"), defines[0]->GetListObject()) << extension << ": the stored list is the registered one";
    EXPECT_EQ(ListOf(loaded, "Q"), defines[1]->GetListObject()) << extension;
    EXPECT_EQ(defines[0]->GetFormattedDescription(), "Define stack [S]");
    EXPECT_EQ(defines[1]->GetFormattedDescription(), "Define queue [Q]");
    auto loops = Find<TStackQueueIteratorAction>(Root(loaded));
    ASSERT_EQ(loops.size(), 1u) << extension;
    EXPECT_EQ(loops[0]->GetListName(), "S");
    EXPECT_EQ(loops[0]->GetKWVariable(), "ITEM");
    EXPECT_TRUE(loops[0]->GetExpandVariables());
    EXPECT_TRUE(loops[0]->GetFailIfNoIterations());
    // The Record step must come back inside the loop, not beside it.
    EXPECT_EQ(loops[0]->GetChildActionCount(), 1);
    EXPECT_EQ(loops[0]->GetFormattedDescription(), "Iterate Stack [S]");

    // Written again, the loaded project gives the same file.
    std::string again = Dir + "/again" + extension;
    // Catches what gets lost, added or reordered between reading and writing. Something the writer
    // leaves out both times would not show here, which is why the getters are checked one by one
    // above.
    ASSERT_TRUE(TProjectWriterFactory::CreateWriter(again)->WriteToFile(loaded, again, TEncoding::UTF8()));
    EXPECT_EQ(ReadFile(again), written) << extension;
  }
}

TEST_F(StackQueueTest, TheOlderIteratorClassNameLoadsAsTheIterator) {
  // A project of the previous major version stores class names.
  std::string file = Dir + "/old.kwp7";
  // The text starts right after the opening parenthesis because an XML declaration must be the
  // first thing in a file. The stream is a temporary, closed at the end of the statement, so the
  // file is complete before the reader opens it.
  std::ofstream(file, std::ios::binary) << R"(<?xml version="1.0" encoding="UTF-8"?>
<OVXML>
  <Object Class="TKWProject" XMLID="{P}">
    <Property MultiValue="0" name="Name" type="string">Old</Property>
    <Object Class="TKWActionListCollection" XMLID="{LC}">
      <Object Class="TKWActionList" XMLID="{L}">
        <Property MultiValue="0" name="Name" type="string">Default</Property>
        <Property MultiValue="0" name="TargetID" type="string">{T}</Property>
        <Object Class="TKWAction" XMLID="{R}">
          <Object Class="TKWListDefineAction" XMLID="{D}">
            <Property MultiValue="0" name="ListName" type="string">Q</Property>
            <Object Class="TKWListObject" XMLID="{O}">
              <Property MultiValue="0" name="Name" type="string">Q</Property>
              <Property MultiValue="0" name="ListType" type="TKWListType">ltStack</Property>
            </Object>
          </Object>
          <Object Class="TListIteratorAction" XMLID="{I}">
            <Property MultiValue="0" name="ListName" type="string">Q</Property>
            <Property MultiValue="0" name="KWVariable" type="TVariableName">ITEM</Property>
          </Object>
        </Object>
      </Object>
    </Object>
  </Object>
</OVXML>
)";
  auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
  ASSERT_TRUE(loaded);
  auto loops = Find<TStackQueueIteratorAction>(Root(loaded));
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(loops[0]->GetListName(), "Q");
  EXPECT_EQ(loops[0]->GetKWVariable(), "ITEM");
  auto defines = Find<TKWListDefineAction>(Root(loaded));
  ASSERT_EQ(defines.size(), 1u);
  // A define is a queue unless told otherwise, so this can only come from the ltStack stored with
  // the list object below it.
  EXPECT_TRUE(defines[0]->GetIsStack());
  EXPECT_EQ(ListOf(loaded, "Q"), defines[0]->GetListObject());
}

// ---- List names in a project -------------------------------------------------------------------

TEST_F(StackQueueTest, ListNamesStayUniqueInAProject) {
  // Names are settled as soon as they are set, without a run. The third define finds both Q and
  // Copy_of_Q taken, so the prefix is added twice.
  auto project = NewProject();
  auto first = Define(Root(project), "Q", false);
  auto second = Define(Root(project), "Q", true);
  auto third = Define(Root(project), "Q", false);
  EXPECT_EQ(first->GetListName(), "Q");
  EXPECT_EQ(second->GetListName(), "Copy_of_Q");
  EXPECT_EQ(third->GetListName(), "Copy_of_Copy_of_Q");
  EXPECT_EQ(second->GetListObject()->GetName(), "Copy_of_Q") << "the list always has the action's name";
  EXPECT_EQ(ListOf(project, "Copy_of_Q"), second->GetListObject());
  EXPECT_EQ(ListOf(project, "Q"), first->GetListObject());

  // Renaming frees the old name; a name differing only in case stays the list's own.
  first->SetListName("R");
  // The list moves along with the name: the old name finds nothing, and the new one finds the same
  // object.
  EXPECT_EQ(ListOf(project, "Q"), nullptr);
  EXPECT_EQ(ListOf(project, "R"), first->GetListObject());
  first->SetListName("r");
  EXPECT_EQ(first->GetListName(), "r");
  // The list is now called "r" and is still found as "R", so the lookup ignores case.
  EXPECT_EQ(ListOf(project, "R"), first->GetListObject());
  first->SetListName("");
  EXPECT_EQ(first->GetListName(), "r") << "an empty name is ignored";
  second->SetListName("Q");
  EXPECT_EQ(second->GetListName(), "Q") << "the name is free again";

  // A project read back keeps the names the file holds.
  std::string file = Dir + "/names.kwp8";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
  auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
  Lines names;
  for (const auto& d : Find<TKWListDefineAction>(Root(loaded))) names.push_back(d->GetListName());
  // The third define keeps its long name although Copy_of_Q is free by now: loading does not make
  // names shorter or number them again.
  EXPECT_EQ(names, (Lines{"r", "Q", "Copy_of_Copy_of_Q"}));

  // A define that goes away takes only its own list out of the project.
  third.reset();
  // Index 2 is the third define. The test's own pointer to it was released just before, as it
  // would otherwise keep the define alive after its removal.
  Root(project)->RemoveChildAction(Root(project)->GetChildAction(2));
  EXPECT_EQ(ListOf(project, "Copy_of_Copy_of_Q"), nullptr);
  EXPECT_EQ(ListOf(project, "Q"), second->GetListObject());
}

// Setting names in memory cannot produce this state, since the second define would be renamed at
// once. The test therefore writes two different names and makes them equal in the file.
TEST_F(StackQueueTest, TwoDefinesOfOneNameInAFileGiveTheSecondACopyName) {
  auto project = NewProject();
  Define(Root(project), "Q", false);
  Define(Root(project), "Other", true);
  std::string file = Dir + "/twice.kwp8";
  ASSERT_TRUE(TProjectWriterFactory::CreateWriter(file)->WriteToFile(project, file, TEncoding::UTF8()));
  // A hand-edited file that names both lists Q.
  std::string text = ReadFile(file);
  // Each search starts again from the beginning and ends because "Q" does not contain "Other". It
  // replaces the list's name as well as the action's name "Define Other".
  for (std::string::size_type at; (at = text.find("Other")) != std::string::npos;) text.replace(at, 5, "Q");
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  auto loaded = TProjectReaderFactory::CreateReader(file)->LoadFromFile(file);
  auto defines = Find<TKWListDefineAction>(Root(loaded));
  ASSERT_EQ(defines.size(), 2u);
  // The define that comes first in the file keeps the name, and the later one gives way.
  EXPECT_EQ(defines[0]->GetListName(), "Q");
  EXPECT_EQ(defines[1]->GetListName(), "Copy_of_Q");
  EXPECT_EQ(ListOf(loaded, "Q"), defines[0]->GetListObject());
  EXPECT_EQ(ListOf(loaded, "Copy_of_Q"), defines[1]->GetListObject());
  EXPECT_EQ(defines[1]->GetListObject()->GetName(), "Copy_of_Q");
  // The second list was written as a stack and the first as a queue, so this shows that the
  // renamed define kept its own list.
  EXPECT_TRUE(defines[1]->GetIsStack());
}

TEST_F(StackQueueTest, TheCoreRegistersBothAroundTheNineListActions) {
  auto service = std::dynamic_pointer_cast<ICoreActionServiceEx>(ActionService());
  ASSERT_TRUE(service);
  Lines names;
  for (const auto& category : service->GetCategories())
    if (category->GetName() == "Stacks & Queues")
      for (const auto& t : category->GetActions()) names.push_back(t->GetName());
  // The nine other list actions and the two tested here make 11, and the two stand at the ends:
  // the define first, the iterator last.
  ASSERT_EQ(names.size(), 11u) << ::testing::PrintToString(names);
  EXPECT_EQ(names.front(), "Stack/Queue define");
  EXPECT_EQ(names.back(), "Stack/Queue Iterator");
  // The identifiers are the ones the stored files contain; without this link a reader could not
  // find the class for them. The addresses are compared, so it must be the very same class
  // description.
  EXPECT_EQ(TSerializationRegistry::FindClass("action.stack-queue.define"), &TKWListDefineAction::StaticClassInfo());
  EXPECT_EQ(TSerializationRegistry::FindClass("action.stack-queue.iterator"), &TStackQueueIteratorAction::StaticClassInfo());
}

// Uses actions that belong to no project, as they are before being added to one.
TEST_F(StackQueueTest, DescriptionsWithoutAList) {
  auto define = MakeObject<TKWListDefineAction>();
  EXPECT_EQ(define->GetFormattedDescription(), "Stack/Queue define [  ]");
  EXPECT_TRUE(define->GetIsQueue());
  // There is no list yet that could take the kind, so the define has to remember it until
  // SetListName creates one.
  define->SetIsStack(true);
  EXPECT_EQ(define->GetListObject(), nullptr) << "a list is made only with a name";
  define->SetListName("Q");
  ASSERT_TRUE(define->GetListObject());
  EXPECT_EQ(define->GetListObject()->GetListType(), ltStack) << "the kind asked for before is kept";
  EXPECT_EQ(define->GetFormattedDescription(), "Define stack [Q]");
  define->SetIsQueue(true);
  // Once the list exists, a change of kind goes straight through to it.
  EXPECT_EQ(define->GetListObject()->GetListType(), ltQueue);
  auto loop = MakeObject<TStackQueueIteratorAction>();
  loop->SetListName("Q");
  // The define above has a list of this name, but the iterator has no project to look it up in. It
  // cannot tell stack from queue, so the general text appears instead of "Iterate Stack [Q]".
  EXPECT_EQ(loop->GetFormattedDescription(), "Stack/Queue Iterator") << "no project holds the list";
  EXPECT_TRUE(loop->IsLoopAction());
}

} // namespace
