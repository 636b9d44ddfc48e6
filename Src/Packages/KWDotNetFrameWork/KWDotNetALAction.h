#pragma once
// Run AL.EXE: the assembly linker with a free option string, in a working folder of its own.
#include <memory>
#include <string>

#include "Packages/KWDotNetFrameWork/KWDotNetAction.h"

namespace Orvel {

class TALBaseAction : public TKWDotNetAction {
  ORVEL_CLASS(TALBaseAction, TKWDotNetAction)
public:
  TALBaseAction();
  TKWDotNetToolType GetDotNetToolType() const override { return ttBoth; }
  std::string GetDotNetTool() const override { return "al.exe"; }
};

class TALGenericAL : public TALBaseAction {
  ORVEL_CLASS(TALGenericAL, TALBaseAction)
public:
  int GetHelpTopicID() const override { return 2750; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\DotNetAL.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string FOptions;
  std::string FStartDir;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetStartingDir(const std::string& programFile) override;
};

} // namespace Orvel
