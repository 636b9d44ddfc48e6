/*
 * Implements the disc actions: burning files or an ISO image, creating an ISO, waiting for a disc,
 * and erasing one. A base class resolves the burner alias to an open recorder, runs the subclass's
 * DoAction and releases the recorder afterwards, even when DoAction throws. The two image actions
 * share a middle class that turns the properties into FParams, from which the file system image is
 * built into FParams.DataStream; that stream is then burnt or written to a file. Both burning
 * actions end in the same BurnJob. TerminateAction only sets an atomic flag, which the
 * long-running loops and callbacks poll, so a stop takes effect at their next check.
 */
#include "KWCDBurnerActions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "Core/Actions/Orvel.Core.Validation.ErrorList.h"
#include "Core/Contracts/Orvel.Core.FileSets.Interfaces.h"
#include "Core/Contracts/KW80CustomActionInterfaces_TLB.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "Core/Utils/Orvel.RegularExpression.h"
#include "KWCDOptions.h"

namespace Orvel {

namespace {

// The burner string: the libburn address of the recorder, a blank and its product.
constexpr const char* kBurnerPattern = R"((/dev/\S+|stdio:\S+)\s(.*))";
// 8 MiB, or 8388608 bytes. With 2048-byte blocks WriteImage reads 4 MiB at a time, so write-back
// is started after every second full read.
constexpr int64_t kWriteBackBytes = 8 << 20;

// Closes a descriptor when the scope ends.
struct TFd {
  // Takes ownership of the descriptor. A negative value from a failed open is accepted and means
  // there is nothing to close.
  explicit TFd(int fd) : Fd(fd) {}
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
  // Copying is deleted because two owners would close the same number twice, and the second close
  // could hit a descriptor opened in between.
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int Fd;
};

// Appends fixed "Name=Text" lines in the given order; the alias and help methods below build their
// lists with it after the inherited lines are in.
void AddLines(TStringList& list, std::initializer_list<const char*> lines) {
  for (const char* line : lines) list.Add(line);
}

std::string Trimmed(const std::string& s) { return Trim(s); }

// Runs in the constructors of the burn and create-ISO actions, so the configured default is picked
// up when an action object is made. Without an options object the limit is 640, in megabytes as
// the help text for MaxImageSize says.
int DefaultMaxImageSize() {
  auto options = CDOptions();
  return options ? options->GetDefaultMaxImageSize() : 640;
}

// Help lines have the form "Property=Text", where the part before "=" is the name the property is
// registered under; rename both together. They are constants because several actions offer the
// same property.
constexpr const char* kHelpVolumeLabel = "VolumeLabel=Volume label of the disc.";
constexpr const char* kHelpJoliet =
    "JolietFS=Joliet Filesystem enables long file names. Joliet filenames can be up to 64 characters long including the "
    "extension.  If Joliet is off then ISO9660 filenames and volume label will be used.";
constexpr const char* kHelpCloseDisc = "CloseDisc=Closes the disc after writing - this prevents further session being added";
constexpr const char* kHelpTestWrite =
    "TestWrite=Simulates the write process - the laser is not turned on to burn to the disc.  Useful for testing.";
constexpr const char* kHelpEjectAfter = "EjectAfter=Ejects the CD after writing has finished";
constexpr const char* kHelpBurner = "CDBurner=The alias of the CD/DVD Burner, see the CD/DVD Burner options";
constexpr const char* kHelpFailIfMissing = "FailIfFilesMissing=Fail the action if any files in the file list are missing";
constexpr const char* kHelpReportAdded = "ReportFilesAdded=Reports each file or folder which is added to the image/cd";
constexpr const char* kHelpMaxSize = "MaxImageSize=Specifies the maximum size of the image in MegaBytes (MB)";
constexpr const char* kHelpFailIfBig =
    "FailIfBigImage=Fail the build if the image is greater than a certain size.  See Max Image Size";
constexpr const char* kHelpISOFile = "ISOFile=The filename of the ISO image to burn";

// Adds the missing-burner check to a validation in progress. Require stands to the left of &&, so
// it runs and can report its problem even when ok is already false; with the operands swapped, the
// first problem would hide the later ones.
void RequireBurner(const std::shared_ptr<IKWActionValidationError>& error, const std::string& burner, bool& ok) {
  ok = Require(error, burner.empty(), "CD/DVD Burner", "A CD/DVD Burner has not been selected") && ok;
}

} // namespace

// ---- TKWCDBurnerBaseAction

ORVEL_DEFINE_CLASS(TKWCDBurnerBaseAction, b) {
  using C = TKWCDBurnerBaseAction;
  b.Strings("FileListStr", &C::FFileListStr);
  b.Prop("CDBurner", &C::FCDBurner);
}

// Actions can be terminated unless a subclass says otherwise; the erase action switches this off
// in its own constructor.
TKWCDBurnerBaseAction::TKWCDBurnerBaseAction() { SetCanTerminate(true); }
TKWCDBurnerBaseAction::~TKWCDBurnerBaseAction() = default;

void TKWCDBurnerBaseAction::GetReadOnlyProperties(TStringList& list) const {
  TKWAction::GetReadOnlyProperties(list);
  list.Add("CDBurner");
}

// Turns the alias in FCDBurner into an open recorder in FRecorder. Success without a drive is
// possible: when UseDrive() is false nothing is opened and FRecorder stays unset, so such an
// action must not call the helpers that dereference it. Each failure sends its own message before
// returning false.
bool TKWCDBurnerBaseAction::InitBurner() {
  if (!UseDrive()) return true;
  const std::string burner = AliasToBurner(FCDBurner);
  // AliasToBurner reports a failed lookup through its return value, either a fixed text or one
  // starting with the not-found prefix. That text is itself the message for the user, so it is
  // sent unchanged.
  if (burner == kNoAliasSelected || burner.rfind(kAliasNotFoundPrefix, 0) == 0) {
    SendMessage(burner, TStatusTag::Error);
    return false;
  }
  // For "/dev/sr0 DVD Writer X1" group 1 is "/dev/sr0" and group 2 is "DVD Writer X1". The address
  // cannot contain blanks, while the product may.
  auto match = RegEx::Match(burner, kBurnerPattern);
  if (!match->Success()) {
    SendMessage("Error : invalid Burner Alias format - please redefine your alias", TStatusTag::Error);
    return false;
  }
  const std::string drive = match->Groups()->At(1)->Value();
  const std::string product = Trimmed(match->Groups()->At(2)->Value());
  std::shared_ptr<IKWDiscMaster> master;
  std::vector<std::string> addresses;
  // Getting the disc master and listing the addresses may throw; here that becomes a message and a
  // failed action instead of an exception leaving Execute.
  try {
    master = DiscMaster();
    addresses = master->RecorderAddresses(drive);
  } catch (const std::exception&) {
    SendMessage("Error creating IMAPI2 objects - check the help for info on IMAP2 support!", TStatusTag::Error);
    return false;
  }
  // The address alone is not enough: device names can move to another drive, so the product the
  // drive reports has to match the one stored in the alias. Both sides are trimmed and compared
  // without regard to case, so padding in the reported name does not matter.
  for (const auto& address : addresses) {
    if (!SameText(address, drive)) continue;
    auto recorder = master->OpenRecorder(address);
    if (SameText(Trimmed(recorder->ProductId()), product)) {
      // Only a recorder that passed both comparisons is kept; one with another product is dropped
      // at the end of its loop pass.
      FRecorder = std::move(recorder);
      SendMessage("Using burner [" + burner + "]", TStatusTag::Information);
      return true;
    }
  }
  SendMessage("Unabled to match Burner Alias : [" + FCDBurner +
                  "] to a burner on this machine! Check your configured burner aliases in the options.",
              TStatusTag::Error);
  return false;
}

// Ends the use of the drive. Pointers obtained from Recorder(), including the one stored in
// FParams.recorder, must not be used after this.
void TKWCDBurnerBaseAction::DoneWithBurner() { FRecorder.reset(); }

// Needs an open recorder, so it may be called only between a successful InitBurner with a drive
// and DoneWithBurner.
std::string TKWCDBurnerBaseAction::MediaLine() const {
  return "Media in drive is : [" + TIMAPI2Utils::GetMediaTypeString(FRecorder->CurrentPhysicalMediaType()) + "]";
}

bool TKWCDBurnerBaseAction::CheckRecorder() {
  if (FRecorder->IsRecorderSupported()) return true;
  SendMessage("Selected recorder is not supported by IMAPI2!", TStatusTag::Error);
  return false;
}

// Fails with a message when the drive holds no usable disc; otherwise it logs the kind of disc, so
// the build log shows what was about to be written or erased.
bool TKWCDBurnerBaseAction::CheckMedia() {
  if (!FRecorder->IsCurrentMediaSupported()) {
    SendMessage("No supported media loaded in drive!", TStatusTag::Error);
    return false;
  }
  SendMessage(MediaLine(), TStatusTag::Information);
  return true;
}

// The frame around each subclass's DoAction: open the drive, do the work, release the drive. When
// InitBurner fails, DoAction is not entered and there is nothing to release.
bool TKWCDBurnerBaseAction::Execute() {
  if (!InitBurner()) return false;
  bool result = false;
  try {
    result = DoAction();
  } catch (...) {
    DoneWithBurner();
    throw;
  }
  DoneWithBurner();
  return result;
}

// Writes a prepared job, optionally verifies it, then optionally ejects the disc. The caller owns
// the job and the abort flag and must keep both alive for the whole call, since the progress
// callback reads the flag while the write is running. Returns false for a failed write or
// verification and for an abort.
bool TKWCDBurnerBaseAction::BurnJob(IKWDiscJob& job, const std::atomic<bool>& aborting,
                                    TIMAPI2BurnVerificationLevel level) {
  int lastStep = 7;
  bool cancelled = false;
  SendProgress("Starting Burn...", 0);
  SendMessage("Starting Burn....", TStatusTag::Information);
  // Test Write skips both the write and the verification, but goes on through the abort check, the
  // closing messages and the eject.
  if (FTestWrite) {
    SendMessage("Test Write mode active.. not actually burning.", TStatusTag::Information);
  } else {
    try {
      FRecorder->Write(job, FCloseDisc, [&](const TKWWriteUpdate& u) {
        // The callback is where a running write notices a terminate. Updates can keep arriving
        // after the cancel request, so cancelled makes sure CancelWrite is called once, while the
        // early return suppresses further progress.
        if (aborting) {
          SendMessage("Aborting burn", TStatusTag::Warning);
          if (!cancelled) FRecorder->CancelWrite();
          cancelled = true;
          return;
        }
        // Elapsed 30 of Total 120 gives 25 percent. While either value is still zero the result is
        // 0, which also avoids dividing by zero.
        const int percent = u.Total > 0 && u.Elapsed > 0 ? RoundPercent(static_cast<double>(u.Elapsed) / u.Total * 100) : 0;
        std::string text;
        TIMAPI2Utils::FormatDataWriteActionToString(u.Step, text);
        SendProgress(text, percent);
        // Progress is sent for each update, but a log line only when the step changes, which keeps
        // a long write from flooding the log.
        if (u.Step != lastStep) {
          SendMessage("STATUS : " + text, TStatusTag::Information);
          lastStep = u.Step;
        }
      });
      // Verification needs a finished write, so it is skipped when an abort came in. The second
      // argument of Verify is true only for the Full level; a failure is expected as an exception,
      // which the handler below reports as a burn error.
      if (level != None && !aborting) {
        std::string text;
        TIMAPI2Utils::FormatDataWriteActionToString(kStepVerifying, text);
        SendProgress(text, 100);
        SendMessage("STATUS : " + text, TStatusTag::Information);
        const std::string checked = FRecorder->Verify(job, level == Full);
        SendMessage("Verification successful : " + checked, TStatusTag::Success);
      }
    } catch (const std::exception& e) {
      // A write cancelled on a terminate ends as aborted below, not as a failed burn.
      if (!aborting) {
        SendMessage(std::string("Error burning : ") + e.what(), TStatusTag::Error);
        return false;
      }
    }
  }
  // Tested after the write whatever its outcome, so a terminate that arrives when the data is
  // already on the disc still makes the action fail.
  if (aborting) {
    SendMessage("Aborted.", TStatusTag::Error);
    return false;
  }
  SendProgress("Burn successful.", 100);
  SendMessage("Burn successful.", TStatusTag::Success);
  // The burn has already succeeded here, so an eject error is logged and the action still returns
  // true.
  if (FEjectAfter) {
    DiscSleep(2000);
    SendMessage("Ejecting media...", TStatusTag::Information);
    try {
      FRecorder->EjectMedia();
      SendMessage("Media Ejected.", TStatusTag::Success);
    } catch (const std::exception& e) {
      SendMessage(std::string("Error ejecting media : ") + e.what(), TStatusTag::Error);
    }
  }
  return true;
}

// ---- TKWCDImageAction

ORVEL_DEFINE_CLASS(TKWCDImageAction, b) {
  using C = TKWCDImageAction;
  b.Prop("CloseDisc", &C::FCloseDisc);
  b.Prop("TestWrite", &C::FTestWrite);
  b.Prop("JolietFS", &C::FJolietFS).Default(true);
  b.Prop("UDFFS", &C::FUDFFS);
  b.Prop("EjectAfter", &C::FEjectAfter);
  b.Prop("VolumeLabel", &C::FVolumeLabel);
  b.Prop("FailIfFilesMissing", &C::FFailIfFilesMissing).Default(true);
  b.Prop("ReportFilesAdded", &C::FReportFilesAdded);
  b.Prop("FailIfBigImage", &C::FFailIfBigImage);
  b.Prop("UseFileSet", &C::FUseFileSet);
  b.Prop("FileSetName", &C::FFileSetName);
  b.Prop("IncludeHiddenFiles", &C::FIncludeHiddenFiles).Default(true);
  b.Prop("BootImage", &C::FBootImage);
  b.Prop("PreserveFileDateTime", &C::FPreserveFileDateTime);
}

TKWCDImageAction::TKWCDImageAction() = default;

bool TKWCDImageAction::Execute() {
  // A UDF choice that cannot be written is refused before any work.
  if (UdfRefused()) {
    SendMessage(std::string("Error : ") + kUdfRefused, TStatusTag::Error);
    return false;
  }
  return TKWCDBurnerBaseAction::Execute();
}

// Collects the problems instead of stopping at the first, by calling Require before looking at ok.
// The file list and the FileSet name exclude each other: only the one that UseFileSet selects has
// to be filled in.
bool TKWCDImageAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDBurnerBaseAction::Validate(error);
  ok = Require(error, !FUseFileSet && FFileListStr.Count() == 0, "Files list", "No files have been specified") && ok;
  ok = Require(error, FUseFileSet && FFileSetName.empty(), "FileSet", "No FileSet has been specified") && ok;
  // Execute tests the same condition again, so a run that was not validated first is stopped as
  // well.
  ok = Require(error, UdfRefused(), "UDF file system", kUdfRefused) && ok;
  return ok;
}

