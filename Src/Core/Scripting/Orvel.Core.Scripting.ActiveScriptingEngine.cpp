/*
 * Runs the scripts of build actions in a scripting host, after joining header, body, footer and
 * shared scripts into one text. An action is bound first, which registers the objects a script can
 * name; a run then builds or reuses the text, calls the routine and copies changed parameters
 * back. While the script runs, the host asks through hooks for variables, which are known to it by
 * numbers from separate ranges for build variables, in-out parameters, property sets and file
 * sets. Errors arrive through another hook, are kept in fields and become exceptions after the
 * call. Line marks noted while joining lead an error back to the part it came from.
 */
#include "Core/Scripting/Orvel.Core.Scripting.ActiveScriptingEngine.h"

#include <algorithm>

#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Options/Orvel.Core.Options.General.h"
#include "Core/Scripting/Orvel.Core.Platform.ScriptObjects.h"
#include "Core/Scripting/JavaScript/Orvel.Core.Scripting.JavaScript.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.ActiveScript.h"
#include "Core/Scripting/Orvel.Core.Scripting.Provider.h"
#include "Core/Scripting/Orvel.Core.Scripting.PythonEngine.h"
#include "Core/Scripting/Orvel.Core.TriggerFiles.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Contracts/Orvel.Core.Variables.Interfaces.h"

namespace Orvel {

// The base class adds nothing to its class record, while the two language classes below fill
// theirs through KWScriptEngineInfo.
ORVEL_DEFINE_CLASS(TKWActiveScriptEngine, b) { (void)b; }
ORVEL_DEFINE_CLASS(TKWActiveVBScriptEngine, b) { KWScriptEngineInfo(b); }
ORVEL_DEFINE_CLASS(TKWActiveJavaScriptEngine, b) { KWScriptEngineInfo(b); }

namespace {

constexpr const char* kCrLf = "\r\n";
// Four names for one and the same variables object; SetAction registers it under each of them.
const char* const kItemNames[] = {"KWVariables", "BRVariables", "KWVars", "BRVars"};

// Reads one switch of the script options through a member pointer. The fallback is used when there
// is no options service or when asking it raises an Exception.
bool ScriptOptionOn(bool (IKWScriptOptions::*get)() const, bool fallback) {
  try {
    if (auto options = ScriptOptions()) return ((*options).*get)();
  } catch (const Exception&) {
  }
  return fallback;
}

// With disguise on, parameters "Name" (plain) and "Count" (ptVar) give "Name, Count_". The suffix
// frees the plain name "Count" inside a JavaScript routine, where it then reaches the value
// registered with the host. A null list gives an empty text.
std::string JoinParams(const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams) {
  std::string out;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    if (i) out += ", ";
    out += p->GetName();
    if (disguiseVarParams && p->GetParamType() == ptVar) out += "_";
  }
  return out;
}

// Whether a text has "USEUNIT" in any case: only such lines expand with the action.
bool HasUseUnitMarker(std::string_view text) {
  // Setting bit 0x20 folds "U" and "u" together, so the full comparison runs only where a match
  // can begin. A text shorter than the marker skips the loop.
  constexpr std::string_view marker = "USEUNIT";
  for (size_t i = 0; i + marker.size() <= text.size(); ++i)
    if ((text[i] | 0x20) == 'u' && SameText(text.substr(i, marker.size()), marker)) return true;
  return false;
}

// A run is over however it ends: an interrupt kept for it goes (see SetAction).
struct TEndRun {
  TOrvelActiveScriptingEngine& Scripter;
  ~TEndRun() { Scripter.EndRun(); }
};

} // namespace

TKWActiveScriptEngine::TKWActiveScriptEngine() : FScripter(TOrvelActiveScriptingEngine::Create()) {
  RegisterJavaScriptEngineClass();
  // The hooks hold the engine weakly: the host lives inside it.
  FScripter->SetOnGetUserVarID([this](const std::string& name) { return GetUserVarID(name); });
  FScripter->SetOnGetUserVar([this](const std::string& name, int number, Variant& value) { GetUserVar(name, number, value); });
  FScripter->SetOnSetUserVar([this](const std::string& name, int number, const Variant& value) { SetUserVar(name, number, value); });
  FScripter->SetOnGetBreakPoints([this](std::vector<int>& lines) { GetBreakPoints(lines); });
  // Errors: the source text and the description make the error text; line and character are
  // counted from 1.
  FScripter->SetOnError([this](TOrvelActiveScriptingEngine&, const TExcepInfo& info, bool& handled, int line, int character) {
    // A source replaces the text kept so far, while a description is added on a new line: source
    // "Runtime error" with description "Type mismatch" gives both, separated by CR LF. The execute
    // methods take a non-empty text as the sign that the run failed, which is why they clear it
    // before they start.
    if (!info.Source.empty()) FErrorString = info.Source;
    if (!info.Description.empty()) FErrorString = FErrorString.empty() ? info.Description : FErrorString + kCrLf + info.Description;
    FErrorLine = line;
    FErrorChar = character;
    handled = true;
  });
}

