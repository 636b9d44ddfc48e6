#pragma once
// The small part of the component-object conventions that the engine's automation objects keep
// on Linux: result codes and the per-thread error information a failing call leaves behind.
#include <cstdint>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Guid.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = static_cast<HRESULT>(0x80020003u);
constexpr HRESULT DISP_E_UNKNOWNNAME = static_cast<HRESULT>(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = static_cast<HRESULT>(0x80020009u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
inline bool Failed(HRESULT hr) { return hr < 0; }

// What a failed automation call reports besides its result code.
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

} // namespace Orvel

#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

using TDispID = int32_t;
constexpr TDispID DISPID_UNKNOWN = -1;

enum class TInvokeKind { Method, PropertyGet, PropertyPut };

// What a failed late-bound call reports.
struct TExcepInfo {
  std::string Source;
  std::string Description;
  HRESULT Code = S_OK;
};

// A late-bound automation object: scripts find members by name and call them by identifier.
struct IDispatch : virtual IInterface {
  ORVEL_INTERFACE(IDispatch);
  ~IDispatch() override;
  // Stops at the first unknown name with DISP_E_UNKNOWNNAME (its identifier is DISPID_UNKNOWN).
  virtual HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<TDispID>& ids) = 0;
  // Arguments in the order written in the script; a put passes the new value as the only argument.
  virtual HRESULT Invoke(TDispID id, TInvokeKind kind, std::vector<Variant>& args, Variant* result, TExcepInfo* excepInfo) = 0;
};

} // namespace Orvel
