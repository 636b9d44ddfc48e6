#pragma once
// FileSet to Variable: puts a file set's list into a variable as one text, each name quoted and
// the names joined by a separator, either the set's own or the action's.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

namespace Orvel {

class TKWFileSetToVariableAction : public TFileSetBaseAction {
  ORVEL_CLASS(TKWFileSetToVariableAction, TFileSetBaseAction)
public:
  std::string GetFormattedDescription() const override {
    return TFileSetBaseAction::GetFormattedDescription() + " -> [ " + FKWVariable + " ]";
  }
  int GetHelpTopicID() const override { return 6240; }

  TVariableName FKWVariable;
  TFileSetQuoteType FQuoteType = TFileSetQuoteType::qtDouble;
  bool FUseDefaultQuote = false;
  TFileSetSepType FSeparatorType = TFileSetSepType::spCRLF;
  std::string FSeparatorChar;
  bool FUseDefaultSeparator = false;

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override;
};

} // namespace Orvel

namespace Orvel::Actions::FileSetToVariableAction {

void RegisterAction();

} // namespace Orvel::Actions::FileSetToVariableAction
