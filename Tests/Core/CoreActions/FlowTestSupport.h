#pragma once
// A small walker that runs a tree of actions the way the action-list runner does (condition,
// execute, then ask for the next action), and a marker action that records where the walk went.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Core/Actions/ActionTestSupport.h"
#include "Core/Actions/Orvel.Core.Actions.Root.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace FlowTest {

using namespace Orvel;

// Records its name (and, when set, the value of a variable) in the walk's trail.
class TMarkAction : public TKWAction {
  ORVEL_CLASS(TMarkAction, TKWAction)
public:
  bool Execute() override;
  std::string Name;
  std::string ShowVariable;
  bool Result = true;
  std::vector<std::string>* Trail = nullptr;
  std::function<void(TMarkAction&)> Work;
};

void InitFlowTests();

class TFlowWalker {
public:
  TFlowWalker();
  // Adds an action under a parent (the root when none).
  template <class T>
  std::shared_ptr<T> Add(const std::shared_ptr<IKWAction>& parent = nullptr) {
    auto action = MakeObject<T>();
    action->SetParent(parent ? parent : std::static_pointer_cast<IKWAction>(Root));
    return action;
  }
  std::shared_ptr<TMarkAction> Mark(const std::string& name, const std::shared_ptr<IKWAction>& parent = nullptr,
                                    const std::string& showVariable = {});
  // Runs from the root's first child with a fresh context; false when an action failed.
  bool Run();
  std::vector<std::string> Errors() const;
  bool Logged(const std::string& text) const;

  // The condition of an action, as the runner evaluates it before running it (none: true).
  std::map<TKWAction*, std::function<bool()>> Conditions;
  std::shared_ptr<IVariableNameSpace> NS = NewVariableNamespace();
  std::shared_ptr<TRootAction> Root = MakeObject<TRootAction>();
  std::shared_ptr<Orvel::Testing::TRecordingContext> Context = std::make_shared<Orvel::Testing::TRecordingContext>();
  std::vector<std::string> Trail;
  std::vector<std::shared_ptr<IKWAction>> Executed;
};

} // namespace FlowTest
