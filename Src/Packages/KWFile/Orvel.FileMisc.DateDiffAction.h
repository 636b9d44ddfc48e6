#pragma once
// Get DateTime Difference: the time between a start moment held in a variable and now (or an
// end moment held in another variable), as formatted text or as a count of one unit.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TEndDateSource, dsNow, dsVariable)
ORVEL_ENUM_CLASS(TResultType, Formatted, Years, Months, Days, Hours, Minutes, Seconds, MilliSeconds)
ORVEL_ENUM_CLASS(TTimeFormat, Default, Full, ShortAbbreviated, ShortColon, ShortColonPadded, FullTimeAbbreviated)

class TDateDiffAction : public TKWAction {
  ORVEL_CLASS(TDateDiffAction, TKWAction)
public:
  ~TDateDiffAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName(); }

  // A span in milliseconds as text in TimeFormat; a negative span is its absolute value after "-".
  std::string GetFormattedResult(int64_t milliseconds) const;

  TVariableName FStartDateVariableName;
  TVariableName FEndDateVariableName;
  TEndDateSource FEndDateSource = dsNow;
  TVariableName FResultVariableName;
  TResultType FResultType = TResultType::Formatted;
  TTimeFormat FTimeFormat = TTimeFormat::Default;
};

} // namespace Orvel
