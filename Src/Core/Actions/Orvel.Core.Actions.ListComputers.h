#pragma once
// The names of the servers of the network, for the core's users (editors that offer a computer):
// CreateComputerList makes a list that stays empty until its first Refresh.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"

namespace Orvel {

class TSPComputerList;

struct IKWComputerList : virtual IInterface {
  ORVEL_INTERFACE(IKWComputerList);
  static constexpr const char* kIID = "{1EB3E749-D1B9-4EE5-94BD-690105F693FF}";
  ~IKWComputerList() override;
  virtual int32_t GetCount() = 0;
  virtual std::string GetItem(int32_t index) = 0;
  // Walks the whole network again (blocks until done) and replaces the names.
  virtual void Refresh() = 0;
};

class TKWListComputers : public virtual IKWComputerList {
public:
  TKWListComputers();
  ~TKWListComputers() override;
  int32_t GetCount() override;
  std::string GetItem(int32_t index) override;
  void Refresh() override;
  int32_t Count() { return GetCount(); }
  std::string ServerNames(int32_t index) { return GetItem(index); }

private:
  std::unique_ptr<TSPComputerList> FSPComputerList;
};

std::shared_ptr<IKWComputerList> CreateComputerList();

} // namespace Orvel
