#pragma once
// NAnt Project: runs nant.exe (the NAnt option) over one build file with targets, properties,
// framework, log level, log file and indentation. A property whose value names a password
// variable is passed as a password argument, so the log shows it masked.
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.ExecuteBaseAction.h"

namespace Orvel {

// The MSBuild action's levels share these value names, so NAnt's live in a namespace of their own.
namespace NAnt {
ORVEL_ENUM(TNAntLogLevel, llQuiet, llNormal, llVerbose, llDebug)
ORVEL_ENUM(TNAntIndent, iDefault, i0, i1, i2, i3, i4, i5, i6)
} // namespace NAnt
using NAnt::TNAntIndent;
using NAnt::TNAntLogLevel;

// Whether nant.exe takes "-targetframework:" (from file version 0.85 on, and when it carries no
// version information) rather than "-defaultframework:".
bool UsesTargetFramework(const std::string& nantExe);

class TNAntAction : public TKWExecuteAbstractAction {
  ORVEL_CLASS(TNAntAction, TKWExecuteAbstractAction)
public:
  TNAntAction();
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FBuildFile + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\NAnt.html"; }
  int GetHelpTopicID() const override { return 2590; }

  std::string FBuildFile;
  TStringList FProperties;
  std::string FPropFile;
  TNAntLogLevel FLogLevel = NAnt::llNormal;
  bool FOutputToLog = false;
  std::string FLogFile;
  std::string FTargets;
  TNAntIndent FIndentLevel = NAnt::iDefault;
  bool FNoLogo = false;
  std::string FFramework;

protected:
  bool GetCommandLine(ICommandLineBuilder& builder) override;
  std::string GetExecutable() override;
  std::string GetStartingDir(const std::string& programFile) override;

private:
  bool AddProperties(ICommandLineBuilder& builder);
};

} // namespace Orvel
