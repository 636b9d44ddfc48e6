#pragma once
// The seam between the network browser and the platform: the networking enumeration (open,
// enumerate and close one level of the tree of network resources) and the server-information
// query, with the Windows codes and buffer rules the browser was written against. The process
// uses one enumerator: the one a host or test sets, else the SMB backend.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

constexpr uint32_t RESOURCE_CONNECTED = 1, RESOURCE_GLOBALNET = 2, RESOURCE_REMEMBERED = 3, RESOURCE_CONTEXT = 5;
constexpr uint32_t RESOURCETYPE_ANY = 0, RESOURCETYPE_DISK = 1, RESOURCETYPE_PRINT = 2;
constexpr uint32_t RESOURCEUSAGE_CONNECTABLE = 1, RESOURCEUSAGE_CONTAINER = 2;
constexpr uint32_t RESOURCEDISPLAYTYPE_GENERIC = 0, RESOURCEDISPLAYTYPE_DOMAIN = 1, RESOURCEDISPLAYTYPE_SERVER = 2,
                   RESOURCEDISPLAYTYPE_SHARE = 3, RESOURCEDISPLAYTYPE_SHAREADMIN = 8;

constexpr uint32_t NO_ERROR = 0;
constexpr uint32_t ERROR_ACCESS_DENIED = 5;
constexpr uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr uint32_t ERROR_BAD_NETPATH = 53;
constexpr uint32_t ERROR_MORE_DATA = 234;
constexpr uint32_t ERROR_NO_MORE_ITEMS = 259;
constexpr uint32_t ERROR_NOT_CONTAINER = 1207;
constexpr uint32_t ERROR_NO_NETWORK = 1222;

// One entry of an enumeration (the platform's NETRESOURCE). A string the platform leaves out is empty.
struct TNetResource {
  uint32_t Scope = 0;
  uint32_t Type = RESOURCETYPE_ANY;
  uint32_t DisplayType = RESOURCEDISPLAYTYPE_GENERIC;
  uint32_t Usage = 0;
  std::string LocalName;
  std::string RemoteName;
  std::string Comment;
  std::string Provider;
};

// The bytes an entry takes in an enumeration buffer: the fixed record of a 32-bit program and its
// four strings in UTF-16 with their terminating zeros.
uint32_t NetResourceSize(const TNetResource& entry);

// The answer of the level-101 server query (SERVER_INFO_101).
struct TServerInfo101 {
  uint32_t PlatformId = 0;
  std::string Name;
  uint32_t VersionMajor = 0;
  uint32_t VersionMinor = 0;
  uint32_t Type = 0;
  std::string Comment;
};

// One open enumeration of one level.
struct INetEnumeration : virtual IInterface {
  ORVEL_INTERFACE(INetEnumeration);
  ~INetEnumeration() override;
  // WNetEnumResource: `count` asks for at most that many entries (0xFFFFFFFF: as many as fit)
  // and answers how many `entries` holds; `bufferSize` is what the buffer holds, in bytes, and on
  // ERROR_MORE_DATA answers what the next entry needs. NO_ERROR, ERROR_NO_MORE_ITEMS or a failure.
  virtual uint32_t Enumerate(uint32_t& count, std::vector<TNetResource>& entries, uint32_t& bufferSize) = 0;
  // WNetCloseEnum.
  virtual uint32_t Close() = 0;
};

// A level whose entries are all known when it opens: hands them out in order, as many as the
// caller's count and buffer take (and at most `perCall` a call when that is not 0).
class TListedNetEnumeration : public virtual INetEnumeration {
public:
  explicit TListedNetEnumeration(std::vector<TNetResource> entries, uint32_t perCall = 0);
  ~TListedNetEnumeration() override;
  uint32_t Enumerate(uint32_t& count, std::vector<TNetResource>& entries, uint32_t& bufferSize) override;
  uint32_t Close() override { return NO_ERROR; }

private:
  std::vector<TNetResource> FEntries;
  uint32_t FPerCall;
  size_t FNext = 0;
};

struct INetworkEnumerator : virtual IInterface {
  ORVEL_INTERFACE(INetworkEnumerator);
  ~INetworkEnumerator() override;
  // WNetOpenEnum below `parent` (none: the top level). A result other than NO_ERROR leaves
  // `enumeration` empty.
  virtual uint32_t OpenEnum(uint32_t scope, uint32_t type, uint32_t usage, const TNetResource* parent,
                            std::shared_ptr<INetEnumeration>& enumeration) = 0;
  // Whether the server-information query can be made at all (its library and entry points).
  virtual bool HasServerQuery() = 0;
  // NetServerGetInfo at level 101 for `serverName` as the walk gives it ("\\name").
  virtual uint32_t NetServerGetInfo(const std::string& serverName, TServerInfo101& info) = 0;
};

// The enumerator the browser and the computer list use; none set: the SMB backend.
std::shared_ptr<INetworkEnumerator> GetNetworkEnumerator();
void SetNetworkEnumerator(std::shared_ptr<INetworkEnumerator> enumerator);

} // namespace Orvel
