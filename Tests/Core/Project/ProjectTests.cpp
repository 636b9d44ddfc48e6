// The project: a new project, its stored form, global scripts, ID repair, validation, the
// variables an including project defines, and its file sets and side files.
#include <gtest/gtest.h>

#include <thread>

#include "Core/BuiltinActions/Orvel.Core.Actions.RunActionListAction.h"
#include "Core/FileSets/Orvel.Core.FileSets.List.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Project/Orvel.Core.Project.h"
#include "Core/Project/Orvel.Core.Project.Info.h"
#include "Core/Utils/TempFolder.h"
#include "Core/Variables/Orvel.Core.Variables.AntiRecursion.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "ProjectTestSupport.h"

using namespace Orvel;
using namespace KWProjectTest;

namespace {

// The test framework builds a new fixture for each test, so every test starts with its own
// untouched project. The suite setup runs once before the first of them, which puts the core start
// and the test actions ahead of any MakeObject call here.
class ProjectTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitProjectTests(); }
  std::shared_ptr<TKWProject> Project = MakeObject<TKWProject>();
  // Asks the project each time instead of keeping the pointer, because adding a stored collection
  // as a child replaces the one the project holds.
  std::shared_ptr<ITargetCollection> Lists() { return Project->GetActionLists(); }
};

} // namespace

TEST_F(ProjectTest, NewProject) {
  EXPECT_TRUE(Project->GetModified());
  EXPECT_EQ(Project->GetName(), "");
  EXPECT_FALSE(Project->GetProjectID().empty());
  // The project ID and the object ID are one value, so an action that takes over the object ID
  // collides with the project, which the ID repair has to notice.
  EXPECT_EQ(Project->GetProjectID(), Project->GetObjectID());
  EXPECT_EQ(Project->GetCryptoAlgorithm(), TCryptoAlgorithm::Blowfish);
  // A new project is not empty: it already holds the start list, named "Default". A reader
  // therefore has to deal with that list when the stored form brings lists of its own.
  ASSERT_EQ(Lists()->GetCount(), 1);
  EXPECT_EQ(Lists()->GetStartActionList()->GetListName(), "Default");
  EXPECT_FALSE(Project->GetProjectHasActions()) << "the start list has no actions";
  EXPECT_EQ(Project->GetVariables()->GetName(), "Project");
  EXPECT_EQ(Project->GetVariables()->GetNameSpaceScope(), vtProject);
  EXPECT_EQ(Project->GetVariables()->GetProject(), Project);

  auto a = TCoreIoC::Resolve<IKWProject>();
  auto b = TCoreIoC::Resolve<IKWProject>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b) << "every resolve makes a new project";
  EXPECT_NE(a->GetProjectID(), b->GetProjectID());
}

TEST_F(ProjectTest, ProjectIDIgnoresEmptyValues) {
  Project->SetProjectID("{P}");
  // An empty ID is ignored without an error, so the project cannot lose its ID this way.
  Project->SetProjectID("");
  EXPECT_EQ(Project->GetProjectID(), "{P}");
}

TEST_F(ProjectTest, StartListWithActionsMeansTheProjectHasActions) {
  AddAction<TPlainAction>(Lists()->GetStartActionList()->GetRootAction());
  EXPECT_TRUE(Project->GetProjectHasActions());
  // The start list is found by its name. Once the only list is called "Other" there is no start
  // list, and the answer turns false although the action is still in that list.
  Lists()->GetStartActionList()->SetListName("Other");
  EXPECT_FALSE(Project->GetProjectHasActions()) << "no start list";
}

