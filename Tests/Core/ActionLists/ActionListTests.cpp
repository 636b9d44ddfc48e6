#include <gtest/gtest.h>

#include "Core/ActionLists/Orvel.Core.ActionLists.Dependency.h"
#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.IoC.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.TargetParamValues.h"
#include "ListTestSupport.h"

using namespace Orvel;
using namespace KWListTest;

namespace {

class ActionListTest : public testing::Test {
protected:
  void SetUp() override { InitListTests(); }

  std::shared_ptr<TStoredProject> Project = MakeObject<TStoredProject>();

  std::shared_ptr<TTargetCollection> NewCollection() {
    auto c = MakeObject<TTargetCollection>();
    c->SetProject(Project);
    return c;
  }
  std::shared_ptr<ITarget> ReadList(const TStoredNode& node) {
    return std::dynamic_pointer_cast<ITarget>(Read(node, Project, Project));
  }
};

std::vector<std::string> Names(const ITargetCollection& c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.GetCount(); ++i) out.push_back(c.GetListByIndex(i)->GetListName());
  return out;
}

TEST_F(ActionListTest, ResetMakesOneMainDefaultList) {
  auto c = NewCollection();
  EXPECT_EQ(c->GetCount(), 0) << "a new collection holds no list";
  EXPECT_EQ(c->GetStartActionList(), nullptr);
  c->AddNewActionList("Build");
  c->Reset();
  ASSERT_EQ(c->GetCount(), 1);
  auto start = c->GetStartActionList();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetListName(), "Default");
  EXPECT_TRUE(start->GetIsMain());
  EXPECT_EQ(start->GetTargetID(), start->GetID()) << "a new list takes its object ID";
  EXPECT_EQ(start->GetID().front(), '{');
}

TEST_F(ActionListTest, AddNewActionListRefusesANameThatExistsInAnyCase) {
  auto c = NewCollection();
  c->Reset();
  c->AddNewActionList("Deploy");
  for (std::string name : {"Default", "default", "DEFAULT", "deploy"}) {
    try {
      c->AddNewActionList(name);
      ADD_FAILURE() << name << " was accepted";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Target : [" + name + "] already exists");
    }
  }
  EXPECT_EQ(c->GetCount(), 2);
}

TEST_F(ActionListTest, LookupsIgnoreCaseAndAnIndexOutsideRaises) {
  auto c = NewCollection();
  auto a = c->AddNewActionList("Alpha");
  auto b = c->AddNewActionList("Beta");
  EXPECT_EQ(c->GetListByTargetID(LowerCase(b->GetTargetID())), b);
  EXPECT_EQ(c->GetListByName("ALPHA"), a);
  EXPECT_EQ(c->GetListByName("Gamma"), nullptr);
  EXPECT_EQ(c->GetListByTargetID("{00000000-0000-0000-0000-000000000000}"), nullptr);
  EXPECT_THROW(c->GetListByIndex(2), EStringListError);
  EXPECT_THROW(c->GetListByIndex(-1), EStringListError);
  c->Swap(0, 1);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"Beta", "Alpha"}));
  c->RemoveActionList(a);
  c->RemoveActionList(a); // not there any more: nothing happens
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"Beta"}));
}

TEST_F(ActionListTest, NewListsAreLinkedToTheProject) {
  auto c = NewCollection();
  auto list = c->AddNewActionList("Build");
  EXPECT_EQ(list->GetRootObject(), Project);
  EXPECT_EQ(list->GetParameters()->GetParentNamespace(), Project->Variables);
  EXPECT_EQ(list->GetRootAction()->GetVariableNameSpace(), list->GetParameters())
      << "the parameters are the root action's namespace";
  auto action = AddAction<TPlainAction>(list->GetRootAction());
  list->GetParameters()->AddNewParameter("Version");
  EXPECT_TRUE(action->IsVariableDefined("Version"));
}

