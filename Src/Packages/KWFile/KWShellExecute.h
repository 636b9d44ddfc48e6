#pragma once
// Shell Execute: performs a verb (print, open, edit ...) on one file through the verb table of
// the package settings, and can wait for the program it started.
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

// Why a file pattern with "*" or "?" is refused (the setter and the page say the same).
inline constexpr const char* kShellExecuteWildcardMessage =
    "Wildcards are not allowed.  Use with the FileIterator action to perform action on multiple files.";

class TKWShellExecute : public TKWAction {
  ORVEL_CLASS(TKWShellExecute, TKWAction)
public:
  ~TKWShellExecute() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override {
    return GetActionName() + " [ " + FAction + " " + FFileSpec + " ]";
  }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ShellExecute.html"; }
  int GetHelpTopicID() const override { return 3200; }

  std::string GetFileSpec() const { return FFileSpec; }
  // A value with "*" or "?" is refused (the message goes to the message box) and the old one stays.
  void SetFileSpec(const std::string& value);

  std::string FFileSpec;
  std::string FAction = "print";
  std::string FParameters;
  std::string FWorkingDir;
  bool FWaitForCompletion = false;
};

} // namespace Orvel
