/*
 * Registers one handler per engine message in the constructor, and Init connects the dispatcher
 * that feeds them. Most handlers go through Write, which takes the lock, picks up the current
 * archive and sorts out failures. A build's start decides whether that build is written, and Write
 * and the build's end go by that decision until the next start. Export messages skip the archive:
 * they leave a flag that a thread blocked in WaitForExportReady takes.
 */
#include "Core/Logging/Orvel.Core.Logging.Receiver.h"

#include <algorithm>
#include <thread>

namespace Orvel {

TKWLogReceiver::TKWLogReceiver() {
  // DispatchMessage only notes its thread before routing: a record without a handler need not
  // reach this thread at all.
  DeliverOnlyHandled();
  On<TCoreBuildStartMessage>([this](const TCoreBuildStartMessage& m) { OnBuildStart(m); });
  On<TCoreBuildEndMessage>([this](const TCoreBuildEndMessage& m) { OnBuildEnd(m); });
  On<TCoreBuildExportLogMessage>([this](const TCoreBuildExportLogMessage& m) { OnExportLog(m); });
  On<TCoreBuildSetLogTitleMessage>([this](const TCoreBuildSetLogTitleMessage& m) {
    Write(false, [&](IKWLogArchive& a) { a.Receiver_SetLogTitle(m.LogTitle); });
  });
  On<TCoreActionListStartMessage>([this](const TCoreActionListStartMessage& m) {
    Write(false, [&](IKWLogArchive& a) {
      a.Receiver_StartActionList(m.TargetCurrentID, m.ParentActionID, m.ActionListName, m.ActionListInstance,
                                 m.ParentActionInstance, m.MessageDateTime);
    });
  });
  On<TCoreActionListEndMessage>([this](const TCoreActionListEndMessage& m) {
    Write(true, [&](IKWLogArchive& a) {
      a.Receiver_EndActionList(m.TargetCurrentID, m.ActionListInstance, m.MessageDateTime, m.ActionListResult);
    });
  });
  On<TCoreTargetStatusMessage>([this](const TCoreTargetStatusMessage& m) {
    Write(false, [&](IKWLogArchive& a) {
      a.Receiver_LogTargetMessage(m.ParentTargetID, m.ParentTargetInstance, m.Status, m.MessageText);
    });
  });
  On<TCoreActionStartMessage>([this](const TCoreActionStartMessage& m) {
    Write(false, [&](IKWLogArchive& a) {
      a.Receiver_StartAction(m.ActionID, m.OriginalActionID, m.ParentActionID, m.TargetCurrentID, m.ActionName,
                             m.ActionClassName, m.ActionLogTitle, m.ActionInstance, m.ParentActionInstance,
                             m.TargetInstance, m.ActionStatus, m.MessageDateTime, m.ActionHidden);
    });
  });
  On<TCoreActionEndMessage>([this](const TCoreActionEndMessage& m) {
    Write(true, [&](IKWLogArchive& a) {
      a.Receiver_EndAction(m.ActionID, m.TargetCurrentID, m.ActionInstance, m.ActionListInstance, m.ActionResult,
                           m.ActionStatus, m.MessageDateTime, false);
    });
  });
  On<TCoreActionStatusMessage>([this](const TCoreActionStatusMessage& m) {
    Write(false, [&](IKWLogArchive& a) {
      a.Receiver_LogMessage(m.ActionID, m.ActionInstance, m.MessageText, m.Status, m.MessageDateTime);
    });
  });
  On<TCoreActionSetLogTitleMessage>([this](const TCoreActionSetLogTitleMessage& m) {
    Write(false, [&](IKWLogArchive& a) { a.Receiver_SetActionLogTitle(m.ActionID, m.ActionInstance, m.LogTitle); });
  });
  On<TCoreActionStartMessageGroupMessage>([this](const TCoreActionStartMessageGroupMessage& m) {
    Write(false, [&](IKWLogArchive& a) {
      a.Receiver_StartMessageGroup(m.ActionID, m.ActionInstance, m.MessageGroupName, m.MessageGroupType, m.Status);
    });
  });
  On<TCoreActionEndMessageGroupMessage>([this](const TCoreActionEndMessageGroupMessage& m) {
    Write(true, [&](IKWLogArchive& a) { a.Receiver_EndMessageGroup(m.ActionID, m.ActionInstance, m.Status); });
  });
  On<TCoreActionChildrenDoneMessage>([this](const TCoreActionChildrenDoneMessage& m) {
    Write(true, [&](IKWLogArchive& a) {
      a.Receiver_ActionChildrenDone(m.TargetCurrentID, m.ActionListInstance, m.ActionID, m.ActionInstance,
                                    m.HasChildErrors);
    });
  });
}

// Must run on an object already held by a shared_ptr, because shared_from_this throws otherwise;
// the constructor therefore cannot do this. The channel is set last, when the target is in place
// and the dispatcher enabled.
void TKWLogReceiver::Init(const std::shared_ptr<IKWApplicationInstance>& app) {
  FAppInstance = app;
  FMessageDispatcher = TMessageDispatcherFactory::CreateDispatcher();
  FMessageDispatcher->SetTarget(std::static_pointer_cast<IMessageTarget>(shared_from_this()));
  FMessageDispatcher->SetEnabled(true);
  if (app) FMessageDispatcher->SetChannel(app->GetActionMessageChannel());
}

void TKWLogReceiver::DispatchMessage(const IMessage& message) {
  // Stored before routing, so the destructor finds the right thread even when a handler's end
  // drops the last reference. Until the first message the default id matches no running thread.
  FDeliveryThread.store(std::this_thread::get_id());
  TMessageHandlerTable::DispatchMessage(message);
}

TKWLogReceiver::~TKWLogReceiver() {
  if (FMessageDispatcher) {
    FMessageDispatcher->SetEnabled(false);
    FMessageDispatcher->SetTarget(nullptr);
    FMessageDispatcher->SetChannel(nullptr);
    if (FDeliveryThread.load() == std::this_thread::get_id()) {
      // Released on the dispatcher's own thread: that thread still runs the dispatcher's loop, so
      // another thread ends it.
      std::thread([d = std::move(FMessageDispatcher)]() mutable { d.reset(); }).detach();
    }
    // On the delivery thread the move above has emptied this pointer and the reset does nothing;
    // on any other thread it lets go of the dispatcher here.
    FMessageDispatcher.reset();
  }
  // A handler still running holds the lock; wait for it to leave.
  std::lock_guard<std::recursive_mutex> g(FLock);
}

void TKWLogReceiver::SetArchive(const std::shared_ptr<IKWLogArchive>& value) {
  // A lock apart from FLock, so swapping the archive does not wait for a write in progress. Such a
  // write holds its own shared_ptr, which keeps the old archive alive until its call returns.
  std::lock_guard<std::mutex> g(FArchiveLock);
  FArchive = value;
}

std::shared_ptr<IKWLogArchive> TKWLogReceiver::GetArchive() const {
  std::lock_guard<std::mutex> g(FArchiveLock);
  return FArchive;
}

void TKWLogReceiver::Recover(const std::exception& e) {
  if (auto archive = GetArchive()) archive->RecoverFromBrokenLogFile(e);
}

template <class F>
void TKWLogReceiver::Write(bool catchAll, F&& f) {
  if (!FWriteToLogFile.load()) return;
  std::lock_guard<std::recursive_mutex> g(FLock);
  auto archive = GetArchive();
  if (!archive) return;
  try {
    f(*archive);
  } catch (const ELogDatabaseError& e) {
    // This clause must come before the wider one: behind it, a database failure with catchAll
    // false would be rethrown instead of recovered.
    Recover(e);
  } catch (const std::exception& e) {
    // For example, a std::runtime_error from Receiver_StartAction (false) goes on to the caller of
    // DispatchMessage, while the same error from Receiver_EndAction (true) ends in Recover.
    if (!catchAll) throw;
    Recover(e);
  }
}

void TKWLogReceiver::OnBuildStart(const TCoreBuildStartMessage& m) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  // Cleared before the early returns, so GetFinished reports a running build even when nothing of
  // it is written.
  FFinished.store(false);
  auto app = FAppInstance.lock();
  // Without a live application object the build is written: the inner test is false, so the flag
  // becomes true.
  FWriteToLogFile.store(!(app && app->GetDisableSaveLogtoArchive()));
  if (!FWriteToLogFile.load()) return;
  auto archive = GetArchive();
  if (!archive) return;
  try {
    archive->Receiver_StartBuild(m.ProjectFile, m.MessageDateTime, m.IsRestart, m.ServerProjectID, m.IsAutoStart,
                                 m.StartedBy);
  } catch (const ELogDatabaseError& e) {
    Recover(e);
  }
}

