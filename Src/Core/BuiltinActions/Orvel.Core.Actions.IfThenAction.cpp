/*
 * Decides whether child actions run: by comparing terms, by the opposite of an earlier decision,
 * or by the failure of the action before. In all three classes Execute works out FTestResult
 * first, and the step to the next action then reads it to enter or pass over the children. The
 * terms of an If are held in three parallel string lists, left, operator and right, which
 * GetTermCount brings to equal length before they are indexed. Else finds its decision through the
 * interface IDecisionAction, so it also pairs with other actions of type atIfThenAction.
 */
#include "Core/BuiltinActions/Orvel.Core.Actions.IfThenAction.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.RegularExpression.h"

namespace Orvel {

// The position of a text is the value of its TKWIfOperator, and both conversions rely on that, so
// the order must match the enum. FOperators holds these texts themselves: a stored text that no
// longer matches an entry would be read as "=".
const std::array<const char*, 16> KWIfOperatorText = {"=",
                                                      "<>",
                                                      "<",
                                                      "<=",
                                                      ">",
                                                      ">=",
                                                      "matches Regular Expression",
                                                      "does not match Regular Expression",
                                                      "is in",
                                                      "is not in",
                                                      "is in CSV",
                                                      "is not in CSV",
                                                      "starts with",
                                                      "does not start with",
                                                      "ends with",
                                                      "does not end with"};

// Indexed by TKWIfComparisonType in EvaluateTerm, so the order must follow that enum.
const std::array<const char*, 5> KWIfComparisonTypeName = {"string", "integer", "floating point", "boolean", "datetime"};

namespace {

// A whole text that is one variable reference, %Name% or $(Name).
constexpr const char* kSingleVariablePattern = R"(^(?:%|\$\()([^%.!)]+)(?:%|\))$)";

// Values longer than 33 characters are shown as their first 30 and "...".
std::string ShownValue(const std::string& value) {
  if (Utf16Length(value) <= 33) return value;
  size_t pos = 0;
  for (int chars = 0; pos < value.size() && chars < 30; ++chars) {
    unsigned char c = static_cast<unsigned char>(value[pos]);
    // The lead byte gives the length of the UTF-8 sequence, so the cut falls between characters
    // and not inside one. "é" starts with 0xC3 and moves pos by 2.
    pos += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  }
  return value.substr(0, std::min(pos, value.size())) + "...";
}

// Matches only when the reference is the whole text: "%Start%" gives Start, but "%Start% 10"
// fails. The name may not contain "%", ".", "!" or ")".
bool SingleVariableName(const std::string& text, std::string& name) {
  auto match = RegEx::Match(text, kSingleVariablePattern);
  if (!match || !match->Success()) return false;
  name = match->Groups()->Item(1)->Value();
  return true;
}

template <class T>
bool CompareOrdered(TKWIfOperator op, const T& l, const T& r) {
  // All six operators are built from == and <, so a type needs just these two.
  switch (op) {
    case coEqual: return l == r;
    case coNotEqual: return !(l == r);
    case coLessThan: return l < r;
    case coLessThanOrEqual: return !(r < l);
    case coGreaterThan: return r < l;
    case coGreaterThanOrEqual: return !(l < r);
    default: return false;
  }
}

// Takes the result of a three-way comparison: a negative sign means left comes first, so
// coLessThan tests sign < 0.
bool CompareBySign(TKWIfOperator op, int sign) { return CompareOrdered(op, sign, 0); }

} // namespace

// ---- If .. Then ---------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWIfThenAction, b) {
  KWActionInfo(b, "If .. Then");
  b.ClassAttr<SerializeAsAttribute>("action.ifthen");
  b.Prop("OperatorsStorageString", &TKWIfThenAction::GetOperatorsStorageString, &TKWIfThenAction::SetOperatorsStorageString);
  b.Prop("LHSStorageString", &TKWIfThenAction::GetLHSStorageString, &TKWIfThenAction::SetLHSStorageString);
  b.Prop("RHSStorageString", &TKWIfThenAction::GetRHSStorageString, &TKWIfThenAction::SetRHSStorageString);
  b.Strings("LHSValues", &TKWIfThenAction::GetLHSValues);
  b.Strings("RHSValues", &TKWIfThenAction::GetRHSValues);
  // Operator, Value1 and Value2 are not stored, as they are a second way to reach the first term,
  // which the storage strings already hold.
  b.Prop("Operator", &TKWIfThenAction::GetOperator, &TKWIfThenAction::SetOperator).Stored(false);
  b.Prop("Value1", &TKWIfThenAction::GetValue1, &TKWIfThenAction::SetValue1).Stored(false);
  b.Prop("Value2", &TKWIfThenAction::GetValue2, &TKWIfThenAction::SetValue2).Stored(false);
  b.Prop("TermJoiner", &TKWIfThenAction::FTermJoiner).Default(jwOr);
  b.Prop("ShortCircuitEvaluation", &TKWIfThenAction::FShortCircuitEvaluation).Default(true);
  b.Prop("ResultInLogTitle", &TKWIfThenAction::FResultInLogTitle).Default(true);
}

