#pragma once
// The five disc-burning actions: burn files, create an ISO image file, burn an ISO image file,
// check that a disc is ready, erase a rewritable disc. All share one run frame that finds the
// recorder of the action's burner alias first and releases it afterwards, and one lock ID, so
// at most one of them uses the recorders at a time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "KWCDRecorder.h"
#include "Orvel.IMAPI2.Utils.h"

namespace Orvel {

class TFileReplacement;

ORVEL_ENUM(TCheckDiscActionType, cdatNothing, cdatEject, cdatLoad, cdatWait5sec, cdatWait10sec, cdatWait30sec,
           cdatWait60sec, cdatCheckDiscReady_Fail, cdatCheckDiscReady_NoFail)

class TKWCDBurnerBaseAction : public TKWAction {
  ORVEL_CLASS(TKWCDBurnerBaseAction, TKWAction)
public:
  TKWCDBurnerBaseAction();
  ~TKWCDBurnerBaseAction() override;
  bool Execute() override;
  std::string GetObjectLockID() const override { return "MagicCDBurner"; }
  void GetReadOnlyProperties(TStringList& list) const override;

  // Finds the recorder of CDBurner; false (with the reason logged) when there is none.
  virtual bool InitBurner();
  virtual bool UseDrive() const { return true; }
  virtual bool DoAction() = 0;
  void DoneWithBurner();
  IKWDiscRecorder* Recorder() const { return FRecorder.get(); }

  TStringList FFileListStr;
  bool FCloseDisc = false;
  bool FTestWrite = false;
  bool FJolietFS = true;
  bool FUDFFS = false;
  bool FEjectAfter = false;
  std::string FCDBurner;

protected:
  // "Media in drive is : [...]".
  std::string MediaLine() const;
  // The recorder and medium checks of the writing actions, each logging why it failed.
  bool CheckRecorder();
  bool CheckMedia();
  // The write of an image or file to the recorder with IMAPI2's update handler (progress,
  // "STATUS : " lines, cancel on abort), its verification at `level` (a mismatch fails as a failed
  // write), then "Aborted." or "Burn successful." and the eject.
  bool BurnJob(IKWDiscJob& job, const std::atomic<bool>& aborting, TIMAPI2BurnVerificationLevel level);

private:
  std::unique_ptr<IKWDiscRecorder> FRecorder;
};

// What burn files and create ISO share: the image's inputs and options.
class TKWCDImageAction : public TKWCDBurnerBaseAction {
  ORVEL_CLASS(TKWCDImageAction, TKWCDBurnerBaseAction)
public:
  TKWCDImageAction();
  bool Execute() override;
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetHiddenProperties(TStringList& list) const override;
  void TerminateAction() override;

  std::string FVolumeLabel;
  bool FFailIfFilesMissing = true;
  bool FReportFilesAdded = false;
  bool FFailIfBigImage = false;
  bool FUseFileSet = false;
  std::string FFileSetName;
  bool FIncludeHiddenFiles = true;
  std::string FBootImage;
  bool FPreserveFileDateTime = false;

protected:
  // The file-system choice holds UDF that cannot be written: UDF goes only into images, as a
  // bridge beside ISO 9660 and Joliet.
  virtual bool UdfRefused() const { return FUDFFS; }
  // Expands the volume label and boot image, collects the input list and fills the record
  // (without recorder and file systems); false with the reason logged.
  bool PrepareParams(std::string& volume, std::string& boot);
  // CreateMediaFileSystem with the actions' failure messages.
  bool BuildImage();
  TCreateFileSystemParams FParams;
};

class TKWCDBurnCDAction : public TKWCDImageAction {
  ORVEL_CLASS(TKWCDBurnCDAction, TKWCDImageAction)
public:
  // The size limit starts as the options' default.
  TKWCDBurnCDAction();
  bool DoAction() override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2130; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BurnCD.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  bool FImportSession = false;
  int64_t FMaxImageSize = 0;
  TIMAPI2BurnVerificationLevel FBurnVerificationLevel = None;
};

class TKWCDCreateISOAction : public TKWCDImageAction {
  ORVEL_CLASS(TKWCDCreateISOAction, TKWCDImageAction)
public:
  TKWCDCreateISOAction();
  bool UseDrive() const override { return false; }
  bool DoAction() override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2140; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CreateISO.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  std::string FISOFile;
  int FMaxImageSize = 0;

protected:
  bool UdfRefused() const override { return FUDFFS && !FJolietFS; }

private:
  bool WriteImage(const std::string& file);
  bool WriteImageByItself(TKWImageStream& stream, TFileReplacement& out, int writeBack, int64_t total);
  // Flushes and renames the finished temporary over the ISO file.
  bool CommitImage(TFileReplacement& out);
};

class TKWCDBurnISOAction : public TKWCDBurnerBaseAction {
  ORVEL_CLASS(TKWCDBurnISOAction, TKWCDBurnerBaseAction)
public:
  bool DoAction() override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2150; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\BurnISO.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void TerminateAction() override;

  std::string FISOFile;
  TIMAPI2BurnVerificationLevel FBurnVerificationLevel = None;

private:
  std::atomic<bool> FAborting{false};
};

class TKWCDCheckReadyAction : public TKWCDBurnerBaseAction {
  ORVEL_CLASS(TKWCDCheckReadyAction, TKWCDBurnerBaseAction)
public:
  bool DoAction() override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2160; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\CheckCDReady.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;

  TCheckDiscActionType FAction1 = cdatNothing, FAction2 = cdatNothing, FAction3 = cdatNothing, FAction4 = cdatNothing,
                       FAction5 = cdatNothing, FAction6 = cdatNothing, FAction7 = cdatNothing, FAction8 = cdatNothing;

private:
  bool DiscReady(uint32_t timeoutMs);
};

class TKWCDEraseCDRWAction : public TKWCDBurnerBaseAction {
  ORVEL_CLASS(TKWCDEraseCDRWAction, TKWCDBurnerBaseAction)
public:
  TKWCDEraseCDRWAction();
  bool DoAction() override;
  std::string GetFormattedDescription() const override;
  int GetHelpTopicID() const override { return 2170; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\EraseCDRW.html"; }
  bool Validate(const std::shared_ptr<IKWActionValidationError>& error) override;
  void GetPropertyAlias(TStringList& list) const override;
  void GetPropertyHelp(TStringList& list) const override;
  void TerminateAction() override;

  bool FQuickErase = false;
};

} // namespace Orvel