void TKWCDImageAction::GetHiddenProperties(TStringList& list) const {
  TKWCDBurnerBaseAction::GetHiddenProperties(list);
  list.Add("FileListStr");
}

// Sets the flag that the burn callback and the ISO writer poll. exchange returns the previous
// value, so repeated terminate requests log the waiting message once per run.
void TKWCDImageAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  if (!FParams.Aborting.exchange(true)) SendMessage("Waiting to abort...", TStatusTag::Information);
}

// Fills FParams from the properties and hands the expanded boot image path and volume label back
// as well. The file system choice, size limit and recorder are left to the calling DoAction, which
// must set them before BuildImage. On false a message about the file list or FileSet has been
// sent, or an expression could not be expanded.
bool TKWCDImageAction::PrepareParams(std::string& volume, std::string& boot) {
  if (!TryExpandExpression("VolumeLabel", FVolumeLabel, volume, false) || !TryExpandExpression("BootImage", FBootImage, boot, false))
    return false;
  // FParams outlives a single run, so the list and base folder of an earlier run are cleared
  // before new entries are added.
  FParams.FileList.Clear();
  FParams.FileSetBaseDir.clear();
  if (FUseFileSet) {
    if (FFileSetName.empty()) {
      SendMessage("FileSet name not set", TStatusTag::Error);
      return false;
    }
    auto service = GetProjectObjectService();
    std::shared_ptr<IProjectObject> object;
    try {
      if (service) object = service->AquireProjectObject(FFileSetName, "FileSetObject");
    } catch (const std::exception& e) {
      SendMessage(std::string("Error getting FileSet : ") + e.what(), TStatusTag::Error);
      return false;
    }
    // The cast gives null both when no object was found and when the object is not a file set; the
    // two cases share one message.
    auto fileSet = std::dynamic_pointer_cast<IKWFileSet>(object);
    bool ok = fileSet != nullptr;
    if (!fileSet) {
      SendMessage("File set object not found: " + FFileSetName, TStatusTag::Error);
    } else {
      try {
        FParams.FileSetBaseDir = fileSet->GetExpandedBaseDirectory();
        // The base folder is made to end in a slash: "/src" becomes "/src/", and "/src/" stays as
        // it is.
        if (FParams.FileSetBaseDir.empty() || FParams.FileSetBaseDir.back() != '/') FParams.FileSetBaseDir += '/';
        for (const auto& entry : fileSet->GetFileList()) FParams.FileList.Add(entry.Path);
      } catch (const std::exception& e) {
        SendMessage(std::string("Error adding files from FileSet : ") + e.what(), TStatusTag::Error);
        ok = false;
      }
    }
    // Errors inside the branch above set ok instead of returning, so that an acquired object
    // reaches this release on the failing paths too.
    if (object && service) service->ReleaseObject(object);
    if (!ok) return false;
  } else {
    FParams.FileList.Assign(FFileListStr);
  }
  // An empty list fails here for both sources, so a FileSet that matches nothing does not lead to
  // an empty disc.
  if (FParams.FileList.Count() == 0) {
    SendMessage("No files found.", TStatusTag::Error);
    return false;
  }
  FParams.Action = this;
  FParams.ReportFilesAdded = FReportFilesAdded;
  FParams.VolumeName = volume;
  // Drops any image of an earlier run; BuildImage has to supply a new one.
  FParams.DataStream.reset();
  FParams.UseFileSet = FUseFileSet;
  FParams.FailIfFilesMissing = FFailIfFilesMissing;
  FParams.IncludeHiddenFiles = FIncludeHiddenFiles;
  FParams.FailIfImageTooBig = FFailIfBigImage;
  FParams.BootImageFile = boot;
  FParams.PreserveFileDateTime = FPreserveFileDateTime;
  return true;
}

