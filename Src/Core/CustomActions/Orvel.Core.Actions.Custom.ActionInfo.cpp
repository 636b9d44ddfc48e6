#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
using MK = TDispMemberKind;
const std::vector<TKWDispatchMember> kMembers = {
    {"Get_Enabled", MK::dmkMethod},
    {"Set_Enabled", MK::dmkMethod},
    {"Get_IgnoreFailure", MK::dmkMethod},
    {"Set_IgnoreFailure", MK::dmkMethod},
    {"Get_Description", MK::dmkMethod},
    {"Set_Description", MK::dmkMethod},
    {"Get_Comment", MK::dmkMethod},
    {"Set_Comment", MK::dmkMethod},
    {"Get_PauseInterval", MK::dmkMethod},
    {"Set_PauseInterval", MK::dmkMethod},
    {"Get_MaxRetryAttempts", MK::dmkMethod},
    {"Set_MaxRetryAttempts", MK::dmkMethod},
    {"Get_RetryPauseInterval", MK::dmkMethod},
    {"Set_RetryPauseInterval", MK::dmkMethod},
    {"Get_SuppressStatusMessages", MK::dmkMethod},
    {"Set_SuppressStatusMessages", MK::dmkMethod},
    {"Get_LogToVariable", MK::dmkMethod},
    {"Set_LogToVariable", MK::dmkMethod},
    {"Get_ExecuteConditionScriptText", MK::dmkMethod},
    {"Set_ExecuteConditionScriptText", MK::dmkMethod},
    {"Get_ExecuteConditionScriptLang", MK::dmkMethod},
    {"Set_ExecuteConditionScriptLang", MK::dmkMethod},
    {"Get_Copyright", MK::dmkMethod},
    {"Get_CanTimeout", MK::dmkMethod},
    {"Get_EnableTimeout", MK::dmkMethod},
    {"Set_EnableTimeout", MK::dmkMethod},
    {"Get_TimeoutLength", MK::dmkMethod},
    {"Set_TimeoutLength", MK::dmkMethod},
    {"PrivateSendLogMessage", MK::dmkMethod},
    {"PrivateSendProgressMessage", MK::dmkMethod},
    {"PrivateExecuteScriptEvent", MK::dmkMethod},
    {"PrivateExpandExpression", MK::dmkMethod},
    {"PrivateTryExpandExpression", MK::dmkMethod},
    {"GetScriptEvents", MK::dmkMethod},
    {"PrivateSendValidationErrorMessage", MK::dmkMethod},
    {"PrivateGetVariablesList", MK::dmkMethod},
    {"PrivateSetVariable", MK::dmkMethod},
    {"PrivateGetOptionsObject", MK::dmkMethod},
    {"PrivateTryExpandExpressionValidate", MK::dmkMethod},
    {"DecryptString", MK::dmkMethod},
    {"EncryptString", MK::dmkMethod},
    {"PrivateGetVariable", MK::dmkMethod},
    {"Get_IsStopSignalled", MK::dmkMethod},
    {"PrivateStartMessageGroup", MK::dmkMethod},
    {"PrivateEndMessageGroup", MK::dmkMethod},
    {"PrivateSendOptionsValidationError", MK::dmkMethod},
    {"PrivateSendStringMetric", MK::dmkMethod},
    {"PrivateSendIntegerMetric", MK::dmkMethod},
    {"PrivateSetLogTitle", MK::dmkMethod}};

// A reference to the action that does not keep it alive.
template <class I>
std::shared_ptr<I> Unowned(I* p) {
  return p ? std::shared_ptr<I>(std::shared_ptr<void>(), p) : nullptr;
}

Variant InterfaceOrNull(const std::shared_ptr<IInterface>& intf) { return intf ? Variant(intf) : Variant::Null(); }
} // namespace

TKWActionInfo::TKWActionInfo(TKWAction* action, std::shared_ptr<IPropertyStore> store)
    : TKWTableDispatch(kMembers, true),
      FAction(action),
      FActionTimeoutSupport(Unowned(dynamic_cast<IKWTimeoutAction*>(action))),
      FActionCustomEventSupport(Unowned(dynamic_cast<IKWCustomActionEvents*>(action))),
      FActionValidationSupport(Unowned(dynamic_cast<IKWActionValidation*>(action))),
      FPropertyStore(std::move(store)) {}
