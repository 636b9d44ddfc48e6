#include "Core/BuiltinActions/Orvel.Core.Actions.SwitchCaseActions.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

namespace {

// A value as the log may show it: expanded with passwords masked.
std::string Displayed(TKWAction& action, const std::string& text) {
  try {
    return action.SafeExpandExpression(text, false);
  } catch (const std::exception&) {
    return "*****";
  }
}

} // namespace

// ---- Switch -------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWSwitchAction, b) {
  KWActionInfo(b, "Switch");
  b.ClassAttr<SerializeAsAttribute>("action.switch");
  b.Prop("SwitchValue", &TKWSwitchAction::FSwitchValue);
  b.Prop("AllowBlankValue", &TKWSwitchAction::FAllowBlankValue).Default(false);
}

TKWSwitchAction::~TKWSwitchAction() = default;

void TKWSwitchAction::GetPropertyHelp(TStringList& list) const {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("SwitchValue=The value that will be tested against each case");
}

void TKWSwitchAction::GetPropertyAlias(TStringList& list) const {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("SwitchValue=Switch Value");
}

bool TKWSwitchAction::TestValue(const std::string& caseValue, bool useRegex) {
  const bool matched = useRegex ? RegEx::IsMatch(FExpandedValue, caseValue,
                                                 RegExOptions{RegExOption::IgnoreCase, RegExOption::MultiLine})
                                : SameText(caseValue, FExpandedValue);
  if (matched) FCaseFound = true;
  return matched;
}

bool TKWSwitchAction::Execute() {
  FCaseFound = false;
  FExpandedValue.clear();
  if (!TryExpandExpression("SwitchValue", FSwitchValue, FExpandedValue, !FAllowBlankValue)) return false;
  SendMessage("Switch value: " + Displayed(*this, FSwitchValue), TStatusTag::Information);
  for (int i = 0; i < GetChildActionCount(); ++i) {
    const auto kind = GetChildAction(i)->GetActionType();
    if (kind != atCommentAction && kind != atCaseAction && kind != atElseAction) {
      SendMessage("Only Case or Else Actions may be child actions of the Switch Action", TStatusTag::Error);
      return false;
    }
  }
  return true;
}

// ---- Case ---------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWCaseAction, b) {
  KWActionInfo(b, "Case");
  b.ClassAttr<SerializeAsAttribute>("action.case");
  b.Prop("CaseValue", &TKWCaseAction::FCaseValue);
  b.Prop("UseRegex", &TKWCaseAction::FUseRegex).Default(false);
}

TKWCaseAction::TKWCaseAction() { SetExpandActionLogTitle(false); }

TKWCaseAction::~TKWCaseAction() = default;

void TKWCaseAction::GetPropertyHelp(TStringList& list) const {
  TKWFlowControlAction::GetPropertyHelp(list);
  list.Add("CaseValue=The value that will be compared with the switch value");
}

void TKWCaseAction::GetPropertyAlias(TStringList& list) const {
  TKWFlowControlAction::GetPropertyAlias(list);
  list.Add("CaseValue=Case Value");
}

bool TKWCaseAction::Execute() {
  FMatched = false;
  try {
    const std::string value = ExpandExpression(FCaseValue, true);
    auto sw = std::dynamic_pointer_cast<IKWSwitchAction>(GetParent());
    if (!sw) throw Exception("Parent Action not Switch Action!");
    // The first matching case wins: once one matched, later cases are not tested.
    if (!sw->CaseFound()) FMatched = sw->TestValue(value, FUseRegex);
    const std::string shown = Displayed(*this, FCaseValue);
    if (FMatched) {
      SendMessage("Case [" + shown + "] matches", TStatusTag::Success);
    } else {
      SendMessage("Case [" + shown + "] doesn't match", TStatusTag::Information);
      SetActionStatus(bsCompletedSkipped);
    }
    return true;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

void TKWCaseAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state == nsAfterChildren && FMatched) source = naParentNextSibling;
}

} // namespace Orvel

namespace Orvel::Actions::SwitchCaseActions {

void RegisterAction() {
  Orvel::RegisterAction<TKWSwitchAction>("Flow Control", "SWITCHACTION");
  Orvel::RegisterAction<TKWCaseAction>("Flow Control", "CASEACTION");
}

} // namespace Orvel::Actions::SwitchCaseActions
