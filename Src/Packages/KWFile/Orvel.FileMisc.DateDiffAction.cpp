/*
 * Measures the time between two moments and stores it in a variable as text or as a whole number
 * of one unit. Execute resolves the variable names, reads the moments, and reduces both to whole
 * milliseconds before subtracting, so all later arithmetic starts from one integer span.
 * GetFormattedResult splits that span into units for the text formats, while the counts are worked
 * out in Execute itself. The result variable's type is checked before it is written, so a mismatch
 * leaves it unchanged.
 */
#include "Orvel.FileMisc.DateDiffAction.h"

#include <cmath>
#include <cstdio>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

namespace {

// Only exactly 1 takes the singular, so zero reads "0 days".
std::string Part(int64_t n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s");
}

// The casts make the arguments match %lld whatever type int64_t is. A format that uses fewer than
// four values is fine, since surplus arguments are ignored.
std::string Printf(const char* format, int64_t a, int64_t b = 0, int64_t c = 0, int64_t d = 0) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, static_cast<long long>(a), static_cast<long long>(b),
                static_cast<long long>(c), static_cast<long long>(d));
  return buffer;
}

// A moment is a fractional number of days, so 0.5 gives 43200000. Rounding rather than truncating
// keeps a tiny floating-point error from costing a millisecond.
int64_t WholeMilliseconds(TDateTime moment) { return std::llround(moment * MSecsPerDay); }

} // namespace

ORVEL_DEFINE_CLASS(TDateDiffAction, b) {
  KWActionInfo(b, "Get DateTime Difference");
  b.ClassAttr<SerializeAsAttribute>("action.datetime.diff");
  AsVariableName(b.Prop("StartDateVariableName", &TDateDiffAction::FStartDateVariableName));
  AsVariableName(b.Prop("EndDateVariableName", &TDateDiffAction::FEndDateVariableName));
  b.Prop("EndDateSource", &TDateDiffAction::FEndDateSource);
  AsVariableName(b.Prop("ResultVariableName", &TDateDiffAction::FResultVariableName));
  b.Prop("ResultType", &TDateDiffAction::FResultType);
  b.Prop("TimeFormat", &TDateDiffAction::FTimeFormat);
}

TDateDiffAction::~TDateDiffAction() = default;

std::string TDateDiffAction::GetFormattedResult(int64_t span) const {
  // The sign is put in front once and the rest is formatted as a positive span, so the divisions
  // below never see a negative number.
  if (span < 0) return "-" + GetFormattedResult(-span);
  // For a span of 93784005 this gives 5 ms, 4 s, 3 min and 2 h. With days at 1 and totalHours at
  // 26, formats without a day part show 26 hours instead of losing the day.
  const int64_t ms = span % 1000, s = span / 1000 % 60, m = span / 60000 % 60, h = span / 3600000 % 24;
  const int64_t days = span / 86400000, totalHours = span / 3600000;
  auto join = [](std::initializer_list<std::string> parts) {
    std::string out;
    // The separator depends on whether text has been written yet, which works because no part is
    // ever empty.
    for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
    return out;
  };
  std::string r;
  switch (FTimeFormat) {
    case TTimeFormat::Default:
      // Shows the largest nonzero unit and the one below it, and drops the rest without rounding:
      // 93784005 gives "1 day, 2 hours", and 3599999 gives "59 minutes, 59 seconds".
      if (days > 0) return join({Part(days, "day"), Part(h, "hour")});
      if (h > 0) return join({Part(h, "hour"), Part(m, "minute")});
      if (m > 0) return join({Part(m, "minute"), Part(s, "second")});
      if (s > 0) return join({Part(s, "second"), Part(ms, "millisecond")});
      return Part(ms, "millisecond") + " ";
    case TTimeFormat::Full:
      // Starts at the largest nonzero unit and then lists every smaller one, zeros included, so
      // exactly one hour reads "1 hour, 0 minutes, 0 seconds, 0 milliseconds".
      if (days > 0)
        return join({Part(days, "day"), Part(h, "hour"), Part(m, "minute"), Part(s, "second"), Part(ms, "millisecond")});
      if (h > 0) return join({Part(h, "hour"), Part(m, "minute"), Part(s, "second"), Part(ms, "millisecond")});
      if (m > 0) return join({Part(m, "minute"), Part(s, "second"), Part(ms, "millisecond")});
      if (s > 0) return join({Part(s, "second"), Part(ms, "millisecond")});
      return Part(ms, "millisecond") + " ";
    case TTimeFormat::ShortAbbreviated:
      // Each test that holds overwrites the text before it, so the tests must run from the
      // smallest unit to the largest. Exactly one hour first becomes "0s 0ms", skips the minutes
      // test, and ends as "1h 0m".
      r = "0 ms";
      if (span > 0) r = Printf("%lldms", ms);
      if (span >= 1000) r = Printf("%llds %lldms", s, ms);
      if (m > 0) r = Printf("%lldm %llds", m, s);
      if (totalHours > 0) r = Printf("%lldh %lldm", totalHours, m);
      return r;
    case TTimeFormat::ShortColon:
    case TTimeFormat::ShortColonPadded: {
      // Padding changes the width of the leading fields only, as milliseconds have three digits in
      // both styles. The span 93784005 reads "26:3:4.005" unpadded and "026:03:04.005" padded.
      const bool pad = FTimeFormat == TTimeFormat::ShortColonPadded;
      if (span > 0) r = Printf("0.%.3lld", ms);
      if (span >= 1000) r = Printf(pad ? "%.2lld.%.3lld" : "%1lld.%.3lld", s, ms);
      if (m > 0) r = Printf(pad ? "%.2lld:%.2lld.%.3lld" : "%1lld:%1lld.%.3lld", m, s, ms);
      if (totalHours > 0) r = Printf(pad ? "%.3lld:%.2lld:%.2lld.%.3lld" : "%1lld:%1lld:%1lld.%.3lld", totalHours, m, s, ms);
      return r;
    }
    case TTimeFormat::FullTimeAbbreviated:
      if (totalHours > 0) return Printf("%lldh %lldm %llds %lldms", totalHours, m, s, ms);
      if (m > 0) return Printf("%lldm %llds %lldms", m, s, ms);
      if (s > 0) return Printf("%llds %lldms", s, ms);
      return Printf("%lldms", ms);
  }
  return r;
}

