/*
 * Tests how a list's dependencies are resolved into a tree, and how a circular or unknown
 * reference is reported. Make creates lists and dependencies from short edge strings, and may be
 * called again in the same test to add more. Tree prints a resolved tree as text, and ResolveError
 * turns the two expected exceptions into a prefixed message, so both outcomes can be compared as
 * strings.
 */
#include <gtest/gtest.h>

#include <map>

#include "Core/ActionLists/Orvel.Core.ActionLists.Target.h"
#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyResolver.h"
#include "ListTestSupport.h"

using namespace Orvel;
using namespace KWListTest;

namespace {

// Lists named by letters whose target IDs are "id-<letter>"; "A>BC" makes A depend on B and C.
class DependencyResolverTest : public testing::Test {
protected:
  void SetUp() override {
    InitListTests();
    Lists->SetProject(Project);
  }
  void Make(std::initializer_list<const char*> edges, const std::string& missing = {}) {
    for (const char* e : edges) {
      const std::string edge = e;
      auto list = ListFor(edge.substr(0, 1));
      // For "A>BC" this visits B and then C. An edge without ">", such as "D", starts at its own
      // end, so the list is made but gets no dependencies.
      for (char d : edge.substr(edge.find('>') == std::string::npos ? edge.size() : edge.find('>') + 1)) {
        const std::string to(1, d);
        // The letter in `missing` gets no list, yet the dependency on it is still added and so
        // points at an unknown ID.
        if (to != missing) ListFor(to);
        list->GetDependencies()->Add("ID-" + to, nullptr, false, true); // another case than the list's own
      }
    }
  }
  std::shared_ptr<ITarget> ListFor(const std::string& name) {
    if (auto l = Lists->GetListByName(name)) return l;
    auto l = Lists->AddNewActionList(name);
    l->SetTargetID("id-" + name);
    Lists->FixUpIds();
    return l;
  }
  std::string Tree(const TDependencyTreeNode& node) {
    // Cuts off the three characters of "id-" and leaves the letter.
    std::string out = node->GetData()->GetTargetID().substr(3);
    if (node->HasChildren()) {
      out += "(";
      for (const auto& c : node->GetChildren()) out += Tree(c);
      out += ")";
    }
    return out;
  }
  std::string ResolveError(const std::string& name) {
    try {
      TTargetDependencyResolver::ResolveDependenciesFor(Lists->GetListByName(name), Lists);
    } catch (const EDependencyCircularReference& e) {
      return std::string("circular: ") + e.what();
    } catch (const EDependencyNotFound& e) {
      return std::string("missing: ") + e.what();
    }
    return "resolved";
  }

  std::shared_ptr<TStoredProject> Project = MakeObject<TStoredProject>();
  std::shared_ptr<TTargetCollection> Lists = MakeObject<TTargetCollection>();
};

TEST_F(DependencyResolverTest, TreesAndTheirFailures) {
  Make({"A>BC", "B>D", "C>D", "D"});
  EXPECT_EQ(Tree(TTargetDependencyResolver::ResolveDependenciesFor(Lists->GetListByName("A"), Lists)), "A(B(D)C(D))")
      << "the same list on two branches is no cycle";
  EXPECT_EQ(Tree(TTargetDependencyResolver::ResolveDependenciesFor(Lists->GetListByName("D"), Lists)), "D");
  // Reads from right to left: true when the second list needs the first. A reaches D through B,
  // and a list counts as dependent on itself, but B doesn't reach A.
  EXPECT_TRUE(TTargetDependencyResolver::TargetIsDependentOf(Lists->GetListByName("D"), Lists->GetListByName("A"), Lists));
  EXPECT_TRUE(TTargetDependencyResolver::TargetIsDependentOf(Lists->GetListByName("D"), Lists->GetListByName("D"), Lists));
  EXPECT_FALSE(TTargetDependencyResolver::TargetIsDependentOf(Lists->GetListByName("A"), Lists->GetListByName("B"), Lists));

  Make({"E>E", "F>G", "G>F"});
  // Capitals mark an ID taken from a dependency entry, small letters one taken from the list
  // itself.
  EXPECT_EQ(ResolveError("E"), "circular: Item [ID-E] and [id-E] reference each other.");
  EXPECT_EQ(ResolveError("F"), "circular: Item [ID-F] and [ID-G] reference each other.");
  EXPECT_EQ(ResolveError("G"), "circular: Item [ID-G] and [ID-F] reference each other.");
  EXPECT_TRUE(TTargetDependencyResolver::TargetHasCircularDependencies(Lists->GetListByName("F"), Lists));
  EXPECT_FALSE(TTargetDependencyResolver::TargetHasCircularDependencies(Lists->GetListByName("A"), Lists));

  Make({"H>X"}, "X");
  EXPECT_EQ(ResolveError("H"), "missing: Target [ID-X] not found in Target Collection provided");
  Make({"J>K", "K>L", "L>Y"}, "Y");
  Lists->GetListByName("J")->GetDependencies()->GetItem(0)->SetEnabled(false);
  EXPECT_EQ(ResolveError("J"), "missing: Target [ID-Y] not found in Target Collection provided")
      << "a disabled dependency takes part, three levels down";
  // An unknown reference makes the circular check throw instead of answering false.
  EXPECT_THROW(TTargetDependencyResolver::TargetHasCircularDependencies(Lists->GetListByName("H"), Lists),
               EDependencyNotFound);
}

} // namespace
