#pragma once
// A read-only list the managed half of the bridge walks: Count and GetItem(index).
#include <memory>
#include <vector>

#include "Core/Scripting/Orvel.Core.Scripting.TableDispatch.h"

namespace Orvel {

class TBridgeCollection : public TKWTableDispatch {
public:
  TBridgeCollection();
  ~TBridgeCollection() override;
  void Add(std::shared_ptr<IDispatch> item) { FList.push_back(std::move(item)); }
  int Get_Count() const { return static_cast<int>(FList.size()); }
  // EListError outside the list.
  std::shared_ptr<IDispatch> GetItem(int index) const;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::vector<std::shared_ptr<IDispatch>> FList;
};

} // namespace Orvel
