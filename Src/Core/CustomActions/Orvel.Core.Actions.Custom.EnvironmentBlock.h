#pragma once
// An editable copy of the process environment for custom-action code: the code changes it
// through ICustomEnvironmentBlock (which marks it altered for good), the core reads it back
// through ICustomEnvironmentBlockPrivate and hands it to the program only when it was altered.
#include "Core/CustomActions/Orvel.Core.Actions.Custom.ContextServer.h"
#include "Core/Process/Orvel.Core.Process.Environment.h"

namespace Orvel {

class TCustomEnvironmentBlock : public TKWTableDispatch,
                                public virtual ICustomEnvironmentBlock,
                                public virtual ICustomEnvironmentBlockPrivate {
public:
  TCustomEnvironmentBlock();
  ~TCustomEnvironmentBlock() override;

  void Clear() override;
  void LoadCurrentEnvironmentBlock() override;
  // Names compared without regard to case.
  void AddOrSet(const std::string& name, const std::string& value) override;
  void RemoveVariable(const std::string& name) override;

  std::shared_ptr<IStringsObject> PrivateGetEnvironmentVars() override;
  bool PrivateGetIsAltered() override { return FIsAltered; }
  void SetEnvironment(const std::shared_ptr<IStringsObject>& vars) override;

protected:
  bool InvokeMethodOrGet(TDispID id, Variant& result, int argCount, std::vector<Variant>& args) override;

private:
  std::shared_ptr<IEnvironmentBlock> FEnvironmentBlock;
  bool FIsAltered = false;
};

} // namespace Orvel
