#include "Core/CustomActions/Orvel.Core.Actions.Custom.UserActionInfo.h"

#include "Core/CustomActions/Orvel.Core.Actions.Custom.BaseUserAction.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"
#include "Core/CustomActions/Orvel.Core.Actions.Custom.Service.h"
#include "Core/CustomActions/Orvel.Core.Options.Custom.h"
#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
using MK = TDispMemberKind;

Variant DispatchOrNull(const std::shared_ptr<IInterface>& intf) { return intf ? Variant(intf) : Variant::Null(); }

// How the custom-action objects answer a call: reads and puts by the flags, a plain method call
// not at all, an error raised on the way as the exception record.
template <class Get, class Put>
HRESULT AnswerInvoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo, Get&& get,
                     Put&& put) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  return GuardedInvoke(excepInfo, [&]() -> HRESULT {
    if (flags & DISPATCH_PROPERTYGET) {
      Variant value;
      const HRESULT hr = get(SourceOrderArgs(params), value);
      if (Succeeded(hr) && result) *result = std::move(value);
      return hr;
    }
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      std::vector<Variant> args = SourceOrderArgs(params);
      return put(args);
    }
    if (flags & DISPATCH_METHOD) return E_NOTIMPL;
    return DISP_E_MEMBERNOTFOUND;
  });
}

TDispID IDOfLowerName(const std::string& name, std::initializer_list<std::pair<const char*, TDispID>> names) {
  const std::string lower = LowerCase(name);
  for (const auto& [n, id] : names)
    if (lower == n) return id;
  return DISPID_UNKNOWN;
}

// Null and a missing argument both count as none.
bool HasArg(const std::vector<Variant>& args, size_t i) { return i < args.size() && !args[i].IsEmptyOrNull(); }
} // namespace

// ---- The action-information object -----------------------------------------------------------

TKWUserActionInfo::TKWUserActionInfo(TKWBaseUserAction* action, std::shared_ptr<IPropertyStore> store)
    : TKWActionInfo(action, action, action, action, std::move(store)), FUserAction(action) {}
TKWUserActionInfo::~TKWUserActionInfo() = default;

TDispID TKWUserActionInfo::GetIDOfName(const std::string& name) {
  const TDispID own = IDOfLowerName(name, {{"enabled", kEnabledID}, {"ignorefailure", kIgnoreFailureID}, {"description", kDescriptionID}});
  if (own != DISPID_UNKNOWN) return own;
  const int index = FPropertyStore ? FPropertyStore->IndexOf(name) : -1;
  if (index >= 0) return index;
  return TKWActionInfo::GetIDOfName(name);
}

bool TKWUserActionInfo::IsOwnID(TDispID id) {
  if (id == kEnabledID || id == kIgnoreFailureID || id == kDescriptionID) return true;
  return id >= 0 && IndexOfID(id) < 0;
}

TDispMemberKind TKWUserActionInfo::MemberKind(TDispID id) {
  return IsOwnID(id) ? MK::dmkProperty : TKWActionInfo::MemberKind(id);
}

HRESULT TKWUserActionInfo::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) {
  if (id != DISPID_UNKNOWN && !IsOwnID(id)) return TKWActionInfo::Invoke(id, flags, params, result, excepInfo);
  auto entry = [&]() { return FPropertyStore && id < FPropertyStore->Count() ? FPropertyStore->Item(id) : nullptr; };
  return AnswerInvoke(
      id, flags, params, result, excepInfo,
      [&](const std::vector<Variant>&, Variant& value) -> HRESULT {
        switch (id) {
          case kDescriptionID: value = FAction->GetDescription(); return S_OK;
          case kIgnoreFailureID: value = FAction->GetIgnoreFailure(); return S_OK;
          case kEnabledID: value = FAction->GetEnabled(); return S_OK;
          default: {
            auto p = entry();
            if (!p) return E_FAIL;
            HandOutEntry(*p);
            value = p->GetValue();
            return S_OK;
          }
        }
      },
      [&](std::vector<Variant>& args) -> HRESULT {
        if (args.empty()) return E_INVALIDARG;
        const Variant& value = args.back();
        switch (id) {
          case kDescriptionID: FAction->SetDescription(VarToStr(value)); return S_OK;
          case kIgnoreFailureID: FAction->SetIgnoreFailure(value.AsBoolean()); return S_OK;
          case kEnabledID: FAction->SetEnabled(value.AsBoolean()); return S_OK;
          default: {
            auto p = entry();
            if (!p) return E_FAIL;
            p->SetValue(value);
            return S_OK;
          }
        }
      });
}

