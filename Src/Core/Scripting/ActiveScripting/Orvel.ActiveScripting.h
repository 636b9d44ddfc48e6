#pragma once
// The script host: one script text in one language, run on the engine its site creates. It
// includes the library files named in USEUNIT lines, exposes automation objects as named items,
// runs a routine of the script with arguments, evaluates expressions, checks syntax, serves the
// names the script does not define as the owner's user variables, and can stop a running call
// from another thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.ScriptSite.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

class TOrvelActiveScriptingEngine : public virtual IOrvelActiveScriptingControl,
                                    public std::enable_shared_from_this<TOrvelActiveScriptingEngine> {
public:
  // The owner's hooks: an error (line and character counted from 1), user variables by name and
  // number, and the breakpoint lines of the current script.
  using TErrorEvent = std::function<void(TOrvelActiveScriptingEngine& sender, const TExcepInfo& info, bool& handled,
                                         int line, int character)>;
  using TGetUserVarIDEvent = std::function<int(const std::string& name)>;
  using TGetUserVarEvent = std::function<void(const std::string& name, int number, Variant& value)>;
  using TSetUserVarEvent = std::function<void(const std::string& name, int number, const Variant& value)>;
  using TGetBreakPointsEvent = std::function<void(std::vector<int>& lines)>;

  static std::shared_ptr<TOrvelActiveScriptingEngine> Create();
  ~TOrvelActiveScriptingEngine() override;

  void SetLanguage(const std::string& value);
  std::string GetLanguage() override { return FLanguage; }
  // The script text; changing it closes an open script (and reopens it when active).
  TStringList& GetScriptText() { return FScript; }
  void SetScriptText(const TStringList& text);
  void ScriptChanged();

  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global);
  void RemoveItem(const std::string& name);
  bool HasItem(const std::string& name) const { return FSite->HasItem(name); }
  // The bridge wrapper of a native object as a non-global item.
  void AddObjectToScript(const std::shared_ptr<TObject>& instance, const std::string& name);
  // A non-global item whose object is made when a script first uses the name: most events never
  // touch most of their items.
  void AddLazyItem(const std::string& name, std::function<std::shared_ptr<IDispatch>()> make);
  static std::shared_ptr<IDispatch> ObjectDispatch(const std::shared_ptr<TObject>& instance);

  // Activates first. Failures go to the error hook; the answer says whether the call worked.
  bool Evaluate(const std::string& expression, Variant& value);
  // A routine the script lacks is not called (true, result empty). A script called before is
  // called again as it stands only while its engine proves that no call left a trace in it (it
  // only declared routines, and nothing they did stays); otherwise it is opened anew first, so
  // that every call starts from the script's own fresh globals. The same holds for Evaluate.
  bool DispatchMethod(const std::string& methodName, const std::vector<Variant>& args, Variant& result);
  bool CallNoParamsMethod(const std::string& methodName, Variant& result) { return DispatchMethod(methodName, {}, result); }
  bool CheckSyntax(const std::string& text, int& errLine, int& errChar, std::string& errMessage);
  bool Run(Variant& result);
  // Any thread. An interrupt between ExpectRun and EndRun ends the owner's run however early it
  // comes (see the site's).
  void InterruptScript();
  void ExpectRun() { FSite->ExpectRun(); }
  void EndRun() { FSite->EndRun(); }
  void Reset();
  // What the provider does with a host it takes back: the open script and its items stay when the
  // next call could run it again as it stands (see DispatchMethod), else as Reset. The owner
  // removes first what the next user must not see.
  void Park();
  // The owner numbers its user variables anew (it serves another action).
  void ClearUserVars();
  void SetActive(bool value);
  bool GetActive() const { return FActive; }
  void SetDisableDebugger(bool value);
  bool GetDisableDebugger() const;
  bool Running() const { return FRunning; }
  bool RunFailed() const { return FRunFailed; }
  void SetRunFailed(bool value) { FRunFailed = value; }
  // Raises: the event must be a published event of the instance, and no component event has a
  // wrapper on this platform.
  void CreateEvent(const std::shared_ptr<TObject>& instance, const std::string& eventName, bool callExisting,
                   const std::string& scriptMethodName);
  void RemoveAllEvents() {}
  void RemoveEvent(const std::string&) {}

  void SetOnError(TErrorEvent e) { FOnError = std::move(e); }
  void SetOnGetUserVarID(TGetUserVarIDEvent e) { FOnGetUserVarID = std::move(e); }
  void SetOnGetUserVar(TGetUserVarEvent e) { FOnGetUserVar = std::move(e); }
  void SetOnSetUserVar(TSetUserVarEvent e) { FOnSetUserVar = std::move(e); }
  void SetOnGetBreakPoints(TGetBreakPointsEvent e) { FOnGetBreakPoints = std::move(e); }
  const std::shared_ptr<TOrvelActiveScriptSite>& Site() const { return FSite; }

  // IOrvelActiveScriptingControl
  std::string InternalGetScriptText() override;
  void ScriptError(const TExcepInfo& info, bool& handled, int line, int character) override;
  bool GetUserVar(int number, Variant& value) override;
  HRESULT SetUserVar(int number, const Variant& value) override;
  int GetUserVarID(const std::string& name) override;
  void GetBreakPoints(std::vector<int>& lines) override;

private:
  TOrvelActiveScriptingEngine();
  void DoOpen();
  void DoClose();
  // Opens, or reopens a script that was called already unless it may be called again.
  void PrepareCall();
  // A failed call whose error did not reach the error hook is reported with its own text.
  void ReportCallFailure(HRESULT hr, const TExcepInfo& info);

  TStringList FScript;
  TStringList FTheScript;
  bool FUsesProcessed = false;
  bool FHasUnits = false; // the text includes USEUNIT files (read again at every Open)
  bool FCalled = false; // a call ran since the Open
  // Taken back by the provider with the script left open: the items added since are the next
  // user's, and a new text closes the script without them.
  bool FParked = false;
  std::string FLanguage = "JavaScript";
  std::shared_ptr<TOrvelActiveScriptSite> FSite;
  bool FActive = false;
  TErrorEvent FOnError;
  TGetUserVarIDEvent FOnGetUserVarID;
  TGetUserVarEvent FOnGetUserVar;
  TSetUserVarEvent FOnSetUserVar;
  TGetBreakPointsEvent FOnGetBreakPoints;
  std::vector<std::pair<std::string, int>> FUserVars; // each name handed out, with its number
  std::atomic<bool> FRunning{false};
  bool FRunFailed = false;
  bool FErrorReported = false;
  std::atomic<bool> FInterrupted{false};
  // The routine found last and its number on that code object: a script kept open still has it
  // (an open script is kept only while no call changed it), and another Open makes another
  // code object.
  std::shared_ptr<IDispatch> FFoundOn;
  std::string FFoundName;
  TDispID FFoundId = DISPID_UNKNOWN;
};

} // namespace Orvel
