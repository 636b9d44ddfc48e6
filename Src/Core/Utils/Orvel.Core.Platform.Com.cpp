#include "Core/Utils/Orvel.Core.Platform.Com.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {
thread_local std::optional<TErrorInfo> tErrorInfo;
}

TVarType AutomationVarType(const Variant& v) {
  const TVarType t = v.Deref().VarType();
  if (t == varUString || t == varString) return VT_BSTR;
  return t;
}

void SetErrorInfo(const TErrorInfo& info) { tErrorInfo = info; }

bool GetErrorInfo(TErrorInfo& info) {
  if (!tErrorInfo) return false;
  info = std::move(*tErrorInfo);
  tErrorInfo.reset();
  return true;
}

void ClearErrorInfo() { tErrorInfo.reset(); }

ORVEL_DEFINE_EXCEPTION(EOleError);

EOleSysError::EOleSysError(std::string message, HRESULT errorCode, int helpContext)
    : EOleError(message.empty() ? ComErrorMessage(errorCode) : std::move(message)), FErrorCode(errorCode) {
  SetHelpContext(helpContext);
}
EOleSysError::~EOleSysError() = default;

EOleException::EOleException(std::string message, HRESULT errorCode, std::string source, std::string helpFile,
                             int helpContext)
    : EOleSysError(std::move(message), errorCode, helpContext), FSource(std::move(source)), FHelpFile(std::move(helpFile)) {}
EOleException::~EOleException() = default;

EOleScriptError::EOleScriptError(HRESULT errorCode, std::string message, std::string source)
    : EOleSysError(std::move(message), errorCode), FSource(std::move(source)) {}
EOleScriptError::~EOleScriptError() = default;

int32_t ScriptErrorNumber(HRESULT code) {
  const uint32_t u = static_cast<uint32_t>(code);
  return (u & 0xFFFF0000u) == 0x800A0000u ? static_cast<int32_t>(u & 0xFFFFu) : code;
}

std::string ComErrorMessage(HRESULT code) {
  switch (code) {
    case S_OK: return "The operation completed successfully";
    case E_NOTIMPL: return "Not implemented";
    case E_NOINTERFACE: return "No such interface supported";
    case E_POINTER: return "Invalid pointer";
    case E_FAIL: return "Unspecified error";
    case E_UNEXPECTED: return "Catastrophic failure";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation";
    case E_INVALIDARG: return "The parameter is incorrect";
    case DISP_E_UNKNOWNINTERFACE: return "Unknown interface.";
    case DISP_E_MEMBERNOTFOUND: return "Member not found.";
    case DISP_E_PARAMNOTFOUND: return "Parameter not found.";
    case DISP_E_TYPEMISMATCH: return "Type mismatch.";
    case DISP_E_UNKNOWNNAME: return "Unknown name.";
    case DISP_E_NONAMEDARGS: return "No named arguments.";
    case DISP_E_BADVARTYPE: return "Bad variable type.";
    case DISP_E_EXCEPTION: return "Exception occurred.";
    case DISP_E_OVERFLOW: return "Out of present range.";
    case DISP_E_BADINDEX: return "Invalid index.";
    case DISP_E_ARRAYISLOCKED: return "Memory is locked.";
    case DISP_E_BADPARAMCOUNT: return "Invalid number of parameters.";
    case DISP_E_PARAMNOTOPTIONAL: return "Parameter not optional.";
    case CLASS_E_CLASSNOTAVAILABLE: return "ClassFactory cannot supply requested class";
    case REGDB_E_CLASSNOTREG: return "Class not registered";
    case CO_E_CLASSSTRING: return "Invalid class string";
    default: {
      char buf[48];
      std::snprintf(buf, sizeof buf, "Unspecified error (0x%08X)", static_cast<unsigned>(code));
      return buf;
    }
  }
}

void OleCheck(HRESULT code) {
  if (Failed(code)) throw EOleSysError("", code);
}

TDispParams DispParamsOf(std::vector<Variant> sourceOrder) {
  std::reverse(sourceOrder.begin(), sourceOrder.end());
  return TDispParams{std::move(sourceOrder), {}};
}

