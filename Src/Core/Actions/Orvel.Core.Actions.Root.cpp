#include "Core/Actions/Orvel.Core.Actions.Root.h"

#include <functional>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Casts.h"

namespace Orvel {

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
    // Only groups own a namespace.
    if (auto owner = CastUnlessKnownToFail<IOwnsVariableNamespace>(action)) owner->UpdateNamespaceParent();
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
