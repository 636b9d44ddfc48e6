#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetAction.h"

#include <filesystem>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EAssemblyLoadException);

namespace {

bool AsBool(const Variant& v) { return !v.IsEmptyOrNull() && v.AsBoolean(); }

// The system folder's programs need the redirection switch on the platform it was made for;
// here there is nothing to switch.
std::string FolderOf(const std::string& path) {
  const auto parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? parent : parent + "/";
}

constexpr int kInvokePublicInstanceMethod = 276; // invoke method, public, instance

} // namespace

TManagedRef TKWDotNetInstance::Obtain(const std::string& assembly, const std::string& className,
                                      const std::function<void(const std::string&)>& log,
                                      const std::function<void(const std::string&)>& raise) {
  if (FObject) return FObject;
  try {
    TManagedRef loaded;
    try {
      loaded = CoreAssemblyCache()->GetAssembly(assembly);
    } catch (const ECLRException& e) {
      // The run time reports a missing assembly as an exception; its text (with the hint of the
      // CLR versions that have it) follows the line.
      if (e.Info().TypeName != "System.IO.FileNotFoundException") throw;
      log("Failed to load Assembly " + assembly);
      log(e.Message());
      return nullptr;
    }
    if (!loaded) {
      log("Failed to load Assembly " + assembly);
      return nullptr;
    }
    FObject = TClrBridge::CreateInstance(loaded, className, true);
    if (FObject) FType = TClrBridge::TypeOf(loaded, className, true);
  } catch (const ECLRException& e) {
    raise(e.Message());
    throw;
  }
  return FObject;
}

TKWDotNetObjectHolder::~TKWDotNetObjectHolder() = default;

void TKWDotNetOutput::Deliver(TKWDotNetInstance& instance, const char* member, const std::string& text) {
  std::lock_guard guard(Lock);
  if (Active && Context && LiveCapture) {
    std::vector<Variant> args{ContextArg(Context), text};
    TClrBridge::CallInterface(instance.Object(), "ICustomExecuteAction", member, args);
  } else {
    Kept.push_back(text);
  }
}

void LogManagedFailure(TKWAction& action, const std::exception& e) {
  const auto* clr = dynamic_cast<const ECLRException*>(&e);
  // The stack trace has its own line, so the message line goes without it.
  action.SendMessage("Error executing Action : " + (clr ? clr->Summary() : std::string(e.what())), TStatusTag::Error);
  if (clr) {
    action.SendMessage("Source     : " + clr->Source(), TStatusTag::Error);
    if (!clr->StackTrace().empty()) action.SendMessage("StackTrace : " + clr->StackTrace(), TStatusTag::Error);
  }
}

void AddManagedValidationErrors(const std::shared_ptr<ICustomActionValidateContext>& context, const std::exception& e,
                                const std::string& otherTitle) {
  if (const auto* clr = dynamic_cast<const ECLRException*>(&e)) {
    context->AddError("Error executing Action", clr->Summary());
    context->AddError("Source", clr->Source());
    if (!clr->StackTrace().empty()) context->AddError("StackTrace", clr->StackTrace());
  } else {
    context->AddError(otherTitle, e.what());
  }
}

std::string ManagedFailureText(const std::string& lead, const ECLRException& e) {
  return lead + e.Summary() + "\r\nSource : " + e.Source() + "\r\n" +
         (e.StackTrace().empty() ? std::string() : "StackTrace : " + e.StackTrace());
}

Variant ContextArg(const std::shared_ptr<IInterface>& context) { return context ? Variant(context) : Variant(); }

ORVEL_DEFINE_CLASS(TKWDotNetCustomAction, b) {
  b.Method("InvokeAssemblyMethod", &TKWDotNetCustomAction::InvokeAssemblyMethod).Params({"MethodName", "Param"}).Public();
}

TKWDotNetCustomAction::TKWDotNetCustomAction() { CoreAssemblyCache()->AddUnloadNotify(this); }