TKWActionInfo::TKWActionInfo(TKWAction* action, IKWTimeoutAction* timeout, IKWCustomActionEvents* events,
                             IKWActionValidation* validation, std::shared_ptr<IPropertyStore> store)
    : TKWTableDispatch(kMembers, true),
      FAction(action),
      FActionTimeoutSupport(Unowned(timeout)),
      FActionCustomEventSupport(Unowned(events)),
      FActionValidationSupport(Unowned(validation)),
      FPropertyStore(std::move(store)) {}
TKWActionInfo::~TKWActionInfo() = default;

bool TKWActionInfo::Get_Enabled() { return FAction->GetEnabled(); }
void TKWActionInfo::Set_Enabled(bool value) { FAction->SetEnabled(value); }
bool TKWActionInfo::Get_IgnoreFailure() { return FAction->GetIgnoreFailure(); }
void TKWActionInfo::Set_IgnoreFailure(bool value) { FAction->SetIgnoreFailure(value); }
std::string TKWActionInfo::Get_Description() { return FAction->GetDescription(); }
void TKWActionInfo::Set_Description(const std::string& value) { FAction->SetDescription(value); }
std::string TKWActionInfo::Get_Comment() { return FAction->GetActionComment(); }
void TKWActionInfo::Set_Comment(const std::string& value) { FAction->SetActionComment(value); }
int TKWActionInfo::Get_PauseInterval() { return static_cast<int>(FAction->GetPauseInterval()); }
void TKWActionInfo::Set_PauseInterval(int value) { FAction->SetPauseInterval(static_cast<uint32_t>(value)); }
int TKWActionInfo::Get_MaxRetryAttempts() { return static_cast<int>(FAction->GetMaxRetryAttempts()); }
void TKWActionInfo::Set_MaxRetryAttempts(int value) { FAction->SetMaxRetryAttempts(static_cast<uint32_t>(value)); }
int TKWActionInfo::Get_RetryPauseInterval() { return static_cast<int>(FAction->GetRetryPauseInterval()); }
void TKWActionInfo::Set_RetryPauseInterval(int value) { FAction->SetRtryPauseInterval(static_cast<uint32_t>(value)); }
bool TKWActionInfo::Get_SuppressStatusMessages() { return FAction->GetSuppressStatusMessages(); }
void TKWActionInfo::Set_SuppressStatusMessages(bool value) { FAction->SetSuppressStatusMessages(value); }
std::string TKWActionInfo::Get_LogToVariable() { return FAction->GetLogToVariable(); }
void TKWActionInfo::Set_LogToVariable(const std::string& value) { FAction->SetLogToVariable(value); }

std::string TKWActionInfo::Get_ExecuteConditionScriptText() {
  auto script = FAction->GetCondition();
  return script ? script->GetScript() : std::string();
}
void TKWActionInfo::Set_ExecuteConditionScriptText(const std::string& value) {
  if (auto script = FAction->GetCondition()) script->SetScript(value);
}
std::string TKWActionInfo::Get_ExecuteConditionScriptLang() {
  auto script = FAction->GetCondition();
  return script ? script->GetScriptLanguage() : std::string();
}
void TKWActionInfo::Set_ExecuteConditionScriptLang(const std::string& value) {
  if (auto script = FAction->GetCondition()) script->SetScriptLanguage(value);
}

std::string TKWActionInfo::Get_Copyright() { return FAction->GetCopyRight(); }
bool TKWActionInfo::Get_CanTimeout() { return FAction->GetCanTimeout(); }
bool TKWActionInfo::Get_EnableTimeout() { return FActionTimeoutSupport && FActionTimeoutSupport->GetEnableTimeout(); }
void TKWActionInfo::Set_EnableTimeout(bool value) {
  if (FActionTimeoutSupport) FActionTimeoutSupport->SetEnableTimeout(value);
}
int TKWActionInfo::Get_TimeoutLength() { return FActionTimeoutSupport ? FActionTimeoutSupport->GetTimeoutLength() : 0; }
void TKWActionInfo::Set_TimeoutLength(int value) {
  if (FActionTimeoutSupport) FActionTimeoutSupport->SetTimeoutLength(value);
}
// No action class of the system has a block of its own.
std::shared_ptr<ICustomEnvironmentBlock> TKWActionInfo::Get_EnvironmentBlock() { return nullptr; }

void TKWActionInfo::PrivateSendLogMessage(const std::string& message, int64_t statusTag) {
  FAction->SendMessage(message, static_cast<TStatusTag>(statusTag));
}
void TKWActionInfo::PrivateSendProgressMessage(const std::string& message, int progress) {
  FAction->SendProgress(message, progress);
}