TKWActiveScriptEngine::~TKWActiveScriptEngine() {
  // The hooks capture this object, so they are all taken off before its members go; a host that
  // lived on would otherwise call into a destroyed engine.
  FScripter->RemoveItem("WScript"); // its maker reads this engine
  FScripter->SetOnError(nullptr);
  FScripter->SetOnGetUserVarID(nullptr);
  FScripter->SetOnGetUserVar(nullptr);
  FScripter->SetOnSetUserVar(nullptr);
  FScripter->SetOnGetBreakPoints(nullptr);
}

// Binds an action, or unbinds with null. The base class is told first, because the lazy item and
// the variable hooks read the action through GetAction.
void TKWActiveScriptEngine::SetAction(const std::shared_ptr<IKWAction>& action) {
  // The runner binds an engine when it gets it and again before the run, and unbinds it twice:
  // the items stand.
  if (action == GetAction()) return;
  TKWScriptEngine::SetAction(action);
  // A terminate that reaches the action after it took the engine and before the engine's call
  // starts is kept for the action's run; a new binding (or none) forgets it.
  if (action) FScripter->ExpectRun();
  else FScripter->EndRun();
  // Variable numbers are valid for one binding only. Both maps and the counter are reset together,
  // or a number could lead to a name from the action before.
  FIndexToName.clear();
  FNameToIndex.clear();
  FNextIndex = 0;
  if (action) {
    FScripter->ClearUserVars();
    // The variables object follows the binding and the trigger files are the process's: they
    // stay registered from one action to the next; only the action's own wrapper changes.
    auto triggers = TriggerFiles();
    // The trigger files object stands for the whole set: as long as it is the same and still
    // registered, the variable items are taken to be in place too.
    if (triggers != FTriggerFiles || !FScripter->HasItem("KWTriggerFiles")) {
      auto variables = VariablesDispatch();
      for (const char* name : kItemNames) FScripter->AddItem(name, variables, false);
      FScripter->AddItem("KWTriggerFiles", std::dynamic_pointer_cast<IDispatch>(triggers), false);
      FTriggerFiles = triggers;
    }
    // The action's wrapper is made for the action bound when a script first uses the name: an
    // item that was never asked for stays as it is from one action to the next, and the open
    // script keeps its items.
    if (FWScriptAsked || !FScripter->HasItem("WScript")) {
      FWScriptAsked = false;
      FScripter->AddLazyItem("WScript", [this]() -> std::shared_ptr<IDispatch> {
        // Noted when the maker runs, so that the next binding or unbinding knows the host may now
        // hold a wrapper of this action and replaces or removes it.
        FWScriptAsked = true;
        auto bound = std::dynamic_pointer_cast<TObject>(GetAction());
        return bound ? TOrvelActiveScriptingEngine::ObjectDispatch(bound) : nullptr;
      });
    }
    FVariableNameSpace = action->GetVariableNameSpace();
  } else {
    // An item nobody asked for holds no action yet and can stay registered for the next binding.
    if (FWScriptAsked) FScripter->RemoveItem("WScript"); // it holds the action
    FWScriptAsked = false;
    FCurrentScript.reset();
    FVariableNameSpace.reset();
  }
}

bool TKWActiveScriptEngine::IsRunning() const { return FScripter->Running(); }

void TKWActiveScriptEngine::InterruptScript() { FScripter->InterruptScript(); }

// The host keeps a script that may be called again as it stands: the next event of the same text
// runs without opening it anew.
void TKWActiveScriptEngine::EngineReleased() {
  // What a user gave is not the next user's.
  for (const auto& name : FUserItems) FScripter->RemoveItem(name);
  FUserItems.clear();
  FScripter->Park();
}

// The option is read when a script first asks for a build variable in this use: most events
// never do.
void TKWActiveScriptEngine::EngineAllocated() { FGlobalVarsRead = false; }

// Reads the option on first use and keeps it until EngineAllocated clears the flag, so a change of
// the option during one use has no effect until the next. Without an options service the answer is
// true.
bool TKWActiveScriptEngine::GlobalVars() {
  if (!FGlobalVarsRead) {
    FGlobalVars = ScriptOptionOn(&IKWScriptOptions::GetAddVariablesToGlobalScope, true);
    FGlobalVarsRead = true;
  }
  return FGlobalVars;
}

