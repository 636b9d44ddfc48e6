#pragma once
// Generate Random Number: a whole number from LowerRange up to (not including) Range, or a real
// number from 0 up to 1, into a variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWRandomNumberAction : public TKWAction {
  ORVEL_CLASS(TKWRandomNumberAction, TKWAction)
public:
  ~TKWRandomNumberAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\GenerateRandomNumber.html"; }
  int GetHelpTopicID() const override { return 9000; }

  std::string FVariable;
  bool FRandInt = true;
  int FLowerRange = 0;
  int FRange = 100;
};

} // namespace Orvel
