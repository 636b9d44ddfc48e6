#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"

#include <mutex>

#include "Core/CustomActions/Orvel.Core.Actions.Custom.ActionInfo.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextScope.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.UserActionInfo.h"
#include "Core/Actions/Orvel.Core.Actions.BaseIterator.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/Actions/Orvel.Core.Actions.MultiExecAction.h"
#include "Core/DesignSupport/Orvel.Core.DesignSupport.UIServices.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

const TClassInfo* CustomActionClasses[4] = {nullptr, nullptr, nullptr, nullptr};

namespace {
// The site's run-as pass phrase setting, the one program-running actions use, read at each
// write and read so that a phrase set at start-up applies.
class TUserActionTokenEncrypted : public SerializeEncryptedAttribute {
public:
  std::string Key() const override { return TKWMultiExecAction::ImpersonateTokenPassPhrase(); }
};

std::shared_ptr<IKWCustomActionServices> ServicesIfAny() {
  try {
    return TCoreCustomActions::Services();
  } catch (const std::exception&) {
    return nullptr;
  }
}

// How a store type is persisted: a Boolean goes as a string, so that its text reads back.
TCustomPropType PersistedType(int storeType) {
  switch (storeType) {
    case 1: return ptStrings;
    case 2: return ptInteger;
    case 4: return ptDateTime;
    case 5: return ptDouble;
    default: return ptString;
  }
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  return text;
}

// Whether the store holds the definition's properties as they are now, with their default values.
bool MatchesDefinition(IPropertyStore& store, const IKWUserActionDef& def) {
  if (store.Count() != def.GetPropertyCount()) return false;
  for (int i = 0; i < store.Count(); ++i) {
    auto p = store.Item(i);
    auto pd = def.GetProperty(i);
    if (p->Name() != pd->GetName() || p->TypeCode() != static_cast<int>(pd->GetPropertyType()) ||
        p->GetValueAsText() != pd->GetDefaultValue() || p->GetIsHidden() != pd->GetIsHidden() ||
        p->GetIsReadOnly() != pd->GetIsReadOnly() || p->GetCategory() != pd->GetCategory() ||
        p->GetDescription() != pd->GetPropertyDescription() || p->GetAlias() != pd->GetAlias() ||
        p->GetStringSubType() != static_cast<int>(pd->GetStringPropertySubtype()) ||
        p->GetFileFilter() != pd->GetFileFilter() || p->GetEncrypted() != pd->GetEncrypted())
      return false;
  }
  return true;
}

// The store every action of a definition starts from: made once and checked against the
// definition at each binding, so that its actions share the entries' names, attributes and
// default values until one of them changes its own.
std::shared_ptr<IPropertyStore> PropertiesOf(const std::shared_ptr<IKWUserActionDef>& def) {
  struct TEntry {
    std::weak_ptr<IKWUserActionDef> Def;
    std::shared_ptr<IPropertyStore> Store;
  };
  static std::mutex lock;
  static std::map<const IKWUserActionDef*, TEntry> made;
  std::lock_guard guard(lock);
  auto it = made.find(def.get());
  if (it != made.end() && it->second.Def.lock() == def && MatchesDefinition(*it->second.Store, *def)) return it->second.Store;
  std::erase_if(made, [](const auto& entry) { return entry.second.Def.expired(); });
  auto store = CoPropertyStoreImpl::Create();
  auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(store);
  for (int i = 0; i < def->GetPropertyCount(); ++i) {
    auto pd = def->GetProperty(i);
    auto p = builder->AddProperty(pd->GetName(), static_cast<int>(pd->GetPropertyType()), Variant(pd->GetDefaultValue()));
    p->SetIsHidden(pd->GetIsHidden());
    p->SetIsReadOnly(pd->GetIsReadOnly());
    p->SetCategory(pd->GetCategory());
    p->SetDescription(pd->GetPropertyDescription());
    p->SetAlias(pd->GetAlias());
    p->SetStringSubType(static_cast<int>(pd->GetStringPropertySubtype()));
    p->SetFileFilter(pd->GetFileFilter());
    p->SetEncrypted(pd->GetEncrypted());
  }
  made[def.get()] = {def, store};
  return store;
}

// A store entry counts as set when it holds a text, a number other than 0, or true.
bool IsSet(IProperty& p) {
  const std::string text = p.GetValueAsText();
  switch (p.TypeCode()) {
    case 0:
    case 1: return !text.empty();
    case 3: {
      bool b = false;
      return TryStrToBool(text, b) && b;
    }
    default: return StrToFloatDef(text, 0.0) != 0.0;
  }
}
} // namespace