void TKWActiveScriptEngine::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) {
  // Each name is listed once however often it is added, so that EngineReleased removes it once. A
  // repeated add still passes the new object to the host.
  if (std::find(FUserItems.begin(), FUserItems.end(), name) == FUserItems.end()) FUserItems.push_back(name);
  FScripter->AddItem(name, disp, global);
}

void TKWActiveScriptEngine::ClearError() {
  FErrorString.clear();
  FErrorLine = 0;
  FErrorChar = 0;
}

// The two lists run in parallel, and the returned position plus kVarParamBase is the number
// GetUserVarID gives for the name. Entries must be added and cleared in both together.
int TKWActiveScriptEngine::AddVarParam(const std::string& name, const Variant& value) {
  FVarParamsList.push_back(name);
  FVarParamsArray.push_back(value);
  return static_cast<int>(FVarParamsList.size()) - 1;
}

template <class Params, class IsInOut>
TKWActiveScriptEngine::TArgs TKWActiveScriptEngine::BuildArguments(const Params& params, bool javaScript, IsInOut isInOut) {
  // Plain parameters go in by value. In-out ones differ by language: VBScript gets a reference to
  // a slot in RefSlots, while JavaScript, which cannot assign through an argument, gets the value
  // and a registered variable under the plain name. CopyBack must be called with the same
  // parameters and the same test, as it relies on their order.
  TArgs args;
  const int count = params ? params->GetCount() : 0;
  args.RefSlots.reserve(static_cast<size_t>(count)); // never reallocated: arguments point into it
  for (int i = 0; i < count; ++i) {
    auto p = params->GetParam(i);
    const Variant value = p->GetValue();
    if (!isInOut(*p)) {
      args.Values.push_back(value);
    } else if (javaScript) {
      // The routine's formal parameter has the "_" suffix; the plain name is the registered value.
      args.Values.push_back(value);
      AddVarParam(p->GetName(), value);
    } else {
      args.RefSlots.push_back(value);
      // Taken from the slot just added and not from the local value, which is gone at the end of
      // this turn. TArgs must not be copied after this, as the copy would still refer to the old
      // slots.
      args.Values.push_back(Variant::ByRef(args.RefSlots.back()));
    }
  }
  return args;
}

template <class Params, class IsInOut>
void TKWActiveScriptEngine::CopyBack(const Params& params, bool javaScript, IsInOut isInOut, const TArgs& args) {
  // Counts in-out parameters only. With parameters a (in), b (in-out) and c (in-out), slot 0
  // belongs to b and slot 1 to c.
  size_t slot = 0;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    if (!isInOut(*p)) continue;
    if (javaScript) {
      // The script changed the registered variable through SetUserVar, so the new value is found
      // by name. The first match wins, as it does in GetUserVarID.
      for (size_t j = 0; j < FVarParamsList.size(); ++j)
        if (SameText(FVarParamsList[j], p->GetName())) {
          p->SetValue(FVarParamsArray[j]);
          break;
        }
    } else if (slot < args.RefSlots.size()) {
      p->SetValue(args.RefSlots[slot++]);
    }
  }
}

// Expands a line only when, after trimming, it begins with the comment sign of the language and
// contains USEUNIT in any case. In VBScript "  ' useunit x" qualifies and "x = 1 ' USEUNIT" does
// not. Every line of the result ends in CR LF whatever breaks the text had, and callers rely on
// that when they append to it.
std::string TKWActiveScriptEngine::ProcessUseUnitLines(const std::string& text, const std::string& language) {
  const std::string token = language == "JavaScript" ? "//" : "'";
  TStringList lines;
  lines.SetText(text);
  auto action = GetAction();
  std::string out;
  for (int i = 0; i < lines.Count(); ++i) {
    std::string line = lines[i];
    if (action && Trim(line).rfind(token, 0) == 0 && UpperCase(line).find("USEUNIT") != std::string::npos)
      line = action->ExpandExpression(line, true);
    out += line;
    out += kCrLf;
  }
  return out;
}

void TKWActiveScriptEngine::SetHostText(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  FScripter->SetScriptText(lines);
}

void TKWActiveScriptEngine::AppendSection(TStringList& lines, const std::string& text, const std::string& language, int& mark) {
  lines.Add("");
  mark = lines.Count();
  TStringList section;
  section.SetText(ProcessUseUnitLines(text, language));
  for (int i = 0; i < section.Count(); ++i) lines.Add(section[i]);
  lines.Add(kCrLf);
}

int TKWActiveScriptEngine::OwnErrorLine(int headerLines) const {
  return FErrorLine > headerLines ? FErrorLine - headerLines : 1;
}

