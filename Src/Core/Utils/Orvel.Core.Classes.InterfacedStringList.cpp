/*
 * Implements the two deletions that need a check first; the other list calls forward inline.
 */
#include "Core/Utils/Orvel.Core.Classes.InterfacedStringList.h"

namespace Orvel {

TBaseInterfacedStringList::TBaseInterfacedStringList(bool /*hashed*/) {}
TBaseInterfacedStringList::~TBaseInterfacedStringList() = default;
TInterfacedStringList::~TInterfacedStringList() = default;

void TBaseInterfacedStringList::Delete(int index) {
  if (index < 0 || index >= FList.Count()) return;
  FList.Delete(index);
}

void TBaseInterfacedStringList::Remove(const TIntf& obj) {
  // The search goes by the interface's address, so the entry's text plays no part.
  int index = FList.IndexOfObject(obj.get());
  if (index >= 0) FList.Delete(index);
}

} // namespace Orvel
