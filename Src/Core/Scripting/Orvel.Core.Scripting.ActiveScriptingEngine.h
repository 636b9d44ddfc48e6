#pragma once
// The script engine of the languages the script host runs (VBScript and JavaScript): it turns an action's script event, or a user-defined action's, into a complete
// routine, runs it on its host with the event's parameters, copies in-out parameters back, and
// reports errors with their line. It also evaluates conditions, checks syntax, and serves the
// build's variables, property sets and file sets to scripts by name.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.h"
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"

namespace Orvel {

struct IVariableNameSpace;
struct IKWTriggerFiles;

class TKWActiveScriptEngine : public TKWScriptEngine {
  ORVEL_CLASS(TKWActiveScriptEngine, TKWScriptEngine)
public:
  // Names a script uses: 0..9999 build variables (numbered by first use), 10000 + i the i-th
  // in-out parameter of the call in progress, 100000 + i property sets, 200000 + i file sets.
  static constexpr int kVarParamBase = 10000;
  static constexpr int kPropSetBase = 100000;
  static constexpr int kFileSetBase = 200000;
  // A user-defined action's script is wrapped in a routine whose header is one line.
  static constexpr int kDefinitionHeaderLines = 1;

  TKWActiveScriptEngine();
  ~TKWActiveScriptEngine() override;

  void SetAction(const std::shared_ptr<IKWAction>& action) override;
  bool IsRunning() const override;
  bool Evaluate(const std::string& scriptName) override;
  bool EvaluateScript(const std::string& name, const std::string& expression, const std::string& language) override;
  bool ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                     std::string& errorMessage) override;
  bool ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& scriptDef, Variant& result, bool ignored,
                     const std::string& actionCommonScript, const std::string& packageCommonScript) override;
  bool CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar, std::string& errMessage,
                         bool ignored) override;
  void InterruptScript() override;
  void EngineReleased() override;
  void EngineAllocated() override;
  void AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) override;

  // The complete text of a user-defined action's script event in a language.
  static std::string GetScriptText(const IKWUserScriptDef& scriptDef, const std::string& language);
  const std::shared_ptr<TOrvelActiveScriptingEngine>& Scripter() const { return FScripter; }

protected:
  // The engine's own language (its class record's).
  std::string OwnLanguage() const { return GetLanguage(); }

private:
  struct TArgs {
    std::vector<Variant> Values;
    std::vector<Variant> RefSlots; // the variants by-reference arguments point at
  };
  // The arguments of a routine from its parameters (an action script's or a definition's); an
  // in-out parameter is a registered value in JavaScript (the formal parameter has the "_"
  // suffix), a by-reference argument otherwise. CopyBack sets the in-out parameters afterwards.
  template <class Params, class IsInOut>
  TArgs BuildArguments(const Params& params, bool javaScript, IsInOut isInOut);
  template <class Params, class IsInOut>
  void CopyBack(const Params& params, bool javaScript, IsInOut isInOut, const TArgs& args);
  int AddVarParam(const std::string& name, const Variant& value);
  std::string ProcessUseUnitLines(const std::string& text, const std::string& language);
  void SetHostText(const std::string& text);
  void AppendSection(TStringList& lines, const std::string& text, const std::string& language, int& mark);
  // Errors name lines of the user's own text: the lines of the routine header wrapped around it
  // (headerLines) are not counted.
  int OwnErrorLine(int headerLines) const;
  std::string ActionScriptLocation(int globalMark, int headerLines) const;
  std::string DefinitionLocation(int c1, int c2, int c3) const;
  void SendFailureLogMessage(const std::string& scriptName, const std::string& message, int headerLines);
  bool EvaluateText(const std::string& text, const std::string& language);
  void ClearError();

  // Host hooks.
  int GetUserVarID(const std::string& name);
  void GetUserVar(const std::string& name, int number, Variant& value);
  void SetUserVar(const std::string& name, int number, const Variant& value);
  void GetBreakPoints(std::vector<int>& lines);

  std::shared_ptr<TOrvelActiveScriptingEngine> FScripter;
  std::vector<std::string> FVarParamsList;
  std::vector<Variant> FVarParamsArray;
  std::unordered_map<int, std::string> FIndexToName;
  std::unordered_map<std::string, int> FNameToIndex;
  int FNextIndex = 0;
  std::shared_ptr<IVariableNameSpace> FVariableNameSpace;
  std::shared_ptr<IKWTriggerFiles> FTriggerFiles; // the object the trigger-files item holds
  std::vector<std::string> FUserItems; // names given through AddItem, removed at the release
  bool FWScriptAsked = false; // the engine asked for the action's item since it was placed
  struct TBuiltText {
    struct TParts {
      std::string Language, Name;
      bool OptionExplicit = false;
      std::vector<std::string> Params; // names, "_" after an in-out one
      std::string Script, GlobalScript;
      bool operator==(const TParts&) const = default;
    } Parts; // what the routine was built from
    bool Valid = false; // false when it may not be taken again
    TStringList Lines;
    int GlobalMark = -1;
    int HeaderLines = 0; // the lines before the user's text
  } FBuiltText; // the action script's routine built last
  // The same for a definition's script: every action of a definition runs the same routine
  // with the same common scripts.
  struct TBuiltDefinitionText {
    std::string Language, Routine, ActionCommon, PackageCommon;
    bool WithParams = false;
    bool Valid = false; // false when it may not be taken again
    TStringList Lines;
    int C1 = -1, C2 = -1, C3 = -1;
  } FBuiltDefinitionText;
  bool GlobalVars();
  bool FGlobalVars = true;
  bool FGlobalVarsRead = false;
};

class TKWActiveVBScriptEngine : public TKWActiveScriptEngine {
  ORVEL_CLASS(TKWActiveVBScriptEngine, TKWActiveScriptEngine)
public:
  ~TKWActiveVBScriptEngine() override;
  static std::string EngineLanguage() { return "VBScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "End Sub"; }
  static std::string GetScriptFunctionFooter() { return "End Function"; }
  // In-out parameters need no disguise: a VBScript parameter is a reference.
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);
  static std::string GetCommentToken() { return "'"; }
};

class TKWActiveJavaScriptEngine : public TKWActiveScriptEngine {
  ORVEL_CLASS(TKWActiveJavaScriptEngine, TKWActiveScriptEngine)
public:
  ~TKWActiveJavaScriptEngine() override;
  static std::string EngineLanguage() { return "JavaScript"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "};"; }
  static std::string GetScriptFunctionFooter() { return "}"; }
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);
  static std::string GetCommentToken() { return "//"; }
};

// Registers the script languages with the provider, the first step of RegisterCoreActions:
// VBScript, JavaScript, then Python. PowerShell is never registered on this platform.
void RegScriptEngines();

} // namespace Orvel
