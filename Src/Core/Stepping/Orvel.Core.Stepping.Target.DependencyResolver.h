#pragma once
// Turns an action list's dependencies into a tree: every dependency (enabled or not) and, depth
// first, the dependencies of the lists they name. A list named twice on one path from the root
// is a circular reference; the same list on two branches is not.
#include <memory>
#include <string>

#include "Core/Contracts/Orvel.Core.Interfaces.h"
#include "Core/Utils/Orvel.Core.Utils.Tree.h"

namespace Orvel {

ORVEL_DECLARE_EXCEPTION(EDependencyNotFound, Exception);
ORVEL_DECLARE_EXCEPTION(EDependencyCircularReference, Exception);

using TDependencyTreeNode = std::shared_ptr<ITreeNode<std::shared_ptr<ITargetDependency>>>;

class TTargetDependencyResolver {
public:
  TTargetDependencyResolver() = delete;
  // The root holds a dependency made for the list itself.
  static TDependencyTreeNode ResolveDependenciesFor(const std::shared_ptr<ITarget>& target,
                                                    const std::shared_ptr<ITargetCollection>& targetList);
  // Only a circular reference becomes the answer; a missing list still raises.
  static bool TargetHasCircularDependencies(const std::shared_ptr<ITarget>& target,
                                            const std::shared_ptr<ITargetCollection>& targetList);
  // Whether `target` is `dependentOf` itself or anything it depends on.
  static bool TargetIsDependentOf(const std::shared_ptr<ITarget>& target, const std::shared_ptr<ITarget>& dependentOf,
                                  const std::shared_ptr<ITargetCollection>& targetList);
};

} // namespace Orvel
