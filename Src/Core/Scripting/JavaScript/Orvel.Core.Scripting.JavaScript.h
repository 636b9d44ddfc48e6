#pragma once
// The JavaScript script engine as the script host drives it (created by the programmatic id
// "JavaScript" through the class registry). It keeps one heap for its life; every InitNew gives
// the script a fresh global environment. Named items are global names; the members of global
// items are reached as global names too, in the order the items were added.
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.EngineShell.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.Duktape.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.DuktapeDebug.h"

namespace Orvel {

// The class id under which the engine is registered.
extern const TGUID CLSID_OrvelJavaScript;
// Registers the engine class under "JavaScript" (and "JScript"); idempotent.
void RegisterJavaScriptEngineClass();

// What failed in a script, for the host: line counted from 0, no column (the engine gives none).
class TDukScriptError : public virtual IActiveScriptError {
public:
  TDukScriptError(std::string description, uint32_t line, uint32_t sourceContext, std::string lineText, bool compile,
                  bool interrupted = false)
      : FDescription(std::move(description)), FLine(line), FContext(sourceContext), FLineText(std::move(lineText)),
        FCompile(compile), FInterrupted(interrupted) {}
  ~TDukScriptError() override;
  HRESULT GetExceptionInfo(TExcepInfo& info) override;
  HRESULT GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& charPosition) override;
  HRESULT GetSourceLineText(std::string& text) override;

private:
  std::string FDescription;
  uint32_t FLine;
  uint32_t FContext;
  std::string FLineText;
  bool FCompile; // a syntax error, not a run-time one
  bool FInterrupted; // the host ended the call: no source and no position (line -1)
};

class TDukActiveScript : public TActiveScriptShell, public virtual IActiveScriptReuse, public IDukGlobalNames {
public:
  TDukActiveScript();
  ~TDukActiveScript() override;

  HRESULT Close() override;
  HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) override;

  HRESULT InitNew() override;
  // In the initialized state an expression is only compiled (a syntax check), never run.
  HRESULT ParseScriptText(const std::string& code, const std::string& itemName, uint32_t sourceContext,
                          uint32_t startingLine, uint32_t flags, Variant* result, TExcepInfo* info) override;

  HRESULT SetBreakPoints(const std::vector<int>& lines) override;

  // True when the started script only declared (functions, variables without a value) and no
  // call since left a trace: its globals and every object they hold are as the script's run
  // left them, and so are the built-ins (not even read when every routine of the script is free
  // of writes and calls). A failed or interrupted call, a debug session, or a text run since
  // the start answers false or forces the full check.
  bool StateUnchanged() override;

  // Global names of the items.
  bool HasName(std::string_view name) override;
  bool GetName(duk_context* ctx, std::string_view name) override;
  bool SetName(duk_context* ctx, std::string_view name, duk_idx_t valueIndex) override;

  HRESULT CallRoutine(const std::string& name, std::vector<Variant>& args, Variant* result, TExcepInfo* info) override;
  bool HasRoutine(const std::string& name) override;
  bool SameName(std::string_view a, std::string_view b) const override { return a == b; }
  TDukRealm& Realm() { return FRealm; }

private:
  HRESULT Start(TScriptState state) override;
  void ItemsChanged() override { FLastItem = static_cast<size_t>(-1); }
  // Runs (or with `compileOnly` compiles) a text; a failure is reported to the site.
  HRESULT Execute(const std::string& code, uint32_t sourceContext, uint32_t startingLine, bool expression,
                  bool compileOnly, Variant* result, TExcepInfo* info, uint32_t* traits = nullptr);
  HRESULT ReportError(uint32_t sourceContext, uint32_t startingLine, const std::string& code, TExcepInfo* info,
                      bool compile = false);

  TDukRealm FRealm;
  std::atomic<bool> FInterrupted{false};
  std::unique_ptr<TDukDebugSession> FDebug;
  bool FReusable = false; // the started script only declared and what it made is recorded
  bool FWriteFree = false; // ... and none of its routines writes an object or calls
  // The last global-member look-up (HasName is followed by GetName or SetName).
  std::string FLastName;
  size_t FLastItem = static_cast<size_t>(-1);
  TDispID FLastId = DISPID_UNKNOWN;
};

} // namespace Orvel
