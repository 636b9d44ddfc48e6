#pragma once
// Create Directory and Delete Directory, and the tree deletion that Delete Directory and Clean
// Directory share. A tree deletion never follows a link: a link inside the tree is removed
// itself, whatever it points to.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

namespace KWDirectoryActions {

// Deletes everything inside `dir` (the directory itself stays). Errors raise Exception with the
// caller's message forms. The pauses (retry inside the tree, the optional delay before each
// removal) are the package settings' TreeRetryMs and DirDelayMs.
struct TTreeDeleter {
  TKWAction& Action;
  bool DeleteReadOnly = false;  // files without write bits are deleted, not refused
  bool LogDeletedFiles = false; // Delete Directory's per-entry lines
  bool EnableDelay = false;
  bool CleanErrors = false;     // Clean Directory raises the system error form instead
  void Delete(const std::string& dir);
};

// Removes an empty directory with the one retry the Parts describe; true when it is gone.
bool RemoveDirWithRetry(TKWAction& action, const std::string& dir, uint32_t retryMs, int& error);

} // namespace KWDirectoryActions

class TFileOrDirectoryAction : public TKWAction {
  ORVEL_CLASS(TFileOrDirectoryAction, TKWAction)
public:
  ~TFileOrDirectoryAction() override;
  void GetPropertyHelp(TStringList& list) const override;
  // Page-layout flags of the shared page: 16 shows the Force box.
  virtual int GetFlags() const = 0;

  std::string FFileOrDirectory;
  bool FForce = false;
  bool FDeleteTree = false;
  bool FDeleteReadOnly = false;
  bool FDeleteHidden = false;
};

class TCreateDirectoryAction : public TFileOrDirectoryAction {
  ORVEL_CLASS(TCreateDirectoryAction, TFileOrDirectoryAction)
public:
  ~TCreateDirectoryAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return "Create Directory [ " + FFileOrDirectory + " ]"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\CreateDirectory.html"; }
  int GetHelpTopicID() const override { return 552; }
  int GetFlags() const override { return 17; }
};

class TDeleteDirectoryAction : public TFileOrDirectoryAction {
  ORVEL_CLASS(TDeleteDirectoryAction, TFileOrDirectoryAction)
public:
  ~TDeleteDirectoryAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\DeleteDirectory.html"; }
  int GetHelpTopicID() const override { return 553; }
  int GetFlags() const override { return 1; }

  bool FLogDeletedFiles = false;
  bool FEnableDelay = false;
  bool FFailIfNoDirectory = false;
};

} // namespace Orvel
