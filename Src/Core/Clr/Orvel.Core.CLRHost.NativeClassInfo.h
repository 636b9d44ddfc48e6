#pragma once
// Descriptions of a native class for the managed half of the bridge, built from the class
// information cache: its methods (with their parameters and result) and its published
// properties. A class crosses to managed code as a small number that only GetClassInfo reads.
#include <memory>
#include <string>

#include "Core/Clr/Orvel.Core.CLRHost.BridgeCollection.h"

namespace Orvel {

class TClassInfo;

// The number a class crosses as (0 for none), and back.
int NativeClassRef(const TClassInfo* cls);
const TClassInfo* NativeClassOf(int ref);

// Members: ClassName, Methods, Properties.
class TNativeClassInfo : public TKWTableDispatch {
public:
  explicit TNativeClassInfo(const TClassInfo* cls);
  ~TNativeClassInfo() override;
  std::string Get_ClassName() const;
  const std::shared_ptr<TBridgeCollection>& Get_Methods() const { return FMethods; }
  const std::shared_ptr<TBridgeCollection>& Get_Properties() const { return FProperties; }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  const TClassInfo* FClass;
  std::shared_ptr<TBridgeCollection> FMethods, FProperties;
};

// A new description of the class (none for no class).
std::shared_ptr<TNativeClassInfo> GetNativeClassInfo(const TClassInfo* cls);

} // namespace Orvel
