#include "Core/CustomActions/Orvel.Core.Actions.Custom.ScriptBasedAction.h"

#include <filesystem>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Utils.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
Variant DispatchValue(const std::shared_ptr<IInterface>& intf) { return intf ? Variant(intf) : Variant::Null(); }

void SetParam(IKWUserScriptDef& script, const std::string& name, const Variant& value) {
  auto params = script.GetParams();
  auto p = params ? params->FindParam(name) : nullptr;
  if (!p) throw Exception("Script " + script.GetName() + " has no parameter " + name);
  p->SetValue(value);
}

Variant ParamValue(IKWUserScriptDef& script, const std::string& name) {
  auto params = script.GetParams();
  auto p = params ? params->FindParam(name) : nullptr;
  if (!p) throw Exception("Script " + script.GetName() + " has no parameter " + name);
  return p->GetValue().Deref();
}

// The run's answer and the script's result, both true; a result that is no truth value raises.
bool BothTrue(bool ran, const Variant& result) {
  const Variant& r = result.Deref();
  if (!ran) return false;
  return !r.IsEmpty() && r.AsBoolean();
}

} // namespace

ORVEL_DEFINE_CLASS(TKWScriptBasedAction, b) { (void)b; }

TKWScriptBasedAction::TKWScriptBasedAction() = default;
TKWScriptBasedAction::~TKWScriptBasedAction() = default;

// ---- Definition and engines --------------------------------------------------------------------

void TKWScriptBasedAction::ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  if (!FBoundPackage) return;
  AddIteratorScripts(*definition);
}

std::shared_ptr<IKWUserScriptDef> TKWScriptBasedAction::GetActionScriptDef(const std::string& name, bool mustExist) const {
  std::shared_ptr<IKWUserScriptDef> script;
  GetActionDef()->FindScript(name, true, script);
  if (!script && mustExist) throw Exception(name + " Script not found!");
  return script;
}

std::shared_ptr<IKWActionScriptEngine> TKWScriptBasedAction::GetScriptEngine(const std::string& language) {
  auto engine = TCoreScripting::Provider()->GetScriptEngine(language, false);
  // Outside a build (design-time notifications) the engine stays unbound, so that a script's
  // error comes back to the caller instead of going to a log nobody reads.
  if (GetActionContext()) engine->SetAction(Self());
  engine->SetDisableDebugger(!FScriptDebuggerEnable.load() || GetEncryptedPackage());
  return engine;
}

void TKWScriptBasedAction::ReleaseScriptEngine(const std::shared_ptr<IKWActionScriptEngine>& engine) {
  engine->SetAction(nullptr);
  TCoreScripting::Provider()->ReleaseScriptEngine(engine, true);
}