TKWIfThenAction::TKWIfThenAction() {
  for (TStringList* list : {&FLHS, &FRHS, &FOperators}) list->SetLineBreak("\r\n");
  // A new action starts with one empty term compared by "=", so the first term exists for Value1,
  // Value2 and Operator.
  FLHS.Add("");
  FRHS.Add("");
  FOperators.Add(KWIfOperatorText[coEqual]);
  SetExpandActionLogTitle(false);
}

TKWIfThenAction::~TKWIfThenAction() = default;

void TKWIfThenAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"LHSStorageString", "RHSStorageString", "OperatorsStorageString"}) list.Add(name);
}

// Not a plain getter: it pads the shorter lists with "=" or empty text. Two left values with one
// right value and one operator become two full terms. After the call, any index below the result
// is valid in all three lists.
int TKWIfThenAction::GetTermCount() {
  const int count = std::max({FLHS.Count(), FRHS.Count(), FOperators.Count()});
  while (FOperators.Count() < count) FOperators.Add(KWIfOperatorText[coEqual]);
  while (FLHS.Count() < count) FLHS.Add("");
  while (FRHS.Count() < count) FRHS.Add("");
  return count;
}

TKWIfOperator TKWIfThenAction::GetOperators(int index) {
  if (FOperators.Count() == 0) FOperators.Add(KWIfOperatorText[coEqual]);
  return GetOperatorFromString(FOperators[index]);
}

// Fills the gap up to index with "=" first. On a list of one entry, index 2 adds entries 1 and 2,
// then entry 2 is overwritten.
void TKWIfThenAction::SetOperators(int index, TKWIfOperator op) {
  while (FOperators.Count() < index + 1) FOperators.Add(KWIfOperatorText[coEqual]);
  FOperators.Put(index, GetOperatorString(op));
}

void TKWIfThenAction::DeleteTerm(int index) {
  // GetTermCount also evens out the lists here, so the three deletes below hit the same term and
  // none runs past the end. An index out of range is ignored.
  if (index < 0 || index >= GetTermCount()) return;
  FLHS.Delete(index);
  FRHS.Delete(index);
  FOperators.Delete(index);
}

std::string TKWIfThenAction::GetOperatorString(TKWIfOperator op) { return KWIfOperatorText[static_cast<size_t>(op)]; }

// Compares the trimmed text exactly, case included. Two shorter spellings of the regular
// expression operators are accepted too, and unknown text falls back to "=" without an error.
TKWIfOperator TKWIfThenAction::GetOperatorFromString(const std::string& text) {
  const std::string trimmed = Trim(text);
  for (size_t i = 0; i < KWIfOperatorText.size(); ++i)
    if (trimmed == Trim(KWIfOperatorText[i])) return static_cast<TKWIfOperator>(i);
  if (trimmed == "matches RegExp") return coRegExpMatch;
  if (trimmed == "does not match RegExp") return coNotRegExpMatch;
  return coEqual;
}

void TKWIfThenAction::SetValue1(const std::string& value) {
  if (FLHS.Count() == 0) FLHS.Add(value);
  else FLHS.Put(0, value);
}

void TKWIfThenAction::SetValue2(const std::string& value) {
  if (FRHS.Count() == 0) FRHS.Add(value);
  else FRHS.Put(0, value);
}

