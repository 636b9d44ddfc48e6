/*
 * Turns the text output of a status run into counters and a verdict. OnStdOutData cuts the text
 * into lines, ClassifyLine raises FCounters, and InterpretResult passes the base class's verdict
 * to Evaluate, which logs the totals and applies the fail conditions. BeforeExecute clears the
 * counters first, because classifying only ever adds. The counter number ties the names, the
 * labels, the rules and TFailCond together, so a new counter must take the same place in all of
 * them.
 */
#include "KWSubversionStatus.h"

#include <utility>

#include "Core/Serialization/Orvel.Core.Serialization.Common.h"

namespace Orvel::KWSubversion {

namespace {

// The position is the counter number. PublishCounters and GetHiddenProperties both read this
// table, so a renamed counter stays the same in both places.
const char* const kCounterNames[kStatusCounterCount] = {
    "TotalItemsModified",   "TotalItemsUnmodified",       "TotalItemsAdded",    "TotalItemsDeleted",
    "TotalItemsInConflict", "TotalItemsWithExtDefinition", "TotalItemsIgnored", "TotalItemsNotUnderVCS",
    "TotalItemsMissing",    "TotalItemsWithTypeMismatch", "TotalPropModified",  "TotalPropUnModified",
    "TotalPropConflict",    "TotalItemsUnlocked",         "TotalItemsLocked",   "TotalItemsWithHistoryWithCommit",
    "TotalItemsSwitched",   "TotalItemsWithNewerRevisions"};

const char* const kCounterLabels[kStatusCounterCount] = {
    "Total Items Modified : ",
    "Total Items Unmodified : ",
    "Total Items Added : ",
    "Total Items Delete : ",
    "Total Items in Conflict : ",
    "Total Items related to Externals Definition : ",
    "Total Items Ignored : ",
    "Total Items Not Under Version Control : ",
    "Total Items Missing : ",
    "Total Items with Type Mismatch : ",
    "Total Properties Modified : ",
    "Total Properties UnModified : ",
    "Total Properties in Conflict : ",
    "Total items Unlocked : ",
    "Total items Locked : ",
    "Total items with History with Commit : ",
    "Total items Switched : ",
    "Total items with Newer Revisions : "};

// Column (from 1), character, counter.
struct TColumnRule {
  int Column;
  char Char;
  int Counter;
};
// Rules don't exclude each other: a line is tested against the whole table and can raise one
// counter per column. "M       a.c" raises 0 for the M, 11 for the blank in column 2 and 13 for
// the blank in column 3. Counter 17 has no rule here because its column depends on
// FSubVersion16OrHigher.
constexpr TColumnRule kRules[] = {{1, 'M', 0},  {1, ' ', 1},  {1, 'A', 2},  {1, 'D', 3},  {1, 'C', 4},  {1, 'X', 5},
                                  {1, 'I', 6},  {1, '?', 7},  {1, '!', 8},  {1, '~', 9},  {2, 'M', 10}, {2, ' ', 11},
                                  {2, 'C', 12}, {3, ' ', 13}, {3, 'L', 14}, {4, '+', 15}, {5, 'S', 16}};
constexpr int kNewerRevisions = 17;

// The counter stands on the left and the configured count on the right, so flGT with a count of 0
// hits from the first item on. A logic value outside the five never hits.
bool Compare(int value, TFailLogic logic, int count) {
  switch (logic) {
  case flLT: return value < count;
  case flLTE: return value <= count;
  case flE: return value == count;
  case flGT: return value > count;
  case flGTE: return value >= count;
  }
  return false;
}

// The fold expands to one Prop call per index, binding name N to the getter CounterT<N>; no setter
// is given.
template <int... N>
void PublishCounters(TClassBuilder<TKWCustomSubversionStatus>& b, std::integer_sequence<int, N...>) {
  (b.Prop(kCounterNames[N], &TKWCustomSubversionStatus::CounterT<N>).Stored(false), ...);
}

} // namespace

ORVEL_DEFINE_CLASS(TKWCustomSubversionStatus, b) {
  PublishCounters(b, std::make_integer_sequence<int, kStatusCounterCount>());
  b.Prop("SubVersion16OrHigher", &TKWCustomSubversionStatus::FSubVersion16OrHigher);
}

TKWCustomSubversionStatus::TKWCustomSubversionStatus() {
  FCommand = svcStatus;
  // Counter 17 can only rise while this option is on, so a condition on newer revisions depends on
  // it.
  SetFlagOption(svoShowUpdates, true);
}
TKWCustomSubversionStatus::~TKWCustomSubversionStatus() = default;

void TKWCustomSubversionStatus::GetHiddenProperties(TStringList& list) const {
  TKWSubversionBaseAction::GetHiddenProperties(list);
  for (const char* name : kCounterNames) list.Add(name);
}

bool TKWCustomSubversionStatus::GetCommandLine(ICommandLineBuilder& builder) {
  // The path is added only after the base class has built its part successfully; a failure of
  // either fails the whole command line.
  return TKWSubversionBaseAction::GetCommandLine(builder) && AddPath(builder, false);
}

void TKWCustomSubversionStatus::ResetCounters() {
  for (int& c : FCounters) c = 0;
}

void TKWCustomSubversionStatus::BeforeExecute(ICommandLineBuilder& builder) {
  TKWSubversionBaseAction::BeforeExecute(builder);
  ResetCounters();
}

void TKWCustomSubversionStatus::OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) {
  TKWSubversionBaseAction::OnStdOutData(process, text);
  // Lines end at LF; a line keeps a carriage return that came before it.
  size_t start = 0;
  // A closing line feed leaves start equal to the size and ends the loop, so no empty line is
  // classified after it.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    ClassifyLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void TKWCustomSubversionStatus::ClassifyLine(const std::string& line) {
  // This skips blank and very short lines and also keeps the column lookups below in range, since
  // the highest column in kRules is 5.
  if (line.size() <= 5) return;
  for (const auto& r : kRules)
    if (line[r.Column - 1] == r.Char) ++FCounters[r.Counter];
  if (!GetFlagOption(svoShowUpdates)) return;
  // With FSubVersion16OrHigher set, the asterisk for a newer revision is looked for in column 9,
  // otherwise in column 8. The length checks are needed because the guard above only promises six
  // characters.
  if (FSubVersion16OrHigher) {
    if (line.size() > 8 && line[8] == '*') ++FCounters[kNewerRevisions];
  } else if (line.size() >= 8 && line[7] == '*') {
    ++FCounters[kNewerRevisions];
  }
}

