#pragma once
// The host's site of a script engine: it creates the engine of the script's language by
// programmatic id, gives it the named items (its own, the constants, the user variables, the
// classes, the global wrappers and global objects), the script text with its debug document and
// breakpoints, and hears of its errors. A site keeps the engine it made for as long as the
// language stays the same, so that its heap is reused from one Open to the next.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Interfaces.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Internal.h"

namespace Orvel {

// The site's view of the host that owns it.
struct IOrvelActiveScriptingControl : virtual IInterface {
  ORVEL_INTERFACE(IOrvelActiveScriptingControl);
  ~IOrvelActiveScriptingControl() override;
  virtual std::string InternalGetScriptText() = 0;
  virtual std::string GetLanguage() = 0;
  // Line and character counted from 0; `handled` says whether the owner took care of it.
  virtual void ScriptError(const TExcepInfo& info, bool& handled, int line, int character) = 0;
  virtual bool GetUserVar(int number, Variant& value) = 0;
  virtual HRESULT SetUserVar(int number, const Variant& value) = 0;
  virtual int GetUserVarID(const std::string& name) = 0;
  virtual void GetBreakPoints(std::vector<int>& lines) = 0;
};

// A script object of every name the host's owner serves as a user variable.
std::shared_ptr<IDispatch> CreateUserVarWrapper(const std::weak_ptr<IOrvelActiveScriptingControl>& control);

class TOrvelActiveScriptSite : public virtual IActiveScriptSite, public std::enable_shared_from_this<TOrvelActiveScriptSite> {
public:
  using TErrorHandler = std::function<HRESULT(const std::shared_ptr<IActiveScriptError>& error)>;

  explicit TOrvelActiveScriptSite(std::weak_ptr<IOrvelActiveScriptingControl> control);
  ~TOrvelActiveScriptSite() override;

  bool GetFailed() const { return FFailed; }
  void SetFailed(bool value) { FFailed = value; }
  void SetOnError(TErrorHandler handler) { FOnError = std::move(handler); }
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global);
  // An item whose object is made when the engine first asks for it.
  void AddLazyItem(const std::string& name, std::function<std::shared_ptr<IDispatch>()> make, bool global);
  void RemoveItem(const std::string& name);
  bool HasItem(const std::string& name) const { return FItems.count(name) > 0; }
  void Reset();
  void Open();
  // Closes the script and forgets its items; with `keepOwnerItems` the items the owner added stay
  // for the next Open.
  void Close(bool keepOwnerItems = false);
  // Whether the open script may be called again without a new Open: its engine can prove its
  // state unchanged, debugging is off, and no registration came since the Open. MayCallAgain
  // asks all but the engine's proof, which CanCallAgain adds.
  bool MayCallAgain() const;
  bool CanCallAgain() const;
  // The owner's user variables have new numbers: the engine asks for them again.
  void ForgetUserVars();
  bool IsOpen() const { return static_cast<bool>(FActiveScript); }
  // How many times the site opened a script.
  int Opens() const { return FOpens; }
  // Errors reach OnScriptError; the result code is answered.
  HRESULT Eval(const std::string& expression, Variant& value);
  HRESULT ExecuteStatement(const std::string& statement);
  bool CheckSyntax(const std::string& text, int& errLine, int& errChar, std::string& errMessage);
  std::shared_ptr<IDispatch> GetCodeObject();
  // Any thread: ends the running call. Between ExpectRun and EndRun the interrupt is also kept
  // for the run: a call that starts later, or clears the engine's flag as it starts, is ended too.
  void InterruptScript();
  // The owner's next run is coming (its action bound the engine) / is over: an interrupt kept for
  // it is forgotten either way, so that it never reaches another run.
  void ExpectRun();
  void EndRun();
  bool InterruptPending();
  bool GetDisableDebugger() const { return FDisableDebugger; }
  void SetDisableDebugger(bool value);
  int LastErrorLine() const { return FLastErrorLine; }
  int LastErrorChar() const { return FLastErrorChar; }
  const std::string& LastErrorMsg() const { return FLastErrorMsg; }
  const std::shared_ptr<IDebugDocumentHelper>& DebugDocument() const { return FDebugHelper; }

  HRESULT GetLCID(uint32_t& lcid) override;
  HRESULT GetItemInfo(const std::string& name, uint32_t mask, std::shared_ptr<IDispatch>& item,
                      std::shared_ptr<IInterface>& typeInfo) override;
  HRESULT GetDocVersionString(std::string& version) override;
  HRESULT OnScriptTerminate(const Variant*, const TExcepInfo*) override { return S_OK; }
  HRESULT OnStateChange(TScriptState) override { return S_OK; }
  HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) override;
  // The engine has cleared its interrupt flag for the call: an interrupt kept for the run is put back.
  HRESULT OnEnterScript() override;
  HRESULT OnLeaveScript() override { return S_OK; }

private:
  void PlaceItem(const std::string& name, bool global, const std::function<void(IOrvelItemInfo&)>& give);
  void AddNamedItemsToScript();
  void DefineDebugDocBlock(const std::string& text);
  void SetDebugBreakPoints();

  std::weak_ptr<IOrvelActiveScriptingControl> FScriptControl;
  std::map<std::string, std::shared_ptr<IOrvelItemInfo>> FItems;
  std::vector<std::string> FItemOrder; // the order items were added in
  // Changed on the script's thread only, through SetActiveScript; InterruptScript reads it from
  // another thread under the lock.
  std::shared_ptr<IActiveScript> FActiveScript;
  std::mutex FActiveScriptLock;
  bool FRunExpected = false; // under the lock: between ExpectRun and EndRun
  bool FInterruptPending = false; // under the lock: an interrupt came in that time
  void SetActiveScript(std::shared_ptr<IActiveScript> script);
  static void InterruptEngine(const std::shared_ptr<IActiveScript>& script);
  std::shared_ptr<IActiveScriptParse> FScriptParse;
  std::shared_ptr<IActiveScriptReuse> FReuse; // the open engine's, when it can tell
  std::shared_ptr<IDispatch> FCode; // the open script's code object
  std::vector<std::string> FOwnItems; // the names the site adds at every Open
  std::shared_ptr<IActiveScript> FCachedScript; // kept across Close for the same language
  std::string FCachedLanguage;
  // What the site made of the registries, kept while they do not change: the constants object and
  // the global wrapper objects (which hold no state of a run).
  uint64_t FRegistryGeneration = 0;
  std::shared_ptr<IDispatch> FConstants;
  std::vector<std::pair<std::string, std::shared_ptr<IDispatch>>> FGlobalWrappers;
  std::shared_ptr<IDebugDocumentHelper> FDebugHelper;
  uint32_t FSourceContext = 0;
  size_t FSrcLen = 0;
  bool FDisableDebugger = true;
  // The debugger seen connected last and what it is: an object's kind never changes.
  std::weak_ptr<IApplicationDebugger> FSeenDebugger;
  bool FSeenOurs = false, FSeenDummy = false;
  bool FFailed = false;
  int FOpens = 0;
  TErrorHandler FOnError;
  int FLastErrorLine = 0, FLastErrorChar = 0;
  std::string FLastErrorMsg;
};

} // namespace Orvel
