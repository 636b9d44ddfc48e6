#pragma once
// The debugging side of the script host: one debug application per process, a read-only document
// for every opened script, debuggers that are told of each break and resume it. Our own layer in
// place of the system's script debugging; the names and values follow the conventions script
// debuggers were written against.
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"

namespace Orvel {

enum TBREAKREASON {
  BREAKREASON_STEP = 0,
  BREAKREASON_BREAKPOINT = 1,
  BREAKREASON_DEBUGGER_BLOCK = 2,
  BREAKREASON_HOST_INITIATED = 3,
  BREAKREASON_LANGUAGE_INITIATED = 4,
  BREAKREASON_DEBUGGER_HALT = 5,
  BREAKREASON_ERROR = 6,
  BREAKREASON_JIT = 7
};
enum TBreakResumeAction {
  BREAKRESUMEACTION_ABORT = 0,
  BREAKRESUMEACTION_CONTINUE = 1,
  BREAKRESUMEACTION_STEP_INTO = 2,
  BREAKRESUMEACTION_STEP_OVER = 3,
  BREAKRESUMEACTION_STEP_OUT = 4,
  BREAKRESUMEACTION_IGNORE = 5
};
enum TErrorResumeAction {
  ERRORRESUMEACTION_ReexecuteErrorStatement = 0,
  ERRORRESUMEACTION_AbortCallAndReturnErrorToCaller = 1,
  ERRORRESUMEACTION_SkipErrorStatement = 2
};
enum TBreakPointState { BREAKPOINT_DELETED = 0, BREAKPOINT_DISABLED = 1, BREAKPOINT_ENABLED = 2 };
enum TDocumentNameType {
  DOCUMENTNAMETYPE_APPNODE = 0,
  DOCUMENTNAMETYPE_TITLE = 1,
  DOCUMENTNAMETYPE_FILE_TAIL = 2,
  DOCUMENTNAMETYPE_URL = 3,
  DOCUMENTNAMETYPE_UNIQUE_TITLE = 4
};
constexpr int DEBUG_TEXT_ISREADONLY = 1;
constexpr int kAllScriptThreads = -2;

struct IDebugApplication;

// The document of one opened script.
struct IDebugDocumentHelper : virtual IInterface {
  ORVEL_INTERFACE(IDebugDocumentHelper);
  ~IDebugDocumentHelper() override;
  virtual std::string GetName(TDocumentNameType type) const = 0;
  virtual const std::string& GetText() const = 0;
  virtual int GetAttributes() const = 0;
  virtual bool IsAttached() const = 0;
};

// A script thread stopped at a break, as a debugger sees it.
struct IRemoteDebugApplicationThread : virtual IInterface {
  ORVEL_INTERFACE(IRemoteDebugApplicationThread);
  ~IRemoteDebugApplicationThread() override;
  virtual std::shared_ptr<IDebugApplication> GetApplication() = 0;
  virtual std::shared_ptr<IDebugDocumentHelper> GetDocument() = 0;
  // The line of the break, counted from 1 in the document's text.
  virtual int GetBreakLine() = 0;
};

struct IApplicationDebugger : virtual IInterface {
  ORVEL_INTERFACE(IApplicationDebugger);
  ~IApplicationDebugger() override;
  virtual HRESULT QueryAlive() = 0;
  virtual HRESULT onDebugOutput(const std::string& text) = 0;
  // The thread waits until the debugger resumes it through ResumeFromBreakPoint (at once or from
  // any thread later).
  virtual HRESULT onHandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread, TBREAKREASON reason,
                                     const std::string& error) = 0;
  virtual HRESULT onClose() = 0;
  virtual HRESULT onDebuggerEvent(const TGUID& iid, const std::shared_ptr<IInterface>& event) = 0;
};