std::string TKWActiveScriptEngine::ActionScriptLocation(int globalMark, int headerLines) const {
  if (FErrorLine == 0) return {};
  std::string where = (globalMark < 0 || FErrorLine <= globalMark)
                          ? "Line: " + IntToStr(OwnErrorLine(headerLines))
                          : "In Project Global Script, Line: " + IntToStr(FErrorLine - globalMark);
  if (FErrorChar != 0) where += std::string(kCrLf) + "Char : " + IntToStr(FErrorChar);
  return where;
}

// The marks come from the definition's ExecuteScript, in rising order, with -1 for a section that
// was left out. The checks go from the first section to the last, so each one may assume that the
// line lies beyond the sections before it.
std::string TKWActiveScriptEngine::DefinitionLocation(int c1, int c2, int c3) const {
  if (FErrorLine == 0) return {};
  // The routine's own text ends at the first mark that exists.
  const int own = c1 >= 0 ? c1 : (c2 >= 0 ? c2 : c3);
  std::string where;
  if (FErrorLine <= own) where = "Line: " + IntToStr(OwnErrorLine(kDefinitionHeaderLines));
  else if (c1 >= 0 && FErrorLine <= (c2 >= 0 ? c2 : c3)) where = "In Action CommonScript, Line: " + IntToStr(FErrorLine - c1);
  else if (c2 >= 0 && FErrorLine <= c3) where = "In Package Common Script, Line: " + IntToStr(FErrorLine - c2 - 1);
  else where = "In Project Global Script, Line: " + IntToStr(FErrorLine - c3 - 1);
  if (FErrorChar != 0) where += std::string(kCrLf) + "Char : " + IntToStr(FErrorChar);
  return where;
}

void TKWActiveScriptEngine::SendFailureLogMessage(const std::string& scriptName, const std::string& message, int headerLines) {
  FCurrentScript.reset();
  SendLogMessage("Error Executing script : " + scriptName, TStatusTag::Error);
  SendLogMessage(message, TStatusTag::Error);
  if (FErrorLine != 0) {
    SendLogMessage("Line : " + IntToStr(OwnErrorLine(headerLines)), TStatusTag::Error);
    if (FErrorChar != 0) SendLogMessage("Char : " + IntToStr(FErrorChar), TStatusTag::Error);
  }
}

