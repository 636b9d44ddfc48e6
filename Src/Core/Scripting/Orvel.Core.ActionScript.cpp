/*
 * Holds the script of an action and the parameter list it runs with. TBuildScript offers its name,
 * text, language and breakpoints to the serializer as properties, the breakpoints as one
 * comma-separated text. The parameter list is not stored: DeferParams notes how to fill it and
 * GetParams builds it at the first request, both under one lock shared by all scripts.
 * CreateScriptObject registers the class before it makes an object.
 */
#include "Core/Scripting/Orvel.Core.ActionScript.h"

#include <algorithm>
#include <mutex>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TScriptParam::~TScriptParam() = default;
TScriptParams::~TScriptParams() = default;

std::shared_ptr<IKWActionScriptParameter> TScriptParams::GetParam(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return FParams[static_cast<size_t>(index)];
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::GetParamByName(const std::string& name) const {
  // AddParam accepts a name that is already there; the first match wins.
  for (const auto& p : FParams)
    if (SameText(p->GetName(), name)) return p;
  return nullptr;
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::AddParam() {
  auto p = std::make_shared<TScriptParam>();
  FParams.push_back(p);
  return p;
}

std::shared_ptr<IKWActionScriptParameter> TScriptParams::AddParam(const std::string& name, TScriptParamType type) {
  auto p = AddParam();
  p->SetName(name);
  p->SetParamType(type);
  return p;
}

void TScriptParams::Delete(int index) {
  if (index < 0 || index >= GetCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  FParams.erase(FParams.begin() + index);
}

ORVEL_DEFINE_CLASS(TBuildScript, b) {
  b.ClassAttr<SerializeAsAttribute>("action.script");
  b.Prop("Name", &TBuildScript::GetName, &TBuildScript::SetName);
  b.Script("Script", &TBuildScript::GetScript, &TBuildScript::SetScript);
  b.Prop("ScriptLanguage", &TBuildScript::GetScriptLanguage, &TBuildScript::SetScriptLanguage);
  b.Prop("BreakPointsStore", &TBuildScript::GetBreakPointsStore, &TBuildScript::SetBreakPointsStore);
}

TBuildScript::TBuildScript() = default;
TBuildScript::~TBuildScript() = default;

namespace {
// Making parameters is rare (a script that runs, an editor); one lock serves every script.
std::mutex& ParamsLock() {
  // A local static is made at first use, so the lock is ready even for a script used during static
  // initialisation.
  static std::mutex lock;
  return lock;
}
} // namespace

std::shared_ptr<IKWActionScriptParams> TBuildScript::GetParams() const {
  std::lock_guard guard(ParamsLock());
  if (!FParams) {
    auto params = std::make_shared<TScriptParams>();
    // Runs with the lock held, and the lock is not recursive: a fill function that calls GetParams
    // or DeferParams, on this or another script, would block for ever. FParams is set only
    // afterwards, so a fill that throws leaves the list unmade and the next call tries again.
    if (FParamsFill) FParamsFill(*params, FParamsKind);
    FParams = std::move(params);
  }
  return FParams;
}

void TBuildScript::DeferParams(TParamsFill fill, int kind) {
  std::lock_guard guard(ParamsLock());
  FParamsFill = fill;
  FParamsKind = kind;
  // A caller that still holds the old list keeps it alive; the next GetParams makes a new one.
  FParams.reset();
}

void TBuildScript::SetScript(const std::string& value) {
  FScript = value;
  // One line end at most goes: "a\r\n\r\n" becomes "a\r\n".
  if (FScript.ends_with("\r\n")) FScript.resize(FScript.size() - 2);
}

void TBuildScript::AddBreakPoint(int line) {
  if (std::find(FBreakPoints.begin(), FBreakPoints.end(), line) == FBreakPoints.end()) FBreakPoints.push_back(line);
}

// Removes all equal entries, since a stored list may hold a line twice.
void TBuildScript::RemoveBreakPoint(int line) { std::erase(FBreakPoints, line); }

int TBuildScript::GetBreakPoint(int index) const {
  if (index < 0 || index >= GetBreakPointCount()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FBreakPoints[static_cast<size_t>(index)];
}

std::string TBuildScript::GetBreakPointsStore() const {
  std::string out;
  for (size_t i = 0; i < FBreakPoints.size(); ++i) {
    if (i) out += ",";
    out += IntToStr(FBreakPoints[i]);
  }
  return out;
}

void TBuildScript::SetBreakPointsStore(const std::string& value) {
  FBreakPoints.clear();
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    std::string item = Trim(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    int line = 0;
    // Appended as stored: only AddBreakPoint refuses a line already there.
    if (!item.empty() && TryStrToInt(item, line)) FBreakPoints.push_back(line);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

std::shared_ptr<IKWActionScript> CreateScriptObject() {
  ActionScript::RegisterClasses();
  return MakeObject<TBuildScript>();
}

} // namespace Orvel

namespace Orvel::ActionScript {

void RegisterClasses() {
  static std::once_flag once;
  std::call_once(once, [] { TSerializationRegistry::RegisterClass(&TBuildScript::StaticClassInfo()); });
}

} // namespace Orvel::ActionScript
