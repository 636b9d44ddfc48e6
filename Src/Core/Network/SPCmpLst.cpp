/*
 * Walks the whole network with a temporary browser and turns the servers it reports into records.
 * Read empties the list and opens the browser, whose new-item event lands in NewItem; that queries
 * the server, offers the record to OnNewServer and only then stores it. FStopped ties the steps
 * together: once the handler sets it, NewItem refuses whatever the browser reports next.
 */
#include "Core/Network/SPCmpLst.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

// The last three members have ordinals 24 to 26, not their bit numbers, so the loop's cast cannot
// reach them. Example: 0x80000003 gives stWorkstation, stServer and stDomainEnum.
TServerTypes ServerTypesFromBits(uint32_t bits) {
  TServerTypes types;
  for (unsigned bit = 0; bit <= 23; ++bit)
    if (bits & (1u << bit)) types.Include(static_cast<TServerType>(bit));
  if (bits & (1u << 29)) types.Include(stAlternateXport);
  if (bits & (1u << 30)) types.Include(stLocalListOnly);
  if (bits & (1u << 31)) types.Include(stDomainEnum);
  return types;
}

bool QueryServerData(const std::string& serverName, TServerData& data) {
  auto enumerator = GetNetworkEnumerator();
  if (!enumerator || !enumerator->HasServerQuery()) return false;
  TServerInfo101 info;
  const uint32_t result = enumerator->NetServerGetInfo(serverName, info);
  if (result == NO_ERROR) {
    data.Name = info.Name;
    data.Comment = info.Comment;
    data.VerMajor = static_cast<int32_t>(info.VersionMajor);
    data.VerMinor = static_cast<int32_t>(info.VersionMinor);
    data.ServerType = ServerTypesFromBits(info.Type);
    data.Connected = true;
  } else {
    // The leading backslashes go, so \\ALPHA is stored as ALPHA; a name of nothing but backslashes
    // becomes empty.
    const size_t first = serverName.find_first_not_of('\\');
    data.Name = first == std::string::npos ? std::string() : serverName.substr(first);
    data.Comment.clear();
    data.VerMajor = data.VerMinor = 0;
    data.ServerType = {};
    // Any error but ERROR_BAD_NETPATH, a refused access for instance, still counts as connected.
    data.Connected = result != ERROR_BAD_NETPATH;
  }
  return true;
}

TSPComputerList::TSPComputerList() = default;
TSPComputerList::~TSPComputerList() = default;

void TSPComputerList::Read() {
  FStopped = false;
  FServers.clear();
  TSPNetworkBrowser browser;
  browser.OnNewItem = [this](TSPNetworkBrowser&, TNetworkItem& item, bool& success) { NewItem(item, success); };
  browser.Open();
}

TServerData TSPComputerList::Items(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FServers[static_cast<size_t>(index)];
}

void TSPComputerList::DoNewServer(const TServerData& serverData, bool& stop) {
  if (OnNewServer) OnNewServer(*this, serverData, stop);
}

void TSPComputerList::NewItem(TNetworkItem& item, bool& success) {
  // Once stopped, the browser drops every further item and descends into none.
  if (FStopped) {
    success = false;
    return;
  }
  // Networks and domains are kept, so the browser descends into them; a server's shares too.
  if (item.Display != ndServer) return;
  TServerData data;
  if (!QueryServerData(item.RemoteName, data)) return;
  // The handler writes straight into FStopped. It runs before the record is stored, so Count does
  // not yet include this server, and a server it stops at is left out.
  DoNewServer(data, FStopped);
  if (!FStopped) FServers.push_back(std::move(data));
}

} // namespace Orvel