bool TKWScriptBasedAction::ExecuteAScript(const std::shared_ptr<IKWUserScriptDef>& script, const std::string& language,
                                          const std::shared_ptr<IInterface>& context, Variant& result, bool current) {
  if (!script || Trim(script->GetScript()).empty()) return false;
  auto params = script->GetParams();
  auto contextParam = params ? params->FindParam("Context") : nullptr;
  if (contextParam) contextParam->SetValue(DispatchValue(context));
  const bool inBuild = GetActionContext() != nullptr;
  std::shared_ptr<IKWActionScriptEngine> engine;
  try {
    engine = GetScriptEngine(language);
  } catch (const std::exception& e) {
    if (!inBuild) throw;
    SendMessage(std::string("Error loading Script Engine : ") + e.what(), TStatusTag::Error);
    return false;
  }
  if (current) {
    std::lock_guard guard(FEngineLock);
    FCurrentScriptEngine = engine;
  }
  struct TRelease {
    TKWScriptBasedAction& A;
    std::shared_ptr<IKWActionScriptEngine> E;
    bool Current;
    ~TRelease() {
      // Taken from the terminate first: once released the engine may serve another action.
      if (Current) {
        std::lock_guard guard(A.FEngineLock);
        A.FCurrentScriptEngine.reset();
      }
      A.ReleaseScriptEngine(E);
    }
  } release{*this, engine, current};
  try {
    engine->SetDisableVariables(true);
    result = Variant(true);
    // The common scripts of the definition and package bound, read there rather than copied.
    const std::string actionCommon = FBoundDef ? FBoundDef->GetCommonScript() : std::string();
    const std::string packageCommon =
        FBoundDef && FBoundPackage ? FBoundPackage->GetCommonScript(FBoundDef->GetScriptLanguage()) : std::string();
    const bool ok = engine->ExecuteScript(script, result, false, actionCommon, packageCommon);
    if (contextParam) contextParam->SetValue(Variant::Null());
    return ok;
  } catch (const std::exception& e) {
    if (contextParam) contextParam->SetValue(Variant::Null());
    if (!inBuild) throw;
    SendMessage(std::string("Error Executing Script : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWScriptBasedAction::ExecuteActionScript(const std::string& name, const std::shared_ptr<IInterface>& context,
                                               Variant& result, bool mustExist) {
  auto script = GetActionScriptDef(name, mustExist);
  if (!script) return false;
  return ExecuteAScript(script, GetActionDef()->GetScriptLanguage(), context, result, true);
}

bool TKWScriptBasedAction::RunAndAnswer(const std::string& name, const std::shared_ptr<IInterface>& context) {
  Variant result;
  const bool ran = ExecuteActionScript(name, context, result, true);
  return BothTrue(ran, result);
}

// ---- The base's calls ----------------------------------------------------------------------------

bool TKWScriptBasedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  FDecision = false;
  switch (GetActionDef()->GetBaseType()) {
    case StandardAction: return RunAndAnswer("OnExecute", context);
    case ExecuteProgramAction:
      SetCanTerminate(true);
      return RunProgram(context);
    case IteratorAction: return IteratorStep(context);
    case DecisionAction: FDecision = RunAndAnswer("OnExecute", context); return true;
  }
  return false;
}

bool TKWScriptBasedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  try {
    return RunAndAnswer("OnValidate", context);
  } catch (const std::exception& e) {
    context->AddError("Script", std::string("Script Execution Failed : ") + e.what());
    return false;
  }
}

// A script of comments only (the one a new definition starts with) does nothing either.
bool TKWScriptBasedAction::HasCustomLoaded() const {
  auto def = CurrentActionDef();
  std::shared_ptr<IKWUserScriptDef> script;
  if (def) def->FindScript("OnLoaded", false, script);
  return script && ScriptHasCode(script->GetScript(), def->GetScriptLanguage());
}

void TKWScriptBasedAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  try {
    Variant result;
    ExecuteActionScript("OnLoaded", context, result, false);
  } catch (const std::exception& e) {
    throw Exception(std::string("OnLoaded script execution failed : ") + e.what());
  }
}

void TKWScriptBasedAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  try {
    Variant result;
    ExecuteActionScript("OnPropertiesChanged", context, result, false);
  } catch (const std::exception& e) {
    throw Exception(std::string("OnPropertiesChanged script execution failed : ") + e.what());
  }
}

void TKWScriptBasedAction::RenameVariableReference(const TStringList&) {
  if (GetActionTypeID().empty()) return;
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext, [&](const auto& ctx) {
      Variant result;
      ExecuteActionScript("OnRenameVariables", ctx, result, false);
    });
  } catch (const std::exception& e) {
    // The host's box, or one error line where no host is; it never waits for an answer.
    ShowErrorBox(std::string("Error occured in OnRenameVariables action event:\r\n") + e.what());
  }
}

void TKWScriptBasedAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  // Under the lock the engine is still bound to this action: the interrupt it keeps for the run
  // (however early it comes) is this action's.
  std::lock_guard guard(FEngineLock);
  if (FCurrentScriptEngine) FCurrentScriptEngine->InterruptScript();
}

std::string TKWScriptBasedAction::GetStatusText() const {
  std::string text = TKWBaseUserAction::GetStatusText();
  if (text.rfind("Completed", 0) != 0 || GetBaseActionType() != IteratorAction) return text;
  return GetIteratorStatusText(NoMoreIterations() || !FInitialised, FCurrentIteration, FIterationCountSet, FIterationCount);
}

// ---- Running a program ---------------------------------------------------------------------------

