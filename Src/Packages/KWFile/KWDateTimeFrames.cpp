/*
 * Connects the editor controls of two actions, Get DateTime and Date Diff, with the actions'
 * fields. Simple fields are bound in the constructors; radio buttons, pickers and variable lists
 * are loaded in DoReadActionData and stored in DoWriteActionData. Rules added in the constructors
 * derive what is enabled, the example text and the type label from the current control state.
 * Variable lists start with a blank entry and are rebuilt from the action's variables, with
 * selections restored by name rather than by position.
 */
#include "KWDateTimeFrames.h"

#include <cstdio>

#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.DateTime.h"
#include "KWDateTimeAction.h"
#include "KWFilePageLists.h"
#include "Orvel.FileMisc.DateDiffAction.h"

namespace Orvel {

using KWFilePageLists::ReadIndex;
using KWFilePageLists::WriteIndex;

namespace {

// Listed in the order of TDateSource, because reading and writing convert between an index here
// and the enumeration value.
const char* const kSourceRadios[] = {"rbCurrent", "rbSpecified", "rbInputVariable", "rbUTC"};
// The pickers show ISO dates and times, which the tests and the console type alike.
const char* const kDateFormat = "yyyy-mm-dd";
// In these formats nn means minutes, as mm is the month. Picked parses the text of both pickers
// back, so a changed layout needs the same change there.
const char* const kTimeFormat = "hh:nn:ss";

// The cast is to a reference, so an action of another class raises std::bad_cast instead of
// yielding null.
TCustomDateTimeAction& DateTimeOf(IKWAction& a) { return dynamic_cast<TCustomDateTimeAction&>(a); }

// A list's entry, or empty without a selection.
std::string Chosen(const TKWControlModel& m, const std::string& control) {
  const int index = m.ItemIndex(control);
  return index < 0 || index >= int(m.Items(control).size()) ? std::string() : m.Items(control)[size_t(index)];
}

// Selects the entry named `name` (ignoring case), none when absent.
void SelectNamed(TKWControlModel& m, const std::string& control, const std::string& name) {
  const auto& items = m.Items(control);
  int index = -1;
  // Starts at 1 because callers put the blank entry first. An empty name therefore leaves the
  // index at -1, not on the blank; Chosen returns an empty string for either.
  for (size_t i = 1; i < items.size(); ++i)
    if (!name.empty() && SameText(items[i], name)) index = int(i);
  m.SetItemIndex(control, index);
}

} // namespace

ORVEL_DEFINE_CLASS(TGetDateTimeFrame, b) { (void)b; }
TGetDateTimeFrame::TGetDateTimeFrame() {
  FCaption = "GetDateTime";
  AddRadioGroup({std::begin(kSourceRadios), std::end(kSourceRadios)});
  AddControl("dtpDate");
  AddControl("dtpTime");
  AddControl("cboInputVariable");
  AddControl("cboOutputVariable");
  AddControl("lblType");
  BindProp("edtFormat", "DateFormat");
  AddControl("lblExample").Visible = false;
  BindFlag("chkForceSeparators", "ForceSeparators");
  // The entries stand in the order of TManipulationType, so a list index and an enumeration value
  // mean the same. The unit list below follows TManipulationUnit likewise.
  AddControl("cboManipulationType").Items = {"Add", "Subtract"};
  BindText("cboManipulationType", ReadIndex(*this, "cboManipulationType", &TCustomDateTimeAction::FManipulationType),
           WriteIndex(*this, "cboManipulationType", &TCustomDateTimeAction::FManipulationType));
  AddControl("cboManipulationUnit").Items = {"Seconds", "Minutes", "Hours", "Days", "Weeks", "Months", "Years"};
  BindText("cboManipulationUnit", ReadIndex(*this, "cboManipulationUnit", &TCustomDateTimeAction::FManipulationUnit),
           WriteIndex(*this, "cboManipulationUnit", &TCustomDateTimeAction::FManipulationUnit));
  BindProp("edtManipulationValue", "ManipulationValue");
  // Works from the controls alone, so it can run again after a change without reading the action's
  // stored fields.
  AddRule([this] {
    const bool now = Checked("rbCurrent") || Checked("rbUTC");
    SetEnabled("dtpDate", !now && Checked("rbSpecified"));
    SetEnabled("dtpTime", !now && Checked("rbSpecified"));
    SetEnabled("cboInputVariable", !now && !Checked("rbSpecified") && Checked("rbInputVariable"));
    // The example: the format as the action expands it, applied to the moment shown.
    SetVisible("lblExample", false);
    // Without an action there is nothing to expand variables with, so the raw text serves as the
    // format. The example leaves out the shift and the forced separators.
    const std::string format = Action() ? Action()->ExpandExpression(Text("edtFormat"), false) : Text("edtFormat");
    if (!format.empty()) {
      try {
        // The label was hidden above and is shown only after formatting succeeds, so a format that
        // raises an Exception leaves no stale example on screen. Only the current source follows
        // the clock; the others use what the pickers hold.
        SetText("lblExample", "Example: " + FormatDateTime(format, Checked("rbCurrent") ? Now() : Picked()));
        SetVisible("lblExample", true);
      } catch (const Exception&) {
      }
    }
    // The output variable's type; a DateTime variable takes no format.
    const std::string output = Chosen(*this, "cboOutputVariable");
    // Keys are upper case so that the lookup ignores case, as SelectNamed does. A variable without
    // a recorded type gets an empty label and leaves the format editable.
    const auto type = FTypes.find(UpperCase(output));
    if (output.empty() || type == FTypes.end()) {
      SetText("lblType", "");
      SetEnabled("edtFormat", true);
    } else {
      SetText("lblType", TVariableTypeHelper::Name(type->second));
      SetEnabled("edtFormat", type->second != btDateTime);
    }
  });
}
TGetDateTimeFrame::~TGetDateTimeFrame() = default;

// Adds to FTypes without clearing it, since the output and input lists share the map. Without an
// action the list holds just the blank entry.
void TGetDateTimeFrame::FillVariables(const std::string& control, const std::string& stored) {
  std::vector<std::string> entries = {""};
  TStringList names;
  if (Action()) Action()->GetVariablesList(names, true, {}, true, {});
  for (int i = 0; i < names.Count(); ++i) {
    entries.push_back(names[i]);
    // A name that carries no type tag is still offered in the list, but has no entry in the map.
    if (auto tag = names.GetObjectAs<TVariableTypeTag>(i)) FTypes[UpperCase(names[i])] = tag->Type;
  }
  SetItems(control, entries);
  SelectNamed(*this, control, stored);
}

// A part that does not read as three numbers stays zero. 18:00:00 adds 0.75 to the day.
// Milliseconds are passed as 0, so a moment that goes through the pickers is cut to whole seconds.
TDateTime TGetDateTimeFrame::Picked() const {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  TDateTime day = 0, time = 0;
  if (std::sscanf(Text("dtpDate").c_str(), "%d-%d-%d", &y, &mo, &d) == 3) TryEncodeDate(y, mo, d, day);
  if (std::sscanf(Text("dtpTime").c_str(), "%d:%d:%d", &h, &mi, &s) == 3) TryEncodeTime(h, mi, s, 0, time);
  return day + time;
}

void TGetDateTimeFrame::SetPickers(TDateTime moment) {
  SetText("dtpDate", FormatDateTime(kDateFormat, moment));
  SetText("dtpTime", FormatDateTime(kTimeFormat, moment));
}

void TGetDateTimeFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& dt = DateTimeOf(*action);
  // Gives the date picker today's date for the input variable source, which sets no pickers below;
  // the other sources overwrite it.
  SetText("dtpDate", FormatDateTime(kDateFormat, Date()));
  SetText("lblType", "");
  for (int i = 0; i < 4; ++i) SetChecked(kSourceRadios[i], int(dt.FDateSource) == i);
  switch (dt.FDateSource) {
    case TDateSource::UseCurrent: SetPickers(Now()); break;
    case TDateSource::UseSpecified: SetPickers(dt.FTheDate); break;
    case TDateSource::UseUTC: SetPickers(TDateTimeUtils::UtcNow()); break;
    case TDateSource::UseInputVariable: break;
  }
  // Must come before both fills: clearing between them would lose the output variable's type, and
  // not clearing would keep types from an earlier read.
  FTypes.clear();
  FillVariables("cboOutputVariable", dt.FKWVariable);
  FillVariables("cboInputVariable", dt.FInputVariable);
}

void TGetDateTimeFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& dt = DateTimeOf(*action);
  // The input variable source is the fallback and so is missing from the loop. A later match
  // overwrites an earlier one, which puts current ahead of specified and specified ahead of UTC.
  dt.FDateSource = TDateSource::UseInputVariable;
  for (int i : {3, 1, 0})
    if (Checked(kSourceRadios[i])) dt.FDateSource = TDateSource(i);
  // Stored for every source, so the action keeps the moment the pickers show even when it will not
  // use it.
  dt.FTheDate = Picked();
  dt.FInputVariable = Chosen(*this, "cboInputVariable");
  dt.FKWVariable = Chosen(*this, "cboOutputVariable");
}

// Checks the selections in the controls, not the action's fields, and gathers both complaints so
// that the user sees a single box.
bool TGetDateTimeFrame::Validate() {
  std::string message;
  if (Checked("rbInputVariable") && Chosen(*this, "cboInputVariable").empty()) message = "No Input variable selected\r\n";
  if (Chosen(*this, "cboOutputVariable").empty()) message += "No Output variable selected";
  if (message.empty()) return true;
  int answer = 0;
  UIServices()->MessageBox({message, "", mbOK}, answer);
  return false;
}

namespace {

TDateDiffAction& DiffOf(IKWAction& a) { return dynamic_cast<TDateDiffAction&>(a); }

// One sample for each entry of cboTimeFormat, in the same order. The limit of 6 in the rule is the
// length of this table, so a new format has to change all three.
const char* const kExamples[] = {"1 minute 5 seconds", "2 hours 1 minute 5 seconds", "1m 5s",
                                 "1:5.23",             "1:05:023",                   "2h 1m 5s 23ms"};

} // namespace

