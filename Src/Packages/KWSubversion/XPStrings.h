#pragma once
// A string list with a cursor: the actions collect svn's output lines in one and walk them.
#include <memory>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "XPIterator.h"

namespace Orvel::KWSubversion {

struct IXPStrings {
  virtual ~IXPStrings() = default;
  // The object itself, as its cursor.
  virtual IXPDualIterator& GetIterator() = 0;
  virtual TStringList& GetStrings() = 0;
};

// Over a new list of its own.
std::shared_ptr<IXPStrings> CreateXPStrings(bool sorted = false, TDuplicates duplicates = TDuplicates::dupAccept);
// Over a given list, owned (and freed with the object) or borrowed.
std::shared_ptr<IXPStrings> CreateXPStrings(TStringList* list, bool owned);

} // namespace Orvel::KWSubversion