std::shared_ptr<IDispatch> TKWUserActionInfo::GetScriptEvents() {
  // Not counted: the wrapper lives inside the call that runs on the action.
  std::shared_ptr<IKWCustomActionEvents> events(std::shared_ptr<void>(), static_cast<IKWCustomActionEvents*>(FUserAction));
  return std::make_shared<TKWCustomActionEventsWrapper>(events);
}

std::shared_ptr<IKWOptionsObject> TKWUserActionInfo::PackageOptions(const std::string& category, const std::string& title) const {
  auto service = OptionsService();
  return service ? service->GetOptionsObject(category, title) : nullptr;
}

std::shared_ptr<IDispatch> TKWUserActionInfo::PrivateGetOptionsObject(const std::string& category, const std::string& name) {
  auto options = PackageOptions(category, name);
  auto custom = std::dynamic_pointer_cast<IKWCustomOptionsObject>(options);
  if (!custom) return nullptr;
  return std::make_shared<TKWCustomOptionsObjectWrapper>(custom, options);
}

void TKWUserActionInfo::PrivateSendOptionsValidationError(const std::string& message) {
  auto package = TCoreCustomActions::Services()->FindActionPackage(FUserAction->GetActionTypeID());
  auto def = package ? package->GetOptions() : nullptr;
  if (!def) return;
  auto options = std::dynamic_pointer_cast<IKWOptionsObject>(PackageOptions(def->GetCategory(), def->GetOptionTitle()));
  if (!options) return;
  FUserAction->AddOptionsValidationError(options->GetOptionsName(), message, options->GetOptionsName());
}

// ---- The events of an action -----------------------------------------------------------------

TKWCustomActionEventsWrapper::TKWCustomActionEventsWrapper(std::shared_ptr<IKWCustomActionEvents> action)
    : FAction(std::move(action)) {}
TKWCustomActionEventsWrapper::~TKWCustomActionEventsWrapper() = default;

TDispID TKWCustomActionEventsWrapper::GetIDOfName(const std::string& name) {
  return IDOfLowerName(name, {{"actionevents", 100}, {"actioneventsbyname", 101}, {"count", 102}});
}
TDispMemberKind TKWCustomActionEventsWrapper::MemberKind(TDispID id) {
  return id == 102 ? MK::dmkProperty : id == 100 || id == 101 ? MK::dmkIndexedProperty : MK::dmkUnknown;
}

HRESULT TKWCustomActionEventsWrapper::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result,
                                             TExcepInfo* excepInfo) {
  auto wrap = [](const std::shared_ptr<IKWActionScript>& s) {
    return s ? Variant(std::shared_ptr<IInterface>(std::make_shared<TKWCustomScriptEventWrapper>(s))) : Variant::Null();
  };
  return AnswerInvoke(
      id, flags, params, result, excepInfo,
      [&](const std::vector<Variant>& args, Variant& value) -> HRESULT {
        const int base = FAction->GetBaseEventCount();
        switch (id) {
          case 102: value = FAction->GetScriptCount() - base; return S_OK;
          case 100: {
            if (!HasArg(args, 0)) return E_INVALIDARG;
            const int at = args[0].AsInteger() + base;
            value = at >= base && at < FAction->GetScriptCount() ? wrap(FAction->GetScript(at)) : Variant::Null();
            return S_OK;
          }
          case 101:
            if (!HasArg(args, 0)) return E_INVALIDARG;
            value = wrap(FAction->GetScriptByName(VarToStr(args[0])));
            return S_OK;
          default: return E_FAIL;
        }
      },
      [](std::vector<Variant>&) -> HRESULT { return E_NOTIMPL; });
}

// ---- One script event ------------------------------------------------------------------------

TKWCustomScriptEventWrapper::TKWCustomScriptEventWrapper(std::shared_ptr<IKWActionScript> script)
    : FScript(std::move(script)) {}
