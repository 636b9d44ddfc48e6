/*
 * Runs VBScript behind an active scripting engine: it queues texts until the start, runs them in
 * order, evaluates expressions, calls routines and reports errors to the host's site. Script code
 * runs inside Guarded, which turns exceptions into result codes and passes them to ReportError.
 * The interpreter asks back through FindName for names of the host, with hits and misses cached.
 * Start, ParseScriptText and CallRoutine share an order of steps: clear the interrupt, enter the
 * site, forget the misses, run, leave the site. InitNew and Close replace the interpreter and with
 * it the state of the script.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.ActiveScript.h"

#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Namespace.h"

namespace Orvel {

const TGUID CLSID_OrvelVBScript = StringToGUID("{3C9E2A71-84D6-4F1B-B0E5-7A2D91C6F43E}");

// A syntax error, as engines of this kind report it.
constexpr HRESULT OLESCRIPT_E_SYNTAX = static_cast<HRESULT>(0x80020101u);

using namespace VBScript;

namespace {

// The line of the text at `line` (from 1), for error reports.
std::string LineOf(const std::string& code, int line) {
  size_t start = 0;
  for (int i = 1; i < line && start != std::string::npos; ++i) {
    start = code.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (line < 1 || start == std::string::npos || start > code.size()) return {};
  size_t end = code.find('\n', start);
  std::string text = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

} // namespace

void RegisterVBScriptEngineClass() {
  // The static initializer runs once even when several threads arrive together, so repeated calls
  // do not register the class again. Each object made through the class is an engine of its own.
  static const bool done = [] {
    TComClassRegistry::Register(CLSID_OrvelVBScript, "VBScript",
                                [] { return std::static_pointer_cast<IInterface>(std::make_shared<TVBActiveScript>()); });
    return true;
  }();
  (void)done;
}

TVBScriptError::~TVBScriptError() = default;

HRESULT TVBScriptError::GetExceptionInfo(TExcepInfo& info) {
  // Reset first, so that no field of an earlier error survives in the caller's structure.
  info = TExcepInfo{};
  info.Description = FDescription;
  // An interrupt is no error of the script: its text stands alone, with no position.
  if (!FInterrupted) info.Source = FSource;
  info.scode = Orvel::ScriptErrorCode(FNumber);
  return S_OK;
}

HRESULT TVBScriptError::GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& charPosition) {
  sourceContext = FContext;
  // In the unsigned field -1 reads as 4294967295, which no real line reaches.
  line = FInterrupted ? static_cast<uint32_t>(-1) : FLine;
  charPosition = FInterrupted ? -1 : FColumn;
  return S_OK;
}

HRESULT TVBScriptError::GetSourceLineText(std::string& text) {
  text = FLineText;
  return S_OK;
}

TVBActiveScript::TVBActiveScript() { NewInterpreter(); }

// Needed when the interpreter is replaced; before a run, dropping the misses is enough.
void TVBActiveScript::ForgetNames() {
  FNameCache.clear();
  ForgetMisses();
}

// A name the host did not know may be one now.
void TVBActiveScript::ForgetMisses() {
  FMisses.clear();
  // The stamp rises each time the misses go, so an unchanged stamp means that a name not found
  // before still counts as not found.
  ++FStamp;
}
TVBActiveScript::~TVBActiveScript() = default;

// The settings belong to the interpreter object, so the resolver and the memory limit are set
// again each time. The line hook is not: a fresh interpreter has none until InstallLineHook runs.
void TVBActiveScript::NewInterpreter() {
  FInterpreter = std::make_shared<TVBInterpreter>();
  FInterpreter->SetNameResolver(this);
  FInterpreter->SetMemoryLimit(ScriptMemoryLimit());
  ForgetNames();
}

HRESULT TVBActiveScript::InitNew() {
  FReusable = false;
  NewInterpreter();
  InitShell();
  FBreaks = 0;
  return S_OK;
}

HRESULT TVBActiveScript::Start(TScriptState state) {
  InstallLineHook();
  // Set before the texts run, because ParseScriptText queues a text only in the initialized state.
  FState = state;
  // The texts parsed before the start run now, in order; one that fails ends the start there.
  auto pending = std::move(FPending);
  // A moved-from vector has no promised content, so it is emptied explicitly.
  FPending.clear();
  FInterpreter->ClearInterrupt();
  if (FSite) FSite->OnEnterScript(); // after the clear: the site puts back an interrupt kept for the run
  ForgetMisses();
  bool ran = !pending.empty();
  for (const auto& p : pending)
    if (Failed(Guarded(p.Context, p.StartingLine, p.Code, nullptr, [&] { FInterpreter->RunNext(); }))) {
      ran = false;
      break;
    }
  // After a failure the texts behind the failed one are still queued in the interpreter; they are
  // dropped and do not run later.
  FInterpreter->DropPending();
  // A start counts as reusable only if there was at least one text, all of them ran, no debugger
  // is attached and the script merely declares things. Only then is the state marked, for
  // StateUnchanged to compare with later.
  FReusable = ran && !FDebugApplication && FInterpreter->OnlyDeclares();
  if (FReusable) FInterpreter->MarkState();
  if (FSite) FSite->OnLeaveScript();
  return S_OK;
}

HRESULT TVBActiveScript::Close() {
  FReusable = false;
  CloseShell();
  // The script's objects and variables go now; a host that keeps one of its objects finds it dead.
  NewInterpreter();
  return S_OK;
}

HRESULT TVBActiveScript::InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) {
  // The arguments are ignored: the interrupt goes to the interpreter as a whole, not to a given
  // thread.
  FInterpreter->Interrupt();
  return S_OK;
}

template <class F>
HRESULT TVBActiveScript::Guarded(uint32_t sourceContext, uint32_t startingLine, const std::string& code, TExcepInfo* info,
                                 F&& body) {
  // The handlers differ in what the host gets: a compile error returns OLESCRIPT_E_SYNTAX, the
  // others return DISP_E_EXCEPTION from ReportError. Exceptions not derived from these types pass
  // through.
  try {
    body();
    return S_OK;
  } catch (const EVBCompileError& e) {
    ReportError(e.Number(), e.Message(), kCompileErrorSource, e.Line(), e.Column(), false, sourceContext, startingLine,
                code, info);
    return OLESCRIPT_E_SYNTAX;
  } catch (const EVBRuntimeError& e) {
    return ReportError(e.Number(), e.Message(), e.Source(), e.Line(), e.Column(), e.Interrupted(), sourceContext,
                       startingLine, code, info);
  } catch (const Exception& e) {
    // Such an error carries no script position. ReportError turns the zeros into the starting line
    // and a column of -1.
    return ReportError(440, e.Message(), kRuntimeErrorSource, 0, 0, false, sourceContext, startingLine, code, info);
  }
}

HRESULT TVBActiveScript::ParseScriptText(const std::string& code, const std::string&, uint32_t sourceContext,
                                         uint32_t startingLine, uint32_t flags, Variant* result, TExcepInfo* info) {
  // Cleared first, so the host reads Empty after a failure and after an expression that was only
  // checked.
  if (result) *result = Variant();
  const bool expression = (flags & SCRIPTTEXT_ISEXPRESSION) != 0;
  if (Unready()) return E_UNEXPECTED;
  if (FState == SCRIPTSTATE_INITIALIZED) {
    // Before the start an expression is only checked and not evaluated, so `result` stays Empty.
    if (expression) return Guarded(sourceContext, startingLine, code, info, [&] { FInterpreter->Check(code); });
    const HRESULT hr = Guarded(sourceContext, startingLine, code, info, [&] { FInterpreter->Add(code); });
    // Queued only when Add accepted the text, because Start calls RunNext once for each entry and
    // relies on both queues matching. The context and line are kept so that an error at run time
    // is reported at the right place.
    if (Succeeded(hr)) FPending.push_back(TPending{code, sourceContext, startingLine});
    return hr;
  }
  // A statement run in the started script is a text of its own: only a new start tells again.
  if (!expression) FReusable = false;
  FInterpreter->ClearInterrupt();
  if (FSite) FSite->OnEnterScript();
  ForgetMisses();
  const HRESULT hr = Guarded(sourceContext, startingLine, code, info, [&] {
    if (expression) {
      Variant value = FInterpreter->Evaluate(code);
      if (result) *result = std::move(value);
    } else {
      FInterpreter->Execute(code);
    }
  });
  if (FSite) FSite->OnLeaveScript();
  return hr;
}

HRESULT TVBActiveScript::SetBreakPoints(const std::vector<int>& lines) {
  FBreakLines = lines;
  // Before the start it is enough to keep the lines, as Start installs the hook itself.
  if (FState == SCRIPTSTATE_STARTED || FState == SCRIPTSTATE_CONNECTED) InstallLineHook();
  return S_OK;
}

void TVBActiveScript::InstallLineHook() {
  if (!FDebugApplication || FBreakLines.empty()) {
    // Also removes a hook set earlier, when the last breakpoint goes.
    FInterpreter->SetLineHook(nullptr, {});
    return;
  }
  // At each break the debug application is told (and through it the connected debugger), and
  // the script waits for its word.
  std::weak_ptr<IDebugApplication> application = FDebugApplication;
  std::weak_ptr<IDebugDocumentHelper> document = FDebugDocument;
  FInterpreter->SetLineHook(
      [this, application, document](int line) {
        // The hook holds weak references, so it does not keep the debug application alive. Once
        // that is gone the script runs on as if there were no breakpoint.
        auto app = application.lock();
        if (!app) return TVBInterpreter::TStep::Continue;
        ++FBreaks;
        auto thread = std::make_shared<TOrvelDebugThread>(app, document.lock(), line);
        switch (app->HandleBreakPoint(thread, BREAKREASON_BREAKPOINT, "")) {
          case BREAKRESUMEACTION_ABORT: return TVBInterpreter::TStep::Abort;
          case BREAKRESUMEACTION_STEP_INTO: return TVBInterpreter::TStep::StepInto;
          case BREAKRESUMEACTION_STEP_OVER: return TVBInterpreter::TStep::StepOver;
          case BREAKRESUMEACTION_STEP_OUT: return TVBInterpreter::TStep::StepOut;
          // Any other answer, including a plain continue, lets the script run to the next
          // breakpoint.
          default: return TVBInterpreter::TStep::Continue;
        }
      },
      FBreakLines);
}

bool TVBActiveScript::FindName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id) {
  // Names are matched without regard to case, so "Foo" and "FOO" share one entry.
  const std::string key = LowerCase(name);
  // The cache holds an index into FItems, not the object. An index past the end, or an item
  // without an object, falls through to the full lookup.
  if (auto it = FNameCache.find(key); it != FNameCache.end() && it->second.first < FItems.size()) {
    object = FItems[it->second.first].Object;
    id = it->second.second;
    if (object) return true;
  }
  // Called for its side effect before the misses are consulted: if the variable names changed
  // since, the misses are dropped and the name is looked up afresh.
  NamesStamp();
  if (FMisses.count(key)) return false;
  size_t index = 0;
  if (FindItemName(name, index, id)) {
    object = FItems[index].Object;
    FNameCache[key] = {index, id};
    return true;
  }
  FMisses.insert(key);
  return false;
}

uint64_t TVBActiveScript::NamesStamp() {
  if (const uint64_t generation = VariableNamesGeneration(); generation != FMissGeneration) {
    FMissGeneration = generation;
    ForgetMisses();
  }
  return FStamp;
}

// FReusable is tested first because the state was marked only if Start set it.
bool TVBActiveScript::StateUnchanged() { return FReusable && FInterpreter->StateAsMarked(); }

bool TVBActiveScript::HasRoutine(const std::string& name) { return FInterpreter->HasRoutine(name); }

bool TVBActiveScript::SameName(std::string_view a, std::string_view b) const { return SameText(a, b); }

HRESULT TVBActiveScript::CallRoutine(const std::string& name, std::vector<Variant>& args, Variant* result,
                                     TExcepInfo* info) {
  // Tested before anything else, so a missing routine neither clears an interrupt nor tells the
  // site of a run.
  if (!FInterpreter->HasRoutine(name)) return DISP_E_MEMBERNOTFOUND;
  FInterpreter->ClearInterrupt();
  if (FSite) FSite->OnEnterScript();
  ForgetMisses();
  // The interpreter stays alive through the call even when the host closes the engine in it.
  auto interpreter = FInterpreter;
  const HRESULT hr = Guarded(0, 0, "", info, [&] {
    Variant value = interpreter->CallRoutine(name, args);
    if (result) *result = std::move(value);
  });
  if (Failed(hr)) FReusable = false; // a call that failed half-way is no call to build on
  if (FSite) FSite->OnLeaveScript();
  return hr;
}

HRESULT TVBActiveScript::ReportError(int32_t number, const std::string& description, const std::string& source,
                                     int line, int column, bool interrupted, uint32_t sourceContext,
                                     uint32_t startingLine, const std::string& code, TExcepInfo* info) {
  const uint32_t hostLine = startingLine + static_cast<uint32_t>(line > 0 ? line - 1 : 0);
  // The column changes from a count from 1 to one from 0: 5 becomes 4, and an unknown 0 becomes
  // -1. LineOf gets the line within the text, not the host's line, since it searches `code`.
  auto error = std::make_shared<TVBScriptError>(number, interrupted ? std::string(kScriptInterrupted) : description,
                                                source, hostLine, column > 0 ? column - 1 : -1, sourceContext,
                                                LineOf(code, line), interrupted);
  if (FSite) FSite->OnScriptError(error);
  // Filled from the same error object the site was given, so the caller and the site see the same
  // description, source and code.
  if (info) error->GetExceptionInfo(*info);
  return DISP_E_EXCEPTION;
}

} // namespace Orvel