ORVEL_DEFINE_CLASS(TKWBaseUserAction, b) {
  b.Prop("EnableTimeout", &TKWBaseUserAction::GetEnableTimeout, &TKWBaseUserAction::SetEnableTimeout);
  b.Prop("TimeoutLength", &TKWBaseUserAction::GetTimeoutLength, &TKWBaseUserAction::SetTimeoutLength);
  b.Prop("TerminateOnTimeout", &TKWBaseUserAction::GetTerminateOnTimeout, &TKWBaseUserAction::SetTerminateOnTimeout);
  b.Prop("CustomActionName", &TKWBaseUserAction::GetCustomActionName, &TKWBaseUserAction::SetCustomActionName);
  b.Prop("ImpersonateUser", &TKWBaseUserAction::GetImpersonateUser, &TKWBaseUserAction::SetImpersonateUser);
  b.Prop("ImpersonateToken", &TKWBaseUserAction::GetImpersonateToken, &TKWBaseUserAction::SetImpersonateToken)
      .Attr<TUserActionTokenEncrypted>();
  b.Prop("ImpersonateUserName", &TKWBaseUserAction::GetImpersonateUserName, &TKWBaseUserAction::SetImpersonateUserName);
  b.Prop("ImpersonateUseNetCredOnly", &TKWBaseUserAction::GetImpersonateUseNetCredOnly,
         &TKWBaseUserAction::SetImpersonateUseNetCredOnly);
}

TKWBaseUserAction::TKWBaseUserAction() : FPropertyStore(CoPropertyStoreImpl::Create()) {}

// No clean-up context here: by now only this class's own (empty) clean-up could be reached; the
// kinds with a clean-up of their own run it from their own destructors.
TKWBaseUserAction::~TKWBaseUserAction() = default;

// ---- Binding ---------------------------------------------------------------------------------

void TKWBaseUserAction::SetActionTypeID(const std::string& value) {
  if (value == GetActionTypeID()) return;
  TKWAction::SetActionTypeID(value);
  FBoundGeneration = 0;
  FPendingEvents = nullptr;
  auto builder = std::dynamic_pointer_cast<IPropertyStoreBuilder>(FPropertyStore);
  if (!builder) return;
  builder->Clear();
  FIsValid = false;
  // Taken before the look-up: a change while binding leaves the action looking up again.
  const uint64_t generation = CustomDefinitionsGeneration();
  auto services = ServicesIfAny();
  auto def = services ? services->FindActionDef(value) : nullptr;
  if (!def) return;
  ActionDefLoaded(def);
  builder->AddSharedFrom(*PropertiesOf(def));
  // Most actions of a large project never have their scripts asked for: the events wait for them.
  if (FScriptsBuilt) AddDefinitionEvents(*def);
  else FPendingEvents = def;
  FIsValid = true;
  FBoundGeneration = generation;
}

void TKWBaseUserAction::AddActionScripts() {
  TKWAction::AddActionScripts();
  FScriptsBuilt = true;
  if (auto def = std::move(FPendingEvents)) AddDefinitionEvents(*def);
}

void TKWBaseUserAction::AddDefinitionEvents(const IKWUserActionDef& definition) {
  FBaseEventCount = GetScriptCount();
  for (int i = 0; i < definition.GetEventCount(); ++i) {
    auto ev = definition.GetEvent(i);
    FillEventParams(*AddScript(ev->GetName())->GetParams(), *ev, false);
  }
}

