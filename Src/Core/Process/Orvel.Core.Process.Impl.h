#pragma once
// TKWProcess, the IProcess of the engine. The program starts from an argument vector: the
// parameter text is split by the rules Windows programs parse their command line with, never
// handed to a shell. The waiting thread polls the program's pidfd, the terminate event and the
// output pipes together, so output is read, cut into lines and handed on in batches on that
// thread, with no reader threads to start and wake for each run.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Platform/Orvel.Core.Platform.Process.h"
#include "Core/Process/Orvel.Core.Process.Environment.h"
#include "Core/Process/Orvel.Core.Process.Interfaces.h"
#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "Core/Utils/Orvel.Core.Classes.WeakReference.h"

namespace Orvel {

class TKWProcess : public TWeakReferencedObject, public virtual IProcess {
public:
  TKWProcess();
  ~TKWProcess() override;

  std::string GetExecutable() const override { return FExecutable; }
  uint32_t GetLastReturn() const override { return FLastReturn; }
  std::string GetLastErrorMessage() const override;
  void SetExecutable(const std::string& value) override;
  std::string GetStartDir() const override { return FStartDir; }
  void SetStartDir(const std::string& value) override { FStartDir = value; }
  std::string GetParams() const override { return FParams; }
  void SetParams(const std::string& value) override { FParams = value; }
  bool GetRedirectStdOut() const override { return FRedirectStdOut; }
  void SetRedirectStdOut(bool value) override { FRedirectStdOut = value; }
  bool GetRedirectStdIn() const override { return FRedirectStdIn; }
  void SetRedirectStdIn(bool value) override { FRedirectStdIn = value; }
  bool GetRedirectStdErr() const override { return FRedirectStdErr; }
  void SetRedirectStdErr(bool value) override { FRedirectStdErr = value; }
  int32_t GetRefCount() const override { return TWeakReferencedObject::GetRefCount(); }
  bool GetHideWindow() const override { return FHideWindow; }
  void SetHideWindow(bool value) override { FHideWindow = value; }
  uint32_t GetTimeout() const override { return FTimeout; }
  void SetTimeout(uint32_t value) override { FTimeout = value; }
  uint32_t GetTerminateReturnCode() const override { return FTerminateReturnCode; }
  void SetTerminateReturnCode(uint32_t value) override { FTerminateReturnCode = value; }
  bool GetTimedOut() const override { return FTimedOut; }
  bool GetWaitForCompletion() const override { return FWaitForCompletion; }
  void SetWaitForCompletion(bool value) override { FWaitForCompletion = value; }
  bool GetTerminateOnTimeout() const override { return FTerminateOnTimeout; }
  void SetTerminateOnTimeout(bool value) override { FTerminateOnTimeout = value; }
  std::shared_ptr<IStdIOCallback> GetCallBack() const override;
  void SetCallBack(std::shared_ptr<IStdIOCallback> value) override;
  void SetTerminateEvent(TEvent* value) override { FTerminateEvent = value; }
  TEvent* GetTerminateEvent() const override { return FTerminateEvent; }
  std::shared_ptr<TObject> GetImplementation() override { return SharedAs<TObject>(); }
  uint32_t Execute() override;
  uint32_t Execute(TStringList& output) override;
  bool WriteString(const std::string& value) override;
  bool WriteLn(const std::string& value) override;
  void Terminate() override;
  std::string GetInputFile() const override { return FInputFile; }
  void SetInputFile(const std::string& value) override { FInputFile = value; }
  uint32_t GetProcessID() const override { return FProcessID.load(); }
  TTextEncoding GetEncoding() const override { return FEncoding; }
  void SetEncoding(const TTextEncoding& value) override { FEncoding = value; }
  TKWExecuteThreadPriority GetThreadPriority() const override { return FThreadPriority; }
  void SetThreadPriority(TKWExecuteThreadPriority value) override { FThreadPriority = value; }
  uint32_t GetProcessorAffinity() const override { return FProcessorAffinity; }
  void SetProcessorAffinity(uint32_t value) override { FProcessorAffinity = value; }
  TStringList& GetEnvironmentVariables() override { return FEnvironmentVariables; }
  bool GetImpersonateUser() const override { return FImpersonateUser; }
  std::string GetImpersonateUserName() const override { return FImpersonateUserName; }
  std::string GetImpersonateUserPassword() const override { return FImpersonateUserPassword; }
  bool GetImpersonateUserNetCredsOnly() const override { return FImpersonateUserNetCredsOnly; }
  void SetImpersonateUser(bool value) override { FImpersonateUser = value; }
  void SetImpersonateUserName(const std::string& value) override;
  void SetImpersonateUserPassword(const std::string& value) override { FImpersonateUserPassword = value; }
  void SetImpersonateUserNetCredsOnly(bool value) override { FImpersonateUserNetCredsOnly = value; }
  bool GetUseDialogMonitor() const override { return FUseDialogMonitor; }
  void SetUseDialogMonitor(bool value) override { FUseDialogMonitor = value; }
  std::shared_ptr<IKWDialogMonitor> GetErrorDialogMonitor() const override;