bool TDateDiffAction::Execute() {
  auto fail = [this](const std::string& text) {
    SendMessage(text, TStatusTag::Error);
    return false;
  };
  // Now is read first, so the time spent expanding names does not enter the result. It stays the
  // end moment unless a variable is chosen as the source.
  TDateTime end = Now();
  std::string startName, endName, resultName;
  if (!TryExpandExpression("StartDateVariableName", FStartDateVariableName, startName, true)) return false;
  // A value that is no date ends the action with the conversion's error.
  const TDateTime start = GetVariableValue(startName).AsDateTime();
  if (FEndDateSource == dsVariable) {
    if (!TryExpandExpression("EndDateVariableName", FEndDateVariableName, endName, false)) return false;
    // The type is checked before the value is read, so a wrong variable is reported by name.
    if (GetVariableType(endName) != btDateTime) return fail("Variable [" + endName + "] type is not DateTime");
    end = GetVariableValue(endName).AsDateTime();
  }
  if (!TryExpandExpression("ResultVariableName", FResultVariableName, resultName, true)) return false;
  // End minus start, so the span is negative when the end lies before the start.
  const int64_t span = WholeMilliseconds(end) - WholeMilliseconds(start);
  const TVariableType type = GetVariableType(resultName);
  if (FResultType == TResultType::Formatted) {
    std::string text;
    try {
      text = GetFormattedResult(span);
    } catch (const std::exception& e) {
      return fail(e.what());
    }
    if (type != btVariant && type != btString) return fail("Variable [" + resultName + "] type is not String or Variant");
    SetVariable(resultName, Variant(text));
    SendMessage("Variable [" + resultName + "] set to [" + text + "].", TStatusTag::Success);
    return true;
  }
  // Counts carry no sign: an end two days before the start gives 2 for days, while the formatted
  // text keeps its minus.
  const int64_t abs = span < 0 ? -span : span;
  int64_t count = 0;
  switch (FResultType) {
    // Years and months use average lengths, 365.25 days and a twelfth of that, not the calendar.
    // So 365 days count as 0 years and 366 as 1, and 30 days count as 0 months and 31 as 1.
    case TResultType::Years: count = static_cast<int64_t>(std::trunc(abs / MSecsPerDay / 365.25)); break;
    case TResultType::Months: count = static_cast<int64_t>(std::trunc(abs / MSecsPerDay / 30.4375)); break;
    // Integer division drops the unfinished unit, so 47 hours count as 1 day.
    case TResultType::Days: count = abs / 86400000; break;
    case TResultType::Hours: count = abs / 3600000; break;
    case TResultType::Minutes: count = abs / 60000; break;
    case TResultType::Seconds: count = abs / 1000; break;
    // Only MilliSeconds gets here, because Formatted has already returned above.
    default: count = abs; break;
  }
  // Counts need an Integer or Variant variable, whereas the formatted branch asks for String or
  // Variant. Changing the result type can therefore call for a different variable.
  if (type != btVariant && type != btInteger) return fail("Variable [" + resultName + "] type is not Integer or Variant");
  SetVariable(resultName, Variant(static_cast<long>(count)));
  SendMessage("Variable [" + resultName + "] set to [" + std::to_string(count) + "].", TStatusTag::Success);
  return true;
}

} // namespace Orvel
