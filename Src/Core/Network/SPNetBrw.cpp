/*
 * Reads the network tree depth first into a tree of owned items. Open and the setters end in
 * Refresh, which empties the tree and, when active, starts EnumerateLevel at the root.
 * EnumerateLevel reads one level in batches and passes each entry to HandleEntry, which converts
 * it, lets the events accept or refuse it, stores it and calls EnumerateLevel again for a
 * container. The helpers at the top translate between the platform's codes and the enumerations
 * here.
 */
#include "Core/Network/SPNetBrw.h"

#include <algorithm>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {

uint32_t ScopeCode(TNetScope scope) {
  switch (scope) {
    case nsConnected: return RESOURCE_CONNECTED;
    case nsRemembered: return RESOURCE_REMEMBERED;
    case nsContext: return RESOURCE_CONTEXT;
    default: return RESOURCE_GLOBALNET;
  }
}

uint32_t TypeCode(TNetResourceType type) {
  return type == nrDisk ? RESOURCETYPE_DISK : type == nrPrint ? RESOURCETYPE_PRINT : RESOURCETYPE_ANY;
}

// Both flags give the two bits combined; an empty set gives 0, which asks for no particular usage.
uint32_t UsageBits(TNetUsage usage) {
  return (usage.Contains(nuConnectable) ? RESOURCEUSAGE_CONNECTABLE : 0) |
         (usage.Contains(nuContainer) ? RESOURCEUSAGE_CONTAINER : 0);
}

TNetScope ScopeOf(uint32_t code) {
  switch (code) {
    case RESOURCE_CONNECTED: return nsConnected;
    case RESOURCE_REMEMBERED: return nsRemembered;
    case RESOURCE_CONTEXT: return nsContext;
    default: return nsGlobal;
  }
}

// Codes 0 and 1 trade places here, and 2 to 11 equal the member's ordinal, so 2 casts to ndServer
// and 11 to ndNDSContainer. A code above 11 has no member and reads as generic, which keeps the
// cast in range.
TNetDisplay DisplayOf(uint32_t code) {
  if (code == RESOURCEDISPLAYTYPE_DOMAIN) return ndDomain;
  if (code == RESOURCEDISPLAYTYPE_GENERIC || code > 11) return ndGeneric;
  return static_cast<TNetDisplay>(code);
}

std::unique_ptr<TNetworkItem> ItemOf(const TNetResource& entry) {
  auto item = std::make_unique<TNetworkItem>();
  item->Scope = ScopeOf(entry.Scope);
  item->ResourceType = entry.Type == RESOURCETYPE_DISK ? nrDisk : entry.Type == RESOURCETYPE_PRINT ? nrPrint : nrAny;
  item->Display = DisplayOf(entry.DisplayType);
  if (entry.Usage & RESOURCEUSAGE_CONNECTABLE) item->Usage.Include(nuConnectable);
  if (entry.Usage & RESOURCEUSAGE_CONTAINER) item->Usage.Include(nuContainer);
  item->LocalName = entry.LocalName;
  item->RemoteName = entry.RemoteName;
  item->Comment = entry.Comment;
  item->Provider = entry.Provider;
  return item;
}

// Comment is not compared: entries that differ only there are one resource.
bool SameResource(const TNetworkItem& a, const TNetworkItem& b) {
  // The strings are compared with regard to case, so names that differ in case alone are two
  // resources.
  return a.Display == b.Display && a.LocalName == b.LocalName && a.RemoteName == b.RemoteName && a.Provider == b.Provider;
}

} // namespace

// ---- TNetworkItems -----------------------------------------------------------------------------

TNetworkItems::~TNetworkItems() { Clear(); }