// Builds the image described by FParams and turns both a false result and an exception into a
// message. After true the callers dereference FParams.DataStream at once, so success has to mean
// that the stream exists.
bool TKWCDImageAction::BuildImage() {
  try {
    if (TIMAPI2Utils::CreateMediaFileSystem(FParams)) return true;
    SendMessage("Failed to create ISO.", TStatusTag::Error);
  } catch (const std::exception& e) {
    SendMessage(std::string("Exception while creating ISO file system : ") + e.what(), TStatusTag::Error);
  }
  return false;
}

// ---- Burn files

ORVEL_DEFINE_CLASS(TKWCDBurnCDAction, b) {
  using C = TKWCDBurnCDAction;
  KWActionInfo(b, "Burn CD/DVD");
  b.ClassAttr<SerializeAsAttribute>("TKWCDBurnCDAction");
  b.Prop("ImportSession", &C::FImportSession);
  b.Prop("MaxImageSize", &C::FMaxImageSize);
  b.Prop("BurnVerificationLevel", &C::FBurnVerificationLevel);
}

TKWCDBurnCDAction::TKWCDBurnCDAction() : FMaxImageSize(DefaultMaxImageSize()) {}

// With burner alias Main and FileSet Docs the part after the action name reads "[ Main - ( FileSet
// : Docs ) ]"; without a FileSet it is "[ Main ]".
std::string TKWCDBurnCDAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FCDBurner + (FUseFileSet ? " - ( FileSet : " + FFileSetName + " )" : "") + " ]";
}

