#pragma once
// The script-engine helper: the routine header and footer of an action script event in a
// language, taken from that language's engine class.
#include "Core/Contracts/Orvel.Core.Scripting.Interfaces.h"

namespace Orvel {

class TKWScriptEngineHelper : public virtual IKWScriptEngineHelper {
public:
  ~TKWScriptEngineHelper() override;
  std::string GetScriptFooter(const std::string& language) override;
  std::string GetScriptHeader(const std::string& language, const std::string& procName,
                              const std::shared_ptr<IKWActionScriptParams>& params, bool disguiseVarParams) override;
  int Reserved3() override { return 0; }
  int Reserved4() override { return 0; }
  int Reserved5() override { return 0; }
  int Reserved6() override { return 0; }
};

} // namespace Orvel

namespace Orvel::Scripting::Helper {

// Registers the helper as the container's singleton.
void RegisterTypes();

} // namespace Orvel::Scripting::Helper
