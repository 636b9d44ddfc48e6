#pragma once
// FileSet Copy/Move: copies or moves every file of a project file set into a folder, keeping
// (optionally) each file's path below the set's base directory, with four rules for files that
// are already there and progress over the bytes of the whole set.
#include <cstdint>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.FileSetBaseAction.h"

namespace Orvel {

ORVEL_ENUM(TCopyOverwriteMode, owFail, owOverwrite, owReadOnly, owIgnore)
ORVEL_DECLARE_EXCEPTION(ECopyMoveError, Exception);

class TKWFileSetCopyMoveAction : public TFileSetBaseAction {
  ORVEL_CLASS(TKWFileSetCopyMoveAction, TFileSetBaseAction)
public:
  TKWFileSetCopyMoveAction();
  ~TKWFileSetCopyMoveAction() override;
  std::string GetFormattedDescription() const override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  int GetHelpTopicID() const override { return 6330; }
  std::string GetVerb() const { return FMove ? "Moving" : "Copying"; }

  std::string FDestinationFolder;
  bool FRecreateHierarchy = true;
  bool FMove = false;
  bool FFailIfFileNotFound = false;
  bool FRefreshBefore = false;
  TCopyOverwriteMode FOverwriteMode = owFail;
  bool FClearAttributes = false;

protected:
  bool DoFileSetOperation(const std::shared_ptr<IKWFileSet>& fileSet) override;
  // Copies or moves one file; raises ECopyMoveError.
  void DoFileOperation(const std::string& source, const std::string& target);
  void ProgressCallback(uint64_t total, uint64_t done);

private:
  int FLastPercent = 0;
  std::string FProgressText;
  int64_t FBytesDone = 0;
  int64_t FCurrentSize = 0;
  int64_t FSetSize = 0;
};

} // namespace Orvel