bool TKWCDBurnCDAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDImageAction::Validate(error);
  RequireBurner(error, FCDBurner, ok);
  return ok;
}

// Prepares the parameters, checks drive and disc, builds the image, then burns it. The nesting
// makes each step depend on the one before, while all of these outcomes meet at the single
// Cleanup.
bool TKWCDBurnCDAction::DoAction() {
  // Cleared at the start because the action object can be run again; a flag left from an aborted
  // run would stop the new one.
  FParams.Aborting = false;
  SendProgress("", 0);
  std::string volume, boot;
  bool result = false;
  if (PrepareParams(volume, boot)) {
    auto* recorder = Recorder();
    if (CheckRecorder()) {
      if (CheckMedia()) {
        // FParams only borrows the pointer. Cleanup runs before Execute releases the recorder, so
        // FParams is done with it by then.
        FParams.recorder = recorder;
        // An earlier session is imported only when asked for and when the disc does not look
        // blank, as a blank one has no session to read.
        FParams.MultiSessionInterfaces = FImportSession && !recorder->MediaHeuristicallyBlank();
        // The flags are combined bitwise: ISO9660 is part of each disc burnt from files, and
        // Joliet is added beside it for long names.
        FParams.FileSystems = kFsISO9660 | (FJolietFS ? kFsJoliet : 0);
        FParams.MaxImageSize = FMaxImageSize;
        // Set before BuildImage because the checksum belongs to the building of the image; without
        // verification it is not requested.
        FParams.RecordMd5 = FBurnVerificationLevel != None;
        if (BuildImage()) result = BurnJob(*FParams.DataStream, FParams.Aborting, FBurnVerificationLevel);
      }
    }
  }
  FParams.Cleanup();
  return result;
}

