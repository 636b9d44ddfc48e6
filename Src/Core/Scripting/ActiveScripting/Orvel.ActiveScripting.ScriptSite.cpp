/*
 * Drives one script engine for a script control: it finds or creates the engine, gives it the
 * named items and the script text, runs expressions and statements in it, and answers its
 * questions about items and errors. Open has to come first, as Eval, ExecuteStatement and
 * CheckSyntax fail without an engine; Close lets go of the engine but keeps it cached for the next
 * Open in the same language. FItems holds the items by name and FItemOrder the order in which the
 * engine gets them, so both change together. Interrupts may come from another thread, so the
 * engine pointer is replaced, and copied for them, under FActiveScriptLock.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ScriptSite.h"

#include <algorithm>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ClassWrapper.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ConstantsWrapper.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.DummyDebugger.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IOrvelActiveScriptingControl::~IOrvelActiveScriptingControl() = default;

namespace {

constexpr uint32_t kVisible = SCRIPTITEM_ISVISIBLE;
constexpr uint32_t kVisibleGlobal = SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS;

// Shows the control's user variables to the engine as properties of one object. The control is
// held weakly, so the wrapper does not keep it alive; once it is gone, names are unknown and calls
// find no member.
class TUserVarWrapper : public virtual IDispatch {
public:
  explicit TUserVarWrapper(std::weak_ptr<IOrvelActiveScriptingControl> control) : FControl(std::move(control)) {}
  HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) override {
    // Only the first name, the member, is looked up; any further names keep DISPID_UNKNOWN.
    ids.assign(names.size(), DISPID_UNKNOWN);
    auto control = FControl.lock();
    if (names.empty() || !control) return DISP_E_UNKNOWNNAME;
    ids[0] = control->GetUserVarID(names[0]);
    return ids[0] == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* info) override {
    if (id == DISPID_UNKNOWN) return DISP_E_MEMBERNOTFOUND;
    auto control = FControl.lock();
    if (!control) return DISP_E_MEMBERNOTFOUND;
    // An exception from the control ends here as DISP_E_EXCEPTION with the record filled, as the
    // caller works with HRESULTs.
    try {
      const TInvokePath path = InvokePathOf(flags);
      if (path == TInvokePath::ipCallOrGet) {
        Variant value;
        control->GetUserVar(id, value);
        if (result) *result = value;
        return S_OK;
      }
      // A put that brings no value ends as member not found, like the other ways of access.
      if (path == TInvokePath::ipPut && !params.Args.empty()) return control->SetUserVar(id, params.Args[0].Deref());
      return DISP_E_MEMBERNOTFOUND;
    } catch (const Exception& e) {
      FillExcepInfo(info, e);
      return DISP_E_EXCEPTION;
    }
  }
  TDispMemberKind GetMemberKind(TDispID) override { return TDispMemberKind::dmkProperty; }

private:
  std::weak_ptr<IOrvelActiveScriptingControl> FControl;
};

} // namespace

std::shared_ptr<IDispatch> CreateUserVarWrapper(const std::weak_ptr<IOrvelActiveScriptingControl>& control) {
  return std::make_shared<TUserVarWrapper>(control);
}

TOrvelActiveScriptSite::TOrvelActiveScriptSite(std::weak_ptr<IOrvelActiveScriptingControl> control)
    : FScriptControl(std::move(control)) {}

TOrvelActiveScriptSite::~TOrvelActiveScriptSite() {
  // Site Close leaves the cached engine alive for reuse, so its last close happens here.
  if (FCachedScript) FCachedScript->Close();
}

void TOrvelActiveScriptSite::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) {
  PlaceItem(name, global, [&](IOrvelItemInfo& item) { item.SetDispatch(disp); });
}

void TOrvelActiveScriptSite::AddLazyItem(const std::string& name, std::function<std::shared_ptr<IDispatch>()> make,
                                         bool global) {
  PlaceItem(name, global, [&](IOrvelItemInfo& item) { item.SetDispatchFactory(std::move(make)); });
}

// The common part of AddItem and AddLazyItem, which differ only in what `give` stores. A known
// name keeps its record, its place in the order and its added mark; a new one goes to the end.
void TOrvelActiveScriptSite::PlaceItem(const std::string& name, bool global, const std::function<void(IOrvelItemInfo&)>& give) {
  auto it = FItems.find(name);
  std::shared_ptr<IOrvelItemInfo> item;
  if (it != FItems.end()) {
    item = it->second;
    item->SetGlobal(global);
  } else {
    item = NewItemInfo(nullptr, global);
    FItems[name] = item;
    FItemOrder.push_back(name);
  }
  // Before the engine hears of the name, since it may ask GetItemInfo for the object during
  // AddNamedItem.
  give(*item);
  if (!item->GetAdded() && FActiveScript) {
    const uint32_t flags = global ? (kVisibleGlobal | SCRIPTITEM_ISSOURCE) : (kVisible | SCRIPTITEM_ISSOURCE);
    // A name the engine refuses is dropped again. Its added mark is still false, so RemoveItem
    // does not call the engine a second time.
    if (Succeeded(FActiveScript->AddNamedItem(name, flags))) item->SetAdded(true);
    else RemoveItem(name);
  } else if (item->GetAdded() && FActiveScript) {
    // A new object under a name the engine has: it asks for the object again.
    FActiveScript->AddNamedItem(name, global ? kVisibleGlobal : kVisible);
  }
}

void TOrvelActiveScriptSite::RemoveItem(const std::string& name) {
  auto it = FItems.find(name);
  if (it == FItems.end()) return;
  // Read now, because erasing the entry can free the record.
  const bool added = it->second->GetAdded();
  const bool global = it->second->GetGlobal();
  FItems.erase(it);
  std::erase(FItemOrder, name);
  // An open engine lets go of the object: asked for it again, it finds no item.
  if (added && FActiveScript) FActiveScript->AddNamedItem(name, global ? kVisibleGlobal : kVisible);
}

// "@@@@" is the name under which AddNamedItemsToScript adds the user variable wrapper. Adding it
// again makes the engine replace the item, as in PlaceItem.
void TOrvelActiveScriptSite::ForgetUserVars() {
  if (FActiveScript && FItems.count("@@@@")) FActiveScript->AddNamedItem("@@@@", kVisibleGlobal);
}

// The conditions the site can check itself: an engine with the reuse interface, no debugging, and
// registries unchanged since the constants were last built. FReuse is empty after Close, which
// makes the answer false.
bool TOrvelActiveScriptSite::MayCallAgain() const {
  return FReuse && FDisableDebugger && !FDebugHelper && ScriptRegistryGeneration() == FRegistryGeneration;
}

// The order matters: FReuse is used only after MayCallAgain has found it set.
bool TOrvelActiveScriptSite::CanCallAgain() const { return MayCallAgain() && FReuse->StateUnchanged(); }

void TOrvelActiveScriptSite::Reset() {
  FItems.clear();
  FItemOrder.clear();
}

void TOrvelActiveScriptSite::AddNamedItemsToScript() {
  // The owner's items go in first and in the order they were added. TActiveScriptShell searches
  // items in added order, so a global name they answer is found before the site's own items.
  for (const auto& name : FItemOrder) {
    auto& item = FItems[name];
    FActiveScript->AddNamedItem(name, item->GetGlobal() ? kVisibleGlobal : kVisible);
    item->SetAdded(true);
  }
  FOwnItems.clear();
  // Adds an item of the site's own and notes its name in FOwnItems, so that Close can take out
  // just these and keep the owner's.
  auto addOwn = [&](const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) {
    FOwnItems.push_back(name);
    auto item = NewItemInfo(disp, global);
    item->SetAdded(true);
    if (!FItems.count(name)) FItemOrder.push_back(name);
    FItems[name] = item;
    FActiveScript->AddNamedItem(name, global ? kVisibleGlobal : kVisible);
  };
  // The constants and global wrappers are kept between opens and rebuilt only when the generation
  // has moved: 7 against a stored 7 reuses them, 8 rebuilds them. MayCallAgain compares the same
  // stored number.
  const uint64_t generation = ScriptRegistryGeneration();
  if (!FConstants || generation != FRegistryGeneration) {
    // A constant or global wrapper registered since the last Open is seen from this one.
    FRegistryGeneration = generation;
    FConstants = CreateConstantsWrapper();
    FGlobalWrappers.clear();
    // A class whose instance offers no IDispatch is left out.
    for (const TClassInfo* cls : ScriptGlobalWrapperClasses())
      if (auto disp = std::dynamic_pointer_cast<IDispatch>(cls->CreateInstance())) FGlobalWrappers.emplace_back(cls->Name(), disp);
  }
  // One constants object under two names: here its members are global, so scripts write a
  // constant's bare name, while under "KWConstants" they have to be qualified.
  addOwn("@@@", FConstants, true);
  addOwn("KWConstants", FConstants, false);
  addOwn("@@@@", CreateUserVarWrapper(FScriptControl), true);
  addOwn("@@@@@", GetClassDispatchWrapper(), true);
  // A name already taken, for instance by an item of the owner, wins over a registered wrapper;
  // the global objects below follow the same rule.
  for (const auto& [name, disp] : FGlobalWrappers)
    if (!FItems.count(name)) addOwn(name, disp, true);
  for (const auto& [name, disp] : ScriptGlobalObjects()) {
    if (FItems.count(name)) continue;
    addOwn(name, disp, false);
  }
}

void TOrvelActiveScriptSite::DefineDebugDocBlock(const std::string& text) {
  // GetPDM has to run before GetDebugApplication, which is empty until the manager exists.
  auto manager = GetPDM();
  auto debug = std::dynamic_pointer_cast<IActiveScriptDebug>(FActiveScript);
  // An engine without IActiveScriptDebug gets no document; FDebugHelper then stays empty and
  // SetDebugBreakPoints does nothing either.
  if (!manager || !debug) return;
  FDebugHelper = manager->CreateDebugDocumentHelper(GetDebugApplication(), text);
  FSrcLen = text.size();
  // Context 1 marks text that has a debug document, against the 0 set in Open; later Eval and
  // ExecuteStatement calls pass the same value.
  FSourceContext = 1;
  debug->SetDebugDocument(GetDebugApplication(), FDebugHelper);
}

void TOrvelActiveScriptSite::SetDebugBreakPoints() {
  auto control = FScriptControl.lock();
  auto debug = std::dynamic_pointer_cast<IActiveScriptDebug>(FActiveScript);
  if (!control || !debug || !FDebugHelper) return;
  std::vector<int> lines;
  control->GetBreakPoints(lines);
  if (!lines.empty()) debug->SetBreakPoints(lines);
}

void TOrvelActiveScriptSite::Open() {
  auto control = FScriptControl.lock();
  if (!control) throw Exception("The script host is gone");
  const std::string text = control->InternalGetScriptText();
  const std::string language = control->GetLanguage();
  if (FCachedScript && SameText(FCachedLanguage, language)) {
    SetActiveScript(FCachedScript);
  } else {
    // Dropped before the new engine is looked up, so a failed look-up leaves no engine cached
    // under the old language.
    FCachedScript.reset();
    TGUID clsid;
    if (!TComClassRegistry::CLSIDFromProgID(language, clsid)) throw EOleSysError("", CO_E_CLASSSTRING);
    SetActiveScript(std::dynamic_pointer_cast<IActiveScript>(CreateComObject(clsid)));
    if (!FActiveScript) throw EOleSysError("", E_NOINTERFACE);
    FCachedScript = FActiveScript;
    FCachedLanguage = language;
  }
  FScriptParse = std::dynamic_pointer_cast<IActiveScriptParse>(FActiveScript);
  // Reuse is optional and only makes MayCallAgain false when missing. Parsing is required, so
  // without it the engine is taken out again before the throw.
  FReuse = std::dynamic_pointer_cast<IActiveScriptReuse>(FActiveScript);
  if (!FScriptParse) {
    SetActiveScript(nullptr);
    throw EOleSysError("", E_NOINTERFACE);
  }
  ++FOpens;
  OleCheck(FScriptParse->InitNew());
  // The site has to be known before the items are added, because the engine gets their objects
  // through GetItemInfo.
  OleCheck(FActiveScript->SetScriptSite(shared_from_this()));
  AddNamedItemsToScript();
  FSourceContext = 0;
  if (!FDisableDebugger) DefineDebugDocBlock(text);
  // The engine is not started yet, so the text is kept and runs at the SetScriptState below.
  // Breakpoints set between the two are therefore in place before the first line runs.
  FScriptParse->ParseScriptText(text, "", FSourceContext, 0, SCRIPTTEXT_HOSTMANAGESSOURCE, nullptr, nullptr);
  if (!FDisableDebugger) SetDebugBreakPoints();
  OleCheck(FActiveScript->SetScriptState(SCRIPTSTATE_STARTED));
}

void TOrvelActiveScriptSite::Close(bool keepOwnerItems) {
  if (FActiveScript) {
    FActiveScript->Close();
    // Open gave the engine a shared pointer to this site, and the site holds the engine in
    // FCachedScript; if the engine kept its pointer, neither would be freed.
    FActiveScript->SetScriptSite(nullptr);
    if (keepOwnerItems) {
      for (const auto& name : FOwnItems) {
        FItems.erase(name);
        std::erase(FItemOrder, name);
      }
      // The next engine knows none of the remaining items; AddNamedItemsToScript sets the mark
      // again.
      for (auto& [name, item] : FItems) item->SetAdded(false);
    } else {
      Reset();
    }
  }
  if (FDebugHelper) {
    // The application's list shares ownership of the document and would go on showing it. The
    // application is empty after ShutDownPDM.
    if (auto app = GetDebugApplication()) app->RemoveDocument(FDebugHelper);
  }
  SetActiveScript(nullptr);
  FScriptParse.reset();
  FReuse.reset();
  FCode.reset();
  FDebugHelper.reset();
}

HRESULT TOrvelActiveScriptSite::Eval(const std::string& expression, Variant& value) {
  // Set first, so the caller gets Null rather than an old value when no engine is open.
  value = Variant::Null();
  if (!FScriptParse) return E_UNEXPECTED;
  return FScriptParse->ParseScriptText(expression, "", FSourceContext, 0, SCRIPTTEXT_ISEXPRESSION, &value, nullptr);
}

HRESULT TOrvelActiveScriptSite::ExecuteStatement(const std::string& statement) {
  if (!FScriptParse) return E_UNEXPECTED;
  return FScriptParse->ParseScriptText(statement, "", FSourceContext, 0, 0, nullptr, nullptr);
}

// Answers false and leaves the outputs alone when no engine is open. The outputs are also
// untouched when the text parses.
bool TOrvelActiveScriptSite::CheckSyntax(const std::string& text, int& errLine, int& errChar, std::string& errMessage) {
  if (!FActiveScript) return false;
  OleCheck(FActiveScript->SetScriptState(SCRIPTSTATE_INITIALIZED));
  const HRESULT hr = FScriptParse->ParseScriptText(text, "", FSourceContext, 0, SCRIPTTEXT_ISEXPRESSION, nullptr, nullptr);
  // Started again before the result is looked at, so a syntax error does not leave the engine in
  // the initialized state.
  OleCheck(FActiveScript->SetScriptState(SCRIPTSTATE_STARTED));
  if (Failed(hr)) {
    // These fields were filled by OnScriptError, which the engine calls while it parses.
    errLine = FLastErrorLine;
    errChar = FLastErrorChar;
    errMessage = FLastErrorMsg;
  }
  return Succeeded(hr);
}

std::shared_ptr<IDispatch> TOrvelActiveScriptSite::GetCodeObject() {
  // Asked for once and kept until Close; if the engine gives nothing, the next call asks again.
  if (!FCode && FActiveScript) FActiveScript->GetScriptDispatch("", FCode);
  return FCode;
}

// Each change of FActiveScript goes through here, so an interrupt copies either the old pointer or
// the new one whole.
void TOrvelActiveScriptSite::SetActiveScript(std::shared_ptr<IActiveScript> script) {
  std::lock_guard guard(FActiveScriptLock);
  FActiveScript = std::move(script);
}

void TOrvelActiveScriptSite::InterruptScript() {
  // The engine stays open: closing it here would pull it from under the thread that runs the
  // call; the host closes it on that thread once the call has ended. The copy keeps the engine
  // alive should that thread close the site meanwhile.
  std::shared_ptr<IActiveScript> script;
  {
    std::lock_guard guard(FActiveScriptLock);
    // Remembered only between ExpectRun and EndRun, so an interrupt that comes when nothing runs
    // does not end a later call.
    if (FRunExpected) FInterruptPending = true;
    script = FActiveScript;
  }
  InterruptEngine(script);
}

// Both callers have released FActiveScriptLock by now, so the engine is not called with it held.
void TOrvelActiveScriptSite::InterruptEngine(const std::shared_ptr<IActiveScript>& script) {
  if (!script) return;
  TExcepInfo info;
  info.Description = kScriptInterrupted;
  script->InterruptScriptThread(SCRIPTTHREADID_ALL, info, 0);
}

// Passes on an interrupt that came after ExpectRun but before the engine entered the script. The
// pending mark stays until EndRun, so further entries during the same run are interrupted too.
HRESULT TOrvelActiveScriptSite::OnEnterScript() {
  // The flag is read after the engine cleared its own: an interrupt that comes later sets the
  // engine's flag itself.
  std::shared_ptr<IActiveScript> script;
  {
    std::lock_guard guard(FActiveScriptLock);
    if (FInterruptPending) script = FActiveScript;
  }
  InterruptEngine(script);
  return S_OK;
}

// Opens the span that EndRun closes, and clears any mark left from before so that the new run
// starts without an interrupt.
void TOrvelActiveScriptSite::ExpectRun() {
  std::lock_guard guard(FActiveScriptLock);
  FRunExpected = true;
  FInterruptPending = false;
}

void TOrvelActiveScriptSite::EndRun() {
  std::lock_guard guard(FActiveScriptLock);
  FRunExpected = false;
  FInterruptPending = false;
}

bool TOrvelActiveScriptSite::InterruptPending() {
  std::lock_guard guard(FActiveScriptLock);
  return FInterruptPending;
}

void TOrvelActiveScriptSite::SetDisableDebugger(bool value) {
  FDisableDebugger = value;
  auto application = GetDebugApplication();
  if (!application) return;
  auto current = application->GetDebugger();
  // The casts are repeated only when the debugger has changed. FSeenDebugger is weak and keeps no
  // debugger alive; the test for an empty `current` is needed because an expired one also locks to
  // empty and would pass as unchanged, leaving old flags.
  if (!current || current != FSeenDebugger.lock()) {
    FSeenDebugger = current;
    FSeenOurs = std::dynamic_pointer_cast<IOrvelActiveScriptDebugger>(current) != nullptr;
    FSeenDummy = std::dynamic_pointer_cast<IDummyApplicationDebugger>(current) != nullptr;
  }
  const bool ours = FSeenOurs;
  // TOrvelDebugApplication answers false to both questions about starting a debugger on demand, so
  // with it only our own debugger takes this branch, and it stays connected.
  if ((!value && application->FIsAutoJitDebugEnabled() && application->FCanJitDebug()) || ours) {
    if (!value && !ours) application->DisconnectDebugger();
    return;
  }
  if (!FSeenDummy) {
    // Disconnecting first tells the old debugger onClose and frees threads waiting at a break;
    // ConnectDebugger alone only replaces the pointer.
    application->DisconnectDebugger();
    application->ConnectDebugger(std::make_shared<TOrvelActiveScriptingDummyDebugger>());
  }
}

HRESULT TOrvelActiveScriptSite::GetLCID(uint32_t& lcid) {
  lcid = 0x0409;
  return S_OK;
}

HRESULT TOrvelActiveScriptSite::GetItemInfo(const std::string& name, uint32_t mask, std::shared_ptr<IDispatch>& item,
                                            std::shared_ptr<IInterface>& typeInfo) {
  item.reset();
  typeInfo.reset();
  if (name.empty()) return E_NOTIMPL;
  if (mask & SCRIPTINFO_IUNKNOWN) {
    auto it = FItems.find(name);
    // The first GetDispatch makes the object of a lazy item, and the second returns that same
    // object. A factory that gave nothing is reported like an unknown name.
    if (it == FItems.end() || !it->second->GetDispatch()) return TYPE_E_ELEMENTNOTFOUND;
    item = it->second->GetDispatch();
    return S_OK;
  }
  return TYPE_E_ELEMENTNOTFOUND; // no type information here
}

HRESULT TOrvelActiveScriptSite::GetDocVersionString(std::string& version) {
  version = "12345";
  return S_OK;
}

HRESULT TOrvelActiveScriptSite::OnScriptError(const std::shared_ptr<IActiveScriptError>& error) {
  TExcepInfo info;
  error->GetExceptionInfo(info);
  uint32_t context = 0, line = 0;
  int32_t character = 0;
  error->GetSourcePosition(context, line, character);
  // The answer without a handler, which tells the engine that the host did not handle the error.
  HRESULT answer = E_FAIL;
  if (FOnError) answer = FOnError(error);
  FLastErrorLine = static_cast<int>(line) + 1;
  // Counted from 1 like the line (the engine counts from 0); -1 stays "no column".
  FLastErrorChar = character < 0 ? character : character + 1;
  FLastErrorMsg = info.Description;
  return answer;
}

} // namespace Orvel