bool TKWActionInfo::PrivateExecuteScriptEvent(const std::string& eventName) {
  auto script = FAction->GetScriptByName(eventName);
  if (!script) return false;
  if (Trim(script->GetScript()).empty()) return true;
  auto params = script->GetParams();
  auto actionParam = params ? params->GetParamByName("Action") : nullptr;
  auto storeParam = params ? params->GetParamByName("ActionProperties") : nullptr;
  if (!actionParam || !storeParam) throw Exception("Script " + eventName + " has no Action or ActionProperties parameter");
  struct TReset {
    std::shared_ptr<IKWActionScriptParameter> A, B;
    ~TReset() {
      A->SetValue(Variant::Null());
      B->SetValue(Variant::Null());
    }
  } reset{actionParam, storeParam};
  std::shared_ptr<TObject> self(std::shared_ptr<void>(), FAction);
  actionParam->SetValue(CoreScriptingService()->GetDispatchWrapper(self, false));
  storeParam->SetValue(InterfaceOrNull(FPropertyStore));
  Variant scriptResult;
  return FAction->ExecuteScript(eventName, scriptResult);
}

std::string TKWActionInfo::PrivateExpandExpression(const std::string& text, bool raise) {
  return FAction->ExpandExpression(text, raise);
}

bool TKWActionInfo::PrivateTryExpandExpression(const std::string& title, const std::string& text, bool failIfEmpty,
                                               std::string& expanded) {
  std::string value;
  if (!FAction->TryExpandExpression(title, text, value, failIfEmpty)) return false;
  expanded = value;
  return true;
}

// The events wrapper belongs to the user action base; other actions have none to show.
std::shared_ptr<IDispatch> TKWActionInfo::GetScriptEvents() { return nullptr; }

void TKWActionInfo::PrivateSendValidationErrorMessage(const std::string& name, const std::string& message) {
  if (FActionValidationSupport) FActionValidationSupport->AddValidationErrorMessage(name, message);
}

std::shared_ptr<IVariablesList> TKWActionInfo::PrivateGetVariablesList(bool editableOnly) {
  auto list = CoVariablesList::Create();
  auto builder = std::dynamic_pointer_cast<IVariablesListBuilder>(list);
  TStringList names;
  FAction->GetVariablesList(names, editableOnly, {}, false, {});
  if (builder)
    for (int i = 0; i < names.Count(); ++i) builder->Add(names[i]);
  return list;
}

void TKWActionInfo::PrivateSetVariable(const std::string& name, const Variant& value) {
  const Variant& v = value.Deref();
  FAction->SetVariable(name, v.VarType() == varError ? Variant(std::string()) : v);
}

// Options objects of packages are reached through the custom-action services, which the
// user action base asks; a plain action has none.
std::shared_ptr<IDispatch> TKWActionInfo::PrivateGetOptionsObject(const std::string&, const std::string&) { return nullptr; }

bool TKWActionInfo::PrivateTryExpandExpressionValidate(const std::string& name, const std::string& text, bool failIfEmpty,
                                                       std::string& expanded) {
  if (!FActionValidationSupport) return false;
  std::string value;
  try {
    value = FAction->ExpandExpression(text, true);
  } catch (const Exception& e) {
    FActionValidationSupport->AddValidationErrorMessage(name, e.Message());
    return false;
  }
  if (failIfEmpty && value.empty()) {
    FActionValidationSupport->AddValidationErrorMessage(name, "Property " + name + " cannot be blank!");
    return false;
  }
  expanded = value;
  return true;
}

std::string TKWActionInfo::DecryptString(const std::string& text) { return FAction->DecryptString(text); }
std::string TKWActionInfo::EncryptString(const std::string& text) { return FAction->EncryptString(text); }
Variant TKWActionInfo::PrivateGetVariable(const std::string& name) { return FAction->GetVariableValue(name); }
bool TKWActionInfo::Get_IsStopSignalled() { return FAction->GetStopSignalled(); }
void TKWActionInfo::PrivateStartMessageGroup(const std::string& title) {
  FAction->StartMessageGroup(title, TMessageGroupType::gtMessages, TStatusTag::Information);
}
void TKWActionInfo::PrivateEndMessageGroup() { FAction->EndMessageGroup(); }
void TKWActionInfo::PrivateSendOptionsValidationError(const std::string&) {}
void TKWActionInfo::PrivateSendStringMetric(const std::string& category, const std::string& metric, const std::string& value) {
  FAction->SendMetricString(category, metric, value, false);
}
void TKWActionInfo::PrivateSendIntegerMetric(const std::string& category, const std::string& metric, int value) {
  FAction->SendMetricInt(category, metric, value, false);
}
void TKWActionInfo::PrivateSetLogTitle(const std::string& title) { FAction->SetLogTitle(title); }

