/*
 * Runs JavaScript texts in a Duktape realm for a script host. InitNew opens a fresh realm; texts
 * parsed before the start wait in FPending until Start runs them, later ones run at once, and both
 * go through Execute. CallRoutine calls one global function of the script. A failing text or call
 * ends in ReportError, which hands a TDukScriptError to the site. The methods share the realm's
 * value stack, so each push needs its pop on every way out. Start sets FReusable and FWriteFree,
 * on which StateUnchanged builds its answer.
 */
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.JavaScript.h"

#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeInternals.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeValues.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

const TGUID CLSID_OrvelJavaScript = StringToGUID("{6F1B8C2E-3A54-4E0B-9D7A-2C5E8F40B1A7}");

// A syntax error, as engines of this kind report it.
constexpr HRESULT OLESCRIPT_E_SYNTAX = static_cast<HRESULT>(0x80020101u);

namespace {

constexpr const char* kDocumentName = "Orvel";
// What a script sees when the class registry has no class of the name (its error number as a
// script engine reports it: facility of the script runtime, code 429).
constexpr const char* kCannotCreateObject = "ActiveX component can't create object";
constexpr int32_t kCannotCreateObjectNumber = static_cast<int32_t>(0x800A01ADu);

// The line of the text at `line` (from 0), for error reports.
std::string LineOf(const std::string& code, uint32_t line) {
  size_t start = 0;
  for (uint32_t i = 0; i < line && start != std::string::npos; ++i) {
    start = code.find('\n', start);
    if (start != std::string::npos) ++start;
  }
  if (start == std::string::npos || start > code.size()) return {};
  size_t end = code.find('\n', start);
  std::string text = code.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

} // namespace

void RegisterJavaScriptEngineClass() {
  static const bool done = [] {
    auto factory = [] { return std::static_pointer_cast<IInterface>(std::make_shared<TDukActiveScript>()); };
    TComClassRegistry::Register(CLSID_OrvelJavaScript, "JavaScript", factory);
    // The older name of the language reaches the same engine.
    TComClassRegistry::Register(StringToGUID("{6F1B8C2E-3A54-4E0B-9D7A-2C5E8F40B1A8}"), "JScript", factory);
    return true;
  }();
  (void)done;
}

TDukScriptError::~TDukScriptError() = default;

HRESULT TDukScriptError::GetExceptionInfo(TExcepInfo& info) {
  info = TExcepInfo{};
  info.Description = FDescription;
  // An interrupt is no error of the script: its text stands alone, with no position.
  if (!FInterrupted) info.Source = FCompile ? "JavaScript compilation error" : "JavaScript runtime error";
  info.scode = DISP_E_EXCEPTION;
  return S_OK;
}

HRESULT TDukScriptError::GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& charPosition) {
  sourceContext = FContext;
  line = FInterrupted ? static_cast<uint32_t>(-1) : FLine;
  charPosition = -1;
  return S_OK;
}

HRESULT TDukScriptError::GetSourceLineText(std::string& text) {
  text = FLineText;
  return S_OK;
}

namespace {

// new ActiveXObject(progId): an object of the class registry, as a script object.
duk_ret_t NewActiveXObject(duk_context* ctx) {
  const std::string progId = Duk::TextAt(ctx, 0);
  std::shared_ptr<IDispatch> object;
  try {
    object = CreateOleObject(progId);
  } catch (const Exception&) {
    (void)duk_push_error_object(ctx, DUK_ERR_ERROR, "%s", kCannotCreateObject);
    // The number goes on top of the error object, hence index -2: it becomes a property that a
    // script can read in its catch block.
    duk_push_int(ctx, kCannotCreateObjectNumber);
    duk_put_prop_string(ctx, -2, "number");
    return duk_throw(ctx);
  }
  Duk::PushDispatch(ctx, object);
  return 1;
}

void AddHostBuiltIns(duk_context* ctx) {
  // Expects the object that receives the built-ins on top of the stack. With a fixed count of 1
  // the engine passes undefined for a missing argument, so NewActiveXObject can read index 0 in
  // any call.
  duk_push_c_function(ctx, NewActiveXObject, 1);
  duk_put_prop_string(ctx, -2, "ActiveXObject");
}

} // namespace

// FRealm is the first field declared, so FLastItem and the other fields after it are not yet
// initialised while it is built: nothing may ask this object for names before the constructor is
// done.
TDukActiveScript::TDukActiveScript() : FRealm(this, AddHostBuiltIns) {}
TDukActiveScript::~TDukActiveScript() = default;

