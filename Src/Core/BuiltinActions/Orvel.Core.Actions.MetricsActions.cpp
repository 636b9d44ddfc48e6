/*
 * Walks the metric lines in order and sends each as an integer or a text. Execute cuts a line into
 * fields, builds the group and metric names through StoredName, expands the value and picks the
 * send call by type. The first line that fails ends the run; metrics from earlier lines have been
 * sent by then. GetFormattedDescription parses the same list on its own and shows the names as
 * typed.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.MetricsActions.h"

#include <algorithm>

#include "Core/Actions/Orvel.Core.Metrics.Registry.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// The fields of a line: split at every "|" only, so a field may hold commas and blanks.
std::vector<std::string> Fields(const std::string& line) {
  TStringList fields;
  fields.SetDelimiter('|');
  fields.SetStrictDelimiter(true);
  fields.SetDelimitedText(line);
  std::vector<std::string> out;
  for (int i = 0; i < fields.Count(); ++i) out.push_back(fields[i]);
  return out;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWSetMetricsAction, b) {
  KWActionInfo(b, "Set Metrics");
  b.ClassAttr<SerializeAsAttribute>("action.metrics.record");
  b.Strings("MetricsList", &TKWSetMetricsAction::FMetricsList);
}

TKWSetMetricsAction::TKWSetMetricsAction() = default;
TKWSetMetricsAction::~TKWSetMetricsAction() = default;

std::string TKWSetMetricsAction::StoredName(const std::string& field) {
  // The registry's conversion, applied to each part between underscores the user already wrote.
  auto registry = KWMetricsRegistry();
  // Underscores are copied here and only the parts between them go to the registry: "My_BuildTime"
  // is cut into "My" and "BuildTime" and comes out as "My_Build_Time".
  std::string out;
  size_t start = 0;
  while (true) {
    size_t next = field.find('_', start);
    out += registry->AddUnderscores(field.substr(start, next == std::string::npos ? std::string::npos : next - start));
    if (next == std::string::npos) break;
    out += '_';
    start = next + 1;
  }
  return out;
}

bool TKWSetMetricsAction::Execute() {
  if (FMetricsList.Count() == 0) {
    SendMessage("No Metrics to set!", TStatusTag::Warning);
    return true;
  }
  for (int i = 0; i < FMetricsList.Count(); ++i) {
    // A blank line (one left at the end of the list, say) names no metric.
    if (Trim(FMetricsList[i]).empty()) continue;
    auto fields = Fields(FMetricsList[i]);
    // Short lines are padded with empty fields so that the four indexes below exist.
    // "Build|Time|5" gets an empty type, which StrToIntDef turns into 1, a text. The resize must
    // stay ahead of valueText, since growing the vector later could leave that reference dangling.
    fields.resize(std::max<size_t>(fields.size(), 4));
    const std::string group = StoredName(fields[0]);
    const std::string metric = StoredName(fields[1]);
    const std::string& valueText = fields[2];
    const int type = StrToIntDef(fields[3], 1);
    std::string value;
    if (!TryExpandExpression("Value", valueText, value, true)) return false;
    // The number is read from the expanded value, while the error message shows the text as typed.
    // A type other than 0 or 1 sends nothing.
    if (type == 0) {
      int intValue = 0;
      try {
        intValue = StrToInt(value);
      } catch (const Exception& e) {
        SendMessage("Error Sending Metric : " + group + "," + metric + "," + valueText, TStatusTag::Error);
        SendMessage(e.Message(), TStatusTag::Error);
        return false;
      }
      SendMetricInt(group, metric, intValue, false);
    } else if (type == 1) {
      SendMetricString(group, metric, value, false);
    }
  }
  return true;
}

std::string TKWSetMetricsAction::GetFormattedDescription() const {
  std::string entries;
  const bool single = FMetricsList.Count() == 1;
  for (int i = 0; i < FMetricsList.Count(); ++i) {
    // The description splits outside quotes at blanks too, as the editor shows the fields.
    TStringList fields;
    fields.SetDelimiter('|');
    fields.SetDelimitedText(FMetricsList[i]);
    const std::string group = fields.Count() > 0 ? fields[0] : std::string();
    const std::string metric = fields.Count() > 1 ? fields[1] : std::string();
    if (i > 0) entries += ",";
    // A lone entry shows as "Build - Time"; several are bracketed and joined, as in "(A - B),(C -
    // D)".
    entries += single ? group + " - " + metric : "(" + group + " - " + metric + ")";
  }
  return GetActionName() + " [" + entries + "]";
}

void TKWSetMetricsAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("MetricsList");
}

} // namespace Orvel

namespace Orvel::Actions::MetricsActions {

void RegisterActions() { Orvel::RegisterAction<TKWSetMetricsAction>("Misc", "HCOMMENT"); }

} // namespace Orvel::Actions::MetricsActions