TKWDotNetCustomAction::~TKWDotNetCustomAction() {
  CoreAssemblyCache()->RemoveUnloadNotify(this);
  // The base's clean-up call needs the instance; it runs here while this class still stands.
  CleanUp();
  FInstance.Drop();
}

void TKWDotNetCustomAction::CleanUp() {
  using TCall = void (TKWBaseUserAction::*)(const std::shared_ptr<ICustomActionDesignTimeContext>&);
  try {
    if (FInstance.Object() && !GetActionTypeID().empty())
      DesignTimeNotification(static_cast<TCall>(&TKWDotNetCustomAction::DoCustomCleanUp),
                             "Error occured in Cleanup action event:");
  } catch (...) {
  }
}

std::shared_ptr<IKWUserActionDef> TKWDotNetCustomAction::DefinitionOrLog() {
  try {
    return GetActionDef();
  } catch (const Exception&) {
    SendMessage("Unable to find ActionDef for action type " + GetActionTypeID(), TStatusTag::Error);
    return nullptr;
  }
}

TManagedRef TKWDotNetCustomAction::GetActionObject(const std::shared_ptr<IKWUserActionDef>& definition) {
  return FInstance.Obtain(
      definition->GetAssembly(), definition->GetProgID(), [this](const std::string& m) { SendMessage(m, TStatusTag::Error); },
      [](const std::string& m) { throw EAssemblyLoadException(m); });
}

Variant TKWDotNetCustomAction::Call(const char* interfaceName, const char* member, std::vector<Variant> args) {
  return TClrBridge::CallInterface(FInstance.Object(), interfaceName, member, args);
}

void TKWDotNetCustomAction::ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  if (definition->GetBaseType() == IteratorAction) {
    AddIteratorScriptsInConstructor(*this);
    FInternalRunCount = 0;
  }
}

void TKWDotNetCustomAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWBaseUserAction::InitialiseScriptParams(script);
  if (GetBaseActionType() == IteratorAction) InitialiseIteratorScriptParams(script);
}

TKWActionType TKWDotNetCustomAction::GetActionType() const { return TKWBaseUserAction::GetActionType(); }
bool TKWDotNetCustomAction::IsLoopAction() const { return GetBaseActionType() == IteratorAction; }

// ---- Execute ---------------------------------------------------------------------------------

bool TKWDotNetCustomAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  FDecision = false;
  auto def = DefinitionOrLog();
  if (!def) return false;
  try {
    if (!GetActionObject(def)) return false;
    switch (def->GetBaseType()) {
      case StandardAction:
      case DecisionAction: {
        if (!TClrBridge::Implements(FInstance.Object(), "ICustomAction"))
          throw Exception("Action does not implement the IKWCustomAction interface");
        FCustomActionContext = context;
        FStdRunning = true;
        struct TDone {
          TKWDotNetCustomAction& A;
          ~TDone() {
            A.FStdRunning = false;
            A.FCustomActionContext.reset();
          }
        } done{*this};
        SetCanTerminate(AsBool(Call("ICustomAction", "CanTerminate", {})));
        const bool answer = AsBool(Call("ICustomAction", "Execute", {ContextArg(context)}));
        if (def->GetBaseType() == StandardAction) return answer;
        FDecision = answer;
        if (!answer) SetActionStatus(bsCompletedSkipped);
        return true;
      }
      case ExecuteProgramAction:
        SetCanTerminate(true);
        return ExecuteProgram(context);
      case IteratorAction:
        FCustomActionContext = context;
        if (!TClrBridge::Implements(FInstance.Object(), "ICustomIteratorAction"))
          throw Exception("Action does not implement the ICustomIteratorAction interface");
        return IteratorStep(context);
      default: return false;
    }
  } catch (const std::exception& e) {
    LogManagedFailure(*this, e);
    FCustomActionContext.reset();
    return false;
  }
}

