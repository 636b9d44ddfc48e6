/*
 * Lets running instances of one user send each other close and reload requests through Unix domain
 * sockets. A listener binds its own socket file in a common folder; a sender walks that folder,
 * connects to the sockets and writes one text message, ended by closing the connection. The
 * listener's thread decodes it and calls the handler on that same thread, so a handler must
 * synchronise its access to data of other threads. The close check decides whether a message
 * concerns a given file.
 */
#include "Core/Orvel.Core.IPC.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "Core/Utils/Orvel.Core.Platform.Environment.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.h"

namespace Orvel {

namespace fs = std::filesystem;

const uint32_t WM_KWCLOSENICELY = 0xC101;
const uint32_t WM_KWFORCECLOSE = 0xC102;
const uint32_t WM_KWRELOADPACKAGES = 0xC103;

const char* RegisteredMessageName(uint32_t msg) {
  if (msg == WM_KWCLOSENICELY) return "Kilnworth8 Quiet Close Message";
  if (msg == WM_KWFORCECLOSE) return "Kilnworth8 Force Close Message";
  if (msg == WM_KWRELOADPACKAGES) return "Kilnworth8 Reload Packages Message";
  return "";
}

// Normalises the text alone, so the file need not exist and links are not followed: "/a/b/../c"
// becomes "/a/c". If no absolute path can be formed, the name comes back unchanged.
std::string KWFullPath(const std::string& fileName) {
  std::error_code ec;
  auto p = fs::absolute(fs::path(fileName), ec).lexically_normal();
  return ec ? fileName : p.string();
}

uint32_t KWPathHash(const std::string& fileName) { return ElfHash(LowerCase(KWFullPath(fileName))); }

// Hashes UTF-16 units: "ab" gives (0x61 << 4) + 0x62 = 0x672. The top four bits are folded into
// bits 4 to 7 and then cleared, so the result stays below 0x10000000. Sender and receiver must
// calculate it alike.
uint32_t ElfHash(const std::string& text) {
  std::u16string units = Utf8ToUtf16(text);
  uint32_t h = 0;
  for (char16_t c : units) {
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g) h ^= g >> 24;
    h &= ~g;
  }
  return h;
}

// Listeners and senders meet only when both arrive at the same folder, so instances with different
// environment values may not hear each other.
std::string InstanceSocketFolder() {
  std::string dir;
  if (!TProcessEnvironment::Get("KW_INSTANCE_DIR", dir) || dir.empty()) {
    std::string runtime;
    if (TProcessEnvironment::Get("XDG_RUNTIME_DIR", runtime) && !runtime.empty()) dir = runtime + "/kilnworth";
    else dir = PerUserTempFolder();
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Only this user may reach the sockets: anyone else could ask an instance to close.
  ::chmod(dir.c_str(), 0700);
  return dir;
}

namespace {

// Each field ends with a newline; a reload request (0xC103) is sent as "49411\n0\n0\n\n".
std::string Encode(const TKWInstanceMessage& m) {
  return std::to_string(m.Msg) + "\n" + std::to_string(m.WParam) + "\n" + std::to_string(m.LParam) + "\n" + m.Path + "\n";
}

bool Decode(const std::string& text, TKWInstanceMessage& m) {
  std::istringstream in(text);
  std::string a, b, c;
  if (!std::getline(in, a) || !std::getline(in, b) || !std::getline(in, c)) return false;
  long long v;
  if (!TryStrToInt64(a, v)) return false;
  m.Msg = static_cast<uint32_t>(v);
  if (!TryStrToInt64(b, v)) return false;
  m.WParam = static_cast<uint64_t>(v);
  if (!TryStrToInt64(c, v)) return false;
  m.LParam = static_cast<uint32_t>(v);
  // A missing path line is no error: Path stays empty and the close check falls back to the hash
  // in LParam.
  std::getline(in, m.Path);
  return true;
}

void Broadcast(const TKWInstanceMessage& m) {
  std::string payload = Encode(m);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(InstanceSocketFolder(), ec)) {
    if (entry.path().extension() != ".sock") continue;
    int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) continue;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = entry.path().string();
    // The path must be shorter than the array, to leave room for the terminating zero that strcpy
    // adds.
    if (path.size() >= sizeof(addr.sun_path)) {
      ::close(s);
      continue;
    }
    std::strcpy(addr.sun_path, path.c_str());
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      (void)!::write(s, payload.data(), payload.size());
    } else if (errno == ECONNREFUSED) {
      ::unlink(path.c_str()); // a socket left behind by an instance that is gone
    }
    ::close(s);
  }
}

} // namespace

