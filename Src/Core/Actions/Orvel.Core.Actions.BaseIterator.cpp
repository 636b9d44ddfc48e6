/*
 * Runs a loop as an action that is executed once for each iteration and once more to end it.
 * Execute initialises the loop on the first pass and advances it on later ones;
 * GetNextActionSource then sends control to the first child, back to the loop or on to the parent.
 * With three items, Execute runs four times: the fourth moves the position to 4, finds nothing
 * left and cleans up. The position, count and flags are held here and copied to an injected
 * iterator, if there is one. Free functions taking plain arguments run the four script events,
 * choose the next step and word the status.
 */
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"

#include <algorithm>

#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EIteratorException);
IKWInjectedIterator::~IKWInjectedIterator() = default;

namespace {

const std::string kRule(54, '-');
// The loop events' names, made once: each iteration asks for two of them.
struct TLoopScriptNames {
  const std::string FirstRun = "OnFirstRun", AfterInitialisation = "OnAfterInitialisation",
                    AfterEachIteration = "OnAfterEachIteration", BeforeEachIteration = "OnBeforeEachIteration";
};
const TLoopScriptNames& Names() {
  // Built on the first call, so code that runs during static initialisation of another unit still
  // gets finished strings.
  static const TLoopScriptNames names;
  return names;
}

// Runs one loop event with its number parameter; a failure is framed in the log and raised.
void CallLoopScript(TKWAction& action, const std::string& name, const char* numberParam, int number,
                    bool perIteration) {
  auto script = action.MayHaveScript(name) ? action.GetScriptByName(name) : nullptr;
  // An event with no script, or with an empty one, counts as success and costs no parameter work.
  if (!script || script->GetScript().empty()) return;
  auto params = script->GetParams();
  Variant self;
  if (auto scripting = CoreScriptingService())
    scripting->WrapObject(std::dynamic_pointer_cast<IInterface>(action.shared_from_this()), false, self);
  if (auto p = params->GetParamByName("Action")) p->SetValue(self);
  if (numberParam)
    if (auto p = params->GetParamByName(numberParam)) p->SetValue(Variant(static_cast<long long>(number)));
  Variant result;
  const bool ran = action.ExecuteScript(script->GetName(), result);
  // Cleared before the result is looked at, so a script that reports failure doesn't leave the
  // wrapped action in its parameters either.
  if (auto p = params->GetParamByName("Action")) p->SetValue(Variant());
  if (ran) return;
  action.SendMessage(kRule, TStatusTag::Error);
  action.SendMessage("Error in " + name + " : " + script->GetScriptLanguage(), TStatusTag::Error);
  if (perIteration) action.SendMessage("Iterator stopped after " + IntToStr(number) + " iterations", TStatusTag::Error);
  action.SendMessage(kRule, TStatusTag::Error);
  throw Exception("Script error : ");
}

} // namespace

// ---- Exported protocol -------------------------------------------------------------------------

void InitialiseIteratorScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  if (!script) return;
  const std::string name = script->GetName();
  const char* number = nullptr;
  // An empty string marks a known event that takes no number; an unknown name leaves through the
  // return below with its parameters untouched.
  if (name == Names().FirstRun) number = "";
  else if (name == Names().AfterInitialisation) number = "IterationCount";
  else if (name == Names().AfterEachIteration || name == Names().BeforeEachIteration) number = "Iteration";
  else return;
  auto params = script->GetParams();
  // This can run more than once for the same script, so old parameters go first to avoid
  // duplicates. The names added must match those CallLoopScript looks up, because it silently
  // skips a parameter it can't find.
  params->Clear();
  params->AddParam("Action", ptConst);
  if (*number) params->AddParam(number, ptConst);
}

void AddIteratorScriptsInConstructor(TKWAction& action) {
  const auto& names = Names();
  for (const std::string* name :
       {&names.FirstRun, &names.AfterInitialisation, &names.AfterEachIteration, &names.BeforeEachIteration})
    InitialiseIteratorScriptParams(action.AddScript(*name));
}

void CallOnFirstRunScriptEvent(TKWAction& action) { CallLoopScript(action, Names().FirstRun, nullptr, 0, false); }