bool TKWDotNetCustomAction::ExecuteProgram(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  if (!TClrBridge::Implements(FInstance.Object(), "ICustomExecuteAction"))
    throw Exception("Action does not implement the IKWCustomExecuteAction interface");
  FCustomActionContext = context;
  std::shared_ptr<IProcess> process;
  struct TDone {
    TKWDotNetCustomAction& A;
    std::shared_ptr<IProcess>& P;
    ~TDone() {
      std::lock_guard guard(A.FOutput.Lock);
      A.FOutput.Active = false;
      A.FOutput.Context.reset();
      A.FOutput.Kept.clear();
      A.FCustomActionContext.reset();
      P.reset();
    }
  } done{*this, process};
  const Variant ctx = ContextArg(context);
  std::string path;
  if (!TryExpandExpression("Executable Path", VarToStr(Call("ICustomExecuteAction", "GetExecutablePath", {ctx})), path, true))
    return false;
  if (Trim(path).empty()) {
    SendMessage("Executable Path not set", TStatusTag::Error);
    return false;
  }
  std::string startDir = VarToStr(Call("ICustomExecuteAction", "GetStartDir", {ctx}));
  if (startDir.empty()) startDir = FolderOf(path);
  auto builder = CoCommandLineBuilder::Create();
  const Variant builderArg(std::static_pointer_cast<IInterface>(builder));
  if (!AsBool(Call("ICustomExecuteAction", "GetCommandLine", {ctx, builderArg}))) return false;
  std::vector<Variant> flags = {ctx, builderArg, true, false, false, true, true};
  if (!AsBool(TClrBridge::CallInterface(FInstance.Object(), "ICustomExecuteAction", "BeforeExecute", flags))) return false;
  const bool redirectOut = AsBool(flags[2]), redirectErr = AsBool(flags[3]), hide = AsBool(flags[5]),
             wait = AsBool(flags[6]);
  {
    std::lock_guard guard(FOutput.Lock);
    FOutput.LiveCapture = AsBool(flags[4]);
    FOutput.Context = context;
    FOutput.Active = true;
  }
  process = TProcess::NewProcess();
  process->SetImpersonateUser(GetImpersonateUser());
  process->SetImpersonateUserName(GetImpersonateUserName());
  process->SetImpersonateUserPassword(GetImpersonateUserPassword());
  process->SetImpersonateUserNetCredsOnly(GetImpersonateUseNetCredOnly());
  process->SetExecutable(path);
  process->SetParams(builder->Get_CommandLine());
  process->SetStartDir(startDir);
  if (auto def = GetActionDef(); def->GetCodePage() != 1) process->SetEncoding(TTextEncoding(static_cast<int>(def->GetCodePage())));
  process->SetWaitForCompletion(wait);
  process->SetHideWindow(hide);
  SetTimeoutOptions(*process);
  if (wait) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(Self()));
    process->SetRedirectStdOut(redirectOut);
    process->SetRedirectStdErr(redirectErr);
    process->SetTerminateEvent(TerminateEvent());
  } else {
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
    SetCanTerminate(false);
  }
  int exitCode = 0;
  if (FOutput.LiveCapture || !wait || (!redirectOut && !redirectErr)) {
    exitCode = static_cast<int>(process->Execute());
  } else {
    TStringList output;
    try {
      exitCode = static_cast<int>(process->Execute(output));
    } catch (const std::exception& e) {
      SendMessage(std::string("Error reading output : ") + e.what(), TStatusTag::Error);
      exitCode = -9999;
    }
    std::string text;
    for (int i = 0; i < output.Count(); ++i) text += (i ? "\r\n" : "") + output[i];
    if (!text.empty()) Call("ICustomExecuteAction", "OnStdOut", {ctx, text});
  }
  if (process->GetTimedOut()) {
    SendMessage("Execution timed out.", TStatusTag::Error);
    FTimedOut = true;
  }
  if (AsBool(Call("ICustomExecuteAction", "InterpretResult", {ctx, exitCode})))
    return AsBool(Call("ICustomExecuteAction", "OnSuccess", {ctx, exitCode}));
  return AsBool(Call("ICustomExecuteAction", "OnFailure", {ctx, exitCode}));
}

// ---- The loop ---------------------------------------------------------------------------------