void KWSendBroadcastCloseRequest(const std::string& fileName, bool force, uint64_t wParam) {
  Broadcast(TKWInstanceMessage{force ? WM_KWFORCECLOSE : WM_KWCLOSENICELY, wParam, KWPathHash(fileName), KWFullPath(fileName)});
}

TKWCloseMessageType KWCheckForCloseKilnworthRequest(const TKWInstanceMessage& msg, const std::string& fileName, uint64_t ownWParam) {
  if (msg.Msg != WM_KWCLOSENICELY && msg.Msg != WM_KWFORCECLOSE) return TKWCloseMessageType::kwNotCloseMessage;
  if (msg.WParam == ownWParam) return TKWCloseMessageType::kwNotCloseMessage; // our own broadcast
  bool match = msg.Path.empty() ? msg.LParam == KWPathHash(fileName) : SameText(msg.Path, KWFullPath(fileName));
  if (!match) return TKWCloseMessageType::kwNotCloseMessage;
  return msg.Msg == WM_KWFORCECLOSE ? TKWCloseMessageType::kwForceCloseMessage : TKWCloseMessageType::kwCloseNiceMessage;
}

void KWSendReloadPackagesMessage() { Broadcast(TKWInstanceMessage{WM_KWRELOADPACKAGES, 0, 0, ""}); }

// WParam is not compared here, so a sender's own listener reports the request as well.
bool KWMessageIsPackageReloadRequest(const TKWInstanceMessage& msg) { return msg.Msg == WM_KWRELOADPACKAGES; }

TKWInstanceListener::TKWInstanceListener(THandler handler) : FHandler(std::move(handler)) {
  FPath = InstanceSocketFolder() + "/" + std::to_string(getpid()) + "-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".sock";
  FSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (FSocket < 0) RaiseLastOSError(errno);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (FPath.size() >= sizeof(addr.sun_path)) throw Exception("Instance socket path too long: " + FPath);
  std::strcpy(addr.sun_path, FPath.c_str());
  ::unlink(FPath.c_str());
  if (::bind(FSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FSocket, 8) != 0) {
    // Saved first, because close may change errno.
    int err = errno;
    ::close(FSocket);
    RaiseLastOSError(err);
  }
  ::chmod(FPath.c_str(), 0600);
  if (::pipe2(FWake, O_CLOEXEC) != 0) RaiseLastOSError(errno);
  // Started last, since Run uses the socket and the pipe straight away.
  FThread = std::thread([this] { Run(); });
}

// The byte wakes the thread from poll, and the join must come before the descriptors it uses are
// closed. Must not run from the handler, as a thread cannot join itself.
TKWInstanceListener::~TKWInstanceListener() {
  (void)!::write(FWake[1], "x", 1);
  if (FThread.joinable()) FThread.join();
  ::close(FSocket);
  ::close(FWake[0]);
  ::close(FWake[1]);
  ::unlink(FPath.c_str());
}

void TKWInstanceListener::Run() {
  for (;;) {
    pollfd fds[2] = {{FSocket, POLLIN, 0}, {FWake[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Tested before the socket, so shutdown takes precedence over a waiting connection.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int c = ::accept4(FSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // Only peers of the same user are heard.
    ucred cred{};
    socklen_t len = sizeof cred;
    bool trusted = ::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
    std::string text;
    // The size limit is tested before each read, so text holds at most 65535 + 4096 = 69631 bytes.
    char buf[4096];
    ssize_t n;
    while (trusted && text.size() < 65536 && (n = ::read(c, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(c);
    TKWInstanceMessage m;
    if (trusted && Decode(text, m) && FHandler) {
      // An exception leaving the thread function would terminate the process; catching it here
      // keeps the listener running for later messages.
      try {
        FHandler(m);
      } catch (...) {
      }
    }
  }
}

} // namespace Orvel