TEST_F(ProjectTest, CryptoLevelIsStoredOnlyForAES) {
  auto stored = Write(Project);
  EXPECT_EQ(stored.Type, "project");
  // With the default algorithm, Blowfish, the property is left out altogether instead of being
  // written as 0.
  EXPECT_EQ(stored.Prop("CryptoLevel"), nullptr);
  Project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  stored = Write(Project);
  ASSERT_NE(stored.Prop("CryptoLevel"), nullptr);
  EXPECT_EQ(*stored.Prop("CryptoLevel"), "1");

  // Only level 1 selects AES256. Level 0 shows the switch back to Blowfish, and 5, which belongs
  // to neither algorithm, ends at Blowfish as well instead of raising an error.
  for (const auto& [level, expected] : std::vector<std::pair<int, TCryptoAlgorithm>>{
           {1, TCryptoAlgorithm::AES256}, {0, TCryptoAlgorithm::Blowfish}, {5, TCryptoAlgorithm::Blowfish}}) {
    Project->SetCryptoLevel(level);
    EXPECT_EQ(Project->GetCryptoAlgorithm(), expected) << level;
  }
}

TEST_F(ProjectTest, StoredFormRoundTrips) {
  Project->SetName("Demo");
  Project->SetProjectAuthor("Ann");
  Project->SetProjectNotes("notes");
  Project->SetEditPassword("edit-me");
  auto main = Lists()->GetStartActionList();
  AddAction<TPlainAction>(main->GetRootAction(), "first");
  Lists()->AddNewActionList("Other");
  Project->GetVariables()->AddVariable("Version", "", btString, "", "1.0", false, false, false, "", "");
  Project->GetProjectGlobalScript("JavaScript")->SetScript("function f() {}");
  // Asking for the script creates it, so the project now has two, but this one holds only white
  // space. It is left out of the stored form, which is why one script child is expected below and
  // one script after reading.
  Project->GetProjectGlobalScript("VBScript")->SetScript("   \r\n ");

  auto stored = Write(Project);
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"target", "target", "variable", "project.globalscript"}))
      << "lists, variables, then scripts that hold text";
  ASSERT_NE(stored.Prop("EncryptedEditPassword"), nullptr);
  EXPECT_NE(*stored.Prop("EncryptedEditPassword"), "edit-me");

  // A project has no parent, and with no root given it serves as the root of everything read below
  // it.
  auto read = std::dynamic_pointer_cast<TKWProject>(Read(stored, nullptr, nullptr));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->GetName(), "Demo");
  EXPECT_EQ(read->GetProjectAuthor(), "Ann");
  EXPECT_EQ(read->GetProjectNotes(), "notes");
  EXPECT_EQ(read->GetProjectID(), Project->GetProjectID());
  EXPECT_EQ(read->GetEditPassword(), "edit-me");
  // Two lists, not three: the stored "Default" list takes the place of the empty one that the
  // project being read was created with, and "Other" is added behind it.
  ASSERT_EQ(read->GetActionLists()->GetCount(), 2);
  EXPECT_EQ(read->GetActionLists()->GetStartActionList()->GetRootAction()->GetChildActionCount(), 1);
  EXPECT_EQ(read->GetActionLists()->GetListByIndex(1)->GetListName(), "Other");
  EXPECT_TRUE(read->GetVariables()->IsVariableDefined("Version"));
  ASSERT_EQ(read->GetProjectGlobalScriptCount(), 1);
  EXPECT_EQ(read->GetProjectGlobalScript(0)->GetScript(), "function f() {}");
  EXPECT_EQ(read->GetProjectGlobalScript(0)->GetScriptLanguage(), "JavaScript");
}

TEST_F(ProjectTest, OnlyAStoredDefaultListReplacesTheEmptyOneOfANewProject) {
  // After the rename the stored form holds one list, "Other", and no "Default". Nothing replaces
  // the start list of the project being read, so that list stays and the count is 2.
  Lists()->GetStartActionList()->SetListName("Other");
  AddAction<TPlainAction>(Lists()->GetListByName("Other")->GetRootAction(), "only");
  auto read = std::dynamic_pointer_cast<TKWProject>(Read(Write(Project), nullptr, nullptr));
  ASSERT_TRUE(read);
  auto lists = read->GetActionLists();
  ASSERT_EQ(lists->GetCount(), 2);
  auto main = lists->GetStartActionList();
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->GetIsMain());
  EXPECT_FALSE(main->HasActions());
  ASSERT_TRUE(lists->GetListByName("Other"));
  EXPECT_TRUE(lists->GetListByName("Other")->HasActions());
}