bool TKWActiveScriptEngine::ExecuteScript(const std::string& scriptName, Variant& result, const std::string& globalScript,
                                          std::string& errorMessage) {
  // Declared before the first return, so that a missing or empty script and an exception end the
  // run as well.
  TEndRun endRun{*FScripter};
  errorMessage.clear();
  ClearError();
  FVarParamsList.clear();
  FVarParamsArray.clear();
  // Drops the registered parameters on every way out, so that a later script cannot find the
  // in-out variables of this one. It runs after CopyBack, which still needs them.
  struct TClearVarParams {
    TKWActiveScriptEngine& E;
    ~TClearVarParams() {
      E.FVarParamsList.clear();
      E.FVarParamsArray.clear();
    }
  } clear{*this};
  auto action = GetAction();
  auto script = action ? action->GetScriptByName(scriptName) : nullptr;
  // A script that does not exist or has no text counts as done, not as failed.
  if (!script || script->GetScript().empty()) return true;
  const std::string language = script->GetScriptLanguage();
  auto params = script->GetParams();
  const bool withParams = params && params->GetCount() > 0;
  int globalMark = -1, headerLines = 0;
  try {
    const bool javaScript = language == "JavaScript";
    // For an action's script ptVar marks the parameters that come back; a user definition uses
    // ptInOut for the same purpose.
    auto isVar = [](const IKWActionScriptParameter& p) { return p.GetParamType() == ptVar; };
    TArgs args = withParams ? BuildArguments(params, javaScript, isVar) : TArgs{};
    FScripter->SetLanguage(language);
    FScripter->SetDisableDebugger(GetDisableDebugger());
    // Set for the time of the call, because GetBreakPoints reads the break points from it.
    FCurrentScript = script;
    const bool explicitNames = language == "VBScript" && ScriptOptionOn(&IKWScriptOptions::GetOptionExplicit, false);
    // Every event of a list asks for the same few routines: one built from the same parts is
    // taken as it was (USEUNIT lines expand with the action, so a text with one is built anew).
    // The parts are compared where they stand; a routine that may be taken again has no USEUNIT
    // line, and neither has the same text now.
    std::string scriptText = script->GetScript();
    auto sameParams = [&](const std::vector<std::string>& names) {
      const int count = withParams ? params->GetCount() : 0;
      if (names.size() != static_cast<size_t>(count)) return false;
      for (int i = 0; i < count; ++i) {
        auto p = params->GetParam(i);
        const std::string& name = names[static_cast<size_t>(i)];
        const std::string own = p->GetName();
        const bool var = p->GetParamType() == ptVar;
        // The stored names carry "_" for a ptVar parameter, so "Count" is compared with "Count_"
        // by length (5 + 1) and by its first 5 characters. This avoids building a new text for
        // each comparison.
        if (name.size() != own.size() + (var ? 1 : 0) || name.compare(0, own.size(), own) != 0) return false;
      }
      return true;
    };
    const TBuiltText::TParts& built = FBuiltText.Parts;
    if (!FBuiltText.Valid || built.Language != language || built.Name != scriptName || built.OptionExplicit != explicitNames ||
        built.Script != scriptText || built.GlobalScript != globalScript || !sameParams(built.Params)) {
      // scriptText is moved into the parts and is empty from here on; the text below is built from
      // parts.Script.
      TBuiltText::TParts parts{language, scriptName, explicitNames, {}, std::move(scriptText), globalScript};
      for (int i = 0; withParams && i < params->GetCount(); ++i) {
        auto p = params->GetParam(i);
        parts.Params.push_back(p->GetName() + (p->GetParamType() == ptVar ? "_" : ""));
      }
      // Also decides whether the next call may take this text again, since an expanded USEUNIT
      // line may come out differently then.
      const bool reusable = !HasUseUnitMarker(parts.Script) && !HasUseUnitMarker(globalScript);
      std::string text = explicitNames ? "Option Explicit\r\n" : "";
      text += TCoreScripting::Helper()->GetScriptHeader(language, scriptName, params, language == "JavaScript") + kCrLf;
      // Counted before the body is added. "Option Explicit" and a header of one line give 2, and
      // OwnErrorLine takes that number off the host's line.
      FBuiltText.HeaderLines = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
      text += parts.Script + kCrLf;
      text += TCoreScripting::Helper()->GetScriptFooter(language);
      text = ProcessUseUnitLines(text, language);
      FBuiltText.Lines.SetText(text);
      FBuiltText.GlobalMark = -1;
      if (!globalScript.empty()) {
        // With parameters the global script becomes a section of its own, with a mark for error
        // lines. Otherwise it follows the footer directly, whose line already ends in a break, and
        // the mark stays -1.
        if (withParams) AppendSection(FBuiltText.Lines, globalScript, language, FBuiltText.GlobalMark);
        else FBuiltText.Lines.SetText(text + globalScript);
      }
      FBuiltText.Parts = std::move(parts);
      FBuiltText.Valid = reusable;
    }
    // Copied to locals that live outside the try block, so that the handler can work out the
    // location. They keep -1 and 0 if the failure came before this point.
    globalMark = FBuiltText.GlobalMark;
    headerLines = FBuiltText.HeaderLines;
    FScripter->SetScriptText(FBuiltText.Lines);
    bool ok;
    if (withParams) {
      ok = FScripter->DispatchMethod(scriptName, args.Values, result);
    } else {
      ok = FScripter->CallNoParamsMethod(scriptName, result);
    }
    FCurrentScript.reset();
    // The error hook only records, so a failure is turned into an exception here and takes the
    // same way as one thrown while the text was built.
    if (!FErrorString.empty()) throw Exception(FErrorString);
    // Parameters are written back only after a successful call, so a failed script leaves the
    // action's values as they were.
    if (ok && withParams) CopyBack(params, javaScript, isVar, args);
    return ok && !FScripter->RunFailed();
  } catch (const std::exception& e) {
    errorMessage = e.what();
    // Both branches log the failure and return false without throwing on; with parameters the
    // location also tells whether the global script was at fault.
    if (!withParams) {
      SendFailureLogMessage(scriptName, errorMessage, headerLines);
      return false;
    }
    FCurrentScript.reset();
    SendLogMessage("Error Executing script : " + scriptName, TStatusTag::Error);
    SendLogMessage(errorMessage, TStatusTag::Error);
    SendLogMessage(ActionScriptLocation(globalMark, headerLines), TStatusTag::Error);
    return false;
  }
}

// A function Add with a (in) and b (in-out) becomes "Function Add(a, b)" ... "End Function" in
// VBScript and "function Add(a, b_) {" ... "}" otherwise. The suffix must agree with
// BuildArguments, which registers the plain name b. In both forms the body starts on the second
// line.
std::string TKWActiveScriptEngine::GetScriptText(const IKWUserScriptDef& def, const std::string& language) {
  auto params = def.GetParams();
  std::string names;
  for (int i = 0; params && i < params->GetCount(); ++i) {
    auto p = params->GetParam(i);
    if (i) names += ", ";
    names += p->GetName();
    if (!IsScriptLanguage(language, "VBScript") && p->GetParamType() == ptInOut) names += "_";
  }
  // VBScript must know whether the routine returns a value, so any other script type raises. The
  // other form has one kind of routine and does not look at the type.
  if (IsScriptLanguage(language, "VBScript")) {
    std::string kind;
    if (def.GetScriptType() == TKWScriptType::stFunction) kind = "Function";
    else if (def.GetScriptType() == TKWScriptType::stProcedure) kind = "Sub";
    else throw Exception("Wrong scripttype");
    return kind + " " + def.GetName() + "(" + names + ")" + kCrLf + def.GetScript() + kCrLf + "End " + kind;
  }
  return "function " + def.GetName() + "(" + names + ") {" + kCrLf + def.GetScript() + kCrLf + "}";
}

