/*
 * Builds one small fixed action tree and checks how actions find what runs next, their siblings
 * and parents, and how they are moved and copied. The first test is driven by a table: each case
 * gets a fresh tree, changes it through its tweak, then asks one action what follows another and
 * compares the answer by description. The other tests call the tree operations directly on a tree
 * of their own. InitTestActions runs before a test makes its first action.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Orvel.Core.Init.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

using namespace Orvel;
using namespace Orvel::Testing;

namespace {

// root ─ A (block) ─ A1, A2, A3
//      ├ C (comment)
//      ├ B (block) ─ B1
//      └ D
struct TTree {
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  // The actions by description. The root is not in here, so Get answers for it separately; looking
  // up an unknown name with N[n] adds a null entry instead of failing.
  std::map<std::string, std::shared_ptr<TKWAction>> N;
  TTree() {
    // The children's order is the order of the calls below, and a parent has to be added before
    // its children, since N["A"] would otherwise still be null.
    auto add = [&](const std::string& name, std::shared_ptr<TKWAction> a, const std::shared_ptr<IKWAction>& parent) {
      a->SetDescription(name);
      a->SetParent(parent);
      N[name] = a;
    };
    add("A", MakeObject<TBlockAction>(), Root);
    add("A1", MakeObject<TScriptedAction>(), N["A"]);
    add("A2", MakeObject<TScriptedAction>(), N["A"]);
    add("A3", MakeObject<TScriptedAction>(), N["A"]);
    add("C", MakeObject<TCommentLikeAction>(), Root);
    add("B", MakeObject<TBlockAction>(), Root);
    add("B1", MakeObject<TScriptedAction>(), N["B"]);
    add("D", MakeObject<TScriptedAction>(), Root);
  }
  // The reference cast throws std::bad_cast for an action that is not a block, so a case cannot
  // set Before or After on the wrong kind.
  TBlockAction& Block(const std::string& n) { return dynamic_cast<TBlockAction&>(*N[n]); }
  std::shared_ptr<IKWAction> Get(const std::string& n) { return n == "root" ? std::shared_ptr<IKWAction>(Root) : N[n]; }
};

std::string NameOf(const std::shared_ptr<IKWAction>& a) { return a ? a->GetDescription() : "none"; }

struct TNextCase {
  const char* Label;
  std::function<void(TTree&)> Tweak;
  const char* Asker; // the action asked
  const char* About; // the action that has just run (or the asker itself before its children)
  const char* Expected;
};

// A traced pair: asked about A1, A answers A2; asked about A3 it has no child left, so the
// question goes on to the root, which passes over the comment C and answers B.
TEST(NextActionTest, AnswersOfTheNextActionContract) {
  InitTestActions();
  auto none = [](TTree&) {};
  const std::vector<TNextCase> cases = {
      {"the list starts at the root's first child", none, "root", "root", "A"},
      {"a block enters its first child", none, "A", "A", "A1"},
      {"the next runnable child", none, "A", "A1", "A2"},
      {"a disabled child is skipped", [](TTree& t) { t.N["A2"]->SetEnabled(false); }, "A", "A1", "A3"},
      {"children done: the parent's choice, comments skipped", none, "A", "A3", "B"},
      {"an action in error is left with its children", [](TTree& t) { t.N["A"]->SetActionStatus(bsError); }, "A", "A", "B"},
      {"an ignored error too", [](TTree& t) { t.N["A"]->SetActionStatus(bsErrorIgnored); }, "A", "A", "B"},
      {"a disabled block is left with its children", [](TTree& t) { t.N["A"]->SetEnabled(false); }, "A", "A", "B"},
      {"a block without runnable children answers its parent's next",
       [](TTree& t) {
         for (auto n : {"A1", "A2", "A3"}) t.N[n]->SetEnabled(false);
       },
       "A", "A", "B"},
      {"itself again", [](TTree& t) { t.Block("A").After = naSelf; }, "A", "A3", "A"},
      {"none ends the list", [](TTree& t) { t.Block("A").Before = naNone; }, "A", "A", "none"},
      {"skipping to the parent's next sibling (comments skipped)",
       [](TTree& t) {
         // X becomes the last child of A. Its choice looks past A to the siblings after A: C is a
         // comment, so B is the answer.
         auto inner = MakeObject<TBlockAction>();
         inner->SetDescription("X");
         inner->Before = naParentNextSibling;
         inner->SetParent(t.N["A"]);
         t.N["X"] = inner;
       },
       "X", "X", "B"},
      {"a disabled sibling is skipped too; none left passes to the grandparent",
       [](TTree& t) {
         // Y hangs under B1. B1 has no sibling after it, so the search goes up to B, whose one
         // later sibling D is disabled, and the list ends.
         auto inner = MakeObject<TBlockAction>();
         inner->SetDescription("Y");
         inner->Before = naParentNextSibling;
         inner->SetParent(t.N["B1"]);
         t.N["Y"] = inner;
         t.N["D"]->SetEnabled(false);
       },
       "Y", "Y", "none"},
      {"directly under the root the sibling skip ends the list", [](TTree& t) { t.Block("B").Before = naParentNextSibling; },
       "B", "B", "none"},
      {"the end of the list under the root", none, "root", "D", "none"},
      {"asking about an action that is not a child", none, "A", "B1", "none"},
  };
  for (const auto& c : cases) {
    TTree tree;
    c.Tweak(tree);
    auto context = std::make_shared<TRecordingContext>();
    auto asker = tree.Get(c.Asker);
    EXPECT_EQ(NameOf(asker->GetNextAction(context, tree.Get(c.About))), c.Expected) << c.Label;
    EXPECT_EQ(asker->GetActionContext(), nullptr) << c.Label << ": the context is restored";
  }
}

TEST(ActionTreeTest, NavigationAndTests) {
  InitTestActions();
  TTree t;
  EXPECT_TRUE(t.Root->GetIsRootAction());
  EXPECT_FALSE(t.N["A"]->GetIsRootAction());
  EXPECT_EQ(NameOf(t.N["A1"]->GetNextSibling()), "A2");
  EXPECT_EQ(t.N["A3"]->GetNextSibling(), nullptr);
  EXPECT_EQ(t.N["A1"]->GetPrevSibling(), nullptr);
  EXPECT_EQ(MakeObject<TScriptedAction>()->GetNextSibling(), nullptr);
  EXPECT_TRUE(t.N["A2"]->IsUnder(t.Root));
  EXPECT_EQ(t.N["A1"]->GetParentActionID(), t.N["A"]->GetObjectID());
  EXPECT_EQ(t.N["A"]->GetParentActionID(), "") << "children of the root have no parent id";
  // The ID is passed in lower case and B1 lies two levels down, so the look-up must disregard case
  // and search the whole tree.
  EXPECT_EQ(NameOf(t.Root->GetActionByOriginalID(LowerCase(t.N["B1"]->GetOriginalActionID()))), "B1");

  // The order A1, A2, A3 becomes A2, A3, A1, which puts A1 at index 2.
  t.N["A"]->MoveChildAfter(t.N["A1"], t.N["A3"]);
  EXPECT_EQ(NameOf(t.N["A"]->GetChildAction(2)), "A1");
}

TEST(ActionTreeTest, SetParentRefusesCycles) {
  // Mended: an action cannot become its own ancestor; the tree stays as it was.
  InitTestActions();
  TTree t;
  // First a cycle of one action, then a cycle of two; both must be refused before a child list is
  // touched.
  EXPECT_THROW(t.N["A"]->SetParent(t.N["A"]), EArgumentException);
  EXPECT_THROW(t.N["A"]->SetParent(t.N["A1"]), EArgumentException);
  EXPECT_EQ(t.N["A"]->GetParent(), std::shared_ptr<IKWAction>(t.Root));
  EXPECT_EQ(t.N["A"]->GetChildActionCount(), 3);
  // A permitted move also takes the action out of its old parent: A goes from 3 children to 2, B
  // from 1 to 2.
  t.N["A1"]->SetParent(t.N["B"]);
  EXPECT_EQ(t.N["A"]->GetChildActionCount(), 2);
  EXPECT_EQ(t.N["B"]->GetChildActionCount(), 2);
}

TEST(ActionTreeTest, ParallelGroupsRefuseBannedActions) {
  InitTestActions();
  class TAsync : public TBlockAction {
  public:
    TKWActionType GetActionType() const override { return atAsyncAction; }
  };
  class TBanned : public TScriptedAction {
  public:
    bool CanRunUnderAsync() const override { return false; }
  };
  TTree t;
  auto group = MakeObject<TAsync>();
  auto banned = MakeObject<TBanned>();
  // The banned action sits two levels below B, so looking at B's direct children would not find
  // it. B may still go under A, because A is not a parallel group.
  banned->SetParent(t.N["B1"]);
  EXPECT_FALSE(t.N["B"]->CanMoveTo(group));
  EXPECT_TRUE(t.N["A"]->CanMoveTo(group));
  EXPECT_TRUE(t.N["B"]->CanMoveTo(t.N["A"]));
}

TEST(ActionTreeTest, CloneCopiesDeepWithOptionalNewIDsAndBreakpoints) {
  InitTestActions();
  TTree t;
  // A2 alone gets a breakpoint, so the copy must have one at child 1 and none at child 0.
  t.N["A2"]->CreateBreakPoint();
  t.N["A"]->SetActionComment("note");
  auto copy = t.N["A"]->CloneAction(true, nullptr, true);
  EXPECT_NE(copy->GetObjectID(), t.N["A"]->GetObjectID());
  EXPECT_EQ(copy->GetOriginalActionID(), t.N["A"]->GetObjectID());
  EXPECT_EQ(copy->GetActionComment(), "note");
  ASSERT_EQ(copy->GetChildActionCount(), 3);
  EXPECT_EQ(copy->GetChildAction(1)->GetDescription(), "A2");
  EXPECT_NE(copy->GetChildAction(1)->GetBreakPoint(), nullptr);
  EXPECT_NE(copy->GetChildAction(1)->GetBreakPoint(), t.N["A2"]->GetBreakPoint()) << "a clone, not the same object";
  EXPECT_EQ(copy->GetChildAction(0)->GetBreakPoint(), nullptr);
  // A copied child that still named A as its parent would tie the two trees together.
  EXPECT_EQ(copy->GetChildAction(0)->GetParent(), copy);

  auto flat = t.N["A"]->CloneAction(false, nullptr, false);
  EXPECT_EQ(flat->GetChildActionCount(), 0);
  EXPECT_EQ(flat->GetObjectID(), t.N["A"]->GetObjectID());
  EXPECT_EQ(t.N["A"]->GetChildActionCount(), 3) << "the original keeps its children";
}

} // namespace
