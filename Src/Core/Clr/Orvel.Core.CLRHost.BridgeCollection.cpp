/*
 * Hands out a growable list of late-bound objects by position; the member table's row numbers pick
 * the case that answers a call.
 */
#include "Core/Clr/Orvel.Core.CLRHost.BridgeCollection.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

namespace {
// The row order is the contract with InvokeMethodOrGet: Count is case 0, GetItem case 1.
const std::vector<TKWDispatchMember> kMembers = {{"Count", TDispMemberKind::dmkProperty},
                                                  {"GetItem", TDispMemberKind::dmkMethod}};
}

TBridgeCollection::TBridgeCollection() : TKWTableDispatch(kMembers, false) {}
TBridgeCollection::~TBridgeCollection() = default;

std::shared_ptr<IDispatch> TBridgeCollection::GetItem(int index) const {
  // With two items, 0 and 1 pass while -1 and 2 raise before the cast to size_t.
  if (index < 0 || index >= Get_Count()) throw EListError(Format("List index out of bounds (%d)", {index}));
  return FList[static_cast<size_t>(index)];
}

bool TBridgeCollection::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  switch (IndexOfID(id)) {
    case 0: result = Get_Count(); return true;
    case 1:
      if (args.empty()) throw EOleSysError(ComErrorMessage(DISP_E_BADPARAMCOUNT), DISP_E_BADPARAMCOUNT);
      result = Variant(std::static_pointer_cast<IInterface>(GetItem(args[0].AsInteger())));
      return true;
    default: return false;
  }
}

} // namespace Orvel