std::string TKWIfThenAction::DisplayValue(const std::string& text) {
  try {
    return SafeExpandExpression(text, false);
  } catch (const std::exception&) {
    // This text is for the log only, so a failed expansion shows a mask instead of raising an
    // exception, and the raw text is not put in its place.
    return "*****";
  }
}

// Returns the result of one term, which counts only when ok is true. When ok is false an expansion
// failed, and the caller must not read the result as a false condition.
bool TKWIfThenAction::EvaluateTerm(int index, bool& ok) {
  ok = false;
  const std::string n = IntToStr(index + 1);
  std::string left, right;
  if (!TryExpandExpression("Term " + n + " left hand value", FLHS[index], left, false)) return false;
  if (!TryExpandExpression("Term " + n + " rigth and value", FRHS[index], right, false)) return false;
  // The log shows the values with passwords masked; the comparison uses the real ones.
  const std::string shownLeft = ShownValue(DisplayValue(FLHS[index])), shownRight = ShownValue(DisplayValue(FRHS[index]));
  const TKWIfOperator op = GetOperators(index);
  const std::string opText = GetOperatorString(op);
  bool result = false;

  // Relies on the enum order: the six relational operators come first, and everything after them
  // is a text operator with no type detection.
  if (op <= coGreaterThanOrEqual) {
    TKWIfComparisonType type = ctString;
    std::string leftVar, rightVar;
    long long li = 0, ri = 0;
    double lf = 0, rf = 0;
    bool lb = false, rb = false;
    // The types are tried from strict to loose, and both sides must fit the same one. "10" > "9"
    // is true as integers but would be false as text. "1" and "1.0" are not both integers, so they
    // compare as floating point and are equal. Dates are recognised by variable type, not by text,
    // so each side must be a lone reference to a datetime variable.
    if (SingleVariableName(FLHS[index], leftVar) && SingleVariableName(FRHS[index], rightVar) &&
        IsVariableDefined(leftVar) && IsVariableDefined(rightVar) && GetVariableType(leftVar) == btDateTime &&
        GetVariableType(rightVar) == btDateTime) {
      type = ctDateTime;
      result = CompareOrdered(op, GetVariableValue(leftVar).AsDateTime(), GetVariableValue(rightVar).AsDateTime());
    } else if (TryStrToInt64(left, li) && TryStrToInt64(right, ri)) {
      type = ctInteger;
      result = CompareOrdered(op, li, ri);
    } else if (TryStrToFloat(left, lf) && TryStrToFloat(right, rf)) {
      type = ctFloat;
      result = CompareOrdered(op, lf, rf);
    } else if (TryStrToBool(left, lb) && TryStrToBool(right, rb)) {
      type = ctBoolean;
      result = CompareOrdered(op, lb, rb);
    } else {
      result = CompareBySign(op, CompareText(left, right));
    }
    SendMessage("     " + shownLeft + " " + opText + " " + shownRight + "  [" + KWIfComparisonTypeName[type] +
                    " comparison evaluates " + (result ? "true" : "false") + "]",
                TStatusTag::Information);
  } else {
    switch (op) {
      case coRegExpMatch:
      case coNotRegExpMatch:
        try {
          // The left side is the text and the right side the pattern, matched without regard to
          // case. The exception for a bad pattern is caught in Execute, which fails the action.
          result = RegEx::IsMatch(left, right, RegExOptions{RegExOption::IgnoreCase});
        } catch (const std::exception& e) {
          throw Exception("Could not evaluate expression \"" + right + "\" : " + e.what());
        }
        if (op == coNotRegExpMatch) result = !result;
        break;
      case coIsSubstring:
      case coNotSubstring:
        // The left value is looked for inside the right one, with case mattering: "cat" is in
        // "concatenate", "Cat" is not. An empty left value is found in any text.
        result = right.find(left) != std::string::npos;
        if (op == coNotSubstring) result = !result;
        break;
      case coIsCSVMember:
      case coNotCSVMember: {
        TStringList members;
        std::string lines = right;
        // Commas become line breaks so that the list splits into members, which means line breaks
        // already in the value separate members as well. For "red,green" and left "green", the
        // second member matches.
        std::replace(lines.begin(), lines.end(), ',', '\n');
        members.SetText(lines);
        result = false;
        for (int i = 0; i < members.Count() && !result; ++i) result = SameText(members[i], left);
        if (op == coNotCSVMember) result = !result;
        break;
      }
      case coStartsWith:
      case coNotStartsWith:
        // The prefix is the first argument, so this asks whether left starts with right. The
        // suffix test further down takes its arguments the same way.
        result = StartsText(right, left);
        if (op == coNotStartsWith) result = !result;
        break;
      // Only the two "ends with" operators are left at this point.
      default:
        result = EndsText(right, left);
        if (op == coNotEndsWith) result = !result;
        break;
    }
    SendMessage("     \"" + shownLeft + "\" " + opText + " \"" + shownRight + "\"", TStatusTag::Information);
  }
  ok = true;
  return result;
}

