#pragma once
// How actions run external programs: one IProcess object per run. The caller sets the program,
// its parameters and the run's options, calls Execute once, and reads the exit code and how the
// run ended. Output reaches an IStdIOCallback in small batches of lines, or a string list.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Core/Process/Orvel.Core.Process.ErrorDialogMonitor.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "Core/Utils/Orvel.Core.Utils.TextEncoding.h"

namespace Orvel {

class TEvent;

// Exit codes with a fixed meaning.
constexpr uint32_t STILL_ACTIVE_EXIT_CODE = 259;   // a program not waited for, or still running
constexpr uint32_t KILLED_EXIT_CODE = 1001;        // ended by a terminate request or a time-out
constexpr uint32_t DIALOG_KILLED_EXIT_CODE = 995;  // ended by the error-dialog monitor
constexpr uint32_t CANCELLED_EXIT_CODE = 999;      // a cancelled RunProcess

ORVEL_ENUM(TKWExecuteThreadPriority, tpNormal, tpAboveNormal, tpBelowNormal, tpIdle)

struct IProcess;

// Receives a program's redirected output: several lines joined with CR LF. Calls come on the
// thread that runs Execute, while it waits for the program, never two at once.
struct IStdIOCallback : virtual IInterface {
  ORVEL_INTERFACE(IStdIOCallback);
  ~IStdIOCallback() override;
  // Every implementation answers false; the process object does not ask.
  virtual bool RequiresSync() = 0;
  virtual void OnStdOutData(const std::shared_ptr<IProcess>& process, const std::string& text) = 0;
  virtual void OnStdErrData(const std::shared_ptr<IProcess>& process, const std::string& text) = 0;
};

struct IProcess : virtual IInterface {
  ORVEL_INTERFACE(IProcess);
  ~IProcess() override;
  virtual std::string GetExecutable() const = 0;
  // The exit code of the last run, or the system error code when starting failed.
  virtual uint32_t GetLastReturn() const = 0;
  virtual std::string GetLastErrorMessage() const = 0;
  // One pair of matching surrounding quotes is removed.
  virtual void SetExecutable(const std::string& value) = 0;
  virtual std::string GetStartDir() const = 0;
  virtual void SetStartDir(const std::string& value) = 0;
  virtual std::string GetParams() const = 0;
  virtual void SetParams(const std::string& value) = 0;
  virtual bool GetRedirectStdOut() const = 0;
  virtual void SetRedirectStdOut(bool value) = 0;
  virtual bool GetRedirectStdIn() const = 0;
  virtual void SetRedirectStdIn(bool value) = 0;
  virtual bool GetRedirectStdErr() const = 0;
  virtual void SetRedirectStdErr(bool value) = 0;
  virtual int32_t GetRefCount() const = 0;
  virtual bool GetHideWindow() const = 0;
  virtual void SetHideWindow(bool value) = 0;
  // Milliseconds; 0 waits without limit.
  virtual uint32_t GetTimeout() const = 0;
  virtual void SetTimeout(uint32_t value) = 0;
  virtual uint32_t GetTerminateReturnCode() const = 0;
  virtual void SetTerminateReturnCode(uint32_t value) = 0;
  virtual bool GetTimedOut() const = 0;
  virtual bool GetWaitForCompletion() const = 0;
  virtual void SetWaitForCompletion(bool value) = 0;
  virtual bool GetTerminateOnTimeout() const = 0;
  virtual void SetTerminateOnTimeout(bool value) = 0;
  virtual std::shared_ptr<IStdIOCallback> GetCallBack() const = 0;
  virtual void SetCallBack(std::shared_ptr<IStdIOCallback> value) = 0;
  // The caller owns the event; signalling it ends the program.
  virtual void SetTerminateEvent(TEvent* value) = 0;
  virtual TEvent* GetTerminateEvent() const = 0;
  virtual std::shared_ptr<TObject> GetImplementation() = 0;
  virtual uint32_t Execute() = 0;
  // Collects every output line, stdout and stderr in arrival order, into the caller's list.
  virtual uint32_t Execute(TStringList& output) = 0;
  virtual bool WriteString(const std::string& value) = 0;
  virtual bool WriteLn(const std::string& value) = 0;
  // Ends the program and its direct children.
  virtual void Terminate() = 0;
  virtual std::string GetInputFile() const = 0;
  virtual void SetInputFile(const std::string& value) = 0;
  virtual uint32_t GetProcessID() const = 0;
  virtual TTextEncoding GetEncoding() const = 0;
  virtual void SetEncoding(const TTextEncoding& value) = 0;
  virtual TKWExecuteThreadPriority GetThreadPriority() const = 0;
  virtual void SetThreadPriority(TKWExecuteThreadPriority value) = 0;
  // A bit mask of processors; 0 leaves the program's affinity unchanged.
  virtual uint32_t GetProcessorAffinity() const = 0;
  virtual void SetProcessorAffinity(uint32_t value) = 0;
  // NAME=value lines applied to the inherited environment.
  virtual TStringList& GetEnvironmentVariables() = 0;
  virtual bool GetImpersonateUser() const = 0;
  virtual std::string GetImpersonateUserName() const = 0;
  virtual std::string GetImpersonateUserPassword() const = 0;
  virtual bool GetImpersonateUserNetCredsOnly() const = 0;
  virtual void SetImpersonateUser(bool value) = 0;
  // "domain\user" is stored as "user@domain".
  virtual void SetImpersonateUserName(const std::string& value) = 0;
  virtual void SetImpersonateUserPassword(const std::string& value) = 0;
  virtual void SetImpersonateUserNetCredsOnly(bool value) = 0;
  virtual bool GetUseDialogMonitor() const = 0;
  virtual void SetUseDialogMonitor(bool value) = 0;
  virtual std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const = 0;
};

class TProcess {
public:
  // A new process object from the service container.
  static std::shared_ptr<IProcess> NewProcess();
};

} // namespace Orvel
