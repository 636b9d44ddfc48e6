/*
 * Runs script text for an action: parameters and the variable and trigger-file objects go into a
 * collection, shared script text is put before the script's own, and RunScript gets both; changed
 * parameters are copied back after a successful run. Evaluations wrap their expression in a script
 * object and take the same path. FRunText keeps the layout of the joined text for ErrorLocation,
 * and FInterruptLock guards the flags through which an interrupt meets a run. SetAction comes
 * first, because variables, named scripts and log output are reached through the bound action.
 */
#include "Core/Scripting/Orvel.Core.Scripting.ManagedEngine.h"

#include <algorithm>

#include "Core/Scripting/Orvel.Core.ActionScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

namespace {

// Called before a member indexes its arguments, so a short list raises a readable error, such as
// "GetVariable takes 1 argument", instead of being read past its end.
void RequireArgs(int argCount, int wanted, const char* member) {
  if (argCount != wanted)
    throw EArgumentException(std::string(member) + " takes " + std::to_string(wanted) + " argument" + (wanted == 1 ? "" : "s"));
}

Variant AsDispatchValue(const std::shared_ptr<IDispatch>& obj) { return Variant(std::static_pointer_cast<IInterface>(obj), true); }

} // namespace

TKWMethodTableDispatch::~TKWMethodTableDispatch() = default;

// An id is the name's position plus one, matched without regard to case. The case labels in the
// InvokeMethodOrGet methods depend on that order: "GetVariable" is second in its list and so is id
// 2. A name inserted before others shifts their ids, and the labels must move with them.
TDispID TKWMethodTableDispatch::GetIDOfName(const std::string& name) {
  for (size_t i = 0; i < FNames.size(); ++i)
    if (SameText(FNames[i], name)) return static_cast<TDispID>(i + 1);
  return DISPID_UNKNOWN;
}

TDispMemberKind TKWMethodTableDispatch::MemberKind(TDispID) { return TDispMemberKind::dmkMethod; }

// ---- Variables ---------------------------------------------------------------------------------

TKWVariablesPSDispatch::TKWVariablesPSDispatch(std::shared_ptr<IVariableNameSpace> nameSpace)
    : TKWMethodTableDispatch({"SetVariable", "GetVariable", "GetVariableList"}), FVariableNameSpace(std::move(nameSpace)) {}

TKWVariablesPSDispatch::~TKWVariablesPSDispatch() = default;

Variant TKWVariablesPSDispatch::GetVariable(const std::string& name) {
  if (!FVariableNameSpace) throw Exception("No variables outside an action");
  Variant value = FVariableNameSpace->GetVariableValue(name);
  HandOut(FVariableNameSpace->GetVariableType(name), value);
  return value;
}

void TKWVariablesPSDispatch::SetVariable(const std::string& name, const Variant& value) {
  if (!FVariableNameSpace) throw Exception("No variables outside an action");
  FVariableNameSpace->SetVariableValue(name, value);
}

// Every name ends with a line break, the last one too: A and B give "A\r\nB\r\n". Outside an
// action the list is empty, while GetVariable and SetVariable raise.
std::string TKWVariablesPSDispatch::GetVariableList() {
  std::string text;
  if (FVariableNameSpace)
    for (const auto& v : FVariableNameSpace->AllVariables({})) text += v->GetName() + "\r\n";
  return text;
}

bool TKWVariablesPSDispatch::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  switch (id) {
  case 1:
    RequireArgs(argCount, 2, "SetVariable");
    SetVariable(args[0].AsString(), args[1]);
    return true;
  case 2:
    RequireArgs(argCount, 1, "GetVariable");
    result = GetVariable(args[0].AsString());
    return true;
  case 3:
    result = Variant(GetVariableList());
    return true;
  }
  return false;
}

// ---- Trigger files -----------------------------------------------------------------------------

TKWTriggerFilePSDispatch::TKWTriggerFilePSDispatch(std::shared_ptr<IKWTriggerFileInfo> info)
    : TKWMethodTableDispatch({"GetFileName", "GetVersion", "GetAction", "GetUserName", "GetComment", "ToString"}),
      FTriggerFileInfo(std::move(info)) {}
TKWTriggerFilePSDispatch::~TKWTriggerFilePSDispatch() = default;

bool TKWTriggerFilePSDispatch::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) {
  // Needs a non-null info; GetItem below wraps only an entry that it really got.
  const auto& f = *FTriggerFileInfo;
  switch (id) {
  case 1: result = Variant(f.GetFileName()); return true;
  case 2: result = Variant(f.GetVersion()); return true;
  case 3: result = Variant(f.GetAction()); return true;
  case 4: result = Variant(f.GetUserName()); return true;
  case 5: result = Variant(f.GetComment()); return true;
  case 6: result = Variant(f.ToString()); return true;
  }
  return false;
}

