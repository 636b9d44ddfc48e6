#include "Core/Actions/Orvel.Core.Actions.ListComputers.h"

#include "Core/Network/SPCmpLst.h"

namespace Orvel {

IKWComputerList::~IKWComputerList() = default;

TKWListComputers::TKWListComputers() : FSPComputerList(std::make_unique<TSPComputerList>()) {}
TKWListComputers::~TKWListComputers() = default;

int32_t TKWListComputers::GetCount() { return FSPComputerList->Count(); }
std::string TKWListComputers::GetItem(int32_t index) { return FSPComputerList->Items(index).Name; }
void TKWListComputers::Refresh() { FSPComputerList->Read(); }

std::shared_ptr<IKWComputerList> CreateComputerList() { return std::make_shared<TKWListComputers>(); }

} // namespace Orvel
