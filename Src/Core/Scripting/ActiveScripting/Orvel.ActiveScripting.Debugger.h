#pragma once
// A debugger for hosts: it connects itself to a debug application and is told of every break; a
// host decides through OnBreak when and how the script goes on (by default at once). Nothing in
// the engine creates one; kwcmd attaches none.
#include <functional>
#include <memory>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"

namespace Orvel {

class TOrvelActiveScriptingDebugger : public virtual IOrvelActiveScriptDebugger,
                                      public virtual IApplicationDebugger,
                                      public std::enable_shared_from_this<TOrvelActiveScriptingDebugger> {
public:
  // Called on the script's thread at each break; resume through thread->GetApplication() now or
  // later from any thread. Empty: the script continues at once.
  using TBreakHandler = std::function<void(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason)>;

  // Its own application from the process's manager, named after the executable, with itself as
  // the debugger.
  static std::shared_ptr<TOrvelActiveScriptingDebugger> Create();
  ~TOrvelActiveScriptingDebugger() override;

  std::shared_ptr<IDebugApplication> GetApplication() override { return FApplication; }
  // Connects itself to another application (the process's one, to debug the build's scripts).
  HRESULT StartDebugSession(const std::shared_ptr<IDebugApplication>& application);
  void ShutDown();
  void SetOnBreak(TBreakHandler handler) { FOnBreak = std::move(handler); }

  HRESULT QueryAlive() override { return S_OK; }
  HRESULT onDebugOutput(const std::string&) override { return S_OK; }
  HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
                             const std::string& error) override;
  HRESULT onClose() override { return S_OK; }
  HRESULT onDebuggerEvent(const TGUID&, const std::shared_ptr<IInterface>&) override { return S_OK; }

private:
  TOrvelActiveScriptingDebugger() = default;
  std::shared_ptr<IDebugApplication> FApplication;
  TBreakHandler FOnBreak;
};

} // namespace Orvel