void TKWCDBurnCDAction::GetPropertyAlias(TStringList& list) const {
  TKWCDImageAction::GetPropertyAlias(list);
  AddLines(list, {"[Burn CD/DVD]", "VolumeLabel=Volume Label", "JolietFS=Joliet Filesystem", "CloseDisc=Close Disc",
                  "TestWrite=Test Write", "EjectAfter=Eject After Burn", "CDBurner=CD/DVD Burner Alias",
                  "ImportSession=Import Session", "FailIfFilesMissing=Fail if files missing",
                  "ReportFilesAdded=Report Files Added", "FailIfBigImage=Fail if Image too Large",
                  "MaxImageSize=Max Image Size"});
}

void TKWCDBurnCDAction::GetPropertyHelp(TStringList& list) const {
  TKWCDImageAction::GetPropertyHelp(list);
  AddLines(list, {kHelpVolumeLabel, kHelpJoliet, kHelpCloseDisc, kHelpTestWrite, kHelpEjectAfter, kHelpBurner,
                  "ImportSession=Import the previous session on the disc if it exists", kHelpFailIfMissing,
                  kHelpReportAdded, kHelpMaxSize, kHelpFailIfBig});
}

// ---- Create ISO

ORVEL_DEFINE_CLASS(TKWCDCreateISOAction, b) {
  using C = TKWCDCreateISOAction;
  KWActionInfo(b, "Create ISO Image");
  b.ClassAttr<SerializeAsAttribute>("TKWCDCreateISOAction");
  b.Prop("ISOFile", &C::FISOFile);
  b.Prop("MaxImageSize", &C::FMaxImageSize);
}

TKWCDCreateISOAction::TKWCDCreateISOAction() : FMaxImageSize(DefaultMaxImageSize()) {}

std::string TKWCDCreateISOAction::GetFormattedDescription() const { return GetActionName() + " [ " + FISOFile + " ]"; }

// Require is called before ok is consulted, so a missing file name is reported along with the
// problems the base class found.
bool TKWCDCreateISOAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDImageAction::Validate(error);
  return Require(error, FISOFile.empty(), "ISO File", "A ISO file has not been selected") && ok;
}

// Builds the image without a drive: no recorder is passed and no earlier session is imported. The
// target path is expanded first, so a bad expression fails before files are collected.
bool TKWCDCreateISOAction::DoAction() {
  FParams.Aborting = false;
  std::string volume, boot, file;
  bool result = false;
  if (TryExpandExpression("ISOFile", FISOFile, file, false) && PrepareParams(volume, boot)) {
    FParams.recorder = nullptr;
    FParams.MultiSessionInterfaces = false;
    // UDF takes the place of ISO9660 here instead of being added to it; Joliet is switched
    // independently.
    FParams.FileSystems = (FJolietFS ? kFsJoliet : 0) | (FUDFFS ? kFsUDF : kFsISO9660);
    FParams.MaxImageSize = FMaxImageSize;
    SendMessage("Creating ISO File System", TStatusTag::Information);
    if (BuildImage()) {
      SendMessage("ISO File System OK.", TStatusTag::Information);
      // A terminate during the build is honoured here, before a temporary file is created.
      result = !FParams.Aborting && WriteImage(file);
    }
  }
  FParams.Cleanup();
  return result;
}