TEST_F(ActionListTest, InsertAndAddPlaceListsAndLinkThem) {
  auto c = NewCollection();
  auto a = c->AddNewActionList("A");
  auto b = c->AddNewActionList("B");
  auto first = MakeObject<TTarget>();
  first->SetListName("First");
  c->Insert(first, 0);
  auto last = MakeObject<TTarget>();
  last->SetListName("Last");
  c->Insert(last, 99);
  auto added = MakeObject<TTarget>();
  added->SetListName("Added");
  c->Add(added);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"First", "A", "B", "Last", "Added"}));
  EXPECT_EQ(first->GetRootObject(), Project);
  EXPECT_EQ(first->GetParameters()->GetParentNamespace(), Project->Variables);
  EXPECT_EQ(added->GetRootObject(), Project);
  EXPECT_EQ(added->GetParameters()->GetParentNamespace(), nullptr) << "Add leaves the parameters alone";
  EXPECT_EQ(c->GetListByTargetID(last->GetTargetID()), last);

  a->SetProject(nullptr);
  EXPECT_EQ(a->GetRootObject(), nullptr);
  EXPECT_EQ(a->GetParameters()->GetParentNamespace(), nullptr);
}

// A user-defined action that counts how often its definition was reloaded.
class TReloadingAction : public TKWAction, public virtual IKWCustomUserAction {
  ORVEL_CLASS(TReloadingAction, TKWAction)
public:
  void ReloadFromActionDef() override { Order->push_back(GetDescription()); }
  std::vector<std::string>* Order = nullptr;
};
ORVEL_DEFINE_CLASS(TReloadingAction, b) { (void)b; }

TEST_F(ActionListTest, CustomActionsReloadDepthFirstInChildOrder) {
  auto list = MakeObject<TTarget>();
  std::vector<std::string> order;
  auto outer = AddAction<TReloadingAction>(list->GetRootAction(), "outer");
  auto plain = AddAction<TPlainAction>(outer, "plain");
  auto inner = AddAction<TReloadingAction>(plain, "inner");
  auto next = AddAction<TReloadingAction>(list->GetRootAction(), "next");
  for (auto* a : {outer.get(), inner.get(), next.get()}) a->Order = &order;
  list->ReloadAllCustomActionsFromPackageDefs();
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "next"}));
}

TEST_F(ActionListTest, StoredFormWritesOnlyWhatTheListHas) {
  auto c = NewCollection();
  auto bare = c->AddNewActionList("Bare");
  TStoredNode stored = Write(bare);
  EXPECT_EQ(stored.Type, "target");
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"rootaction"}))
      << "no parameter and no dependency children for a list without them";
  EXPECT_EQ(stored.Prop("UniqueID"), nullptr);
  ASSERT_NE(stored.Prop("TargetID"), nullptr);
  EXPECT_EQ(*stored.Prop("TargetID"), bare->GetTargetID());
  EXPECT_EQ(stored.Prop("IsIncluded"), nullptr);

  auto full = c->AddNewActionList("Full");
  auto p = full->GetParameters()->AddNewParameter("Count");
  p->SetParamType(paInteger);
  p->SetDefaultValue("3");
  p->SetReturnValueToVariable("TOTAL");
  full->GetParameters()->AddNewParameter("Label")->SetDisplayOrder(2);
  full->GetDependencies()->Add(bare->GetTargetID(), nullptr, true, false);
  AddAction<TPlainAction>(full->GetRootAction(), "step");
  stored = Write(full);
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"target.arg", "target.arg", "rootaction", "target.dependencies"}));
  const TStoredNode& label = stored.Children[1];
  EXPECT_EQ(label.Prop("ParamType"), nullptr) << "paString is the declared default";
  ASSERT_NE(label.Prop("DisplayOrder"), nullptr);
  EXPECT_EQ(*stored.Children[0].Prop("DisplayOrder"), "0") << "the display order is always written";
  EXPECT_EQ(*stored.Children[0].Prop("ParamType"), "paInteger");

  auto back = ReadList(stored);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTargetID(), full->GetTargetID());
  EXPECT_EQ(back->GetListName(), "Full");
  auto count = back->GetParameters()->GetParamByName("count");
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->GetParamType(), paInteger);
  EXPECT_EQ(count->GetVariableType(), btInteger);
  EXPECT_EQ(count->GetDefaultValue(), "3");
  EXPECT_EQ(count->GetReturnValueToVariable(), "TOTAL");
  EXPECT_EQ(count->GetVariableScope(), vtParameters);
  EXPECT_EQ(back->GetParameters()->GetParamByName("Label")->GetDisplayOrder(), 2);
  EXPECT_EQ(back->GetParameters()->GetParentNamespace(), Project->Variables);
  ASSERT_EQ(back->GetDependencies()->GetCount(), 1);
  EXPECT_EQ(back->GetDependencies()->GetItem(0)->GetTargetID(), bare->GetTargetID());
  EXPECT_TRUE(back->GetDependencies()->GetItem(0)->GetResetDependencyChain());
  EXPECT_FALSE(back->GetDependencies()->GetItem(0)->GetEnabled());
  ASSERT_EQ(back->GetRootAction()->GetChildActionCount(), 1);
  EXPECT_EQ(back->GetRootAction()->GetChildAction(0)->GetDescription(), "step");
  EXPECT_EQ(back->GetRootAction()->GetChildAction(0)->GetVariableNameSpace(), back->GetParameters());
}