void TKWBaseUserAction::ActionDefLoaded(const std::shared_ptr<IKWUserActionDef>& definition) {
  auto services = ServicesIfAny();
  auto package = services ? services->FindActionPackage(GetActionTypeID()) : nullptr;
  FLoadSerialFromActionDef = package ? package->GetLoadSerial() : 0;
  FBoundPackage = package;
  FBoundDef = definition;
  FDefinitionLost = false;
  FCanTimeout = FCanImpersonateUser = definition->GetBaseType() == ExecuteProgramAction;
  FEncryptedPackage = package && package->GetIsEncrypted();
}

std::shared_ptr<IKWUserActionDef> TKWBaseUserAction::CurrentActionDef() const {
  if (FIsValid && FBoundGeneration == CustomDefinitionsGeneration()) return FBoundDef;
  auto services = ServicesIfAny();
  return services ? services->FindActionDef(GetActionTypeID()) : nullptr;
}

std::shared_ptr<IKWUserActionDef> TKWBaseUserAction::GetActionDef() const {
  auto def = CurrentActionDef();
  if (!def) throw Exception("ActionDef not found for type " + GetActionTypeID());
  return def;
}

TKWUserActionBaseType TKWBaseUserAction::GetBaseActionType() const {
  auto def = CurrentActionDef();
  return def ? def->GetBaseType() : StandardAction;
}

TKWActionType TKWBaseUserAction::GetActionType() const {
  switch (GetBaseActionType()) {
    case IteratorAction: return atIteratorAction;
    case DecisionAction: return atIfThenAction;
    default: return atStandardAction;
  }
}

void TKWBaseUserAction::ReloadFromActionDef() {
  auto services = ServicesIfAny();
  auto package = services ? services->FindActionPackage(GetActionTypeID()) : nullptr;
  auto def = package ? package->FindActionByID(GetActionTypeID()) : nullptr;
  if (!def) {
    FIsValid = false;
    FDefinitionLost = true;
    return;
  }
  if (package->GetLoadSerial() == FLoadSerialFromActionDef) return;
  auto old = FPropertyStore;
  FPropertyStore = CoPropertyStoreImpl::Create();
  const std::string id = GetActionTypeID();
  struct TKept {
    std::string Name, Language, Text;
    std::vector<int> BreakPoints;
  };
  std::vector<TKept> kept;
  for (int i = 0; i < GetScriptCount(); ++i) {
    auto s = GetScript(i);
    TKept k{s->GetName(), s->GetScriptLanguage(), s->GetScript(), {}};
    for (int b = 0; b < s->GetBreakPointCount(); ++b) k.BreakPoints.push_back(s->GetBreakPoint(b));
    kept.push_back(std::move(k));
  }
  ClearScripts();
  TKWAction::SetActionTypeID("");
  SetActionTypeID(id);
  for (int i = 0; i < old->Count(); ++i) {
    auto p = old->Item(i);
    if (auto now = FPropertyStore->ItemByName(p->Name())) now->SetValue(p->GetValue());
  }
  for (const auto& k : kept)
    if (auto s = GetScriptByName(k.Name)) {
      s->SetScriptLanguage(k.Language);
      s->SetScript(k.Text);
      s->ClearBreakPoints();
      for (int line : k.BreakPoints) s->AddBreakPoint(line);
    }
}

// ---- Names, description, time-out -------------------------------------------------------------

std::string TKWBaseUserAction::GetSerializeAs() const {
  if (FBoundDef)
    if (std::string name = FBoundDef->GetSerializeAs(); !name.empty()) return name;
  // Not bound: the name it was read under, as one class serves every definition of its kind.
  if (!OriginalClass().empty()) return LowerCase(OriginalClass());
  return TSerializationRegistry::FindSerializeName(&ClassType());
}

std::string TKWBaseUserAction::BoundActionName() const {
  if (FDefinitionLost) return "Invalid Action (Action Definition Not Found)";
  return FBoundDef ? FBoundDef->GetActionName() : std::string();
}