ORVEL_DEFINE_CLASS(TDateDiffActionFrame, b) { (void)b; }
TDateDiffActionFrame::TDateDiffActionFrame() {
  FCaption = "Date Diff";
  AddControl("cboStartVariable");
  AddRadioGroup({"rbNow", "rbVariable"});
  SetChecked("rbNow", true);
  AddControl("cboEndVariable");
  AddControl("cboResultType").Items = {"Formatted", "Years", "Months", "Days", "Hours", "Minutes", "Seconds", "MilliSeconds"};
  BindText("cboResultType", ReadIndex(*this, "cboResultType", &TDateDiffAction::FResultType),
           WriteIndex(*this, "cboResultType", &TDateDiffAction::FResultType));
  AddControl("cboTimeFormat").Items = {"Default", "Full", "Short Abbreviated", "Short Colon Separated",
                                       "Short Colon Separated Zero Padded", "Full Time Abbreviated"};
  BindText("cboTimeFormat", ReadIndex(*this, "cboTimeFormat", &TDateDiffAction::FTimeFormat),
           WriteIndex(*this, "cboTimeFormat", &TDateDiffAction::FTimeFormat));
  AddControl("lblExample").Enabled = false;
  AddControl("cboOutputVariable");
  // The result type decides which variable types may receive the result, so changing it rebuilds
  // the output list.
  OnChange("cboResultType", [this] { FillOutputVariables(); });
  AddRule([this] {
    SetEnabled("cboEndVariable", Checked("rbVariable"));
    // Compares the list position with the enumeration value, which ties the order of the entries
    // to TResultType.
    SetEnabled("cboTimeFormat", ItemIndex("cboResultType") == int(TResultType::Formatted));
    const int format = ItemIndex("cboTimeFormat");
    SetText("lblExample", format >= 0 && format < 6 ? kExamples[format] : "");
  });
}
TDateDiffActionFrame::~TDateDiffActionFrame() = default;

void TDateDiffActionFrame::DoReadActionData(const std::shared_ptr<IKWAction>& action) {
  auto& diff = DiffOf(*action);
  TStringList names;
  action->GetDateTimeVariables(names, false);
  std::vector<std::string> entries = {""};
  for (int i = 0; i < names.Count(); ++i) entries.push_back(names[i]);
  SetItems("cboStartVariable", entries);
  SetItems("cboEndVariable", entries);
  SelectNamed(*this, "cboStartVariable", diff.FStartDateVariableName);
  SetChecked("rbNow", diff.FEndDateSource == dsNow);
  SetChecked("rbVariable", diff.FEndDateSource == dsVariable);
  SelectNamed(*this, "cboEndVariable", diff.FEndDateVariableName);
  // Emptied first so that FillOutputVariables finds no selection to remember; otherwise a choice
  // left from an earlier read could be carried over. The stored name is selected after the fill.
  SetItems("cboOutputVariable", {});
  FillOutputVariables();
  SelectNamed(*this, "cboOutputVariable", diff.FResultVariableName);
}

void TDateDiffActionFrame::DoWriteActionData(const std::shared_ptr<IKWAction>& action) {
  auto& diff = DiffOf(*action);
  diff.FStartDateVariableName = Chosen(*this, "cboStartVariable");
  diff.FEndDateSource = Checked("rbNow") ? dsNow : dsVariable;
  // With now as the end, the variable's name is cleared, so a selection left in the disabled list
  // is not stored.
  diff.FEndDateVariableName = Checked("rbNow") ? std::string() : Chosen(*this, "cboEndVariable");
  diff.FResultVariableName = Chosen(*this, "cboOutputVariable");
}

void TDateDiffActionFrame::FillOutputVariables() {
  // Taken before SetItems replaces the list. If the new result type rules that variable out, the
  // name is not found again and nothing is selected.
  const std::string remembered = Chosen(*this, "cboOutputVariable");
  std::vector<std::string> entries = {""};
  if (Action()) {
    TStringList names;
    // Formatted results are text and need a string or variant variable; the other result types are
    // offered integer or variant ones.
    const bool formatted = ItemIndex("cboResultType") == int(TResultType::Formatted);
    Action()->GetVariablesList(names, true, {vtLocal, vtParameters, vtProject}, false,
                               formatted ? TVariableTypes{btVariant, btString} : TVariableTypes{btVariant, btInteger});
    for (int i = 0; i < names.Count(); ++i) entries.push_back(names[i]);
  }
  SetItems("cboOutputVariable", entries);
  SelectNamed(*this, "cboOutputVariable", remembered);
}

} // namespace Orvel
