#pragma once
// Get DateTime: a moment (now, now in UTC, a fixed moment or a date/time variable), optionally
// shifted by a number of units, into a variable as a date/time or as formatted text.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

ORVEL_ENUM_CLASS(TDateSource, UseCurrent, UseSpecified, UseInputVariable, UseUTC)
ORVEL_ENUM_CLASS(TManipulationType, Add, Subtract)
ORVEL_ENUM_CLASS(TManipulationUnit, Seconds, Minutes, Hours, Days, Weeks, Months, Years)

class TCustomDateTimeAction : public TKWAction {
  ORVEL_CLASS(TCustomDateTimeAction, TKWAction)
public:
  TCustomDateTimeAction();
  ~TCustomDateTimeAction() override;

  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\GetDateTime.html"; }
  int GetHelpTopicID() const override { return 1560; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>&) override { return true; }

  void SetUseNow(bool value) { FDateSource = value ? TDateSource::UseCurrent : TDateSource::UseSpecified; }
  bool GetUseNow() const { return FDateSource == TDateSource::UseCurrent; }

  std::string FDateFormat = "ddMMyyyy";
  TDateSource FDateSource = TDateSource::UseCurrent;
  TDateTime FTheDate = 0;
  TVariableName FKWVariable;
  bool FForceSeparators = false;
  TVariableName FInputVariable;
  TManipulationType FManipulationType = TManipulationType::Add;
  TManipulationUnit FManipulationUnit = TManipulationUnit::Seconds;
  std::string FManipulationValue;
};

class TDateTimeAction : public TCustomDateTimeAction {
  ORVEL_CLASS(TDateTimeAction, TCustomDateTimeAction)
public:
  ~TDateTimeAction() override;
};

namespace KWDateTimeAction {

// The format with every "/" and ":" (bare or quoted) made a quoted literal, so the formatter
// writes them as typed instead of the regional separators.
std::string ForceSeparators(const std::string& format);
// The moment shifted by n units; months and years keep the day, or take the month's last day.
TDateTime ShiftDateTime(TDateTime moment, TManipulationUnit unit, int n);

} // namespace KWDateTimeAction

} // namespace Orvel
