#pragma once
// The CLR host: starts the .NET run time (Mono, opened at run time) once in the process, and
// creates and unloads application domains. ECLRException carries a managed exception to native
// callers: every failed call into managed code raises it.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

struct MonoDomain;

// The run time's result for a call into an unloaded application domain.
constexpr HRESULT COR_E_APPDOMAINUNLOADED = static_cast<HRESULT>(0x80131014u);

enum TCLRRuntimeType { rtWorkstation = 0, rtServer = 1 };

// What a managed exception says, as the run time describes it.
struct TManagedExceptionInfo {
  std::string TypeName, Message, Source, StackTrace, Text, BaseText, BaseStackTrace, FileName;
  // The text form of the exception and its inner ones without their stack traces.
  std::string Summary;
  HRESULT HResult = 0;
};

class ECLRException : public Exception {
public:
  // Message: the exception's text form, followed by its base exception's when that is another.
  explicit ECLRException(const TManagedExceptionInfo& info);
  ~ECLRException() override;
  const char* ClassName() const noexcept override { return "ECLRException"; }
  // The same exception with " " + text appended to the message (nothing when text is empty).
  ECLRException Clone(const std::string& text = {}) const;
  const std::string& StackTrace() const noexcept { return FStackTrace; }
  // The message without the stack traces that the text form holds, for the logs that give
  // StackTrace on a line of its own.
  const std::string& Summary() const noexcept { return FSummary; }
  const std::string& Source() const noexcept { return FSource; }
  const std::string& ToString() const noexcept { return FInfo.Text; }
  const TManagedExceptionInfo& Info() const noexcept { return FInfo; }

private:
  TManagedExceptionInfo FInfo;
  std::string FStackTrace, FSource, FSummary;
};

struct IOVCLRHost : virtual IInterface {
  ORVEL_INTERFACE(IOVCLRHost);
  ~IOVCLRHost() override;
  virtual bool GetIsStarted() = 0;
  // False once the run time was stopped: Mono starts once per process.
  virtual bool GetCanStart() = 0;
  // Starts the run time of that version (handed to Mono as it stands); flavour and flags are
  // only recorded, Mono having one flavour. False when started already or when the run time
  // cannot be loaded.
  virtual bool Start(const std::string& version, TCLRRuntimeType runtimeType, uint32_t startupFlags) = 0;
  virtual void Stop() = 0;
  virtual std::string GetStartedVersion() = 0;
  virtual TCLRRuntimeType GetRuntimeType() = 0;
  virtual uint32_t GetStartupFlags() = 0;
  // "CLR not loaded!" when not started.
  virtual MonoDomain* GetDefaultDomain() = 0;
  // A new domain with that application base; "CLR not loaded!" when not started.
  virtual MonoDomain* CreateDomain(const std::string& name, const std::string& applicationBase) = 0;
  virtual void UnloadDomain(MonoDomain* domain) = 0;
};

// The process-wide CLR host.
std::shared_ptr<IOVCLRHost> CLRHost();

} // namespace Orvel
