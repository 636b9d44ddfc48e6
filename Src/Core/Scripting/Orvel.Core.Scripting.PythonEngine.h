#pragma once
// The "Python" script language on the embedded interpreter. Each run executes in a fresh globals
// dictionary holding the parameters, the variables and trigger-file objects and, as names of last
// resort, the registered script constants. The interpreter starts with the first Python script.
#include <memory>
#include <mutex>
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.ManagedEngine.h"

namespace Orvel {

class TPythonRun;

class TKWPythonScriptEngine : public TKWManagedScriptEngine {
  ORVEL_CLASS(TKWPythonScriptEngine, TKWManagedScriptEngine)
public:
  TKWPythonScriptEngine();
  ~TKWPythonScriptEngine() override;

  static std::string EngineLanguage() { return "Python"; }
  static std::string GetCommentToken() { return "#"; }
  // "def " + name + "(" + the names joined by ", " + "):" and the note the editors have always shown.
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<IKWActionScriptParams>& params,
                                     bool disguiseVarParams);
  // "def " + prefix + name + "(" + GenerateParameterString(params, ", ") + "):".
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const TStringList& params);
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const TStringList& params);

  // Compiles without running: line, column and message of the first syntax error.
  bool CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar, std::string& errMessage,
                         bool ignored) override;

protected:
  bool RunScript(const std::string& scriptText, TOVScriptParamCollection& params, std::string& error) override;
  void StopScript() override;
  std::string ConditionPrefix() const override { return "Result = "; }
  // The standard conversion: raises for a value that is no Boolean, number or Boolean text.
  bool ConditionValue(const Variant& value) const override { return value.Deref().AsBoolean(); }

private:
  std::mutex FRunLock; // the run against InterruptScript from another thread
  std::shared_ptr<TPythonRun> FRun;
};

} // namespace Orvel

namespace Orvel::Scripting::PythonEngine {

// Registers the language with the engine provider.
void RegisterScriptEngine();

} // namespace Orvel::Scripting::PythonEngine