bool TKWActiveScriptEngine::ExecuteScript(const std::shared_ptr<IKWUserScriptDef>& def, Variant& result, bool,
                                          const std::string& actionCommonScript, const std::string& packageCommonScript) {
  TEndRun endRun{*FScripter};
  // An empty definition counts as done, before any state of the engine is touched.
  if (!def || def->GetScript().empty()) return true;
  ClearError();
  FVarParamsList.clear();
  FVarParamsArray.clear();
  const std::string language = OwnLanguage();
  auto params = def->GetParams();
  const bool withParams = params && params->GetCount() > 0;
  int c1 = -1, c2 = -1, c3 = -1;
  try {
    FScripter->SetDisableDebugger(GetDisableDebugger());
    FScripter->SetLanguage(language);
    // The JavaScript test of a definition ignores case.
    const bool javaScript = IsScriptLanguage(language, "JavaScript");
    auto isInOut = [](const IKWUserActionScriptParamDef& p) { return p.GetParamType() == ptInOut; };
    TArgs args = withParams ? BuildArguments(params, javaScript, isInOut) : TArgs{};
    // Taken as built last when built from the same parts (a USEUNIT line expands with the action,
    // so a text with one is built anew).
    std::string routine = GetScriptText(*def, language);
    TBuiltDefinitionText& built = FBuiltDefinitionText;
    // The common scripts are compared only when there are parameters, as they are part of the text
    // only then. The whole routine is compared, so a changed name, parameter or body is noticed
    // through it.
    if (!built.Valid || built.Language != language || built.WithParams != withParams || built.Routine != routine ||
        (withParams && (built.ActionCommon != actionCommonScript || built.PackageCommon != packageCommonScript))) {
      // Dropped before the rebuilding starts: if expanding a line throws midway, the half-made
      // text is not taken for a finished one next time.
      built.Valid = false;
      built.C1 = built.C2 = built.C3 = -1;
      built.Lines.SetText(ProcessUseUnitLines(routine, language));
      if (withParams) {
        if (!actionCommonScript.empty()) AppendSection(built.Lines, actionCommonScript, language, built.C1);
        if (!packageCommonScript.empty()) AppendSection(built.Lines, packageCommonScript, language, built.C2);
        built.Lines.Add("");
        // Marks the end of all sections and is set even when both common scripts are empty, so
        // with parameters at least one mark exists for DefinitionLocation.
        built.C3 = built.Lines.Count();
      }
      built.Valid = !HasUseUnitMarker(routine) &&
                    (!withParams || (!HasUseUnitMarker(actionCommonScript) && !HasUseUnitMarker(packageCommonScript)));
      built.Language = language;
      built.WithParams = withParams;
      built.Routine = std::move(routine);
      built.ActionCommon = withParams ? actionCommonScript : std::string();
      built.PackageCommon = withParams ? packageCommonScript : std::string();
    }
    c1 = built.C1;
    c2 = built.C2;
    c3 = built.C3;
    const TStringList& lines = built.Lines;
    bool ok;
    if (withParams) {
      FScripter->SetScriptText(lines);
      ok = FScripter->DispatchMethod(def->GetName(), args.Values, result);
      if (!FErrorString.empty()) throw Exception(FErrorString);
      // Reached only when no error was recorded, and before the lists are cleared, since
      // JavaScript results are read from them.
      CopyBack(params, javaScript, isInOut, args);
    } else {
      FScripter->SetScriptText(lines);
      ok = FScripter->CallNoParamsMethod(def->GetName(), result);
      if (!FErrorString.empty()) throw Exception(FErrorString);
    }
    FVarParamsList.clear();
    FVarParamsArray.clear();
    return ok && !FScripter->RunFailed();
  } catch (const std::exception& e) {
    FVarParamsList.clear();
    FVarParamsArray.clear();
    const std::string message = e.what();
    // With an action bound the failure goes to its log and the call returns false. Without one
    // there is no log to write to, so the same details travel to the caller in an exception.
    if (GetAction()) {
      if (withParams) {
        SendLogMessage("Error Executing script : " + def->GetName(), TStatusTag::Error);
        SendLogMessage(message, TStatusTag::Error);
        SendLogMessage(DefinitionLocation(c1, c2, c3), TStatusTag::Error);
      } else {
        SendFailureLogMessage(def->GetName(), message, kDefinitionHeaderLines);
      }
      return false;
    }
    if (withParams)
      throw Exception("Error Executing script : " + def->GetName() + kCrLf + message + kCrLf + DefinitionLocation(c1, c2, c3));
    throw Exception("Error Executing script : " + def->GetName() + kCrLf + message + kCrLf + "Line : " + IntToStr(OwnErrorLine(kDefinitionHeaderLines)) +
                    kCrLf + "Char : " + IntToStr(FErrorChar));
  }
}

