#include "Core/CustomActions/Orvel.Core.Actions.Custom.Message.h"

namespace Orvel {

namespace {
const std::vector<TKWDispatchMember> kMembers = {{"Get_Name", TDispMemberKind::dmkMethod},
                                                 {"Set_Name", TDispMemberKind::dmkMethod},
                                                 {"Get_Params", TDispMemberKind::dmkMethod},
                                                 {"Set_Params", TDispMemberKind::dmkMethod}};
} // namespace

TKWCustomActionMessageImpl::TKWCustomActionMessageImpl(std::string name)
    : TKWTableDispatch(kMembers, true), FName(std::move(name)) {}
TKWCustomActionMessageImpl::~TKWCustomActionMessageImpl() = default;

bool TKWCustomActionMessageImpl::InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>& args) {
  const int i = IndexOfID(id);
  if ((i == 1 || i == 3) && args.empty()) throw EOleSysError(ComErrorMessage(DISP_E_BADPARAMCOUNT), DISP_E_BADPARAMCOUNT);
  switch (i) {
    case 0: result = FName; return true;
    case 1: FName = VarToStr(args[0]); return true;
    case 2: result = FParams; return true;
    case 3: FParams = VarToStr(args[0]); return true;
    default: return false;
  }
}

} // namespace Orvel