bool TKWIfThenAction::Execute() {
  FTestResult = false;
  const int count = GetTermCount();
  if (count == 0) {
    SendMessage("Error : No terms specified for evaluation.", TStatusTag::Error);
    return false;
  }
  SendMessage("Expression:", TStatusTag::Information);
  std::string line = "     If ";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += FTermJoiner == jwOr ? "or " : "and ";
    // Shows the terms as written, before expansion, so the log still tells what was asked when an
    // expansion fails later.
    line += "( " + FLHS[i] + " " + FOperators[i] + " " + FRHS[i] + " ) ";
  }
  SendMessage(line, TStatusTag::Information);
  SendMessage("Expanded Values:", TStatusTag::Information);
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    bool termResult = false;
    // A term that cannot be evaluated fails the whole action, whether it raises an exception or
    // returns with ok false; it never counts as false.
    try {
      termResult = EvaluateTerm(i, ok);
    } catch (const std::exception& e) {
      SendMessage(std::string("Error : ") + e.what(), TStatusTag::Error);
      return false;
    }
    if (!ok) return false;
    // The first term sets the result directly. Joining it to the initial false would make every
    // "and" expression false.
    if (i == 0) FTestResult = termResult;
    else if (FTermJoiner == jwAnd) FTestResult = FTestResult && termResult;
    else FTestResult = FTestResult || termResult;
    // Stops once later terms cannot change the outcome: at the first true with "or", at the first
    // false with "and". The remaining terms are neither expanded nor logged, so an error in them
    // goes unnoticed. Without short circuit, every term has to evaluate.
    if (FShortCircuitEvaluation && ((FTermJoiner == jwAnd && !FTestResult) || (FTermJoiner == jwOr && FTestResult))) break;
  }
  if (FResultInLogTitle)
    if (auto context = GetActionContext())
      context->SendSetActionLogTitleMessage(Self(), GetActionLogTitle() + "  [ " + (FTestResult ? "True" : "False") + " ]");
  SendMessage(FTestResult ? "Expression evaluated True - child actions will be run"
                          : "Expression evaluated False - child actions will be skipped",
              TStatusTag::Success);
  // A false condition is a normal outcome: the status becomes skipped, yet the action returns
  // true.
  if (!FTestResult) SetActionStatus(bsCompletedSkipped);
  return true;
}

void TKWIfThenAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  // Asked before the children are entered; with a false result the parent chooses what comes next,
  // so the children are passed over.
  if (state == nsBeforeChildren && !FTestResult) source = naDelegateToParent;
}

std::string TKWIfThenAction::GetFormattedDescription() const {
  // GetOperators may add a default operator to an empty list and so is not const, which makes the
  // cast necessary.
  auto* self = const_cast<TKWIfThenAction*>(this);
  auto term = [&](int i) {
    return " [" + (i < FLHS.Count() ? FLHS[i] : std::string()) + "] " + GetOperatorString(self->GetOperators(i)) + " [" +
           (i < FRHS.Count() ? FRHS[i] : std::string()) + "]";
  };
  if (FOperators.Count() == 1) return "If" + term(0);
  std::string text = "If";
  const int count = std::max({FLHS.Count(), FRHS.Count(), FOperators.Count()});
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += FTermJoiner == jwOr ? "  or " : "  and ";
    text += term(i);
  }
  return text;
}

