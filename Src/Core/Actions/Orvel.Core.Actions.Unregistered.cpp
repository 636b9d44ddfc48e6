/*
 * Turns a stored block of unknown type into an action that can be kept but not run. RegisterTypes
 * installs the factory, which creates the action and at once hands it the block; type name,
 * display name and definition ID are then read from that block. Execute and Validate both fail
 * with the text that Problem builds.
 */
#include "Core/Actions/Orvel.Core.Actions.Unregistered.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWUnregisteredAction, b) { (void)b; }

void TKWUnregisteredAction::SetStoredBlock(std::shared_ptr<const TStoredBlock> block) {
  FBlock = std::move(block);
  if (!FBlock) return;
  // A block without an id leaves the action the ID it already has, while the description is set
  // even when it is empty.
  if (const std::string id = FBlock->Value("id"); !id.empty()) SetID(id);
  SetDescription(FBlock->Value("description"));
}

std::string TKWUnregisteredAction::InternalGetActionName() const {
  const std::string name = FBlock ? FBlock->Value("customactionname") : std::string();
  return name.empty() ? GetSerializeAs() : name;
}

std::string TKWUnregisteredAction::Problem() const {
  if (!GetDefinitionID().empty()) return "Action Definition Missing for this Action!";
  return "Action type \"" + GetSerializeAs() + "\" is not registered (is its package loaded?)";
}

bool TKWUnregisteredAction::Execute() {
  SendMessage(Problem(), TStatusTag::Error);
  return false;
}

bool TKWUnregisteredAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (error) error->AddError("Action", Problem());
  return false;
}

namespace Actions::Unregistered {

void RegisterTypes() {
  // Only where an action stands: what else an unknown type may be (a package's property set
  // below its action) is left out as before.
  UnregisteredChildFactory() = [](const std::shared_ptr<ISerializable>& parent,
                                  const std::shared_ptr<const TStoredBlock>& block) -> std::shared_ptr<TSerializableObject> {
    // A null parent passes this test, so a block that stands alone is kept as an action as well.
    if ((parent && !std::dynamic_pointer_cast<IKWAction>(parent)) || StartsText("propertyset.", block->TypeName))
      return nullptr;
    auto action = MakeObject<TKWUnregisteredAction>();
    action->SetStoredBlock(block);
    return action;
  };
}

} // namespace Actions::Unregistered

} // namespace Orvel
