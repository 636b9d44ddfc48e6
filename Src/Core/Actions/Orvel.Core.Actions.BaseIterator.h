#pragma once
// The base of every loop action. The loop action's children are the loop body; the base owns the
// loop protocol: it sets the loop up on its first execution, sets the loop variable for each
// iteration, runs the four loop script events, answers the runner's next-action questions so the
// body runs once per iteration, counts iterations and forgets its state when started afresh. A
// descendant only says how many iterations there are and what the current one's value is.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

// A loop failure whose message needs nothing added.
ORVEL_DECLARE_EXCEPTION(EIteratorException, Exception);

// What a loop mirrors to the editor's copy of it (an injected action), so the copy shows progress.
struct IKWInjectedIterator : virtual IInterface {
  ORVEL_INTERFACE(IKWInjectedIterator);
  ~IKWInjectedIterator() override;
  virtual void SetIterationCount(int value) = 0;
  virtual void SetCurrentIteration(int value) = 0;
  virtual void SetInitialised(bool value) = 0;
  virtual void SetInternalRunCount(int value) = 0;
  virtual void SetExitLoopCalled(bool value) = 0;
  virtual void Reset() = 0;
};

class TKWBaseIterator : public TKWAction,
                        public virtual IKWInjectedIterator,
                        public virtual IKWActionNeedsRuntimeReset,
                        public virtual IKWIteratorAction {
  ORVEL_CLASS(TKWBaseIterator, TKWAction)
public:
  TKWBaseIterator();
  ~TKWBaseIterator() override;

  TKWActionType GetActionType() const override { return atIteratorAction; }
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  std::shared_ptr<IKWAction> GetNextAction(const std::shared_ptr<IKWAction>& action) override;
  using TKWAction::GetNextAction;
  std::string GetStatusText() const override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  // The loop.
  virtual void SetKWVariable(const std::string& name) { FKWVariable = name; }
  const std::string& GetKWVariable() const { return FKWVariable; }
  virtual Variant GetCurrentValue() = 0;
  virtual bool NoMoreIterations();
  // Prepares the items and calls SetIterationCount; false stops the set-up.
  virtual bool BeforeFirstIteration() { return true; }
  virtual void AfterLastIteration() {}
  // Moves the descendant's own position on.
  virtual void AfterEachIteration() {}
  bool IsLoopAction() const override { return true; }
  void ExitLoop() override { SetExitLoopCalled(true); }

  int GetCurrentIteration() const { return FCurrentIteration; }
  int GetIterationCount() const { return FIterationCount; }
  bool GetExitLoopCalled() const { return FExitLoopCalled; }
  bool GetInitialised() const { return FInitialised; }
  bool GetVariableNotCompulsory() const { return FVariableNotCompulsory; }
  void SetVariableNotCompulsory(bool value) { FVariableNotCompulsory = value; }
  bool GetFailIfNoIterations() const { return FFailIfNoIterations; }
  void SetFailIfNoIterations(bool value) { FFailIfNoIterations = value; }

  // IKWInjectedIterator: each setter is mirrored to an injected loop.
  void SetIterationCount(int value) override;
  void SetCurrentIteration(int value) override;
  void SetInitialised(bool value) override;
  void SetInternalRunCount(int value) override;
  void SetExitLoopCalled(bool value) override;
  void Reset() override;

  // Property setters (the virtual setters behind them).
  void SetIterationCountProp(int value) { SetIterationCount(value); }
  void SetKWVariableProp(const std::string& name) { SetKWVariable(name); }

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;

private:
  std::shared_ptr<IKWInjectedIterator> Injected() const;
  void Initialise();
  void Advance();
  void SetLoopVariable();

  std::string FKWVariable;
  std::string FPendingError;
  bool FInitialised = false;
  int FInternalRunCount = 0;
  int FCurrentIteration = 0;
  int FIterationCount = 0;
  bool FCountKnown = false;
  bool FVariableNotCompulsory = false;
  bool FFailIfNoIterations = false;
  bool FLoopFinished = false;
  bool FExitLoopCalled = false;
};

// The loop protocol for actions that implement it without deriving from TKWBaseIterator (custom
// actions whose base type is a loop).
void InitialiseIteratorScriptParams(const std::shared_ptr<IKWActionScript>& script);
void AddIteratorScriptsInConstructor(TKWAction& action);
void CallOnFirstRunScriptEvent(TKWAction& action);
void CallOnAfterInitialisationEvent(TKWAction& action, int iterationCount);
void CallOnAfterEachIterationScript(TKWAction& action, int iteration);
void CallOnBeforeEachIterationScript(TKWAction& action, int iteration);
// The next-action answer of a loop; done is "no more iterations".
void GetNextActionSourceEx(TKWAction& action, TKWNextActionSourceState state, TKWNextAction& next, bool initialised,
                           bool done, int iteration, bool& loopFinished, std::string& pendingError);
std::string GetIteratorStatusText(bool done, int currentIteration, bool countKnown, int iterationCount);

} // namespace Orvel