void CallOnAfterInitialisationEvent(TKWAction& action, int iterationCount) {
  CallLoopScript(action, Names().AfterInitialisation, "IterationCount", iterationCount, false);
}

void CallOnAfterEachIterationScript(TKWAction& action, int iteration) {
  CallLoopScript(action, Names().AfterEachIteration, "Iteration", iteration, true);
}

void CallOnBeforeEachIterationScript(TKWAction& action, int iteration) {
  CallLoopScript(action, Names().BeforeEachIteration, "Iteration", iteration, true);
}

// Both flags and the iteration number are taken by value, so a script run from here can't alter
// the choice under way. A loop that isn't initialised goes straight to the parent without being
// marked finished.
void GetNextActionSourceEx(TKWAction& action, TKWNextActionSourceState state, TKWNextAction& next, bool initialised,
                           bool done, int iteration, bool& loopFinished, std::string& pendingError) {
  try {
    if (!initialised) {
      next = naDelegateToParent;
    } else if (state == nsBeforeChildren) {
      if (done) {
        next = naDelegateToParent;
        loopFinished = true;
      } else {
        CallOnBeforeEachIterationScript(action, iteration);
        next = naFirstChild;
      }
    } else if (!done) {
      // The body has run, but the position still names that iteration. Going back to the loop
      // makes Execute call Advance, which decides whether another one follows.
      next = naSelf;
    } else {
      // With the base NoMoreIterations this is reached when an exit was requested during the body:
      // after the last of three items the position is still 3, which isn't yet done.
      action.SetActionStatus(bsCompleted);
      next = naDelegateToParent;
      loopFinished = true;
    }
  } catch (const std::exception& e) {
    // Reported when the loop runs again, so the failure shows against the loop action.
    pendingError = e.what();
    // Returning to the loop makes Execute run next, where the stored text is logged and the action
    // fails without advancing.
    next = naSelf;
  }
}

std::string GetIteratorStatusText(bool done, int currentIteration, bool countKnown, int iterationCount) {
  // A loop that ran out stands one past its count, so the smaller number is the true one: position
  // 4 of 3 gives "Completed x 3", while an exit at 2 of 5 gives "Completed x 2".
  if (done) return "Completed x " + IntToStr(std::min(currentIteration, iterationCount));
  std::string text = "Iteration " + IntToStr(currentIteration);
  if (countKnown) text += " of " + IntToStr(iterationCount);
  // "Iteration 5 of 10" is exactly 17 units long and stays; "Iteration 10 of 10" has 18 and
  // becomes "10/10".
  if (Utf16Length(text) > 17)
    text = countKnown ? IntToStr(currentIteration) + "/" + IntToStr(iterationCount) : IntToStr(currentIteration);
  return text;
}

// ---- The base class ----------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWBaseIterator, b) {
  AsVariableName(b.Prop("KWVariable", &TKWBaseIterator::GetKWVariable, &TKWBaseIterator::SetKWVariableProp));
  b.Prop("CurrentIteration", &TKWBaseIterator::GetCurrentIteration);
  b.Prop("IterationCount", &TKWBaseIterator::GetIterationCount, &TKWBaseIterator::SetIterationCountProp).Stored(false);
  b.Prop("VariableNotCompulsory", &TKWBaseIterator::GetVariableNotCompulsory, &TKWBaseIterator::SetVariableNotCompulsory)
      .Stored(false);
  b.Prop("FailIfNoIterations", &TKWBaseIterator::GetFailIfNoIterations, &TKWBaseIterator::SetFailIfNoIterations);
}

TKWBaseIterator::TKWBaseIterator() = default;
TKWBaseIterator::~TKWBaseIterator() = default;

void TKWBaseIterator::AddActionScripts() {
  TKWAction::AddActionScripts();
  AddIteratorScriptsInConstructor(*this);
}

void TKWBaseIterator::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  InitialiseIteratorScriptParams(script);
}

// Null when there is no injected action or it isn't an iterator; the setters below then change
// only this object.
std::shared_ptr<IKWInjectedIterator> TKWBaseIterator::Injected() const {
  return std::dynamic_pointer_cast<IKWInjectedIterator>(GetInjectedAction());
}

