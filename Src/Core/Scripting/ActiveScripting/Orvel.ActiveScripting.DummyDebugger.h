#pragma once
// The debugger a site connects when script debugging is off, or when no real debugger is there:
// it lets every break and script error pass at once, so that an unattended build never waits.
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"

namespace Orvel {

class TOrvelActiveScriptingDummyDebugger : public virtual IDummyApplicationDebugger {
public:
  ~TOrvelActiveScriptingDummyDebugger() override;
  HRESULT QueryAlive() override { return S_OK; }
  HRESULT onDebugOutput(const std::string&) override { return S_OK; }
  // Resumes the thread at once: ignore for a halt or an error, else continue.
  HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
                             const std::string& error) override;
  HRESULT onClose() override { return S_OK; }
  HRESULT onDebuggerEvent(const TGUID&, const std::shared_ptr<IInterface>&) override { return S_OK; }
};

} // namespace Orvel
