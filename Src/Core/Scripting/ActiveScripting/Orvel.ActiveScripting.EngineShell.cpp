/*
 * Keeps the state shared by script engines: the site, the script state, the named items and the
 * debug document. AddNamedItem records a name, ItemObject asks the site for its object when first
 * needed, and FindItemName resolves a script's identifier against the items. Hosts call the
 * script's routines through the object from GetScriptDispatch, which passes each call on to
 * CallRoutine.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.EngineShell.h"

namespace Orvel {

namespace {

// The script's routines as an automation object: names are looked up among the script's
// routines, and each gets a number on first use.
class TScriptCodeObject : public virtual IDispatch {
public:
  // The weak pointer lets a host keep this object without keeping the engine alive. Once the
  // engine is gone, names are unknown and calls find no member.
  explicit TScriptCodeObject(std::weak_ptr<TActiveScriptShell> engine) : FEngine(std::move(engine)) {}
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    ids.assign(names.size(), DISPID_UNKNOWN);
    auto engine = FEngine.lock();
    if (names.empty()) return E_INVALIDARG;
    if (!engine || !engine->HasRoutine(names[0])) return DISP_E_UNKNOWNNAME;
    for (size_t i = 0; i < FNames.size(); ++i)
      if (engine->SameName(FNames[i], names[0])) {
        // Ids are the index plus one, because automation reserves 0 for an object's default
        // member. FNames only grows, so an id stays valid for this object; another object from
        // GetScriptDispatch numbers its routines separately.
        ids[0] = static_cast<TDispID>(i + 1);
        return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    FNames.push_back(names[0]);
    ids[0] = static_cast<TDispID>(FNames.size());
    return names.size() == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) override {
    auto engine = FEngine.lock();
    if (!engine || id < 1 || static_cast<size_t>(id) > FNames.size()) return DISP_E_MEMBERNOTFOUND;
    if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
    std::vector<Variant> args = SourceOrderArgs(params);
    const HRESULT hr = engine->CallRoutine(FNames[static_cast<size_t>(id - 1)], args, result, info);
    // By-reference results are copied back only after success, so a failed call does not pass on
    // half-finished values.
    if (Succeeded(hr) && engine->WritesBackByRefArgs()) WriteBackByRefArgs(params, args);
    return hr;
  }
  TDispMemberKind GetMemberKind(TDispID) override { return TDispMemberKind::dmkMethod; }

private:
  std::weak_ptr<TActiveScriptShell> FEngine;
  std::vector<std::string> FNames;
};

} // namespace

TActiveScriptShell::~TActiveScriptShell() = default;

HRESULT TActiveScriptShell::SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) {
  FSite = site;
  return S_OK;
}

HRESULT TActiveScriptShell::GetScriptState(TScriptState& state) {
  state = FState;
  return S_OK;
}

HRESULT TActiveScriptShell::SetScriptState(TScriptState state) {
  // Going back to initialized only changes the state; the named items stay.
  if (state == SCRIPTSTATE_INITIALIZED) {
    if (Unready()) return E_UNEXPECTED;
    FState = SCRIPTSTATE_INITIALIZED;
    return S_OK;
  }
  if (state != SCRIPTSTATE_STARTED && state != SCRIPTSTATE_CONNECTED) return E_NOTIMPL;
  if (Unready()) return E_UNEXPECTED;
  return Start(state);
}

HRESULT TActiveScriptShell::AddNamedItem(const std::string& name, uint32_t flags) {
  ItemsChanged();
  for (auto& item : FItems)
    if (SameName(item.Name, name)) {
      // Overwriting in place clears the cached object, so the site is asked again, and keeps the
      // item's position, which matters to the search order in FindItemName.
      item = TItem{name, flags, nullptr, false};
      return S_OK;
    }
  FItems.push_back(TItem{name, flags, nullptr, false});
  return S_OK;
}

HRESULT TActiveScriptShell::GetScriptDispatch(const std::string&, std::shared_ptr<IDispatch>& dispatch) {
  dispatch = std::make_shared<TScriptCodeObject>(weak_from_this());
  return S_OK;
}

HRESULT TActiveScriptShell::SetDebugDocument(const std::shared_ptr<IDebugApplication>& application,
                                             const std::shared_ptr<IDebugDocumentHelper>& document) {
  FDebugApplication = application;
  FDebugDocument = document;
  return S_OK;
}

IDispatch* TActiveScriptShell::ItemObject(TItem& item) {
  if (!item.Asked && FSite) {
    // Set before the call, so a refusal is remembered and the site is asked only once per item.
    // Without a site the mark stays off and a later call can still ask.
    item.Asked = true;
    std::shared_ptr<IInterface> typeInfo;
    if (Failed(FSite->GetItemInfo(item.Name, SCRIPTINFO_IUNKNOWN, item.Object, typeInfo))) item.Object.reset();
  }
  return item.Object.get();
}

// The earliest item that matches wins. An ordinary item matches by its own name and gives
// DISPID_UNKNOWN, meaning the item itself; one with global members matches only through a member,
// whose id is returned.
bool TActiveScriptShell::FindItemName(const std::string& name, size_t& index, TDispID& id) {
  for (size_t i = 0; i < FItems.size(); ++i) {
    TItem& item = FItems[i];
    if (!(item.Flags & SCRIPTITEM_GLOBALMEMBERS)) {
      if (SameName(item.Name, name) && ItemObject(item)) {
        index = i;
        id = DISPID_UNKNOWN;
        return true;
      }
      continue;
    }
    IDispatch* object = ItemObject(item);
    if (!object) continue;
    std::vector<TDispID> ids;
    if (Succeeded(object->GetIDsOfNames({name}, ids)) && !ids.empty() && ids[0] != DISPID_UNKNOWN) {
      index = i;
      id = ids[0];
      return true;
    }
  }
  return false;
}

void TActiveScriptShell::InitShell() {
  FItems.clear();
  FPending.clear();
  ItemsChanged();
  FState = SCRIPTSTATE_INITIALIZED;
}

// Unlike InitShell, this also lets go of the site, the debug objects and the break lines, so a new
// site must be set before items can be resolved again.
void TActiveScriptShell::CloseShell() {
  FDebugApplication.reset();
  FDebugDocument.reset();
  FBreakLines.clear();
  FItems.clear();
  FPending.clear();
  ItemsChanged();
  FSite.reset();
  FState = SCRIPTSTATE_CLOSED;
}

} // namespace Orvel