TKWTriggerFilesPSDispatch::TKWTriggerFilesPSDispatch(std::shared_ptr<IKWTriggerFiles> triggerFiles)
    : TKWMethodTableDispatch({"GetCount", "GetFileName", "GetTriggerName", "GetItem", "ToString"}),
      FTriggerFiles(std::move(triggerFiles)) {}
TKWTriggerFilesPSDispatch::~TKWTriggerFilesPSDispatch() = default;

bool TKWTriggerFilesPSDispatch::InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) {
  const auto& files = *FTriggerFiles;
  switch (id) {
  case 1: result = Variant(files.GetCount()); return true;
  case 2: result = Variant(files.GetFileName()); return true;
  case 3: result = Variant(files.GetTriggerName()); return true;
  case 4: {
    RequireArgs(argCount, 1, "GetItem");
    const int index = args[0].AsInteger();
    // With three files the indexes 0 to 2 are passed on; 3 or -1 gives the script an empty value
    // instead of an error.
    auto entry = index >= 0 && index < files.GetCount() ? files.GetItem(index) : nullptr;
    result = entry ? AsDispatchValue(std::make_shared<TKWTriggerFilePSDispatch>(entry)) : Variant();
    return true;
  }
  case 5: result = Variant(files.ToString()); return true;
  }
  return false;
}

// ---- Parameter collection ------------------------------------------------------------------------

void TOVScriptParamCollection::Add(const std::string& name, const Variant& value) { SetValue(name, value); }

// Names match exactly, case included. A missing name and a stored empty value look the same to the
// caller.
Variant TOVScriptParamCollection::GetValue(const std::string& name) const {
  for (const auto& [n, v] : FItems)
    if (n == name) return v;
  return Variant();
}

// A name already present is overwritten in place, so the later of two Add calls wins; the order of
// the Add calls in the ExecuteScript methods therefore matters.
void TOVScriptParamCollection::SetValue(const std::string& name, const Variant& value) {
  for (auto& [n, v] : FItems)
    if (n == name) {
      v = value;
      return;
    }
  FItems.emplace_back(name, value);
}

// ---- Engine ----------------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWManagedScriptEngine, b) { (void)b; }

TKWManagedScriptEngine::TKWManagedScriptEngine() = default;
TKWManagedScriptEngine::~TKWManagedScriptEngine() = default;

void TKWManagedScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  // Compared before the base class stores the new action. Binding the same action again keeps a
  // pending interrupt, while a real change drops it; FRunExpected lets an interrupt count between
  // the binding and the start of the run.
  if (action != GetAction()) {
    std::lock_guard guard(FInterruptLock);
    FRunExpected = action != nullptr;
    FInterruptPending = false;
  }
  TKWScriptEngine::SetAction(action);
  FVariableNameSpace = action ? action->GetVariableNameSpace() : nullptr;
}

// The event is made on first use. The release store pairs with the acquire load in
// InternalExecute, which can thus look for an event without making one and sees it fully built
// when the pointer is not null.
TEvent& TKWManagedScriptEngine::TerminateEvent() {
  std::call_once(FTerminateEventMade, [this] {
    FTerminateEvent = std::make_unique<TEvent>(true, false);
    FTerminateEventSeen.store(FTerminateEvent.get(), std::memory_order_release);
  });
  return *FTerminateEvent;
}

void TKWManagedScriptEngine::InterruptScript() {
  {
    std::lock_guard guard(FInterruptLock);
    // With no run active or expected the request is dropped, so it cannot stop a later, unrelated
    // run.
    if (!FIsRunning.load() && !FRunExpected) return;
    FInterruptPending = true;
  }
  // Done after FInterruptLock is released, since the run takes that same lock at its start and its
  // end.
  TerminateEvent().SetEvent();
  StopScript();
}

bool TKWManagedScriptEngine::InterruptPending() {
  std::lock_guard guard(FInterruptLock);
  return FInterruptPending;
}

// Drops the engine's reference, so that a released engine does not keep the variables of its last
// action alive.
void TKWManagedScriptEngine::EngineReleased() { FVariableNameSpace.reset(); }

// Only a real boolean is judged by its value. Anything else is true unless empty or null, so the
// number 0 counts as true.
bool TKWManagedScriptEngine::VarToBoolean(const Variant& value) {
  const Variant& v = value.Deref();
  if (v.IsBoolean()) return v.AsBoolean();
  return !v.IsEmptyOrNull();
}

