/*
 * Runs action scripts on the embedded Python interpreter and builds the "def" lines for them. For
 * each run the named values go in as globals, the text executes, and after success the changed
 * globals go back into the collection; output comes back through callbacks to the engine's own
 * write methods. The current run is shared under a lock, so that a stop request from another
 * thread can reach it.
 */
#include "Core/Scripting/Orvel.Core.Scripting.PythonEngine.h"

#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Scripting/Orvel.Core.Scripting.Functions.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Scripting/Python/Orvel.Core.Scripting.Python.Runtime.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWPythonScriptEngine, b) { KWScriptEngineInfo(b); }

TKWPythonScriptEngine::TKWPythonScriptEngine() = default;
TKWPythonScriptEngine::~TKWPythonScriptEngine() = default;

// Parameters a and b with the name Run give "def Run(a, b):" plus the note, which Python reads as
// a comment. A null params gives empty parentheses.
std::string TKWPythonScriptEngine::GetScriptHeader(const std::string& procName,
                                                   const std::shared_ptr<IKWActionScriptParams>& params, bool) {
  std::string names;
  for (int i = 0; params && i < params->GetCount(); ++i) names += (i > 0 ? ", " : "") + params->GetParam(i)->GetName();
  return "def " + procName + "(" + names + "):" +
         " #NOTE : Iron Python causes memory leaks, we recommend not using Python until further notice";
}

std::string TKWPythonScriptEngine::GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                                const TStringList& params) {
  return "def " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + "):";
}

// Python has one "def" form whether or not a value is returned, so both kinds of header are the
// same.
std::string TKWPythonScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                    const std::string& methodPrefix,
                                                                    const TStringList& params) {
  return GetActionDefScriptProcHeader(procName, methodPrefix, params);
}

bool TKWPythonScriptEngine::CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar,
                                              std::string& errMessage, bool) {
  return CheckPythonSyntax(scriptText, errLine, errChar, errMessage);
}

bool TKWPythonScriptEngine::RunScript(const std::string& scriptText, TOVScriptParamCollection& params, std::string& error) {
  TPythonRuntime::EnsureStarted();
  std::string libraryDir;
  try {
    if (auto options = ScriptOptions()) libraryDir = options->GetPythonLibraryDir();
  } catch (const Exception&) {
    // No options service (a bare host): no library folder either.
  }
  TPythonRuntime::AddLibraryPath(libraryDir);
  // Shared ownership, because StopScript may still hold the run on another thread when this method
  // lets go of it.
  auto run = std::make_shared<TPythonRun>(TPythonOutput{[this](const std::string& s) { WriteLine(s); },
                                                        [this](const std::string& s) { WriteErrorLine(s); },
                                                        [this](const std::string& s) { WriteWarningLine(s); },
                                                        ProgramOutputOf(GetAction())});
  // The order matters: ChangedGlobals names a value by its position here, so skipping or adding
  // one would shift the results to wrong names.
  for (const auto& [name, value] : params.Items()) run->SetGlobal(name, value);
  run->SetConstantLookup([](const std::string& name, Variant& value) { return CoreScriptingService()->FindConstant(name, value); });
  // An interrupt also sets the terminate event, so a wait of the engine's own ends along with the
  // script.
  run->SetOnInterrupt([this] { TerminateEvent().SetEvent(); });
  {
    // FRun is set before InterruptPending is asked. The other way round, an interrupt arriving
    // between the two steps would find no run and go unnoticed.
    std::lock_guard guard(FRunLock);
    FRun = run;
  }
  // An interrupt whose StopScript came before the run was set found nothing to stop.
  if (InterruptPending()) run->Interrupt();
  // Clears FRun on every way out, exceptions included, so that a later StopScript can't reach a
  // finished run. The local pointer keeps the run alive until the method returns.
  struct TEnd {
    TKWPythonScriptEngine& Engine;
    ~TEnd() {
      std::lock_guard guard(Engine.FRunLock);
      Engine.FRun.reset();
    }
  } end{*this};
  std::string name = FCurrentScript ? FCurrentScript->GetName() : std::string("script");
  bool ok = run->Execute(scriptText, name.empty() ? "script" : name, error);
  if (!error.empty()) SendLogMessage(error, TStatusTag::Error);
  // The line of the user's own text, as the other languages name it.
  if (!ok && run->ErrorLine() > 0) SendLogMessage(ErrorLocation(run->ErrorLine()), TStatusTag::Error);
  if (ok) {
    // The globals given in the order of the collection's items: only what the script changed is
    // read back, what it left alone keeps the value it was given.
    const auto& items = params.Items();
    // With items x and y, an entry with Index 1 belongs to y. A failed run skips this block, so
    // the collection keeps the values it was given.
    for (auto& changed : run->ChangedGlobals()) {
      const std::string& name = items[changed.Index].first;
      // A value without an automation form stays as it was given.
      if (!changed.Error.empty()) SendLogMessage(name + ": " + changed.Error, TStatusTag::Warning);
      else params.SetValue(name, changed.Value);
    }
  }
  run->Finish();
  return ok;
}

// Copies the pointer under the lock but interrupts outside it, so RunScript can clear FRun
// meanwhile without destroying the run in use here. With no run set it does nothing, and
// RunScript's own check picks the interrupt up.
void TKWPythonScriptEngine::StopScript() {
  std::shared_ptr<TPythonRun> run;
  {
    std::lock_guard guard(FRunLock);
    run = FRun;
  }
  if (run) run->Interrupt();
}

} // namespace Orvel

namespace Orvel::Scripting::PythonEngine {

// The engine provider must already be in the container, since it is resolved and used at once.
void RegisterScriptEngine() { TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TKWPythonScriptEngine>()); }

} // namespace Orvel::Scripting::PythonEngine
