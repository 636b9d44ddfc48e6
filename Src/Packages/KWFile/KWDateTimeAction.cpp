/*
 * Puts a date/time into a variable, either as a date value or as formatted text. Execute settles
 * the output variable and the format first, then picks the moment from its source, shifts it if a
 * manipulation value is given, and stores it in the form the variable's type calls for. Each stage
 * that fails ends the action with false, so the variable is written only once the stages before it
 * have succeeded. The working code sits in TCustomDateTimeAction; TDateTimeAction adds the name
 * and serialization tag under which it is registered.
 */
#include "KWDateTimeAction.h"

#include <cstdlib>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.DateTime.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

namespace KWDateTimeAction {

// Quoted separators are first made bare, then bare ones are quoted, so a mixed format does not end
// up with doubled quotes: hh":"nn:ss becomes hh:nn:ss and then hh":"nn":"ss. Running it again on
// that result gives the same text.
std::string ForceSeparators(const std::string& format) {
  std::string f = format;
  for (const char* sep : {":", "/"}) {
    const std::string s = sep;
    f = FastReplace(f, "\"" + s + "\"", s, true);
    f = FastReplace(f, "'" + s + "'", s, true);
    f = FastReplace(f, s, "\"" + s + "\"", true);
  }
  return f;
}

// A TDateTime counts days, so units of fixed length are added as fractions or multiples of a day:
// 90 minutes is 90 / 1440.0 = 0.0625. Months and years vary in length and go through the calendar
// instead. A negative n moves back.
TDateTime ShiftDateTime(TDateTime moment, TManipulationUnit unit, int n) {
  switch (unit) {
    case TManipulationUnit::Seconds: return moment + n / SecsPerDay;
    case TManipulationUnit::Minutes: return moment + n / 1440.0;
    case TManipulationUnit::Hours: return moment + n / 24.0;
    case TManipulationUnit::Days: return moment + n;
    case TManipulationUnit::Weeks: return moment + 7.0 * n;
    case TManipulationUnit::Months:
    case TManipulationUnit::Years: {
      int y, m, d;
      DecodeDate(moment, y, m, d);
      // Counting in whole months lets year borders carry by themselves: 15 March 2023 less 3
      // months is 24276 + 2 - 3 = 24275, which splits into year 2022 and month 11 + 1 = 12.
      long months = static_cast<long>(y) * 12 + (m - 1) + (unit == TManipulationUnit::Years ? 12L * n : n);
      const int ny = static_cast<int>(months / 12), nm = static_cast<int>(months % 12) + 1;
      // 31 January 2023 plus one month would ask for 31 February; min(31, 28) gives the 28th. In
      // the same way 29 February 2024 plus one year lands on 28 February 2025.
      const int nd = std::min(d, DaysInMonth(ny, nm));
      const TDateTime time = moment - DateOf(moment);
      return EncodeDate(ny, nm, nd) + (moment < 0 ? -time : time);
    }
  }
  // Reached only by a value outside the enumeration, which leaves the moment unshifted.
  return moment;
}

} // namespace KWDateTimeAction

namespace {

// Both tables are indexed by TManipulationUnit, so their entries must keep its order, and a new
// unit needs an entry in each.
const char* kUnitWords[] = {"seconds", "minutes", "hours", "days", "weeks", "months", "years"};
const char* kUnitShort[] = {" sec", " min", " hrs", " days", " weeks", " months", " years"};

} // namespace

ORVEL_DEFINE_CLASS(TCustomDateTimeAction, b) {
  b.Prop("DateFormat", &TCustomDateTimeAction::FDateFormat);
  b.Prop("DateSource", &TCustomDateTimeAction::FDateSource);
  b.DateTime("TheDate", &TCustomDateTimeAction::FTheDate);
  // UseNow has no field of its own; it reads and sets DateSource. Setting it to false selects
  // UseSpecified, even if the source was UTC or an input variable.
  b.Prop("UseNow", &TCustomDateTimeAction::GetUseNow, &TCustomDateTimeAction::SetUseNow).Stored(false);
  AsVariableName(b.Prop("KWVariable", &TCustomDateTimeAction::FKWVariable));
  b.Prop("ForceSeparators", &TCustomDateTimeAction::FForceSeparators);
  AsVariableName(b.Prop("InputVariable", &TCustomDateTimeAction::FInputVariable));
  b.Prop("ManipulationType", &TCustomDateTimeAction::FManipulationType);
  b.Prop("ManipulationUnit", &TCustomDateTimeAction::FManipulationUnit);
  b.Prop("ManipulationValue", &TCustomDateTimeAction::FManipulationValue);
}

ORVEL_DEFINE_CLASS(TDateTimeAction, b) {
  KWActionInfo(b, "Get DateTime");
  b.ClassAttr<SerializeAsAttribute>("action.datetime.get");
}

// Starts at the moment of creation rather than the header's zero, so a specified date begins near
// today until one is set.
TCustomDateTimeAction::TCustomDateTimeAction() : FTheDate(Now()) {}
TCustomDateTimeAction::~TCustomDateTimeAction() = default;
TDateTimeAction::~TDateTimeAction() = default;

std::string TCustomDateTimeAction::GetFormattedDescription() const {
  std::string source;
  switch (FDateSource) {
    case TDateSource::UseCurrent: source = "current"; break;
    case TDateSource::UseSpecified: source = "specified"; break;
    case TDateSource::UseInputVariable: source = "input variable " + FInputVariable; break;
    case TDateSource::UseUTC: source = "utc"; break;
  }
  std::string shift;
  // The value is shown as entered, before expansion, with a trailing blank that separates it from
  // the next word: 5 minutes added reads "(+ 5 min) ".
  if (!FManipulationValue.empty())
    shift = std::string(FManipulationType == TManipulationType::Add ? "(+ " : "(- ") + FManipulationValue +
            kUnitShort[static_cast<int>(FManipulationUnit)] + ") ";
  return "Put " + source + " date/time " + shift + "into variable " + FKWVariable;
}

void TCustomDateTimeAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("UseNow");
}

void TCustomDateTimeAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  for (const char* line : {"[DateTime]", "InputVariable=Input Variable", "KWVariable=Output Variable",
                           "DateFormat=Date Format", "TheDate=The Date", "UseNow=Use Now", "ForceSeparators=ForceSeparators",
                           "ManipulationType=Manipulation Type", "ManipulationUnit=Manipulation Unit",
                           "ManipulationValue=Manipulation Value"})
    list.Add(line);
}

void TCustomDateTimeAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  for (const char* line :
       {"KWVariable=Variable to set", "DateFormat=Date Format - eg. dd/mm/yyyy, d mmm yy, etc.", "TheDate=The Date to use",
        "UseNow=Use the current datetime instead of The Date",
        "ForceSeparators=Ignore regional settings for the separators and literally use the separators specified in Date Format",
        "ManipulationType=Add or Subtract a value to/from the date/time",
        "ManipulationUnit=The date/time unit to add or subtract from the date/time",
        "ManipulationValue=The amount of units to add or subtract from the date/time"})
    list.Add(line);
}

bool TCustomDateTimeAction::Execute() {
  auto fail = [this](const std::string& text) {
    SendMessage(text, TStatusTag::Error);
    return false;
  };
  std::string name, format;
  try {
    // The output name may itself be an expression; what it expands to is trimmed and must name a
    // variable that already exists.
    name = Trim(ExpandExpression(FKWVariable, true));
  } catch (const std::exception& e) {
    return fail(std::string("Error Expanding String property (Variable) : ") + e.what());
  }
  if (name.empty()) return fail("Variable name must be specified!");
  if (!IsVariableDefined(name)) return fail("Variable : " + name + " - does not exist!");
  try {
    format = ExpandExpression(FDateFormat, true);
  } catch (const std::exception& e) {
    return fail(std::string("Error Expanding String property (DateFormat) : ") + e.what());
  }
  // A format is required even when the output is a date/time variable, which is stored without
  // using it.
  if (Trim(format).empty()) return fail("A Date Format must be specified!");
  if (FForceSeparators) format = KWDateTimeAction::ForceSeparators(format);

  TDateTime moment = 0;
  switch (FDateSource) {
    case TDateSource::UseCurrent: moment = Now(); break;
    case TDateSource::UseSpecified: moment = FTheDate; break;
    case TDateSource::UseInputVariable:
      try {
        // Unlike the output name, the input name is used as entered, without expansion. A value
        // that cannot be read as a date/time ends the action here.
        moment = GetVariableValue(FInputVariable).AsDateTime();
      } catch (const std::exception& e) {
        return fail(std::string("Error getting datetime from input variable : ") + e.what());
      }
      break;
    case TDateSource::UseUTC: moment = TDateTimeUtils::UtcNow(); break;
  }

  std::string shiftText;
  if (!TryExpandExpression("Manipulation Value", FManipulationValue, shiftText, false)) return false;
  if (!shiftText.empty()) {
    int n = 0;
    try {
      // Blanks around the number are accepted. The catch also covers the shift itself, so an
      // exception from the date arithmetic is reported with the same message.
      n = StrToInt(Trim(shiftText));
      if (FManipulationType == TManipulationType::Subtract) n = -n;
      moment = KWDateTimeAction::ShiftDateTime(moment, FManipulationUnit, n);
    } catch (const std::exception&) {
      return fail("Error converting manipulation value to integer: " + shiftText);
    }
    const char* unit = kUnitWords[static_cast<int>(FManipulationUnit)];
    // The wording follows the sign of n after Subtract has negated it: Subtract 3 reads
    // "Subtracted 3", Subtract -3 reads "Added 3", and Add -3 stays "Added -3".
    SendMessage(n >= 0 || FManipulationType == TManipulationType::Add ? "Added " + std::to_string(n) + " " + unit
                                                                       : "Subtracted " + std::to_string(std::abs(n)) + " " + unit,
                TStatusTag::Information);
  }

  std::string text;
  const TVariableType type = GetVariableType(name);
  if (type == btDateTime) {
    try {
      // The variable keeps a real date value; the text read back from it serves only for the log
      // message below.
      SetVariable(name, Variant::FromDate(moment));
      text = GetVariableAsString(name);
    } catch (const std::exception& e) {
      return fail("Error setting date time to variable [" + name + "]. Reported error [" + e.what() + "].");
    }
  } else {
    try {
      // A format of just "o", in either case, selects ISO 8601 instead of a picture format. The
      // flag marks the moment as UTC only for the UTC source; one from an input variable is passed
      // as not UTC.
      text = SameText(Trim(format), "o") ? TDateTimeUtils::DateToISO8601(moment, FDateSource == TDateSource::UseUTC)
                                          : FormatDateTime(format, moment);
    } catch (const std::exception& e) {
      return fail(std::string("Error formating datetime : ") + e.what());
    }
    try {
      SetVariable(name, Variant(text));
    } catch (const std::exception& e) {
      return fail("Error converting date time formatted string [" + text + "] to variable [" + name +
                  "]. Reported error [" + e.what() + "].");
    }
  }
  // A password variable receives the text; the log never shows it.
  SendMessage("Set Variable \"" + name + "\" to \"" + (type == btPassword ? std::string("********") : text) + "\"",
              TStatusTag::Success);
  return true;
}

} // namespace Orvel
