#include "Core/CustomActions/Orvel.Core.Actions.Custom.ComAction.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// Holds an interface for the length of a step, also when the step raises.
template <class I>
struct THeld {
  std::mutex& Lock;
  std::shared_ptr<I>& Slot;
  THeld(std::mutex& lock, std::shared_ptr<I>& slot, std::shared_ptr<I> value) : Lock(lock), Slot(slot) {
    std::lock_guard guard(Lock);
    Slot = std::move(value);
  }
  ~THeld() {
    std::lock_guard guard(Lock);
    Slot.reset();
  }
};
} // namespace

ORVEL_DEFINE_CLASS(TKWComBasedAction, b) { (void)b; }

TKWComBasedAction::TKWComBasedAction() = default;
TKWComBasedAction::~TKWComBasedAction() = default;

void TKWComBasedAction::ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) {
  TKWBaseUserAction::ActionDefLoaded(definition);
  FProgID = definition->GetProgID();
  SetCanTerminate(definition->GetBaseType() == ExecuteProgramAction);
  AddIteratorScripts(*definition);
}

std::shared_ptr<IInterface> TKWComBasedAction::CreateObject() const {
  TGUID clsid;
  if (!TComClassRegistry::CLSIDFromProgID(FProgID, clsid)) throw EOleSysError(ComErrorMessage(CO_E_CLASSSTRING), CO_E_CLASSSTRING);
  std::shared_ptr<IInterface> object;
  const HRESULT hr = TComClassRegistry::CreateInstance(clsid, object);
  if (Failed(hr)) throw EOleSysError(ComErrorMessage(hr), hr);
  return object;
}

// ---- Execution -----------------------------------------------------------------------------------

bool TKWComBasedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  FTimedOut = false;
  FDecision = false;
  auto def = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!def) return false;
  try {
    if (FProgID.empty()) {
      SendMessage("ProgID not set in Action definition!", TStatusTag::Error);
      return false;
    }
    switch (def->GetBaseType()) {
      case StandardAction: {
        auto object = std::dynamic_pointer_cast<ICustomAction>(CreateObject());
        if (!object) {
          SendMessage("Action does not implement IKWCustomAction interface!", TStatusTag::Error);
          return false;
        }
        THeld<ICustomAction> held(FObjectLock, FStdAction, object);
        SetCanTerminate(object->Get_CanTerminate());
        return object->Execute(context);
      }
      case ExecuteProgramAction: return RunProgram(CreateObject(), context);
      case IteratorAction: {
        auto object = std::dynamic_pointer_cast<ICustomIteratorAction>(CreateObject());
        if (!object) {
          SendMessage("Action does not implement IKWCustomIteratorAction interface!", TStatusTag::Error);
          return false;
        }
        {
          std::lock_guard guard(FObjectLock);
          FIteratorAction = object;
        }
        return IteratorStep(context);
      }
      // Decision definitions of this kind have nothing to call: the action is skipped.
      case DecisionAction: return false;
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Error executing action : ") + e.what(), TStatusTag::Error);
  }
  return false;
}

bool TKWComBasedAction::RunProgram(const std::shared_ptr<IInterface>& created,
                                   const std::shared_ptr<ICustomActionExecuteContext>& context) {
  {
    std::lock_guard guard(FOutputLock);
    FOutPut.Clear();
  }
  auto object = std::dynamic_pointer_cast<ICustomExecuteAction>(created);
  if (!object) {
    SendMessage("Action does not implement IKWCustomExecuteAction interface!", TStatusTag::Error);
    return false;
  }
  THeld<ICustomExecuteAction> held(FObjectLock, FExecAction, object);
  THeld<ICustomActionExecuteContext> heldContext(FOutputLock, FCustomActionContext, context);

  std::string path;
  if (!TryExpandExpression("Executable Path", object->GetExecutablePath(context), path, false)) return false;
  if (Trim(path).empty()) {
    SendMessage("Executable Path not set", TStatusTag::Error);
    return false;
  }
  std::string startDir = object->GetStartDir(context);
  if (startDir.empty()) startDir = ProgramFolderOf(path);
  auto builder = CoCommandLineBuilder::Create();
  if (!object->GetCommandLine(context, builder)) return false;

  bool redirectOut = true, redirectErr = false, live = FLiveCapture, hideWindow = true, wait = true;
  if (!object->BeforeExecute(context, builder, redirectOut, redirectErr, live, hideWindow, wait)) return false;
  FLiveCapture = live;

  // As the definitions of this kind always ran: no run-as settings, code page or environment.
  auto process = TProcess::NewProcess();
  process->SetExecutable(path);
  process->SetParams(builder->Get_CommandLine());
  process->SetStartDir(startDir);
  process->SetWaitForCompletion(wait);
  process->SetHideWindow(hideWindow);
  SetTimeoutOptions(*process);
  if (wait) {
    process->SetCallBack(std::dynamic_pointer_cast<IStdIOCallback>(SharedAs<TObject>()));
    process->SetRedirectStdOut(redirectOut);
    process->SetRedirectStdErr(redirectErr);
    process->SetTerminateEvent(TerminateEvent());
    SetCanTerminate(true);
  } else {
    process->SetCallBack(nullptr);
    process->SetRedirectStdOut(false);
    process->SetRedirectStdErr(false);
  }

  uint32_t exitCode;
  if (FLiveCapture) {
    exitCode = process->Execute();
  } else if (process->GetRedirectStdOut() || process->GetRedirectStdErr()) {
    TStringList output;
    process->SetCallBack(nullptr);
    exitCode = process->Execute(output);
    std::string text;
    {
      std::lock_guard guard(FOutputLock);
      for (int i = 0; i < output.Count(); ++i) FOutPut.Add(output[i]);
      text = FOutPut.Text();
    }
    object->OnStdOut(context, text);
  } else {
    exitCode = process->Execute();
  }
  FTimedOut = process->GetTimedOut();
  if (FTimedOut) SendMessage("Execution timed out.", TStatusTag::Error);
  const int code = static_cast<int32_t>(exitCode);
  return object->InterpretResult(context, code) ? object->OnSuccess(context, code) : object->OnFailure(context, code);
}