TEST_F(ProjectTest, EditPasswordIsKeptEncrypted) {
  Project->SetEditPassword("open sesame");
  EXPECT_NE(Project->GetEncryptedEditPassword(), "");
  // Looks for one word of the password, so a form that leaves just part of it readable fails too.
  EXPECT_EQ(Project->GetEncryptedEditPassword().find("sesame"), std::string::npos);
  EXPECT_EQ(Project->GetEditPassword(), "open sesame");
  // An empty password clears the stored value; it is not encrypted into some non-empty text. An
  // empty encrypted value thus means that no password is set.
  Project->SetEditPassword("");
  EXPECT_EQ(Project->GetEncryptedEditPassword(), "");
  EXPECT_EQ(Project->GetEditPassword(), "");
}

// Looking a script up by language creates it when it is missing, so the lookup itself can raise
// the count. Languages are compared without regard to case: "vbscript" finds the "VBScript" object
// and the count stays 1. The lookup by index creates nothing and gives null outside the range,
// here for 2 and -1 with two scripts present.
TEST_F(ProjectTest, GlobalScriptPerLanguage) {
  auto first = Project->GetProjectGlobalScript("VBScript");
  auto second = Project->GetProjectGlobalScript("vbscript");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(Project->GetProjectGlobalScriptCount(), 1);
  EXPECT_EQ(first->GetScript(), "");
  EXPECT_EQ(Project->GetProjectGlobalScript("JavaScript")->GetScriptLanguage(), "JavaScript");
  EXPECT_EQ(Project->GetProjectGlobalScriptCount(), 2);
  EXPECT_EQ(Project->GetProjectGlobalScript(0), first);
  EXPECT_EQ(Project->GetProjectGlobalScript(2), nullptr);
  EXPECT_EQ(Project->GetProjectGlobalScript(-1), nullptr);
}

// Two lists share an ID while a dependency and a run action refer to it. The repair lets the first
// list keep the ID, gives the second a new one, and moves every reference to the shared ID over to
// the second list. Code that changes the repair must keep the lists and their references in step,
// or a caller would run the wrong list.
TEST_F(ProjectTest, DuplicateListIDsAreRepairedAndReferencesFollowTheSecondList) {
  auto first = Lists()->GetStartActionList();
  auto second = Lists()->AddNewActionList("Second");
  auto caller = Lists()->AddNewActionList("Caller");
  // Keeps the old ID as a copy, since the checks after the repair compare both lists with it.
  const std::string shared = first->GetTargetID();
  second->SetTargetID(shared);
  caller->GetDependencies()->Add(shared, nullptr, false, true);
  auto run = AddAction<TRunActionListAction>(caller->GetRootAction());
  run->SetActionListID(shared);
  auto runOther = AddAction<TRunActionListAction>(caller->GetRootAction());
  // This action refers to a list whose ID is unique, so it shows that the repair touches only
  // references to the duplicate.
  runOther->SetActionListID(caller->GetTargetID());
  Lists()->FixUpIds();

  auto result = Project->ValidateProjectIDs();
  ASSERT_EQ(result->Count(), 1) << result->Text();
  EXPECT_EQ(first->GetTargetID(), shared);
  EXPECT_NE(second->GetTargetID(), shared);
  EXPECT_EQ(result->Get(0), "Duplicate target id [" + shared + "] found. Updated to [" + second->GetTargetID() +
                                "] so that it is unique.");
  EXPECT_EQ(caller->GetDependencies()->GetItem(0)->GetTargetID(), second->GetTargetID());
  EXPECT_EQ(run->GetActionListID(), second->GetTargetID());
  EXPECT_EQ(runOther->GetActionListID(), caller->GetTargetID()) << "other references stay";
  // The lookup by ID has to know the new ID at once, not just the list itself.
  EXPECT_EQ(Lists()->GetListByTargetID(second->GetTargetID()), second);

  EXPECT_EQ(Project->ValidateProjectIDs()->Count(), 0) << "nothing left to repair";
}