bool TKWActionInfo::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  const int index = IndexOfID(id);
  if (index < 0) return false;
  auto need = [&](size_t n) {
    if (args.size() < n) throw EOleSysError(ComErrorMessage(DISP_E_BADPARAMCOUNT), DISP_E_BADPARAMCOUNT);
  };
  auto S = [&](size_t i) { need(i + 1); return VarToStr(args[i]); };
  auto B = [&](size_t i) { need(i + 1); return args[i].AsBoolean(); };
  auto I = [&](size_t i) { need(i + 1); return args[i].AsInteger(); };
  switch (index) {
    case 0: result = Get_Enabled(); break;
    case 1: Set_Enabled(B(0)); break;
    case 2: result = Get_IgnoreFailure(); break;
    case 3: Set_IgnoreFailure(B(0)); break;
    case 4: result = Get_Description(); break;
    case 5: Set_Description(S(0)); break;
    case 6: result = Get_Comment(); break;
    case 7: Set_Comment(S(0)); break;
    case 8: result = Get_PauseInterval(); break;
    case 9: Set_PauseInterval(I(0)); break;
    case 10: result = Get_MaxRetryAttempts(); break;
    case 11: Set_MaxRetryAttempts(I(0)); break;
    case 12: result = Get_RetryPauseInterval(); break;
    case 13: Set_RetryPauseInterval(I(0)); break;
    case 14: result = Get_SuppressStatusMessages(); break;
    case 15: Set_SuppressStatusMessages(B(0)); break;
    case 16: result = Get_LogToVariable(); break;
    case 17: Set_LogToVariable(S(0)); break;
    case 18: result = Get_ExecuteConditionScriptText(); break;
    case 19: Set_ExecuteConditionScriptText(S(0)); break;
    case 20: result = Get_ExecuteConditionScriptLang(); break;
    case 21: Set_ExecuteConditionScriptLang(S(0)); break;
    case 22: result = Get_Copyright(); break;
    case 23: result = Get_CanTimeout(); break;
    case 24: result = Get_EnableTimeout(); break;
    case 25: Set_EnableTimeout(B(0)); break;
    case 26: result = Get_TimeoutLength(); break;
    case 27: Set_TimeoutLength(I(0)); break;
    case 28: need(2); PrivateSendLogMessage(S(0), args[1].AsInt64()); break;
    case 29: PrivateSendProgressMessage(S(0), I(1)); break;
    case 30: result = PrivateExecuteScriptEvent(S(0)); break;
    case 31: result = PrivateExpandExpression(S(0), args.size() > 1 && args[1].AsBoolean()); break;
    case 32:
    case 38: {
      need(4);
      std::string text;
      const bool ok = index == 32 ? PrivateTryExpandExpression(S(0), S(1), B(2), text)
                                  : PrivateTryExpandExpressionValidate(S(0), S(1), B(2), text);
      if (ok) args[3] = Variant(text);
      result = ok;
      break;
    }
    case 33: result = InterfaceOrNull(GetScriptEvents()); break;
    case 34: PrivateSendValidationErrorMessage(S(0), S(1)); break;
    case 35: result = InterfaceOrNull(PrivateGetVariablesList(args.empty() ? false : B(0))); break;
    case 36: need(2); PrivateSetVariable(S(0), args[1]); break;
    case 37: result = InterfaceOrNull(PrivateGetOptionsObject(S(0), S(1))); break;
    case 39: result = DecryptString(S(0)); break;
    case 40: result = EncryptString(S(0)); break;
    case 41: result = PrivateGetVariable(S(0)); break;
    case 42: result = Get_IsStopSignalled(); break;
    case 43: PrivateStartMessageGroup(S(0)); break;
    case 44: PrivateEndMessageGroup(); break;
    case 45: PrivateSendOptionsValidationError(S(0)); break;
    case 46: PrivateSendStringMetric(S(0), S(1), S(2)); break;
    case 47: PrivateSendIntegerMetric(S(0), S(1), I(2)); break;
    case 48: PrivateSetLogTitle(S(0)); break;
    default: return false;
  }
  return true;
}

} // namespace Orvel