void TKWLogReceiver::OnBuildEnd(const TCoreBuildEndMessage& m) {
  std::lock_guard<std::recursive_mutex> g(FLock);
  // Runs on every way out, including the early returns and an exception passing through. Declared
  // after the lock guard, it is destroyed first, so FLock is still held while the build is marked
  // finished.
  struct TDone {
    TKWLogReceiver& r;
    ~TDone() {
      {
        std::lock_guard<std::mutex> e(r.FExportLock);
        r.FExportFlaggedFor.clear();
      }
      // Set after the flags are cleared, so the finished state is not visible while this build's
      // old flags are still there.
      r.FFinished.store(true);
    }
  } done{*this};
  if (!FWriteToLogFile.load()) return;
  auto archive = GetArchive();
  if (!archive) return;
  try {
    archive->Receiver_EndBuild(m.BuildResult, m.MessageDateTime, m.BuildStopped, m.ErrorActionID, m.ErrorActionInstance);
  } catch (const ELogDatabaseError& e) {
    Recover(e);
  }
}

void TKWLogReceiver::OnExportLog(const TCoreBuildExportLogMessage& m) {
  if (m.CallingActionID.empty()) return;
  {
    std::lock_guard<std::mutex> g(FExportLock);
    // One entry per message: two messages with the same ID leave two entries, and each wait takes
    // one. This happens whether or not the build is written.
    FExportFlaggedFor.push_back(m.CallingActionID);
  }
  // Waiters for different IDs share this condition, so waking just one could pick a thread whose
  // ID is not flagged and leave the right one asleep.
  FExportChanged.notify_all();
}

// Blocks until the ID is flagged; a flag set before the call is found at once. Not for the
// delivery thread, which has to run OnExportLog to set the flag.
void TKWLogReceiver::WaitForExportReady(const std::string& ASourceID) {
  std::unique_lock<std::mutex> g(FExportLock);
  FExportChanged.wait(g, [&] {
    return std::find(FExportFlaggedFor.begin(), FExportFlaggedFor.end(), ASourceID) != FExportFlaggedFor.end();
  });
  // The lock has been held since the predicate found the ID, so find cannot return end here. Only
  // the first match goes; a duplicate stays for another wait.
  FExportFlaggedFor.erase(std::find(FExportFlaggedFor.begin(), FExportFlaggedFor.end(), ASourceID));
}

std::shared_ptr<IKWLogReceiver> NewLogReceiver(const std::shared_ptr<IKWApplicationInstance>& app) {
  auto receiver = std::make_shared<TKWLogReceiver>();
  receiver->Init(app);
  return receiver;
}

} // namespace Orvel