// ---- Else ---------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWElseAction, b) {
  KWActionInfo(b, "Else");
  b.ClassAttr<SerializeAsAttribute>("action.else");
}

TKWElseAction::~TKWElseAction() = default;

bool TKWElseAction::Execute() {
  FTestResult = false;
  bool result = true;
  try {
    auto self = Self();
    auto parent = GetParent();
    if (auto sw = std::dynamic_pointer_cast<IKWSwitchAction>(parent)) {
      // CaseFound is meaningful for Else only after all the cases have had their turn, hence the
      // rule that nothing may follow it.
      if (GetNextSibling()) throw Exception("Else must be the last child of Switch!");
      FTestResult = !sw->CaseFound();
    } else {
      std::shared_ptr<IKWAction> decision;
      // Walks back to the nearest enabled decision. Other actions in between are passed over, and
      // so is a disabled If, which makes Else pair with the one before it.
      for (auto prev = GetPrevSibling(); prev; prev = prev->GetPrevSibling())
        if (prev->GetEnabled() && prev->GetActionType() == atIfThenAction) {
          decision = prev;
          break;
        }
      // Casting a null pointer gives null, so a missing decision and one without the interface
      // both end in the exception below.
      auto test = std::dynamic_pointer_cast<IDecisionAction>(decision);
      if (!test)
        throw Exception("Previous Sibling Action must be an \"If Then\" Action, or the Parent Action must be a Switch Action!");
      FTestResult = !test->TestResult();
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Error : ") + e.what(), TStatusTag::Error);
    result = false;
  }
  if (!FTestResult) SetActionStatus(bsCompletedSkipped);
  return result;
}

void TKWElseAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  if (state == nsBeforeChildren && !FTestResult) source = naDelegateToParent;
}

// ---- If Prev Action Failed ----------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWIfPrevFailedAction, b) {
  KWActionInfo(b, "If Prev Action Failed");
  b.ClassAttr<SerializeAsAttribute>("action.if.prevfailed");
}

TKWIfPrevFailedAction::~TKWIfPrevFailedAction() = default;

bool TKWIfPrevFailedAction::Execute() {
  FTestResult = false;
  bool result = true;
  // Comments and disabled actions do not count as the previous action, so they can stand between
  // the two without changing the test.
  std::shared_ptr<IKWAction> prev = GetPrevSibling();
  while (prev && (prev->GetActionType() == atCommentAction || !prev->GetEnabled())) prev = prev->GetPrevSibling();
  if (!prev) {
    SendMessage("Error : Action has no Previous Sibling!", TStatusTag::Error);
    result = false;
  } else {
    const auto status = prev->GetActionStatus();
    // An ignored error still counts as a failure, so the children can react to an error that did
    // not stop the run.
    FTestResult = status == bsError || status == bsErrorIgnored;
    SendMessage(FTestResult ? "Previous action failed, child actions will be run"
                            : "Previous action succeeded, child actions will not be run",
                TStatusTag::Success);
  }
  if (!FTestResult) SetActionStatus(bsCompletedSkipped);
  return result;
}

std::shared_ptr<IKWAction> TKWIfPrevFailedAction::GetNextAction(const std::shared_ptr<IKWActionContext>& context,
                                                                const std::shared_ptr<IKWAction>& action) {
  // When asked what follows this action itself after a false test, it passes the question to the
  // parent, which skips the children. Calls about another action, or without a parent, take the
  // normal path of the base. Object IDs are compared to tell whether the action is this one.
  if (!FTestResult && action && action->GetObjectID() == GetObjectID())
    if (auto parent = GetParent()) return parent->GetNextAction(context, Self());
  return TKWFlowControlAction::GetNextAction(context, action);
}

} // namespace Orvel

namespace Orvel::Actions::IfThenAction {

// Registers the three actions under separate identifiers in one category.
void RegisterAction() {
  Orvel::RegisterAction<TKWIfThenAction>("Flow Control", "IFTHENACTION");
  Orvel::RegisterAction<TKWElseAction>("Flow Control", "ELSEACTION");
  Orvel::RegisterAction<TKWIfPrevFailedAction>("Flow Control", "PREVFAILEDACTION");
}

} // namespace Orvel::Actions::IfThenAction
