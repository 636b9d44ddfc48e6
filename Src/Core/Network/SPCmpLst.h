#pragma once
// The computer list: walks the whole network with a browser and keeps, for every server the walk
// meets, one record filled from the server-information query.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Core/Network/SPNetBrw.h"

namespace Orvel {

ORVEL_ENUM(TServerType, stWorkstation, stServer, stSQLServer, stDomainCtrl, stDomainBakCtrl, stTimeSource, stAFP,
           stNovell, stDomainMember, stPrintQServer, stDialinServer, stUnixServer, stNT, stWFW, stMFPN, stNTServer,
           stPotentialBrowser, stBackupBrowser, stMasterBrowser, stDomainMaster, stOSFServer, stVMSServer, stWindows,
           stDFS, stAlternateXport, stLocalListOnly, stDomainEnum)
using TServerTypes = TSet<TServerType>;

// Bits 0 to 23 are the members of the same ordinal, bits 29 to 31 the last three; 24 to 28 are dropped.
TServerTypes ServerTypesFromBits(uint32_t bits);

struct TServerData {
  std::string Name;
  std::string Comment;
  int32_t VerMajor = 0;
  int32_t VerMinor = 0;
  TServerTypes ServerType;
  bool Connected = false;
};

class TSPComputerList;
using TNewServerEvent = std::function<void(TSPComputerList& sender, const TServerData& serverData, bool& stop)>;

class TSPComputerList {
public:
  TSPComputerList();
  virtual ~TSPComputerList();
  TSPComputerList(const TSPComputerList&) = delete;
  TSPComputerList& operator=(const TSPComputerList&) = delete;

  // Replaces the records with those of a new walk of the whole network.
  void Read();
  // A copy; an index outside 0..Count-1 raises EListError.
  TServerData Items(int index) const;
  int Count() const { return static_cast<int>(FServers.size()); }

  TNewServerEvent OnNewServer;

protected:
  virtual void DoNewServer(const TServerData& serverData, bool& stop);

private:
  void NewItem(TNetworkItem& item, bool& success);

  std::vector<TServerData> FServers;
  bool FStopped = false;
};

// The server-information query for `serverName` as the walk gives it; false when the query
// cannot be made, true with the fallback values when the server does not answer.
bool QueryServerData(const std::string& serverName, TServerData& data);

} // namespace Orvel