// The image is written to a temporary file beside the target and renamed over it only when
// every block was read and written: a failed or aborted run leaves an older ISO as it was.
bool TKWCDCreateISOAction::WriteImage(const std::string& file) {
  // The cast to a reference throws std::bad_cast for any other kind of stream, so BuildImage must
  // have produced a TKWImageStream.
  auto& stream = dynamic_cast<TKWImageStream&>(*FParams.DataStream);
  // Widened before multiplying, since images pass the 32-bit range: 2048 * 2300000 is 4710400000.
  // The check that follows makes total a reliable end for the loop below.
  const int64_t total = static_cast<int64_t>(FParams.BlockSize) * FParams.TotalBlocks;
  if (stream.Bytes() != total) {
    SendMessage("Block size * totalblocks <> totalsize!", TStatusTag::Error);
    return false;
  }
  TFileReplacement out(file);
  if (int error = out.Open()) {
    SendMessage("Unabled to create output ISO file : " + SysErrorMessage(error), TStatusTag::Error);
    return false;
  }
  // Write-back starts as the image is written, so the flush before the rename does not wait for
  // all of it at the end.
  TFd writeBack(::open(out.TemporaryName().c_str(), O_WRONLY | O_CLOEXEC));
  int64_t flushedTo = 0;
  SendMessage("Writing to file...", TStatusTag::Information);
  // A stream that can produce the file itself takes the other route; the loop below serves those
  // that can only be read.
  if (stream.CanWriteInto()) return WriteImageByItself(stream, out, writeBack.Fd, total);
  // Read in runs of whole blocks (4 MB): one system call per 2048 bytes would slow big images down.
  constexpr int kBlocksPerRead = 2048;
  std::vector<unsigned char> buffer(static_cast<size_t>(FParams.BlockSize) * kBlocksPerRead);
  int64_t written = 0;
  int lastPercent = -1;
  while (written < total) {
    const int want = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(buffer.size()), total - written));
    int got = 0;
    // Read may return less than asked for, so the run is filled up before it is written. Zero or a
    // negative result ends the filling, and a run that is still short means the image ended early
    // or failed.
    while (got < want) {
      const int n = stream.Read(buffer.data() + got, want - got);
      if (n <= 0) break;
      got += n;
    }
    if (got < want) {
      const std::string why = stream.Failure();
      // The count includes the partial run, though those bytes are not written: it tells how far
      // reading got.
      SendMessage("Error reading the image : " + std::to_string(written + got) + " of " + std::to_string(total) +
                      " bytes read" + (why.empty() ? "" : "\r\n" + why),
                  TStatusTag::Error);
      return false;
    }
    if (int error = out.Write(std::string_view(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(got)))) {
      SendMessage("Error writing ISO file : " + SysErrorMessage(error), TStatusTag::Error);
      return false;
    }
    written += got;
    // Starts writing the new range to disk without waiting for it. flushedTo moves on even if the
    // call fails, since this only spreads the work and the commit does not rely on it.
    if (writeBack.Fd >= 0 && written - flushedTo >= kWriteBackBytes) {
      ::sync_file_range(writeBack.Fd, flushedTo, written - flushedTo, SYNC_FILE_RANGE_WRITE);
      flushedTo = written;
    }
    // Index of the last block written, counted from 0. For 5000 blocks of 2048 bytes the first
    // read covers 2048 blocks, so block is 2047 and 2047 / 4999 gives about 41 percent; after the
    // last read block is 4999 and the result is 100.
    const int64_t block = written / FParams.BlockSize - 1;
    // A one-block image is whole after its first block.
    const int percent =
        FParams.TotalBlocks > 1 ? RoundPercent(static_cast<double>(block) / (FParams.TotalBlocks - 1) * 100) : 100;
    if (percent != lastPercent) {
      SendProgress("Writing...", percent);
      lastPercent = percent;
    }
    // Checked after each run, the last included, so an abort seen here leaves before the commit
    // and the target is not replaced.
    if (FParams.Aborting) {
      SendMessage("Aborted", TStatusTag::Error);
      return false;
    }
  }
  return CommitImage(out);
}

// The last step of both write routes, to be called only once the temporary file is known to be
// complete. A failure to commit is reported like a write error.
bool TKWCDCreateISOAction::CommitImage(TFileReplacement& out) {
  if (int error = out.Commit(0644, true)) {
    SendMessage("Error writing ISO file : " + SysErrorMessage(error), TStatusTag::Error);
    return false;
  }
  SendMessage("ISO file writtten.", TStatusTag::Success);
  return true;
}

// The generator writes into the temporary itself; its progress drives ours, the abort and the
// write-back.
bool TKWCDCreateISOAction::WriteImageByItself(TKWImageStream& stream, TFileReplacement& out, int writeBack, int64_t total) {
  int lastPercent = -1;
  // The callback's return value asks the generator to go on; it turns false once a terminate has
  // been requested.
  const bool ok = stream.WriteInto(out.TemporaryName(), [&](int percent) {
    if (percent != lastPercent) {
      SendProgress("Writing...", percent);
      lastPercent = percent;
    }
    // Offset 0 with length 0 covers the file from its start to its end, because the generator
    // reports only a percentage and not the range it has just written.
    if (writeBack >= 0) ::sync_file_range(writeBack, 0, 0, SYNC_FILE_RANGE_WRITE);
    return !FParams.Aborting;
  });
  // Looked at before ok, so that a generator stopped on request is reported as an abort and not as
  // a write error.
  if (FParams.Aborting) {
    SendMessage("Aborted", TStatusTag::Error);
    return false;
  }
  std::error_code ec;
  // The generator's own success is not enough: the file must have exactly the expected size. If
  // the size cannot be read, ec is set and the message shows 0 bytes.
  const auto size = static_cast<int64_t>(std::filesystem::file_size(out.TemporaryName(), ec));
  if (!ok || ec || size != total) {
    const std::string why = stream.Failure();
    SendMessage("Error writing ISO file : " + std::to_string(ec ? 0 : size) + " of " + std::to_string(total) + " bytes written" +
                    (why.empty() ? "" : "\r\n" + why),
                TStatusTag::Error);
    return false;
  }
  return CommitImage(out);
}

void TKWCDCreateISOAction::GetPropertyAlias(TStringList& list) const {
  TKWCDImageAction::GetPropertyAlias(list);
  AddLines(list, {"[Create ISO]", "ISOFile=ISO Filename", "VolumeLabel=Volume Label", "JolietFS=Joliet Filesystem",
                  "FailIfFilesMissing=Fail if files missing", "ReportFilesAdded=Report Files Added",
                  "FailIfBigImage=Fail if Image too Large", "MaxImageSize=Max Image Size"});
}

void TKWCDCreateISOAction::GetPropertyHelp(TStringList& list) const {
  TKWCDImageAction::GetPropertyHelp(list);
  AddLines(list, {kHelpVolumeLabel, kHelpJoliet, kHelpFailIfMissing, kHelpReportAdded, kHelpMaxSize, kHelpFailIfBig,
                  kHelpISOFile});
}