// Setting the count also marks it as known, which NoMoreIterations requires before it lets an
// initialised loop go on.
void TKWBaseIterator::SetIterationCount(int value) {
  FIterationCount = value;
  FCountKnown = true;
  if (auto i = Injected()) i->SetIterationCount(value);
}

void TKWBaseIterator::SetCurrentIteration(int value) {
  FCurrentIteration = value;
  if (auto i = Injected()) i->SetCurrentIteration(value);
}

void TKWBaseIterator::SetInitialised(bool value) {
  FInitialised = value;
  if (auto i = Injected()) i->SetInitialised(value);
}

void TKWBaseIterator::SetInternalRunCount(int value) {
  FInternalRunCount = value;
  if (auto i = Injected()) i->SetInternalRunCount(value);
}

void TKWBaseIterator::SetExitLoopCalled(bool value) {
  FExitLoopCalled = value;
  if (auto i = Injected()) i->SetExitLoopCalled(value);
}

// The position and count keep their old numbers, as GetStatusText still uses them for a loop that
// has completed and been reset. The injected iterator resets itself instead of being sent each
// flag.
void TKWBaseIterator::Reset() {
  if (!FInitialised) return;
  FExitLoopCalled = false;
  FCountKnown = false;
  FInitialised = false;
  FLoopFinished = false;
  if (auto i = Injected()) i->Reset();
}

// An exit request wins over everything else. Before initialisation the loop is never out of items,
// and afterwards an unknown count means that it is. Positions start at 1, so the one equal to the
// count is still valid.
bool TKWBaseIterator::NoMoreIterations() {
  if (FExitLoopCalled) return true;
  if (!FInitialised) return false;
  if (FCountKnown && FCurrentIteration <= FIterationCount) return false;
  return true;
}

void TKWBaseIterator::SetLoopVariable() {
  // GetCurrentValue is called even without a variable to fill, so whatever it does while fetching
  // the value happens for each iteration.
  if (FKWVariable.empty()) {
    (void)GetCurrentValue();
    return;
  }
  Variant value = GetCurrentValue();
  SetVariable(FKWVariable, value);
  const std::string text = VarToStr(value);
  std::string line;
  line.reserve(FKWVariable.size() + text.size() + 16);
  line.append("Variable ").append(FKWVariable).append(" set to ").append(text);
  SendMessage(line, TStatusTag::Information);
}

void TKWBaseIterator::Initialise() {
  SetExitLoopCalled(false);
  CallOnFirstRunScriptEvent(*this);
  // The empty text is skipped by reportIfAny, leaving just the general initialisation message in
  // the log.
  if (!BeforeFirstIteration()) throw Exception("");
  SetCurrentIteration(1);
  // Must come before the NoMoreIterations tests below, which would otherwise report that items
  // remain even for a count of 0.
  SetInitialised(true);
  if (FFailIfNoIterations && NoMoreIterations())
    throw EIteratorException("Failing because there are no iterations to perform.");
  if (FKWVariable.empty() && !FVariableNotCompulsory) throw EIteratorException("No variable has been set for the iterator.");
  if (!FKWVariable.empty() && !IsVariableDefined(FKWVariable))
    throw EIteratorException("Iterator variable " + FKWVariable + " has not been defined.");
  // An empty loop leaves its variable as it was, though the variable must still pass the checks
  // above.
  if (!NoMoreIterations()) SetLoopVariable();
  CallOnAfterInitialisationEvent(*this, GetIterationCount());
  // The flag was set earlier in this method, so finding it false means that something called since
  // then has reset the loop.
  if (!FInitialised) throw Exception("An unknown error prevented initialisation.");
}

void TKWBaseIterator::Advance() {
  // The event and AfterEachIteration both see the number of the iteration just finished, so they
  // must run before the position moves.
  CallOnAfterEachIterationScript(*this, FCurrentIteration);
  AfterEachIteration();
  SetCurrentIteration(FCurrentIteration + 1);
  if (NoMoreIterations()) {
    SendMessage("No more items found - iteration ended", TStatusTag::Success);
    // Keeps the loop marked as done until Initialise or Reset clears the flag, so the next
    // GetNextActionSource call goes to the parent.
    SetExitLoopCalled(true);
    return;
  }
  try {
    SetLoopVariable();
  } catch (const EIteratorException&) {
    // Passed on without the prefix, since Execute logs the text of this type alone.
    throw;
  } catch (const std::exception& e) {
    throw Exception(std::string("Error Setting Variable: ") + e.what());
  }
}

