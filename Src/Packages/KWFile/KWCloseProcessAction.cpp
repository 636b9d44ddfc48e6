/*
 * Parses the expanded process id, opens a descriptor for that process, sends it one request to end
 * and, if a timeout is set, waits and then kills it. The descriptor comes before the first signal
 * because both signals and both waits go through it. Execute also leaves the parsed number in
 * FProcessIDInt, which the description and the ProcessIDInt property read, so they show 0 until a
 * run has parsed an id. Without FTimeout, success means that the request was sent, not that the
 * process has gone.
 */
#include "KWCloseProcessAction.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "KWFileUtils.h"

namespace Orvel {

using namespace KWFileUtils;

namespace {

// Marks text that is not a number and is also the number shown in the error message. Linux process
// ids stay far below it (at most 4194304), so no real id is lost.
constexpr int64_t kInvalidID = 99999999;

// Closes a descriptor when the scope ends.
struct TPidFd {
  // Negative when opening failed, and then nothing is closed. The struct must not be copied, as
  // both copies would close the same descriptor.
  int Fd;
  ~TPidFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

// A pidfd becomes readable when its process ends, so POLLIN here means exit. A timeout and a poll
// error both give false; a timeout of -1 waits without limit.
bool Ended(int pidfd, int timeoutMs) {
  pollfd p{pidfd, POLLIN, 0};
  int n;
  while ((n = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return n > 0;
}

} // namespace

ORVEL_DEFINE_CLASS(TKWCloseProcessAction, b) {
  using C = TKWCloseProcessAction;
  KWActionInfo(b, "Close Process", "Window");
  b.ClassAttr<SerializeAsAttribute>("action.process.close");
  b.Prop("ProcessID", &C::FProcessID);
  b.Prop("ProcessIDInt", &C::GetProcessIDInt).Stored(false);
  b.Prop("Timeout", &C::FTimeout);
  b.Prop("TimeoutLimit", &C::FTimeoutLimit).Default(3);
  b.Prop("SendWMClose", &C::FSendWMClose);
}

TKWCloseProcessAction::~TKWCloseProcessAction() = default;

std::string TKWCloseProcessAction::GetFormattedDescription() const {
  return (FSendWMClose ? "Close Process [ PID:" : "Quit Process [ PID:") + std::to_string(FProcessIDInt) + " ]";
}

bool TKWCloseProcessAction::Execute() {
  std::string text;
  if (!TryExpandExpression("ProcessID", FProcessID, text, true)) return false;
  int64_t id = kInvalidID;
  const char* end = text.data() + text.size();
  // The whole text must be a number. For "12a" from_chars has already stored 12 and stopped at the
  // letter, so id has to be reset; an overflowing number is refused through r.ec.
  if (auto r = std::from_chars(text.data(), end, id); r.ec != std::errc() || r.ptr != end) id = kInvalidID;
  FProcessIDInt = static_cast<uint32_t>(id);
  // 0 and below name no single process (to a signal they mean a group or every process).
  if (id == kInvalidID || id <= 0 || id > INT32_MAX) {
    // Zero and negative ids are shown as entered, so "-5" reports -5, while "abc" and 3000000000
    // both report 99999999.
    SendMessage("Invalid Process ID : " + std::to_string(id == kInvalidID || id > INT32_MAX ? kInvalidID : id),
                TStatusTag::Error);
    return false;
  }
  SendMessage("Closing Process with ID " + std::to_string(id), TStatusTag::Information);
  TPidFd pidfd{static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(id), 0))};
  if (pidfd.Fd < 0) {
    SendMessage("A window handle for the desired process ID could not be found.", TStatusTag::Error);
    return false;
  }
  SendMessage(FSendWMClose ? "Sending main window a WM_CLOSE message" : "Sending main window a WM_QUIT message",
              TStatusTag::Information);
  if (::syscall(SYS_pidfd_send_signal, pidfd.Fd, FSendWMClose ? SIGTERM : SIGINT, nullptr, 0) != 0) {
    SendMessage(ErrorText(errno), TStatusTag::Error);
    return false;
  }
  // The Part's polls (10 per second of the limit, plus one) come to the limit and 100 ms.
  if (FTimeout && !Ended(pidfd.Fd, std::max(0, FTimeoutLimit) * 1000 + 100)) {
    SendMessage("Timed out waiting for process to close. Terminating process.", TStatusTag::Information);
    // ESRCH means the process ended between the timeout and this signal, which is the result
    // wanted.
    if (::syscall(SYS_pidfd_send_signal, pidfd.Fd, SIGKILL, nullptr, 0) != 0 && errno != ESRCH) {
      SendMessage(ErrorText(errno), TStatusTag::Error);
      return false;
    }
    // SIGKILL takes effect asynchronously, so this waits for the actual end before success is
    // reported.
    Ended(pidfd.Fd, -1);
  }
  SendMessage("Success", TStatusTag::Success);
  return true;
}

void TKWCloseProcessAction::GetHiddenProperties(TStringList& list) const {
  TKWAction::GetHiddenProperties(list);
  list.Add("ProcessIDInt");
}

void TKWCloseProcessAction::GetPropertyAlias(TStringList& list) const {
  TKWAction::GetPropertyAlias(list);
  AddLines(list, {"[Close Process]", "ProcessID=Process ID", "Timeout=Timeout", "TimeoutLimit=Timeout Limit",
                  "SendWMClose=Send Close"});
}

void TKWCloseProcessAction::GetPropertyHelp(TStringList& list) const {
  TKWAction::GetPropertyHelp(list);
  AddLines(list, {"ProcessID=The Windows Process ID of the process to send the close process message to",
                  "Timeout=Set to true to close the process if it doesn't quit in a resonable time",
                  "TimeoutLimit=The time to wait before closing the process",
                  "SendWMClose=Set this to send a WM_Close message, otherwise a WM_Quit will be sent"});
}

} // namespace Orvel
