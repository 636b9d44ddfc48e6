#pragma once
// File Compare: two files compared by modification time, size and MD5; the outcome either
// decides the action's result or whether its child actions run.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWFileCompareAction : public TKWAction {
  ORVEL_CLASS(TKWFileCompareAction, TKWAction)
public:
  ~TKWFileCompareAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileCompare.html"; }
  int GetHelpTopicID() const override { return 6090; }
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;

  std::string FFileA;
  std::string FFileB;
  bool FCompareDate = false;
  bool FCompareSize = false;
  bool FCompareMD5 = true;
  bool FFail = false;
  bool FInverted = false;

private:
  bool FRunChildren = false;
};

} // namespace Orvel