bool TKWDotNetCustomAction::IteratorStep(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  if (!FError.empty()) {
    SendMessage(FError, TStatusTag::Error);
    FError.clear();
    return false;
  }
  if (GetRunCount() < FInternalRunCount)
    FInternalRunCount = GetRunCount() + 1;
  else
    ++FInternalRunCount;
  if (FFinished) {
    ResetChildrenAtRuntime(false);
    FFinished = false;
  }
  if (FInitialised) {
    try {
      Tail(context);
    } catch (const EIteratorException& e) {
      if (*e.what()) SendMessage(e.what(), TStatusTag::Error);
      return false;
    } catch (const std::exception& e) {
      SendMessage("Error updating iterator status after iteration #" + std::to_string(FCurrentIteration) + " : ",
                  TStatusTag::Error);
      SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
  } else {
    try {
      Initialise(context);
      if (!FInitialised) throw Exception("An unknown error prevented initialisation.");
    } catch (const std::exception& e) {
      if (!dynamic_cast<const EIteratorException*>(&e)) SendMessage("The iterator could not be initialised.", TStatusTag::Error);
      if (*e.what()) SendMessage(e.what(), TStatusTag::Error);
      return false;
    }
  }
  if (NoMoreIterations()) {
    --FInternalRunCount;
    FFinished = true;
  }
  return true;
}

void TKWDotNetCustomAction::Initialise(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  auto store = context->Get_Properties();
  if (!store || !store->ItemByName("Variable")) throw EIteratorException("Iterator action invalid. Variable Property not found.");
  auto failIfNone = store->ItemByName("FailIfNoIterations");
  if (!failIfNone) throw EIteratorException("Iterator action invalid. FailIfNoIterations Property not found.");
  CallOnFirstRunScriptEvent(*this);
  FIteratorList = CoIteratorItemsImpl::Create();
  bool answer = false;
  try {
    answer = AsBool(Call("ICustomIteratorAction", "InitialiseIterator",
                         {ContextArg(context), Variant(std::static_pointer_cast<IInterface>(FIteratorList))}));
  } catch (const std::exception& e) {
    throw Exception(std::string("Error occurred in OnInitialiseIterator: ") + e.what());
  }
  FIterationCount = FIteratorList->Count();
  FCountSet = true;
  SendMessage("Iterator initialised with " + std::to_string(FIterationCount) + " items", TStatusTag::Information);
  if (!answer) throw Exception("");
  FCurrentIteration = 1;
  FInitialised = true;
  bool fail = false;
  TryStrToBool(failIfNone->GetValueAsText(), fail);
  if (fail && NoMoreIterations()) throw EIteratorException("Failing because there are no iterations to perform.");
  const std::string variable = store->ItemByName("Variable")->GetValueAsText();
  if (variable.empty() && AsBool(Call("ICustomIteratorAction", "IsVariableCompulsory", {ContextArg(context)})))
    throw EIteratorException("No variable has been set for the iterator.");
  if (!variable.empty() && !IsVariableDefined(variable))
    throw EIteratorException("Iterator variable " + variable + " has not been defined.");
  if (!NoMoreIterations()) SetCurrentValue(context);
}

void TKWDotNetCustomAction::SetCurrentValue(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  std::string value;
  try {
    value = VarToStr(Call("ICustomIteratorAction", "GetCurrentValue",
                          {ContextArg(context), Variant(std::static_pointer_cast<IInterface>(FIteratorList)), FCurrentIteration}));
  } catch (const std::exception& e) {
    throw Exception(std::string("Error calling OnGetCurrentValue: ") + e.what());
  }
  auto p = context->Get_Properties()->ItemByName("Variable");
  const std::string variable = p ? p->GetValueAsText() : std::string();
  if (!variable.empty()) SetVariable(variable, Variant(value));
}

void TKWDotNetCustomAction::Tail(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  try {
    CallOnAfterEachIterationScript(*this, FCurrentIteration);
    ++FCurrentIteration;
    if (!NoMoreIterations()) SetCurrentValue(context);
  } catch (const EIteratorException&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(std::string("Error Setting Variable: ") + e.what());
  }
}

void TKWDotNetCustomAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  switch (GetBaseActionType()) {
    case DecisionAction:
      if (state == nsBeforeChildren && !FDecision) source = naDelegateToParent;
      break;
    case IteratorAction: {
      bool finished = FFinished;
      GetNextActionSourceEx(*this, state, source, FInitialised, NoMoreIterations() || FExitLoop, FCurrentIteration,
                            finished, FError);
      if (state == nsAfterChildren) FExitLoop = false;
      break;
    }
    default: break;
  }
}

