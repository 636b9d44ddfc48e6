#pragma once
// The VBScript script engine as the script host drives it (created by the programmatic id
// "VBScript" through the class registry), on our own interpreter. Every InitNew gives the script
// a fresh global scope. Named items are global names, and the members of global items are
// reached as global names too, in the order the items were added; such names count as declared
// under Option Explicit.
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.EngineShell.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Interpreter.h"

namespace Orvel {

// The class id under which the engine is registered.
extern const TGUID CLSID_OrvelVBScript;
// Registers the engine class under "VBScript"; idempotent.
void RegisterVBScriptEngineClass();

// What failed in a script, for the host: line counted from 0 and column from 0 (the host adds one
// to each), the error's number in the record's scode (0x800A0000 + number).
class TVBScriptError : public virtual IActiveScriptError {
public:
  TVBScriptError(int32_t number, std::string description, std::string source, uint32_t line, int32_t column,
                 uint32_t sourceContext, std::string lineText, bool interrupted)
      : FNumber(number), FDescription(std::move(description)), FSource(std::move(source)), FLine(line),
        FColumn(column), FContext(sourceContext), FLineText(std::move(lineText)), FInterrupted(interrupted) {}
  ~TVBScriptError() override;
  HRESULT GetExceptionInfo(TExcepInfo& info) override;
  HRESULT GetSourcePosition(uint32_t& sourceContext, uint32_t& line, int32_t& charPosition) override;
  HRESULT GetSourceLineText(std::string& text) override;
  int32_t Number() const { return FNumber; }

private:
  int32_t FNumber;
  std::string FDescription, FSource;
  uint32_t FLine;
  int32_t FColumn;
  uint32_t FContext;
  std::string FLineText;
  bool FInterrupted; // the host ended the call: no source and no position (line -1)
};

class TVBActiveScript : public TActiveScriptShell, public virtual IActiveScriptReuse, public VBScript::IVBNameResolver {
public:
  TVBActiveScript();
  ~TVBActiveScript() override;

  HRESULT Close() override;
  HRESULT InterruptScriptThread(uint32_t threadId, const TExcepInfo& info, uint32_t flags) override;

  HRESULT InitNew() override;
  // A text is parsed at once; in the initialized state it runs when the engine starts. An
  // expression in the initialized state is a syntax check of the whole text, never run.
  HRESULT ParseScriptText(const std::string& code, const std::string& itemName, uint32_t sourceContext,
                          uint32_t startingLine, uint32_t flags, Variant* result, TExcepInfo* info) override;

  HRESULT SetBreakPoints(const std::vector<int>& lines) override;

  // True when the started script only declared (see TVBInterpreter::OnlyDeclares), ran without a
  // debugger, and every call since ended well and left its globals and the random sequence as
  // the start did.
  bool StateUnchanged() override;

  bool FindName(const std::string& name, std::shared_ptr<IDispatch>& object, TDispID& id) override;
  uint64_t NamesStamp() override;

  // By-reference parameters leave their values in `args`.
  HRESULT CallRoutine(const std::string& name, std::vector<Variant>& args, Variant* result, TExcepInfo* info) override;
  bool HasRoutine(const std::string& name) override;
  bool SameName(std::string_view a, std::string_view b) const override;
  bool WritesBackByRefArgs() const override { return true; }
  VBScript::TVBInterpreter& Interpreter() { return *FInterpreter; }

private:
  HRESULT Start(TScriptState state) override;
  void ItemsChanged() override { ForgetNames(); }
  void NewInterpreter();
  void InstallLineHook();
  // Runs `body`; an error it raises goes to the site and becomes DISP_E_EXCEPTION.
  template <class F>
  HRESULT Guarded(uint32_t sourceContext, uint32_t startingLine, const std::string& code, TExcepInfo* info, F&& body);
  HRESULT ReportError(int32_t number, const std::string& description, const std::string& source, int line, int column,
                      bool interrupted, uint32_t sourceContext, uint32_t startingLine, const std::string& code,
                      TExcepInfo* info);

  std::shared_ptr<VBScript::TVBInterpreter> FInterpreter;
  // Names found among the items: item index and member identifier.
  std::unordered_map<std::string, std::pair<size_t, TDispID>> FNameCache;
  // Names no item knows, for the run under way: an undeclared variable is not searched for again
  // until the items change, a variable's name changes anywhere, or the next run starts.
  std::unordered_set<std::string> FMisses;
  uint64_t FMissGeneration = 0;
  // Moves on with each of those changes, for the interpreter's bound names.
  uint64_t FStamp = 1;
  void ForgetNames();
  void ForgetMisses();
  int FBreaks = 0;
  bool FReusable = false; // the started script only declared and its state is marked
};

} // namespace Orvel
