#pragma once
// The engine's automation layer: late-bound objects that scripts call by member name and
// identifier, with the result codes, call flags, argument packets and error records of the
// component-object conventions the stored projects and scripts were written against, and a
// registry of creatable classes by class id and programmatic id that the core and the packages
// fill. Every script engine reaches native objects only through these types.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = static_cast<HRESULT>(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = static_cast<HRESULT>(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = static_cast<HRESULT>(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = static_cast<HRESULT>(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = static_cast<HRESULT>(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = static_cast<HRESULT>(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = static_cast<HRESULT>(0x8002000Bu);
constexpr HRESULT DISP_E_ARRAYISLOCKED = static_cast<HRESULT>(0x8002000Du);
constexpr HRESULT DISP_E_BADPARAMCOUNT = static_cast<HRESULT>(0x8002000Eu);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = static_cast<HRESULT>(0x8002000Fu);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
inline bool Failed(HRESULT hr) { return hr < 0; }

// The automation names of the variant type codes (the same numbers as varEmpty, varInteger, …).
constexpr TVarType VT_EMPTY = varEmpty;
constexpr TVarType VT_NULL = varNull;
constexpr TVarType VT_I2 = varSmallint;
constexpr TVarType VT_I4 = varInteger;
constexpr TVarType VT_R4 = varSingle;
constexpr TVarType VT_R8 = varDouble;
constexpr TVarType VT_CY = varCurrency;
constexpr TVarType VT_DATE = varDate;
constexpr TVarType VT_BSTR = varOleStr;
constexpr TVarType VT_DISPATCH = varDispatch;
constexpr TVarType VT_ERROR = varError;
constexpr TVarType VT_BOOL = varBoolean;
constexpr TVarType VT_VARIANT = varVariant;
constexpr TVarType VT_UNKNOWN = varUnknown;
constexpr TVarType VT_I1 = varShortInt;
constexpr TVarType VT_UI1 = varByte;
constexpr TVarType VT_UI2 = varWord;
constexpr TVarType VT_UI4 = varLongWord;
constexpr TVarType VT_I8 = varInt64;
constexpr TVarType VT_UI8 = varUInt64;
constexpr TVarType VT_BYREF = varByRef;

// The automation type of a value: a by-reference variant is followed, and every text kind is
// VT_BSTR (the engine keeps its texts as UTF-8 whatever code they carry).
TVarType AutomationVarType(const Variant& v);

// ---- Errors ------------------------------------------------------------------------------------

// What a failing callee leaves for its caller besides its result code.
struct TErrorInfo {
  TGUID InterfaceID;
  std::string Source;
  std::string Description;
  std::string HelpFile;
};

// The error information of the calling thread: set by the failing callee, read by the caller.
void SetErrorInfo(const TErrorInfo& info);
bool GetErrorInfo(TErrorInfo& info); // takes it: a second read finds nothing
void ClearErrorInfo();

// Objects that report error information for some interfaces.
struct ISupportErrorInfo : virtual IInterface {
  ORVEL_INTERFACE(ISupportErrorInfo);
  virtual HRESULT InterfaceSupportsErrorInfo(const TGUID& iid) = 0;
};

// Raised by callers of automation objects: a failing result code, and for DISP_E_EXCEPTION the
// callee's source, description and help context.
ORVEL_DECLARE_EXCEPTION(EOleError, Exception);
class EOleSysError : public EOleError {
public:
  EOleSysError(std::string message, HRESULT errorCode, int helpContext = 0);
  ~EOleSysError() override;
  const char* ClassName() const noexcept override { return "EOleSysError"; }
  HRESULT ErrorCode() const noexcept { return FErrorCode; }

private:
  HRESULT FErrorCode;
};
class EOleException : public EOleSysError {
public:
  EOleException(std::string message, HRESULT errorCode, std::string source, std::string helpFile, int helpContext);
  ~EOleException() override;
  const char* ClassName() const noexcept override { return "EOleException"; }
  const std::string& Source() const noexcept { return FSource; }
  const std::string& HelpFile() const noexcept { return FHelpFile; }

private:
  std::string FSource, FHelpFile;
};

// The result code of a script run-time error number (the control facility, as script engines
// raise them): 53 "File not found" travels as 0x800A0035.
constexpr HRESULT ScriptErrorCode(int32_t number) { return static_cast<HRESULT>(0x800A0000u | (static_cast<uint32_t>(number) & 0xFFFFu)); }
// The number a script shows for a result code: the low word for the control facility, else the
// code itself.
int32_t ScriptErrorNumber(HRESULT code);

