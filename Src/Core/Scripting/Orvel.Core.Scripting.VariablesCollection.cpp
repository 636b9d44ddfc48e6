/*
 * Serves the build variables to scripts as a dispatch object. A name is first turned into an
 * identifier by GetIDOfName, then Invoke sends that identifier to Read or Assign, which resolve
 * the variable in the namespace anew on each call. SetAction must come first: without a namespace
 * no variable resolves. The name list and the identifier maps are state kept between those calls.
 */
#include "Core/Scripting/Orvel.Core.Scripting.VariablesCollection.h"

#include "Core/Orvel.Core.IoC.h"
#include "Core/Orvel.Core.StartupTrace.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Variables/Orvel.Core.Variables.Utils.h"

namespace Orvel {

ORVEL_DEFINE_CLASS(TKWVariablesScriptObject, b) { (void)b; }

IVariablesScriptObject::~IVariablesScriptObject() = default;
TKWVariablesScriptObject::~TKWVariablesScriptObject() = default;

// Numbering starts again at 1000, so identifiers obtained for the former action must be looked up
// anew: 1000 may now stand for another variable.
void TKWVariablesScriptObject::SetAction(const std::shared_ptr<IKWAction>& action) {
  FAction = action;
  FNameSpace = action ? action->GetVariableNameSpace() : nullptr;
  FNames.clear();
  FIDs.clear();
  FNamesByID.clear();
  FNextID = kFirstVariable;
}

void TKWVariablesScriptObject::RefreshNames() {
  FNames.clear();
  if (!FNameSpace) return;
  for (const auto& v : FNameSpace->AllVariables({vtLocal, vtParameters, vtProject})) FNames.push_back(v->GetName());
}

// The three method names are tested first, so a variable called GetCount cannot be reached as a
// member, only by its name through GetVariable or the default member.
TDispID TKWVariablesScriptObject::GetIDOfName(const std::string& name) {
  if (SameText(name, "GetVariable")) return kGetVariable;
  // The list a script indexes is the one it counted.
  if (SameText(name, "GetVariableByIndex")) {
    RefreshNames();
    return kGetVariableByIndex;
  }
  if (SameText(name, "GetCount")) {
    RefreshNames();
    return kGetCount;
  }
  if (!FAction || !FAction->IsVariableDefined(name)) return DISPID_UNKNOWN;
  // The key is lower case, so R and r share one number. The first variable used gets 1000, the
  // next new one 1001; a repeated name leaves FNextID alone.
  auto [it, added] = FIDs.try_emplace(LowerCase(name), FNextID);
  if (added) FNamesByID.emplace(FNextID++, it->first);
  return it->second;
}

TDispMemberKind TKWVariablesScriptObject::MemberKind(TDispID id) {
  if (id == kGetVariable || id == kGetVariableByIndex) return TDispMemberKind::dmkMethod;
  if (FNamesByID.contains(id)) return TDispMemberKind::dmkProperty;
  return TDispMemberKind::dmkUnknown;
}

HRESULT TKWVariablesScriptObject::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

namespace {

// The argument written first in the script (the packet holds them last first).
const Variant* FirstArgument(const TDispParams& params) { return params.Args.empty() ? nullptr : &params.Args.back().Deref(); }

} // namespace

HRESULT TKWVariablesScriptObject::Read(TDispID id, const TDispParams& params, Variant& value) {
  switch (id) {
  case DISPID_VALUE: // KWVars("R"): the default member is GetVariable
  case kGetVariable: {
    const Variant* name = FirstArgument(params);
    if (!name) return DISP_E_BADPARAMCOUNT;
    auto variable = FNameSpace ? FNameSpace->ResolveVariable(name->AsString()) : nullptr;
    if (!variable) return E_INVALIDARG;
    value = variable->GetAsVariant();
    HandOut(variable->GetVariableType(), value);
    return S_OK;
  }
  case kGetVariableByIndex: {
    const Variant* index = FirstArgument(params);
    if (!index) return DISP_E_BADPARAMCOUNT;
    const int i = index->AsInteger();
    // Indexes are zero-based and refer to the list taken when the method name was last looked up,
    // so variables defined since then are not in it.
    if (i < 0 || i >= static_cast<int>(FNames.size())) return E_FAIL;
    value = Variant(FNames[static_cast<size_t>(i)]);
    return S_OK;
  }
  case kGetCount:
    value = Variant(static_cast<int>(FNames.size()));
    return S_OK;
  default:
    break;
  }
  // Two failures are kept apart: an identifier below 1000 names no member, while one from 1000 up
  // whose variable no longer resolves gives E_FAIL.
  if (id < kFirstVariable) return DISP_E_MEMBERNOTFOUND;
  auto it = FNamesByID.find(id);
  auto variable = it != FNamesByID.end() && FNameSpace ? FNameSpace->ResolveVariable(it->second) : nullptr;
  if (!variable) return E_FAIL;
  value = variable->GetAsVariant();
  HandOut(variable->GetVariableType(), value);
  return S_OK;
}

HRESULT TKWVariablesScriptObject::Assign(TDispID id, const TDispParams& params) {
  if (id == DISPID_VALUE) {
    // KWVars("R") = 5: the name, then the value (the packet holds the value first).
    if (params.Args.size() != 2) return DISP_E_BADPARAMCOUNT;
    auto variable = FNameSpace ? FNameSpace->ResolveVariable(params.Args.back().Deref().AsString()) : nullptr;
    if (!variable) return E_INVALIDARG;
    // For KWVars("R") = 5 the packet is [5, "R"], so front is the value and back the name. The
    // value is stored under the variable's own name, not the spelling the script used.
    FNameSpace->SetVariableValue(variable->GetName(), params.Args.front().Deref());
    return S_OK;
  }
  if (id < kFirstVariable) return E_FAIL;
  if (params.Args.empty()) return DISP_E_BADPARAMCOUNT;
  auto it = FNamesByID.find(id);
  auto variable = it != FNamesByID.end() && FNameSpace ? FNameSpace->ResolveVariable(it->second) : nullptr;
  if (!variable) return E_FAIL;
  FNameSpace->SetVariableValue(variable->GetName(), params.Args.front().Deref());
  return S_OK;
}

HRESULT TKWVariablesScriptObject::Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result,
                                          TExcepInfo* excepInfo) {
  if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
  return GuardedInvoke(excepInfo, [&]() -> HRESULT {
    switch (InvokePathOf(flags)) {
      case TInvokePath::ipCallOrGet: {
        Variant value;
        const HRESULT hr = Read(id, params, value);
        // The result is written only on success. A caller that passes no result still gets the
        // read done and its error code.
        if (Succeeded(hr) && result) *result = std::move(value);
        return hr;
      }
      case TInvokePath::ipPut: return Assign(id, params);
      case TInvokePath::ipNone: break;
    }
    return DISP_E_MEMBERNOTFOUND;
  });
}

} // namespace Orvel

namespace Orvel::Scripting::VariablesCollection {

void UnitInitialization() {
  TStartupTrace::Record("Orvel.Core.Scripting.VariablesCollection.UnitInitialization");
  TCoreIoCRegister::RegisterType<IVariablesScriptObject, TKWVariablesScriptObject>();
}

} // namespace Orvel::Scripting::VariablesCollection
