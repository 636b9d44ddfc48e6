#include "Core/Stepping/Orvel.Core.Stepping.Target.DependencyResolver.h"

#include "Core/ActionLists/Orvel.Core.ActionLists.Dependency.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EDependencyNotFound);
ORVEL_DEFINE_EXCEPTION(EDependencyCircularReference);

namespace {

using TNode = TDependencyTreeNode;

// Walks from the node to the root; a target ID met a second time closes a cycle.
void CheckForDuplicates(const TNode& node) {
  std::vector<std::string> seen;
  for (TNode n = node; n; n = n->GetParent()) {
    const std::string id = n->GetData()->GetTargetID();
    for (const auto& s : seen)
      if (SameText(s, id)) {
        const TNode parent = node->GetParent();
        const std::string other = parent ? parent->GetData()->GetTargetID() : id;
        throw EDependencyCircularReference("Item [" + node->GetData()->GetTargetID() + "] and [" + other +
                                           "] reference each other.");
      }
    seen.push_back(id);
  }
}

std::shared_ptr<ITarget> ListOf(const TNode& node, const std::shared_ptr<ITargetCollection>& targetList) {
  const std::string id = node->GetData()->GetTargetID();
  auto list = targetList ? targetList->GetListByTargetID(id) : nullptr;
  if (!list) throw EDependencyNotFound("Target [" + id + "] not found in Target Collection provided");
  return list;
}

// Attaches every dependency of the list to the node before expanding the first of them.
void Expand(const TNode& node, const std::shared_ptr<ITarget>& list, const std::shared_ptr<ITargetCollection>& targetList) {
  if (auto dependencies = list->GetDependencies())
    for (const auto& dependency : dependencies->GetItems()) {
      CheckForDuplicates(node);
      node->AddChild(dependency);
    }
  for (const auto& child : node->GetChildren()) Expand(child, ListOf(child, targetList), targetList);
}

} // namespace

TDependencyTreeNode TTargetDependencyResolver::ResolveDependenciesFor(const std::shared_ptr<ITarget>& target,
                                                                      const std::shared_ptr<ITargetCollection>& targetList) {
  TNode root = TTreeNode<std::shared_ptr<ITargetDependency>>::Create();
  root->SetData(MakeObject<TTargetDependency>(target->GetTargetID(), nullptr, false, true));
  Expand(root, target, targetList);
  return root;
}

bool TTargetDependencyResolver::TargetHasCircularDependencies(const std::shared_ptr<ITarget>& target,
                                                              const std::shared_ptr<ITargetCollection>& targetList) {
  try {
    ResolveDependenciesFor(target, targetList);
    return false;
  } catch (const EDependencyCircularReference&) {
    return true;
  }
}

bool TTargetDependencyResolver::TargetIsDependentOf(const std::shared_ptr<ITarget>& target,
                                                    const std::shared_ptr<ITarget>& dependentOf,
                                                    const std::shared_ptr<ITargetCollection>& targetList) {
  auto tree = ResolveDependenciesFor(dependentOf, targetList);
  for (const auto& dependency : tree->Flattern({TFlatternOption::Unique}))
    if (SameText(dependency->GetTargetID(), target->GetTargetID())) return true;
  return false;
}

} // namespace Orvel