TDispParams PutDispParamsOf(Variant value, std::vector<Variant> indexSourceOrder) {
  TDispParams p;
  p.Args.reserve(indexSourceOrder.size() + 1);
  p.Args.push_back(std::move(value));
  for (auto it = indexSourceOrder.rbegin(); it != indexSourceOrder.rend(); ++it) p.Args.push_back(std::move(*it));
  p.NamedArgs.push_back(DISPID_PROPERTYPUT);
  return p;
}

std::vector<Variant> SourceOrderArgs(const TDispParams& params) {
  std::vector<Variant> args;
  args.reserve(params.Args.size());
  for (size_t i = params.Args.size(); i-- > 0;) args.push_back(params.Args[i].Deref());
  return args;
}

std::vector<Variant> PutIndexArgs(const TDispParams& params) {
  std::vector<Variant> index;
  if (!params.NamedArgs.empty())
    for (size_t i = params.Args.size(); i-- > 1;) index.push_back(params.Args[i].Deref());
  return index;
}

void WriteBackByRefArgs(const TDispParams& params, const std::vector<Variant>& args) {
  for (size_t i = 0; i < args.size() && i < params.Args.size(); ++i)
    if (Variant* target = params.Args[args.size() - 1 - i].RefTarget()) *target = args[i];
}