// ---- Burn ISO

ORVEL_DEFINE_CLASS(TKWCDBurnISOAction, b) {
  using C = TKWCDBurnISOAction;
  KWActionInfo(b, "Burn ISO Image");
  b.ClassAttr<SerializeAsAttribute>("TKWCDBurnISOAction");
  b.Prop("CloseDisc", &C::FCloseDisc);
  b.Prop("TestWrite", &C::FTestWrite);
  b.Prop("EjectAfter", &C::FEjectAfter);
  b.Prop("ISOFile", &C::FISOFile);
  b.Prop("BurnVerificationLevel", &C::FBurnVerificationLevel);
}

std::string TKWCDBurnISOAction::GetFormattedDescription() const {
  return GetActionName() + " [ " + FCDBurner + " - " + FISOFile + " ]";
}

// Checks the burner and the file name only; whether the file exists is tested at run time, when
// the expression in ISOFile can be expanded.
bool TKWCDBurnISOAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDBurnerBaseAction::Validate(error);
  RequireBurner(error, FCDBurner, ok);
  return Require(error, FISOFile.empty(), "ISO File", "A ISO file has not been selected") && ok;
}

// This action does not use FParams and so keeps its own abort flag, handled the same way: exchange
// limits the message to the first request of a run.
void TKWCDBurnISOAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  if (!FAborting.exchange(true)) SendMessage("Waiting to abort...", TStatusTag::Information);
}

// Streams an existing image file to the disc. The file is checked and opened before the disc is
// looked at, so a wrong path is reported even when the drive is empty.
bool TKWCDBurnISOAction::DoAction() {
  FAborting = false;
  SendProgress("", 0);
  std::string file;
  if (!TryExpandExpression("ISOFile", FISOFile, file, false)) return false;
  struct stat st {};
  // Only a regular file is accepted, which rules out folders and devices. The size found here is
  // the length given to PrepareFile below.
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    SendMessage("ISO file not found: " + file, TStatusTag::Error);
    return false;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SendMessage("Unable to open iso file : " + file + "\r\n" + SysErrorMessage(errno), TStatusTag::Error);
    return false;
  }
  // Closes the file on each return below. It is declared before job, so the job is destroyed first
  // and the descriptor stays open for the whole burn and its verification.
  TFd closer(fd);
  if (!CheckRecorder() || !CheckMedia()) return false;
  auto job = Recorder()->PrepareFile(fd, st.st_size);
  return BurnJob(*job, FAborting, FBurnVerificationLevel);
}

void TKWCDBurnISOAction::GetPropertyAlias(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  AddLines(list, {"[Burn ISO]", "CloseDisc=Close Disc", "TestWrite=Test Write", "EjectAfter=Eject After Burn",
                  "CDBurner=CD/DVD Burner Alias", "ISOFile=ISO Filename"});
}

void TKWCDBurnISOAction::GetPropertyHelp(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  AddLines(list, {kHelpCloseDisc, kHelpTestWrite, kHelpEjectAfter,
                  "CDBurner=The alias of the CD/DVD Burner, see the CD Burner options", kHelpISOFile});
}

// ---- Check ready

ORVEL_DEFINE_CLASS(TKWCDCheckReadyAction, b) {
  using C = TKWCDCheckReadyAction;
  KWActionInfo(b, "Check CD Ready");
  b.ClassAttr<SerializeAsAttribute>("TKWCDCheckReadyAction");
  b.Prop("Action1", &C::FAction1);
  b.Prop("Action2", &C::FAction2);
  b.Prop("Action3", &C::FAction3);
  b.Prop("Action4", &C::FAction4);
  b.Prop("Action5", &C::FAction5);
  b.Prop("Action6", &C::FAction6);
  b.Prop("Action7", &C::FAction7);
  b.Prop("Action8", &C::FAction8);
}

std::string TKWCDCheckReadyAction::GetFormattedDescription() const { return GetActionName() + " [ " + FCDBurner + " ]"; }

bool TKWCDCheckReadyAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDBurnerBaseAction::Validate(error);
  RequireBurner(error, FCDBurner, ok);
  return ok;
}

// Probes the drive about once a second until a usable disc is seen or the time is used up. With
// 10000 there are at most ten probes, and a disc found on the third ends the wait after about
// three seconds, since the pause follows a successful probe too. Only the pauses count against the
// limit, not the time a probe takes; with 0 no probe is made.
bool TKWCDCheckReadyAction::DiscReady(uint32_t timeoutMs) {
  auto* recorder = Recorder();
  SendMessage("Waiting for media..", TStatusTag::Information);
  bool ready = false;
  try {
    int64_t left = timeoutMs;
    while (!ready && left > 0) {
      ready = recorder->IsCurrentMediaSupported();
      DiscSleep(1000);
      left -= 1000;
    }
  } catch (const std::exception& e) {
    SendMessage(std::string("Error checking disc status : ") + e.what(), TStatusTag::Error);
    return ready;
  }
  if (ready)
    SendMessage(MediaLine(), TStatusTag::Success);
  else
    SendMessage("Disc not ready", TStatusTag::Error);
  return ready;
}