void TKWComBasedAction::Output(bool stdErr, const std::string& text) {
  std::lock_guard guard(FOutputLock);
  std::shared_ptr<ICustomExecuteAction> object;
  {
    std::lock_guard objects(FObjectLock);
    object = FExecAction;
  }
  if (!FLiveCapture || !object || !FCustomActionContext) FOutPut.Add(text);
  else if (stdErr) object->OnStdErr(FCustomActionContext, text);
  else object->OnStdOut(FCustomActionContext, text);
}

void TKWComBasedAction::OnStdOutData(const std::shared_ptr<IProcess>&, const std::string& text) { Output(false, text); }
void TKWComBasedAction::OnStdErrData(const std::shared_ptr<IProcess>&, const std::string& text) { Output(true, text); }

// ---- Iterating -------------------------------------------------------------------------------------

void TKWComBasedAction::FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  FIteratorList = CoIteratorItemsImpl::Create();
  bool answered;
  try {
    answered = FIteratorAction->InitialiseIterator(context, FIteratorList);
  } catch (const std::exception& e) {
    throw Exception(std::string("Error occurred in OnInitialiseIterator: ") + e.what());
  }
  // Counted and logged whatever the object answered.
  SetIterationCount(FIteratorList->Count());
  SendMessage("Iterator initialised with " + IntToStr(FIterationCount) + " items", TStatusTag::Information);
  if (!answered) throw Exception("");
}

Variant TKWComBasedAction::GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  try {
    return Variant(FIteratorAction->GetCurrentValue(context, FIteratorList, FCurrentIteration));
  } catch (const std::exception& e) {
    throw Exception(std::string("Error calling OnGetCurrentValue: ") + e.what());
  }
}

bool TKWComBasedAction::IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  return FIteratorAction->IsVariableCompulsory(context);
}

// ---- Validation, termination, reset -------------------------------------------------------------

bool TKWComBasedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  auto def = TCoreCustomActions::Services()->FindActionDef(GetActionTypeID());
  if (!def) return false;
  try {
    if (FProgID.empty()) {
      context->AddError("Error", "ProgID not set in Action definition!");
      return false;
    }
    auto object = CreateObject();
    switch (def->GetBaseType()) {
      case StandardAction:
        if (auto a = std::dynamic_pointer_cast<ICustomAction>(object)) return a->Validate(context);
        context->AddError("Error", "Action does not implement IKWCustomAction interface!");
        return false;
      case ExecuteProgramAction: {
        auto a = std::dynamic_pointer_cast<ICustomExecuteAction>(object);
        {
          std::lock_guard guard(FObjectLock);
          FExecAction = a;
        }
        if (a) return a->Validate(context);
        context->AddError("Error", "Action does not implement IKWCustomExecuteAction interface!");
        return false;
      }
      case IteratorAction: {
        auto a = std::dynamic_pointer_cast<ICustomIteratorAction>(object);
        {
          std::lock_guard guard(FObjectLock);
          FIteratorAction = a;
        }
        if (a) return a->Validate(context);
        context->AddError("Error", "Action does not implement IKWCustomIteratorAction interface!");
        return false;
      }
      case DecisionAction: return false;
    }
  } catch (const std::exception& e) {
    context->AddError("Error executing action", e.what());
  }
  return false;
}

void TKWComBasedAction::TerminateAction() {
  TKWBaseUserAction::TerminateAction();
  std::shared_ptr<ICustomAction> object;
  {
    std::lock_guard guard(FObjectLock);
    object = FStdAction;
  }
  // Only program runs record a context, so a standard object is told with none.
  if (object && GetCanTerminate()) object->Terminate(nullptr);
}

void TKWComBasedAction::ReloadFromActionDef() {
  TKWBaseUserAction::ReloadFromActionDef();
  std::lock_guard guard(FObjectLock);
  FStdAction.reset();
  FExecAction.reset();
  FIteratorAction.reset();
}

} // namespace Orvel