std::string TKWBaseUserAction::InternalGetActionName() const {
  if (std::string name = BoundActionName(); !name.empty()) return name;
  return FInternalCustomActionName.empty() ? TKWAction::InternalGetActionName() : FInternalCustomActionName;
}

std::string FormatUserActionDescription(const std::string& format, const std::string& actionName, IPropertyStore& store) {
  if (format.empty() || format == "{Action Name}") return actionName;
  std::string text = format;
  // Conditional sections first: {?name:then:else?}.
  for (size_t start = text.find("{?"); start != std::string::npos; start = text.find("{?", start)) {
    const size_t end = text.find("?}", start + 2);
    if (end == std::string::npos) break;
    const std::string content = text.substr(start + 2, end - start - 2);
    std::string replacement = content;
    const size_t colon = content.find(':');
    if (colon != std::string::npos) {
      const std::string name = content.substr(0, colon), rest = content.substr(colon + 1);
      const size_t second = rest.find(':');
      const std::string thenText = rest.substr(0, second), elseText = second == std::string::npos ? "" : rest.substr(second + 1);
      auto p = store.ItemByName(name);
      replacement = p && IsSet(*p) ? thenText : elseText;
    }
    text.replace(start, end + 2 - start, replacement);
    start += replacement.size();
  }
  text = ReplaceAll(text, "{Action Name}", actionName);
  for (size_t start = text.find('{'); start != std::string::npos; start = text.find('{', start)) {
    const size_t end = text.find('}', start + 1);
    if (end == std::string::npos) break;
    auto p = store.ItemByName(text.substr(start + 1, end - start - 1));
    const std::string value = p && !p->GetEncrypted() ? p->GetValueAsText() : std::string();
    text.replace(start, end + 1 - start, value);
    start += value.size();
  }
  return ReplaceAll(text, "\r\n", " ");
}

std::string TKWBaseUserAction::GetFormattedDescription() const {
  return FormatUserActionDescription(FBoundDef ? FBoundDef->GetDescriptionFormat() : std::string(), BoundActionName(),
                                     *FPropertyStore);
}

namespace {
std::atomic<uint32_t> gTimeoutMinuteMs{60000};
}

void TKWBaseUserAction::SetTimeoutMinuteMs(uint32_t ms) { gTimeoutMinuteMs.store(ms); }

uint32_t TKWBaseUserAction::TimeoutMilliseconds() const {
  return GetCanTimeout() && FEnableTimeout && FTimeoutlength != 0 ? FTimeoutlength * gTimeoutMinuteMs.load() : 0;
}

void TKWBaseUserAction::SetTimeoutOptions(IProcess& process) const {
  if (const uint32_t ms = TimeoutMilliseconds()) {
    process.SetTimeout(ms);
    process.SetTerminateOnTimeout(FTerminateOnTimeout);
  }
}

void TKWBaseUserAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("ActionTypeID");
  list.Add("PropertyStore");
  if (!GetCanTimeout())
    for (const char* n : {"EnableTimeout", "Timeoutlength", "TerminateOnTimeout"}) list.Add(n);
}
void TKWBaseUserAction::GetNonSearchProperties(TStringList& list) const {
  TKWAction::GetNonSearchProperties(list);
  list.Add("ActionTypeID");
  list.Add("CustomActionName");
}
void TKWBaseUserAction::GetReadOnlyProperties(TStringList& list) const {
  TKWAction::GetReadOnlyProperties(list);
  list.Add("CustomActionName");
}

// ---- Persistence -------------------------------------------------------------------------------

bool TKWBaseUserAction::HasProperty(const std::string& name) {
  // An unbound action takes every value, to write it back as it came.
  return !FIsValid || FPropertyStore->IndexOf(name) != -1;
}

void TKWBaseUserAction::UpdateProperty(const std::string& name, const std::string& value) {
  if (!FIsValid) {
    FUnboundValues.emplace_back(name, value);
    return;
  }
  auto p = FPropertyStore->ItemByName(name);
  if (!p) return;
  if (!p->GetEncrypted()) {
    p->SetValueAsText(value);
    return;
  }
  std::string plain;
  try {
    plain = DecryptString(value);
  } catch (const std::exception& e) {
    // The stored text stays as it is and goes back unchanged until the value is set anew; the
    // reader names the property among its load warnings.
    FUnreadable[LowerCase(name)] = {value, p->GetValueAsText()};
    throw Exception(std::string("the stored value could not be decrypted (") + e.what() + ")");
  }
  p->SetValueAsText(plain);
}