TEST_F(ProjectTest, ActionWithTheProjectsIDGetsANewOne) {
  auto action = AddAction<TPlainAction>(Lists()->GetStartActionList()->GetRootAction());
  auto child = AddAction<TPlainAction>(action);
  // The project keeps its ID in this collision and the action has to give way.
  action->SetObjectID(Project->GetObjectID());
  const std::string childID = child->GetObjectID();
  auto result = Project->ValidateProjectIDs();
  // The child's ID changes as well, yet only the action that caused the collision is reported,
  // hence one message and not two.
  ASSERT_EQ(result->Count(), 1) << result->Text();
  EXPECT_NE(action->GetObjectID(), Project->GetObjectID());
  EXPECT_EQ(result->Get(0), "Duplicate action id [" + Project->GetObjectID() + "] found. Updated to [" + action->GetObjectID() +
                                "] so that it is unique.");
  EXPECT_NE(child->GetObjectID(), childID) << "descendants get new IDs with it";
}

TEST_F(ProjectTest, ObjectNamedLikeAVariableIsOneValidationError) {
  Project->GetVariables()->AddVariable("Output", "", btString, "", "", false, false, false, "", "");
  // Names are compared without regard to case, so "OUTPUT" collides with the variable "Output".
  // "Sources" matches no variable and adds no error.
  Project->GetProjectObjectService()->RegisterObject(NewFileSet("OUTPUT"));
  Project->GetProjectObjectService()->RegisterObject(NewFileSet("Sources"));
  auto errors = Project->ValidateProject(nullptr);
  ASSERT_EQ(errors->GetErrorCount(), 1);
  auto error = errors->GetValidationErrors(0);
  // A file set is no action, so its error is attached to the root action of the first list, which
  // gives the error an action ID to report.
  EXPECT_EQ(error->GetActionID(), Lists()->GetListByIndex(0)->GetRootAction()->GetObjectID());
  EXPECT_EQ(error->GetErrors().Text(), "\"OUTPUT\"=FileSetObject \"OUTPUT\"  has the same name as a Kilnworth variable.\r\n");
}

TEST_F(ProjectTest, ValidationWithoutActionListsReportsOnTheProject) {
  Lists()->RemoveActionList(Lists()->GetListByIndex(0));
  ASSERT_EQ(Lists()->GetCount(), 0);
  Project->GetVariables()->AddVariable("Output", "", btString, "", "", false, false, false, "", "");
  Project->GetProjectObjectService()->RegisterObject(NewFileSet("Output"));
  // Declared outside the macro because the macro puts its statement in a block of its own, and the
  // result is needed after it.
  std::shared_ptr<IKWActionValidateErrorList> errors;
  ASSERT_NO_THROW(errors = Project->ValidateProject(nullptr));
  ASSERT_EQ(errors->GetErrorCount(), 1);
  // Without a list there is no root action to attach the error to. The error is still reported,
  // with an empty action ID.
  EXPECT_EQ(errors->GetValidationErrors(0)->GetActionID(), "");
  EXPECT_EQ(errors->GetValidationErrors(0)->GetErrors().Count(), 1);
  EXPECT_FALSE(Project->GetProjectHasActions());
}

TEST_F(ProjectTest, RuntimeDefinedVariablesNeedAnIncludedProject) {
  try {
    Project->AddRuntimeDefinedVariable("X", btString, "", "1", false, false, false);
    // Reached only if the call above returns normally. It records the failure and leaves the test,
    // so the handler below does not run for it.
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "AddRuntimeDefinedVariable should not be called on a project which is not include another project.");
  }
  // The refused call must leave nothing behind, so the check has to come before the variable is
  // added.
  EXPECT_FALSE(Project->GetRuntimeDefinedVariables()->IsVariableDefined("X"));
  Project->SetIsIncluded(true);
  auto v = Project->AddRuntimeDefinedVariable("X", btString, "", "1", false, false, false);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->GetGroupName(), "Runtime Defined");
  EXPECT_TRUE(Project->GetRuntimeDefinedVariables()->IsVariableDefined("X"));
  // Variables defined at run time live in a namespace of their own and do not mix with the
  // project's variables.
  EXPECT_FALSE(Project->GetVariables()->IsVariableDefined("X"));
}