TEST_F(ActionListTest, OlderStoredFormsLoad) {
  // "UniqueID" instead of "TargetID", a parameter collection instead of single parameters, and a
  // root that is a plain action with three children.
  TStoredNode node{"actionlist", {{"UniqueID", "{OLD-ID}"}, {"Name", "Legacy"}}, {}};
  node.Children.push_back({"actionlist.parameters", {}, {{"target.arg", {{"Name", "A"}, {"DisplayOrder", "1"}}, {}},
                                                          {"target.arg", {{"Name", "B"}, {"DisplayOrder", "2"}}, {}}}});
  TStoredNode oldRoot{"action.test.plain", {}, {}};
  for (std::string d : {"one", "two", "three"}) oldRoot.Children.push_back({"action.test.plain", {{"Description", d}}, {}});
  node.Children.push_back(oldRoot);

  auto list = ReadList(node);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetTargetID(), "{OLD-ID}");
  ASSERT_NE(list->GetParameters()->GetParamByName("A"), nullptr);
  ASSERT_NE(list->GetParameters()->GetParamByName("B"), nullptr);
  auto root = list->GetRootAction();
  ASSERT_NE(std::dynamic_pointer_cast<IRootAction>(root), nullptr);
  ASSERT_EQ(root->GetChildActionCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(root->GetChildAction(i)->GetDescription(), (std::vector<std::string>{"one", "two", "three"})[i]);
    EXPECT_EQ(root->GetChildAction(i)->GetParent(), root);
  }
  EXPECT_EQ(list->GetActionCount(), 3);
}

TEST_F(ActionListTest, ReadingTwoDefaultListsKeepsTheEarlierUnderANewName) {
  auto c = NewCollection();
  c->Reset();
  auto first = c->GetStartActionList();
  AddAction<TPlainAction>(first->GetRootAction(), "first's action");
  auto other = c->AddNewActionList("Other");
  auto second = MakeObject<TTarget>();
  second->SetListName("DEFAULT");
  TStoredNode stored = Write(c);
  stored.Children.push_back(Write(second));

  auto back = std::dynamic_pointer_cast<ITargetCollection>(Read(stored, Project, Project));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetCount(), 3) << "no list and no action is dropped";
  EXPECT_EQ(back->GetListByIndex(0)->GetTargetID(), second->GetTargetID());
  EXPECT_TRUE(back->GetListByIndex(0)->GetIsMain());
  EXPECT_EQ(back->GetStartActionList()->GetTargetID(), second->GetTargetID());
  auto kept = back->GetListByTargetID(first->GetTargetID());
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetListName(), "Default (1)");
  EXPECT_FALSE(kept->GetIsMain());
  EXPECT_EQ(kept->GetActionCount(), 1);
  EXPECT_NE(back->GetListByTargetID(other->GetTargetID()), nullptr);
}

TEST_F(ActionListTest, ACollectionRefusesAChildThatIsNoList) {
  auto c = NewCollection();
  try {
    c->AddChildObject(MakeObject<TPlainAction>());
    ADD_FAILURE() << "accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Attempting to add TPlainAction to ActionListCollection");
  }
}

