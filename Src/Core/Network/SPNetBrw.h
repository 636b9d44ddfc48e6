#pragma once
// The network browser: walks the tree of network resources (networks, domains, servers, shares)
// one level at a time through the network enumerator and keeps what it met as a tree of items.
// Synchronous: Open returns when the whole walk is done.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Network/Orvel.Core.Network.Enumerator.h"
#include "Core/Utils/Orvel.Core.Rtl.Set.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

ORVEL_ENUM(TNetScope, nsConnected, nsGlobal, nsRemembered, nsContext)
ORVEL_ENUM(TNetResourceType, nrAny, nrDisk, nrPrint)
// Domain comes first here, the platform numbers generic 0 and domain 1; the rest keep their codes.
ORVEL_ENUM(TNetDisplay, ndDomain, ndGeneric, ndServer, ndShare, ndFile, ndGroup, ndNetwork, ndRoot, ndShareAdmin,
           ndDirectory, ndTree, ndNDSContainer)
ORVEL_ENUM(TNetUsageFlag, nuConnectable, nuContainer)
using TNetUsage = TSet<TNetUsageFlag>;

class TNetworkItem;

// An ordered list that owns its items.
class TNetworkItems {
public:
  TNetworkItems() = default;
  TNetworkItems(const TNetworkItems&) = delete;
  TNetworkItems& operator=(const TNetworkItems&) = delete;
  ~TNetworkItems();
  // Index outside 0..Count-1 raises EListError.
  TNetworkItem& Items(int index) const;
  // Frees the item in that slot when it is another object, then keeps `item`.
  void SetItem(int index, std::unique_ptr<TNetworkItem> item);
  void Add(std::unique_ptr<TNetworkItem> item);
  void Delete(int index);
  void Clear();
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  void Check(int index) const;
  std::vector<std::unique_ptr<TNetworkItem>> FItems;
};

// One resource of the tree.
class TNetworkItem {
public:
  TNetworkItem();
  ~TNetworkItem();
  TNetScope Scope = nsGlobal;
  TNetResourceType ResourceType = nrAny;
  TNetDisplay Display = ndGeneric;
  TNetUsage Usage;
  std::string LocalName;
  std::string RemoteName;
  std::string Comment;
  std::string Provider;
  TNetworkItems& SubItems() { return *FSubItems; }
  const TNetworkItems& SubItems() const { return *FSubItems; }

private:
  std::unique_ptr<TNetworkItems> FSubItems;
};

class TSPNetworkBrowser;
// Sender, item, and the success flag the handler may change.
using TNetworkItemEvent = std::function<void(TSPNetworkBrowser& sender, TNetworkItem& item, bool& success)>;

class TSPNetworkBrowser {
public:
  // The size of the one buffer each level of the walk enumerates into.
  static constexpr uint32_t kBufferSize = 16384;

  TSPNetworkBrowser();
  virtual ~TSPNetworkBrowser();
  TSPNetworkBrowser(const TSPNetworkBrowser&) = delete;
  TSPNetworkBrowser& operator=(const TSPNetworkBrowser&) = delete;

  TNetworkItems& Items() { return FItems; }
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  // Each setter stores a new value and refreshes; the current value again does nothing.
  bool GetActive() const { return FActive; }
  void SetActive(bool value);
  TNetScope GetScope() const { return FScope; }
  void SetScope(TNetScope value);
  TNetResourceType GetResourceType() const { return FResourceType; }
  void SetResourceType(TNetResourceType value);
  TNetUsage GetUsage() const { return FUsage; }
  void SetUsage(TNetUsage value);
  // Empties Items and, when active, enumerates the whole tree again.
  void Refresh();

  TNetworkItemEvent OnItemError;
  TNetworkItemEvent OnNewItem;

protected:
  virtual void DoItemError(TNetworkItem& item, bool& success);
  virtual void DoNewItem(TNetworkItem& item, bool& success);

private:
  void EnumerateLevel(INetworkEnumerator& enumerator, const TNetResource* parent, TNetworkItems& target);
  void HandleEntry(INetworkEnumerator& enumerator, const TNetResource& entry, TNetworkItems& target);

  TNetworkItems FItems;
  TNetScope FScope = nsGlobal;
  TNetResourceType FResourceType = nrAny;
  TNetUsage FUsage;
  bool FActive = false;
};

} // namespace Orvel