// Indexes count all registered objects in the order of registration: "Build" is 0, "Sources" 1 and
// "Docs" 2. That is why "DOCS" gives 2 although it is the second file set. An object that is no
// file set keeps its place in the count, but the lookups answer null or -1 for it.
TEST_F(ProjectTest, FileSetLookups) {
  auto service = Project->GetProjectObjectService();
  service->RegisterObject(std::make_shared<TCountingObject>("Build", "ListObject"));
  auto sources = NewFileSet("Sources");
  auto docs = NewFileSet("Docs");
  service->RegisterObject(sources);
  service->RegisterObject(docs);
  auto api = Project->GetFileSetAPI();
  ASSERT_TRUE(api);
  EXPECT_EQ(api->GetFileSetByName("sources"), sources);
  EXPECT_EQ(api->GetFileSetByName("Build"), nullptr);
  EXPECT_EQ(api->GetFileSetIndex("DOCS"), 2);
  EXPECT_EQ(api->GetFileSetIndex("Build"), -1);
  EXPECT_EQ(api->GetFileSetByIndex(1), sources);
  EXPECT_EQ(api->GetFileSetByIndex(0), nullptr) << "no file set";
  EXPECT_EQ(api->GetFileSetByIndex(3), nullptr);
  auto list = api->GetFileSetList();
  ASSERT_EQ(list->GetCount(), 2);
  // This list holds file sets alone and numbers them from 0, so "Sources" is 0 here and 1 in the
  // lookups above. The two kinds of index must not be mixed.
  EXPECT_EQ(list->GetFileSet(0), sources);
  EXPECT_EQ(Project->GetProjectObjectList()->Get_Count(), 3);
}

TEST_F(ProjectTest, SideFilesFollowTheFileNameAndCountAsChanges) {
  KWTest::TTempFolder folder;
  // A new project counts as modified, so the state is cleared first; otherwise the checks below
  // could not tell what set it.
  Project->SetModified(false);
  EXPECT_FALSE(Project->GetModified());
  Project->SetFileName(folder / "demo.kwp8");
  EXPECT_EQ(Project->GetProjectInfoFilename(), folder / "demo.kwpInf");

  auto debugging = Project->ProjectDebuggingInfo();
  // The debugging information is made once and then handed out again. Merely asking for it is no
  // change to the project.
  EXPECT_EQ(debugging, Project->ProjectDebuggingInfo());
  EXPECT_FALSE(Project->GetModified());
  // The project's modified state takes in both side files. Setting breakpoints marks it even when
  // null is passed, and saving that side file clears it again.
  debugging->SetBreakpoints(nullptr);
  EXPECT_TRUE(Project->GetModified()) << "breakpoint changes";
  debugging->Save();
  EXPECT_FALSE(Project->GetModified());

  Project->ProjectInfoActionPersistValue("{A}", "Runs", "1");
  EXPECT_TRUE(Project->GetModified()) << "information changes";
  Project->SaveProjectInfo();
  EXPECT_FALSE(Project->GetModified());
  EXPECT_TRUE(std::filesystem::exists(folder / "demo.kwpbrk"));

  // A second project with the same file name finds the side file through that name alone; the
  // project file itself is never written here. The value stored under "Runs" is found as "runs",
  // so keys ignore case.
  auto other = MakeObject<TKWProject>();
  other->SetFileName(folder / "demo.kwp8");
  other->LoadProjectInfo(false);
  EXPECT_EQ(other->ProjectInfoActionRetrieveValue("{A}", "runs"), "1");
}

