/*
 * Keeps the process-wide debug manager, its one debug application and the read-only script
 * documents. A script thread that reaches a break enters HandleBreakPoint, which lists it as
 * waiting, tells the connected debugger and blocks until ResumeFromBreakPoint or a disconnect
 * stores an action for it. The manager, the application and its cookie sit in one static record
 * guarded by PDMLock, while each application guards its name, debugger, waits and documents with a
 * lock of its own. Debuggers are called with the application's lock released, so they can call
 * back into it.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"

#include <algorithm>
#include <condition_variable>
#include <map>

#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

IDebugDocumentHelper::~IDebugDocumentHelper() = default;
IRemoteDebugApplicationThread::~IRemoteDebugApplicationThread() = default;
IApplicationDebugger::~IApplicationDebugger() = default;
IDebugApplication::~IDebugApplication() = default;
IProcessDebugManager::~IProcessDebugManager() = default;
IOrvelActiveScriptDebugger::~IOrvelActiveScriptDebugger() = default;
IDummyApplicationDebugger::~IDummyApplicationDebugger() = default;
TOrvelDebugThread::~TOrvelDebugThread() = default;
IActiveScriptError::~IActiveScriptError() = default;
IActiveScriptSite::~IActiveScriptSite() = default;
IActiveScript::~IActiveScript() = default;
IActiveScriptParse::~IActiveScriptParse() = default;
IActiveScriptDebug::~IActiveScriptDebug() = default;
IActiveScriptReuse::~IActiveScriptReuse() = default;

namespace {

class TOrvelDebugDocument : public virtual IDebugDocumentHelper {
public:
  explicit TOrvelDebugDocument(std::string text) : FText(std::move(text)) {}
  std::string GetName(TDocumentNameType) const override { return "Orvel"; }
  const std::string& GetText() const override { return FText; }
  int GetAttributes() const override { return DEBUG_TEXT_ISREADONLY; }
  bool IsAttached() const override { return FAttached; }
  void SetAttached(bool value) { FAttached = value; }

private:
  std::string FText;
  bool FAttached = false;
};

class TOrvelDebugApplication : public virtual IDebugApplication {
public:
  void SetName(const std::string& name) override {
    std::lock_guard guard(FLock);
    FName = name;
  }
  std::string GetName() const override {
    std::lock_guard guard(FLock);
    return FName;
  }
  HRESULT ConnectDebugger(const std::shared_ptr<IApplicationDebugger>& debugger) override {
    std::lock_guard guard(FLock);
    FDebugger = debugger;
    return S_OK;
  }
  HRESULT DisconnectDebugger() override {
    // Moved out under the lock but told after it: onClose may call back into this application, and
    // FLock is not recursive.
    std::shared_ptr<IApplicationDebugger> old;
    {
      std::lock_guard guard(FLock);
      old = std::move(FDebugger);
      ResumeAllLocked(); // a thread must not wait for a debugger that is gone
    }
    if (old) old->onClose();
    return S_OK;
  }
  std::shared_ptr<IApplicationDebugger> GetDebugger() override {
    std::lock_guard guard(FLock);
    return FDebugger;
  }
  // No debugger is started on demand here.
  bool FIsAutoJitDebugEnabled() override { return false; }
  bool FCanJitDebug() override { return false; }

  HRESULT ResumeFromBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBreakResumeAction action,
                               TErrorResumeAction) override {
    std::lock_guard guard(FLock);
    auto it = FWaiting.find(thread.get());
    // No entry means the thread is not at a break or has already gone on. A second resume that
    // comes before the thread wakes replaces the first action.
    if (it == FWaiting.end()) return E_FAIL;
    it->second = action;
    // All waiting threads share this one condition and each checks its own entry, so waking just
    // one could wake the wrong one.
    FResumed.notify_all();
    return S_OK;
  }

  TBreakResumeAction HandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
                                      const std::string& error) override {
    std::shared_ptr<IApplicationDebugger> debugger;
    {
      std::lock_guard guard(FLock);
      debugger = FDebugger;
      if (!debugger) return BREAKRESUMEACTION_CONTINUE;
      // Listed before the debugger is told, so that a resume from inside onHandleBreakPoint finds
      // the thread. If it resumes there with step over, the entry goes from -1 to 3 and the wait
      // below ends at once.
      FWaiting[thread.get()] = kStillWaiting;
    }
    debugger->onHandleBreakPoint(thread, reason, error); // may resume before it returns
    std::unique_lock guard(FLock);
    FResumed.wait(guard, [&] { return FWaiting[thread.get()] != kStillWaiting; });
    const auto action = static_cast<TBreakResumeAction>(FWaiting[thread.get()]);
    // The key is a bare pointer: an entry left behind would let a resume succeed for a thread that
    // no longer waits.
    FWaiting.erase(thread.get());
    return action;
  }

  void AddDocument(const std::shared_ptr<IDebugDocumentHelper>& document) override {
    std::lock_guard guard(FLock);
    FDocuments.push_back(document);
    // Only our own document class carries the attached mark; another implementation is listed
    // without it.
    if (auto* doc = dynamic_cast<TOrvelDebugDocument*>(document.get())) doc->SetAttached(true);
  }
  void RemoveDocument(const std::shared_ptr<IDebugDocumentHelper>& document) override {
    std::lock_guard guard(FLock);
    std::erase(FDocuments, document);
    if (auto* doc = dynamic_cast<TOrvelDebugDocument*>(document.get())) doc->SetAttached(false);
  }
  // Hands out a copy, so the caller can walk it without the lock while documents come and go.
  std::vector<std::shared_ptr<IDebugDocumentHelper>> GetDocuments() override {
    std::lock_guard guard(FLock);
    return FDocuments;
  }
  HRESULT Close() override {
    // Must run before the lock is taken, since DisconnectDebugger locks FLock itself.
    DisconnectDebugger();
    std::lock_guard guard(FLock);
    FDocuments.clear();
    return S_OK;
  }

private:
  // Outside the range of TBreakResumeAction (0 to 5), hence the int values in FWaiting.
  static constexpr int kStillWaiting = -1;
  // The caller holds FLock. An action already given to a thread that has not woken yet is kept.
  void ResumeAllLocked() {
    for (auto& [thread, action] : FWaiting)
      if (action == kStillWaiting) action = BREAKRESUMEACTION_CONTINUE;
    FResumed.notify_all();
  }

  mutable std::mutex FLock;
  std::condition_variable FResumed;
  std::string FName;
  std::shared_ptr<IApplicationDebugger> FDebugger;
  std::map<const IRemoteDebugApplicationThread*, int> FWaiting;
  std::vector<std::shared_ptr<IDebugDocumentHelper>> FDocuments;
};

class TOrvelProcessDebugManager : public virtual IProcessDebugManager {
public:
  std::shared_ptr<IDebugApplication> CreateApplication() override { return std::make_shared<TOrvelDebugApplication>(); }
  HRESULT AddApplication(const std::shared_ptr<IDebugApplication>& application, uint32_t& cookie) override {
    std::lock_guard guard(PDMLock());
    // Counting starts at 1, so the 0 in a fresh TProcessDebugState is not the cookie of an added
    // application.
    cookie = ++FNextCookie;
    FApplications[cookie] = application;
    return S_OK;
  }
  HRESULT RemoveApplication(uint32_t cookie) override {
    std::lock_guard guard(PDMLock());
    return FApplications.erase(cookie) ? S_OK : E_INVALIDARG;
  }
  std::shared_ptr<IDebugDocumentHelper> CreateDebugDocumentHelper(const std::shared_ptr<IDebugApplication>& application,
                                                                  const std::string& text) override {
    auto document = std::make_shared<TOrvelDebugDocument>(text);
    // Without an application the document is still made, but it is listed nowhere and stays
    // unattached.
    if (application) application->AddDocument(document);
    return document;
  }

private:
  uint32_t FNextCookie = 0;
  std::map<uint32_t, std::shared_ptr<IDebugApplication>> FApplications;
};

struct TProcessDebugState {
  std::shared_ptr<IProcessDebugManager> Manager;
  std::shared_ptr<IDebugApplication> Application;
  uint32_t Cookie = 0;
};

// Built on first use; callers hold PDMLock for as long as they use the reference.
TProcessDebugState& State() {
  static TProcessDebugState state;
  return state;
}

std::string ExecutableName() {
  const std::string path = TPathUtils::GetAppPath();
  const auto slash = path.find_last_of('/');
  // "/opt/app/tool" gives "tool"; a path without a slash is returned whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Recursive because GetPDM holds it while calling AddApplication, which takes it again.
std::recursive_mutex& PDMLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::shared_ptr<IProcessDebugManager> GetPDM() {
  std::lock_guard guard(PDMLock());
  auto& s = State();
  if (!s.Manager) {
    s.Manager = std::make_shared<TOrvelProcessDebugManager>();
    s.Application = s.Manager->CreateApplication();
    s.Application->SetName(ExecutableName());
    s.Manager->AddApplication(s.Application, s.Cookie);
  }
  return s.Manager;
}

// Empty until the first GetPDM and again after ShutDownPDM, so callers check the result.
std::shared_ptr<IDebugApplication> GetDebugApplication() {
  std::lock_guard guard(PDMLock());
  return State().Application;
}

void ShutDownPDM() {
  std::shared_ptr<IDebugApplication> application;
  {
    std::lock_guard guard(PDMLock());
    auto& s = State();
    if (s.Manager && s.Application) s.Manager->RemoveApplication(s.Cookie);
    // Taken out of the record here and closed below once PDMLock is free, because Close calls the
    // debugger's onClose.
    application = std::move(s.Application);
    s.Manager.reset();
  }
  if (application) application->Close();
}

} // namespace Orvel