void TKWBaseUserAction::WriteProperties(ICustomPropertyWriter& writer) {
  if (!FIsValid) {
    for (const auto& [name, text] : FUnboundValues) writer.WriteProperty(name, ptString, text);
    return;
  }
  for (int i = 0; i < FPropertyStore->Count(); ++i) {
    auto p = FPropertyStore->Item(i);
    std::string text = p->GetValueAsText();
    if (p->GetEncrypted()) {
      auto raw = FUnreadable.find(LowerCase(p->Name()));
      text = raw != FUnreadable.end() && raw->second.second == text ? raw->second.first : EncryptString(text);
    }
    writer.WriteProperty(p->Name(), PersistedType(p->TypeCode()), text);
  }
}

// ---- The context protocol ----------------------------------------------------------------------

std::shared_ptr<IActionInfo> TKWBaseUserAction::MakeUserActionInfo() {
  return std::make_shared<TKWUserActionInfo>(this, FPropertyStore);
}

bool TKWBaseUserAction::Execute() {
  if (GetActionTypeID().empty()) {
    SendMessage("Action Definition Missing for this Action!", TStatusTag::Error);
    return false;
  }
  if (!FIsValid) {
    SendMessage("ActionDef not found for type " + GetActionTypeID(), TStatusTag::Error);
    return false;
  }
  bool result = false;
  try {
    WithContext<ICustomActionExecuteContext>(CLASS_CustomActionExecuteContext,
                                             [&](const auto& ctx) { result = DoCustomExecute(ctx); });
  } catch (const Exception& e) {
    SendMessage("Error executing action : " + e.Message(), TStatusTag::Error);
    result = false;
  }
  if (GetBaseActionType() == DecisionAction && !FDecision) SetActionStatus(bsCompletedSkipped);
  return result;
}

// An unbound action walks as a plain one: the runner asks every action, and it already failed.
bool TKWBaseUserAction::IsIteratorAction() const { return GetBaseActionType() == IteratorAction; }

bool TKWBaseUserAction::NoMoreIterations() const {
  if (FExitLoop) return true;
  if (!FInitialised) return false;
  return !(FIterationCountSet && FCurrentIteration <= FIterationCount);
}

void TKWBaseUserAction::GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) {
  switch (GetBaseActionType()) {
    case IteratorAction:
      GetNextActionSourceEx(*this, state, source, FInitialised, NoMoreIterations(), FCurrentIteration, FFinished, FError);
      if (state == nsAfterChildren) FExitLoop = false;
      break;
    case DecisionAction:
      if (state == nsBeforeChildren && !FDecision) source = naDelegateToParent;
      break;
    default: TKWAction::GetNextActionSource(state, source);
  }
}

std::shared_ptr<IKWAction> TKWBaseUserAction::GetNextAction(const std::shared_ptr<IKWAction>& action) {
  auto next = TKWAction::GetNextAction(action);
  // An iterator without children still runs every iteration.
  if (FInitialised && action && action->GetObjectID() == GetObjectID() && !NoMoreIterations() &&
      !GetFirstExcutableChildAction())
    return Self();
  return next;
}

bool TKWBaseUserAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  if (GetActionTypeID().empty()) {
    if (error) error->AddError("Action", "Action Definition (kwap) Missing for this action.");
    return false;
  }
  if (!FIsValid) {
    if (error) error->AddError("Action", "ActionDef not found for type " + GetActionTypeID());
    return false;
  }
  FValidationError = error;
  struct TClear {
    std::shared_ptr<IKWActionValidationError>& E;
    ~TClear() { E = nullptr; }
  } clear{FValidationError};
  bool result = false;
  try {
    WithContext<ICustomActionValidateContext>(CLASS_CustomActionValidateContext,
                                              [&](const auto& ctx) { result = DoCustomValidate(ctx); });
  } catch (const Exception& e) {
    AddValidationErrorMessage("Error Validating action :", ReplaceAll(e.Message(), "\r\n", " "));
    result = false;
  }
  return result;
}

