#include "Core/CustomActions/Orvel.Core.Actions.Custom.DotNetBacked.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Strings.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(EBackingAssemblyLoadException);
PropertyDefinitionAttribute::~PropertyDefinitionAttribute() = default;
IKWActionMailbox::~IKWActionMailbox() = default;

namespace {
bool AsBool(const Variant& v) { return !v.IsEmptyOrNull() && v.AsBoolean(); }
} // namespace

// ---- Mailbox opener ---------------------------------------------------------------------------

TKWActionMailboxOpener::~TKWActionMailboxOpener() = default;

void TKWActionMailboxOpener::SetOnMailReceived(std::function<void(const std::shared_ptr<ICustomActionMessage>&)> handler) {
  std::lock_guard guard(FLock);
  FOnMailReceived = std::move(handler);
}

void TKWActionMailboxOpener::OnMailReceived(const std::shared_ptr<ICustomActionMessage>& message) {
  std::function<void(const std::shared_ptr<ICustomActionMessage>&)> handler;
  {
    std::lock_guard guard(FLock);
    handler = FOnMailReceived;
  }
  if (handler) handler(message);
}

TDispID TKWActionMailboxOpener::GetIDOfName(const std::string& name) {
  return SameText(name, "OnMailReceived") ? 200 : DISPID_UNKNOWN;
}

bool TKWActionMailboxOpener::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  if (id != 200 || args.empty() || !args[0].IsInterface()) return false;
  auto message = std::dynamic_pointer_cast<ICustomActionMessage>(args[0].AsInterface());
  if (!message) return false;
  OnMailReceived(message);
  result = Variant();
  return true;
}

// ---- The action ----------------------------------------------------------------------------------

ORVEL_DEFINE_CLASS(TKWDotNetBackedAction, b) { (void)b; }

TKWDotNetBackedAction::TKWDotNetBackedAction()
    : FPropertyStore(CoPropertyStoreImpl::Create()), FMailbox(CoCustomActionMailbox::Create()),
      FMailboxOpener(std::make_shared<TKWActionMailboxOpener>()) {
  SetCanTerminate(true);
  if (auto mailbox = std::dynamic_pointer_cast<IActionMailboxPrivate>(FMailbox)) mailbox->SetOpener(FMailboxOpener);
  FMailboxOpener->SetOnMailReceived([this](const std::shared_ptr<ICustomActionMessage>& message) {
    if (auto handler = FOnReceivedActionMail) handler(message, *this);
  });
  CoreAssemblyCache()->AddUnloadNotify(this);
}

void TKWDotNetBackedAction::Init() {
  TKWAction::Init();
  DefinePropertyStore();
}

TKWDotNetBackedAction::~TKWDotNetBackedAction() {
  CoreAssemblyCache()->RemoveUnloadNotify(this);
  FMailboxOpener->SetOnMailReceived(nullptr);
  if (FMailboxOpen && FInstance.Object()) {
    try {
      Call("ICustomActionMailbox", "Close", {Variant(std::static_pointer_cast<IInterface>(FMailbox))});
    } catch (...) {
    }
  }
  CleanUp();
  FInstance.Drop();
}

void TKWDotNetBackedAction::DefinePropertyStore() {
  auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(FPropertyStore);
  if (!builder) return;
  builder->Clear();
  for (const TPropInfo* prop : ClassType().Properties())
    for (const auto* def : prop->GetAttributes<PropertyDefinitionAttribute>()) {
      auto p = builder->AddProperty(prop->Name, static_cast<int>(def->Type), Variant(def->DefaultValue));
      p->SetDescription(def->Description);
      p->SetCategory(def->Category);
      p->SetAlias(def->Alias);
      p->SetFileFilter(def->FileFilter);
      p->SetStringSubType(static_cast<int>(def->SubType));
      p->SetIsHidden(def->Hidden);
      p->SetIsReadOnly(def->DesignTimeReadOnly);
    }
}

TManagedRef TKWDotNetBackedAction::ObtainInstance() {
  return FInstance.Obtain(
      GetAssemblyName(), GetDotNetClassName(), [this](const std::string& m) { SendMessage(m, TStatusTag::Error); },
      [](const std::string& m) { throw EBackingAssemblyLoadException(m); });
}

