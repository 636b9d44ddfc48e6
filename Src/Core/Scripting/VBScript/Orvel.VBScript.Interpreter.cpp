/*
 * Runs parsed VBScript by walking its statement and expression trees. The host enters through
 * Execute, Evaluate, CallRoutine, or Add followed by RunNext; RunFromHost resets the limits on the
 * outermost entry and translates what escapes. ExecBlock runs statements and applies On Error
 * Resume Next, Exec dispatches on them, and Eval and Invoke compute values, trying integer short
 * cuts before the general operators. Names unknown at parse time go through Bind, which caches its
 * answer in the expression. Charge keeps an upper estimate of the memory held, and TVBObject and
 * TVBErrObject present script objects and Err as automation objects.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>

#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel::VBScript {

// One running procedure: its slots (a by-reference parameter's slot points at the caller's
// variable), its object, its With objects and the variables it made by assignment.
struct TVBFrame {
  const TVBProcedure* Proc = nullptr;
  // Must not be resized once Size has run, because Refs holds pointers into it.
  std::vector<Variant> Slots;
  // Where each local is read and written: its own slot, or the caller's variable for a
  // by-reference argument. Slot and RunFrame go through here, so a redirected entry needs no
  // further care in the body.
  std::vector<Variant*> Refs;
  // Borrowed, not owned, and null in main bodies, in Eval texts and in procedures outside a class.
  TVBObject* Me = nullptr;
  // Belongs to one call: a called procedure starts with it off, so an error there ends that
  // procedure and is judged by the caller's mode.
  bool ResumeNext = false;
  // The innermost With block is last; ObjectOfWith reads only that one.
  std::vector<Variant> With;
  std::vector<std::unique_ptr<Variant>> Implicit; // by the procedure's ImplicitIndex; null: not made
  void Size(size_t n) {
    Slots.resize(n);
    Refs.resize(n);
    // Each local first points at its own slot; CallProcedure and CallScript redirect the
    // by-reference parameters afterwards, so Size has to come before them.
    for (size_t i = 0; i < n; ++i) Refs[i] = &Slots[i];
  }
};

namespace {

// Error numbers used here.
constexpr int32_t eOverflow = 6, eOutOfMemory = 7, eSubscript = 9, eTypeMismatch = 13, eOutOfStack = 28,
                  eObjectVariable = 91, eCannotCreate = 429, eObjectRequired = 424, eNoSuchMember = 438,
                  eArgumentNotOptional = 449, eWrongArguments = 450, eNotCollection = 451, eUndefined = 500,
                  eIllegalAssignment = 501, eClassNotDefined = 506;

// Ends the run: the host's interrupt, a debugger's abort or the spent statement budget. No
// On Error catches it.
struct TVBAbort {};

// Keeps an entry on one of the interpreter's lists of what runs, while it runs.
template <class T>
struct TListed {
  std::vector<const T*>& List;
  TListed(std::vector<const T*>& list, const T& item) : List(list) { List.push_back(&item); }
  // Takes off the newest entry, whichever it is, so guards on one list must end in the reverse
  // order of their making, as scoped locals do.
  ~TListed() { List.pop_back(); }
  TListed(const TListed&) = delete;
  TListed& operator=(const TListed&) = delete;
};

// The bytes of an array of these bounds, before it is made.
uint64_t ArrayBytes(const std::vector<int32_t>& bounds) {
  uint64_t elements = bounds.empty() ? 0 : 1;
  // Bounds are upper bounds counted from 0, so (2, 3) gives 3 * 4 = 12 elements and a bound of -1
  // gives none. The count is capped at 2^32 after each dimension, so that many large dimensions do
  // not multiply without limit.
  for (int32_t b : bounds) elements = std::min<uint64_t>(elements * static_cast<uint64_t>(std::max(b + 1, 0)), 1ull << 32);
  return elements * sizeof(Variant);
}

// Builds the exception and leaves the throwing to the caller. A name is appended in quotes, so the
// message reads like the standard text followed by : 'foo'.
EVBScriptError ScriptError(int32_t number, const std::string& name = {}) {
  std::string text = ErrorText(number);
  if (!name.empty()) text += ": '" + name + "'";
  return EVBScriptError(number, text);
}

// The two types the integer short cuts accept: varSmallint is the script's 16-bit Integer,
// varInteger its 32-bit Long. A Boolean is not among them, so its arithmetic takes the general
// path.
inline bool IsSmallInt(const Variant& v) { return v.VarType() == varSmallint || v.VarType() == varInteger; }
// Looks at the type only; whether there is an object behind it is found out where it is called, in
// DispatchOf.
inline bool IsObjectValue(const Variant& v) { return v.VarType() == varDispatch || v.VarType() == varUnknown; }

// If/While/Until: Booleans and integers without the general conversion.
inline bool Condition(const Variant& v) {
  if (v.VarType() == varBoolean || IsSmallInt(v)) return v.IntegerKindValue() != 0;
  return ToCondition(v);
}

// Integer arithmetic without the general path: Integer op Integer stays Integer unless it
// overflows into Long, Long into Double.
Variant IntResult(int64_t r, bool bothSmall) {
  // Two Integers 32767 and 1 add up to 32768, which no longer fits varSmallint and comes back as a
  // Long; 2147483647 + 1 comes back as the Double 2147483648.
  if (bothSmall && r >= -32768 && r <= 32767) return Variant::FromInteger(r, varSmallint);
  if (r >= std::numeric_limits<int32_t>::min() && r <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int>(r));
  return Variant(static_cast<double>(r));
}

// An operator on two values in Long's range: false for other operators and for a division by
// zero (the general path raises). `compare` tells a comparison (out is -1 or 0).
[[gnu::always_inline]] inline bool IntOp(TVBBinaryOp op, int64_t x, int64_t y, int64_t& out, bool& compare) {
  compare = false;
  switch (op) {
    // Both operands lie in Long's range, so the largest product is 2^62 and none of these three
    // can overflow 64 bits. Bringing the result back into a script type is left to the caller.
    case TVBBinaryOp::Add: out = x + y; return true;
    case TVBBinaryOp::Sub: out = x - y; return true;
    case TVBBinaryOp::Mul: out = x * y; return true;
    // 32-bit division is enough, but for -1 (its one overflow).
    case TVBBinaryOp::Mod:
      if (y == 0) return false;
      out = y == -1 ? 0 : static_cast<int32_t>(x) % static_cast<int32_t>(y);
      return true;
    case TVBBinaryOp::IntDiv:
      if (y == 0) return false;
      out = y == -1 ? -x : static_cast<int32_t>(x) / static_cast<int32_t>(y);
      return true;
    case TVBBinaryOp::Eq: out = x == y; break;
    case TVBBinaryOp::Ne: out = x != y; break;
    case TVBBinaryOp::Lt: out = x < y; break;
    case TVBBinaryOp::Le: out = x <= y; break;
    case TVBBinaryOp::Gt: out = x > y; break;
    case TVBBinaryOp::Ge: out = x >= y; break;
    default: return false;
  }
  // A comparison that holds left 1 here; negated it is -1, the integer value of VBScript's True.
  out = -out;
  compare = true;
  return true;
}

// Returns false and leaves out alone when an operand is no Integer or Long or IntOp declines; the
// caller then has to use BinaryOp. It serves operands that are already evaluated, so f(1) + 2
// still gets integer arithmetic although TryInt refuses calls.
bool FastBinary(TVBBinaryOp op, const Variant& a, const Variant& b, Variant& out) {
  if (!IsSmallInt(a) || !IsSmallInt(b)) return false;
  int64_t r;
  bool compare;
  if (!IntOp(op, a.IntegerKindValue(), b.IntegerKindValue(), r, compare)) return false;
  out = compare ? Variant(r != 0) : IntResult(r, a.VarType() == varSmallint && b.VarType() == varSmallint);
  return true;
}

// The script error number of a failed automation call.
int32_t NumberOfResult(HRESULT hr, const TExcepInfo& info) {
  // DISP_E_EXCEPTION says that the details are in info: a failing scode decides, then a non-zero
  // wCode, and 440 is used when neither is given.
  if (hr == DISP_E_EXCEPTION) {
    const HRESULT code = info.scode;
    if (Failed(code)) return ScriptErrorNumber(code);
    return info.wCode ? info.wCode : 440;
  }
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND: return eNoSuchMember;
    case DISP_E_BADPARAMCOUNT: return eWrongArguments;
    case DISP_E_TYPEMISMATCH: return eTypeMismatch;
    case DISP_E_OVERFLOW: return eOverflow;
    case DISP_E_BADINDEX: return eSubscript;
    case DISP_E_PARAMNOTOPTIONAL: return eArgumentNotOptional;
    case E_OUTOFMEMORY: return eOutOfMemory;
    case E_INVALIDARG: return 5;
    case E_NOTIMPL: return 445;
    case CO_E_CLASSSTRING:
    case REGDB_E_CLASSNOTREG: return eCannotCreate;
    default: break;
  }
  return ScriptErrorNumber(hr);
}

// What a failed call of an automation object raises in the script.
[[noreturn]] void RaiseResult(HRESULT hr, const TExcepInfo& info, const std::string& name) {
  const int32_t number = NumberOfResult(hr, info);
  // An object that raised an error of its own keeps its text and source. The position 0, 0 is
  // provisional: Translated puts in the line and column of the statement that made the call.
  if (hr == DISP_E_EXCEPTION) {
    std::string description = info.Description.empty() ? ErrorText(number) : info.Description;
    throw EVBRuntimeError(number, description, info.Source.empty() ? kRuntimeErrorSource : info.Source, 0, 0);
  }
  throw ScriptError(number, name);
}

// The caught exception as the script sees it.
EVBRuntimeError Translated(int line, int column) {
  // Call it only from within a catch block, as it throws the current exception again to sort it by
  // type. EVBRuntimeError is itself an Exception, so its handler has to stand before the general
  // one.
  try {
    throw;
  } catch (const EVBRuntimeError& e) {
    // An error that already has a line keeps it, so the innermost statement is the one reported
    // however many blocks and calls the error passes. An interrupted one is returned as it is,
    // because the copy made below would lose its flag.
    if (e.Line() > 0 || e.Interrupted()) return e;
    return EVBRuntimeError(e.Number(), e.Message(), e.Source(), line, column);
  } catch (const EVBScriptError& e) {
    return EVBRuntimeError(e.Number(), e.Message(), kRuntimeErrorSource, line, column);
  } catch (const EOleException& e) {
    TExcepInfo info;
    info.Description = e.Message();
    info.Source = e.Source();
    const int32_t number = NumberOfResult(e.ErrorCode(), info);
    return EVBRuntimeError(number, e.Message(), e.Source().empty() ? kRuntimeErrorSource : e.Source(), line, column);
  } catch (const EOleSysError& e) {
    const int32_t number = NumberOfResult(e.ErrorCode(), TExcepInfo{});
    return EVBRuntimeError(number, e.Message().empty() ? ErrorText(number) : e.Message(), kRuntimeErrorSource, line,
                           column);
  } catch (const EVariantError& e) {
    // The exception's own message is dropped: the script sees error 13 with its standard text.
    return EVBRuntimeError(eTypeMismatch, ErrorText(eTypeMismatch), kRuntimeErrorSource, line, column);
  } catch (const Exception& e) {
    return EVBRuntimeError(440, e.Message(), e.ClassName(), line, column);
  } catch (const std::bad_alloc&) {
    return EVBRuntimeError(eOutOfMemory, ErrorText(eOutOfMemory), kRuntimeErrorSource, line, column);
  } catch (const std::exception& e) {
    return EVBRuntimeError(440, e.what(), kRuntimeErrorSource, line, column);
  }
}

} // namespace

EVBRuntimeError::EVBRuntimeError(int32_t number, std::string description, std::string source, int line, int column,
                                 bool interrupted)
    : Exception(std::move(description)), FNumber(number), FSource(std::move(source)), FLine(line), FColumn(column),
      FInterrupted(interrupted) {}
EVBRuntimeError::~EVBRuntimeError() = default;

HRESULT FillScriptError(TExcepInfo* info, int32_t number, const std::string& description, const std::string& source) {
  // Without an info the details are lost but the failure is still reported. The number travels as
  // scode, from which NumberOfResult gets it back on the calling side.
  if (info) {
    *info = TExcepInfo{};
    info->Description = description;
    info->Source = source;
    info->scode = Orvel::ScriptErrorCode(number);
  }
  // The same result in every case, so callers can return this function's value directly.
  return DISP_E_EXCEPTION;
}

// ---- The interpreter -------------------------------------------------------------------------------

TVBInterpreter::TVBInterpreter() : FErr(std::make_shared<TVBErrObject>()) {
  // The callbacks hold this pointer, so the interpreter must stay at its address as long as its
  // context is in use.
  FContext.Eval = [this](const std::string& text) { return Evaluate(text); };
  FContext.CreateObject = [this](const std::string& progId) { return CreateObject(progId); };
  FContext.Charge = [this](uint64_t bytes) { ChargeBuilding(bytes); };
}

TVBInterpreter::~TVBInterpreter() {
  // Objects that die with the script run no Class_Terminate: their classes go with it.
  FAlive.reset();
  // The values go here, while the programs still exist: the destructor of a script object reads
  // its class, which lives in a program's tree.
  FImplicitGlobals.clear();
  FGlobals.clear();
}

void TVBInterpreter::SetLineHook(std::function<TStep(int)> hook, std::vector<int> lines) {
  FLineHook = std::move(hook);
  FBreakLines.clear();
  for (int line : lines) {
    // The table has a flag for each line up to the largest one asked for, so lines outside 1 to
    // 10,000,000 are dropped to keep it bounded.
    if (line <= 0 || line > 10'000'000) continue;
    if (FBreakLines.size() <= static_cast<size_t>(line)) FBreakLines.resize(static_cast<size_t>(line) + 1);
    FBreakLines[static_cast<size_t>(line)] = true;
  }
  FStepMode = TStep::Continue;
  // Without break lines FHooked stays false, and BeforeStatement returns early as long as the step
  // mode is Continue.
  FHooked = FLineHook && !FBreakLines.empty();
}

void TVBInterpreter::AddProgram(std::unique_ptr<TVBProgram> program) {
  // The new text may declare a name that cached bindings resolved differently or did not find;
  // with a new epoch each of them is looked up again at its next use. Globals are only appended,
  // so slot numbers in older trees stay right.
  ++FNamesEpoch;
  while (FGlobals.size() < FScope.VarNames.size()) FGlobals.emplace_back();
  // The trees are kept here because procedures in the scope, cached bindings, FPending and running
  // frames all point into them.
  FPrograms.push_back(std::move(program));
}

void TVBInterpreter::Add(std::string_view text) {
  // Only parsed here and run later by RunNext. The declarations are in the scope at once, so a
  // text that is run first can already call procedures of one added after it.
  auto program = ParseProgram(text, FScope);
  FPending.push_back(program->Main.get());
  AddProgram(std::move(program));
}

void TVBInterpreter::RunNext() {
  if (FPending.empty()) return;
  const TVBProcedure* main = FPending.front();
  // Taken off before it runs, so a text that fails is not run again by the next RunNext, and a
  // nested RunNext goes on with the text after it.
  FPending.erase(FPending.begin());
  RunMain(*main);
}

void TVBInterpreter::Execute(std::string_view text) {
  auto program = ParseProgram(text, FScope);
  // Fetched before the move leaves program empty; the procedure itself keeps its address.
  const TVBProcedure* main = program->Main.get();
  AddProgram(std::move(program));
  RunMain(*main);
}

void TVBInterpreter::Check(std::string_view text) {
  // Parsed against a copy of the scope: the names declared so far are known, while what the text
  // declares goes away with the copy. The tree is dropped too, so the only outcome is an exception
  // or none.
  TVBGlobalScope scratch = FScope;
  ParseProgram(text, scratch);
}

// Runs a call from the host: the budget and the stack limit start afresh, and whatever ends the
// run leaves as EVBRuntimeError.
template <class F>
static auto RunFromHost(int& runDepth, TVBStackLimit& stack, uint64_t& executed, TVBErrObject& err, F&& body) {
  // Counts entries that lie within one another, as when a script uses Eval or calls a host object
  // that calls CallRoutine. Only the outermost entry resets the stack limit, the statement count
  // and Err; nested ones share them, so Eval gives a script no fresh budget and does not clear its
  // Err.
  struct TDepth {
    int& D;
    ~TDepth() { --D; }
  } depth{++runDepth};
  if (runDepth == 1) {
    stack = TVBStackLimit();
    executed = 0;
    err.Clear();
  }
  try {
    return body();
  } catch (const TVBAbort&) {
    // TVBAbort is known only in this file, so it leaves as a runtime error with the interrupted
    // flag. When that happens in a nested entry, ExecBlock further out sees the flag and passes
    // the error on in spite of Resume Next.
    throw EVBRuntimeError(0, kScriptInterrupted, "", 0, 0, true);
  } catch (const EVBCompileError&) {
    // Keeps its type, because ExecBlock handles a compile error separately and reports it under
    // kCompileErrorSource.
    throw;
  } catch (...) {
    throw Translated(0, 0);
  }
}

void TVBInterpreter::RunMain(const TVBProcedure& main) {
  RunFromHost(FRunDepth, FStack, FExecuted, *FErr, [&] {
    // Size is not called: a main body has no slots of its own, its variables live in FGlobals and
    // FImplicitGlobals.
    TVBFrame frame;
    frame.Proc = &main;
    TListed<TVBFrame> listed(FFrames, frame);
    ExecBlock(main.Body, frame);
    return 0;
  });
}

Variant TVBInterpreter::Evaluate(std::string_view expression) {
  // An expression declares nothing: its tree goes once it is evaluated.
  auto program = ParseExpression(expression, FScope);
  return RunFromHost(FRunDepth, FStack, FExecuted, *FErr, [&] {
    // A fresh frame without slots or Me, so an Eval inside a procedure reaches the globals but not
    // that procedure's locals.
    TVBFrame frame;
    frame.Proc = program->Main.get();
    TListed<TVBFrame> listed(FFrames, frame);
    return Eval(*program->Expression, frame);
  });
}

bool TVBInterpreter::HasRoutine(const std::string& name) const {
  // The scope's tables are keyed by lower-case names, so a look-up must lower its name first;
  // "MAIN" then finds Sub Main.
  return FScope.Procedures.count(LowerCase(name)) != 0;
}

Variant TVBInterpreter::CallRoutine(const std::string& name, std::vector<Variant>& args) {
  auto it = FScope.Procedures.find(LowerCase(name));
  // Thrown before RunFromHost is entered, so Err and the statement count stay as they were.
  if (it == FScope.Procedures.end()) throw EVBRuntimeError(eNoSuchMember, ErrorText(eNoSuchMember), kRuntimeErrorSource, 0, 0);
  const TVBProcedure& proc = *it->second;
  // With by-reference storage on, the procedure writes straight into the elements of args, and the
  // host finds the changed values there after the call.
  return RunFromHost(FRunDepth, FStack, FExecuted, *FErr, [&] { return CallProcedure(proc, nullptr, args, true); });
}

void TVBInterpreter::CheckStack() {
  if (FStack.Exhausted()) throw ScriptError(eOutOfStack);
}

void TVBInterpreter::EnterFrame(TVBFrame& frame, const TVBProcedure& proc, TVBObject* me, size_t argCount) {
  // Parameters occupy the first locals, argument i in slot i, so the counts must agree before
  // anything is filled in. A wrong count raises 450, and the frame is still untouched.
  if (argCount != proc.Params.size()) throw ScriptError(eWrongArguments, proc.Name);
  // Two limits work together and both raise 28: a fixed number of nested calls, and the native
  // stack, which deep expressions can use up with far fewer calls.
  if (FDepth >= kMaxCallDepth) throw ScriptError(eOutOfStack);
  CheckStack();
  frame.Proc = &proc;
  frame.Me = me;
  frame.Size(proc.Locals.size());
}

Variant TVBInterpreter::RunFrame(TVBFrame& frame) {
  struct TDepth {
    int& D;
    ~TDepth() { --D; }
  } depth{++FDepth};
  TListed<TVBFrame> listed(FFrames, frame);
  // The returned flow is dropped on purpose of its meaning: Exit Sub and Exit Function arrive as
  // ExitProc, which has done its work once the body has stopped.
  ExecBlock(frame.Proc->Body, frame);
  const int32_t result = frame.Proc->ResultSlot;
  // Read through Refs like every local. A negative ResultSlot means that the procedure has no
  // result, and the call gives Empty.
  return result >= 0 ? *frame.Refs[static_cast<size_t>(result)] : Variant();
}

Variant TVBInterpreter::CallProcedure(const TVBProcedure& proc, TVBObject* me, std::vector<Variant>& args,
                                      bool byRefStorage) {
  TVBFrame frame;
  EnterFrame(frame, proc, me, args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference points into the caller's vector, so args must not be resized while the
    // procedure runs. Otherwise the value is copied, arrays included, so that the callee's changes
    // stay its own.
    if (byRefStorage && !proc.Params[i].ByVal) frame.Refs[i] = &args[i];
    else frame.Slots[i] = CopyArray(args[i]);
  }
  return RunFrame(frame);
}

[[noreturn]] void TVBInterpreter::Raise(int32_t number) const { throw ScriptError(number); }

namespace {

// Adds up what values hold: their texts, and each array once; with an owner, each object of the
// owner's classes and each object that keeps values (a Dictionary) once as well, else objects
// are references only (what a copy of the value takes).
class TVBHeldCounter {
public:
  explicit TVBHeldCounter(const TVBInterpreter* owner) : FOwner(owner) {}
  void Add(const Variant& v) {
    Value(v);
    while (!FPending.empty()) {
      const Variant& next = *FPending.back();
      // Taken off before it is opened, because Container adds the elements it finds to the same
      // list. The reference above is to the value itself, not to the list entry, and stays good.
      FPending.pop_back();
      Container(next);
    }
  }
  uint64_t Total() const { return FTotal; }

private:
  // Texts at once, arrays and objects on the list (a deep array is no deep recursion).
  void Value(const Variant& v) {
    // Texts are not looked up in FSeen: two variables with the same text count it twice.
    if (const std::string* text = v.StoredText()) FTotal += TextHeapBytes(*text);
    else if (v.IsArray() || (FOwner && v.IsInterface())) FPending.push_back(&v);
  }
  void Container(const Variant& v) {
    if (const TVariantArray* array = v.ArrayData()) {
      // An array reached by two ways counts once, and one that contains itself through its
      // elements cannot keep the count going round.
      if (!FSeen.insert(array).second) return;
      // Capacity and not size, since room that is reserved but unused takes memory as well.
      FTotal += sizeof(TVariantArray) + array->Items.capacity() * sizeof(Variant) +
                array->UpperBounds.capacity() * sizeof(int32_t);
      for (const Variant& item : array->Items) Value(item);
      return;
    }
    const std::shared_ptr<IInterface> object = v.AsInterface();
    if (!object || !FSeen.insert(object.get()).second) return;
    if (const auto* own = dynamic_cast<const TVBObject*>(object.get())) {
      // Objects are put on the list only when there is an owner, so FOwner is set here. An object
      // of another interpreter is left out, together with its fields.
      if (!own->OwnedBy(*FOwner)) return;
      FTotal += sizeof(TVBObject) + own->Fields().capacity() * sizeof(Variant);
      for (const Variant& field : own->Fields()) Value(field);
    } else if (const auto* store = dynamic_cast<const IScriptValueStore*>(object.get())) {
      FTotal += store->VisitKeptValues([this](const Variant& kept) { Value(kept); });
    }
  }

  const TVBInterpreter* FOwner;
  uint64_t FTotal = 0;
  std::vector<const Variant*> FPending;
  std::unordered_set<const void*> FSeen;
};

// What a copy of the value takes: its texts and arrays.
uint64_t ValueBytes(const Variant& v) {
  if (const std::string* text = v.StoredText()) return TextHeapBytes(*text);
  // Numbers and objects end here: copying an object value copies a reference. Only an array needs
  // the counter with its set of things seen.
  if (!v.IsArray()) return 0;
  TVBHeldCounter counter(nullptr);
  counter.Add(v);
  return counter.Total();
}

} // namespace

uint64_t TVBInterpreter::HeldBytes() const {
  // One counter serves all the roots, so an array held by a global and by a local counts once.
  // Refs are not followed: what they point at outside the frame's own slots belongs to another
  // holder.
  TVBHeldCounter counter(this);
  for (const Variant& v : FGlobals) counter.Add(v);
  for (const auto& entry : FImplicitGlobals) counter.Add(entry.second);
  for (const Variant& v : FMark.Globals) counter.Add(v);
  for (const TVBFrame* frame : FFrames) {
    for (const Variant& v : frame->Slots) counter.Add(v);
    for (const auto& v : frame->Implicit)
      if (v) counter.Add(*v);
    for (const Variant& v : frame->With) counter.Add(v);
  }
  for (const auto* args : FBuiltinArgs)
    for (const Variant& v : *args) counter.Add(v);
  return counter.Total();
}

// What the values held when last counted, with everything made or stored since, is the most they
// can hold now: they are counted again only once that passes the limit, and not before a
// sixty-fourth of the limit was charged since (a script close to its limit is not counted at
// every statement). Values a run left in the globals stay counted for the next run.
void TVBInterpreter::Charge(uint64_t bytes) {
  // Comes before the test for a limit, so a charge also notices an interrupt when no memory limit
  // is set.
  if (FInterrupted.load(std::memory_order_relaxed)) throw TVBAbort{};
  if (!FMemoryLimit) return;
  // A single request above the whole limit fails without a count, since no count could make room
  // for it.
  if (bytes > FMemoryLimit) Raise(eOutOfMemory);
  // Held at twice the limit, so the sum cannot overflow however often something is charged.
  FCharged = std::min(FCharged + bytes, 2 * FMemoryLimit);
  // With a limit of 64 MB and 64 MB held, a charge of half a megabyte passes the limit but returns
  // here, because less than 1 MB was charged since the last count; the count follows once 1 MB has
  // come together.
  if (FHeld + FCharged <= FMemoryLimit || FCharged < FMemoryLimit / 64) return;
  FHeld = HeldBytes();
  // The count has just taken in all that is stored, so older charges are spent. What remains is in
  // no variable yet: the bytes the running built-in is making and those asked for now.
  FCharged = FBuilding + bytes;
  if (FHeld + FCharged > FMemoryLimit) Raise(eOutOfMemory);
}

void TVBInterpreter::ChargeBuilding(uint64_t bytes) {
  // Charge comes first: if it counts afresh it adds these bytes to FBuilding itself, so raising
  // FBuilding before would count them twice.
  Charge(bytes);
  FBuilding += bytes;
}

void TVBInterpreter::ChargeStored(const Variant& value) {
  // Without a limit the size is not even worked out, as that would mean walking through whole
  // arrays.
  if (FMemoryLimit && (value.IsString() || value.IsArray())) Charge(ValueBytes(value));
}

// Charges what an object may take for itself from a call's arguments. Three kept arguments, one of
// them a text, come to six times sizeof(Variant) plus the heap bytes of the text; when they are
// not kept, only the text counts.
void TVBInterpreter::ChargeHanded(const std::vector<Variant>& args, bool kept) {
  if (!FMemoryLimit) return;
  uint64_t bytes = 0;
  for (const Variant& a : args) {
    // An object that keeps a value adds at most the room of two variants besides its text (a
    // Dictionary's entry of a key and an item, with its links, takes less than four).
    if (kept) bytes += 2 * sizeof(Variant);
    if (const std::string* text = a.Deref().StoredText()) bytes += TextHeapBytes(*text);
  }
  if (bytes) Charge(bytes);
}

// ---- Statements ------------------------------------------------------------------------------------

inline void TVBInterpreter::BeforeStatement(const TVBStmt& s, TVBFrame&) {
  if (FInterrupted.load(std::memory_order_relaxed)) throw TVBAbort{};
  // A budget of zero means no limit, and nothing is counted then. With a budget of 100 the 101st
  // count ends the run.
  if (FBudget && ++FExecuted > FBudget) throw TVBAbort{};
  if (!FHooked && FStepMode == TStep::Continue) return;
  bool stop = false;
  // FStepDepth is the call depth at the last stop. From depth 2, StepOver stops at the next
  // statement at depth 2 or less and so passes over deeper calls, while StepOut waits for depth 1
  // or less.
  switch (FStepMode) {
    case TStep::StepInto: stop = true; break;
    case TStep::StepOver: stop = FDepth <= FStepDepth; break;
    case TStep::StepOut: stop = FDepth < FStepDepth; break;
    default: break;
  }
  // A marked line stops in every step mode, even inside a call that is being stepped over. Lines
  // beyond the table have no mark.
  if (!stop) stop = static_cast<size_t>(s.Line) < FBreakLines.size() && FBreakLines[static_cast<size_t>(s.Line)];
  if (!stop || !FLineHook) return;
  const TStep next = FLineHook(s.Line);
  if (next == TStep::Abort) throw TVBAbort{};
  // The hook's answer governs the statements that follow, measured from the depth of this stop.
  FStepMode = next;
  FStepDepth = FDepth;
}

TVBInterpreter::TFlow TVBInterpreter::ExecBlock(const TVBBlock& block, TVBFrame& f) {
  for (const auto& s : block) {
    // Caught for each statement, so that Resume Next goes on with the next statement of this same
    // block. An error in a called procedure without Resume Next leaves that procedure, and the
    // block that holds the call then goes on after it.
    try {
      BeforeStatement(*s, f);
      const TFlow flow = Exec(*s, f);
      // An exit leaves the block at once; the enclosing loop or RunFrame decides whether it was
      // meant for it.
      if (flow != TFlow::Normal) return flow;
    } catch (const TVBAbort&) {
      // Needs its own handler before the general one, which would turn it into an ordinary error
      // that Resume Next could swallow.
      throw;
    } catch (const EVBCompileError& e) {
      // A compile error of an Eval'ed text is a run-time error of this statement.
      if (!f.ResumeNext) throw EVBRuntimeError(e.Number(), e.Message(), kCompileErrorSource, s->Line, s->Column);
      FErr->Number = e.Number();
      FErr->Description = e.Message();
      FErr->Source = kCompileErrorSource;
    } catch (...) {
      EVBRuntimeError error = Translated(s->Line, s->Column);
      // The flag is found here when a nested Evaluate or CallRoutine was interrupted and its
      // TVBAbort became a runtime error on the way.
      if (!f.ResumeNext || error.Interrupted()) throw error;
      FErr->Number = error.Number();
      FErr->Description = error.Message();
      FErr->Source = error.Source();
    }
  }
  return TFlow::Normal;
}

TVBInterpreter::TFlow TVBInterpreter::Exec(const TVBStmt& s, TVBFrame& f) {
  switch (s.Kind) {
    case TVBStmtKind::Call:
      Invoke(*s.Target, f, DISPATCH_METHOD);
      return TFlow::Normal;
    case TVBStmtKind::Assign: {
      // An integer result into a plain variable goes straight to its slot.
      int64_t v;
      TIntKind kind;
      // TryInt runs no script code, so when Slot has no storage, as for a host's name, evaluating
      // the value again below repeats no effect.
      if ((s.Target->Kind == TVBExprKind::Var || s.Target->Kind == TVBExprKind::Late) && !s.Target->HasArgs &&
          s.Value->Kind == TVBExprKind::Binary && TryInt(*s.Value, f, v, kind))
        if (Variant* slot = Slot(*s.Target, f)) {
          *slot = IntVariant(v, kind);
          return TFlow::Normal;
        }
      // The value is computed before the target is looked at: in a(i) = f(), f runs first and i is
      // read afterwards.
      Assign(*s.Target, Eval(*s.Value, f), f, false);
      return TFlow::Normal;
    }
    case TVBStmtKind::Set:
      Assign(*s.Target, Eval(*s.Value, f), f, true);
      return TFlow::Normal;
    case TVBStmtKind::If:
      for (size_t i = 0; i < s.Conditions.size(); ++i)
        if (Test(*s.Conditions[i], f)) return ExecBlock(s.Blocks[i], f);
      if (s.HasElse) return ExecBlock(s.Else, f);
      return TFlow::Normal;
    case TVBStmtKind::For: return ExecFor(s, f);
    case TVBStmtKind::ForEach: return ExecForEach(s, f);
    case TVBStmtKind::Do:
    case TVBStmtKind::While: {
      for (;;) {
        // The loop itself checks the interrupt here and counts towards the budget at its end,
        // because a loop with an empty body runs no statement that would do so.
        if (FInterrupted.load(std::memory_order_relaxed)) throw TVBAbort{};
        // Until tells which outcome ends the loop: Do Until x ends when the test gives true, Do
        // While x and While x when it gives false. Without a condition only an exit, an error or
        // an abort ends it.
        if (s.Value && !s.PostTest && Test(*s.Value, f) == s.Until) return TFlow::Normal;
        const TFlow flow = ExecBlock(s.Blocks[0], f);
        // Exit Do inside While ... Wend is not for that loop: it is handed on to the Do around it.
        if (flow == TFlow::ExitDo && s.Kind == TVBStmtKind::Do) return TFlow::Normal;
        if (flow != TFlow::Normal) return flow;
        if (s.Value && s.PostTest && Test(*s.Value, f) == s.Until) return TFlow::Normal;
        if (FBudget && ++FExecuted > FBudget) throw TVBAbort{};
      }
    }
    case TVBStmtKind::Select: return ExecSelect(s, f);
    case TVBStmtKind::With: {
      // The object is evaluated once and held for the whole block, so assigning to the variable it
      // came from does not change what .Name refers to.
      f.With.push_back(Eval(*s.Value, f));
      struct TPop {
        std::vector<Variant>& W;
        // Runs on every way out, errors included, so after Resume Next the surrounding With object
        // is the current one again.
        ~TPop() { W.pop_back(); }
      } pop{f.With};
      return ExecBlock(s.Blocks[0], f);
    }
    case TVBStmtKind::Exit:
      switch (s.Exit) {
        case TVBExitKind::Do: return TFlow::ExitDo;
        case TVBExitKind::For: return TFlow::ExitFor;
        default: return TFlow::ExitProc;
      }
    case TVBStmtKind::Dim:
    case TVBStmtKind::ReDim: ExecDim(s, f); return TFlow::Normal;
    case TVBStmtKind::Erase: {
      // Gives the variable a new array with the same upper bounds, so a(2, 3) keeps its shape and
      // loses its contents. The bounds have to be read before the old array is replaced.
      Variant* v = Ref(*s.Target, f, false);
      if (!v || !IsArray(*v)) Raise(eTypeMismatch);
      std::vector<int32_t> bounds;
      for (int32_t d = 1; d <= ArrayDimensions(*v); ++d) bounds.push_back(ArrayUBound(*v, d));
      *v = MakeArray(bounds);
      return TFlow::Normal;
    }
    case TVBStmtKind::OnErrorResumeNext:
      // The mode belongs to this call's frame, while Err is one object shared by all of them.
      f.ResumeNext = true;
      FErr->Clear();
      return TFlow::Normal;
    case TVBStmtKind::OnErrorGoto0:
      f.ResumeNext = false;
      FErr->Clear();
      return TFlow::Normal;
    case TVBStmtKind::Nop: return TFlow::Normal;
  }
  return TFlow::Normal;
}

void TVBInterpreter::ExecDim(const TVBStmt& s, TVBFrame& f) {
  for (const auto& item : s.Dims) {
    std::vector<int32_t> bounds;
    for (const auto& b : item.Bounds) bounds.push_back(ToLong(Eval(*b, f)));
    // Fetched after the bounds are evaluated, because they may call script code; the pointer is
    // then used without running the script's expressions in between.
    Variant* v = Ref(*item.Target, f, true);
    // No storage to declare into, as for a host's name: raises 501.
    if (!v) Raise(eIllegalAssignment);
    // Asked for before the array is made, so that with a limit set a huge bound raises 7 and
    // nothing is allocated.
    Charge(ArrayBytes(bounds));
    // Dim x has no bounds and makes x Empty again; Dim x(3) makes four elements, 0 to 3. ReDim
    // works on the present value, since Preserve may need its elements.
    if (s.Kind == TVBStmtKind::Dim) *v = bounds.empty() ? Variant() : MakeArray(bounds);
    else RedimArray(*v, bounds, s.Preserve);
  }
}

TVBInterpreter::TFlow TVBInterpreter::ExecFor(const TVBStmt& s, TVBFrame& f) {
  Variant from = Eval(*s.Value, f);
  // Limit and step are read once, before the first pass: assigning in the body to the variables
  // they came from does not change the loop.
  const Variant limit = Eval(*s.Limit, f);
  const Variant step = s.Step ? Eval(*s.Step, f) : Variant::FromInteger(1, varSmallint);
  if (!from.IsNumeric() && !from.IsBoolean()) from = Variant(ToDouble(from));
  // A step of 0 counts as upward, so such a loop ends only when the body takes the counter past
  // the limit or leaves it.
  const bool down = ToDouble(step) < 0;
  Assign(*s.Target, from, f, false);
  // Integer bounds and step: the counter is tested and stepped without the general operators.
  const bool intBounds = IsSmallInt(limit) && IsSmallInt(step);
  const int64_t intLimit = intBounds ? limit.IntegerKindValue() : 0, intStep = intBounds ? step.IntegerKindValue() : 0;
  for (;;) {
    if (FInterrupted.load(std::memory_order_relaxed)) throw TVBAbort{};
    // Looked up on each pass and its type tested again, because the body may assign anything to
    // the counter. It is null where there is no storage, as for a host's name; the loop then goes
    // through Eval and Assign.
    Variant* counter = Ref(*s.Target, f, false);
    if (intBounds && counter && IsSmallInt(*counter)) {
      const int64_t c = counter->IntegerKindValue();
      // The test comes before each pass: For i = 1 To 3 runs with 1, 2 and 3 and leaves i at 4,
      // and For i = 5 To 3 does not run at all.
      if (down ? c < intLimit : c > intLimit) return TFlow::Normal;
    } else {
      const Variant current = counter ? *counter : Eval(*s.Target, f);
      if (Condition(BinaryOp(down ? TVBBinaryOp::Lt : TVBBinaryOp::Gt, current, limit))) return TFlow::Normal;
    }
    const TFlow flow = ExecBlock(s.Blocks[0], f);
    if (flow == TFlow::ExitFor) return TFlow::Normal;
    if (flow != TFlow::Normal) return flow;
    counter = Ref(*s.Target, f, false);
    // The counter may outgrow its type: at 32767 an Integer steps to the Long 32768, so For i = 1
    // To 32767 ends. Past Long it becomes a Double, and the general comparison above takes over.
    if (intBounds && counter && IsSmallInt(*counter)) {
      *counter = IntResult(counter->IntegerKindValue() + intStep,
                           counter->VarType() == varSmallint && step.VarType() == varSmallint);
    } else {
      const Variant current = counter ? *counter : Eval(*s.Target, f);
      Variant next = BinaryOp(TVBBinaryOp::Add, current, step);
      if (counter) *counter = std::move(next);
      else Assign(*s.Target, std::move(next), f, false);
    }
    if (FBudget && ++FExecuted > FBudget) throw TVBAbort{};
  }
}

TVBInterpreter::TFlow TVBInterpreter::ExecForEach(const TVBStmt& s, TVBFrame& f) {
  const Variant collection = Eval(*s.Value, f);
  auto body = [&](const Variant& item) {
    if (FInterrupted.load(std::memory_order_relaxed)) throw TVBAbort{};
    // An object is assigned as by Set; without that the loop variable would receive the value of
    // its default member.
    Assign(*s.Target, item, f, IsObject(item));
    return ExecBlock(s.Blocks[0], f);
  };
  if (IsArray(collection)) {
    // The elements as they were when the loop started, in storage order.
    Variant copy = collection;
    const int32_t dims = ArrayDimensions(copy);
    std::vector<int32_t> upper, index(static_cast<size_t>(dims), 0);
    for (int32_t d = 1; d <= dims; ++d) upper.push_back(ArrayUBound(copy, d));
    // An upper bound of -1 in any dimension means no elements, and so no pass.
    for (int32_t u : upper)
      if (u < 0) return TFlow::Normal;
    for (;;) {
      const TFlow flow = body(Variant(ArrayElement(copy, index)));
      if (flow == TFlow::ExitFor) return TFlow::Normal;
      if (flow != TFlow::Normal) return flow;
      // Steps the indexes like an odometer with the first dimension fastest: upper bounds (1, 2)
      // give (0,0), (1,0), (0,1), (1,1), (0,2), (1,2). When the last dimension carries over too, d
      // reaches the number of dimensions and the loop is done.
      size_t d = 0;
      while (d < index.size() && ++index[d] > upper[d]) index[d++] = 0;
      if (d == index.size()) return TFlow::Normal;
    }
  }
  if (!IsObject(collection)) Raise(eNotCollection);
  auto disp = std::dynamic_pointer_cast<IDispatch>(collection.AsInterface());
  if (!disp) Raise(eObjectVariable);
  Variant enumerator;
  TExcepInfo info;
  // An object offers its elements through the enumerator at DISPID_NEWENUM, accepted as a method
  // or as a property. An error the object raised itself is passed on with its text; any other
  // failure means that it is no collection, 451.
  const HRESULT hr = DispatchInvoke(*disp, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &enumerator, &info);
  if (Failed(hr)) {
    if (hr == DISP_E_EXCEPTION) RaiseResult(hr, info, "");
    Raise(eNotCollection);
  }
  auto items = std::dynamic_pointer_cast<IEnumVARIANT>(enumerator.AsInterface());
  if (!items) Raise(eNotCollection);
  for (;;) {
    std::vector<Variant> next;
    // One element is fetched at a time, so leaving the loop early asks for no more than it used.
    // Any answer but S_OK ends the loop.
    if (items->Next(1, next) != S_OK || next.empty()) return TFlow::Normal;
    const TFlow flow = body(next[0]);
    if (flow == TFlow::ExitFor) return TFlow::Normal;
    if (flow != TFlow::Normal) return flow;
  }
}

TVBInterpreter::TFlow TVBInterpreter::ExecSelect(const TVBStmt& s, TVBFrame& f) {
  // The selector is evaluated once. Case values are evaluated in the order written and only up to
  // the first match, so calls in later cases do not happen.
  const Variant value = Eval(*s.Value, f);
  for (const auto& c : s.Cases) {
    for (const auto& item : c.Items) {
      bool match = false;
      switch (item.Kind) {
        case TVBCaseKind::Value: match = ToCondition(BinaryOp(TVBBinaryOp::Eq, value, Eval(*item.Low, f))); break;
        case TVBCaseKind::Is:
          match = ToCondition(BinaryOp(static_cast<TVBBinaryOp>(item.Op), value, Eval(*item.Low, f)));
          break;
        case TVBCaseKind::Range:
          // Both ends belong to the range: Case 1 To 5 matches 1 and 5. The upper end is not
          // evaluated when the lower one already fails.
          match = ToCondition(BinaryOp(TVBBinaryOp::Ge, value, Eval(*item.Low, f))) &&
                  ToCondition(BinaryOp(TVBBinaryOp::Le, value, Eval(*item.High, f)));
          break;
      }
      if (match) return ExecBlock(c.Body, f);
    }
  }
  if (s.HasElse) return ExecBlock(s.Else, f);
  return TFlow::Normal;
}

// ---- Variables -------------------------------------------------------------------------------------

namespace {
// A frame without a procedure counts as global too; NewObject uses one for the bounds of array
// fields. The functions that read f.Proc's ImplicitIndex rely on this test.
inline bool GlobalFrame(const TVBFrame& f) { return !f.Proc || f.Proc->Kind == TVBProcKind::Main; }
} // namespace

Variant* TVBInterpreter::ImplicitVar(const std::string& lower, TVBFrame& f, bool create) {
  if (GlobalFrame(f)) {
    auto it = FImplicitGlobals.find(lower);
    if (it != FImplicitGlobals.end()) return &it->second;
    // Without create this only looks, so reading a name does not bring a variable into being.
    if (!create) return nullptr;
    // Sites that found no such name find this one now.
    ++FNamesEpoch;
    return &FImplicitGlobals[lower];
  }
  // The numbering belongs to the procedure and lasts beyond the call, the values to the frame: the
  // first such name has index 0 in every call of the procedure, the second index 1.
  auto& index = f.Proc->ImplicitIndex;
  auto it = index.find(lower);
  if (it == index.end()) {
    if (!create) return nullptr;
    it = index.emplace(lower, static_cast<int32_t>(index.size())).first;
  }
  // A name can have an index from an earlier call and still no variable in this one.
  Variant* v = FrameVariable(f, it->second);
  return v || !create ? v : NewFrameVariable(f, it->second);
}

[[gnu::always_inline]] inline Variant* TVBInterpreter::FrameVariable(TVBFrame& f, int32_t index) {
  const auto i = static_cast<size_t>(index);
  // Beyond the list and null mean the same: this call has not made the variable yet.
  return i < f.Implicit.size() ? f.Implicit[i].get() : nullptr;
}

Variant* TVBInterpreter::NewFrameVariable(TVBFrame& f, int32_t index) {
  const auto i = static_cast<size_t>(index);
  if (i >= f.Implicit.size()) f.Implicit.resize(i + 1);
  // Each variable is allocated by itself, so when Implicit grows only the pointers move.
  // References that called procedures hold to these variables stay good.
  f.Implicit[i] = std::make_unique<Variant>();
  return f.Implicit[i].get();
}

// The host's names come first, then the procedures and globals of texts parsed later, then the
// variables made by assignment. A name the host does not know is not asked of it again until its
// stamp moves, nor are the script's own names searched again until the epoch moves.
[[gnu::always_inline]] inline const TVBLateBinding& TVBInterpreter::Bind(const TVBExpr& e, TVBFrame& f) {
  // Without a resolver the stamp stays 0, and only the epoch and the procedure decide whether the
  // cached binding still holds.
  const uint64_t stamp = FResolver ? FResolver->NamesStamp() : 0;
  const TVBLateBinding* b = e.Binding.get();
  if (b && b->Epoch == FNamesEpoch && b->HostStamp == stamp && b->Frame == f.Proc) [[likely]]
    return *b;
  return Rebind(e, f, stamp);
}

const TVBLateBinding& TVBInterpreter::Rebind(const TVBExpr& e, TVBFrame& f, uint64_t stamp) {
  if (!e.Binding) {
    e.Binding = std::make_unique<TVBLateBinding>();
    // The lower-case name is made once for each expression; later look-ups reuse it.
    e.Binding->Lower = LowerCase(e.Name);
  }
  TVBLateBinding& b = *e.Binding;
  // Held only once the look-up is through: the host may fail it.
  b.Epoch = 0;
  b.Var = nullptr;
  b.Proc = nullptr;
  b.Object.reset();
  b.Id = DISPID_UNKNOWN;
  std::shared_ptr<IDispatch> object;
  if (LateName(e.Name, object, b.Id)) {
    b.Kind = TVBLateKind::Host;
    // The binding does not keep the host's object alive; BoundHost asks the host again when it has
    // gone.
    b.Object = object;
  } else if (auto p = FScope.Procedures.find(b.Lower); p != FScope.Procedures.end()) {
    b.Kind = TVBLateKind::Procedure;
    b.Proc = p->second;
  } else if (auto v = FScope.Vars.find(b.Lower); v != FScope.Vars.end()) {
    b.Kind = TVBLateKind::Variable;
    b.Var = &FGlobals[static_cast<size_t>(v->second)];
  } else if (!GlobalFrame(f)) {
    b.Kind = TVBLateKind::FrameVariable;
    auto& index = f.Proc->ImplicitIndex;
    // Inside a procedure a name nobody knows gets its index at once, even on a mere read. This
    // kind therefore does not mean that the variable exists; FrameVariable has to be asked in each
    // call.
    b.Index = index.emplace(b.Lower, static_cast<int32_t>(index.size())).first->second;
  } else {
    b.Var = ImplicitVar(b.Lower, f, false);
    // That nothing was found is remembered as well. Once ImplicitVar makes a global of this name
    // it raises the epoch, and the name is looked up anew.
    b.Kind = b.Var ? TVBLateKind::Variable : TVBLateKind::Unknown;
  }
  b.Epoch = FNamesEpoch;
  b.HostStamp = stamp;
  b.Frame = f.Proc;
  return b;
}

[[gnu::always_inline]] inline Variant* TVBInterpreter::BoundVariable(const TVBExpr& e, const TVBLateBinding& b, TVBFrame& f) {
  // Null stands for a host's name, an unknown name, or a variable that is not made yet; callers
  // that must tell these apart look at b.Kind.
  switch (b.Kind) {
    case TVBLateKind::Variable: return b.Var;
    case TVBLateKind::FrameVariable: return FrameVariable(f, b.Index);
    // A variable may have been made under a procedure's name.
    case TVBLateKind::Procedure: return LateVariable(e.Name, f);
    default: return nullptr;
  }
}

// The storage of a plain variable.
Variant* TVBInterpreter::Slot(const TVBExpr& e, TVBFrame& f) {
  switch (e.Kind) {
    // Arguments are not considered for a declared variable: for x(1) the storage of x itself is
    // returned, and Ref, Indexed or AssignIndexed goes on to the element. A late name with
    // arguments gives null instead.
    case TVBExprKind::Var:
      switch (e.Scope) {
        case TVBScope::Local: return f.Refs[static_cast<size_t>(e.Slot)];
        case TVBScope::Global: return &FGlobals[static_cast<size_t>(e.Slot)];
        case TVBScope::Field: return f.Me ? &f.Me->Fields()[static_cast<size_t>(e.Slot)] : nullptr;
      }
      return nullptr;
    case TVBExprKind::Late: return e.HasArgs ? nullptr : BoundVariable(e, Bind(e, f), f);
    default: return nullptr;
  }
}

// The variable of a bound name that is no host's, made when there is none yet.
Variant* TVBInterpreter::MadeVariable(const TVBExpr& e, const TVBLateBinding& b, TVBFrame& f) {
  if (Variant* v = BoundVariable(e, b, f)) return v;
  // Reached only when the name has no variable: under Option Explicit assigning to it raises 500
  // and makes nothing.
  if (FScope.OptionExplicit) throw ScriptError(eUndefined, e.Name);
  return b.Kind == TVBLateKind::FrameVariable ? NewFrameVariable(f, b.Index) : ImplicitVar(b.Lower, f, true);
}

bool TVBInterpreter::BoundHost(const TVBExpr& e, const TVBLateBinding& b, std::shared_ptr<IDispatch>& object,
                               TDispID& id) {
  if (b.Kind != TVBLateKind::Host) return false;
  // The object may have gone since it was bound; then the host is asked again, and a name it no
  // longer knows gives false. The answer goes to the caller, the binding itself stays as it is.
  object = b.Object.lock();
  id = b.Id;
  return object || LateName(e.Name, object, id);
}

Variant* TVBInterpreter::Ref(const TVBExpr& e, TVBFrame& f, bool create) {
  // Only with create is a missing variable made, or refused under Option Explicit. A host's name
  // gives null, and callers then go through Eval or Assign.
  if (e.Kind == TVBExprKind::Late && create && !e.HasArgs) {
    const TVBLateBinding& b = Bind(e, f);
    return b.Kind == TVBLateKind::Host ? nullptr : MadeVariable(e, b, f);
  }
  Variant* v = Slot(e, f);
  if (!v || !e.HasArgs) return v;
  // x(1) where x holds an object has no storage to point at; the caller falls back to the default
  // member.
  if (!IsArray(*v)) return nullptr;
  // Points into the array's own elements, so it is good only until that array is resized or
  // replaced.
  return &ArrayElement(*v, Indexes(e, f));
}

std::vector<int32_t> TVBInterpreter::Indexes(const TVBExpr& e, TVBFrame& f) {
  std::vector<int32_t> indexes;
  indexes.reserve(e.Args.size());
  for (const auto& a : e.Args) {
    // An index left out, as in a(1, ), is null here and raises 9.
    if (!a) Raise(eSubscript);
    indexes.push_back(ToLong(Eval(*a, f)));
  }
  return indexes;
}

void TVBInterpreter::Assign(const TVBExpr& target, Variant value, TVBFrame& f, bool set) {
  if (set) {
    // Checked before the target is touched, so a failed Set leaves the variable as it was.
    if (!IsObjectValue(value.Deref())) Raise(eObjectRequired);
  } else if (value.VarType() > varDate) {
    // Only objects, arrays and references need more than a move.
    if (IsObject(value)) value = DefaultValue(value);
    // Tested after the default value was fetched, because that may itself be an array. The copy
    // keeps two variables from sharing elements: after b = a, changing b(0) leaves a(0) alone.
    if (IsArray(value)) value = CopyArray(value);
    ChargeStored(value);
  }
  switch (target.Kind) {
    case TVBExprKind::Var: {
      Variant* v = Slot(target, f);
      if (!v) Raise(eIllegalAssignment);
      if (!target.HasArgs) {
        *v = std::move(value);
        return;
      }
      AssignIndexed(*v, target, std::move(value), f, set);
      return;
    }
    case TVBExprKind::Late: {
      std::shared_ptr<IDispatch> object;
      TDispID id;
      const TVBLateBinding& b = Bind(target, f);
      if (BoundHost(target, b, object, id)) {
        // An unknown id means that the name stands for the object itself and not for one of its
        // members. With arguments the value goes to its default member; without them there is
        // nothing to assign to, and 501 is raised.
        if (id == DISPID_UNKNOWN) {
          if (!target.HasArgs) Raise(eIllegalAssignment);
          PutObject(Variant(std::static_pointer_cast<IInterface>(object)), "", target, std::move(value), f, set,
                    DISPID_VALUE);
          return;
        }
        PutObject(Variant(std::static_pointer_cast<IInterface>(object)), target.Name, target, std::move(value), f, set, id);
        return;
      }
      if (target.HasArgs) {
        // Assigning to an element makes no variable: a(1) = 2 with an a that does not exist raises
        // 13.
        Variant* v = BoundVariable(target, b, f);
        if (!v) throw ScriptError(eTypeMismatch, target.Name);
        AssignIndexed(*v, target, std::move(value), f, set);
        return;
      }
      *MadeVariable(target, b, f) = std::move(value);
      return;
    }
    case TVBExprKind::Call: {
      // A call as the target is a property of the object the code runs in: P(i) = v inside the
      // class calls its Property Let with i and v, and Set calls the Property Set. Any other call
      // cannot be assigned to.
      if (!target.OnMe || !f.Me) Raise(eIllegalAssignment);
      TVBProcedure* put = f.Me->Class().FindPut(LowerCase(target.Proc->Name), set);
      if (!put) Raise(eIllegalAssignment);
      std::vector<Variant> args;
      for (const auto& a : target.Args) args.push_back(a ? Eval(*a, f) : Variant());
      // The value goes last, after the index arguments, which is where the put procedure has its
      // parameter for it.
      args.push_back(std::move(value));
      CallProcedure(*put, f.Me, args, false);
      return;
    }
    case TVBExprKind::Member:
      PutObject(Eval(*target.Left, f), target.Name, target, std::move(value), f, set);
      return;
    case TVBExprKind::WithMember:
      PutObject(ObjectOfWith(f), target.Name, target, std::move(value), f, set);
      return;
    default: Raise(eIllegalAssignment);
  }
}

// `holder(args) = value`: an array element, or the default member of an object.
void TVBInterpreter::AssignIndexed(Variant& holder, const TVBExpr& target, Variant value, TVBFrame& f, bool set) {
  if (IsArray(holder)) {
    ArrayElement(holder, Indexes(target, f)) = std::move(value);
    return;
  }
  if (IsObject(holder)) {
    PutObject(holder, "", target, std::move(value), f, set, DISPID_VALUE);
    return;
  }
  Raise(eTypeMismatch);
}

// A variable the script has by name only: declared by a later text, or made by assignment.
Variant* TVBInterpreter::LateVariable(const std::string& name, TVBFrame& f) {
  const std::string lower = LowerCase(name);
  if (auto it = FScope.Vars.find(lower); it != FScope.Vars.end()) return &FGlobals[static_cast<size_t>(it->second)];
  return ImplicitVar(lower, f, false);
}

bool TVBInterpreter::LateName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id) {
  // Without a resolver the host has no names, and object and id are left as they were.
  return FResolver && FResolver->FindName(name, object, id);
}

Variant TVBInterpreter::ObjectOfWith(const TVBFrame& f) const {
  // With objects belong to the frame, so a procedure called from within a With block does not see
  // it: .Name there raises 424 unless the procedure has a With of its own.
  if (f.With.empty()) Raise(eObjectRequired);
  return f.With.back();
}

// ---- Expressions -----------------------------------------------------------------------------------

Variant TVBInterpreter::Eval(const TVBExpr& e, TVBFrame& f) {
  switch (e.Kind) {
    case TVBExprKind::Literal: return e.Value;
    case TVBExprKind::Var:
      if (!e.HasArgs) {
        Variant* v = Slot(e, f);
        // A class field has no storage when the frame has no object.
        if (!v) Raise(eObjectRequired);
        return *v;
      }
      return Invoke(e, f, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    case TVBExprKind::Binary: return EvalBinary(e, f);
    case TVBExprKind::Unary: {
      Variant v = Eval(*e.Left, f);
      const auto op = static_cast<TVBUnaryOp>(e.Op);
      // -(-32768) on an Integer is 32768, so the result has to go through IntResult, which makes
      // it a Long.
      if (op == TVBUnaryOp::Neg && IsSmallInt(v)) return IntResult(-v.IntegerKindValue(), v.VarType() == varSmallint);
      return UnaryOp(op, v);
    }
    case TVBExprKind::New: return NewObject(e);
    case TVBExprKind::Me:
      if (!f.Me) throw ScriptError(eObjectRequired, "Me");
      return Variant(std::static_pointer_cast<IInterface>(f.Me->shared_from_this()));
    case TVBExprKind::ErrObject: return Variant(std::static_pointer_cast<IInterface>(FErr));
    // Invoke sends the kinds it does not handle back here, so a new kind needs a case in one of
    // the two, or they would call each other without end.
    default: return Invoke(e, f, DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  }
}

// A literal or a plain variable is read where it is, without a copy.
const Variant& TVBInterpreter::Operand(const TVBExpr& e, TVBFrame& f, Variant& temp) {
  // The result refers to the tree, to a variable or to temp, so temp has to live as long as the
  // result is used.
  if (e.Kind == TVBExprKind::Literal) return e.Value;
  if (e.Kind == TVBExprKind::Var && !e.HasArgs)
    if (Variant* v = Slot(e, f)) return *v;
  // So is a variable the script made by assignment, unless a host name or a procedure of a later
  // text has the name (they come first, as in Eval).
  if (e.Kind == TVBExprKind::Late && !e.HasArgs) {
    const TVBLateBinding& b = Bind(e, f);
    if (b.Kind != TVBLateKind::Host && b.Kind != TVBLateKind::Procedure)
      if (Variant* v = BoundVariable(e, b, f)) return *v;
  }
  // Also reached by a name that has no variable yet: Eval then raises 500 under Option Explicit or
  // gives Empty.
  temp = Eval(e, f);
  return temp;
}

// Integer arithmetic and comparisons over literals and variables, without a Variant on the way:
// false as soon as a value is no Integer or Long, a result would leave Long, or a division is by
// zero; the general path then decides (these operands have no side effects to repeat).
bool TVBInterpreter::TryInt(const TVBExpr& e, TVBFrame& f, int64_t& out, TIntKind& kind) {
  switch (e.Kind) {
    case TVBExprKind::Literal:
      if (!e.IsInt) return false;
      // For an integer literal Slot holds the value itself and not the number of a slot.
      out = e.Slot;
      kind = e.Value.VarType() == varSmallint ? TIntKind::Small : TIntKind::Long;
      return true;
    case TVBExprKind::Var:
    case TVBExprKind::Late: {
      if (e.HasArgs) return false;
      const Variant* v = e.Kind == TVBExprKind::Var && e.Scope == TVBScope::Local ? f.Refs[static_cast<size_t>(e.Slot)]
                                                                                   : Slot(e, f);
      if (!v || !IsSmallInt(*v)) return false;
      out = v->IntegerKindValue();
      kind = v->VarType() == varSmallint ? TIntKind::Small : TIntKind::Long;
      return true;
    }
    case TVBExprKind::Unary:
      // The result of a comparison is a Boolean, and arithmetic on it is left to the general
      // operators; so the minus in -(a < b) is not done here.
      if (static_cast<TVBUnaryOp>(e.Op) != TVBUnaryOp::Neg || !TryInt(*e.Left, f, out, kind) || kind == TIntKind::Bool)
        return false;
      out = -out;
      break;
    case TVBExprKind::Binary: {
      const auto op = static_cast<TVBBinaryOp>(e.Op);
      // Relies on the order of the enumeration: operators after Ge are turned down here, before
      // the operands are looked at. IntOp declines the remaining ones it does not know.
      if (op == TVBBinaryOp::Concat || op > TVBBinaryOp::Ge) return false;
      int64_t x, y;
      TIntKind kx, ky;
      if (!TryInt(*e.Left, f, x, kx) || kx == TIntKind::Bool || !TryInt(*e.Right, f, y, ky) || ky == TIntKind::Bool)
        return false;
      bool compare;
      if (!IntOp(op, x, y, out, compare)) return false;
      // Integer with Integer stays Small for now; 30000 + 30000 gives 60000, and the check at the
      // end turns it into Long.
      kind = compare ? TIntKind::Bool : kx == TIntKind::Small && ky == TIntKind::Small ? TIntKind::Small : TIntKind::Long;
      if (compare) return true;
      break;
    }
    default: return false;
  }
  // An Integer result that overflows becomes Long; one beyond Long takes the general path.
  if (kind == TIntKind::Small && (out < -32768 || out > 32767)) kind = TIntKind::Long;
  // 2147483647 + 1 gives false here; EvalBinary then goes on to FastBinary, whose IntResult makes
  // the Double.
  return out >= std::numeric_limits<int32_t>::min() && out <= std::numeric_limits<int32_t>::max();
}

Variant TVBInterpreter::IntVariant(int64_t v, TIntKind kind) {
  // The casts are not checked: TryInt has already brought v into the range of its kind.
  if (kind == TIntKind::Bool) return Variant(v != 0);
  return kind == TIntKind::Small ? Variant::FromInteger(v, varSmallint) : Variant(static_cast<int>(v));
}

bool TVBInterpreter::Test(const TVBExpr& e, TVBFrame& f) {
  int64_t v;
  TIntKind kind;
  // Conditions such as i < 10 are decided here without making a Variant; calls, texts and other
  // kinds of expression go through Eval.
  if (e.Kind == TVBExprKind::Binary && TryInt(e, f, v, kind)) return v != 0;
  return Condition(Eval(e, f));
}

Variant TVBInterpreter::EvalBinary(const TVBExpr& e, TVBFrame& f) {
  int64_t v;
  TIntKind kind;
  if (TryInt(e, f, v, kind)) return IntVariant(v, kind);
  Variant ta, tb;
  const Variant& a = Operand(*e.Left, f, ta);
  // Both sides are evaluated before the operator is looked at, so And and Or do not stop after the
  // left one: in a And f(), f runs even when a is False.
  const Variant& b = Operand(*e.Right, f, tb);
  const auto op = static_cast<TVBBinaryOp>(e.Op);
  Variant r;
  if (FastBinary(op, a, b, r)) return r;
  // Null, arrays, objects and references have rules of their own, which BinaryOp applies.
  auto plain = [](const Variant& v) { return !v.IsNull() && !v.IsArray() && !v.IsInterface() && !v.IsByRef(); };
  // For & one text is enough, so "a" & 1 gives "a1" here. For + both must be texts: "1" + "2"
  // gives "12", while "1" + 1 is left to BinaryOp.
  const bool join = op == TVBBinaryOp::Concat ? plain(a) && plain(b) && (a.IsString() || b.IsString())
                                              : op == TVBBinaryOp::Add && a.IsString() && b.IsString();
  if (join) {
    // Charged before the join is made; a text joined to itself is read once.
    const bool same = &a == &b;
    std::string joined = ToText(a);
    const std::string other = same ? std::string() : ToText(b);
    const uint64_t size = joined.size() + (same ? joined.size() : other.size());
    Charge(size);
    // Reserved to the size that was charged, so the append does not make the text grow beyond it.
    joined.reserve(size);
    joined.append(same ? joined : other);
    return Variant(std::move(joined));
  }
  return BinaryOp(op, a, b);
}

Variant TVBInterpreter::Invoke(const TVBExpr& e, TVBFrame& f, uint16_t flags) {
  switch (e.Kind) {
    case TVBExprKind::Call: {
      // The procedure is a member of the class, and without an object there is nothing to run it
      // on: 424.
      if (e.OnMe && !f.Me) Raise(eObjectRequired);
      return CallScript(e, *e.Proc, e.OnMe ? f.Me : nullptr, f);
    }
    case TVBExprKind::Builtin: {
      std::vector<Variant> args;
      args.reserve(e.Args.size());
      for (const auto& a : e.Args) args.push_back(a ? Eval(*a, f) : Variant::Error(DISP_E_PARAMNOTFOUND));
      const int n = static_cast<int>(args.size());
      // A negative MaxArgs means that there is no upper limit.
      if (n < e.Builtin->MinArgs || (e.Builtin->MaxArgs >= 0 && n > e.Builtin->MaxArgs))
        throw ScriptError(eWrongArguments, e.Builtin->Name);
      Variant result;
      {
        // Its arguments, and what it charges for the value it makes, count with the script's
        // values while it runs.
        TListed<std::vector<Variant>> listed(FBuiltinArgs, args);
        struct TBuilding {
          uint64_t& Bytes;
          uint64_t Outer;
          // Each built-in counts what it makes from zero, and the figure of the call around it
          // comes back when it ends, by return or by an error. That matters because a built-in can
          // run script code that calls another one.
          ~TBuilding() { Bytes = Outer; }
        } building{FBuilding, std::exchange(FBuilding, 0)};
        ChargeHanded(args, false);
        result = e.Builtin->Fn(FContext, std::span<Variant>(args));
      }
      // The result is no value of the script's yet.
      Charge(FMemoryLimit ? ValueBytes(result) : 0);
      return result;
    }
    case TVBExprKind::Intrinsic: {
      // Exactly one argument is accepted, and it may not be left out.
      if (e.Args.size() != 1 || !e.Args[0]) throw ScriptError(eWrongArguments, e.Name);
      const std::string text = ToText(Eval(*e.Args[0], f));
      if (e.Intrinsic == TVBIntrinsic::Eval) return Evaluate(text);
      return CreateObject(text);
    }
    case TVBExprKind::Var: {
      Variant* v = Slot(e, f);
      if (!v) Raise(eObjectRequired);
      if (!e.HasArgs) return *v;
      return Indexed(*v, e, f, flags);
    }
    case TVBExprKind::Member: {
      // A copy of its own, so the object stays alive through the call even if the called code
      // clears the variable it came from.
      Variant object = Eval(*e.Left, f);
      // An empty name means that the arguments apply to the value on the left itself: an array
      // element or the object's default member.
      if (e.Name.empty()) return Indexed(object, e, f, flags);
      return CallObject(object, e.Name, e, f, flags);
    }
    case TVBExprKind::WithMember: return CallObject(ObjectOfWith(f), e.Name, e, f, flags);
    case TVBExprKind::Late: {
      std::shared_ptr<IDispatch> object;
      TDispID id;
      const TVBLateBinding& b = Bind(e, f);
      if (BoundHost(e, b, object, id)) {
        Variant item(std::static_pointer_cast<IInterface>(object));
        // The name is the host's object itself: alone it gives the object, with arguments its
        // default member.
        if (id == DISPID_UNKNOWN) return e.HasArgs ? CallObject(item, "", e, f, flags, DISPID_VALUE) : item;
        return CallObject(item, e.Name, e, f, flags, id);
      }
      // Names declared by a text parsed later than this one, then variables made by assignment.
      if (b.Kind == TVBLateKind::Procedure) return CallScript(e, *b.Proc, nullptr, f);
      if (Variant* v = BoundVariable(e, b, f)) return e.HasArgs ? Indexed(*v, e, f, flags) : *v;
      if (e.HasArgs) throw ScriptError(eTypeMismatch, e.Name);
      if (FScope.OptionExplicit) throw ScriptError(eUndefined, e.Name);
      // Without Option Explicit a name that was not assigned reads as Empty, and reading does not
      // make the variable.
      return Variant();
    }
    default: return Eval(e, f);
  }
}

// `value(args)`: an array element, or the default member of an object.
Variant TVBInterpreter::Indexed(Variant& value, const TVBExpr& e, TVBFrame& f, uint16_t flags) {
  if (IsArray(value)) return ArrayElement(value, Indexes(e, f));
  if (IsObject(value)) return CallObject(value, "", e, f, flags, DISPID_VALUE);
  // Empty parentheses after a plain value change nothing; with arguments it raises 13.
  if (e.Args.empty()) return value;
  throw ScriptError(eTypeMismatch);
}

Variant TVBInterpreter::CallScript(const TVBExpr& e, const TVBProcedure& proc, TVBObject* me, TVBFrame& f) {
  TVBFrame frame;
  // Comes before the arguments, so a wrong number of them fails before any is evaluated. They are
  // then evaluated in f, the caller's frame.
  EnterFrame(frame, proc, me, e.Args.size());
  // Arguments that are no plain variable but may be written (array elements, host names) are
  // copied in and written back after the call.
  std::vector<size_t> copyBack;
  for (size_t i = 0; i < e.Args.size(); ++i) {
    const TVBExpr* a = e.Args[i].get();
    // Script procedures have no optional parameters, so an argument left out raises 450.
    if (!a) throw ScriptError(eWrongArguments, proc.Name);
    // Parentheses around an argument make it a value: after f (x) the caller's x is unchanged even
    // if the parameter is by reference.
    if (!proc.Params[i].ByVal && !a->Paren) {
      if (!a->HasArgs && a->Kind == TVBExprKind::Var) {
        if (Variant* v = Slot(*a, f)) {
          frame.Refs[i] = v;
          continue;
        }
      }
      if (a->Kind == TVBExprKind::Late && !a->HasArgs) {
        // A name not assigned yet is made first, so that the callee can hand a value back through
        // it. Under Option Explicit it is not made, and the Eval below raises 500. A host's name
        // gives null too and is written back after the call.
        if (Variant* v = Ref(*a, f, !FScope.OptionExplicit)) {
          frame.Refs[i] = v;
          continue;
        }
        copyBack.push_back(i);
      } else if (a->Kind == TVBExprKind::Var && a->HasArgs) {
        copyBack.push_back(i);
      }
    }
    frame.Slots[i] = Eval(*a, f);
    if (IsArray(frame.Slots[i])) frame.Slots[i] = CopyArray(frame.Slots[i]);
    // Only values that were copied into the frame are charged; an argument passed by reference
    // takes no new room.
    ChargeStored(frame.Slots[i]);
  }
  // Reached again only if the procedure ends without an error, so a failed call writes nothing
  // back. Variables passed by reference were changed directly and need no such step.
  Variant result = RunFrame(frame);
  for (size_t i : copyBack) {
    const Variant& v = frame.Slots[i];
    // The callee may have put an object into the parameter; it is then written as by Set and not
    // reduced to its default value.
    Assign(*e.Args[i], v, f, IsObject(v));
  }
  return result;
}

namespace {

// The automation object a value holds: 424 for no object, 91 for Nothing.
std::shared_ptr<IDispatch> DispatchOf(const Variant& object, const std::string& name) {
  const Variant& target = object.Deref();
  if (!IsObject(target)) throw ScriptError(eObjectRequired, name);
  auto disp = std::dynamic_pointer_cast<IDispatch>(target.AsInterface());
  if (!disp) throw ScriptError(eObjectVariable, name);
  return disp;
}

// The identifier of a member, through the expression's cache of its last object.
TDispID MemberId(const std::shared_ptr<IDispatch>& disp, const std::string& name, const TVBExpr& e, TDispID knownId) {
  if (knownId != DISPID_UNKNOWN) return knownId;
  auto cached = e.CacheObject.lock();
  // The cache is held weakly: once its object is gone, lock gives null, so a new object that
  // happens to get the same address is not taken for the old one. In a loop over one object the
  // name is looked up once.
  if (cached && cached.get() == static_cast<IInterface*>(disp.get())) return e.CacheId;
  std::vector<TDispID> ids;
  if (Failed(disp->GetIDsOfNames({name}, ids)) || ids.empty() || ids[0] == DISPID_UNKNOWN)
    throw ScriptError(eNoSuchMember, name);
  e.CacheObject = std::static_pointer_cast<IInterface>(disp);
  e.CacheId = ids[0];
  return ids[0];
}

} // namespace

Variant TVBInterpreter::CallObject(const Variant& object, const std::string& name, const TVBExpr& e, TVBFrame& f,
                                   uint16_t flags, TDispID knownId) {
  // Holds the object during the call; script below is only a view of it.
  auto disp = DispatchOf(object, name);
  if (auto* script = dynamic_cast<TVBObject*>(disp.get())) {
    // A script object is called directly, with the script's argument passing.
    const TVBClass& cls = script->Class();
    if (name.empty()) {
      // An empty name asks for the default member, and a class without one raises 438.
      if (!cls.Default) throw ScriptError(eNoSuchMember);
      return CallScript(e, *cls.Default, script, f);
    }
    const std::string lower = LowerCase(name);
    const int32_t field = cls.FindField(lower);
    // Private members are open to code of the same class, judged by the class and not by the
    // object: a method can read a private field of another instance.
    if (field >= 0 && (cls.Fields[static_cast<size_t>(field)].Public || (f.Me && &f.Me->Class() == &cls))) {
      Variant& value = script->Fields()[static_cast<size_t>(field)];
      // With arguments the field's value is indexed, so o.List(2) gives an element of the array in
      // List; o.List and o.List() give the whole value.
      return e.HasArgs && !e.Args.empty() ? Indexed(value, e, f, flags) : value;
    }
    if (TVBProcedure* proc = cls.FindGet(lower); proc && (proc->Public || (f.Me && &f.Me->Class() == &cls)))
      return CallScript(e, *proc, script, f);
    throw ScriptError(eNoSuchMember, name);
  }
  const TDispID id = MemberId(disp, name, e, knownId);
  // Variables go by reference: the object may write them (a var parameter).
  std::vector<Variant> args;
  args.reserve(e.Args.size());
  for (const auto& a : e.Args) {
    if (!a) {
      args.push_back(Variant::Error(DISP_E_PARAMNOTFOUND));
      continue;
    }
    // Looked up without create, so a name with no variable is not made by the call and its value
    // is passed instead. An argument in parentheses is passed as a value too.
    Variant* v = a->Paren ? nullptr : Ref(*a, f, false);
    args.push_back(v ? Variant::ByRef(*v) : Eval(*a, f));
  }
  // Charged as kept, since the object may store the arguments, as a Dictionary does.
  ChargeHanded(args, true);
  Variant result;
  TExcepInfo info;
  const HRESULT hr = DispatchInvoke(*disp, id, flags, std::move(args), &result, &info);
  if (Failed(hr)) RaiseResult(hr, info, name);
  // A reference is replaced by a copy of what it points at, so the script does not hold a pointer
  // into the object's storage.
  return result.IsByRef() ? Variant(result.Deref()) : result;
}

void TVBInterpreter::PutObject(const Variant& object, const std::string& name, const TVBExpr& e, Variant value,
                               TVBFrame& f, bool set, TDispID knownId) {
  auto disp = DispatchOf(object, name);
  if (auto* script = dynamic_cast<TVBObject*>(disp.get())) {
    const TVBClass& cls = script->Class();
    const bool inside = f.Me && &f.Me->Class() == &cls;
    // Put procedures are found by name, so an assignment to the object itself takes the name of
    // the default member.
    const std::string lower = name.empty() && cls.Default ? LowerCase(cls.Default->Name) : LowerCase(name);
    const int32_t field = cls.FindField(lower);
    if (field >= 0 && (cls.Fields[static_cast<size_t>(field)].Public || inside)) {
      Variant& slot = script->Fields()[static_cast<size_t>(field)];
      if (e.HasArgs && !e.Args.empty()) {
        if (!IsArray(slot)) Raise(eTypeMismatch);
        ArrayElement(slot, Indexes(e, f)) = std::move(value);
      } else {
        slot = std::move(value);
      }
      return;
    }
    // set chooses between the two forms of a property, Property Set for objects and Property Let
    // for the other values.
    TVBProcedure* put = cls.FindPut(lower, set);
    if (!put || (!put->Public && !inside)) throw ScriptError(eNoSuchMember, name);
    std::vector<Variant> args;
    for (const auto& a : e.Args) args.push_back(a ? Eval(*a, f) : Variant());
    args.push_back(std::move(value));
    CallProcedure(*put, script, args, false);
    return;
  }
  const TDispID id = MemberId(disp, name, e, knownId);
  std::vector<Variant> args;
  for (const auto& a : e.Args) args.push_back(a ? Eval(*a, f) : Variant::Error(DISP_E_PARAMNOTFOUND));
  args.push_back(std::move(value));
  ChargeHanded(args, true);
  TExcepInfo info;
  // An assignment with Set is told apart by the put-by-reference flag; TVBObject::Invoke reads the
  // same flag to choose the procedure.
  const HRESULT hr = DispatchInvoke(*disp, id, set ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, std::move(args),
                                    nullptr, &info);
  if (Failed(hr)) RaiseResult(hr, info, name);
}

Variant TVBInterpreter::CreateObject(const std::string& progId) {
  if (!FContext.CreateObjectEnabled) throw ScriptError(eCannotCreate, progId);
  std::shared_ptr<IDispatch> object;
  // The script sees 429 in each of these cases: creation switched off, a failure reported as
  // EOleSysError, and a null object. Other exceptions pass on and are translated at the statement.
  try {
    object = CreateOleObject(progId);
  } catch (const EOleSysError&) {
    throw ScriptError(eCannotCreate, progId);
  }
  if (!object) throw ScriptError(eCannotCreate, progId);
  return Variant(std::static_pointer_cast<IInterface>(object));
}

Variant TVBInterpreter::NewObject(const TVBExpr& e) {
  const TVBClass* cls = e.Class;
  // The class was not known when the expression was parsed; it may be declared by a later text, so
  // it is looked up at each New.
  if (!cls) {
    auto it = FScope.Classes.find(LowerCase(e.Name));
    if (it == FScope.Classes.end()) throw ScriptError(eClassNotDefined, e.Name);
    cls = it->second;
  }
  Charge(sizeof(TVBObject) + cls->Fields.size() * sizeof(Variant));
  auto object = std::make_shared<TVBObject>(*cls, *this);
  // Serves only to evaluate the bounds, with the new object as Me and no procedure.
  TVBFrame frame;
  frame.Me = object.get();
  for (size_t i = 0; i < cls->Fields.size(); ++i) {
    const TVBField& field = cls->Fields[i];
    // Fields without bounds keep the initial value they got with the object.
    if (field.Bounds.empty()) continue;
    std::vector<int32_t> bounds;
    for (const auto& b : field.Bounds) bounds.push_back(ToLong(Eval(*b, frame)));
    Charge(ArrayBytes(bounds));
    object->Fields()[i] = MakeArray(bounds);
  }
  // Runs last, when the array fields exist. If it raises an error, the object is released on the
  // way out, and its destructor runs Class_Terminate where the class has one.
  if (cls->Initialize) {
    std::vector<Variant> none;
    CallProcedure(*cls->Initialize, object.get(), none, false);
  }
  return Variant(std::static_pointer_cast<IInterface>(object));
}

// ---- Script objects ----------------------------------------------------------------------------------

TVBObject::TVBObject(const TVBClass& cls, TVBInterpreter& owner)
    : FClass(cls), FOwner(&owner), FAlive(owner.FAlive), FFields(cls.Fields.size()) {}

TVBObject::~TVBObject() {
  // FAlive expires when the interpreter begins to go; from then on FOwner must not be followed.
  if (!FClass.Terminate || FTerminated || FAlive.expired()) return;
  // Class_Terminate runs on a stand-in that holds the fields: this object is already going.
  try {
    // Held by a shared_ptr, so that Me works in Class_Terminate; for the object being destroyed it
    // can no longer be had.
    auto stand = std::make_shared<TVBObject>(FClass, *FOwner);
    stand->FFields = std::move(FFields);
    stand->FTerminated = true;
    std::vector<Variant> none;
    FOwner->CallProcedure(*FClass.Terminate, stand.get(), none, false);
  } catch (...) {
    // An error in Class_Terminate has nowhere to go.
  }
}

namespace {
// The class name of a script object, as TypeName asks for it.
class TVBClassType : public ITypeInfo {
public:
  explicit TVBClassType(std::string name) : FName(std::move(name)) {}
  std::string GetName() const override { return FName; }
  const TClassInfo* GetClassAddress() const override { return nullptr; }
  bool GetIsClass() const override { return true; }
  std::string ToString() const override { return FName; }

private:
  std::string FName;
};
} // namespace

HRESULT TVBObject::GetTypeInfo(unsigned index, std::shared_ptr<IInterface>& info) {
  // One type description is offered, at index 0, and none once the interpreter is gone.
  if (index != 0 || FAlive.expired()) return E_NOTIMPL;
  info = std::make_shared<TVBClassType>(FClass.Name);
  return S_OK;
}

// Identifiers: fields from 1, members after them.
HRESULT TVBObject::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  // Only the first name is resolved. Further ones would be the names of arguments, which are not
  // supported: ids[0] may be filled in, yet the result is DISP_E_UNKNOWNNAME.
  ids.assign(names.size(), DISPID_UNKNOWN);
  if (names.empty() || FAlive.expired()) return DISP_E_UNKNOWNNAME;
  const std::string lower = LowerCase(names[0]);
  const int32_t field = FClass.FindField(lower);
  if (field >= 0 && FClass.Fields[static_cast<size_t>(field)].Public) {
    ids[0] = field + 1;
    return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  for (size_t i = 0; i < FClass.Members.size(); ++i)
    if (FClass.Members[i]->Public && LowerCase(FClass.Members[i]->Name) == lower) {
      // With two fields the first member has identifier 3. 0 is left free because it is
      // DISPID_VALUE, the default member. A property's procedures share one name, so the first
      // public one gives the identifier, and Invoke finds the matching put procedure by name.
      ids[0] = static_cast<TDispID>(FClass.Fields.size() + 1 + i);
      return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  return DISP_E_UNKNOWNNAME;
}

TDispMemberKind TVBObject::GetMemberKind(TDispID id) {
  if (id >= 1 && static_cast<size_t>(id) <= FClass.Fields.size()) return TDispMemberKind::dmkProperty;
  // An identifier below 1 wraps round to a huge number here; the test of id in the next line turns
  // it down.
  const size_t member = static_cast<size_t>(id) - FClass.Fields.size() - 1;
  if (id < 1 || member >= FClass.Members.size()) return TDispMemberKind::dmkUnknown;
  const TVBProcedure& p = *FClass.Members[member];
  if (p.Kind == TVBProcKind::Sub || p.Kind == TVBProcKind::Function) return TDispMemberKind::dmkMethod;
  return p.Params.empty() ? TDispMemberKind::dmkProperty : TDispMemberKind::dmkIndexedProperty;
}

HRESULT TVBObject::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) {
  if (FAlive.expired()) return E_UNEXPECTED;
  const TInvokePath path = InvokePathOf(flags);
  if (path == TInvokePath::ipNone) return DISP_E_MEMBERNOTFOUND;
  try {
    const TVBProcedure* member = nullptr;
    int32_t field = -1;
    if (id == DISPID_VALUE) {
      member = FClass.Default;
      if (!member) return DISP_E_MEMBERNOTFOUND;
    } else if (id >= 1 && static_cast<size_t>(id) <= FClass.Fields.size()) {
      // Reverses the numbering of GetIDsOfNames: identifier 1 is field 0.
      field = id - 1;
    } else {
      const size_t index = static_cast<size_t>(id) - FClass.Fields.size() - 1;
      if (id < 1 || index >= FClass.Members.size()) return DISP_E_MEMBERNOTFOUND;
      member = FClass.Members[index].get();
    }
    if (field >= 0) {
      Variant& slot = FFields[static_cast<size_t>(field)];
      if (path == TInvokePath::ipPut) {
        if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
        // Automation passes arguments last first, so the value to store is at index 0. It is
        // dereferenced, because a reference to the caller's variable must not remain in the field.
        slot = params.Args[0].Deref();
      } else if (result) {
        *result = slot;
      }
      return S_OK;
    }
    if (path == TInvokePath::ipPut) {
      const bool set = (flags & DISPATCH_PROPERTYPUTREF) != 0;
      // The identifier may belong to the Property Get; the put procedure is found by the name they
      // share.
      member = FClass.FindPut(LowerCase(member->Name), set);
      if (!member || params.Args.empty()) return DISP_E_MEMBERNOTFOUND;
      std::vector<Variant> args = PutIndexArgs(params);
      args.push_back(params.Args[0].Deref());
      FOwner->CallProcedure(*member, this, args, false);
      return S_OK;
    }
    std::vector<Variant> args = SourceOrderArgs(params);
    // Checked before the call so that the caller gets the automation code for a wrong count and
    // not a script error.
    if (args.size() != member->Params.size()) return DISP_E_BADPARAMCOUNT;
    // args serves as the storage of the by-reference parameters; the next line hands the changed
    // values on to the caller's variables.
    Variant value = FOwner->CallProcedure(*member, this, args, true);
    WriteBackByRefArgs(params, args);
    if (result) *result = std::move(value);
    return S_OK;
  } catch (const EVBRuntimeError& e) {
    // Errors leave as a result code with the details in info. TVBAbort is no Exception, so it
    // passes all these handlers and still ends the run.
    return FillScriptError(info, e.Number(), e.Message(), e.Source());
  } catch (const EVBScriptError& e) {
    return FillScriptError(info, e.Number(), e.Message(), kRuntimeErrorSource);
  } catch (const Exception& e) {
    FillExcepInfo(info, e);
    return DISP_E_EXCEPTION;
  }
}

// ---- Err --------------------------------------------------------------------------------------------

namespace {
// The values are also the positions in the names table of GetIDsOfNames, so both must keep the
// same order. Number has 0, which is DISPID_VALUE, and is therefore the default member: If Err
// Then tests the number.
enum TErrMember : TDispID { errNumber = 0, errDescription = 1, errSource = 2, errClear = 3, errRaise = 4, errHelpFile = 5,
                            errHelpContext = 6 };
}

HRESULT TVBErrObject::GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) {
  static const char* const members[] = {"Number", "Description", "Source", "Clear", "Raise", "HelpFile", "HelpContext"};
  ids.assign(names.size(), DISPID_UNKNOWN);
  if (names.empty()) return DISP_E_UNKNOWNNAME;
  for (TDispID i = 0; i < 7; ++i)
    if (SameText(names[0], members[i])) {
      ids[0] = i;
      // As with script objects, names of arguments after the member's name are not supported.
      return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  return DISP_E_UNKNOWNNAME;
}

TDispMemberKind TVBErrObject::GetMemberKind(TDispID id) {
  return id == errClear || id == errRaise ? TDispMemberKind::dmkMethod : TDispMemberKind::dmkProperty;
}

HRESULT TVBErrObject::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) {
  const TInvokePath path = InvokePathOf(flags);
  if (path == TInvokePath::ipNone) return DISP_E_MEMBERNOTFOUND;
  return GuardedInvoke(info, [&]() -> HRESULT {
    if (path == TInvokePath::ipPut) {
      if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
      const Variant& v = params.Args[0].Deref();
      switch (id) {
        case errNumber: Number = ToLong(v); return S_OK;
        case errDescription: Description = ToText(v); return S_OK;
        case errSource: Source = ToText(v); return S_OK;
        case errHelpFile: HelpFile = ToText(v); return S_OK;
        case errHelpContext: HelpContext = ToLong(v); return S_OK;
        // Clear and Raise are methods and cannot be assigned to.
        default: return DISP_E_MEMBERNOTFOUND;
      }
    }
    const std::vector<Variant> args = SourceOrderArgs(params);
    Variant value;
    switch (id) {
      case errNumber: value = Variant(static_cast<int>(Number)); break;
      case errDescription: value = Variant(Description); break;
      case errSource: value = Variant(Source); break;
      case errHelpFile: value = Variant(HelpFile); break;
      case errHelpContext: value = Variant(static_cast<int>(HelpContext)); break;
      case errClear: Clear(); break;
      case errRaise: {
        if (args.empty() || args.size() > 5) return DISP_E_BADPARAMCOUNT;
        // An argument left out in the middle arrives as a varError value: Err.Raise 5, , "t" gets
        // the default source and the description t.
        auto given = [&](size_t i) { return i < args.size() && args[i].VarType() != varError; };
        const int32_t number = ToLong(args[0]);
        std::string source = given(1) ? ToText(args[1]) : std::string(kRuntimeErrorSource);
        std::string description = given(2) ? ToText(args[2]) : ErrorText(number);
        // Err itself is not changed here. The failure goes back to the call, RaiseResult throws it
        // in the calling script, and ExecBlock fills Err if Resume Next is on there.
        return FillScriptError(info, number, description, source);
      }
      default: return DISP_E_MEMBERNOTFOUND;
    }
    if (result) *result = value;
    return S_OK;
  });
}

} // namespace Orvel::VBScript
