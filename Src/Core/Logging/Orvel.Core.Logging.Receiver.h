#pragma once
// The log receiver: listens on an application object's action message channel through a threaded
// dispatcher of its own and turns each engine message into one write of the log archive, so the
// log is written on the receiver's thread, in posting order, behind the engine.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Core/Logging/Orvel.Core.Logging.Interfaces.h"
#include "Core/Messaging/Orvel.Core.Messaging.Messages.h"
#include "Core/Messaging/Orvel.Core.Messaging.h"
#include "Core/Contracts/Orvel.Core.Interfaces.h"

namespace Orvel {

class TKWLogReceiver : public TMessageHandlerTable,
                       public virtual IKWLogReceiver,
                       public std::enable_shared_from_this<TKWLogReceiver> {
public:
  TKWLogReceiver();
  ~TKWLogReceiver() override;
  // Subscribes to the application object's action channel (second construction phase).
  void Init(const std::shared_ptr<IKWApplicationInstance>& app);

  void SetArchive(const std::shared_ptr<IKWLogArchive>& value) override;
  std::shared_ptr<IKWLogArchive> GetArchive() const override;
  bool GetFinished() const override { return FFinished.load(); }
  void WaitForExportReady(const std::string& ASourceID) override;
  void DispatchMessage(const IMessage& message) override;

private:
  void OnBuildStart(const TCoreBuildStartMessage& m);
  void OnBuildEnd(const TCoreBuildEndMessage& m);
  void OnExportLog(const TCoreBuildExportLogMessage& m);
  // The common shape: skipped when this build is not written; database failures go to the
  // archive's recovery, and with catchAll every failure does (the "end" events).
  template <class F>
  void Write(bool catchAll, F&& f);
  void Recover(const std::exception& e);

  mutable std::mutex FArchiveLock;
  std::shared_ptr<IKWLogArchive> FArchive;
  std::shared_ptr<IMessageDispatcher> FMessageDispatcher;
  // The dispatcher's delivery thread, where the last reference may go when the owner let go of
  // the receiver while a message was being written.
  std::atomic<std::thread::id> FDeliveryThread{};
  std::weak_ptr<IKWApplicationInstance> FAppInstance;
  std::atomic<bool> FFinished{true};
  std::recursive_mutex FLock;
  std::atomic<bool> FWriteToLogFile{true};
  std::mutex FExportLock;
  std::condition_variable FExportChanged;
  std::vector<std::string> FExportFlaggedFor;
};

// Makes the receiver of an application object.
std::shared_ptr<IKWLogReceiver> NewLogReceiver(const std::shared_ptr<IKWApplicationInstance>& app);

} // namespace Orvel
