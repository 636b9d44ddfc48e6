#pragma once
// The pages of Get DateTime and Get DateTime Difference.
#include <map>

#include "KWFilePages.h"

namespace Orvel {

class TGetDateTimeFrame : public TKWFilePage {
  ORVEL_CLASS(TGetDateTimeFrame, TKWFilePage)
public:
  TGetDateTimeFrame();
  ~TGetDateTimeFrame() override;
  // Both variables must be chosen; one message names what is missing.
  bool Validate() override;

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  void FillVariables(const std::string& control, const std::string& stored);
  // The pickers' day plus time of day.
  TDateTime Picked() const;
  void SetPickers(TDateTime moment);
  std::map<std::string, TVariableType> FTypes;
};

class TDateDiffActionFrame : public TKWFilePage, public virtual IPropertyPageVariableChange {
  ORVEL_CLASS(TDateDiffActionFrame, TKWFilePage)
public:
  TDateDiffActionFrame();
  ~TDateDiffActionFrame() override;
  void VariableChanged() override {}

protected:
  void DoReadActionData(const std::shared_ptr<IKWAction>& action) override;
  void DoWriteActionData(const std::shared_ptr<IKWAction>& action) override;

private:
  // The output list for the chosen result type, keeping the chosen name where it still fits.
  void FillOutputVariables();
};

} // namespace Orvel