TEST_F(ProjectTest, PersistentPasswordsUseTheProjectsAlgorithm) {
  KWTest::TTempFolder folder;
  Project->SetFileName(folder / "demo.kwp8");
  // Chosen before the values are stored, because the password is encrypted with the algorithm the
  // project has at that moment. The check below decrypts with AES256 explicitly.
  Project->SetCryptoAlgorithm(TCryptoAlgorithm::AES256);
  auto pwd = Project->GetVariables()->AddVariable("Pwd", "", btPassword, "", "", false, false, true, "", "");
  pwd->SetAsString("hunter2");
  Project->ProjectInfoUpdatePersistentVariables(Project->GetVariables());
  Project->SaveProjectInfo();
  EXPECT_EQ(KWTest::ReadAll(folder / "demo.kwpInf").find("hunter2"), std::string::npos);
  EXPECT_EQ(TCryptoUtils::DecryptString(TCryptoAlgorithm::AES256, Project->ProjectInfo().GetPersistentVariableValue("Pwd")),
            "hunter2");
  // Changes the value in memory so that the load has something to restore. Without this step the
  // last check would pass even if nothing were loaded.
  pwd->SetAsString("changed");
  Project->ProjectInfoLoadPersistentVariables(Project->GetVariables());
  TVariableAntiRecursion guard;
  EXPECT_EQ(pwd->GetAsString(guard, false), "hunter2");
}

TEST_F(ProjectTest, ProjectPropertiesGoToTheInformationWithAuthorAndNotes) {
  Project->SetProjectAuthor("Ann");
  Project->SetProjectNotes("n");
  // The call passes only build figures. Author and notes are copied from the project itself, so
  // they must be set before it.
  Project->ProjectInfoApplyProjectProperties(2.5, 0.25, true, 42);
  EXPECT_EQ(Project->ProjectInfo().GetProjectAuthor(), "Ann");
  EXPECT_EQ(Project->ProjectInfo().GetProjectNotes(), "n");
  EXPECT_DOUBLE_EQ(Project->ProjectInfo().GetLastBuildStart(), 2.5);
  EXPECT_DOUBLE_EQ(Project->ProjectInfo().GetLastBuildRun(), 0.25);
  EXPECT_TRUE(Project->ProjectInfo().GetLastBuildState());
}

TEST_F(ProjectTest, ResetsAndSearchesReachEveryList) {
  // The action sits in a second list, so a search or reset that covered just the start list would
  // fail here.
  auto other = Lists()->AddNewActionList("Other");
  auto action = AddAction<TPlainAction>(other->GetRootAction());
  EXPECT_EQ(Project->FindActionByOriginalID(action->GetOriginalActionID()), action);
  EXPECT_EQ(Project->FindActionByOriginalID("{none}"), nullptr);
  // Moves the action away from the ready state first, so that the reset has an effect to show.
  action->SetActionStatus(bsCompleted);
  Project->ResetBuildStatus();
  EXPECT_EQ(action->GetActionStatus(), bsReady);

  auto counted = std::make_shared<TCountingObject>("L", "ListObject");
  Project->GetProjectObjectService()->RegisterObject(counted);
  Project->ResetProjectObjects();
  EXPECT_EQ(counted->Resets, 1);
}

// Fills the project with parts that may need to know it: actions, a dependency, variables, a
// script, a file set and debugging information. If one of them held the project by a strong
// pointer, the two would keep each other alive and the project would never be freed. Results are
// not kept in locals, so none of them can prolong its life either.
TEST_F(ProjectTest, IsFreedWithItsLastReference) {
  AddAction<TPlainAction>(Lists()->GetStartActionList()->GetRootAction());
  Lists()->AddNewActionList("Other")->GetDependencies()->Add(Lists()->GetStartActionList()->GetTargetID(), nullptr, false, true);
  Project->GetVariables()->AddVariable("V", "", btString, "", "", false, false, false, "", "");
  Project->GetProjectGlobalScript("JavaScript");
  Project->GetProjectObjectService()->RegisterObject(NewFileSet("S"));
  Project->ProjectDebuggingInfo();
  std::weak_ptr<TKWProject> weak = Project;
  // The fixture's pointer is the last strong one, so the project must be gone right after this
  // line.
  Project.reset();
  EXPECT_TRUE(weak.expired());
}

