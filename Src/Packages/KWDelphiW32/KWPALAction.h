#pragma once
// The Pascal analyser action: palcmd over a Pascal Analyzer project or a Delphi source file.
#include <string>

#include "Packages/KWDelphiW32/KWPALBase.h"

namespace Orvel {

class TKWCustomPALAction : public TKWPALBaseAction {
  ORVEL_CLASS(TKWCustomPALAction, TKWPALBaseAction)
public:
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  bool GetCommandLine(ICommandLineBuilder& builder) override;

  std::string FProjectFile;
};

class TKWPALAction : public TKWCustomPALAction {
  ORVEL_CLASS(TKWPALAction, TKWCustomPALAction)
};

} // namespace Orvel

namespace Orvel::KWPALAction {

void RegisterActions();

} // namespace Orvel::KWPALAction