std::shared_ptr<IKWAction> TKWDotNetCustomAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  auto next = TKWAction::GetNextAction(action);
  if (GetBaseActionType() == IteratorAction && FInitialised && action && action->GetObjectID() == GetObjectID() &&
      !NoMoreIterations() && !GetFirstExcutableChildAction())
    return Self();
  return next;
}

std::string TKWDotNetCustomAction::GetStatusText() const {
  std::string text = TKWBaseUserAction::GetStatusText();
  if (text.rfind("Completed", 0) != 0 || GetBaseActionType() != IteratorAction) return text;
  return GetIteratorStatusText(NoMoreIterations() || !FInitialised, FCurrentIteration, FCountSet, FIterationCount);
}

void TKWDotNetCustomAction::Reset() {
  if (GetBaseActionType() == IteratorAction && FInitialised) FCountSet = FInitialised = FFinished = false;
  FExitLoop = false;
}

// ---- Validation, design time, termination -------------------------------------------------------

bool TKWDotNetCustomAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  std::shared_ptr<IKWUserActionDef> def;
  try {
    def = GetActionDef();
  } catch (const Exception&) {
    context->AddError("ActionDef", "Unable to get Actiondef for action");
    return false;
  }
  if (!GetActionObject(def)) {
    context->AddError("Unable to create an instance of ", def->GetProgID());
    return false;
  }
  const Variant ctx = ContextArg(context);
  const auto base = def->GetBaseType();
  try {
    switch (base) {
      case ExecuteProgramAction:
        if (!TClrBridge::Implements(FInstance.Object(), "ICustomExecuteAction")) {
          context->AddError("Error", "Action does not implement the IKWCustomExecuteAction interface");
          return false;
        }
        return AsBool(Call("ICustomExecuteAction", "Validate", {ctx}));
      case IteratorAction:
        if (!TClrBridge::Implements(FInstance.Object(), "ICustomIteratorAction"))
          throw Exception("Action does not implement the ICustomIteratorAction interface");
        return AsBool(Call("ICustomIteratorAction", "Validate", {ctx}));
      case StandardAction:
      case DecisionAction:
        if (!TClrBridge::Implements(FInstance.Object(), "ICustomAction"))
          throw Exception("Action does not implement the IKWCustomAction interface");
        return AsBool(Call("ICustomAction", "Validate", {ctx}));
      default: return false;
    }
  } catch (const std::exception& e) {
    AddManagedValidationErrors(context, e, base == ExecuteProgramAction ? "Error" : "Error executing Action");
    return false;
  }
}

void TKWDotNetCustomAction::DesignTimeCall(const char* member, const char* lead,
                                           const std::shared_ptr<ICustomActionDesignTimeContext>& context,
                                           bool swallowLoadFailure) {
  ORVEL_ASSERT(context != nullptr, std::string(member == std::string("OnLoaded") ? "DoCustomLoaded" : "DoCustomPropertiesChanged") +
                                       " called with nil context");
  try {
    auto def = GetActionDef();
    if (!GetActionObject(def)) return;
    if (!TClrBridge::Implements(FInstance.Object(), "ICustomActionDesignTime")) return;
    Call("ICustomActionDesignTime", member, {ContextArg(context)});
  } catch (const EAssemblyLoadException&) {
    if (!swallowLoadFailure) throw;
  } catch (const ECLRException& e) {
    throw Exception(ManagedFailureText(lead, e));
  } catch (const std::exception& e) {
    throw Exception(std::string(lead) + e.what());
  }
}

void TKWDotNetCustomAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall("OnLoaded", "Error calling OnLoaded of action : ", context, false);
}

void TKWDotNetCustomAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  DesignTimeCall("OnPropertiesChanged", "Error calling OnPropertiesChanged of action : ", context, true);
}

void TKWDotNetCustomAction::DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  if (FInstance.Object() && TClrBridge::Implements(FInstance.Object(), "ICustomActionDesignTimeCleanup"))
    Call("ICustomActionDesignTimeCleanup", "Cleanup", {ContextArg(context)});
}

void TKWDotNetCustomAction::RenameVariableReference(const TStringList& renames) {
  if (GetActionTypeID().empty()) return;
  auto def = DefinitionOrLog();
  if (!def || !GetActionObject(def) || !TClrBridge::Implements(FInstance.Object(), "ICustomActionRenameVariables")) return;
  auto strings = CoStringsImpl::Create();
  strings->SetText(renames.Text());
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext, [&](const auto& ctx) {
      Call("ICustomActionRenameVariables", "RenameVariables",
           {ContextArg(ctx), Variant(std::static_pointer_cast<IInterface>(strings))});
    });
  } catch (const std::exception& e) {
    // The host's box, or an error line where no host is: it never waits.
    ShowErrorBox(std::string("Error occured in OnRenameVariables action event:\r\n") + e.what());
  }
}

void TKWDotNetCustomAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  if (FStdRunning && GetCanTerminate() && FCustomActionContext) {
    try {
      Call("ICustomAction", "Terminate", {ContextArg(FCustomActionContext)});
    } catch (const std::exception& e) {
      SendMessage(std::string("Error executing Action : ") + e.what(), TStatusTag::Error);
    }
  }
}

Variant TKWDotNetCustomAction::InvokeAssemblyMethod(const std::string& methodName, const Variant& parameter) {
  std::shared_ptr<IKWUserActionDef> def;
  try {
    def = GetActionDef();
  } catch (const Exception&) {
    throw Exception("Could not find ActionDef for this action.");
  }
  if (!GetActionObject(def)) return Variant();
  return TClrBridge::InvokeMember(FInstance.Type(), FInstance.Object(), methodName, kInvokePublicInstanceMethod,
                                  {parameter});
}

void TKWDotNetCustomAction::NotifyUnloadPending() {
  CleanUp();
  FInstance.Drop();
  FCustomActionContext.reset();
}

void TKWDotNetCustomAction::UpdateProperty(const std::string& name, const std::string& value) {
  auto p = GetIsValid() ? GetPropertyStore()->ItemByName(name) : nullptr;
  if (!p || p->TypeCode() != static_cast<int>(TCustomPropertyType::ptInteger)) {
    TKWBaseUserAction::UpdateProperty(name, value);
    return;
  }
  const Variant before = p->GetValue();
  TKWBaseUserAction::UpdateProperty(name, value);
  const std::string text = p->GetValueAsText();
  int number = 0;
  if (text.empty() || TryStrToInt(text, number)) return;
  p->SetValue(before);
  // Values of an encrypted property are never quoted.
  const bool quote = !p->GetEncrypted();
  // The reader names the action.
  throw Exception("the integer property " + p->Name() + " cannot take " +
                  (quote ? "\"" + text + "\"" : std::string("its stored value")) + "; it keeps " +
                  (quote && !before.IsEmptyOrNull() ? "\"" + VarToStr(before) + "\"" : std::string("its value")) + ".");
}

void TKWDotNetCustomAction::ReloadFromActionDef() {
  TKWBaseUserAction::ReloadFromActionDef();
  // Every .NET action loads its assembly again.
  CoreAssemblyCache()->UnloadDomain();
}

void Actions::Custom::DotNetAction::RegisterDotNetCustomActions() {
  CoreScriptingService()->RegisterMethod(&TKWDotNetCustomAction::StaticClassInfo(), "InvokeAssemblyMethod", "");
  CustomActionClasses[atDotNet] = &TKWDotNetCustomAction::StaticClassInfo();
}

} // namespace Orvel
