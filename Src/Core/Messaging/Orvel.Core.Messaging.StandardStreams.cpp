#include "Core/Messaging/Orvel.Core.Messaging.StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Process/Orvel.Core.Process.Pipe.h"
#include "Core/Utils/Orvel.Core.Rtl.CompactMutex.h"
#include "Core/Utils/Orvel.Core.Rtl.MainThread.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

const TCoreActionStartMessage& StartOf(const IMessage& message) {
  return *static_cast<const TCoreActionStartMessage*>(message.MessagePtr());
}

// Puts descriptors 1 to `count` back from their copies in `saved` (one that was not open is
// closed again) and lets go of every copy.
void PutBack(int (&saved)[2], int count) {
  for (int i = 0; i < count; ++i) {
    if (saved[i] >= 0) ::dup2(saved[i], i + 1);
    else ::close(i + 1);
  }
  for (int& fd : saved)
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
}

} // namespace

struct TStandardStreamCapture::TState {
  std::weak_ptr<IMessageChannel> Channel;
  // Set once the capture is made and taken by Finish; shared, so an observer that took it may
  // still sync after that.
  std::shared_ptr<TKWOutputPipes> Pipes;
  // The start records of the actions running, in the order they started; with Pipes under the lock.
  TCompactMutex Lock;
  std::vector<std::shared_ptr<IMessage>> Running;
  // After Finish: what the reader still reads is dropped.
  std::atomic<bool> Done{false};

  std::shared_ptr<TKWOutputPipes> TakePipes(bool keep) {
    std::lock_guard guard(Lock);
    return keep ? Pipes : std::move(Pipes);
  }

  // On the reader's thread, or on the thread that syncs: one line as a message of the running
  // action, else of the build. A post that fails (no memory) loses the line, never the reader.
  void Line(const std::string& line, bool stdErr) noexcept {
    try {
      Post(line, stdErr);
    } catch (const std::exception&) {
    }
  }

  void Post(const std::string& line, bool stdErr) {
    if (Done.load()) return;
    auto channel = Channel.lock();
    if (!channel) return;
    auto queue = channel->GetQueue();
    if (!queue.IsBound()) return;
    const TStatusTag tag = stdErr ? TStatusTag::Error : TStatusTag::Information;
    std::shared_ptr<IMessage> running;
    {
      std::lock_guard guard(Lock);
      // A hidden action does not show in the log: the line goes to the action around it.
      for (auto it = Running.rbegin(); it != Running.rend() && !running; ++it)
        if (!StartOf(**it).ActionHidden) running = *it;
    }
    if (!running) {
      queue.PostMessage(TCoreTargetStatusMessage("", "", "", 0, "", false, tag, line, 0));
      return;
    }
    const auto& start = StartOf(*running);
    queue.PostMessage(TCoreActionStatusMessage(start.ActionID, start.ActionInstance, start.ActionClassName,
                                               start.TargetCurrentID, start.TargetID, start.TargetInstance, tag, line,
                                               false, start.IgnoreErrors));
  }

  // Hands over every line written so far, before the caller goes on. What the process's C streams
  // hold is written out first.
  void Sync() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (auto pipes = TakePipes(true)) pipes->Sync();
  }

  // On the posting thread, before any subscriber has the record.
  void Observe(const std::shared_ptr<IMessage>& message) {
    const void* record = message->MessagePtr();
    const uint32_t id = MessageIdOf(record);
    if (id == TCoreActionStartMessage::kMsgID) {
      const auto& start = *static_cast<const TCoreActionStartMessage*>(record);
      std::lock_guard guard(Lock);
      Forget(start.ActionID, start.ActionInstance);
      Running.push_back(message);
    } else if (id == TCoreActionEndMessage::kMsgID) {
      const auto& end = *static_cast<const TCoreActionEndMessage*>(record);
      // What was written until the action ended is its own. The main thread, which serves the
      // console's dispatcher, never waits for the reader (which may wait for that dispatcher).
      if (!IsMainThread()) Sync();
      // Paused, or ending a pass only: it runs on.
      if (end.ActionStatus == bsBreak || end.ActionStatus == bsRunning) return;
      std::lock_guard guard(Lock);
      Forget(end.ActionID, end.ActionInstance);
    }
  }

  // Under the lock.
  void Forget(const TSharedText& actionID, int32_t instance) {
    for (auto it = Running.rbegin(); it != Running.rend(); ++it) {
      const auto& start = StartOf(**it);
      if (start.ActionInstance == instance && start.ActionID == actionID) {
        Running.erase(std::next(it).base());
        return;
      }
    }
  }
};

namespace {
// The standard error saved by the capture that lives, or -1.
std::atomic<int> gConsoleError{-1};
} // namespace

int TStandardStreamCapture::ConsoleErrorDescriptor() {
  const int saved = gConsoleError.load(std::memory_order_acquire);
  return saved >= 0 ? saved : 2;
}

TStandardStreamCapture::TStandardStreamCapture(const std::shared_ptr<IMessageChannel>& channel)
    : FState(std::make_shared<TState>()) {
  FState->Channel = channel;
  std::weak_ptr<TState> weak = FState;
  auto pipes = std::make_shared<TKWOutputPipes>(TTextEncoding::UTF8, [weak](const std::string& line, bool stdErr) {
    if (auto state = weak.lock()) state->Line(line, stdErr);
  });
  // What the process wrote before goes where it went.
  std::fflush(stdout);
  std::fflush(stderr);
  const int ends[2] = {pipes->StdOutHandle(), pipes->StdErrHandle()};
  for (int i = 0; i < 2; ++i) {
    // -1 for a descriptor that was not open: it is closed again at the end.
    FSaved[i] = ::fcntl(i + 1, F_DUPFD_CLOEXEC, 3);
    if (::dup2(ends[i], i + 1) >= 0) continue;
    const int err = errno;
    PutBack(FSaved, i);
    throw EOSError("Could not redirect the standard output and error : " + SysErrorMessage(err));
  }
  FState->Pipes = std::move(pipes);
  gConsoleError.store(FSaved[1], std::memory_order_release);
  if (channel)
    channel->SetPostObserver(std::make_shared<const TPostObserver>(
        [state = FState](const std::shared_ptr<IMessage>& message) { state->Observe(message); }));
}

TStandardStreamCapture::~TStandardStreamCapture() { Finish(); }

void TStandardStreamCapture::Finish() {
  if (FFinished) return;
  FFinished = true;
  if (auto channel = FState->Channel.lock()) channel->SetPostObserver(nullptr);
  std::fflush(stdout);
  std::fflush(stderr);
  // 1 and 2 are put back first: from then on everything this process wrote to them is in the
  // pipes, and the sync below reads all of it.
  gConsoleError.store(-1, std::memory_order_release);
  PutBack(FSaved, 2);
  if (auto pipes = FState->TakePipes(false)) pipes->Sync();
  FState->Done.store(true);
}

} // namespace Orvel