struct IDebugApplication : virtual IInterface {
  ORVEL_INTERFACE(IDebugApplication);
  ~IDebugApplication() override;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string GetName() const = 0;
  virtual HRESULT ConnectDebugger(const std::shared_ptr<IApplicationDebugger>& debugger) = 0;
  virtual HRESULT DisconnectDebugger() = 0;
  virtual std::shared_ptr<IApplicationDebugger> GetDebugger() = 0;
  virtual bool FIsAutoJitDebugEnabled() = 0;
  virtual bool FCanJitDebug() = 0;
  virtual HRESULT ResumeFromBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                       TBreakResumeAction action, TErrorResumeAction errorAction) = 0;
  // Called on the script's thread at a break: tells the debugger and waits for its word.
  virtual TBreakResumeAction HandleBreakPoint(const std::shared_ptr<IRemoteDebugApplicationThread>& thread,
                                              TBREAKREASON reason, const std::string& error) = 0;
  virtual void AddDocument(const std::shared_ptr<IDebugDocumentHelper>& document) = 0;
  virtual void RemoveDocument(const std::shared_ptr<IDebugDocumentHelper>& document) = 0;
  virtual std::vector<std::shared_ptr<IDebugDocumentHelper>> GetDocuments() = 0;
  virtual HRESULT Close() = 0;
};

struct IProcessDebugManager : virtual IInterface {
  ORVEL_INTERFACE(IProcessDebugManager);
  ~IProcessDebugManager() override;
  virtual std::shared_ptr<IDebugApplication> CreateApplication() = 0;
  virtual HRESULT AddApplication(const std::shared_ptr<IDebugApplication>& application, uint32_t& cookie) = 0;
  virtual HRESULT RemoveApplication(uint32_t cookie) = 0;
  // A document "Orvel" (short and long name) of the script text, read-only, attached to the
  // application.
  virtual std::shared_ptr<IDebugDocumentHelper> CreateDebugDocumentHelper(const std::shared_ptr<IDebugApplication>& application,
                                                                          const std::string& text) = 0;
};

// Our own debugger for hosts answers this, so that a site never replaces it by the dummy one.
struct IOrvelActiveScriptDebugger : virtual IInterface {
  ORVEL_INTERFACE(IOrvelActiveScriptDebugger);
  ~IOrvelActiveScriptDebugger() override;
  virtual std::shared_ptr<IDebugApplication> GetApplication() = 0;
};

// The debugger that lets every break pass at once.
struct IDummyApplicationDebugger : virtual IApplicationDebugger {
  ORVEL_INTERFACE(IDummyApplicationDebugger);
  ~IDummyApplicationDebugger() override;
};

} // namespace Orvel

namespace Orvel {

// ---- Script engines and their host site -----------------------------------------------------------

enum TScriptState {
  SCRIPTSTATE_UNINITIALIZED = 0,
  SCRIPTSTATE_STARTED = 1,
  SCRIPTSTATE_CONNECTED = 2,
  SCRIPTSTATE_DISCONNECTED = 3,
  SCRIPTSTATE_CLOSED = 4,
  SCRIPTSTATE_INITIALIZED = 5
};
constexpr uint32_t SCRIPTITEM_ISVISIBLE = 2;
constexpr uint32_t SCRIPTITEM_ISSOURCE = 4;
constexpr uint32_t SCRIPTITEM_GLOBALMEMBERS = 8;
constexpr uint32_t SCRIPTTEXT_ISEXPRESSION = 0x20;
constexpr uint32_t SCRIPTTEXT_HOSTMANAGESSOURCE = 0x80;
constexpr uint32_t SCRIPTINFO_IUNKNOWN = 1;
constexpr uint32_t SCRIPTINFO_ITYPEINFO = 2;
constexpr uint32_t SCRIPTTHREADID_ALL = static_cast<uint32_t>(-2);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = static_cast<HRESULT>(0x8002802Bu);
// What a script call that the host interrupted reports.
inline constexpr const char* kScriptInterrupted = "Script execution interrupted.";

// A script error: its record and position (line counted from 0, as engines report it).
struct IActiveScriptError : virtual IInterface {
  ORVEL_INTERFACE(IActiveScriptError);
  ~IActiveScriptError() override;
  virtual HRESULT GetExceptionInfo(TExcepInfo& info) = 0;
  // charPosition is -1 when the engine knows no column.
  virtual HRESULT GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& charPosition) = 0;
  virtual HRESULT GetSourceLineText(std::string& text) = 0;
};