void TKWBaseUserAction::DesignTimeNotification(
    void (TKWBaseUserAction::*call)(const std::shared_ptr<ICustomActionDesignTimeContext>&), const std::string& caption) {
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext,
                                                [&](const auto& ctx) { (this->*call)(ctx); });
  } catch (const Exception& e) {
    // The host's box, or one error line where no host is; it never waits for an answer.
    ShowErrorBox(caption + "\r\n" + e.Message());
  }
}

void TKWBaseUserAction::Loaded() {
  TKWAction::Loaded();
  if (FIsValid && HasCustomLoaded())
    DesignTimeNotification(&TKWBaseUserAction::DoCustomLoaded, "Error occured in OnLoaded action event:");
}

void TKWBaseUserAction::Updated() {
  TKWAction::Updated();
  if (GetActionTypeID().empty()) throw Exception("[PropertiesChanged] Action Definition Missing for this Action!");
  if (!FIsValid) return;
  try {
    WithContext<ICustomActionDesignTimeContext>(CLASS_CustomActionDesignTimeContext,
                                                [&](const auto& ctx) { DoCustomPropertiesChanged(ctx); });
  } catch (const Exception& e) {
    throw Exception("Error calling OnPropertiesChanged : " + e.Message());
  }
}

void TKWBaseUserAction::AddValidationErrorMessage(const std::string& name, const std::string& message) {
  if (FValidationError) FValidationError->AddError(name, message);
}

void TKWBaseUserAction::AddOptionsValidationError(const std::string& name, const std::string& message, const std::string&) {
  if (!FValidationError) return;
  std::string title = name;
  if (LowerCase(title).find("options") == std::string::npos) title = Trim(title) + " Options";
  FValidationError->AddError(title, message);
}


// ---- The loop of iterator definitions ------------------------------------------------------------

bool TKWBaseUserAction::IteratorStep(const std::shared_ptr<ICustomActionExecuteContext>& context) {
  if (!FError.empty()) {
    SendMessage(FError, TStatusTag::Error);
    FError.clear();
    return false;
  }
  if (GetRunCount() < FInternalRunCount) FInternalRunCount = GetRunCount() + 1;
  else ++FInternalRunCount;
  if (FFinished) ResetChildrenAtRuntime(true);
  auto report = [&](const std::string& lead, const std::exception& e) {
    if (!lead.empty()) SendMessage(lead, TStatusTag::Error);
    if (*e.what()) SendMessage(e.what(), TStatusTag::Error);
    return false;
  };
  auto store = context->Get_Properties();
  auto variable = [&] { return store->ItemByName("Variable")->GetValueAsText(); };
  if (!FInitialised) {
    try {
      if (!store || store->IndexOf("Variable") < 0)
        throw EIteratorException("Iterator action invalid. Variable Property not found.");
      if (store->IndexOf("FailIfNoIterations") < 0)
        throw EIteratorException("Iterator action invalid. FailIfNoIterations Property not found.");
      CallOnFirstRunScriptEvent(*this);
      FillIteratorItems(context);
      FCurrentIteration = 1;
      FInitialised = true;
      bool failIfNone = false;
      TryStrToBool(store->ItemByName("FailIfNoIterations")->GetValueAsText(), failIfNone);
      if (failIfNone && NoMoreIterations()) throw EIteratorException("Failing because there are no iterations to perform.");
      const std::string name = variable();
      if (name.empty() && IsIteratorVariableCompulsory(context))
        throw EIteratorException("No variable has been set for the iterator.");
      if (!name.empty() && !IsVariableDefined(name))
        throw EIteratorException("Iterator variable " + name + " has not been defined.");
      if (!NoMoreIterations()) {
        const Variant value = GetIteratorValue(context);
        if (!name.empty()) SetVariable(name, value);
      }
      IteratorInitialised();
    } catch (const EIteratorException& e) {
      return report("", e);
    } catch (const std::exception& e) {
      return report("The iterator could not be initialised.", e);
    }
  } else {
    try {
      try {
        CallOnAfterEachIterationScript(*this, FCurrentIteration);
        ++FCurrentIteration;
        if (!NoMoreIterations()) {
          // Asked also when no variable is named.
          const Variant value = GetIteratorValue(context);
          if (const std::string name = variable(); !name.empty()) SetVariable(name, value);
        }
      } catch (const EIteratorException&) {
        throw;
      } catch (const std::exception& e) {
        throw Exception(std::string("Error Setting Variable: ") + e.what());
      }
    } catch (const EIteratorException& e) {
      return report("", e);
    } catch (const std::exception& e) {
      return report("Error updating iterator status after iteration #" + IntToStr(FCurrentIteration) + " : ", e);
    }
  }
  if (NoMoreIterations()) --FInternalRunCount;
  return true;
}

