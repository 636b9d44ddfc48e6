#pragma once
// Set Metrics: sends named build metrics, one per line of "group|metric|value|type" (type 0 an
// integer, 1 a text). Group and metric are kept as display names and get their underscores back
// when the action runs ("BuildDuration" is sent as "Build_Duration").
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWSetMetricsAction : public TKWAction {
  ORVEL_CLASS(TKWSetMetricsAction, TKWAction)
public:
  TKWSetMetricsAction();
  ~TKWSetMetricsAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  void GetHiddenProperties(TStringList& list) const override;

  // The stored name of a group or metric field: an underscore before each capital letter that
  // does not already follow one, so names typed with underscores are kept as they are.
  static std::string StoredName(const std::string& field);

  TStringList FMetricsList;
};

} // namespace Orvel

namespace Orvel::Actions::MetricsActions {

// For the host: the core's own registration does not register Set Metrics.
void RegisterActions();

} // namespace Orvel::Actions::MetricsActions
