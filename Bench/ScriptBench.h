#pragma once
// What the script benchmarks share: a script host opened on a text in a language, with the
// debugger off, ready for its routines to be called.
#include <memory>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.JavaScript.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.ActiveScript.h"

inline std::shared_ptr<Orvel::TOrvelActiveScriptingEngine> OpenScript(const char* language, const char* text) {
  using namespace Orvel;
  RegisterVBScriptEngineClass();
  RegisterJavaScriptEngineClass();
  auto host = TOrvelActiveScriptingEngine::Create();
  host->SetLanguage(language);
  host->SetDisableDebugger(true);
  TStringList lines;
  lines.SetText(text);
  host->SetScriptText(lines);
  host->SetActive(true);
  return host;
}
