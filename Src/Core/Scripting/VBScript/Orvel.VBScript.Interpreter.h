#pragma once
// The VBScript interpreter: runs parsed programs over slots (no look-up by name for declared
// variables; an undeclared name is looked up once where it is written and again only when the
// script's or the host's names change), calls script procedures, script classes and late-bound
// objects through the automation layer only. Errors leave it as EVBRuntimeError with VBScript's number, text and
// position; deep recursion is error 28, never an exhausted stack; an interrupt ends the running
// call at the next statement or loop turn.
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Core/Scripting/VBScript/Orvel.VBScript.Ast.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Builtins.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Parser.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Stack.h"

namespace Orvel::VBScript {

inline constexpr const char* kRuntimeErrorSource = "VBScript runtime error";
inline constexpr const char* kCompileErrorSource = "VBScript compilation error";

// Deepest nesting of script calls (error 28 beyond it, or earlier when the thread's stack runs low).
constexpr int kMaxCallDepth = 1000;

// A run-time error as it leaves the interpreter: line and column count from 1 (0 when unknown).
class EVBRuntimeError : public Exception {
public:
  EVBRuntimeError(int32_t number, std::string description, std::string source, int line, int column,
                  bool interrupted = false);
  ~EVBRuntimeError() override;
  const char* ClassName() const noexcept override { return "EVBRuntimeError"; }
  int32_t Number() const noexcept { return FNumber; }
  const std::string& Source() const noexcept { return FSource; }
  int Line() const noexcept { return FLine; }
  int Column() const noexcept { return FColumn; }
  // The host ended the run (or the statement budget ran out): no script's error.
  bool Interrupted() const noexcept { return FInterrupted; }

private:
  int32_t FNumber;
  std::string FSource;
  int FLine, FColumn;
  bool FInterrupted;
};

// The record of a failed call that reports a script error (its number as the scode); answers
// DISP_E_EXCEPTION.
HRESULT FillScriptError(TExcepInfo* info, int32_t number, const std::string& description, const std::string& source);

// How names the script does not declare reach the host: a named item is an object, a member of a
// global item is the item with the member's identifier.
struct IVBNameResolver {
  virtual ~IVBNameResolver() = default;
  // False when the host has no such name; `id` is DISPID_UNKNOWN for an item itself.
  virtual bool FindName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id) = 0;
  // Changes whenever an answer of FindName may change: what it answered under one stamp holds
  // while the stamp stays.
  virtual uint64_t NamesStamp() = 0;
};

class TVBObject;
struct TVBFrame;
class TVBErrObject;

class TVBInterpreter : public std::enable_shared_from_this<TVBInterpreter> {
public:
  TVBInterpreter();
  ~TVBInterpreter();
  TVBInterpreter(const TVBInterpreter&) = delete;
  TVBInterpreter& operator=(const TVBInterpreter&) = delete;

  void SetNameResolver(IVBNameResolver* resolver) { FResolver = resolver; }
  TVBCallContext& Context() { return FContext; }

  // Parses a text into the script (its names join the script's) and runs its global statements.
  // Raises EVBCompileError or EVBRuntimeError.
  void Execute(std::string_view text);
  // Parses a text into the script without running it: RunNext runs the global statements of the
  // earliest text added and not run yet; DropPending forgets the rest.
  void Add(std::string_view text);
  void RunNext();
  void DropPending() { FPending.clear(); }
  // Parses a text as a syntax check only: the script does not change.
  void Check(std::string_view text);
  // Evaluates an expression against the script's globals.
  Variant Evaluate(std::string_view expression);

  bool HasRoutine(const std::string& name) const;
  // Calls a global Sub or Function with `args` in written order; by-reference parameters write
  // into `args` (the host copies them back to its caller). 450 for a wrong number of arguments.
  Variant CallRoutine(const std::string& name, std::vector<Variant>& args);

  // Any thread: the running call stops at its next statement with "Script execution interrupted.".
  void Interrupt() { FInterrupted = true; }
  void ClearInterrupt() { FInterrupted = false; }
  // At most this many statements per run from the host (0: no limit); beyond it the run ends as
  // interrupted. For fuzzing.
  void SetStatementBudget(uint64_t budget) { FBudget = budget; }
  // The bytes the script's values may hold (0: no limit): a text or array that would take them
  // past it is not made or stored, the statement raises 7 "Out of memory".
  void SetMemoryLimit(uint64_t bytes) { FMemoryLimit = bytes; }
  // The bytes the script's values hold now: the texts, arrays and objects its variables, the
  // running calls and the built-in's arguments reach, each array and object once (the objects of
  // its classes, and the values a Dictionary keeps). Short texts inside a value take none.
  uint64_t HeldBytes() const;