TEST_F(ActionListTest, SearchesWalkTheTreeRootFirstAndCompareExactly) {
  auto c = NewCollection();
  auto list = c->AddNewActionList("Find");
  auto root = list->GetRootAction();
  root->SetDescription("Root");
  auto group = AddAction<TPlainAction>(root, "Group");
  auto inner = AddAction<TPlainAction>(group, "Inner");
  auto later = AddAction<TPlainAction>(root, "Inner");
  EXPECT_EQ(list->FindActionByDescription("Root"), root);
  EXPECT_EQ(list->FindActionByDescription("Inner"), inner) << "depth first, pre-order";
  EXPECT_EQ(list->FindActionByDescription("inner"), nullptr) << "case-sensitive";
  EXPECT_EQ(list->FindActionByID(later->GetObjectID()), later);
  EXPECT_EQ(list->FindActionByID(LowerCase(later->GetObjectID())), nullptr);
  EXPECT_EQ(list->FindActionByOriginalID(inner->GetOriginalActionID()), inner);
  EXPECT_EQ(list->GetActionCount(), 3);
  EXPECT_TRUE(list->HasActions());
  inner->SetEnabled(false);
  group->SetEnabled(false);
  later->SetEnabled(false);
  EXPECT_FALSE(list->HasActions()) << "only disabled actions";
  list->Clear();
  EXPECT_EQ(list->GetActionCount(), 0);
}

TEST_F(ActionListTest, CloneIsARunTimeCopyThatLeavesTheStoredListAlone) {
  auto c = NewCollection();
  auto list = c->AddNewActionList("Build");
  auto step = AddAction<TPlainAction>(list->GetRootAction(), "step");
  list->GetParameters()->AddNewParameter("P")->SetDefaultValue("x");
  list->GetDependencies()->Add("{DEP}", nullptr, false, true);
  auto runNs = MakeObject<TVariableNamespace>();
  step->SetActionStatus(bsCompleted);

  auto copy = list->Clone(nullptr, runNs);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTargetID(), list->GetTargetID());
  EXPECT_EQ(copy->GetListName(), "Build");
  auto copiedStep = copy->GetRootAction()->GetChildAction(0);
  ASSERT_NE(copiedStep, nullptr);
  EXPECT_NE(copiedStep->GetObjectID(), step->GetObjectID());
  EXPECT_EQ(copiedStep->GetOriginalActionID(), step->GetObjectID());
  EXPECT_EQ(copiedStep->GetActionStatus(), bsReady) << "the copy's build status is reset";
  EXPECT_EQ(step->GetActionStatus(), bsCompleted) << "the stored list is untouched";
  EXPECT_EQ(copy->GetParameters()->GetName(), "ClonedTargetParameters");
  EXPECT_EQ(copy->GetParameters()->GetParentNamespace(), runNs);
  EXPECT_NE(copy->GetParameters()->GetParamByName("P"), list->GetParameters()->GetParamByName("P"));
  EXPECT_EQ(copy->GetParameters()->GetParamByName("P")->GetDefaultValue(), "x");
  EXPECT_EQ(copiedStep->GetVariableNameSpace(), copy->GetParameters());
  EXPECT_NE(copy->GetDependencies()->GetItem(0), list->GetDependencies()->GetItem(0));
  EXPECT_EQ(copy->GetDependencies()->GetItem(0)->GetTargetID(), "{DEP}");
  EXPECT_EQ(list->GetRootAction()->GetChildActionCount(), 1);
  EXPECT_EQ(copiedStep->GetProject(), Project);

  auto orphan = MakeObject<TTarget>(); // neither a project nor a new root object
  EXPECT_THROW(orphan->Clone(nullptr, runNs), EAssertionFailed);
}

TEST_F(ActionListTest, ResetKeepsTheRunCounterOfAnIncludedList) {
  for (bool included : {false, true}) {
    auto list = MakeObject<TTarget>();
    auto step = AddAction<TPlainAction>(list->GetRootAction());
    step->SetActionStatus(bsError);
    list->SetIsIncluded(included);
    list->IncRunInstance();
    list->IncRunInstance();
    list->Reset();
    EXPECT_EQ(list->GetRunInstance(), included ? 2 : 0) << "included " << included;
    EXPECT_EQ(step->GetActionStatus(), bsReady);
  }
}

