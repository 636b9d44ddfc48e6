/*
 * Resumes a thread from within its own break callback, picks the resume action from the break
 * reason, and keeps no state between breaks.
 */
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.DummyDebugger.h"

namespace Orvel {

TOrvelActiveScriptingDummyDebugger::~TOrvelActiveScriptingDummyDebugger() = default;

HRESULT TOrvelActiveScriptingDummyDebugger::onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                                               TBREAKREASON reason, const std::string&) {
  // Without a thread there is nothing to resume, and the break still counts as handled.
  if (!thread) return S_OK;
  if (auto application = thread->GetApplication()) {
    const bool ignore = reason == BREAKREASON_DEBUGGER_HALT || reason == BREAKREASON_ERROR;
    application->ResumeFromBreakPoint(thread, ignore ? BREAKRESUMEACTION_IGNORE : BREAKRESUMEACTION_CONTINUE,
                                      ERRORRESUMEACTION_ReexecuteErrorStatement);
  }
  return S_OK;
}

} // namespace Orvel