  // Called before each statement whose line is set in `lines` (lines from 1), or at each
  // statement while stepping; answers what to do next.
  enum class TStep { Continue, StepInto, StepOver, StepOut, Abort };
  void SetLineHook(std::function<TStep(int line)> hook, std::vector<int> lines);

  // Whether the texts run so far only declared: besides routines and classes, Dim of plain
  // variables, Const of a literal, Option and On Error lines. A call into such a script leaves a
  // trace only in the global variables and the random sequence: MarkState takes them as they
  // stand, StateAsMarked tells whether they still are (and no text was added since).
  bool OnlyDeclares() const;
  void MarkState();
  bool StateAsMarked() const;

  // ---- Used by the script's objects --------------------------------------------------------
  Variant CallProcedure(const TVBProcedure& proc, TVBObject* me, std::vector<Variant>& args, bool byRefStorage);
  TVBErrObject& Err() { return *FErr; }

private:
  friend class TVBObject;
  enum class TFlow { Normal, ExitDo, ExitFor, ExitProc };

  void AddProgram(std::unique_ptr<TVBProgram> program);
  void RunMain(const TVBProcedure& main);
  [[noreturn]] void Raise(int32_t number) const;
  void Translate(const TVBStmt& s); // the caught exception as a script error, with position

  TFlow ExecBlock(const TVBBlock& block, TVBFrame& f);
  TFlow Exec(const TVBStmt& s, TVBFrame& f);
  TFlow ExecFor(const TVBStmt& s, TVBFrame& f);
  TFlow ExecForEach(const TVBStmt& s, TVBFrame& f);
  TFlow ExecSelect(const TVBStmt& s, TVBFrame& f);
  void ExecDim(const TVBStmt& s, TVBFrame& f);
  void BeforeStatement(const TVBStmt& s, TVBFrame& f);

