#pragma once
// The root action of an action list: the invisible top of its tree, which carries the list's
// variable namespace for every action below it. Stored as "rootaction" without an ID; a root
// stored under "TKWAction" reads as one too.
#include <memory>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TRootAction : public TKWAction, public virtual IRootAction {
  ORVEL_CLASS(TRootAction, TKWAction)
public:
  ~TRootAction() override;
  // The list's namespace while it lives (held weakly: the list owns it), else the project's.
  std::shared_ptr<IVariableNameSpace> GetVariableNameSpace() const override;
  // Tells every action of the tree that owns a namespace to re-link it, parents first.
  void SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& value) override;

private:
  std::weak_ptr<IVariableNameSpace> FNameSpace;
};

} // namespace Orvel

namespace Orvel::Actions::Root {

// Registers the class and its alias with the serialization registry (once).
void RegisterClasses();

} // namespace Orvel::Actions::Root
