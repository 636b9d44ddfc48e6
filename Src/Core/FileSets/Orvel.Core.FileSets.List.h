#pragma once
// File-set lists: an ordered list of file sets, found by name without regard to case.
#include <memory>
#include <string>
#include <vector>

#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"

namespace Orvel {

struct IKWFileSetList : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetList);
  ~IKWFileSetList() override;
  virtual int GetCount() = 0;
  // EListError outside the list.
  virtual std::shared_ptr<IKWFileSet> GetFileSet(int index) = 0;
  // The first file set of that name (without regard to case), or nothing.
  virtual std::shared_ptr<IKWFileSet> FindFileSet(const std::string& name) = 0;
};

struct IKWFileSetListPrivate : virtual IInterface {
  ORVEL_INTERFACE(IKWFileSetListPrivate);
  ~IKWFileSetListPrivate() override;
  virtual void Add(const std::shared_ptr<IKWFileSet>& fileSet) = 0;
};

class TKWFileSetList : public virtual IKWFileSetList, public virtual IKWFileSetListPrivate {
public:
  int GetCount() override { return static_cast<int>(FItems.size()); }
  std::shared_ptr<IKWFileSet> GetFileSet(int index) override;
  std::shared_ptr<IKWFileSet> FindFileSet(const std::string& name) override;
  void Add(const std::shared_ptr<IKWFileSet>& fileSet) override { FItems.push_back(fileSet); }

private:
  std::vector<std::shared_ptr<IKWFileSet>> FItems;
};

} // namespace Orvel

namespace Orvel::FileSets::List {

// Registers IKWFileSetList with the service container, a new list per resolve.
void UnitInitialization();

} // namespace Orvel::FileSets::List
