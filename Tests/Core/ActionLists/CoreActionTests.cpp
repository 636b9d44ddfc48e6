/*
 * Tests the built-in block, stop, run-target, include-project and log-export actions against a
 * project built in memory, covering their structure checks, their stored form and what a run
 * returns and logs. The fixture puts actions under the root of the list "Main"; Run executes a
 * single one, with no runner walking the list, and Messages then reads the context that the last
 * Run left behind. Where the flow between actions matters, a test asks GetNextActionSource itself.
 * Write turns an action into a stored node and Read turns it back, which is how the tests check
 * both the current and the older file forms.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Actions/ActionTestSupport.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExitActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.ExportLogAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.IncludeProjectAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/BuiltinActions/Orvel.Core.Actions.TryExceptFinallyActions.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Actions/Orvel.Core.Actions.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "ListTestSupport.h"

using namespace Orvel;
using namespace KWListTest;
using Orvel::Testing::TRecordingContext;

namespace {

// Adds nothing to the interface. The tests need only a non-null application object, because
// Include Project and Export Log throw when the run context has none.
class TFakeApplication : public TWeakReferencedObject, public virtual IKWApplicationInstance {};

// A run context that also hands out an application object.
class TAppContext : public TRecordingContext {
public:
  std::shared_ptr<IKWApplicationInstance> GetApplicationInstance() override { return App; }
  // Passing a TAppContext instead of the plain recording context is what takes a run past the
  // check for an application.
  std::shared_ptr<IKWApplicationInstance> App = std::make_shared<TFakeApplication>();
};

// GoogleTest builds a new fixture object for each test, so the project, its lists and its
// variables start afresh and a test may change them freely.
class CoreActionTest : public testing::Test {
protected:
  // Project is already built by its member initializer at this point. Lists and Main come from it
  // and are null until this has run.
  void SetUp() override {
    InitListTests();
    Lists = Project->Lists();
    Main = Lists->AddNewActionList("Main");
  }
  // Runs Execute inside a started action, as the runner does around it.
  bool Run(const std::shared_ptr<TKWAction>& action, const std::shared_ptr<TRecordingContext>& context = nullptr) {
    // Kept in the fixture so that Messages can read it after the action has ended. A new context
    // for each run means that lines of an earlier run don't show up in a later check.
    Context = context ? context : std::make_shared<TRecordingContext>();
    action->StartAction(Context);
    // An exception from Execute skips EndAction and goes straight to the caller. The EXPECT_THROW
    // tests rely on that, and afterwards run the same action again.
    bool result = action->Execute();
    action->EndAction(result);
    return result;
  }
  // Returns the texts with exactly this tag in the order they were logged. Comparing the whole
  // vector therefore also rules out a second line with that tag, while lines with other tags go
  // unnoticed. Needs an earlier Run, since Context is null before it.
  std::vector<std::string> Messages(TStatusTag tag) const {
    std::vector<std::string> out;
    for (const auto& l : Context->Lines())
      if (l.Tag == tag) out.push_back(l.Text);
    return out;
  }
  template <class T>
  std::shared_ptr<T> Add(const std::string& description = {}) {
    // Successive calls make siblings under one root, so adding a Try, a Catch and an End in that
    // order spells a complete block.
    return AddAction<T>(Main->GetRootAction(), description);
  }

  std::shared_ptr<TStoredProject> Project = MakeObject<TStoredProject>();
  std::shared_ptr<ITargetCollection> Lists;
  std::shared_ptr<ITarget> Main;
  std::shared_ptr<TRecordingContext> Context;
};

// The structure check's message for the block action at `index` of a spelling, "" when it passes.
std::string StructureError(const std::string& spelling, size_t index) {
  auto root = MakeObject<TRootAction>();
  std::vector<std::shared_ptr<TKWAction>> actions;
  std::istringstream in(spelling);
  std::string w;
  while (in >> w) {
    std::shared_ptr<TKWAction> a;
    if (w == "try") a = MakeObject<TKWTryAction>();
    else if (w == "catch") a = MakeObject<TKWExceptAction>();
    else if (w == "finally") a = MakeObject<TKWFinallyAction>();
    else if (w == "end") a = MakeObject<TKWEndBlockAction>();
    else if (w == "note") a = MakeObject<TNoteAction>();
    else if (w == "-plain") {
      // "-plain" is the one disabled word known here. Any other unknown word, "-catch" included,
      // ends up as an enabled plain action.
      a = MakeObject<TPlainAction>();
      a->SetEnabled(false);
    } else a = MakeObject<TPlainAction>();
    // Giving the parent in reading order makes the words siblings in that order, and the checks
    // look along those siblings. The position in `actions` equals the position of the word, so
    // index 3 of "try note -plain catch end" is the Catch.
    a->SetParent(root);
    actions.push_back(a);
  }
  try {
    // The index must name a try, catch, finally or end: for a plain action or a note the cast
    // gives null, which is then dereferenced. An index past the last word makes at() throw, and
    // that exception isn't caught below.
    std::dynamic_pointer_cast<TKWExceptionBlockAction>(actions.at(index))->CheckProjectStructure();
  } catch (const EProjectStructure& e) {
    return e.Message();
  }
  return {};
}

// Each case checks one action of the block, so the same spelling can be judged from several ends.
// Notes and disabled actions between the parts are stepped over, but an enabled plain action
// breaks the link, as in "try plain catch end". A Try also looks beyond its Catch: "try catch"
// complains about the End, not about the Catch.
TEST_F(CoreActionTest, BlockStructureChecks) {
  struct TCase {
    const char* Spelling;
    // Counts from 0 and includes notes and disabled actions.
    size_t Index;
    const char* Error;
  } cases[] = {
      {"try note -plain catch end", 0, ""},
      {"try note -plain catch end", 3, ""},
      {"try note -plain catch end", 4, ""},
      {"try catch finally end", 0, ""},
      {"try catch finally end", 2, ""},
      {"try finally end", 1, ""},
      {"try plain catch end", 0, "Next Sibling Action not Catch or Finally"},
      {"try", 0, "Next Sibling Action not Catch or Finally"},
      {"try catch", 0, "No Matching End Action Found"},
      {"try catch plain", 0, "No Matching End Action Found"},
      {"try finally catch end", 0, "Catch Action must be before Finally Action"},
      {"try finally", 0, "No Matching End Action Found"},
      {"plain catch end", 1, "Previous Sibling not Try Action"},
      {"catch", 0, "Previous Sibling not Try Action"},
      {"plain finally end", 1, "Previous Sibling not Try or Except Action"},
      {"try end", 1, "Previous Sibling not Catch or Finally Action"},
  };
  for (const auto& c : cases) EXPECT_EQ(StructureError(c.Spelling, c.Index), c.Error) << c.Spelling << " @" << c.Index;
}

// A Try followed by an enabled plain action is reported twice over: by validating the list, and
// again by Execute, so a run without validation fails too. Validation stores the text as a
// name=value line under "Project Structure", while the run logs the bare message.
TEST_F(CoreActionTest, AMalformedBlockFailsValidationAndItsRun) {
  auto tryAction = Add<TKWTryAction>();
  Add<TPlainAction>();
  auto errors = MakeObject<TKWActionValidateErrorList>();
  EXPECT_FALSE(Main->ValidateActionList(nullptr, errors));
  ASSERT_EQ(errors->GetErrorCount(), 1);
  EXPECT_EQ(errors->GetValidationErrors(0)->GetErrors().Text(), "Project Structure=Next Sibling Action not Catch or Finally\r\n");
  EXPECT_FALSE(Run(tryAction));
  EXPECT_EQ(Messages(TStatusTag::Error), (std::vector<std::string>{"Next Sibling Action not Catch or Finally"}));
}

TEST_F(CoreActionTest, TryReportsItsRetries) {
  auto tryAction = Add<TKWTryAction>();
  Add<TKWExceptAction>();
  Add<TKWEndBlockAction>();
  tryAction->SetMaxRetryAttempts(2);
  EXPECT_TRUE(Run(tryAction));
  EXPECT_TRUE(Messages(TStatusTag::Information).empty()) << "the first pass is no retry";
  // Set by hand, as no runner repeats the block here. The message counts passes, not retries: a
  // maximum of 2 retries plus the first pass makes 3, and retry count 2 is the third pass, hence
  // "try 3 of 3".
  tryAction->SetRetryCount(2);
  EXPECT_TRUE(Run(tryAction));
  EXPECT_EQ(Messages(TStatusTag::Information), (std::vector<std::string>{"Retrying Try block (try 3 of 3)..."}));
  // Back at 0, the next run counts as a first pass again and logs no retry message.
  tryAction->Reset();
  EXPECT_EQ(tryAction->GetRetryCount(), 0u);
}

TEST_F(CoreActionTest, CatchPutsTheFailureIntoItsVariables) {
  // Appending puts a line break between the texts only if the variable already holds something:
  // "old" grows to two lines, whereas "" becomes plain "disk full" without a blank line in front.
  struct TCase {
    bool Append;
    const char* Current;
    const char* Expected;
  } cases[] = {
      {false, "old", "disk full"},
      {true, "", "disk full"},
      {true, "old", "old\r\ndisk full"},
  };
  Project->Variables->AddVariable("ERRS", "", btString, "", "", false, false, false, "", "");
  Project->Variables->AddVariable("WHO", "", btString, "", "", false, false, false, "", "");
  Add<TKWTryAction>();
  auto catchAction = Add<TKWExceptAction>();
  Add<TKWEndBlockAction>();
  catchAction->FErrorsVariableName = "ERRS";
  catchAction->FErrorActionVariableName = "WHO";
  for (const auto& c : cases) {
    // Each case needs its own starting text, because the case before it left its result in the
    // variable.
    Project->Variables->SetVariableValue("ERRS", Variant(std::string(c.Current)));
    catchAction->FAppendErrors = c.Append;
    // Does by hand what an exception frame does when a section fails: it hands over the action's
    // name and the error text, and then raises the flag that makes the Catch act.
    catchAction->SetErrors("Copy files", "disk full");
    catchAction->SetException(true);
    EXPECT_TRUE(Run(catchAction));
    EXPECT_EQ(Project->Variables->GetVariableValue("ERRS").AsString(), c.Expected) << c.Append << " " << c.Current;
    // The action name replaces the old content even when errors are appended. In the third case
    // WHO already holds "Copy files" from the earlier passes and must not hold it twice.
    EXPECT_EQ(Project->Variables->GetVariableValue("WHO").AsString(), "Copy files");
    // The argument goes in with naFirstChild, so the check holds whether the call writes that
    // value or leaves it untouched. The check after the loop is the one which proves that the call
    // can change it.
    TKWNextAction source = naFirstChild;
    catchAction->GetNextActionSource(nsBeforeChildren, source);
    EXPECT_EQ(source, naFirstChild) << "a handed-over failure runs the children";
    // The flag is down by now, so each pass of the loop has to raise it again, and the run after
    // the loop starts without a failure.
    EXPECT_FALSE(catchAction->GetException()) << "once per failure";
  }
  // Without a failure the children are skipped.
  catchAction->StartAction(std::make_shared<TRecordingContext>());
  // Run isn't used here, so that the status is read straight after Execute and before any
  // EndAction. A Catch with nothing to catch still returns true: being skipped is no failure.
  EXPECT_TRUE(catchAction->Execute());
  EXPECT_EQ(catchAction->GetActionStatus(), bsCompletedSkipped);
  TKWNextAction source = naFirstChild;
  catchAction->GetNextActionSource(nsBeforeChildren, source);
  EXPECT_EQ(source, naDelegateToParent);
}

// The chosen result decides what Execute returns, the tag of the message and the suffix of the
// description. The message text, the next action and the two flags at the end are the same for
// both results.
TEST_F(CoreActionTest, StopRunEndsWithItsChosenResult) {
  for (bool result : {true, false}) {
    // A new action for each result, because the default is checked before it is overwritten.
    auto stop = Add<TKWStopBuildAction>();
    EXPECT_FALSE(stop->FBuildResult) << "a new Stop Run fails the build";
    stop->FBuildResult = result;
    EXPECT_EQ(Run(stop), result);
    EXPECT_EQ(Messages(result ? TStatusTag::Success : TStatusTag::Error), (std::vector<std::string>{"Run Stopped"}));
    EXPECT_EQ(stop->GetFormattedDescription(), result ? "Stop Run [Success]" : "Stop Run [Failure]");
    // Even a stop with the Success result names no next action, neither before nor after its
    // children.
    for (auto state : {nsBeforeChildren, nsAfterChildren}) {
      TKWNextAction source = naFirstChild;
      stop->GetNextActionSource(state, source);
      EXPECT_EQ(source, naNone);
    }
    EXPECT_FALSE(stop->GetIsErrorFatal());
    EXPECT_FALSE(stop->GetCanIgnoreFailure());
  }
}

// Several stored names can lead to one class, as "action.finally" and "tkwfinallyaction" do.
// Dropping one of them would leave files that use it unreadable, even though writing uses a single
// name.
TEST_F(CoreActionTest, StoredNamesAndTheNamesOlderFilesUse) {
  const std::pair<const char*, const TClassInfo*> cases[] = {
      {"action.try", &TKWTryAction::StaticClassInfo()},
      {"action.catch", &TKWExceptAction::StaticClassInfo()},
      {"action.finally", &TKWFinallyAction::StaticClassInfo()},
      {"tkwfinallyaction", &TKWFinallyAction::StaticClassInfo()},
      {"action.end", &TKWEndBlockAction::StaticClassInfo()},
      {"tkwendblockaction", &TKWEndBlockAction::StaticClassInfo()},
      {"action.build.stop", &TKWStopBuildAction::StaticClassInfo()},
      {"action.target.execute", &TRunActionListAction::StaticClassInfo()},
      {"action.actionlist.run", &TRunActionListAction::StaticClassInfo()},
      {"action.project.include", &TIncludeProjectAction::StaticClassInfo()},
      {"projectparameter", &TProjectParameter::StaticClassInfo()},
      {"projectparametercollection", &TProjectParameterCollection::StaticClassInfo()},
      {"action.log.export", &TExportLogAction::StaticClassInfo()},
  };
  // Compares the addresses of the class descriptions, so a name has to lead to this very class and
  // not to a related one.
  for (const auto& [name, cls] : cases) EXPECT_EQ(TSerializationRegistry::FindClass(name), cls) << name;
  // An action read under the name "tkwfinallyaction" is stored as "action.finally" the next time
  // it is written.
  EXPECT_EQ(Write(MakeObject<TKWFinallyAction>()).Type, "action.finally");
  EXPECT_EQ(Write(MakeObject<TKWEndBlockAction>()).Type, "action.end");
  // These are display names looked up in the action service, apart from the stored names above.
  // Only their presence is checked, not the class behind them.
  for (const char* name : {"Try", "Catch", "Finally", "End", "Stop Run", "Run Target", "Include Project", "Export Log to File"})
    EXPECT_NE(ActionService()->FindActionClass(name), nullptr) << name;
}

TEST_F(CoreActionTest, RunTargetStoresItsParameterValuesAfterItsChildren) {
  auto run = Add<TRunActionListAction>();
  TStoredNode bare = Write(run);
  EXPECT_TRUE(bare.ChildTypes().empty()) << "no values, no child";
  EXPECT_EQ(bare.Prop("Parameters"), nullptr);
  run->FActionListID = "{LIST}";
  run->GetTargetParamValueList()->AddParamValue("A", "1");
  // Added after the parameter value, yet expected before it in the stored node: the order there is
  // child actions first and the value list last, whatever the order of creation.
  AddAction<TPlainAction>(run, "child");
  TStoredNode stored = Write(run);
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"action.test.plain", "target.argvalues"}));
  auto back = std::dynamic_pointer_cast<TRunActionListAction>(Read(stored, Project, Project));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetActionListID(), "{LIST}");
  ASSERT_EQ(back->GetTargetParamValueList()->GetCount(), 1);
  EXPECT_EQ(back->GetTargetParamValueList()->GetParameterValueItem(0)->GetValue(), "1");
  // The value list is stored among the children but must not come back as a child action, so the
  // count is 1 and not 2.
  EXPECT_EQ(back->GetChildActionCount(), 1);

  // An older file keeps the values as "Parameters" lines.
  TStoredNode old{"action.actionlist.run", {{"ActionListID", "{LIST}"}, {"Parameters", "A=1\r\nB=x\r\n"}}, {}};
  auto legacy = std::dynamic_pointer_cast<TRunActionListAction>(Read(old, Project, Project));
  ASSERT_NE(legacy, nullptr);
  auto values = legacy->GetTargetParamValueList();
  // The line break at the end of the old text adds no third, empty value.
  ASSERT_EQ(values->GetCount(), 2);
  EXPECT_EQ(values->GetParameterValueItem(0)->GetVariableName(), "A");
  EXPECT_EQ(values->GetParameterValueItem(0)->GetValue(), "1");
  EXPECT_EQ(values->GetParameterValueItem(1)->GetVariableName(), "B");
  EXPECT_EQ(values->GetParameterValueItem(1)->GetValue(), "x");
  // A name=value line has no room for an output variable, so converted values have an empty one.
  EXPECT_EQ(values->GetParameterValueItem(1)->GetOutVariableName(), "");
  // Reading moves the old lines into the value list and leaves none behind, so that the values
  // exist in one place only.
  EXPECT_EQ(legacy->GetOldParameters()->Count(), 0);
}

// The cases follow the checks a run has to pass: a target is selected, it exists in the project,
// it has actions, and a runner is there. Each case gets further than the ones before it, except
// that the empty list appears twice to show both settings.
TEST_F(CoreActionTest, RunTargetFailsUnlessItCanRunTheList) {
  auto empty = Lists->AddNewActionList("Empty");
  // A list whose only action is disabled counts as a list without actions.
  AddAction<TPlainAction>(empty->GetRootAction())->SetEnabled(false);
  auto build = Lists->AddNewActionList("Build");
  AddAction<TPlainAction>(build->GetRootAction());
  struct TCase {
    std::string ID;
    // Turns "Target Has No Actions" from an Information line with a true result into an Error with
    // a false one. The other cases leave it off and fail all the same.
    bool FailIfEmpty;
    bool Result;
    TStatusTag Tag;
    std::string Message;
  } cases[] = {
      {"", false, false, TStatusTag::Error, "No Target selected"},
      {"{NOWHERE}", false, false, TStatusTag::Error, "Target : {NOWHERE} not found in project!"},
      {empty->GetTargetID(), false, true, TStatusTag::Information, "Target Has No Actions"},
      {LowerCase(empty->GetTargetID()), true, false, TStatusTag::Error, "Target Has No Actions"},
      {build->GetTargetID(), false, false, TStatusTag::Error,
       "Unable to run Target : Build - no action-list runner is available"},
  };
  auto run = Add<TRunActionListAction>();
  for (const auto& c : cases) {
    // The empty list is also given by its ID in lower case, so the lookup must ignore case.
    // Otherwise that case would report a target that isn't found.
    run->FActionListID = c.ID;
    run->FFailIfActionListEmpty = c.FailIfEmpty;
    EXPECT_EQ(Run(run), c.Result) << c.ID;
    EXPECT_EQ(Messages(c.Tag), (std::vector<std::string>{c.Message})) << c.ID;
  }
  // The ID of the last case is still set, which is why the name "Build" appears. An ID with no
  // list behind it gives an empty name between the two spaces.
  EXPECT_EQ(run->GetFormattedDescription(), "Run Target [ Build ]");
  run->FActionListID = "{NOWHERE}";
  EXPECT_EQ(run->GetFormattedDescription(), "Run Target [  ]");
  EXPECT_FALSE(run->GetCanIgnoreFailure());

  // Takes the description of the failed action first and the error text second.
  run->SetErrorsInfo("Compile", "3 errors");
  EXPECT_EQ(run->GetErrors(), "3 errors");
  EXPECT_EQ(run->GetErrorActionDescription(), "Compile");
}

TEST_F(CoreActionTest, RunTargetByNameAndItsVariableReferences) {
  auto build = Lists->AddNewActionList("Build");
  auto run = Add<TRunActionListAction>();
  run->StartAction(std::make_shared<TRecordingContext>());
  // The name is matched without regard to case, and what gets stored is the ID of the list, not
  // its name.
  run->SetActionListByName("BUILD");
  EXPECT_EQ(run->GetActionListID(), build->GetTargetID());
  try {
    run->SetActionListByName("Missing");
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unable to find Target: Missing");
  }
  auto values = run->GetTargetParamValueList();
  values->AddParamValue("Version", "%VER%");
  values->GetParameterValueItem(0)->SetOutVariableName("result");
  TStringList renames;
  // Each line reads old=new. The old name is matched without regard to case, so "RESULT" reaches
  // the output variable "result".
  renames.Add("RESULT=Outcome");
  run->RenameVariableReference(renames);
  EXPECT_EQ(values->GetParameterValueItem(0)->GetOutVariableName(), "Outcome");
  // The parameter's own name counts as defined here, but not its output variable "Outcome" or the
  // %VER% used in its value.
  EXPECT_EQ(run->GetDefinedVariables()->Text(), "Version\r\n");
  std::vector<std::string> hits;
  run->DoInternalSearch([](const std::string& t) { return t.find("VER") != std::string::npos; },
                        [&](const std::shared_ptr<IKWAction>&, const std::string& prop, const std::string& text) {
                          hits.push_back(prop + ":" + text);
                        });
  EXPECT_EQ(hits, (std::vector<std::string>{"Parameter.Value:%VER%"}));
  // The case-sensitive call has to come first. Once the second call has turned %VER% into 2.0,
  // nothing would be left to show that it didn't match.
  run->DoInternalReplace("%ver%", "2.0", true);
  EXPECT_EQ(values->GetParameterValueItem(0)->GetValue(), "%VER%") << "case-sensitive replace";
  run->DoInternalReplace("%ver%", "2.0", false);
  EXPECT_EQ(values->GetParameterValueItem(0)->GetValue(), "2.0");
}

TEST_F(CoreActionTest, RenamedListsAreFollowedByRunTargetAndListExports) {
  auto first = Lists->AddNewActionList("First");
  auto second = Lists->AddNewActionList("Second");
  // Both lists are given the same ID, and oldID is read after FixUpIds, so the references below
  // carry the ID that the first list really has by then.
  second->SetTargetID(first->GetTargetID());
  Lists->FixUpIds();
  std::string oldID = first->GetTargetID();
  auto run = Add<TRunActionListAction>();
  run->FActionListID = oldID;
  // Sits in another list and below a plain action, so a search through just the top level of Main
  // would miss it. Its ID is in lower case, so the comparison has to ignore case as well.
  auto nestedRun = AddAction<TRunActionListAction>(AddAction<TPlainAction>(second->GetRootAction()));
  nestedRun->FActionListID = LowerCase(oldID);
  auto listExport = Add<TExportLogAction>();
  listExport->FExportFragment = expActionList;
  listExport->FActionListID = oldID;
  auto fullExport = Add<TExportLogAction>();
  fullExport->FActionListID = oldID; // an ID kept by a full export is no reference
  // Four actions hold the ID, but three refer to it: the two Run Target actions and the export
  // whose fragment is an action list.
  EXPECT_EQ(Lists->FindActionsReferencing(oldID).size(), 3u);

  second->GenerateNewID();
  Lists->FixUpIds();
  TStringList remap;
  // The new ID doesn't reach the references by itself. The remap takes old=new lines and returns
  // how many references it changed.
  remap.Add(oldID + "=" + second->GetTargetID());
  EXPECT_EQ(Lists->RemapTargetIDReferences(remap), 3);
  EXPECT_EQ(run->FActionListID, second->GetTargetID());
  EXPECT_EQ(nestedRun->FActionListID, second->GetTargetID());
  EXPECT_EQ(listExport->FActionListID, second->GetTargetID());
  EXPECT_EQ(fullExport->FActionListID, oldID);
  EXPECT_EQ(Lists->FindActionsReferencing(second->GetTargetID()).size(), 3u);
}

TEST_F(CoreActionTest, IncludeProjectParametersAndTheirOlderForms) {
  auto include = Add<TIncludeProjectAction>();
  EXPECT_TRUE(include->FShareHostVariableNameSpace);
  EXPECT_FALSE(include->GetCanTerminate());
  include->GetParameterCollection()->Add("Version", "1.2", "");
  include->GetParameterCollection()->Add("Result", "", "OUT");
  TStoredNode stored = Write(include);
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"projectparameter", "projectparameter"}))
      << "the parameters, not their collection, are the children";
  auto back = std::dynamic_pointer_cast<TIncludeProjectAction>(Read(stored, Project, Project));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetParameterCollection()->Count(), 2);
  EXPECT_EQ(back->GetParameterCollection()->GetParamByIndex(1)->GetOutVariableName(), "OUT");
  // An index just past the end answers null instead of throwing.
  EXPECT_EQ(back->GetParameterCollection()->GetParamByIndex(2), nullptr);

  // An empty value with the older multi-line value, and the older "Parameters" lines.
  TStoredNode old{"action.project.include",
                  {{"ProjectFile", "other.kwp8"}, {"Parameters", "A=1\r\nB=x\r\ny\r\n"}},
                  {{"projectparametercollection", {}, {{"projectparameter", {{"Name", "Lines"}, {"Value", "a\r\nb\r\n"}}, {}}}}}};
  auto legacy = std::dynamic_pointer_cast<TIncludeProjectAction>(Read(old, Project, Project));
  ASSERT_NE(legacy, nullptr);
  auto params = legacy->GetParameterCollection();
  // Both older forms are read from one node, the nested collection first and the "Parameters"
  // lines after it, which gives Lines, A and B.
  ASSERT_EQ(params->Count(), 3);
  // The line break at the end of the stored value is dropped, the one inside it is kept.
  EXPECT_EQ(params->GetParamByIndex(0)->GetValue(), "a\r\nb");
  EXPECT_EQ(params->GetParamByIndex(1)->GetName(), "A");
  EXPECT_EQ(params->GetParamByIndex(2)->GetValue(), "x\r\ny") << "a line without \"=\" continues the value";
  EXPECT_EQ(legacy->GetFormattedDescription(), "Include Project - [ other.kwp8 ]");
  legacy->FRunActionList = "Deploy";
  EXPECT_EQ(legacy->GetFormattedDescription(), "Include Project - [ other.kwp8 : Deploy ]");

  TStringList renames;
  renames.Add("ver=Version");
  params->Add("ver", "%VER% and $(ver)", "VER");
  // One rename reaches the parameter's name, its output variable in another case, and both ways to
  // write a reference inside the value, %VER% and $(ver).
  legacy->RenameVariableReference(renames);
  auto renamed = params->GetParamByIndex(3);
  EXPECT_EQ(renamed->GetName(), "Version");
  EXPECT_EQ(renamed->GetValue(), "%Version% and $(Version)");
  EXPECT_EQ(renamed->GetOutVariableName(), "Version");

  auto copy = MakeObject<TProjectParameterCollection>();
  copy->Assign(params);
  ASSERT_EQ(copy->Count(), 4);
  // Compares pointers: Assign makes parameters of its own, so the two collections don't share this
  // object even though its value is the same.
  EXPECT_NE(copy->GetParamByIndex(0), params->GetParamByIndex(0));
  EXPECT_EQ(copy->GetParamByIndex(0)->GetValue(), "a\r\nb");
}

TEST_F(CoreActionTest, IncludeProjectRefusesItsOwnProjectInAnySpelling) {
  auto include = Add<TIncludeProjectAction>();
  include->FProjectFile = "x.kwp8";
  EXPECT_THROW(Run(include), Exception) << "no application object in the run context";

  // All four spellings lead to one file once "." and ".." are resolved and the bare name is taken
  // from the project's folder. A comparison of the raw text would catch one of them at most.
  for (std::string file : {"/builds/demo.kwp8", "/builds/./demo.kwp8", "/builds/sub/../demo.kwp8", "demo.kwp8"}) {
    include->FProjectFile = file;
    EXPECT_FALSE(Run(include, std::make_shared<TAppContext>())) << file;
    EXPECT_EQ(Messages(TStatusTag::Error),
              (std::vector<std::string>{
                  "Recursion detected, a project cannot include itself. Use Run Target to run a different target."}))
        << file;
  }
  // Another file gets past the recursion check, as the Information line shows, and the run still
  // returns false.
  include->FProjectFile = "/builds/other.kwp8";
  EXPECT_FALSE(Run(include, std::make_shared<TAppContext>())) << "an include that cannot run does not pass as success";
  EXPECT_EQ(Messages(TStatusTag::Information), (std::vector<std::string>{"Including Project: /builds/other.kwp8"}));
  include->FProjectFile = "";
  EXPECT_FALSE(Run(include, std::make_shared<TAppContext>()));
}

TEST_F(CoreActionTest, ExportLogSettingsAndTheirOlderTemplate) {
  auto exportLog = Add<TExportLogAction>();
  EXPECT_EQ(exportLog->FExportFormat, efHTML);
  EXPECT_EQ(exportLog->FExportFragment, expFull);
  EXPECT_TRUE(exportLog->FRecursiveActions);
  struct TCase {
    const char* Template;
    const char* After;
    TLogExportHTMLStyle Style;
  } cases[] = {
      {"", "", TLogExportHTMLStyle::Tree},
      {"ConvertLogToHTML.xsl", "", TLogExportHTMLStyle::Flat},
      {"convertlogtohtml.XSL", "", TLogExportHTMLStyle::Flat},
      {"mine.xsl", "mine.xsl", TLogExportHTMLStyle::Custom},
  };
  // A template called ConvertLogToHTML.xsl, in any case, is read as the Flat style and its name is
  // cleared. Another name is kept and gives Custom, and an empty one leaves the style alone.
  for (const auto& c : cases) {
    exportLog->FTemplateFile = c.Template;
    // Set back to Tree for each case, so that Flat or Custom after reading can have come only from
    // the template name.
    exportLog->FHTMLStyle = TLogExportHTMLStyle::Tree;
    auto back = std::dynamic_pointer_cast<TExportLogAction>(Read(Write(exportLog), Project, Project));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->FTemplateFile, c.After) << c.Template;
    EXPECT_EQ(back->FHTMLStyle, c.Style) << c.Template;
  }
  TStoredNode stored = Write(exportLog);
  EXPECT_EQ(stored.Prop("ActionID"), nullptr);
  EXPECT_NE(stored.Prop("ExportFormat"), nullptr) << "log-option defaults are always written";

  auto errors = MakeObject<TKWActionValidateErrorList>();
  EXPECT_FALSE(exportLog->InternalValidate(nullptr, errors, false));
  EXPECT_EQ(errors->GetValidationErrors(0)->GetErrors().Text(), "Output File=An output file has not been specified\r\n");
  exportLog->FOutputFile = "/tmp/log.html";
  EXPECT_EQ(exportLog->GetFormattedDescription(), "Export log as HTML to file: /tmp/log.html");
  TStringList hidden;
  // The fragment is still expFull here, and with it both ID properties are hidden.
  exportLog->GetHiddenProperties(hidden);
  EXPECT_TRUE(hidden.Contains("ActionListID") && hidden.Contains("ActionID"));
}

TEST_F(CoreActionTest, ExportLogNeverChangesItsStoredSettingsAndDoesNotPassUnexported) {
  auto exportLog = Add<TExportLogAction>();
  exportLog->FOutputFile = "/tmp/build-log.txt";
  exportLog->FExportFormat = efText;
  exportLog->FExportFragment = expActionList;
  exportLog->FNoHeaderForFragment = true;
  EXPECT_THROW(Run(exportLog), Exception) << "no application object";
  EXPECT_FALSE(Run(exportLog, std::make_shared<TAppContext>()));
  EXPECT_EQ(Messages(TStatusTag::Information), (std::vector<std::string>{"Exporting log to file: /tmp/build-log.txt"}));
  EXPECT_TRUE(exportLog->FNoHeaderForFragment) << "a run leaves the setting a save would store";
  // Read after one run that threw and one that returned false, so neither way out may have altered
  // the options.
  EXPECT_TRUE(exportLog->GetExportOptions().Contains(eoIncludeXMLRoot));
}

} // namespace