void TNetworkItems::Check(int index) const {
  if (index < 0 || index >= Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
}

TNetworkItem& TNetworkItems::Items(int index) const {
  Check(index);
  return *FItems[static_cast<size_t>(index)];
}

void TNetworkItems::SetItem(int index, std::unique_ptr<TNetworkItem> item) {
  Check(index);
  auto& slot = FItems[static_cast<size_t>(index)];
  if (slot.get() != item.get()) slot = std::move(item);
  else item.release(); // the slot already owns it
}

void TNetworkItems::Add(std::unique_ptr<TNetworkItem> item) { FItems.push_back(std::move(item)); }

void TNetworkItems::Delete(int index) {
  Check(index);
  FItems.erase(FItems.begin() + index);
}

void TNetworkItems::Clear() {
  // Deepest first, one slot at a time, as Delete(0) until empty.
  while (!FItems.empty()) Delete(0);
}

// ---- TNetworkItem ------------------------------------------------------------------------------

TNetworkItem::TNetworkItem() : FSubItems(std::make_unique<TNetworkItems>()) {}
TNetworkItem::~TNetworkItem() = default;

// ---- TSPNetworkBrowser -------------------------------------------------------------------------

TSPNetworkBrowser::TSPNetworkBrowser() = default;
TSPNetworkBrowser::~TSPNetworkBrowser() = default;

void TSPNetworkBrowser::SetActive(bool value) {
  if (value == FActive) return;
  FActive = value;
  Refresh();
}

void TSPNetworkBrowser::SetScope(TNetScope value) {
  if (value == FScope) return;
  FScope = value;
  Refresh();
}

void TSPNetworkBrowser::SetResourceType(TNetResourceType value) {
  if (value == FResourceType) return;
  FResourceType = value;
  Refresh();
}

void TSPNetworkBrowser::SetUsage(TNetUsage value) {
  if (value == FUsage) return;
  FUsage = value;
  Refresh();
}

// The items go before the active check, so closing the browser empties the tree as well. While it
// is inactive, a setter just stores its value for the next Open. References to items from an
// earlier walk are invalid after this.
void TSPNetworkBrowser::Refresh() {
  FItems.Clear();
  if (!FActive) return;
  auto enumerator = GetNetworkEnumerator();
  if (enumerator) EnumerateLevel(*enumerator, nullptr, FItems);
}

void TSPNetworkBrowser::DoItemError(TNetworkItem& item, bool& success) {
  if (OnItemError) OnItemError(*this, item, success);
}

void TSPNetworkBrowser::DoNewItem(TNetworkItem& item, bool& success) {
  if (OnNewItem) OnNewItem(*this, item, success);
}

void TSPNetworkBrowser::EnumerateLevel(INetworkEnumerator& enumerator, const TNetResource* parent, TNetworkItems& target) {
  std::shared_ptr<INetEnumeration> enumeration;
  // A level that cannot be opened stays empty, with no event raised; the walk goes on with the
  // next entry of the level above.
  if (enumerator.OpenEnum(ScopeCode(FScope), TypeCode(FResourceType), UsageBits(FUsage), parent, enumeration) != NO_ERROR ||
      !enumeration)
    return;
  // One buffer for the level. Neither the count nor the size is reset between calls, so each
  // call asks for at most as many entries as the one before returned.
  std::vector<TNetResource> buffer;
  // The first call asks for as many entries as fit. If it returns 40, `count` is then 40 and the
  // second call asks for at most 40.
  uint32_t count = 0xFFFFFFFF;
  uint32_t size = kBufferSize;
  for (;;) {
    // A size the platform asked for beyond the buffer is never passed on.
    size = std::min(size, kBufferSize);
    buffer.clear();
    const uint32_t result = enumeration->Enumerate(count, buffer, size);
    // The end, and any failure (a request for a larger buffer among them), end the level.
    if (result != NO_ERROR || count == 0) break;
    // The smaller of the two numbers bounds the loop, so a count larger than the buffer's content
    // cannot index past its end.
    const size_t returned = std::min<size_t>(count, buffer.size());
    for (size_t i = 0; i < returned; ++i) HandleEntry(enumerator, buffer[i], target);
  }
  enumeration->Close();
}

// Works on one entry in two rounds. A duplicate within the same level starts as refused, and
// DoItemError may set the flag back to keep it; an entry still accepted then goes to DoNewItem,
// which may refuse it. A refused item is freed on return and nothing below it is read. Duplicates
// are looked for in `target` alone, so the same resource may appear on two levels.
void TSPNetworkBrowser::HandleEntry(INetworkEnumerator& enumerator, const TNetResource& entry, TNetworkItems& target) {
  auto item = ItemOf(entry);
  bool success = true;
  for (int i = 0; i < target.Count(); ++i)
    if (SameResource(target.Items(i), *item)) {
      success = false;
      DoItemError(*item, success);
      break;
    }
  if (success) DoNewItem(*item, success);
  if (!success) return;
  // The reference stays good after the move, because the list holds pointers and the item itself
  // does not change its address, even when deeper levels are added. `entry` lives in the caller's
  // buffer, which is not refilled until this call returns, so it can serve as the parent.
  TNetworkItem& kept = *item;
  target.Add(std::move(item));
  // Depth first: the level below a container is read before the next entry of this one.
  if (kept.Usage.Contains(nuContainer) && FScope != nsContext) EnumerateLevel(enumerator, &entry, kept.SubItems());
}

} // namespace Orvel