  // Ends the readers and the writer, hands over what they still hold and closes the pipes.
  void RedirectedProcessTerminated();
  bool RequiresSync() const { return false; }
  // The command line as the program sees it: the program (quoted when it holds a blank), a
  // blank and the parameters.
  std::string CommandLine() const;

private:
  uint32_t PlainRun();
  uint32_t RedirectedRun();
  void SetUpRedirection();
  void StartProgram(bool redirected);
  uint32_t WaitForProgram();
  void Kill();
  void HandleLine(const std::string& line, bool stdErr);
  void Deliver(bool stdErr); // under FOutputLock
  void ReleaseChild();

  std::string FExecutable;
  TStringList FEnvironmentVariables;
  std::shared_ptr<IEnvironmentBlock> FEnvironmentBlock;
  uint32_t FLastReturn = 0;
  std::string FStartDir;
  std::string FParams;
  bool FHideWindow = true;
  bool FRedirectStdErr = true;
  bool FRedirectStdIn = false;
  bool FRedirectStdOut = true;
  std::unique_ptr<TKWPipe> FStdOutPipe, FStdErrPipe, FStdInPipe;
  std::unique_ptr<TKWLineReader> FStdOutLines, FStdErrLines;
  std::unique_ptr<TKWPipeWriter> FPipeWriterThread;
  TStringList* FOutput = nullptr;
  std::atomic<bool> FRunning{false};
  std::shared_ptr<IStdIOCallback> FCallBack;
  TChildProcess FChild;
  uint32_t FTimeout = 0;
  bool FWaitForCompletion = true;
  bool FTerminateOnTimeout = true;
  std::atomic<uint32_t> FTerminateReturnCode{CANCELLED_EXIT_CODE};
  bool FTimedOut = false;
  bool FCallBackIsSelf = false;
  TEvent* FTerminateEvent = nullptr;
  std::vector<std::string> FStdOutCache, FStdErrCache;
  int64_t FLastStdOut = 0, FLastStdErr = 0;
  std::string FInputFile;
  int FInputFd = -1;
  uint32_t FProcessorAffinity = 0;
  TKWExecuteThreadPriority FThreadPriority = tpNormal;
  bool FImpersonateUser = false;
  std::string FImpersonateUserName;
  std::string FImpersonateUserPassword;
  bool FImpersonateUserNetCredsOnly = false;
  bool FUseDialogMonitor = false;
  std::shared_ptr<IKWDialogMonitor> FErrorDialogMonitor;
  mutable std::mutex FOutputLock;
  TTextEncoding FEncoding;
  std::atomic<uint32_t> FProcessID{0};
  // Guards the child against a terminate request from another thread while the run ends.
  mutable std::mutex FProcessLock;
  bool FKilled = false;
  std::mutex FWriterLock;
};

} // namespace Orvel

namespace Orvel::Process::Impl {

// Registers TKWProcess as IProcess, a new object per resolution.
void RegisterTypes();

} // namespace Orvel::Process::Impl