// Evaluates one expression as a condition. The host's script text is emptied first, so routines
// left by an earlier run cannot take part, and an error from the hook is thrown with its character
// position. The value is dereferenced before it becomes a Boolean, as the expression may yield a
// reference.
bool TKWActiveScriptEngine::EvaluateText(const std::string& text, const std::string& language) {
  TEndRun endRun{*FScripter};
  ClearError();
  FScripter->SetScriptText(TStringList());
  FScripter->SetLanguage(language);
  Variant value;
  FScripter->Evaluate(text, value);
  if (!FErrorString.empty())
    throw Exception(std::string("Error In Expression:") + kCrLf + FErrorString + kCrLf + "Character: " + IntToStr(FErrorChar));
  return value.Deref().AsBoolean();
}

bool TKWActiveScriptEngine::Evaluate(const std::string& scriptName) {
  auto action = GetAction();
  // Unlike ExecuteScript, a missing action or script is an error here: there is no sensible truth
  // value to return for it.
  if (!action) throw Exception("No Action set in TKWActiveScriptEngine.Evaluate");
  auto script = action->GetScriptByName(scriptName);
  if (!script) throw Exception("Script : " + scriptName + ": not found in action : " + action->GetDescription());
  return EvaluateText(script->GetScript(), script->GetScriptLanguage());
}

bool TKWActiveScriptEngine::EvaluateScript(const std::string&, const std::string& expression, const std::string& language) {
  return EvaluateText(expression, language);
}

// The text is checked with the debugger off and an empty host script. It passes only when the host
// agrees and left no message, so an exception, which is turned into a message, counts as a failed
// check. errLine stays -1 when the host sets none.
bool TKWActiveScriptEngine::CheckScriptSyntax(const std::string& scriptText, int& errLine, int& errChar,
                                              std::string& errMessage, bool) {
  errMessage.clear();
  FScripter->SetDisableDebugger(true);
  FScripter->SetLanguage(OwnLanguage());
  SetHostText("");
  errLine = -1;
  bool ok = false;
  try {
    ok = FScripter->CheckSyntax(scriptText, errLine, errChar, errMessage);
  } catch (const std::exception& e) {
    errMessage = std::string("Could not check syntax: ") + e.what();
  }
  return ok && errMessage.empty();
}

// Turns a name into a number, with -1 for an unknown one. The order decides which meaning wins: an
// in-out parameter hides a property set of the same name, that hides a file set, and a build
// variable comes last.
int TKWActiveScriptEngine::GetUserVarID(const std::string& name) {
  for (size_t i = 0; i < FVarParamsList.size(); ++i)
    if (SameText(FVarParamsList[i], name)) return kVarParamBase + static_cast<int>(i);
  auto action = GetAction();
  // The project is found once: each of the action's service getters would look for it again.
  if (auto project = action ? action->GetProject() : nullptr) {
    int index = -1;
    if (auto sets = project->GetPropertySetService())
      if (Succeeded(sets->GetPropertySetIndex(name, index)) && index >= 0) return kPropSetBase + index;
    if (auto files = project->GetFileSetService())
      if (Succeeded(files->GetFileSetIndex(name, index)) && index >= 0) return kFileSetBase + index;
  }
  // Build variables need a name space, a definition known to the action and both switches in their
  // favour. GlobalVars is asked last, so the option is not read for names that fail earlier.
  if (!GetDisableVariables() && FVariableNameSpace && action && action->IsVariableDefined(name) && GlobalVars()) {
    // Names differing only in case share one number: "Path" and "PATH" both become "path". Numbers
    // are given in order of first use, starting at 0.
    const std::string key = LowerCase(name);
    if (auto it = FNameToIndex.find(key); it != FNameToIndex.end()) return it->second;
    // The numbers above belong to in-out parameters: running into them would read the wrong value.
    if (FNextIndex >= kVarParamBase)
      throw Exception("Too many build variables used by one script (the limit is " + IntToStr(kVarParamBase) + ")");
    const int number = FNextIndex++;
    FNameToIndex[key] = number;
    FIndexToName[number] = key;
    return number;
  }
  return -1;
}