// Raised by an object whose errors scripts tell apart by number: FillExcepInfo reports its code
// as the record's scode (wCode 0) instead of the native 9999, so the caller's error carries it.
class EOleScriptError : public EOleSysError {
public:
  EOleScriptError(HRESULT errorCode, std::string message, std::string source);
  ~EOleScriptError() override;
  const char* ClassName() const noexcept override { return "EOleScriptError"; }
  const std::string& Source() const noexcept { return FSource; }

private:
  std::string FSource;
};

// The system's text of a result code ("Unknown name.", "Type mismatch.", …), or
// "Unspecified error" with the code in hexadecimal for codes it does not know.
std::string ComErrorMessage(HRESULT code);
// Raises EOleSysError with the code's text when the code is a failure.
void OleCheck(HRESULT code);

// ---- Late-bound objects ------------------------------------------------------------------------

using TDispID = int32_t;
constexpr TDispID DISPID_UNKNOWN = -1;
constexpr TDispID DISPID_VALUE = 0;
constexpr TDispID DISPID_PROPERTYPUT = -3;
// The member that answers an enumerator of a collection (For Each asks for it).
constexpr TDispID DISPID_NEWENUM = -4;

// Invoke flags; a caller may combine method and get (a script that cannot tell a call from a read).
constexpr uint16_t DISPATCH_METHOD = 1;
constexpr uint16_t DISPATCH_PROPERTYGET = 2;
constexpr uint16_t DISPATCH_PROPERTYPUT = 4;
constexpr uint16_t DISPATCH_PROPERTYPUTREF = 8;

// The arguments of a call as the callee receives them: `Args` in reverse of the order written
// in the script (the last argument first), `NamedArgs` the identifiers of the first
// NamedArgs.size() entries of Args. A put passes the new value first, named DISPID_PROPERTYPUT,
// followed by the index arguments (again the last first). An argument may be by reference
// (varByRef): the callee writes the variable it points at.
struct TDispParams {
  std::vector<Variant> Args;
  std::vector<TDispID> NamedArgs;
};

// A call's arguments in the order written in the script (for calls and gets).
TDispParams DispParamsOf(std::vector<Variant> sourceOrder);
// A put of `value`, with its index arguments in the order written in the script.
TDispParams PutDispParamsOf(Variant value, std::vector<Variant> indexSourceOrder = {});
// The arguments of a call in the order written in the script, by-reference ones followed to their
// values.
std::vector<Variant> SourceOrderArgs(const TDispParams& params);
// The index arguments of a put in written order: those after the value when the value is named
// (DISPID_PROPERTYPUT), else none.
std::vector<Variant> PutIndexArgs(const TDispParams& params);
// After a successful call: what the callee left in `args` (written order) goes through the
// by-reference arguments of `params` into the caller's variables.
void WriteBackByRefArgs(const TDispParams& params, const std::vector<Variant>& args);

// How an object sorts a call by its flags: 1, 2 or 3 call or read; 4, 8 or 12, with or without
// the method bit, put; anything else is neither (DISP_E_MEMBERNOTFOUND).
enum class TInvokePath { ipNone, ipCallOrGet, ipPut };
TInvokePath InvokePathOf(uint16_t flags);

// What a call that failed with DISP_E_EXCEPTION reports.
struct TExcepInfo {
  uint16_t wCode = 0;
  std::string Source;
  std::string Description;
  std::string HelpFile;
  uint32_t HelpContext = 0;
  HRESULT scode = S_OK;
};
// Fills the record the way every native object of the engine reports a raised error: code 9999,
// the message, the error's class name and its help context.
void FillExcepInfo(TExcepInfo* info, const Exception& e);
void FillExcepInfo(TExcepInfo* info, const std::exception& e);

// Runs an object's answer to a call (`body` answers the result code): an error it raises becomes
// DISP_E_EXCEPTION with the record filled. A std::exception that is none of the engine's own
// errors is caught too: letting it cross a script engine's frames would end the process.
template <class F>
HRESULT GuardedInvoke(TExcepInfo* info, F&& body) {
  try {
    return body();
  } catch (const Exception& e) {
    FillExcepInfo(info, e);
  } catch (const std::exception& e) {
    FillExcepInfo(info, e);
  }
  return DISP_E_EXCEPTION;
}

