#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.h"

#include <filesystem>

#include "Core/Scripting/ActiveScripting/Orvel.ActiveScript.UseUnitParser.h"
#include "Core/Scripting/ActiveScripting/Orvel.ActiveScripting.Global.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"

namespace Orvel {

std::shared_ptr<TOrvelActiveScriptingEngine> TOrvelActiveScriptingEngine::Create() {
  std::shared_ptr<TOrvelActiveScriptingEngine> host(new TOrvelActiveScriptingEngine());
  host->FSite = std::make_shared<TOrvelActiveScriptSite>(host);
  std::weak_ptr<TOrvelActiveScriptingEngine> weak = host;
  host->FSite->SetOnError([weak](const std::shared_ptr<IActiveScriptError>& error) -> HRESULT {
    auto self = weak.lock();
    if (!self) return E_FAIL;
    TExcepInfo info;
    error->GetExceptionInfo(info);
    uint32_t context = 0, line = 0;
    int32_t character = 0;
    error->GetSourcePosition(context, line, character);
    bool handled = false;
    self->ScriptError(info, handled, static_cast<int>(line), character);
    return handled ? S_OK : E_FAIL;
  });
  return host;
}

TOrvelActiveScriptingEngine::TOrvelActiveScriptingEngine() {
  GetPDM(); // debugging is set up as soon as the first host exists
}

TOrvelActiveScriptingEngine::~TOrvelActiveScriptingEngine() {
  if (FActive && FSite) FSite->Close();
}

void TOrvelActiveScriptingEngine::SetLanguage(const std::string& value) {
  if (FLanguage == value) return;
  FLanguage = value;
  ScriptChanged();
}

void TOrvelActiveScriptingEngine::SetScriptText(const TStringList& text) {
  if (FScript.Equals(text)) return;
  FScript.Assign(text);
  ScriptChanged();
}

void TOrvelActiveScriptingEngine::ScriptChanged() {
  FUsesProcessed = false;
  if (FParked) {
    // As after a Reset: closed, the items of the next user kept for its Open.
    FParked = false;
    FSite->Close(true);
    FActive = false;
  } else if (FActive) {
    DoClose();
    DoOpen();
  }
}

void TOrvelActiveScriptingEngine::AddItem(const std::string& name, const std::shared_ptr<IDispatch>& disp, bool global) {
  FSite->AddItem(name, disp, global);
}

void TOrvelActiveScriptingEngine::RemoveItem(const std::string& name) { FSite->RemoveItem(name); }

std::shared_ptr<IDispatch> TOrvelActiveScriptingEngine::ObjectDispatch(const std::shared_ptr<TObject>& instance) {
  Variant wrapped = CoreScriptingService()->GetDispatchWrapper(instance, false);
  return std::dynamic_pointer_cast<IDispatch>(wrapped.AsInterface());
}

void TOrvelActiveScriptingEngine::AddObjectToScript(const std::shared_ptr<TObject>& instance, const std::string& name) {
  AddItem(name, ObjectDispatch(instance), false);
}

void TOrvelActiveScriptingEngine::AddLazyItem(const std::string& name, std::function<std::shared_ptr<IDispatch>()> make) {
  FSite->AddLazyItem(name, std::move(make), false);
}

std::string TOrvelActiveScriptingEngine::InternalGetScriptText() {
  if (FUsesProcessed) return FTheScript.Text();
  FTheScript.Assign(FScript);
  struct TMarkProcessed {
    bool& Flag;
    ~TMarkProcessed() { Flag = true; }
  } mark{FUsesProcessed};
  TStringList units;
  TUseUnitParser(FTheScript, FLanguage).GetUsedUnits(units);
  FHasUnits = units.Count() > 0;
  const std::string comment = TUseUnitParser::GetComment(FLanguage);
  for (int i = 0; i < units.Count(); ++i) {
    const std::string& file = units[i];
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw Exception("Unabled to load file : " + file);
    TStringList lines;
    lines.SetText(TFileReader::LoadFromFile(file));
    FTheScript.Add("");
    FTheScript.Add(comment + "USEUNIT " + file);
    for (int j = 0; j < lines.Count(); ++j) FTheScript.Add(lines[j]);
  }
  return FTheScript.Text();
}

void TOrvelActiveScriptingEngine::DoOpen() {
  FActive = true;
  FCalled = false;
  FFoundOn.reset();
  try {
    FSite->Open();
  } catch (...) {
    FSite->Close();
    FActive = false;
    throw;
  }
}

void TOrvelActiveScriptingEngine::DoClose() {
  FFoundOn.reset();
  FSite->Close();
  FActive = false;
  FParked = false;
}

void TOrvelActiveScriptingEngine::SetActive(bool value) {
  if (value == FActive) return;
  if (value) DoOpen();
  else DoClose();
}

void TOrvelActiveScriptingEngine::Reset() {
  if (FActive) DoClose();
  FSite->Reset();
  FUserVars.clear();
  FUsesProcessed = false;
  FScript.Clear();
}

void TOrvelActiveScriptingEngine::Park() {
  // A unit's file may change before the next call: such a text is read anew at every Open.
  if (!FActive || FHasUnits || !FSite->MayCallAgain()) {
    Reset();
    return;
  }
  ClearUserVars();
  FParked = true;
}

void TOrvelActiveScriptingEngine::ClearUserVars() {
  // The engine keeps only names that were handed a number: with none handed out it holds none.
  if (FUserVars.empty()) return;
  FUserVars.clear();
  FSite->ForgetUserVars();
}

void TOrvelActiveScriptingEngine::PrepareCall() {
  FParked = false;
  if (!FActive) {
    DoOpen();
  } else if (FCalled && (FHasUnits || !FSite->CanCallAgain())) {
    // A fresh Open of the same text, with the items the owner gave.
    FSite->Close(true);
    FActive = false;
    FUsesProcessed = false;
    DoOpen();
  }
  FCalled = true;
}

void TOrvelActiveScriptingEngine::SetDisableDebugger(bool value) { FSite->SetDisableDebugger(value); }
bool TOrvelActiveScriptingEngine::GetDisableDebugger() const { return FSite->GetDisableDebugger(); }

void TOrvelActiveScriptingEngine::ReportCallFailure(HRESULT hr, const TExcepInfo& info) {
  FRunFailed = true;
  if (FErrorReported) return;
  TExcepInfo record = info;
  if (record.Description.empty()) record.Description = ComErrorMessage(hr);
  bool handled = false;
  ScriptError(record, handled, -1, -1);
}

bool TOrvelActiveScriptingEngine::Evaluate(const std::string& expression, Variant& value) {
  PrepareCall();
  FRunFailed = false;
  FErrorReported = false;
  const HRESULT hr = FSite->Eval(expression, value);
  if (Failed(hr)) ReportCallFailure(hr, TExcepInfo{});
  return !FRunFailed;
}

bool TOrvelActiveScriptingEngine::DispatchMethod(const std::string& methodName, const std::vector<Variant>& args,
                                                 Variant& result) {
  PrepareCall();
  FInterrupted = FSite->InterruptPending(); // one that came before the call counts for it
  FRunFailed = false;
  FErrorReported = false;
  result = Variant();
  auto code = FSite->GetCodeObject();
  if (!code) return false;
  if (code != FFoundOn || methodName != FFoundName) {
    std::vector<TDispID> ids;
    if (Failed(code->GetIDsOfNames({methodName}, ids)) || ids.empty() || ids[0] == DISPID_UNKNOWN) return true;
    FFoundOn = code;
    FFoundName = methodName;
    FFoundId = ids[0];
  }
  FRunning = true;
  struct TRunning {
    TOrvelActiveScriptingEngine& Host;
    ~TRunning() {
      Host.FRunning = false;
      Host.FInterrupted = false;
    }
  } running{*this};
  TExcepInfo info;
  HRESULT hr;
  try {
    hr = DispatchInvoke(*code, FFoundId, DISPATCH_METHOD, args, &result, &info);
  } catch (...) {
    FRunFailed = true;
    if (FInterrupted) throw Exception(kScriptInterrupted);
    throw;
  }
  // The call's own answer counts too: a failure the error handler never heard of is an error.
  if (Failed(hr)) ReportCallFailure(hr, info);
  if (FInterrupted) DoClose(); // the engine is closed on the thread that ran it
  return !FRunFailed;
}

bool TOrvelActiveScriptingEngine::Run(Variant& result) {
  SetActive(true);
  return DispatchMethod("", {}, result);
}

bool TOrvelActiveScriptingEngine::CheckSyntax(const std::string& text, int& errLine, int& errChar, std::string& errMessage) {
  SetActive(true);
  return FSite->CheckSyntax(text, errLine, errChar, errMessage);
}

void TOrvelActiveScriptingEngine::InterruptScript() {
  FInterrupted = true;
  FSite->InterruptScript();
}

void TOrvelActiveScriptingEngine::CreateEvent(const std::shared_ptr<TObject>& instance, const std::string& eventName, bool,
                                              const std::string&) {
  const TPropInfo* prop = instance ? instance->ClassType().FindProperty(eventName) : nullptr;
  if (!prop || prop->Kind != TTypeKind::tkMethod)
    throw Exception("Event " + eventName + " is not published, there is no typeinfo for it!");
  // Component events need the visual components of another platform; none has a wrapper here.
  throw Exception("No Wrapper class registered for : " + prop->TypeName);
}

void TOrvelActiveScriptingEngine::ScriptError(const TExcepInfo& info, bool& handled, int line, int character) {
  FRunFailed = true;
  FErrorReported = true;
  if (FOnError) FOnError(*this, info, handled, line + 1, character + 1);
}

bool TOrvelActiveScriptingEngine::GetUserVar(int number, Variant& value) {
  value = Variant();
  if (number < 0 || !FOnGetUserVar) return false;
  for (const auto& [name, n] : FUserVars)
    if (n == number) {
      FOnGetUserVar(name, number, value);
      return true;
    }
  return false;
}

HRESULT TOrvelActiveScriptingEngine::SetUserVar(int number, const Variant& value) {
  if (number < 0 || !FOnSetUserVar) return DISP_E_MEMBERNOTFOUND;
  for (const auto& [name, n] : FUserVars)
    if (n == number) {
      FOnSetUserVar(name, number, value);
      return S_OK;
    }
  return DISP_E_MEMBERNOTFOUND;
}

int TOrvelActiveScriptingEngine::GetUserVarID(const std::string& name) {
  if (!FOnGetUserVarID) return -1;
  const int number = FOnGetUserVarID(name);
  if (number != -1) {
    bool known = false;
    for (const auto& [n, id] : FUserVars) known = known || (n == name && id == number);
    if (!known) FUserVars.emplace_back(name, number);
  }
  return number;
}

void TOrvelActiveScriptingEngine::GetBreakPoints(std::vector<int>& lines) {
  lines.clear();
  if (FOnGetBreakPoints) FOnGetBreakPoints(lines);
}

} // namespace Orvel