// Undoes the numbering of GetUserVarID by testing the highest range first, which requires
// kVarParamBase < kPropSetBase < kFileSetBase. The number kPropSetBase + 2 asks the action for
// property set "2". A number that fits nothing leaves value as it was.
void TKWActiveScriptEngine::GetUserVar(const std::string& name, int number, Variant& value) {
  auto action = GetAction();
  if (number >= kFileSetBase && action) {
    action->GetFileSetValue(name, IntToStr(number - kFileSetBase), value);
  } else if (number >= kPropSetBase && action) {
    action->GetPropSetValue(name, IntToStr(number - kPropSetBase), value);
  } else if (number >= kVarParamBase) {
    const auto i = static_cast<size_t>(number - kVarParamBase);
    // Also catches set numbers that arrive with no action bound: their index lies beyond the list,
    // so nothing is read.
    if (i < FVarParamsArray.size()) value = FVarParamsArray[i];
  } else if (action && GlobalVars()) {
    auto it = FIndexToName.find(number);
    if (it != FIndexToName.end()) value = action->GetVariableValue(it->second);
  }
}

void TKWActiveScriptEngine::SetUserVar(const std::string&, int number, const Variant& value) {
  if (number >= kPropSetBase) return; // a property set's or file set's name: nothing is stored
  if (number >= kVarParamBase) {
    const auto i = static_cast<size_t>(number - kVarParamBase);
    // The new value waits here until CopyBack hands it to the parameter after the run. A number
    // past the list is ignored.
    if (i < FVarParamsArray.size()) FVarParamsArray[i] = value;
    return;
  }
  if (!FVariableNameSpace || !GlobalVars()) return;
  auto it = FIndexToName.find(number);
  // The number leads back to the lower-case name under which it was given out; one from an earlier
  // binding is no longer in the map unless it was given out anew.
  if (it != FIndexToName.end()) FVariableNameSpace->SetVariableValue(it->second, value);
}

void TKWActiveScriptEngine::GetBreakPoints(std::vector<int>& lines) {
  lines.clear();
  // FCurrentScript is set only while an action's own script runs, so user definitions and
  // expressions have no break points.
  if (!FCurrentScript || GetDisableDebugger()) return;
  for (int i = 0; i < FCurrentScript->GetBreakPointCount(); ++i) lines.push_back(FCurrentScript->GetBreakPoint(i));
}

TKWActiveVBScriptEngine::~TKWActiveVBScriptEngine() = default;

std::string TKWActiveVBScriptEngine::GetScriptHeader(const std::string& procName,
                                                     const std::shared_ptr<IKWActionScriptParams>& params, bool) {
  // The disguise flag is ignored: VBScript changes a parameter through its reference, so the
  // formal name can stay the plain one.
  return "Sub " + procName + "(" + JoinParams(params, false) + ")";
}

std::string TKWActiveVBScriptEngine::GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                                  const TStringList& params) {
  return "Sub " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
}

std::string TKWActiveVBScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                      const std::string& methodPrefix,
                                                                      const TStringList& params) {
  return "Function " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ")";
}

TKWActiveJavaScriptEngine::~TKWActiveJavaScriptEngine() = default;

std::string TKWActiveJavaScriptEngine::GetScriptHeader(const std::string& procName,
                                                       const std::shared_ptr<IKWActionScriptParams>& params,
                                                       bool disguiseVarParams) {
  // The opening brace is left for the footer to close, so header and footer must come from the
  // same language.
  return "function " + procName + "(" + JoinParams(params, disguiseVarParams) + ") {";
}

std::string TKWActiveJavaScriptEngine::GetActionDefScriptProcHeader(const std::string& procName, const std::string& methodPrefix,
                                                                    const TStringList& params) {
  // JavaScript has no separate form for a routine without a result, so both kinds get the same
  // header.
  return GetActionDefScriptFunctionHeader(procName, methodPrefix, params);
}

std::string TKWActiveJavaScriptEngine::GetActionDefScriptFunctionHeader(const std::string& procName,
                                                                        const std::string& methodPrefix,
                                                                        const TStringList& params) {
  return "function " + methodPrefix + procName + "(" + GenerateParameterString(params, ", ") + ") {";
}

// Registers the engine and object classes first and then makes the languages known to the
// provider. The JavaScript class is also registered by each engine's constructor, so that call has
// to bear repetition.
void RegScriptEngines() {
  RegisterVBScriptEngineClass();
  RegisterJavaScriptEngineClass();
  RegisterScriptObjectClasses();
  TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TKWActiveVBScriptEngine>());
  TCoreScripting::Provider()->RegisterScriptEngine(ScriptEngineClass<TKWActiveJavaScriptEngine>());
  // Python needs no .NET here; its interpreter starts only when a Python script first runs.
  Scripting::PythonEngine::RegisterScriptEngine();
}

} // namespace Orvel