bool TKWScriptBasedAction::RunProgram(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  auto def = GetActionDef();
  const std::string language = def->GetScriptLanguage();
  if (!FProgram) FProgram = std::make_unique<TProgramOutput>();
  TProgramOutput& out = *FProgram;
  {
    std::lock_guard guard(out.Lock);
    out.LiveCapture = false;
    out.Lines.Clear();
  }
  // Each script here must exist and sees the execute context.
  auto run = [&](const std::shared_ptr<IKWUserScriptDef>& script, Variant& result) {
    return ExecuteAScript(script, language, context, result, true);
  };
  Variant result;
  if (!run(GetActionScriptDef("GetExecutablePath", true), result)) {
    SendMessage("GetExecutablePath failed.", TStatusTag::Error);
    return false;
  }
  std::string exePath = VarToStr(result.Deref());
  if (exePath.empty()) {
    SendMessage("No path to the executable has been provided.", TStatusTag::Error);
    return false;
  }
  if (!run(GetActionScriptDef("GetStartDir", true), result)) {
    SendMessage("GetStartDir script failed.", TStatusTag::Error);
    return false;
  }
  std::string startDir = VarToStr(result.Deref());
  // The folder of the path as the script answered it, before expansion.
  if (startDir.empty()) startDir = ProgramFolderOf(exePath);

  auto block = CoEnvironmentBlock::Create();
  auto envScript = GetActionScriptDef("GetEnvironmentBlock", true);
  SetParam(*envScript, "EnvironmentBlock", DispatchValue(block));
  if (!run(envScript, result)) {
    SendMessage("GetEnvironmentVars script failed.", TStatusTag::Error);
    return false;
  }
  auto builder = CoCommandLineBuilder::Create();
  auto cmdScript = GetActionScriptDef("GetCommandLine", true);
  SetParam(*cmdScript, "CommandLine", DispatchValue(builder));
  if (!BothTrue(run(cmdScript, result), result)) return false;

  std::string expanded;
  if (!TryExpandExpression("Executable Path", exePath, expanded, false)) return false;
  exePath = expanded;
  std::string unquoted = exePath;
  if (unquoted.size() >= 2 && unquoted.front() == '"' && unquoted.back() == '"') unquoted = unquoted.substr(1, unquoted.size() - 2);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(unquoted, ec)) {
    SendMessage("File not found at the provided executable path (" + exePath + ")", TStatusTag::Error);
    return false;
  }

  auto process = TProcess::NewProcess();
  process->SetRedirectStdOut(true);
  process->SetRedirectStdErr(true);
  process->SetHideWindow(true);
  process->SetWaitForCompletion(true);
  process->SetImpersonateUser(GetImpersonateUser());
  process->SetImpersonateUserName(GetImpersonateUserName());
  process->SetImpersonateUserPassword(GetImpersonateUserPassword());
  process->SetImpersonateUserNetCredsOnly(GetImpersonateUseNetCredOnly());

  auto before = GetActionScriptDef("BeforeExecute", true);
  SetParam(*before, "CommandLine", DispatchValue(builder));
  SetParam(*before, "RedirectStdOut", process->GetRedirectStdOut());
  SetParam(*before, "RedirectStdErr", process->GetRedirectStdErr());
  SetParam(*before, "HideWindow", process->GetHideWindow());
  SetParam(*before, "WaitForCompletion", process->GetWaitForCompletion());
  SetParam(*before, "LiveCapture", false);
  if (!BothTrue(run(before, result), result)) return false;
  process->SetRedirectStdOut(ParamValue(*before, "RedirectStdOut").AsBoolean());
  process->SetRedirectStdErr(ParamValue(*before, "RedirectStdErr").AsBoolean());
  process->SetHideWindow(ParamValue(*before, "HideWindow").AsBoolean());
  process->SetWaitForCompletion(ParamValue(*before, "WaitForCompletion").AsBoolean());
  const bool liveCapture = ParamValue(*before, "LiveCapture").AsBoolean();

  process->SetExecutable(exePath);
  process->SetParams(builder->Get_CommandLine());
  process->SetStartDir(startDir);
  // Code page 1 is the OEM code page, the process's own default.
  if (def->GetCodePage() != 1) process->SetEncoding(TTextEncoding(static_cast<int>(def->GetCodePage())));
  SetTimeoutOptions(*process);
  if (auto priv = std::dynamic_pointer_cast<ICustomEnvironmentBlockPrivate>(block); priv && priv->PrivateGetIsAltered())
    process->GetEnvironmentVariables().SetText(priv->PrivateGetEnvironmentVars()->GetText());

  if (process->GetWaitForCompletion()) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(SharedAs<TObject>()));
    process->SetTerminateEvent(TerminateEvent());
  } else {
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
    process->SetCallBack(nullptr);
  }

  try {
    uint32_t exitCode;
    if (liveCapture) {
      {
        std::lock_guard guard(out.Lock);
        out.LiveCapture = true;
        out.Context = context;
        out.StdOutScript = GetActionScriptDef("OnStdOut", false);
        out.StdErrScript = GetActionScriptDef("OnStdErr", false);
        out.Language = language;
      }
      struct TDrop {
        TProgramOutput& O;
        ~TDrop() {
          std::lock_guard guard(O.Lock);
          O.Context.reset();
          O.StdOutScript.reset();
          O.StdErrScript.reset();
        }
      } drop{out};
      exitCode = process->Execute();
    } else {
      TStringList output;
      process->SetCallBack(nullptr);
      exitCode = process->Execute(output);
      std::string text;
      {
        std::lock_guard guard(out.Lock);
        for (int i = 0; i < output.Count(); ++i) out.Lines.Add(output[i]);
        text = out.Lines.Text();
      }
      auto onStdOut = GetActionScriptDef("OnStdOut", true);
      SetParam(*onStdOut, "Data", text);
      Variant ignored;
      ExecuteAScript(onStdOut, language, context, ignored, false);
    }
    FTimedOut = process->GetTimedOut();
    if (FTimedOut) SendMessage("Execution timed out.", TStatusTag::Error);
    if (GetTerminated()) {
      SendMessage("Terminated", TStatusTag::Error);
      return false;
    }
    const bool good = RunResultScript("OnInterpretResult", context, exitCode);
    return RunResultScript(good ? "OnSuccess" : "OnFailure", context, exitCode);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error executing program : ") + e.what(), TStatusTag::Error);
    return false;
  }
}

