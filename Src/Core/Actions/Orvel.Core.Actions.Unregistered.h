#pragma once
// An action whose stored type no loaded package registers (its package is not loaded, or its
// custom definition is missing). It keeps the block it was read from and writes it back as read,
// so that opening and saving such a project loses nothing; it fails validation and its run.
#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Serialization/Orvel.Core.Serialization.StoredBlock.h"

namespace Orvel {

class TKWUnregisteredAction : public TKWAction, public virtual ISerializeAs, public virtual IKeepsStoredBlock {
  ORVEL_CLASS(TKWUnregisteredAction, TKWAction)
public:
  void SetStoredBlock(std::shared_ptr<const TStoredBlock> block);
  const std::shared_ptr<const TStoredBlock>& StoredBlock() const override { return FBlock; }
  std::string GetSerializeAs() const override { return FBlock ? FBlock->TypeName : std::string(); }
  // The custom definition the block names (its "actiontypeid"), empty for a package's action.
  std::string GetDefinitionID() const { return FBlock ? FBlock->Value("actiontypeid") : std::string(); }
  // Why the action cannot run, in one line.
  std::string Problem() const;

  std::string InternalGetActionName() const override;
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;

private:
  std::shared_ptr<const TStoredBlock> FBlock;
};

namespace Actions::Unregistered {
// Lets the readers keep the blocks of unregistered types that stand where actions stand.
void RegisterTypes();
} // namespace Actions::Unregistered

} // namespace Orvel