// The totals are logged even when the run has already failed. After that a failed result is
// returned as it is: the conditions can turn success into failure, but never the reverse.
bool TKWCustomSubversionStatus::Evaluate(bool result) {
  SendMessage("", TStatusTag::Information);
  for (int i = 0; i < kStatusCounterCount; ++i)
    SendMessage(kCounterLabels[i] + std::to_string(FCounters[i]), TStatusTag::Information);
  if (!result) return false;
  bool any = false;
  // The start value is the neutral one for the chosen logic, true for AND and false for OR. Take
  // "modified > 0" and "in conflict > 0" with counters 3 and 0: AND goes true, true, false and the
  // action passes, while OR goes false, true, true and it fails.
  bool outcome = FFailComparisonLogicAND;
  for (const auto& f : FFail) {
    if (f.Cond == fcNone) continue;
    // Needed for AND: with no condition set, outcome would still be true and would fail each
    // successful run.
    any = true;
    // TFailCond begins with fcNone, so its values lie one above the counter numbers:
    // fcTotalItemsAdded is 3 and reads FCounters[2].
    const bool hit = Compare(FCounters[f.Cond - 1], f.Logic, f.Count);
    outcome = FFailComparisonLogicAND ? outcome && hit : outcome || hit;
  }
  if (any && outcome) {
    SendMessage("Action failed due to \"Fail Action If\" conditions", TStatusTag::Error);
    return false;
  }
  return true;
}