  Variant Eval(const TVBExpr& e, TVBFrame& f);
  Variant EvalBinary(const TVBExpr& e, TVBFrame& f);
  const Variant& Operand(const TVBExpr& e, TVBFrame& f, Variant& temp);
  enum class TIntKind : uint8_t { Small, Long, Bool };
  bool TryInt(const TVBExpr& e, TVBFrame& f, int64_t& out, TIntKind& kind);
  static Variant IntVariant(int64_t v, TIntKind kind);
  // The truth of an If/While/Until condition.
  bool Test(const TVBExpr& e, TVBFrame& f);
  // The storage of a variable (and of an array element with arguments); null for anything else.
  Variant* Ref(const TVBExpr& e, TVBFrame& f, bool create);
  Variant* Slot(const TVBExpr& e, TVBFrame& f);
  Variant* ImplicitVar(const std::string& lower, TVBFrame& f, bool create);
  // A procedure's variable made by assignment, by its place in the frame (null: not made yet).
  Variant* FrameVariable(TVBFrame& f, int32_t index);
  Variant* NewFrameVariable(TVBFrame& f, int32_t index);
  // What a Late name stands for now: looked up once, then kept in the expression until the
  // script's names or the host's change.
  const TVBLateBinding& Bind(const TVBExpr& e, TVBFrame& f);
  const TVBLateBinding& Rebind(const TVBExpr& e, TVBFrame& f, uint64_t stamp);
  // The variable a bound name reads and writes, when it is one (null for none yet).
  Variant* BoundVariable(const TVBExpr& e, const TVBLateBinding& b, TVBFrame& f);
  // The same, made when there is none yet (500 under Option Explicit).
  Variant* MadeVariable(const TVBExpr& e, const TVBLateBinding& b, TVBFrame& f);
  bool BoundHost(const TVBExpr& e, const TVBLateBinding& b, std::shared_ptr<IDispatch>& object, TDispID& id);
  void Assign(const TVBExpr& target, Variant value, TVBFrame& f, bool set);
  void AssignIndexed(Variant& holder, const TVBExpr& target, Variant value, TVBFrame& f, bool set);
  Variant* LateVariable(const std::string& name, TVBFrame& f);
  // A call or read: flags DISPATCH_METHOD for a call statement, else METHOD|PROPERTYGET.
  Variant Invoke(const TVBExpr& e, TVBFrame& f, uint16_t flags);
  // A call's frame: the argument count (450), the depth and the stack (28) checked.
  void EnterFrame(TVBFrame& frame, const TVBProcedure& proc, TVBObject* me, size_t argCount);
  Variant RunFrame(TVBFrame& frame);
  Variant CallScript(const TVBExpr& e, const TVBProcedure& proc, TVBObject* me, TVBFrame& f);
  Variant CallObject(const Variant& object, const std::string& name, const TVBExpr& e, TVBFrame& f, uint16_t flags,
                     TDispID knownId = DISPID_UNKNOWN);
  void PutObject(const Variant& object, const std::string& name, const TVBExpr& e, Variant value, TVBFrame& f,
                 bool set, TDispID knownId = DISPID_UNKNOWN);
  Variant Indexed(Variant& value, const TVBExpr& e, TVBFrame& f, uint16_t flags);
  std::vector<int32_t> Indexes(const TVBExpr& e, TVBFrame& f);
  Variant NewObject(const TVBExpr& e);
  Variant ObjectOfWith(const TVBFrame& f) const;
  bool LateName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id);
  Variant CreateObject(const std::string& progId);
  void CheckStack();
  // Before (or as) a value of `bytes` is made or stored: 7 when it would not fit in the memory
  // limit; ends the run when it is interrupted (a long built-in sees the interrupt here).
  void Charge(uint64_t bytes);
  // The same for a built-in's value in the making: counted on top of the script's values until
  // the built-in returns.
  void ChargeBuilding(uint64_t bytes);
  // A text or array that goes into a variable, an element or an object.
  void ChargeStored(const Variant& value);
  // The texts handed to a built-in (copies) or, `kept`, to an automation object, which may keep
  // the values (a Dictionary keeps its items).
  void ChargeHanded(const std::vector<Variant>& args, bool kept);

  IVBNameResolver* FResolver = nullptr;
  TVBCallContext FContext;
  TVBGlobalScope FScope;
  std::deque<Variant> FGlobals;
  std::unordered_map<std::string, Variant> FImplicitGlobals;
  // Moves on whenever a Late name may stand for something else: a text adds names, an
  // assignment makes a global.
  uint64_t FNamesEpoch = 1;
  std::vector<std::unique_ptr<TVBProgram>> FPrograms;
  std::vector<const TVBProcedure*> FPending;
  std::shared_ptr<TVBErrObject> FErr;
  std::atomic<bool> FInterrupted{false};
  uint64_t FBudget = 0, FExecuted = 0;
  uint64_t FMemoryLimit = 0;
  uint64_t FHeld = 0;     // what the values held when last counted
  uint64_t FCharged = 0;  // bytes made or stored since
  uint64_t FBuilding = 0; // what the running built-in charged for the value it makes
  // The running calls, innermost last, and the arguments of the running built-ins: what
  // HeldBytes reaches besides the globals.
  std::vector<const TVBFrame*> FFrames;
  std::vector<const std::vector<Variant>*> FBuiltinArgs;
  int FDepth = 0;
  int FRunDepth = 0;
  TVBStackLimit FStack;
  // The position of the statement an error was raised in, kept while it unwinds.
  int FErrorLine = 0, FErrorColumn = 0;
  std::function<TStep(int)> FLineHook;
  std::vector<bool> FBreakLines;
  TStep FStepMode = TStep::Continue;
  int FStepDepth = 0;
  bool FHooked = false;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  struct TMark {
    bool Taken = false;
    size_t Programs = 0;
    std::vector<Variant> Globals;
    TVBRandom Random;
  } FMark;
};

// An object of a script class: its fields and the running script it came from. Reachable by the
// host and by other engines as an automation object.
class TVBObject : public virtual IDispatch, public std::enable_shared_from_this<TVBObject> {
public:
  TVBObject(const TVBClass& cls, TVBInterpreter& owner);
  ~TVBObject() override;
  const TVBClass& Class() const { return FClass; }
  std::vector<Variant>& Fields() { return FFields; }
  const std::vector<Variant>& Fields() const { return FFields; }
  // Whether the object is of this running script.
  bool OwnedBy(const TVBInterpreter& owner) const { return FOwner == &owner && !FAlive.expired(); }

  // Type information that names the class (TypeName).
  HRESULT GetTypeInfo(unsigned index, std::shared_ptr<IInterface>& info) override;
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) override;
  TDispMemberKind GetMemberKind(TDispID id) override;

private:
  const TVBClass& FClass;
  TVBInterpreter* FOwner;
  std::weak_ptr<bool> FAlive;
  std::vector<Variant> FFields;
  bool FTerminated = false;
};

// The Err object: Number (the default member), Description, Source, Clear, Raise.
class TVBErrObject : public virtual IDispatch {
public:
  int32_t Number = 0;
  std::string Description, Source, HelpFile;
  int32_t HelpContext = 0;
  void Clear() { Number = 0; Description.clear(); Source.clear(); HelpFile.clear(); HelpContext = 0; }

  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override;
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) override;
  TDispMemberKind GetMemberKind(TDispID id) override;
};

} // namespace Orvel::VBScript