TInvokePath InvokePathOf(uint16_t flags) {
  const uint16_t withoutMethod = flags & ~DISPATCH_METHOD;
  if (flags == DISPATCH_METHOD || withoutMethod == DISPATCH_PROPERTYGET) return TInvokePath::ipCallOrGet;
  if (withoutMethod == DISPATCH_PROPERTYPUT || withoutMethod == DISPATCH_PROPERTYPUTREF ||
      withoutMethod == (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
    return TInvokePath::ipPut;
  return TInvokePath::ipNone;
}

void FillExcepInfo(TExcepInfo* info, const Exception& e) {
  if (!info) return;
  if (auto* scriptError = dynamic_cast<const EOleScriptError*>(&e)) {
    info->wCode = 0;
    info->Description = e.Message();
    info->Source = scriptError->Source();
    info->HelpFile.clear();
    info->HelpContext = 0;
    info->scode = scriptError->ErrorCode();
    return;
  }
  info->wCode = 9999;
  info->Description = e.Message();
  info->Source = e.ClassName();
  info->HelpFile.clear();
  info->HelpContext = static_cast<uint32_t>(e.HelpContext());
  info->scode = S_OK;
}

void FillExcepInfo(TExcepInfo* info, const std::exception& e) {
  if (!info) return;
  info->wCode = 9999;
  info->Description = e.what();
  info->Source = "Exception";
  info->HelpFile.clear();
  info->HelpContext = 0;
  info->scode = S_OK;
}

IDispatch::~IDispatch() = default;
IEnumVARIANT::~IEnumVARIANT() = default;

HRESULT IDispatch::GetTypeInfoCount(unsigned& count) {
  count = 0;
  return E_NOTIMPL;
}

HRESULT IDispatch::GetTypeInfo(unsigned, std::shared_ptr<IInterface>& info) {
  info.reset();
  return E_NOTIMPL;
}

TDispMemberKind IDispatch::GetMemberKind(TDispID) { return TDispMemberKind::dmkUnknown; }

void RaiseDispatchError(HRESULT code, const TExcepInfo& info) {
  if (code == DISP_E_EXCEPTION) {
    std::string message = info.Description.empty() ? ComErrorMessage(code) : info.Description;
    throw EOleException(std::move(message), info.scode != S_OK ? info.scode : code, info.Source, info.HelpFile,
                        static_cast<int>(info.HelpContext));
  }
  throw EOleSysError("", code);
}

HRESULT DispatchInvoke(IDispatch& obj, TDispID id, uint16_t flags, std::vector<Variant> args, Variant* result,
                       TExcepInfo* excepInfo) {
  TDispParams params = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && !args.empty()
                           ? [&] {
                               Variant value = std::move(args.back());
                               args.pop_back();
                               return PutDispParamsOf(std::move(value), std::move(args));
                             }()
                           : DispParamsOf(std::move(args));
  return obj.Invoke(id, flags, params, result, excepInfo);
}

namespace {

TDispID IdOfName(IDispatch& obj, const std::string& name) {
  std::vector<TDispID> ids;
  HRESULT hr = obj.GetIDsOfNames({name}, ids);
  if (Failed(hr)) throw EOleSysError("Unknown name: " + name, hr);
  return ids.empty() ? DISPID_UNKNOWN : ids[0];
}

Variant Call(IDispatch& obj, const std::string& name, uint16_t flags, std::vector<Variant> args) {
  TDispID id = IdOfName(obj, name);
  Variant result;
  TExcepInfo info;
  HRESULT hr = DispatchInvoke(obj, id, flags, std::move(args), &result, &info);
  if (Failed(hr)) RaiseDispatchError(hr, info);
  return result;
}

} // namespace

Variant DispatchGet(IDispatch& obj, const std::string& name, std::vector<Variant> args) {
  return Call(obj, name, DISPATCH_PROPERTYGET | DISPATCH_METHOD, std::move(args));
}

Variant DispatchCall(IDispatch& obj, const std::string& name, std::vector<Variant> args) {
  return Call(obj, name, DISPATCH_METHOD, std::move(args));
}

void DispatchPut(IDispatch& obj, const std::string& name, const Variant& value, std::vector<Variant> indexArgs) {
  indexArgs.push_back(value);
  Call(obj, name, DISPATCH_PROPERTYPUT, std::move(indexArgs));
}

// ---- Creatable classes ---------------------------------------------------------------------------

namespace {

struct TClassEntry {
  std::string ProgID;
  TComClassFactory Factory;
};

struct TClassTable {
  std::shared_mutex Lock;
  std::map<TGUID, TClassEntry> ByClsid;
  std::unordered_map<std::string, TGUID> ByProgID; // lower-case
};

TClassTable& Classes() {
  static TClassTable table;
  return table;
}

} // namespace

void TComClassRegistry::Register(const TGUID& clsid, const std::string& progId, TComClassFactory factory) {
  auto& t = Classes();
  std::unique_lock guard(t.Lock);
  if (auto old = t.ByClsid.find(clsid); old != t.ByClsid.end() && !old->second.ProgID.empty())
    t.ByProgID.erase(LowerCase(old->second.ProgID));
  t.ByClsid[clsid] = TClassEntry{progId, std::move(factory)};
  if (!progId.empty()) t.ByProgID[LowerCase(progId)] = clsid;
}

void TComClassRegistry::Unregister(const TGUID& clsid) {
  auto& t = Classes();
  std::unique_lock guard(t.Lock);
  auto it = t.ByClsid.find(clsid);
  if (it == t.ByClsid.end()) return;
  if (!it->second.ProgID.empty()) t.ByProgID.erase(LowerCase(it->second.ProgID));
  t.ByClsid.erase(it);
}

bool TComClassRegistry::CLSIDFromProgID(const std::string& progId, TGUID& clsid) {
  auto& t = Classes();
  std::shared_lock guard(t.Lock);
  auto it = t.ByProgID.find(LowerCase(progId));
  if (it == t.ByProgID.end()) return false;
  clsid = it->second;
  return true;
}

HRESULT TComClassRegistry::CreateInstance(const TGUID& clsid, std::shared_ptr<IInterface>& obj) {
  obj.reset();
  TComClassFactory factory;
  {
    auto& t = Classes();
    std::shared_lock guard(t.Lock);
    auto it = t.ByClsid.find(clsid);
    if (it == t.ByClsid.end()) return REGDB_E_CLASSNOTREG;
    factory = it->second.Factory;
  }
  if (!factory) return CLASS_E_CLASSNOTAVAILABLE;
  obj = factory(); // outside the lock: a factory may create further objects
  return obj ? S_OK : CLASS_E_CLASSNOTAVAILABLE;
}

std::shared_ptr<IInterface> CreateComObject(const TGUID& clsid) {
  std::shared_ptr<IInterface> obj;
  OleCheck(TComClassRegistry::CreateInstance(clsid, obj));
  return obj;
}

std::shared_ptr<IDispatch> CreateOleObject(const std::string& progId) {
  TGUID clsid;
  if (!TComClassRegistry::CLSIDFromProgID(progId, clsid)) throw EOleSysError("", CO_E_CLASSSTRING);
  auto disp = std::dynamic_pointer_cast<IDispatch>(CreateComObject(clsid));
  if (!disp) throw EOleSysError("", E_NOINTERFACE);
  return disp;
}

} // namespace Orvel
