#pragma once
// A network for the browser tests: levels of entries by the parent's remote name ("" is the top
// level), server answers by name, and a record of every call the browser makes.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/Network/Orvel.Core.Network.Enumerator.h"

namespace Orvel::Testing {

class TFakeNetwork : public virtual INetworkEnumerator {
public:
  struct TServerAnswer {
    uint32_t Result = NO_ERROR;
    TServerInfo101 Info;
  };
  struct TCall {
    std::string Level;   // the parent's remote name
    uint32_t Count;      // entries asked for
    uint32_t BufferSize; // bytes passed
    uint32_t Returned;   // entries handed back
  };

  // An entry of a level; "\\" names are servers, others domains unless `display` says otherwise.
  static TNetResource Entry(uint32_t display, std::string remote, std::string comment = {}, uint32_t usage = RESOURCEUSAGE_CONTAINER) {
    TNetResource e;
    e.Scope = RESOURCE_GLOBALNET;
    e.DisplayType = display;
    e.Usage = usage;
    e.RemoteName = std::move(remote);
    e.Comment = std::move(comment);
    e.Provider = "Fake Network";
    return e;
  }

  std::map<std::string, std::vector<TNetResource>> Levels;
  // Parents whose level cannot be opened, with the result.
  std::map<std::string, uint32_t> OpenFailures;
  // The most entries one call returns (0: as many as asked for and fit).
  uint32_t EntriesPerCall = 0;
  // A result that ends every level after its first call, instead of ERROR_NO_MORE_ITEMS.
  uint32_t SecondCallResult = 0;
  std::map<std::string, TServerAnswer> Servers;
  bool ServerQuery = true;

  std::vector<std::string> Opened; // parents, in order
  std::vector<std::string> Closed;
  std::vector<TCall> Calls;
  std::vector<std::string> Queried;
  uint32_t LastScope = 0, LastType = 0, LastUsage = 0;

  uint32_t OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                    std::shared_ptr<INetEnumeration>& enumeration) override;
  bool HasServerQuery() override { return ServerQuery; }
  uint32_t NetServerGetInfo(const std::string& serverName, TServerInfo101& info) override {
    Queried.push_back(serverName);
    auto it = Servers.find(serverName);
    if (it == Servers.end()) return ERROR_BAD_NETPATH;
    info = it->second.Info;
    return it->second.Result;
  }
};

// The enumerator's listed level, with every call recorded and an optional failure after the first.
class TFakeLevel : public TListedNetEnumeration {
public:
  TFakeLevel(TFakeNetwork& network, std::string parent, const std::vector<TNetResource>& entries)
      : TListedNetEnumeration(entries, network.EntriesPerCall), FNetwork(network), FParent(std::move(parent)) {}
  uint32_t Enumerate(uint32_t& count, std::vector<TNetResource>& entries, uint32_t& bufferSize) override {
    FNetwork.Calls.push_back({FParent, count, bufferSize, 0});
    if (++FCalls > 1 && FNetwork.SecondCallResult) return FNetwork.SecondCallResult;
    const uint32_t result = TListedNetEnumeration::Enumerate(count, entries, bufferSize);
    if (result == NO_ERROR) FNetwork.Calls.back().Returned = count;
    return result;
  }
  uint32_t Close() override {
    FNetwork.Closed.push_back(FParent);
    return NO_ERROR;
  }

private:
  TFakeNetwork& FNetwork;
  std::string FParent;
  int FCalls = 0;
};

inline uint32_t TFakeNetwork::OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                                       std::shared_ptr<INetEnumeration>& enumeration) {
  LastScope = scope;
  LastType = type;
  LastUsage = usage;
  const std::string key = parent ? parent->RemoteName : "";
  Opened.push_back(key);
  if (auto f = OpenFailures.find(key); f != OpenFailures.end()) return f->second;
  static const std::vector<TNetResource> none;
  auto it = Levels.find(key);
  enumeration = std::make_shared<TFakeLevel>(*this, key, it == Levels.end() ? none : it->second);
  return NO_ERROR;
}

} // namespace Orvel::Testing
