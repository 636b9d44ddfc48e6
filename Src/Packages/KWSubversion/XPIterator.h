#pragma once
// Cursors over a list of strings: a forward one, a reverse one, and one that walks both ways.
#include <string>

namespace Orvel::KWSubversion {

struct IXPForwardIterator {
  virtual ~IXPForwardIterator() = default;
  // Places the cursor before the first item.
  virtual void Start() = 0;
  // Moves on and gives the item; false once the cursor has left the list.
  virtual bool Next(std::string& item) = 0;
};

struct IXPReverseIterator {
  virtual ~IXPReverseIterator() = default;
  // Places the cursor after the last item.
  virtual void Finish() = 0;
  virtual bool Previous(std::string& item) = 0;
};

struct IXPDualIterator : IXPForwardIterator, IXPReverseIterator {};

} // namespace Orvel::KWSubversion
