/*
 * Exercises reference-counted base objects, critical sections, a string list that holds
 * interfaces, and a generic tree. Many checks are about lifetime: a test drops the last strong
 * owner and expects weak references, list entries or tree nodes to be gone at that moment. The
 * tree tests start from one small sample tree and walk it downwards or upwards with visitors and
 * comparers.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "Core/Utils/Orvel.Core.Classes.Base.h"
#include "Core/Utils/Orvel.Core.Classes.CriticalSection.h"
#include "Core/Utils/Orvel.Core.Classes.InterfacedStringList.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"
#include "Core/Utils/Orvel.Core.Utils.Tree.h"

using namespace Orvel;

namespace {

struct INode : virtual IInterface {
  ORVEL_INTERFACE(INode);
};
class TNode : public TWeakReferencedObject, public INode {};
// A reference-counted object of another kind than the weak-referenced base.
class TPlainNode : public INode {};

} // namespace

TEST(WeakReferenceTest, ReadsDeadOnceTheTargetIsGone) {
  auto node = std::make_shared<TNode>();
  EXPECT_EQ(node->GetRefCount(), 1);
  auto copy = node;
  EXPECT_EQ(node->GetRefCount(), 2);
  copy.reset();

  std::shared_ptr<INode> intf = node;
  TWeakReference<INode> first(intf), second(intf);
  // From here node is the sole owner: neither weak reference counts, so resetting node below ends
  // the object for both.
  intf.reset();
  EXPECT_TRUE(first.IsAlive());
  EXPECT_EQ(first.Data().get(), static_cast<INode*>(node.get()));
  node.reset();
  EXPECT_FALSE(first.IsAlive());
  EXPECT_EQ(second.Data(), nullptr);
}

TEST(WeakReferenceTest, RefusesNothingAndOtherObjects) {
  try {
    TWeakReference<INode> w(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "[INode] passed to TWeakReference was nil");
  }
  try {
    // The argument fits the interface, so it compiles; the base class is checked at run time and
    // its absence raises.
    TWeakReference<INode> w(std::make_shared<TPlainNode>());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TWeakReference can only be used with objects derived from TWeakReferencedObject");
  }
}

TEST(WeakReferenceTest, UnsharedObjectsCountZeroAndMonitorsTryOnce) {
  TNode local; // never referenced through an interface
  EXPECT_EQ(local.GetRefCount(), 0);
  EXPECT_FALSE(SafeMonitorTryEnter(nullptr));
  ASSERT_TRUE(SafeMonitorTryEnter(&local));
  // Starts true, so a false afterwards can only come from the other thread's attempt, made while
  // this thread holds the monitor.
  bool otherThreadGot = true;
  std::thread([&] { otherThreadGot = SafeMonitorTryEnter(&local); }).join();
  EXPECT_FALSE(otherThreadGot);
  MonitorExit(&local);
}

TEST(BaseObjectsTest, ErrorObjectsReportForTheirOwnId) {
  auto obj = std::make_shared<TInterfacedErrorObject>();
  EXPECT_EQ(obj->InterfaceSupportsErrorInfo(obj->MyID()), S_OK);
  EXPECT_EQ(obj->InterfaceSupportsErrorInfo(CreateGUID()), S_FALSE);
  // The exception becomes a result code, and its text is kept for GetErrorInfo together with the
  // object's id. Fetching it also clears it, so the second fetch below finds nothing.
  EXPECT_EQ(obj->SafeCallException(Exception("it broke")), E_UNEXPECTED);
  TErrorInfo info;
  ASSERT_TRUE(GetErrorInfo(info));
  EXPECT_EQ(info.Description, "it broke");
  EXPECT_EQ(info.InterfaceID, obj->MyID());
  EXPECT_FALSE(GetErrorInfo(info));
  EXPECT_NE(TInterfacedErrorObject().MyID(), obj->MyID());
}

TEST(BaseObjectsTest, CriticalSectionsFillACacheLine) {
  TCriticalSection locks[2];
  EXPECT_EQ(sizeof(TCriticalSection), 128u);
  EXPECT_EQ(reinterpret_cast<char*>(&locks[1]) - reinterpret_cast<char*>(&locks[0]), 128);
  locks[0].Enter();
  locks[0].Enter(); // re-entrant
  locks[0].Leave();
  locks[0].Leave();
}

TEST(InterfacedStringListTest, ObjectsAreInterfacesAndBadIndexesAreIgnored) {
  auto list = std::make_shared<TInterfacedStringList>();
  auto a = std::make_shared<TNode>();
  auto b = std::make_shared<TNode>();
  list->AddObject("a", a);
  list->AddObject("b", b);
  list->Add("c");
  EXPECT_EQ(list->IndexOfObject(b), 1);
  EXPECT_EQ(list->GetObject(2), nullptr);
  list->SetObject(2, a);
  EXPECT_EQ(list->IndexOfObject(a), 0) << "the first entry that holds it";

  // With three entries the valid indexes are 0 to 2; -1 and 3 lie just outside on either side and
  // change nothing.
  list->Delete(-1);
  list->Delete(list->GetCount());
  EXPECT_EQ(list->GetCount(), 3);
  list->Remove(std::make_shared<TNode>());
  EXPECT_EQ(list->GetCount(), 3);
  // Entries 0 and 2 both hold a; the first goes and "c" stays, leaving "b" and "c".
  list->Remove(a);
  EXPECT_EQ(list->GetText(), "b\r\nc\r\n");
  std::weak_ptr<TNode> watch = b;
  // The list is now the last owner of the object, so Clear has to free it.
  b.reset();
  list->Clear();
  EXPECT_TRUE(watch.expired()) << "clearing releases the interfaces";
}

namespace {
using TStrNode = ITreeNode<std::string>::TNode;

// R(A(A1,A2),B)
TStrNode SampleTree() {
  auto root = TTreeNode<std::string>::Create();
  root->SetData("R");
  auto a = root->AddChild(std::string("A"));
  a->AddChild(std::string("A1"));
  a->AddChild(std::string("A2"));
  root->AddChild(std::string("B"));
  return root;
}
using V = std::vector<std::string>;
} // namespace

TEST(TreeTest, FlattensChildrenBeforeTheirParents) {
  auto root = SampleTree();
  EXPECT_EQ(root->Flattern({}), (V{"A1", "A2", "A", "B", "R"}));
  EXPECT_EQ(root->Flattern({TFlatternOption::ExcludeRoot}), (V{"A1", "A2", "A", "B"}));

  // Puts a second A1 under B. Unique compares the data, not the nodes, and keeps the first
  // occurrence, so the result is the same as before the addition.
  root->GetChildren()[1]->AddChild(std::string("A1"));
  EXPECT_EQ(root->Flattern({TFlatternOption::Unique}), (V{"A1", "A2", "A", "B", "R"}));
  EXPECT_EQ(root->Flattern({}), (V{"A1", "A2", "A", "A1", "B", "R"}));
}

TEST(TreeTest, HeadWalkStopsWhereTheVisitorSaysSo) {
  auto root = SampleTree();
  V seen;
  bool complete = root->Accept(
      [&](const TStrNode& n) {
        seen.push_back(n->GetData());
        // Answering false at A1 ends the whole walk, not just this branch: A2 and B are not
        // visited, and Accept passes the false on.
        return n->GetData() != "A1";
      },
      TRecursionMethod::HeadRecursion, TVisitorDirection::VisitChildren);
  EXPECT_FALSE(complete);
  EXPECT_EQ(seen, (V{"R", "A", "A1"}));

  seen.clear();
  auto a2 = root->GetChildren()[0]->GetChildren()[1];
  a2->Accept([&](const TStrNode& n) { seen.push_back(n->GetData()); return true; }, TRecursionMethod::HeadRecursion,
             TVisitorDirection::VisitParents);
  EXPECT_EQ(seen, (V{"A2", "A", "R"}));
}

TEST(TreeTest, ACycleRaisesTheDuplicateMessage) {
  auto compare = [](const std::string& a, const std::string& b) { return a.compare(b); };
  auto root = SampleTree();
  EXPECT_NO_THROW(root->CheckForDuplicates(root, compare, TVisitorDirection::VisitChildren));

  // R depends on A, A on B, and B on A again.
  auto cyc = TTreeNode<std::string>::Create();
  cyc->SetData("R");
  // AddChild returns the new child, so the chain goes down a level each time and leaf is the
  // lowest A.
  auto leaf = cyc->AddChild(std::string("A"))->AddChild(std::string("B"))->AddChild(std::string("A"));
  try {
    // Walking up from the leaf meets B and then A again; the message names the repeated item and
    // the one between.
    leaf->CheckForDuplicates(leaf, compare, TVisitorDirection::VisitParents);
    FAIL();
  } catch (const ETreeNodeAlreadyExists& e) {
    EXPECT_EQ(e.Message(), "Item [A] and [B] reference each other.");
  }
  // The same repetition is found from the root downwards.
  EXPECT_THROW(cyc->CheckForDuplicates(cyc, compare, TVisitorDirection::VisitChildren), ETreeNodeAlreadyExists);
}

TEST(TreeTest, ChildrenHoldParentsWeakly) {
  std::weak_ptr<ITreeNode<std::string>> child;
  {
    auto root = SampleTree();
    child = root->GetChildren()[0];
    EXPECT_EQ(child.lock()->GetParent(), root);
    // The swapped arguments sort in descending order, which brings B before A.
    root->SortChildren([](const std::string& a, const std::string& b) { return b.compare(a); });
    EXPECT_EQ(root->GetChildren()[0]->GetData(), "B");
  }
  EXPECT_TRUE(child.expired()) << "a tree is freed from its root";
}