bool TKWBaseIterator::Execute() {
  if (!FPendingError.empty()) {
    SendMessage(FPendingError, TStatusTag::Error);
    FPendingError.clear();
    return false;
  }
  // Taking the smaller count restarts the tally when GetRunCount falls back: 0 against a stored 5
  // gives 1.
  SetInternalRunCount(std::min(GetRunCount(), FInternalRunCount) + 1);
  if (FLoopFinished) ResetChildrenAtRuntime(true);
  auto reportIfAny = [this](const std::string& text) {
    if (!text.empty()) SendMessage(text, TStatusTag::Error);
  };
  if (FInitialised) {
    try {
      Advance();
    } catch (const EIteratorException& e) {
      reportIfAny(e.what());
      return false;
    } catch (const std::exception& e) {
      SendMessage("Error updating iterator status after iteration #" + IntToStr(FCurrentIteration) + " : ",
                  TStatusTag::Error);
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
  } else {
    try {
      Initialise();
    } catch (const EIteratorException& e) {
      reportIfAny(e.what());
      return false;
    } catch (const std::exception& e) {
      SendMessage("The iterator could not be initialised.", TStatusTag::Error);
      reportIfAny(e.what());
      return false;
    }
  }
  // Also true straight after initialising an empty loop, so AfterLastIteration runs there too. The
  // pass that only ends the loop has no body, hence the count is taken back by one.
  if (NoMoreIterations()) {
    SetInternalRunCount(FInternalRunCount - 1);
    try {
      AfterLastIteration();
    } catch (const EIteratorException& e) {
      reportIfAny(e.what());
      return false;
    } catch (const std::exception& e) {
      SendMessage(std::string("Error cleaning up after iterator : ") + e.what(), TStatusTag::Error);
      return false;
    }
  }
  return true;
}

void TKWBaseIterator::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  GetNextActionSourceEx(*this, state, source, FInitialised, NoMoreIterations(), FCurrentIteration, FLoopFinished,
                        FPendingError);
  // The exit request has been used by the call above, whose arguments were evaluated first. It is
  // kept in the state before the children, where clearing it would make a loop that ended early
  // look unfinished.
  if (state == nsAfterChildren) SetExitLoopCalled(false);
}

// Keeps a loop without an executable child going: there is no child to hand control back, so the
// loop returns itself until its iterations run out. The base method is called in either case, and
// its answer is dropped only then.
std::shared_ptr<IKWAction> TKWBaseIterator::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  auto next = TKWAction::GetNextAction(action);
  // The cheap tests first: the identifiers are compared (two copies) only for a loop without a body.
  if (FInitialised && action && !GetFirstExcutableChildAction() && !NoMoreIterations() &&
      (action.get() == static_cast<const IKWAction*>(this) || action->GetObjectID() == GetObjectID()))
    return Self();
  return next;
}

std::string TKWBaseIterator::GetStatusText() const {
  std::string text = TKWAction::GetStatusText();
  if (text.rfind("Completed", 0) != 0) return text;
  // NoMoreIterations isn't const, so the cast is needed to ask it from here.
  auto* self = const_cast<TKWBaseIterator*>(this);
  return GetIteratorStatusText(self->NoMoreIterations() || !FInitialised, FCurrentIteration, FCountKnown,
                               FIterationCount);
}

// The names in this list and the two below repeat those registered in ORVEL_DEFINE_CLASS, so
// renaming a property there means changing them here as well.
void TKWBaseIterator::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  for (const char* name : {"IterationCount", "CurrentIteration", "VariableNotCompulsory"}) list.Add(name);
}

void TKWBaseIterator::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  list.Add("[" + GetActionName() + "]");
  list.Add("KWVariable=Loop Value Variable");
  list.Add("FailIfNoIterations=Fail if no iterations");
}

void TKWBaseIterator::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  list.Add("KWVariable=The name of the variable that is set to the loop value for each iteration");
  list.Add("FailIfNoIterations=Fail the action if no iterations will be performed");
}

} // namespace Orvel
