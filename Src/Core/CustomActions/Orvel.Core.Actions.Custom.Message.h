#pragma once
// A message that custom actions exchange through their mailboxes: a name and a parameter text.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"

namespace Orvel {

class TKWCustomActionMessageImpl : public TKWTableDispatch, public virtual ICustomActionMessage {
public:
  explicit TKWCustomActionMessageImpl(std::string name);
  ~TKWCustomActionMessageImpl() override;
  std::string Get_Name() override { return FName; }
  void Set_Name(const std::string& value) override { FName = value; }
  std::string Get_Params() override { return FParams; }
  void Set_Params(const std::string& value) override { FParams = value; }

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::string FName, FParams;
};

} // namespace Orvel