HRESULT TDukActiveScript::InitNew() {
  FReusable = false;
  FRealm.Heap().SetMemoryLimit(ScriptMemoryLimit());
  FRealm.Open();
  InitShell();
  return S_OK;
}

HRESULT TDukActiveScript::Start(TScriptState state) {
  // The session is made before the queued texts run, so that breakpoints set earlier already hold
  // for them.
  if (FDebugApplication && !FDebug) {
    FDebug = std::make_unique<TDukDebugSession>(FRealm.Context(), FDebugApplication, FDebugDocument, kDocumentName);
    FDebug->SetBreakPoints(FBreakLines);
  }
  // State and queue are settled before anything runs: a text parsed from within a running one is
  // then executed at once and does not touch the list being walked.
  FState = state;
  auto pending = std::move(FPending);
  FPending.clear();
  bool declaring = !pending.empty() && !FDebug;
  // A trait counts only when all texts have it. If one text has both flags and the next just
  // ORVEL_DUK_CODE_ONLY_DECLARES, the AND keeps that one: reusable, but not write-free. `own`
  // starts at 0, so a text whose traits were not filled in clears both.
  uint32_t traits = ORVEL_DUK_CODE_ONLY_DECLARES | ORVEL_DUK_CODE_WRITE_FREE;
  for (const auto& p : pending) {
    uint32_t own = 0;
    if (Failed(Execute(p.Code, p.Context, p.StartingLine, false, false, nullptr, nullptr, &own))) declaring = false;
    traits &= own;
  }
  FReusable = declaring && (traits & ORVEL_DUK_CODE_ONLY_DECLARES) && FRealm.RecordGlobals();
  FWriteFree = FReusable && (traits & ORVEL_DUK_CODE_WRITE_FREE);
  return S_OK;
}

HRESULT TDukActiveScript::Close() {
  FReusable = false;
  FDebug.reset();
  CloseShell();
  return S_OK;
}

HRESULT TDukActiveScript::InterruptScriptThread(uint32_t, const TExcepInfo&, uint32_t) {
  // The flag is set before the heap is told to stop, so that ReportError, reached through the
  // failing call, finds it and reports an interrupt.
  FInterrupted = true;
  FRealm.Heap().Interrupt();
  return S_OK;
}

HRESULT TDukActiveScript::ParseScriptText(const std::string& code, const std::string&, uint32_t sourceContext,
                                          uint32_t startingLine, uint32_t flags, Variant* result, TExcepInfo* info) {
  if (result) *result = Variant();
  const bool expression = (flags & SCRIPTTEXT_ISEXPRESSION) != 0;
  if (Unready()) return E_UNEXPECTED;
  if (FState == SCRIPTSTATE_INITIALIZED) {
    if (expression) return Execute(code, sourceContext, startingLine, true, true, nullptr, info);
    // S_OK says only that the text is queued; a syntax error in it shows in Start and reaches the
    // host through the site.
    FPending.push_back(TPending{code, sourceContext, startingLine});
    return S_OK;
  }
  // Text run in the started script may have done anything: only the full check tells.
  FWriteFree = false;
  return Execute(code, sourceContext, startingLine, expression, false, result, info);
}

// The argument asks for the full check unless the script is write-free. FInterrupted stays set
// until the next text or call begins, so until then the answer is false.
bool TDukActiveScript::StateUnchanged() { return FReusable && !FInterrupted && FRealm.GlobalsUnchanged(!FWriteFree); }

HRESULT TDukActiveScript::SetBreakPoints(const std::vector<int>& lines) {
  FBreakLines = lines;
  if (FDebug) FDebug->SetBreakPoints(lines);
  return S_OK;
}

bool TDukActiveScript::HasName(std::string_view name) {
  std::string text(name);
  size_t index = 0;
  TDispID id = DISPID_UNKNOWN;
  if (!FindItemName(text, index, id)) return false;
  FLastName = std::move(text);
  FLastItem = index;
  FLastId = id;
  return true;
}

bool TDukActiveScript::GetName(duk_context* ctx, std::string_view name) {
  // ItemsChanged sets FLastItem to the largest size_t, so the range test forces a new look-up and
  // no index remembered from the old list is used.
  if ((FLastItem >= FItems.size() || FLastName != name) && !HasName(name)) return false;
  TItem& item = FItems[FLastItem];
  if (FLastId == DISPID_UNKNOWN) Duk::PushDispatch(ctx, item.Object);
  else Duk::PushMember(ctx, item.Object, FLastId);
  return true;
}