void TKWBaseUserAction::AddIteratorScripts(const IKWUserActionDef& definition) {
  if (definition.GetBaseType() != IteratorAction) return;
  AddIteratorScriptsInConstructor(*this);
  FInternalRunCount = 0;
}

void TKWBaseUserAction::FillEventParams(IKWActionScriptParams& params, const IKWUserActionEventDef& event, bool typed) {
  params.Clear();
  params.AddParam("Action", ptConst);
  auto store = params.AddParam("ActionProperties", ptConst);
  if (typed) store->SetTypeName("PropertyStore");
  for (int j = 0; j < event.GetParameterCount(); ++j) {
    auto pd = event.GetParameter(j);
    auto p = params.AddParam(pd->GetName(), pd->GetParamType() == ptInOut ? ptVar : ptConst);
    if (typed) p->SetTypeInfo("OleVariant");
  }
}

// Also for the scripts a project file brings along: they replace the ones binding made.
void TKWBaseUserAction::InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) {
  TKWAction::InitialiseScriptParams(script);
  InitialiseIteratorScriptParams(script);
  if (GetActionTypeID().empty()) return;
  auto def = CurrentActionDef();
  auto event = def ? def->FindEvent(script->GetName()) : nullptr;
  if (event) FillEventParams(*script->GetParams(), *event, true);
}

std::string TKWBaseUserAction::ProgramFolderOf(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

void TKWBaseUserAction::Reset() {
  if (FInitialised) {
    if (ResetClearsPosition()) {
      FCurrentIteration = 0;
      FIterationCount = -1;
    }
    FIterationCountSet = false;
    FInitialised = false;
    FFinished = false;
  }
  FExitLoop = false;
  FTimedOut = false;
}

void TKWBaseUserAction::ResetBuildStatus() {
  TKWAction::ResetBuildStatus();
  if (FInitialised) Reset();
}

void TKWBaseUserAction::FillIteratorItems(const std::shared_ptr<ICustomActionExecuteContext>&) {
  throw Exception("An unknown error prevented initialisation.");
}
Variant TKWBaseUserAction::GetIteratorValue(const std::shared_ptr<ICustomActionExecuteContext>&) { return Variant(false); }
bool TKWBaseUserAction::IsIteratorVariableCompulsory(const std::shared_ptr<ICustomActionExecuteContext>&) { return false; }

bool TKWBaseUserAction::DoCustomExecute(const std::shared_ptr<ICustomActionExecuteContext>&) { return false; }
bool TKWBaseUserAction::DoCustomValidate(const std::shared_ptr<ICustomActionValidateContext>&) { return true; }
void TKWBaseUserAction::DoCustomLoaded(const std::shared_ptr<ICustomActionDesignTimeContext>&) {}
void TKWBaseUserAction::DoCustomPropertiesChanged(const std::shared_ptr<ICustomActionDesignTimeContext>&) {}
void TKWBaseUserAction::DoCustomCleanUp(const std::shared_ptr<ICustomActionDesignTimeContext>&) {}


} // namespace Orvel