Variant TKWDotNetBackedAction::GetActionObject() { return TClrBridge::ToVariant(ObtainInstance()); }

Variant TKWDotNetBackedAction::Call(const char* interfaceName, const char* member, std::vector<Variant> args) {
  return TClrBridge::CallInterface(FInstance.Object(), interfaceName, member, args);
}

bool TKWDotNetBackedAction::Execute() {
  bool result = false;
  try {
    if (!WithContext<ICustomActionExecuteContext>(CLASS_CustomActionExecuteContext,
                                                  [&](const auto& ctx) { result = DoCustomExecute(ctx); }))
      return false;
  } catch (const std::exception& e) {
    SendMessage(std::string("Error executing action : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return result;
}

bool TKWDotNetBackedAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  try {
    if (!ObtainInstance()) return false;
    if (!TClrBridge::Implements(FInstance.Object(), "ICustomAction"))
      throw Exception("Action does not implement the IKWCustomAction interface");
    FCustomActionContext = context;
    FStdRunning = true;
    struct TDone {
      TKWDotNetBackedAction& A;
      ~TDone() {
        A.FStdRunning = false;
        A.FCustomActionContext.reset();
      }
    } done{*this};
    SetCanTerminate(AsBool(Call("ICustomAction", "CanTerminate", {})));
    return AsBool(Call("ICustomAction", "Execute", {ContextArg(context)}));
  } catch (const std::exception& e) {
    LogManagedFailure(*this, e);
    return false;
  }
}

bool TKWDotNetBackedAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  FValidationErrors = error;
  struct TClear {
    std::shared_ptr<IKWActionValidationError>& E;
    ~TClear() { E = nullptr; }
  } clear{FValidationErrors};
  bool result = false;
  try {
    WithContext<ICustomActionValidateContext>(CLASS_CustomActionValidateContext,
                                              [&](const auto& ctx) { result = DoCustomValidate(ctx); });
  } catch (const std::exception& e) {
    AddValidationErrorMessage("Error Validating action :", StringReplace(e.what(), "\r\n", " ", {rfReplaceAll}));
    result = false;
  }
  return result;
}

bool TKWDotNetBackedAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>& context) {
  if (!ObtainInstance()) {
    context->AddError("Unable to create an instance of ", GetDotNetClassName());
    return false;
  }
  if (!TClrBridge::Implements(FInstance.Object(), "ICustomAction"))
    throw Exception("Action does not implement the IKWCustomAction interface");
  return AsBool(Call("ICustomAction", "Validate", {ContextArg(context)}));
}

void TKWDotNetBackedAction::AddValidationErrorMessage(const std::string& name, const std::string& message) {
  if (FValidationErrors) FValidationErrors->AddError(name, message);
}

void TKWDotNetBackedAction::AddOptionsValidationError(const std::string& name, const std::string& message,
                                                      const std::string&) {
  if (!FValidationErrors) return;
  std::string title = name;
  if (LowerCase(title).find("options") == std::string::npos) title = Trim(title) + " Options";
  FValidationErrors->AddError(title, message);
}

void TKWDotNetBackedAction::Loaded() {
  TKWAction::Loaded();
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext,
                                                [&](const auto& ctx) { DoCustomLoaded(ctx); });
  } catch (const std::exception& e) {
    // The host's box, or an error line where no host is: it never waits for an answer.
    ShowErrorBox(std::string("Error occured in OnLoaded action event:\r\n") + e.what());
  }
}

void TKWDotNetBackedAction::Updated() {
  TKWAction::Updated();
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext,
                                                [&](const auto& ctx) { DoCustomPropertiesChanged(ctx); });
  } catch (const std::exception& e) {
    throw Exception(std::string("Error calling OnPropertiesChanged : ") + e.what());
  }
}

namespace {
// A design-time call of the instance: its failure raised with the lead, a CLR one with its
// source and stack trace.
template <class F>
void DesignTimeCall(const std::string& lead, F&& call) {
  try {
    call();
  } catch (const ECLRException& e) {
    throw Exception(ManagedFailureText(lead, e));
  } catch (const EBackingAssemblyLoadException&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception(lead + e.what());
  }
}
} // namespace

void TKWDotNetBackedAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  if (!ObtainInstance() || !TClrBridge::Implements(FInstance.Object(), "ICustomActionDesignTime")) return;
  DesignTimeCall("Error calling OnLoaded of action : ", [&] { Call("ICustomActionDesignTime", "OnLoaded", {ContextArg(context)}); });
}

void TKWDotNetBackedAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>& context) {
  try {
    if (!ObtainInstance() || !TClrBridge::Implements(FInstance.Object(), "ICustomActionDesignTime")) return;
  } catch (const EBackingAssemblyLoadException&) {
    return;
  }
  DesignTimeCall("Error calling OnPropertiesChanged of action : ",
                 [&] { Call("ICustomActionDesignTime", "OnPropertiesChanged", {ContextArg(context)}); });
}

void TKWDotNetBackedAction::CleanUp() {
  if (!FInstance.Object()) return;
  try {
    if (!TClrBridge::Implements(FInstance.Object(), "ICustomActionDesignTimeCleanup")) return;
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext, [&](const auto& ctx) {
      Call("ICustomActionDesignTimeCleanup", "Cleanup", {ContextArg(ctx)});
    });
  } catch (...) {
  }
}

std::string TKWDotNetBackedAction::GetFormattedDescription() const {
  return FormatUserActionDescription(FDescriptionFormat, GetActionName(), *FPropertyStore);
}

void TKWDotNetBackedAction::SetTimeoutOptions(IProcess& process) const {
  if (GetCanTimeout() && FEnableTimeout && FTimeoutLength > 0) {
    process.SetTimeout(static_cast<uint32_t>(FTimeoutLength) * 60000u);
    process.SetTerminateOnTimeout(FTerminateOnTimeout);
  }
}

void TKWDotNetBackedAction::TerminateAction() {
  TKWAction::TerminateAction();
  if (FStdRunning && GetCanTerminate() && FCustomActionContext) {
    try {
      Call("ICustomAction", "Terminate", {ContextArg(FCustomActionContext)});
    } catch (const std::exception& e) {
      SendMessage(std::string("Error executing Action : ") + e.what(), TStatusTag::Error);
    }
  } else if (GetCanTerminate()) {
    if (TEvent* event = TerminateEvent()) event->SetEvent();
  }
}

void TKWDotNetBackedAction::SetOnReceivedActionMail(TKWReceivedActionMail handler) {
  FOnReceivedActionMail = std::move(handler);
  try {
    if (!ObtainInstance() || !TClrBridge::Implements(FInstance.Object(), "ICustomActionMailbox")) return;
    WithContext<ICustomActionMailboxContext>(CLASS_CustomActionMailboxContext, [&](const auto&) {
      Call("ICustomActionMailbox", "Open", {Variant(std::static_pointer_cast<IInterface>(FMailbox))});
      FMailboxOpen = true;
    });
  } catch (const std::exception& e) {
    SendMessage(std::string("Error executing activity for action : ") + e.what(), TStatusTag::Error);
  }
}

void TKWDotNetBackedAction::SendToAll(const std::shared_ptr<ICustomActionMessage>& message) {
  try {
    if (!ObtainInstance() || !TClrBridge::Implements(FInstance.Object(), "ICustomActionMailbox")) return;
    WithContext<ICustomActionMailboxContext>(CLASS_CustomActionMailboxContext, [&](const auto& ctx) {
      Call("ICustomActionMailbox", "Receive", {Variant(std::static_pointer_cast<IInterface>(message)), ContextArg(ctx)});
    });
  } catch (const std::exception& e) {
    SendMessage(std::string("Error executing activity for action : ") + e.what(), TStatusTag::Error);
  }
}

void TKWDotNetBackedAction::RenameVariableReference(const TStringList&) { throw Exception("Not implemented"); }

void TKWDotNetBackedAction::NotifyUnloadPending() {
  CleanUp();
  FInstance.Drop();
  FMailboxOpen = false;
  FCustomActionContext.reset();
}

} // namespace Orvel
