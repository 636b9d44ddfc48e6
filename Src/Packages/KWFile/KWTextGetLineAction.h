#pragma once
// Get Text At Index: one line (or one field between separators) of a file or a text, first,
// last or by index, into a variable.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TKWLine, tlFirst, tlIndex, tlLast)
ORVEL_ENUM(TKWLineSep, tlsCRLF, tlsCR, tlsLF, tlsTab, tlsCustom)

class TKWTextGetLineAction : public TKWAction {
  ORVEL_CLASS(TKWTextGetLineAction, TKWAction)
public:
  TKWTextGetLineAction();
  ~TKWTextGetLineAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  std::string PositionText() const;

  std::string FFileName;
  bool FUseFile = false;
  std::string FSourceText;
  TKWLine FLineToGet = tlFirst;
  int FLineIndex = 0;
  bool FExpandVars = true;
  TVariableName FOutVariable;
  TKWLineSep FLineSepType = tlsCRLF;
  char FCustomLineSepChar = ',';
};

} // namespace Orvel