TKWCustomScriptEventWrapper::~TKWCustomScriptEventWrapper() = default;

TDispID TKWCustomScriptEventWrapper::GetIDOfName(const std::string& name) {
  return IDOfLowerName(name, {{"eventname", 100}, {"parametercount", 101}, {"parameternames", 102}, {"parametervalues", 103}});
}
TDispMemberKind TKWCustomScriptEventWrapper::MemberKind(TDispID id) {
  return id == 100 || id == 101 ? MK::dmkProperty : id == 102 || id == 103 ? MK::dmkIndexedProperty : MK::dmkUnknown;
}

HRESULT TKWCustomScriptEventWrapper::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result,
                                            TExcepInfo* excepInfo) {
  auto params_ = FScript->GetParams();
  return AnswerInvoke(
      id, flags, params, result, excepInfo,
      [&](const std::vector<Variant>& args, Variant& value) -> HRESULT {
        switch (id) {
          case 100: value = FScript->GetName(); return S_OK;
          case 101: value = params_ ? params_->GetCount() : 0; return S_OK;
          case 102: {
            if (!HasArg(args, 0)) return E_INVALIDARG;
            auto p = params_ ? params_->GetParam(args[0].AsInteger()) : nullptr;
            value = p ? p->GetName() : std::string();
            return S_OK;
          }
          case 103: {
            if (!HasArg(args, 0)) return E_INVALIDARG;
            auto p = params_ ? params_->GetParamByName(VarToStr(args[0])) : nullptr;
            value = p ? p->GetValue() : Variant::Null();
            return S_OK;
          }
          default: return E_FAIL;
        }
      },
      [&](std::vector<Variant>& args) -> HRESULT {
        if (id != 103) return E_FAIL;
        if (args.empty()) return E_INVALIDARG;
        // The value is the last argument, the name the one before it.
        const std::string name = VarToStr(args.size() >= 2 ? args[args.size() - 2] : args[0]);
        const Variant value = args.size() >= 2 ? args.back() : Variant::Null();
        if (auto p = params_ ? params_->GetParamByName(name) : nullptr) p->SetValue(value);
        return S_OK;
      });
}

// ---- A package's options ---------------------------------------------------------------------

TKWCustomOptionsObjectWrapper::TKWCustomOptionsObjectWrapper(std::shared_ptr<IKWCustomOptionsObject> options,
                                                             std::shared_ptr<IKWOptionsObject> base)
    : FOptions(std::move(options)), FBaseOptions(std::move(base)) {}
TKWCustomOptionsObjectWrapper::~TKWCustomOptionsObjectWrapper() = default;

std::shared_ptr<IPropertyStore> TKWCustomOptionsObjectWrapper::Get_Properties() const { return FOptions->GetPropertyStore(); }
std::string TKWCustomOptionsObjectWrapper::Get_Name() const { return FBaseOptions ? FBaseOptions->GetOptionsName() : ""; }
std::string TKWCustomOptionsObjectWrapper::Get_Category() const {
  return FBaseOptions ? FBaseOptions->GetOptionsCategory() : "";
}
std::string TKWCustomOptionsObjectWrapper::Get_SearchKeywords() const {
  return FBaseOptions ? FBaseOptions->GetSearchKeyWords() : "";
}

TDispID TKWCustomOptionsObjectWrapper::GetIDOfName(const std::string& name) {
  return IDOfLowerName(name, {{"category", 100}, {"name", 101}, {"properties", 102}});
}
TDispMemberKind TKWCustomOptionsObjectWrapper::MemberKind(TDispID id) {
  return id >= 100 && id <= 102 ? MK::dmkProperty : MK::dmkUnknown;
}

HRESULT TKWCustomOptionsObjectWrapper::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result,
                                              TExcepInfo* excepInfo) {
  return AnswerInvoke(
      id, flags, params, result, excepInfo,
      [&](const std::vector<Variant>&, Variant& value) -> HRESULT {
        switch (id) {
          case 100: value = Get_Category(); return S_OK;
          case 101: value = Get_Name(); return S_OK;
          case 102: value = DispatchOrNull(Get_Properties()); return S_OK;
          default: return E_FAIL;
        }
      },
      [](std::vector<Variant>&) -> HRESULT { return E_NOTIMPL; });
}

} // namespace Orvel