bool TKWScriptBasedAction::RunResultScript(const std::string& name, const std::shared_ptr<ICustomActionExecuteContext>& context,
                                           uint32_t exitCode) {
  auto script = GetActionScriptDef(name, true);
  SetParam(*script, "iRes", static_cast<int32_t>(exitCode));
  Variant result;
  return BothTrue(ExecuteAScript(script, GetActionDef()->GetScriptLanguage(), context, result, true), result);
}

void TKWScriptBasedAction::LiveOutput(bool stdErr, const std::string& text) {
  if (!FProgram) return; // output reaches an action only while it runs its program
  TProgramOutput& out = *FProgram;
  std::lock_guard guard(out.Lock);
  if (!out.LiveCapture) {
    out.Lines.Add(text);
    return;
  }
  auto& held = stdErr ? out.StdErrScript : out.StdOutScript;
  // Without a script of its own the stream's text is dropped.
  if (!held) return;
  SetParam(*held, "Data", text);
  Variant ignored;
  ExecuteAScript(held, out.Language, out.Context, ignored, false);
}

void TKWScriptBasedAction::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) { LiveOutput(false, text); }
void TKWScriptBasedAction::OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) { LiveOutput(true, text); }

// ---- Iterating -------------------------------------------------------------------------------------

void TKWScriptBasedAction::FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  auto init = GetActionScriptDef("OnInitialiseIterator", true);
  FIteratorList = CoIteratorItemsImpl::Create();
  SetParam(*init, "IteratorList", DispatchValue(FIteratorList));
  Variant result;
  if (!BothTrue(ExecuteAScript(init, GetActionDef()->GetScriptLanguage(), context, result, true), result)) throw Exception("");
  SetIterationCount(FIteratorList->Count());
  SendMessage("Iterator initialised with " + IntToStr(FIterationCount) + " items", TStatusTag::Information);
}

void TKWScriptBasedAction::IteratorInitialised() { CallOnAfterInitialisationEvent(*this, FIterationCount); }

Variant TKWScriptBasedAction::GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  auto script = GetActionScriptDef("OnGetCurrentValue", false);
  if (!script) throw Exception("OnGetCurrentValue Script not found!");
  if (Trim(script->GetScript()).empty()) {
    SendMessage("Action OnGetCurrentValue Script is empty!", TStatusTag::Error);
    return Variant(false);
  }
  SetParam(*script, "IteratorList", DispatchValue(FIteratorList));
  SetParam(*script, "CurrentIteration", FCurrentIteration);
  Variant result;
  if (!ExecuteAScript(script, GetActionDef()->GetScriptLanguage(), context, result, true)) return Variant(false);
  return result.Deref();
}

bool TKWScriptBasedAction::IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  Variant result;
  if (!ExecuteActionScript("IsVariableCompulsory", context, result, true)) throw Exception("IsVariableCompulsory script failed.");
  return result.Deref().AsBoolean();
}

} // namespace Orvel