// Runs up to eight configured steps in order. A failed eject or load ends the run as failed, a
// ready disc ends it as successful without the remaining steps, and anything else moves on to the
// next step. For Load, Wait10sec, CheckDiscReady_Fail the result is whether a disc was found
// within the last check.
bool TKWCDCheckReadyAction::DoAction() {
  enum { kStopFail, kContinue, kStopSuccess };
  const TCheckDiscActionType steps[] = {FAction1, FAction2, FAction3, FAction4, FAction5, FAction6, FAction7, FAction8};
  int answer = kContinue;
  for (auto step : steps) {
    answer = kContinue;
    switch (step) {
    case cdatNothing: break;
    case cdatEject:
      try {
        Recorder()->EjectMedia();
        SendMessage("Disc ejected", TStatusTag::Success);
      } catch (const std::exception& e) {
        SendMessage(std::string("Disc eject failed : ") + e.what(), TStatusTag::Error);
        answer = kStopFail;
      }
      break;
    case cdatLoad:
      try {
        Recorder()->CloseTray();
        SendMessage("Disc loaded", TStatusTag::Success);
      } catch (const std::exception& e) {
        SendMessage(std::string("Disc load failed : ") + e.what(), TStatusTag::Error);
        answer = kStopFail;
      }
      break;
    case cdatWait5sec:
    case cdatWait10sec:
    case cdatWait30sec:
    case cdatWait60sec: {
      const int seconds[] = {5, 10, 30, 60};
      // Relies on the four wait values being consecutive in the enum and in the same order as the
      // table: cdatWait30sec is two after cdatWait5sec and picks 30.
      const int s = seconds[step - cdatWait5sec];
      SendMessage("Waiting " + std::to_string(s) + " seconds...", TStatusTag::Information);
      DiscSleep(static_cast<uint32_t>(s) * 1000);
      break;
    }
    // The two checks differ only when no disc is ready: this one fails the action, while the next
    // lets the following steps try again.
    case cdatCheckDiscReady_Fail: answer = DiscReady(10000) ? kStopSuccess : kStopFail; break;
    case cdatCheckDiscReady_NoFail: answer = DiscReady(10000) ? kStopSuccess : kContinue; break;
    }
    if (answer != kContinue) return answer == kStopSuccess;
  }
  // Reached when no step stopped the run, so a list that ends in a CheckDiscReady_NoFail without a
  // disc still succeeds.
  return true;
}

void TKWCDCheckReadyAction::GetPropertyAlias(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  AddLines(list, {"[Check Ready]", "CDBurner=CD/DVD Burner Alias", "Action1=Action 1", "Action2=Action 2",
                  "Action3=Action 3", "Action4=Action 4", "Action5=Action 5", "Action6=Action 6", "Action7=Action 7",
                  "Action8=Action 8"});
}

void TKWCDCheckReadyAction::GetPropertyHelp(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  list.Add(kHelpBurner);
}

// ---- Erase

ORVEL_DEFINE_CLASS(TKWCDEraseCDRWAction, b) {
  using C = TKWCDEraseCDRWAction;
  KWActionInfo(b, "Erase CD/DVD RW disc");
  b.ClassAttr<SerializeAsAttribute>("TKWCDEraseCDRWAction");
  b.Prop("QuickErase", &C::FQuickErase);
  b.Prop("EjectAfter", &C::FEjectAfter);
}

// Overrides the base class setting: the erase below polls no abort flag, so a started erase runs
// until it ends or fails.
TKWCDEraseCDRWAction::TKWCDEraseCDRWAction() { SetCanTerminate(false); }

std::string TKWCDEraseCDRWAction::GetFormattedDescription() const { return GetActionName() + " [ " + FCDBurner + " ]"; }

bool TKWCDEraseCDRWAction::Validate(const std::shared_ptr<IKWActionValidationError>& error) {
  bool ok = TKWCDBurnerBaseAction::Validate(error);
  RequireBurner(error, FCDBurner, ok);
  return ok;
}

void TKWCDEraseCDRWAction::TerminateAction() {
  TKWCDBurnerBaseAction::TerminateAction();
  SendMessage("Waiting to abort...", TStatusTag::Information);
}

// Erases only after the drive is supported and holds a usable disc. An exception from the erase
// becomes an error message and a false result.
bool TKWCDEraseCDRWAction::DoAction() {
  if (!CheckRecorder() || !CheckMedia()) return false;
  try {
    SendMessage("Erasing...", TStatusTag::Information);
    // The first argument asks for a full erase, hence the negated property. Progress is 0 until
    // both values are positive; 45 of 60 then gives 75 percent.
    Recorder()->Erase(!FQuickErase, [this](int64_t elapsed, int64_t total) {
      const int percent = elapsed <= 0 || total <= 0 ? 0 : RoundPercent(static_cast<double>(elapsed) / total * 100);
      SendProgress("Erasing..", percent);
    });
    SendMessage("Erasing done.", TStatusTag::Success);
  } catch (const std::exception& e) {
    SendMessage(std::string("Error erasing : ") + e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

void TKWCDEraseCDRWAction::GetPropertyAlias(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyAlias(list);
  AddLines(list, {"[Erase CDRW]", "CDBurner=CD/DVD Burner Alias", "QuickErase=Quick Erase"});
}

void TKWCDEraseCDRWAction::GetPropertyHelp(TStringList& list) const {
  TKWCDBurnerBaseAction::GetPropertyHelp(list);
  AddLines(list, {kHelpBurner, "QuickErase=Quick erase will erase the media quickly i.e., data is still on the media, "
                               "just the File and Directory descriptor information is deleted."});
}

} // namespace Orvel
