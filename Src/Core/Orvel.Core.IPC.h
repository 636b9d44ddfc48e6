#pragma once
// Messages by which running instances ask each other to close (quietly or by force) or to reload
// their packages. Each instance listens on a Unix socket of its own in a per-user 0700 folder;
// a broadcast connects to every socket there. A close request carries the project's full path,
// compared without regard to ASCII case, besides the path hash older peers used.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace Orvel {

enum class TKWCloseMessageType { kwNotCloseMessage, kwCloseNiceMessage, kwForceCloseMessage };

// The registered message identifiers ("Kilnworth8 Quiet Close Message", "… Force Close …",
// "… Reload Packages …").
extern const uint32_t WM_KWCLOSENICELY;
extern const uint32_t WM_KWFORCECLOSE;
extern const uint32_t WM_KWRELOADPACKAGES;
const char* RegisteredMessageName(uint32_t msg);

struct TKWInstanceMessage {
  uint32_t Msg = 0;
  uint64_t WParam = 0;
  uint32_t LParam = 0;
  std::string Path; // the full path of the project a close request is about
};

// The ELF (PJW) hash over the UTF-16 code units of a text ('abc' gives 0x6783).
uint32_t ElfHash(const std::string& text);
// The hash of the full, lower-cased path.
uint32_t KWPathHash(const std::string& fileName);
std::string KWFullPath(const std::string& fileName);

// The folder of the instance sockets (KW_INSTANCE_DIR, else $XDG_RUNTIME_DIR/kilnworth, else
// the temporary folder's kilnworth-<uid>), created with mode 0700.
std::string InstanceSocketFolder();

void KWSendBroadcastCloseRequest(const std::string& fileName, bool force, uint64_t wParam);
TKWCloseMessageType KWCheckForCloseKilnworthRequest(const TKWInstanceMessage& msg, const std::string& fileName, uint64_t ownWParam);
void KWSendReloadPackagesMessage();
bool KWMessageIsPackageReloadRequest(const TKWInstanceMessage& msg);

// Receives the messages of other instances on a thread of its own and hands each to the handler.
class TKWInstanceListener {
public:
  using THandler = std::function<void(const TKWInstanceMessage&)>;
  explicit TKWInstanceListener(THandler handler);
  ~TKWInstanceListener();
  TKWInstanceListener(const TKWInstanceListener&) = delete;
  TKWInstanceListener& operator=(const TKWInstanceListener&) = delete;
  const std::string& SocketPath() const { return FPath; }

private:
  void Run();
  THandler FHandler;
  std::string FPath;
  int FSocket = -1;
  int FWake[2] = {-1, -1};
  std::thread FThread;
};

} // namespace Orvel
