/*
 * Links a host's break handler to a debug application. Create makes the application and attaches
 * the debugger, breaks then arrive in onHandleBreakPoint, and ShutDown detaches it again.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Debugger.h"

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Utils/Orvel.Core.Utils.Path.h"

namespace Orvel {

std::shared_ptr<TOrvelActiveScriptingDebugger> TOrvelActiveScriptingDebugger::Create() {
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<TOrvelActiveScriptingDebugger> debugger(new TOrvelActiveScriptingDebugger());
  auto manager = GetPDM();
  debugger->FApplication = manager->CreateApplication();
  const std::string path = TPathUtils::GetAppPath();
  // "/opt/bin/tool" gives "tool"; with no slash, npos + 1 wraps to 0 and the whole path is used.
  debugger->FApplication->SetName(path.substr(path.find_last_of('/') + 1));
  debugger->FApplication->ConnectDebugger(debugger);
  return debugger;
}

TOrvelActiveScriptingDebugger::~TOrvelActiveScriptingDebugger() = default;

HRESULT TOrvelActiveScriptingDebugger::StartDebugSession(const std::shared_ptr<IDebugApplication>& application) {
  if (!application) return E_INVALIDARG;
  application->ConnectDebugger(shared_from_this());
  return S_OK;
}

// Acts only on the application from Create, not on one joined through StartDebugSession. A second
// call does nothing.
void TOrvelActiveScriptingDebugger::ShutDown() {
  if (!FApplication) return;
  FApplication->DisconnectDebugger();
  FApplication.reset();
}

HRESULT TOrvelActiveScriptingDebugger::onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                                          TBREAKREASON reason, const std::string&) {
  // With a handler set, nothing here resumes the thread; that is left to the handler.
  if (FOnBreak) {
    FOnBreak(thread, reason);
  } else if (thread) {
    if (auto application = thread->GetApplication())
      application->ResumeFromBreakPoint(thread, BREAKRESUMEACTION_CONTINUE, ERRORRESUMEACTION_ReexecuteErrorStatement);
  }
  return S_OK;
}

} // namespace Orvel
