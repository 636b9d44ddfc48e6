#pragma once
// Sort Text List: sorts the lines of a text or a file (natural, case-insensitive, case-sensitive
// or random order) into a variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TKWSortType, stNatural, stASCII, stASCIICaseSensitive, stRandom)

class TKWSortAction : public TKWAction {
  ORVEL_CLASS(TKWSortAction, TKWAction)
public:
  TKWSortAction();
  ~TKWSortAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\SortText.html"; }
  int GetHelpTopicID() const override { return 33000; }
  // "in ascending natural order", ..., "randomly".
  std::string SortText() const;

  std::string FFileName;
  bool FUseFile = false;
  std::string FSourceText;
  bool FExpandVars = true;
  TKWSortType FSortType = stNatural;
  bool FAscending = true;
  std::string FOutVariable;
};

} // namespace Orvel
