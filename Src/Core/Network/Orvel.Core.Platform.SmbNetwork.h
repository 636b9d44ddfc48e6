#pragma once
// The network enumerator over SMB (libsmbclient, opened on the first use of a context, so that a
// process that never browses does not load it): workgroups, the servers of a workgroup and the
// shares of a server, as the networking enumeration's domains, servers and shares. Listing
// workgroups and their servers needs the network's browse service (NetBIOS broadcasts); where
// there is none, a fixed list of servers stands in for one workgroup.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Core/Network/Orvel.Core.Network.Enumerator.h"

namespace Orvel {

struct TSmbNetworkOptions {
  // The port every connection uses; 0 is the client library's choice.
  uint16_t Port = 0;
  // Servers (host names or addresses) listed as the one workgroup `Workgroup` instead of asking
  // the browse service.
  std::vector<std::string> Servers;
  std::string Workgroup = "WORKGROUP";
  // How long a connection may take, in milliseconds.
  int TimeoutMs = 5000;
  // The client library opened on first use; empty: the one the build was made against.
  std::string Library;
};

class TSmbNetworkEnumerator : public virtual INetworkEnumerator {
public:
  static constexpr const char* kProvider = "SMB Network";

  explicit TSmbNetworkEnumerator(TSmbNetworkOptions options = {});
  ~TSmbNetworkEnumerator() override;
  uint32_t OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                    std::shared_ptr<INetEnumeration>& enumeration) override;
  bool HasServerQuery() override;
  // Reaches the server's share list: NO_ERROR with its name and the comment the browse list gave
  // it (no version, no type bits), ERROR_BAD_NETPATH when nothing answers there.
  uint32_t NetServerGetInfo(const std::string& serverName, TServerInfo101& info) override;
  // Why no context could be made (the library not loaded, or the client refusing); empty while
  // none has failed.
  std::string Failure();

private:
  struct TContext;
  // The entries of one directory of the smb:// tree; a result other than NO_ERROR on failure.
  uint32_t ListUrl(const std::string& url, std::vector<TNetResource>& entries, const std::string& server);
  bool EnsureContext();

  TSmbNetworkOptions FOptions;
  std::mutex FLock;
  std::unique_ptr<TContext> FContext;
  bool FContextFailed = false;
  std::string FFailure;
  // Server comments the browse lists gave, by upper-cased name.
  std::map<std::string, std::string> FServerComments;
};

} // namespace Orvel