// What an identifier stands for, so that engines which cannot tell a call from a read (a
// JavaScript property access, a Python attribute) know whether to call or to read.
enum class TDispMemberKind { dmkUnknown, dmkMethod, dmkProperty, dmkIndexedProperty };

// A late-bound automation object: scripts find members by name and call them by identifier.
struct IDispatch : virtual IInterface {
  ORVEL_INTERFACE(IDispatch);
  ~IDispatch() override;
  // No type information here: count 0; objects of the engine answer S_OK or E_NOTIMPL.
  virtual HRESULT GetTypeInfoCount(unsigned& count);
  virtual HRESULT GetTypeInfo(unsigned index, std::shared_ptr<IInterface>& info);
  // The first name is the member, the others names of its arguments. Unknown names get
  // DISPID_UNKNOWN and the answer DISP_E_UNKNOWNNAME.
  virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) = 0;
  // `flags` is a sum of the DISPATCH_ flags; `result` and `excepInfo` may be null.
  virtual HRESULT Invoke(TDispID id, uint16_t flags, TDispParams& params, Variant* result, TExcepInfo* excepInfo) = 0;
  // Whether the identifier is a method, a property or an indexed property; dmkUnknown when the
  // object cannot tell (the caller then calls with DISPATCH_METHOD | DISPATCH_PROPERTYGET).
  virtual TDispMemberKind GetMemberKind(TDispID id);
};

// Caller side, as an engine calls: look the name up, invoke, and raise EOleException (with the
// callee's description) or EOleSysError on failure. `args` are in the order written.
Variant DispatchGet(IDispatch& obj, const std::string& name, std::vector<Variant> args = {});
Variant DispatchCall(IDispatch& obj, const std::string& name, std::vector<Variant> args = {});
void DispatchPut(IDispatch& obj, const std::string& name, const Variant& value, std::vector<Variant> indexArgs = {});
// The same by identifier and flags, answering the result code instead of raising; by-reference
// arguments in `args` are honoured.
HRESULT DispatchInvoke(IDispatch& obj, TDispID id, uint16_t flags, std::vector<Variant> args, Variant* result,
                       TExcepInfo* excepInfo);
// The enumerator a collection answers for DISPID_NEWENUM (as an unknown interface): it hands
// out the collection's items in order.
struct IEnumVARIANT : virtual IInterface {
  ORVEL_INTERFACE(IEnumVARIANT);
  ~IEnumVARIANT() override;
  // Appends up to `count` next items to `items`: S_OK when all came, S_FALSE when fewer did.
  virtual HRESULT Next(unsigned count, std::vector<Variant>& items) = 0;
  // S_FALSE when fewer than `count` items were left.
  virtual HRESULT Skip(unsigned count) = 0;
  virtual HRESULT Reset() = 0;
};

// Raises for a failed call: EOleException for DISP_E_EXCEPTION (the record's description as
// the message), else EOleSysError with the code's text.
[[noreturn]] void RaiseDispatchError(HRESULT code, const TExcepInfo& info);

// ---- Creatable classes ---------------------------------------------------------------------------

using TComClassFactory = std::function<std::shared_ptr<IInterface>()>;

// The classes that can be created by class id or programmatic id ("Scripting.Dictionary"): the
// engine's own stand-in for the system's class registration. Programmatic ids compare without
// regard to case. Thread-safe.
class TComClassRegistry {
public:
  // A second registration of the class id replaces the first.
  static void Register(const TGUID& clsid, const std::string& progId, TComClassFactory factory);
  static void Unregister(const TGUID& clsid);
  static bool CLSIDFromProgID(const std::string& progId, TGUID& clsid);
  // REGDB_E_CLASSNOTREG when no class has the id; the factory's own errors propagate.
  static HRESULT CreateInstance(const TGUID& clsid, std::shared_ptr<IInterface>& obj);
};

// Raise EOleSysError: "Invalid class string" for an unknown programmatic id, "Class not
// registered" for an unknown class id, "No such interface supported" when the object has no
// IDispatch.
std::shared_ptr<IDispatch> CreateOleObject(const std::string& progId);
std::shared_ptr<IInterface> CreateComObject(const TGUID& clsid);

} // namespace Orvel
