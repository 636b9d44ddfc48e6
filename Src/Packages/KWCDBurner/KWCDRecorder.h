#pragma once
// The recorders the burning actions drive, as a package interface in place of IMAPI2's disc
// master and disc recorder: the disc master names the recorders of the machine and opens one by
// its libburn address; a recorder tells its medium, ejects and loads it, reads the file system
// of its last session, and writes and erases. TLibBurnDiscMaster is the real one; tests install
// a scripted one for what needs a real drive.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "KWCDLibBurn.h"

namespace Orvel {

// A failure of a recorder or of the image library, with its message.
ORVEL_DECLARE_EXCEPTION(EKWDiscError, Exception);

// Media types as IMAPI2 numbers them; 12 ("Disk") is a file or hard disk.
constexpr int kMediaTypeUnknown = 0;
constexpr int kMediaTypeDisk = 12;

// Data-writer steps as IMAPI2 numbers them (0 "Validating Media" to 7 "Verifying").
constexpr int kStepValidating = 0, kStepFormatting = 1, kStepInitializing = 2, kStepWriting = 4, kStepFinalizing = 5,
              kStepCompleted = 6, kStepVerifying = 7;

// A session or image ready to write: its size in 2048-byte blocks.
class IKWDiscJob {
public:
  virtual ~IKWDiscJob() = default;
  virtual int64_t Blocks() const = 0;
};

// What a write reports while it runs: the current step and the times IMAPI2 hands its update
// handler (elapsed and expected total, in the same unit).
struct TKWWriteUpdate {
  int Step = kStepValidating;
  int64_t Elapsed = 0;
  int64_t Total = 0;
};
using TKWWriteUpdateProc = std::function<void(const TKWWriteUpdate&)>;
using TKWEraseUpdateProc = std::function<void(int64_t elapsed, int64_t total)>;

class IKWDiscRecorder {
public:
  virtual ~IKWDiscRecorder() = default;
  // The recorder's address ("/dev/sr0", "stdio:/path"): its volume path.
  virtual std::string VolumePath() const = 0;
  virtual std::string ProductId() const = 0;
  virtual bool IsRecorderSupported() = 0;
  virtual bool IsCurrentMediaSupported() = 0;
  virtual int CurrentPhysicalMediaType() = 0;
  virtual bool MediaHeuristicallyBlank() = 0;
  // These raise EKWDiscError with the recorder's reason.
  virtual void EjectMedia() = 0;
  virtual void CloseTray() = 0;
  // The file-system image of the medium's last session (imported) or an empty one; the caller
  // owns one reference.
  virtual IsoImage* NewImage(bool importSession) = 0;
  // The image as the medium's next session; with `md5Tags` it carries libisofs's MD5 tags, which
  // Verify checks.
  virtual std::unique_ptr<IKWDiscJob> PrepareImage(IsoImage* image, bool joliet, bool md5Tags) = 0;
  // A whole image file (the descriptor stays the caller's).
  virtual std::unique_ptr<IKWDiscJob> PrepareFile(int fd, int64_t bytes) = 0;
  // Writes the job, calling `update` while it runs (on the calling thread); returns when the
  // drive is done and raises when the write failed or was cancelled.
  virtual void Write(IKWDiscJob& job, bool closeDisc, const TKWWriteUpdateProc& update) = 0;
  // Called from inside `update`: the write ends as soon as the drive allows.
  virtual void CancelWrite() = 0;
  // Reads back what the job wrote (after Write): the MD5 tags of its session up to the directory
  // tree's, with `full` up to the session's; an image file without tags against the file. Returns
  // what was checked; raises EKWDiscError with the mismatch.
  virtual std::string Verify(IKWDiscJob& job, bool full) = 0;
  virtual void Erase(bool full, const TKWEraseUpdateProc& update) = 0;
};

class IKWDiscMaster {
public:
  virtual ~IKWDiscMaster() = default;
  // The addresses of the machine's recorders, in order; `wanted` is the address a burner string
  // names, which the master adds when it can open it without a scan (a "stdio:" pseudo-drive).
  virtual std::vector<std::string> RecorderAddresses(const std::string& wanted) = 0;
  // Raises EKWDiscError when the recorder cannot be opened.
  virtual std::unique_ptr<IKWDiscRecorder> OpenRecorder(const std::string& address) = 0;
};

// Optical drives (/dev/sr*) and "stdio:" pseudo-drives through libburn.
class TLibBurnDiscMaster : public IKWDiscMaster {
public:
  std::vector<std::string> RecorderAddresses(const std::string& wanted) override;
  std::unique_ptr<IKWDiscRecorder> OpenRecorder(const std::string& address) override;
};

// The disc master the actions use (libburn's unless replaced) and the pause of the burning
// actions' waits; both replaceable so tests can stand in for the drive and the clock.
std::shared_ptr<IKWDiscMaster> DiscMaster();
void SetDiscMaster(std::shared_ptr<IKWDiscMaster> master);
void DiscSleep(uint32_t milliseconds);
void SetDiscSleep(std::function<void(uint32_t)> sleep);

// IMAPI2's media type of an MMC profile number.
int MediaTypeOfProfile(int profile);

} // namespace Orvel