// Both variable names share one object. Without a name space it is still created, and raises only
// when a script gets or sets a variable.
void TKWManagedScriptEngine::AddAccessObjects(TOVScriptParamCollection& params) {
  Variant variables = AsDispatchValue(std::make_shared<TKWVariablesPSDispatch>(FVariableNameSpace));
  params.Add("BRVariables", variables);
  params.Add("KWVariables", variables);
  params.Add("KWTriggerFiles", AsDispatchValue(std::make_shared<TKWTriggerFilesPSDispatch>(TriggerFiles())));
}

TKWManagedScriptEngine::TRunText TKWManagedScriptEngine::Assemble(const std::vector<std::pair<const char*, std::string>>& before,
                                                                  const std::string& own) {
  TRunText run;
  int line = 1;
  for (const auto& [name, text] : before) {
    if (Trim(text).empty()) continue;
    run.Sections.push_back({name, line});
    run.Text += text + "\r\n";
    line += static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  }
  run.OwnFirstLine = line;
  run.Text += own;
  return run;
}

std::string TKWManagedScriptEngine::ErrorLocation(int line) const {
  if (line >= FRunText.OwnFirstLine) return "Line: " + IntToStr(line - FRunText.OwnFirstLine + 1);
  // Searched from the last section back, because the first one found that starts at or before the
  // line is the one holding it.
  for (auto it = FRunText.Sections.rbegin(); it != FRunText.Sections.rend(); ++it)
    if (line >= it->FirstLine) return std::string(it->Name) + ", Line: " + IntToStr(line - it->FirstLine + 1);
  return "Line: " + IntToStr(line);
}

bool TKWManagedScriptEngine::InternalExecute(const std::string& scriptText, TOVScriptParamCollection& params,
                                             std::string& error) {
  {
    // The reset and the running mark share one lock, so an interrupt falls either before both, and
    // is kept as pending, or after both, and finds the run active.
    std::lock_guard guard(FInterruptLock);
    // An event not made yet was never set; one set for this run stays set.
    if (TEvent* event = FTerminateEventSeen.load(std::memory_order_acquire); event && !FInterruptPending) event->ResetEvent();
    FIsRunning.store(true);
  }
  FErrorOccured.store(false);
  // Clears the flags on every way out, the early return and exceptions included. A further run
  // under the same binding can therefore be interrupted only once it has started.
  struct TEnd {
    TKWManagedScriptEngine& E;
    ~TEnd() {
      std::lock_guard guard(E.FInterruptLock);
      E.FIsRunning.store(false);
      E.FRunExpected = false;
      E.FInterruptPending = false;
    }
  } end{*this};
  // Empty text counts as success and never reaches RunScript.
  if (scriptText.empty()) return true;
  const bool ok = RunScript(scriptText, params, error);
  // An error line fails the run even when the script itself ended well.
  return ok && !FErrorOccured.load();
}

bool TKWManagedScriptEngine::ExecuteScript(const std::shared_ptr<IKWActionScript>& script, Variant& result,
                                           std::string& errorMessage, const std::string& prefix) {
  errorMessage.clear();
  FErrorOccured.store(false);
  FCurrentScript = script;
  auto params = script->GetParams();
  TOVScriptParamCollection collection;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    collection.Add(p->GetName(), p->GetValue());
  }
  // Added after the parameters, so an access object replaces a parameter of the same name.
  AddAccessObjects(collection);
  // Stored before the run, so that ErrorLocation can already use the layout while the script is
  // running.
  FRunText = Assemble({{"In Project Global Script", prefix}}, script->GetScript());
  bool ok = false;
  try {
    ok = InternalExecute(FRunText.Text, collection, errorMessage);
  } catch (const std::exception& e) {
    errorMessage = e.what();
    ok = false;
  }
  std::shared_ptr<IKWActionScriptParameter> resultParam;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    // Only ptVar parameters are copied back, and only after success; a failed run leaves their
    // former values in place.
    if (ok && p->GetParamType() == ptVar) p->SetValue(collection.GetValue(p->GetName()));
    if (SameText(p->GetName(), "Result")) resultParam = p;
  }
  // Read after a failed run too, then giving the value that the parameter had before it. Without a
  // Result parameter the caller's variable stays untouched.
  if (resultParam) result = Variant(VarToBoolean(resultParam->GetValue()));
  FCurrentScript.reset();
  return ok;
}

bool TKWManagedScriptEngine::ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                                           std::string& errorMessage) {
  auto action = GetAction();
  auto script = action ? action->GetScriptByName(scriptName) : nullptr;
  // A missing action and a missing script end alike, with a message and false rather than an
  // exception.
  if (!script) {
    errorMessage = "No script named " + scriptName;
    return false;
  }
  return ExecuteScript(script, result, errorMessage, globalScript);
}

