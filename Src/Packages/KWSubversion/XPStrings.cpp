/*
 * Walks a TStringList with one cursor that serves both directions, the object being its own
 * iterator. The cursor runs from -1 (before the first item) to Count() (after the last), and Next
 * and Previous move it before Take reads. Callers that ask for the iterator again get the same
 * position, so Start or Finish begins a new walk.
 */
#include "XPStrings.h"

namespace Orvel::KWSubversion {

namespace {

class TXPStrings final : public IXPStrings, public IXPDualIterator {
public:
  TXPStrings(TStringList* list, bool owned) : FList(list), FOwned(owned ? list : nullptr) {}
  IXPDualIterator& GetIterator() override { return *this; }
  TStringList& GetStrings() override { return *FList; }

  void Start() override { FCursor = -1; }
  void Finish() override { FCursor = FList->Count(); }
  bool Next(std::string& item) override {
    // The cursor stops at Count(), so repeated calls at the end do not drift and one Previous
    // gives the last item again.
    if (FCursor < FList->Count()) ++FCursor;
    return Take(item);
  }
  bool Previous(std::string& item) override {
    if (FCursor >= 0) --FCursor;
    return Take(item);
  }

private:
  bool Take(std::string& item) {
    // The list may have shrunk under the cursor.
    if (FCursor > FList->Count()) FCursor = FList->Count();
    if (FCursor < 0 || FCursor >= FList->Count()) return false;
    item = FList->Get(FCursor);
    return true;
  }

  TStringList* FList;
  // Holds the same pointer as FList when the list is owned, and null when it is borrowed; a
  // borrowed list must outlive this object.
  std::unique_ptr<TStringList> FOwned;
  int FCursor = -1;
};

} // namespace

std::shared_ptr<IXPStrings> CreateXPStrings(bool sorted, TDuplicates duplicates) {
  return CreateXPStrings(new TStringList(sorted, duplicates), true);
}

std::shared_ptr<IXPStrings> CreateXPStrings(TStringList* list, bool owned) {
  if (!list) throw EArgumentException("CreateXPStrings: no list");
  return std::make_shared<TXPStrings>(list, owned);
}

} // namespace Orvel::KWSubversion