TEST_F(ProjectTest, ChildrenOfOlderFiles) {
  // A whole collection stored as an object replaces the lists.
  auto collection = TCoreIoC::Resolve<ITargetCollection>();
  // Made before the collection belongs to the project, so the list's root has to be set when the
  // collection is added. The check on its root below depends on that.
  auto old = collection->AddNewActionList("Old");
  Project->AddChildObject(Supports<ISerializable>(collection));
  EXPECT_EQ(Project->GetActionLists(), collection);
  EXPECT_EQ(old->GetRootObject(), Supports<ISerializable>(std::static_pointer_cast<IKWProject>(Project)));

  // A stored namespace replaces the variables.
  Project->GetVariables()->AddVariable("Gone", "", btString, "", "", false, false, false, "", "");
  auto ns = TCoreIoC::Resolve<IVariableNameSpace>();
  ns->AddVariable("Kept", "", btString, "", "x", false, false, false, "", "");
  // The namespace replaces the variables and is not merged into them: "Gone" disappears and "Kept"
  // is there.
  Project->AddChildObject(Supports<ISerializable>(ns));
  EXPECT_FALSE(Project->GetVariables()->IsVariableDefined("Gone"));
  EXPECT_TRUE(Project->GetVariables()->IsVariableDefined("Kept"));

  // Other children are dropped.
  Project->AddChildObject(MakeObject<TTargetParamValue>());
  EXPECT_EQ(Project->GetActionLists(), collection);
}

TEST_F(ProjectTest, ValidationOfListsAndOfSelectedActions) {
  auto other = Lists()->AddNewActionList("Other");
  auto parent = AddAction<TInvalidAction>(other->GetRootAction(), "parent");
  auto child = AddAction<TInvalidAction>(parent, "child");
  // The start list comes first but its action is valid and adds nothing, so error 0 already
  // belongs to "Other".
  AddAction<TPlainAction>(Lists()->GetStartActionList()->GetRootAction());

  auto errors = Project->ValidateProject(nullptr);
  // The parent and the child each add one error: a parent that fails does not keep its children
  // from being validated.
  ASSERT_EQ(errors->GetErrorCount(), 2);
  EXPECT_EQ(errors->GetValidationErrors(0)->GetActionListName(), "Other");
  EXPECT_EQ(errors->GetValidationErrors(0)->GetActionListID(), other->GetTargetID());
  EXPECT_EQ(errors->GetValidationErrors(1)->GetActionID(), child->GetObjectID());

  struct Case {
    bool includeChildren;
    int expected;
  };
  // With only the parent selected, its own error gives 1; taking the children in adds the child's
  // and gives 2.
  for (const auto& c : {Case{false, 1}, Case{true, 2}}) {
    auto selected = Project->ValidateSelectedActions(nullptr, {parent}, c.includeChildren);
    EXPECT_EQ(selected->GetErrorCount(), c.expected) << c.includeChildren;
  }
  EXPECT_EQ(Project->ValidateSelectedActions(nullptr, {child, parent}, false)->GetValidationErrors(0)->GetActionID(),
            child->GetObjectID())
      << "in the given order";
}

// Creating a script on first lookup has to be one indivisible step. If two threads could both find
// the language missing, the project would end up with two scripts for it.
TEST_F(ProjectTest, OneGlobalScriptPerLanguageAcrossThreads) {
  std::vector<std::shared_ptr<IKWProjectGlobalScript>> got(8);
  std::vector<std::thread> threads;
  // Even and odd threads use different spellings of the same language, so all eight compete for
  // one script. Each takes its own copy of the index and writes only its own element of a vector
  // sized beforehand, so the results need no lock.
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] { got[i] = Project->GetProjectGlobalScript(i % 2 ? "VBScript" : "vbSCRIPT"); });
  // All threads must have ended before the results are read.
  for (auto& t : threads) t.join();
  EXPECT_EQ(Project->GetProjectGlobalScriptCount(), 1);
  for (const auto& script : got) EXPECT_EQ(script, got[0]);
}