// The host's side of an engine: named items, errors, state changes.
struct IActiveScriptSite : virtual IInterface {
  ORVEL_INTERFACE(IActiveScriptSite);
  ~IActiveScriptSite() override;
  virtual HRESULT GetLCID(uint32_t& lcid) = 0;
  // mask SCRIPTINFO_IUNKNOWN asks for the item's object, SCRIPTINFO_ITYPEINFO for its type.
  virtual HRESULT GetItemInfo(const std::string& name, uint32_t mask, std::shared_ptr<IDispatch>& item,
                              std::shared_ptr<IInterface>& typeInfo) = 0;
  virtual HRESULT GetDocVersionString(std::string& version) = 0;
  virtual HRESULT OnScriptTerminate(const Variant* result, const TExcepInfo* info) = 0;
  virtual HRESULT OnStateChange(TScriptState state) = 0;
  // S_OK when the host handled the error.
  virtual HRESULT OnScriptError(const std::shared_ptr<IActiveScriptError>& error) = 0;
  virtual HRESULT OnEnterScript() = 0;
  virtual HRESULT OnLeaveScript() = 0;
};

// A script engine as a host drives it.
struct IActiveScript : virtual IInterface {
  ORVEL_INTERFACE(IActiveScript);
  ~IActiveScript() override;
  virtual HRESULT SetScriptSite(const std::shared_ptr<IActiveScriptSite>& site) = 0;
  virtual HRESULT SetScriptState(TScriptState state) = 0;
  virtual HRESULT GetScriptState(TScriptState& state) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT AddNamedItem(const std::string& name, uint32_t flags) = 0;
  // The script's routines as an automation object (its "code object").
  virtual HRESULT GetScriptDispatch(const std::string& itemName, std::shared_ptr<IDispatch>& dispatch) = 0;
  // Any thread: ends the running call; `info` describes why.
  virtual HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) = 0;
};

struct IActiveScriptParse : virtual IInterface {
  ORVEL_INTERFACE(IActiveScriptParse);
  ~IActiveScriptParse() override;
  virtual HRESULT InitNew() = 0;
  // Text run when the engine starts (or at once when it runs already); with
  // SCRIPTTEXT_ISEXPRESSION evaluated into `result`. Errors go to the site's OnScriptError.
  virtual HRESULT ParseScriptText(const std::string& code, const std::string& itemName, uint32_t sourceContext,
                                  uint32_t startingLine, uint32_t flags, Variant* result, TExcepInfo* info) = 0;
};

// Breakpoints of the engine's scripts, set before it starts.
struct IActiveScriptDebug : virtual IInterface {
  ORVEL_INTERFACE(IActiveScriptDebug);
  ~IActiveScriptDebug() override;
  virtual HRESULT SetDebugDocument(const std::shared_ptr<IDebugApplication>& application,
                                   const std::shared_ptr<IDebugDocumentHelper>& document) = 0;
  // Lines counted from 1 in the parsed text.
  virtual HRESULT SetBreakPoints(const std::vector<int>& lines) = 0;
};

// An engine that can prove its started script unchanged since it ran: the calls made since left
// no trace (nothing they defined or changed stays), so a host may call the script again instead
// of opening it anew. Engines that cannot tell lack the interface; the host then reopens.
struct IActiveScriptReuse : virtual IInterface {
  ORVEL_INTERFACE(IActiveScriptReuse);
  ~IActiveScriptReuse() override;
  virtual bool StateUnchanged() = 0;
};

} // namespace Orvel