bool TDukActiveScript::SetName(duk_context* ctx, std::string_view name, duk_idx_t valueIndex) {
  if ((FLastItem >= FItems.size() || FLastName != name) && !HasName(name)) return false;
  if (FLastId == DISPID_UNKNOWN) return false; // an item's own name: the script shadows it
  Duk::PutMember(ctx, *FItems[FLastItem].Object, FLastId, valueIndex);
  return true;
}

bool TDukActiveScript::HasRoutine(const std::string& name) {
  duk_context* ctx = FRealm.Context();
  if (!FRealm.PushScriptGlobal(name)) return false;
  const bool function = duk_is_function(ctx, -1);
  duk_pop(ctx);
  return function;
}

HRESULT TDukActiveScript::CallRoutine(const std::string& name, std::vector<Variant>& args, Variant* result,
                                      TExcepInfo* info) {
  duk_context* ctx = FRealm.Context();
  if (!FRealm.PushScriptGlobal(name)) return DISP_E_MEMBERNOTFOUND;
  FInterrupted = false;
  FRealm.Heap().ClearInterrupt();
  if (FSite) FSite->OnEnterScript(); // after the clear: the site puts back an interrupt kept for the run
  for (const auto& a : args) Duk::PushVariant(ctx, a);
  HRESULT hr = S_OK;
  // The call takes the function and its arguments off the stack and leaves one value, the result
  // or the error; the one pop below serves both.
  if (duk_pcall(ctx, static_cast<duk_idx_t>(args.size())) != 0) {
    FReusable = false; // a call that failed half-way is no call to build on
    hr = ReportError(0, 0, "", info);
  } else if (result) {
    *result = Duk::VariantAt(ctx, -1);
  }
  duk_pop(ctx);
  // An interrupt that came too late to stop this call must not hit the next one.
  FRealm.Heap().ClearInterrupt();
  if (FSite) FSite->OnLeaveScript();
  return hr;
}

HRESULT TDukActiveScript::Execute(const std::string& code, uint32_t sourceContext, uint32_t startingLine, bool expression,
                                  bool compileOnly, Variant* result, TExcepInfo* info, uint32_t* traits) {
  duk_context* ctx = FRealm.Context();
  FInterrupted = false;
  FRealm.Heap().ClearInterrupt();
  // Leaves the compiled function on the stack, or the error when it fails. Nothing of the script
  // has run yet, so both early returns below pop that value without telling the site of an entry.
  if (FRealm.Heap().CompileCached(ctx, code, kDocumentName, expression, traits) != 0) {
    const HRESULT hr = ReportError(sourceContext, startingLine, code, info, true);
    duk_pop(ctx);
    return hr == DISP_E_EXCEPTION ? OLESCRIPT_E_SYNTAX : hr;
  }
  if (compileOnly) {
    duk_pop(ctx);
    return S_OK;
  }
  if (FSite) FSite->OnEnterScript();
  HRESULT hr = S_OK;
  if (duk_pcall(ctx, 0) != 0) hr = ReportError(sourceContext, startingLine, code, info);
  else if (result) *result = Duk::VariantAt(ctx, -1);
  duk_pop(ctx);
  FRealm.Heap().ClearInterrupt();
  if (FSite) FSite->OnLeaveScript();
  return hr;
}

HRESULT TDukActiveScript::ReportError(uint32_t sourceContext, uint32_t startingLine, const std::string& code,
                                      TExcepInfo* info, bool compile) {
  duk_context* ctx = FRealm.Context();
  std::string message;
  uint32_t line = 0;
  if (FInterrupted) {
    message = kScriptInterrupted;
  } else {
    if (duk_is_error(ctx, -1)) {
      duk_get_prop_string(ctx, -1, "message");
      message = Duk::TextAt(ctx, -1);
      duk_pop(ctx);
      duk_get_prop_string(ctx, -1, "lineNumber");
      const int lineNumber = duk_get_int_default(ctx, -1, 0);
      duk_pop(ctx);
      if (lineNumber > 0) line = static_cast<uint32_t>(lineNumber - 1);
    } else {
      message = Duk::TextAt(ctx, -1);
    }
  }
  line += startingLine;
  auto error = std::make_shared<TDukScriptError>(message, line, sourceContext, LineOf(code, line - startingLine), compile,
                                                 FInterrupted.load());
  if (FSite) FSite->OnScriptError(error);
  if (info) error->GetExceptionInfo(*info);
  return DISP_E_EXCEPTION;
}

} // namespace Orvel