TEST_F(ActionListTest, PushedCopiesStandInButTheStoredListsAreWritten) {
  auto c = NewCollection();
  c->Reset();
  auto build = c->AddNewActionList("Build");
  auto step = AddAction<TPlainAction>(build->GetRootAction());
  auto copy = build->Clone(Project, nullptr);
  c->PushTarget(copy);
  EXPECT_EQ(c->GetListByTargetID(build->GetTargetID()), copy);
  EXPECT_EQ(c->GetListByIndex(1), copy);

  TStoredNode stored = Write(c);
  ASSERT_EQ(stored.Children.size(), 2u);
  auto written = ReadList(stored.Children[1]);
  EXPECT_EQ(written->GetTargetID(), build->GetTargetID());
  EXPECT_EQ(written->GetRootAction()->GetChildAction(0)->GetObjectID(), step->GetObjectID())
      << "the stored list is written, not its copy (whose actions have new IDs)";

  auto second = build->Clone(Project, nullptr);
  EXPECT_THROW(c->PushTarget(second), EListError);
  EXPECT_EQ(c->GetListByTargetID(build->GetTargetID()), copy) << "a refused push changes nothing";

  c->PopTarget(copy);
  EXPECT_EQ(c->GetListByTargetID(build->GetTargetID()), build);
  EXPECT_THROW(c->PopTarget(copy), EAssertionFailed) << "not pushed any more";
  auto stranger = MakeObject<TTarget>();
  EXPECT_THROW(c->PushTarget(stranger), EAssertionFailed);
}

TEST_F(ActionListTest, ParameterTypesSetTheVariableTypeAndTheScopeStays) {
  const std::pair<TTargetParamType, TVariableType> cases[] = {
      {paString, btString}, {paInteger, btInteger}, {paFloat, btDouble}, {paBoolean, btBoolean}, {paDateTime, btDateTime}};
  auto params = MakeObject<TTargetParametersCollection>();
  for (auto [paramType, variableType] : cases) {
    auto p = params->AddNewParameter("P" + EnumName(paramType));
    p->SetParamType(paramType);
    EXPECT_EQ(p->GetVariableType(), variableType) << EnumName(paramType);
    p->SetVariableScope(vtProject);
    EXPECT_EQ(p->GetVariableScope(), vtParameters);
  }
  auto p = params->GetParamByName("PPAINTEGER");
  ASSERT_NE(p, nullptr);
  params->RemoveParam(p);
  EXPECT_EQ(params->GetParamByName("PpaInteger"), nullptr);
  params->RemoveParam(p); // nothing happens
  EXPECT_EQ(params->ToList().size(), 4u);
  auto clone = params->Clone();
  EXPECT_EQ(clone->GetName(), "ClonedTargetParameters");
  EXPECT_EQ(clone->GetNameSpaceScope(), vtLocal);
  EXPECT_EQ(clone->ToList().size(), 4u);
  EXPECT_EQ(clone->GetParamByName("PpaFloat")->GetParamType(), paFloat);
}

TEST_F(ActionListTest, OldParameterTypeNameConvertsUnchanged) {
  auto convert = TSerializationRegistry::GetTypeConvertor("TKWActionListParamType", "TTargetParamType");
  ASSERT_TRUE(convert);
  EXPECT_EQ(convert("paFloat"), "paFloat");
  for (std::string name : {"target", "actionlist", "targets", "actionlists", "target.arg", "target.args",
                           "actionlist.parameters", "target.dependency", "target.dependencies"})
    EXPECT_NE(TSerializationRegistry::FindClass(name), nullptr) << name;
  EXPECT_NE(TCoreIoC::Resolve<ITargetCollection>(), nullptr);
}

TEST_F(ActionListTest, APseudoListCarriesTheGivenIDAndNamespace) {
  auto ns = MakeObject<TVariableNamespace>();
  auto pseudo = TTarget::CreatePseudoTarget("{BRANCH}", ns);
  EXPECT_TRUE(pseudo->GetIsPseudoActionList());
  EXPECT_EQ(pseudo->GetTargetID(), "{BRANCH}");
  EXPECT_EQ(pseudo->GetParameters()->GetName(), "PseudoTargetParameters");
  EXPECT_EQ(pseudo->GetParameters()->GetParentNamespace(), ns);
  EXPECT_EQ(pseudo->GetRootAction()->GetRunCount(), 1);
}

// ---- Dependencies -------------------------------------------------------------------------------

std::shared_ptr<ITargetParamValueList> Values(std::initializer_list<std::pair<std::string, std::string>> items) {
  auto list = MakeObject<TTargetParamValueList>();
  for (const auto& [n, v] : items) list->AddParamValue(n, v);
  return list;
}