bool TKWManagedScriptEngine::ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& scriptDef, Variant& result, bool raiseErrors,
                                           const std::string& actionCommonScript, const std::string& packageCommonScript) {
  TOVScriptParamCollection collection;
  // Here the access objects go in first, so a parameter of the same name replaces them, the
  // reverse of the action-script method.
  AddAccessObjects(collection);
  auto params = scriptDef->GetParams();
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    collection.Add(p->GetName(), p->GetValue());
  }
  // A script that never sets Result answers true. Added last, this start value also replaces that
  // of a parameter called Result.
  collection.Add("Result", Variant(true));
  FRunText = Assemble({{"In Action CommonScript", actionCommonScript}, {"In Package Common Script", packageCommonScript}},
                      scriptDef->GetScript());
  bool ok = false;
  std::string error;
  try {
    ok = InternalExecute(FRunText.Text, collection, error);
  } catch (const std::exception&) {
    if (raiseErrors) throw;
    ok = false;
  }
  if (ok)
    for (int i = 0; params && i < params->GetCount(); ++i) {
      auto p = params->GetParam(i);
      if (p->GetParamType() == ptInOut) p->SetValue(collection.GetValue(p->GetName()));
    }
  result = collection.GetValue("Result");
  return ok;
}

// Raises when the script fails, so an answer of false means that the condition is false, not that
// it could not be evaluated.
bool TKWManagedScriptEngine::EvaluateText(const std::string& text) {
  auto script = CreateScriptObject();
  script->SetScript(ConditionPrefix() + text);
  auto params = script->GetParams();
  // Must be ptVar, or ExecuteScript would not copy the script's answer back into it.
  auto resultParam = params->AddParam("Result", ptVar);
  auto actionParam = params->AddParam("Action", ptConst);
  // Without a bound action, or with one that is no TObject, the parameter exists but gets no
  // value.
  if (auto obj = std::dynamic_pointer_cast<TObject>(GetAction()))
    actionParam->SetValue(CoreScriptingService()->GetDispatchWrapper(obj, false));
  Variant result;
  std::string error;
  if (!ExecuteScript(script, result, error, std::string()))
    throw Exception("Failed to evaluate script.\r\n" + error);
  // Takes the parameter's own value, because ExecuteScript has already reduced the value in result
  // to a boolean by the rule of VarToBoolean.
  return ConditionValue(resultParam->GetValue());
}

bool TKWManagedScriptEngine::Evaluate(const std::string& scriptName) {
  auto action = GetAction();
  auto script = action ? action->GetScriptByName(scriptName) : nullptr;
  // A missing script is evaluated as empty text behind the condition prefix; it is not reported as
  // missing.
  return EvaluateText(script ? script->GetScript() : std::string());
}

// Only the expression matters; the name and the language passed in have no influence on the run.
bool TKWManagedScriptEngine::EvaluateScript(const std::string&, const std::string& expression, const std::string&) {
  return EvaluateText(expression);
}

bool TKWManagedScriptEngine::CheckScriptSyntax(const std::string&, int&, int&, std::string&, bool) { return true; }

void TKWManagedScriptEngine::AddItem(const std::string&, const std::shared_ptr<IDispatch>&, bool) {
  throw Exception("AddITem not implemented on this script engine");
}

// ---- Output ------------------------------------------------------------------------------------------

void TKWManagedScriptEngine::WriteLine(const std::string& text) { SendLogMessage(text, TStatusTag::Information); }
void TKWManagedScriptEngine::WriteVerboseLine(const std::string& text) { SendLogMessage(text, TStatusTag::Information); }
void TKWManagedScriptEngine::WriteWarningLine(const std::string& text) { SendLogMessage(text, TStatusTag::Warning); }
void TKWManagedScriptEngine::WriteDebugLine(const std::string& text) { SendLogMessage(text, TStatusTag::Debug); }

void TKWManagedScriptEngine::WriteErrorLine(const std::string& text) {
  // Set even when no action is bound to take the message. Nothing clears it before the run ends,
  // so a single error line decides the outcome.
  FErrorOccured.store(true);
  SendLogMessage(text, TStatusTag::Error);
}

void TKWManagedScriptEngine::WriteProgress(const std::string&, const std::string&, int percent, int, int,
                                           const std::string& currentOperation) {
  // Only the operation text and the percentage reach the action; the other arguments are dropped,
  // and without an action nothing is sent.
  if (auto action = GetAction()) action->SendProgress(currentOperation, percent);
}

} // namespace Orvel
