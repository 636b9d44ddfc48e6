#include "Core/Actions/Orvel.Core.Actions.Root.h"

#include <functional>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

namespace Orvel {

namespace {

// The action as an owner of a namespace of its own, or nothing. Only groups own one, and a cast
// that fails walks the action's whole class hierarchy; whether it fails depends on the class
// alone, so each class that owns none is found out once (per thread) and then passed by.
std::shared_ptr<IOwnsVariableNamespace> NamespaceOwner(const std::shared_ptr<IKWAction>& action) {
  if (!action) return nullptr;
  thread_local std::unordered_set<const std::type_info*> ownsNone;
  const std::type_info* type = &typeid(*action);
  if (ownsNone.count(type)) return nullptr;
  auto owner = std::dynamic_pointer_cast<IOwnsVariableNamespace>(action);
  if (!owner) ownsNone.insert(type);
  return owner;
}

} // namespace

ORVEL_DEFINE_CLASS(TRootAction, b) {
  b.ClassAttr<SerializeAsAttribute>("rootaction");
  b.Prop("ID", &TRootAction::GetID, &TRootAction::SetID).Stored(false);
}

TRootAction::~TRootAction() = default;

std::shared_ptr<IVariableNameSpace> TRootAction::GetVariableNameSpace() const {
  if (auto ns = FNameSpace.lock()) return ns;
  auto project = GetProject();
  return project ? project->GetVariables() : nullptr;
}

void TRootAction::SetVariableNameSpace(const std::shared_ptr<IVariableNameSpace>& value) {
  if (!value) {
    FNameSpace.reset();
    return;
  }
  FNameSpace = value;
  std::function<void(const std::shared_ptr<IKWAction>&)> tell = [&](const std::shared_ptr<IKWAction>& action) {
    if (auto owner = NamespaceOwner(action)) owner->UpdateNamespaceParent();
    for (int i = 0; i < action->GetChildActionCount(); ++i) tell(action->GetChildAction(i));
  };
  tell(Self());
}

} // namespace Orvel

namespace Orvel::Actions::Root {

void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    TSerializationRegistry::RegisterClasses({&TRootAction::StaticClassInfo()});
    TSerializationRegistry::RegisterClassAlias(&TRootAction::StaticClassInfo(), "TKWAction");
  });
}

} // namespace Orvel::Actions::Root