bool TKWCustomSubversionStatus::InterpretResult(uint32_t exitCode) {
  return Evaluate(TKWSubversionBaseAction::InterpretResult(exitCode));
}

ORVEL_DEFINE_CLASS(TKWSubversionStatus, b) {
  using B = TKWSubversionBaseAction;
  using S = TKWSubversionStatus;
  KWActionInfo(b, "Subversion Status");
  b.ClassAttr<SerializeAsAttribute>("TKWSubversionStatus");
  b.Prop("Path", &B::GetPath, &B::SetPath);
  b.Prop("ShowUpdates", &B::GetFlagT<svoShowUpdates>, &B::SetFlagT<svoShowUpdates>);
  b.Prop("Verbose", &B::GetFlagT<svoVerbose>, &B::SetFlagT<svoVerbose>);
  b.Prop("NoRecurse", &B::GetFlagT<svoNonRecursive>, &B::SetFlagT<svoNonRecursive>);
  b.Prop("Quiet", &B::GetFlagT<svoQuiet>, &B::SetFlagT<svoQuiet>);
  b.Prop("NoIgnore", &B::GetFlagT<svoNoIgnore>, &B::SetFlagT<svoNoIgnore>);
  b.Prop("UserName", &B::GetArgT<svoUsername>, &B::SetArgT<svoUsername>);
  // Password and Cookie are two names for the same svoPassword argument, so setting one changes
  // the other. Password is marked as not stored, and Cookie carries the attribute for encrypted
  // serialization.
  b.Prop("Password", &B::GetArgT<svoPassword>, &B::SetArgT<svoPassword>).Stored(false);
  b.Prop("Cookie", &B::GetArgT<svoPassword>, &B::SetArgT<svoPassword>).Attr<SerializeEncryptedAttribute>();
  b.Prop("NoAuthCache", &B::GetFlagT<svoNoAuthCache>, &B::SetFlagT<svoNoAuthCache>);
  b.Prop("NonInteractive", &B::GetFlagT<svoNonInteractive>, &B::SetFlagT<svoNonInteractive>);
  b.Prop("IgnoreExternals", &B::GetFlagT<svoIgnoreExternals>, &B::SetFlagT<svoIgnoreExternals>);
  // The published numbers 1 to 4 map to FFail[0] to FFail[3]. The defaults repeat the initial
  // values in TFailCondition and must be changed together with them.
  b.Prop("FailCond1", &S::GetCond<0>, &S::SetCond<0>).Default(fcNone);
  b.Prop("FailLogic1", &S::GetLogic<0>, &S::SetLogic<0>).Default(flE);
  b.Prop("FailCondCount1", &S::GetCount<0>, &S::SetCount<0>).Default(0);
  b.Prop("FailCond2", &S::GetCond<1>, &S::SetCond<1>).Default(fcNone);
  b.Prop("FailLogic2", &S::GetLogic<1>, &S::SetLogic<1>).Default(flE);
  b.Prop("FailCondCount2", &S::GetCount<1>, &S::SetCount<1>).Default(0);
  b.Prop("FailCond3", &S::GetCond<2>, &S::SetCond<2>).Default(fcNone);
  b.Prop("FailLogic3", &S::GetLogic<2>, &S::SetLogic<2>).Default(flE);
  b.Prop("FailCondCount3", &S::GetCount<2>, &S::SetCount<2>).Default(0);
  b.Prop("FailCond4", &S::GetCond<3>, &S::SetCond<3>).Default(fcNone);
  b.Prop("FailLogic4", &S::GetLogic<3>, &S::SetLogic<3>).Default(flE);
  b.Prop("FailCondCount4", &S::GetCount<3>, &S::SetCount<3>).Default(0);
  b.Prop("FailComparisonLogicAND", &S::FFailComparisonLogicAND);
}
TKWSubversionStatus::~TKWSubversionStatus() = default;

} // namespace Orvel::KWSubversion
