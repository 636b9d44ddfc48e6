#pragma once
// Concatenate Files: one or two source files, one after the other, into a destination that is
// created, replaced or appended to. The result is written to a temporary file beside the
// destination and renamed over it, so a failure leaves the old destination whole; a destination
// that is one of the sources (by identity, links followed) is refused.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TDestExistsAct, FailIfExists, AppendIfExists, OverwriteIfExists)

class TConcatAction : public TKWAction {
  ORVEL_CLASS(TConcatAction, TKWAction)
public:
  ~TConcatAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ConcatenateFiles.html"; }
  int GetHelpTopicID() const override { return 1610; }

  std::string FSourceFile1;
  std::string FSourceFile2;
  std::string FDestinationFile;
  TDestExistsAct FDestExistsAction = FailIfExists;
};

} // namespace Orvel
