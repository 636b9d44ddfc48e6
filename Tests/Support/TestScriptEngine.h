#pragma once
// A script engine for the made-up language "TestLang", on the engine base like the real ones, so
// that any test program can run script events, conditions and the pool without a real language.
//
// A condition reads "true" or "false". A script is a list of statements separated by ";":
// "Name=true|false" sets that parameter, "fail" makes the script fail with the error text
// "script failed", "raise" raises "script raised". Every run records the global script it was
// given (GlobalScriptsSeen).
#include <mutex>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"

namespace KWTest {

// The class record of an engine class defined in a header (one record per class however many
// sources include it); `T` answers the class-level questions with its static members.
template <class T, class Base = Orvel::TKWScriptEngine>
const Orvel::TClassInfo& HeaderEngineClassInfo(const char* name) {
  static const Orvel::TClassInfo info(name, &Base::StaticClassInfo(), Orvel::ClassFactory<T>(), [](Orvel::TClassInfo& i) {
    Orvel::TClassBuilder<T> b(i);
    Orvel::KWScriptEngineInfo(b);
  });
  return info;
}

class TTestScriptEngine : public Orvel::TKWScriptEngine {
public:
  static const Orvel::TClassInfo& StaticClassInfo() { return HeaderEngineClassInfo<TTestScriptEngine>("TTestScriptEngine"); }
  const Orvel::TClassInfo& ClassType() const override { return StaticClassInfo(); }

  // Class level.
  static std::string EngineLanguage() { return "TestLang"; }
  static bool CanBeCached() { return true; }
  static std::string GetScriptFooter() { return "end"; }
  static std::string GetScriptFunctionFooter() { return "end function"; }
  // "proc Name(a, b)"; a by-reference parameter is written "var b" unless disguised as "b_".
  static std::string GetScriptHeader(const std::string& procName, const std::shared_ptr<Orvel::IKWActionScriptParams>& params,
                                     bool disguiseVarParams) {
    std::string names;
    for (int i = 0; params && i < params->GetCount(); ++i) {
      auto p = params->GetParam(i);
      if (i > 0) names += ", ";
      const bool byRef = p->GetParamType() == Orvel::ptVar;
      names += byRef && !disguiseVarParams ? "var " + p->GetName() : p->GetName() + (byRef ? "_" : "");
    }
    return "proc " + procName + "(" + names + ")";
  }
  static std::string GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                  const Orvel::TStringList& params) {
    return "proc " + methodPrefix + procName + "(" + Orvel::GenerateParameterString(params, ", ") + ")";
  }
  static std::string GetActionDefScriptFunctionHeader(const std::string& procName, const std::string& methodPrefix,
                                                      const Orvel::TStringList& params) {
    return "function " + methodPrefix + procName + "(" + Orvel::GenerateParameterString(params, ", ") + ")";
  }
  static std::string GetCommentToken() { return "#"; }

  // The global scripts that runs were given, oldest first, across all engines of the class.
  static std::vector<std::string> GlobalScriptsSeen() {
    std::lock_guard guard(SeenLock());
    return Seen();
  }
  static void ClearGlobalScriptsSeen() {
    std::lock_guard guard(SeenLock());
    Seen().clear();
  }

  bool IsRunning() const override { return false; }
  bool Evaluate(const std::string& scriptName) override {
    return EvaluateScript(scriptName, ScriptOf(scriptName)->GetScript(), EngineLanguage());
  }
  bool EvaluateScript(const std::string&, const std::string& expression, const std::string&) override {
    auto text = Trimmed(expression);
    if (text == "true") return true;
    if (text == "false") return false;
    throw Orvel::Exception("cannot evaluate [" + text + "]");
  }
  bool ExecuteScript(const std::string& scriptName, Orvel::Variant&, const std::string& globalScript,
                     std::string& errorMessage) override {
    {
      std::lock_guard guard(SeenLock());
      Seen().push_back(globalScript);
    }
    auto script = ScriptOf(scriptName);
    auto params = script->GetParams();
    const std::string text = script->GetScript();
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find(';', start);
      std::string statement = Trimmed(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (statement == "fail") {
        errorMessage = "script failed";
        return false;
      }
      if (statement == "raise") throw Orvel::Exception("script raised");
      if (auto eq = statement.find('='); eq != std::string::npos) {
        auto p = params->GetParamByName(Trimmed(statement.substr(0, eq)));
        if (!p) {
          errorMessage = "unknown parameter " + statement.substr(0, eq);
          return false;
        }
        p->SetValue(Orvel::Variant(Trimmed(statement.substr(eq + 1)) == "true"));
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return true;
  }
  bool ExecuteScript(const std::shared_ptr<Orvel::IKWUserScriptDef>&, Orvel::Variant&, bool, const std::string&,
                     const std::string&) override {
    return true;
  }
  bool CheckScriptSyntax(const std::string&, int& errLine, int& errChar, std::string& errMessage, bool) override {
    errLine = errChar = 0;
    errMessage.clear();
    return true;
  }
  void InterruptScript() override {}
  void EngineReleased() override { ++Released; }
  void EngineAllocated() override { ++Allocated; }
  void AddItem(const std::string& name, const std::shared_ptr<Orvel::IDispatch>&, bool) override { Items.push_back(name); }

  // What the provider told this engine, and the items it was given.
  int Allocated = 0;
  int Released = 0;
  std::vector<std::string> Items;

  using TKWScriptEngine::VariablesDispatch;

private:
  static std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(" \t\r\n");
    return text.substr(b, e - b + 1);
  }
  std::shared_ptr<Orvel::IKWActionScript> ScriptOf(const std::string& scriptName) const {
    auto action = GetAction();
    auto script = action ? action->GetScriptByName(scriptName) : nullptr;
    if (!script) throw Orvel::Exception("no script " + scriptName);
    return script;
  }
  static std::mutex& SeenLock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }
};

} // namespace KWTest
