#pragma once
// File Dependency: a container action whose children run only when files changed since a
// reference time (the last run, a fixed date, or the newest or oldest of comparison files).
// When nothing is newer it fails, or by default lets the build skip its children.
#include <string>
#include <vector>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel {

ORVEL_ENUM(TDateMatchMode, dmStatic, dmLastRun, dmFileFolderNewest, dmFileFolderOldest)

// Raised when no comparison file matches.
ORVEL_DECLARE_EXCEPTION(EFileNotFoundException, Exception);

class TFileDependencyAction : public TKWAction {
  ORVEL_CLASS(TFileDependencyAction, TKWAction)
public:
  TFileDependencyAction();
  ~TFileDependencyAction() override;
  bool Execute() override;
  void GetNextActionSource(TKWNextActionSourceState state, TKWNextAction& source) override;
  int GetHelpTopicID() const override { return 5540; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\FileDependency.html"; }

  // The last run, from the project's side file: 1 January 2005 when missing or unreadable.
  TDateTime GetLastRunDateTime();
  void SetLastRunDateTime(TDateTime value);
  // The stored form: "." as decimal separator whatever the format settings; reading also takes
  // the "," that older files were written with.
  static std::string LastRunText(TDateTime value);
  static bool ParseLastRun(const std::string& text, TDateTime& value);

  bool FilesHaveChanged();
  TDateTime MatchDateTime();
  TDateTime FileFolderDateTime();
  // The existing files of the lines of `text`, in the order they are taken (last line first).
  std::vector<std::string> ExpandPathNames(const std::string& text, bool recurse, bool& someMissing);
  static std::vector<std::string> FindMatches(const std::string& pattern, bool recurse);

  std::string FFileNames;
  bool FFail = false;
  bool FRecurseFolders = false;
  bool FLogMatches = true;
  TDateMatchMode FMatchMode = dmLastRun;
  TDateTime FStaticDate = 0;
  std::string FDateFileFolderPath;
  bool FDateFolderRecurse = false;
  bool FAllowTolerance = false;
  int FToleranceLength = 1;
  bool FFailIfFilesNonExistent = false;
  bool FAllowOverride = false;
  std::string FOverrideVariable;
  bool FExecuteOnFileNotFound = false;

private:
  bool FChanged = false;
};

} // namespace Orvel
