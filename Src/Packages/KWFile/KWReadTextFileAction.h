#pragma once
// Read Text File: loads a text file into a variable (optionally with its variable references
// escaped) and runs the OnReadLine script event once per line.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

class TKWReadTextFileAction : public TKWAction {
  ORVEL_CLASS(TKWReadTextFileAction, TKWAction)
public:
  ~TKWReadTextFileAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ReadTextFile.html"; }
  int GetHelpTopicID() const override { return 3260; }

  std::string FFileName;
  TVariableName FKWVariable;
  bool FPutContentsInVar = false;
  bool FEscapeVariables = true;
  // Share modes are not enforced on Linux, so this changes nothing; it is kept for the projects.
  bool FAllowSharedReading = false;

protected:
  void AddActionScripts() override;
  void InitialiseScriptParams(const std::shared_ptr<IKWActionScript>& script) override;
};

namespace KWTextFiles {

// The text split at CR LF, a lone CR or a lone LF; a break at the very end adds no line.
std::vector<std::string> SplitLines(const std::string& text);

} // namespace KWTextFiles

} // namespace Orvel