TEST_F(ActionListTest, DependenciesAssignShareAndCloneCopies) {
  auto deps = MakeObject<TTargetDependencies>();
  auto values = Values({{"A", "1"}});
  for (std::string id : {"{A}", "{B}", "{C}"}) deps->Add(id, values, false, true);
  auto other = MakeObject<TTargetDependencies>();
  other->Add("{X}", nullptr, false, true);
  other->Assign(deps);
  ASSERT_EQ(other->GetCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other->GetItem(i), deps->GetItem(i)) << "shared objects";

  auto clone = deps->Clone();
  ASSERT_EQ(clone->GetCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(clone->GetItem(i), deps->GetItem(i));
    EXPECT_NE(clone->GetItem(i)->GetParams(), deps->GetItem(i)->GetParams());
    EXPECT_EQ(clone->GetItem(i)->GetParams()->GetParameterValueItem(0), values->GetParameterValueItem(0));
  }
  EXPECT_EQ(deps->IndexOf("{b}"), 1);
  EXPECT_EQ(deps->IndexOf("{Z}"), -1);
  deps->Delete(std::make_shared<TTargetDependency>());
  EXPECT_EQ(deps->GetCount(), 3);
  auto second = deps->GetItem(1);
  deps->Delete(second);
  ASSERT_EQ(deps->GetCount(), 2);
  EXPECT_EQ(deps->GetItem(1)->GetTargetID(), "{C}");
  EXPECT_THROW(deps->GetItem(2), EListError);
  EXPECT_THROW(deps->SetItem(-1, second), EListError);
  deps->Assign(deps);
  EXPECT_EQ(deps->GetCount(), 2) << "assigning a list to itself keeps it";
}

TEST_F(ActionListTest, ADependencyStoresItsValuesAsChildren) {
  auto dep = std::make_shared<TTargetDependency>("{T}", Values({{"A", "1"}, {"B", "two"}}), false, true);
  TStoredNode stored = Write(dep);
  EXPECT_EQ(stored.Type, "target.dependency");
  ASSERT_NE(stored.Prop("Enabled"), nullptr) << "Booleans are written whatever their value";
  ASSERT_NE(stored.Prop("ResetDependencyChain"), nullptr);
  EXPECT_EQ(*stored.Prop("ResetDependencyChain"), "false");
  EXPECT_EQ(stored.Prop("Params"), nullptr);
  EXPECT_EQ(stored.ChildTypes(), (std::vector<std::string>{"target.argvalue", "target.argvalue"}));
  auto back = std::dynamic_pointer_cast<ITargetDependency>(Read(stored, nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetTargetID(), "{T}");
  EXPECT_TRUE(back->GetEnabled());
  ASSERT_EQ(back->GetParams()->GetCount(), 2);
  EXPECT_EQ(back->GetParams()->GetParameterValueItem(1)->GetVariableName(), "B");
  EXPECT_EQ(back->GetParams()->GetParameterValueItem(1)->GetValue(), "two");
  back->SetParams(back->GetParams());
  EXPECT_EQ(back->GetParams()->GetCount(), 2) << "setting a list's own values keeps them";
  back->SetParams(nullptr);
  EXPECT_EQ(back->GetParams()->GetCount(), 0);
}

// ---- A list that gets a new ID ------------------------------------------------------------------

TEST_F(ActionListTest, ReferencesFollowAListThatGetsANewID) {
  auto c = NewCollection();
  auto first = c->AddNewActionList("First");
  auto second = c->AddNewActionList("Second");
  second->SetTargetID(first->GetTargetID()); // two lists with one ID, as a broken file may hold
  c->FixUpIds();
  auto caller = c->AddNewActionList("Caller");
  caller->GetDependencies()->Add(LowerCase(first->GetTargetID()), nullptr, false, true);
  caller->GetDependencies()->Add("{UNRELATED}", nullptr, false, true);
  EXPECT_EQ(c->FindDependenciesOn(first->GetTargetID()).size(), 1u);

  std::string oldID = second->GetTargetID();
  second->GenerateNewID();
  EXPECT_NE(second->GetTargetID(), oldID);
  EXPECT_EQ(second->GetTargetID(), second->GetID());
  c->FixUpIds();
  EXPECT_EQ(c->GetListByTargetID(second->GetTargetID()), second);

  TStringList remap;
  remap.SetValue(oldID, second->GetTargetID());
  EXPECT_EQ(c->RemapTargetIDReferences(remap), 1);
  EXPECT_EQ(caller->GetDependencies()->GetItem(0)->GetTargetID(), second->GetTargetID());
  EXPECT_EQ(caller->GetDependencies()->GetItem(1)->GetTargetID(), "{UNRELATED}");
  EXPECT_TRUE(c->FindDependenciesOn(oldID).empty());
}

} // namespace
