/*
 * Implements the recorder interfaces on the C layer: the disc master lists addresses and opens
 * recorders, a recorder hands out jobs, and writing or erasing blocks the caller while it polls
 * the drive. Failed calls of the C layer become EKWDiscError with the text they left in the
 * buffer. The current disc master and the pause function are process-wide, guarded by one lock,
 * and can be replaced.
 */
#include "KWCDRecorder.h"

#include <glob.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

EKWDiscError::~EKWDiscError() = default;

namespace {

constexpr int kErrorSize = 1024;

std::mutex gLock;
std::shared_ptr<IKWDiscMaster> gMaster;
std::function<void(uint32_t)> gSleep;

[[noreturn]] void Raise(const char* error) { throw EKWDiscError(error); }

// Owns the C job and frees it on destruction. A job of a file still reads the caller's descriptor
// during Write and Verify, so the descriptor must stay open that long.
class TLibBurnJob : public IKWDiscJob {
public:
  explicit TLibBurnJob(kw_burn_job* job) : FJob(job) {}
  ~TLibBurnJob() override { kw_burn_job_free(FJob); }
  int64_t Blocks() const override { return kw_burn_job_blocks(FJob); }
  kw_burn_job* Job() const { return FJob; }

private:
  kw_burn_job* FJob;
};

// Owns the grabbed drive for its whole life; destruction releases it and leaves the disc in the
// tray.
class TLibBurnRecorder : public IKWDiscRecorder {
public:
  TLibBurnRecorder(std::string address, kw_burn_drive* drive) : FAddress(std::move(address)), FDrive(drive) {}
  ~TLibBurnRecorder() override { kw_burn_close(FDrive, 0); }

  std::string VolumePath() const override { return FAddress; }
  std::string ProductId() const override { return kw_burn_product(FDrive); }
  bool IsRecorderSupported() override { return kw_burn_can_write(FDrive) != 0; }
  bool IsCurrentMediaSupported() override { return kw_burn_media_writable(FDrive) != 0; }
  int CurrentPhysicalMediaType() override { return MediaTypeOfProfile(kw_burn_profile(FDrive)); }
  bool MediaHeuristicallyBlank() override { return kw_burn_media_blank(FDrive) != 0; }
  void EjectMedia() override {
    char error[kErrorSize] = {0};
    if (!kw_burn_eject(FDrive, error, sizeof error)) Raise(error);
  }
  void CloseTray() override {
    char error[kErrorSize] = {0};
    if (!kw_burn_load(FDrive, error, sizeof error)) Raise(error);
  }
  IsoImage* NewImage(bool importSession) override {
    char error[kErrorSize] = {0};
    IsoImage* image = kw_burn_read_image(FDrive, importSession ? 1 : 0, error, sizeof error);
    if (!image) Raise(error);
    return image;
  }
  std::unique_ptr<IKWDiscJob> PrepareImage(IsoImage* image, bool joliet, bool md5Tags) override {
    char error[kErrorSize] = {0};
    kw_burn_job* job = kw_burn_prepare_image(FDrive, image, joliet ? 1 : 0, md5Tags ? 1 : 0, error, sizeof error);
    if (!job) Raise(error);
    return std::make_unique<TLibBurnJob>(job);
  }
  std::unique_ptr<IKWDiscJob> PrepareFile(int fd, int64_t bytes) override {
    char error[kErrorSize] = {0};
    kw_burn_job* job = kw_burn_prepare_file(FDrive, fd, bytes, error, sizeof error);
    if (!job) Raise(error);
    return std::make_unique<TLibBurnJob>(job);
  }
  void Write(IKWDiscJob& job, bool closeDisc, const TKWWriteUpdateProc& update) override {
    // A job of another implementation makes this cast throw std::bad_cast before the drive is
    // touched.
    auto& own = dynamic_cast<TLibBurnJob&>(job);
    char error[kErrorSize] = {0};
    // Cleared before the start, so a cancel of an earlier write does not fail this one.
    FCancelled = false;
    if (!kw_burn_start(FDrive, own.Job(), closeDisc ? 1 : 0, error, sizeof error)) Raise(error);
    WaitWhileBusy([&](int phase, long long sector, long long sectors) {
      TKWWriteUpdate u;
      u.Step = StepOfPhase(phase);
      u.Elapsed = sector;
      u.Total = sectors;
      if (update) update(u);
    });
    // Tested before kw_burn_finish, so a cancelled write is reported as such and its session is
    // not activated. The completed step is sent only after finish has succeeded.
    if (FCancelled) Raise("The write was cancelled");
    if (!kw_burn_finish(FDrive, own.Job(), error, sizeof error)) Raise(error);
    if (update) update(TKWWriteUpdate{kStepCompleted, 1, 1});
  }
  void CancelWrite() override {
    // A plain bool is enough because the call comes from inside update, on the thread that is
    // polling in Write; the loop then goes on until the drive is idle.
    FCancelled = true;
    kw_burn_cancel(FDrive);
  }
  std::string Verify(IKWDiscJob& job, bool full) override {
    // One buffer serves both outcomes: the reason for a mismatch, or the summary of what was
    // checked.
    char what[kErrorSize] = {0};
    if (!kw_burn_verify(FDrive, dynamic_cast<TLibBurnJob&>(job).Job(), full ? 1 : 0, what, sizeof what)) Raise(what);
    return what;
  }
  void Erase(bool full, const TKWEraseUpdateProc& update) override {
    char error[kErrorSize] = {0};
    // The C layer asks for fast, the opposite of full, hence the swapped values.
    if (!kw_burn_start_erase(FDrive, full ? 0 : 1, error, sizeof error)) Raise(error);
    WaitWhileBusy([&](int, long long sector, long long sectors) {
      if (update) update(sector, sectors);
    });
  }

private:
  // libburn works in a thread of its own and offers no completion event, only its status; it
  // is asked ten times a second, as often as IMAPI2 calls an update handler.
  template <class F>
  void WaitWhileBusy(F&& report) {
    int phase = 0;
    long long sector = 0, sectors = 0;
    // The status is asked before each report, so a drive that is already idle produces no report
    // at all.
    while (kw_burn_busy(FDrive, &phase, &sector, &sectors)) {
      report(phase, sector, sectors);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // libburn's drive states (enum burn_drive_status) as the writer's steps.
  static int StepOfPhase(int phase) {
    switch (phase) {
    case 1: return kStepValidating;   // spawning
    case 11: return kStepFormatting;  // formatting
    case 7: return kStepInitializing; // grabbing
    case 3: case 4: case 5: case 8: case 13: return kStepWriting;
    case 9: case 10: return kStepFinalizing; // closing track, closing session
    default: return kStepWriting;
    }
  }

  std::string FAddress;
  kw_burn_drive* FDrive;
  bool FCancelled = false;
};

} // namespace

// Optical drives come from the device names alone and are not opened here. A wanted address is
// added only if it begins with "stdio:", so a wanted "/dev/sr1" appears only when that device
// exists.
std::vector<std::string> TLibBurnDiscMaster::RecorderAddresses(const std::string& wanted) {
  std::vector<std::string> addresses;
  glob_t found{};
  if (::glob("/dev/sr[0-9]*", 0, nullptr, &found) == 0)
    for (size_t i = 0; i < found.gl_pathc; ++i) addresses.emplace_back(found.gl_pathv[i]);
  ::globfree(&found);
  if (wanted.rfind("stdio:", 0) == 0) addresses.push_back(wanted);
  return addresses;
}

std::unique_ptr<IKWDiscRecorder> TLibBurnDiscMaster::OpenRecorder(const std::string& address) {
  char error[kErrorSize] = {0};
  // Loads the tray while opening, so a disc lying in an open tray can be used at once.
  kw_burn_drive* drive = kw_burn_open(address.c_str(), 1, error, sizeof error);
  if (!drive) Raise(error);
  return std::make_unique<TLibBurnRecorder>(address, drive);
}

// Creates the libburn master on first use. After SetDiscMaster(nullptr) the next call creates a
// new one, while callers that still hold the old pointer keep their master alive.
std::shared_ptr<IKWDiscMaster> DiscMaster() {
  std::lock_guard guard(gLock);
  if (!gMaster) gMaster = std::make_shared<TLibBurnDiscMaster>();
  return gMaster;
}

void SetDiscMaster(std::shared_ptr<IKWDiscMaster> master) {
  std::lock_guard guard(gLock);
  gMaster = std::move(master);
}

void DiscSleep(uint32_t milliseconds) {
  std::function<void(uint32_t)> sleep;
  {
    // The function is copied under the lock and called outside it, so a long pause does not block
    // DiscMaster, and the function may itself call SetDiscSleep without a deadlock.
    std::lock_guard guard(gLock);
    sleep = gSleep;
  }
  if (sleep) sleep(milliseconds);
  else TKWAction::Sleep(milliseconds);
}

void SetDiscSleep(std::function<void(uint32_t)> sleep) {
  std::lock_guard guard(gLock);
  gSleep = std::move(sleep);
}

// Several profiles can share one type: 0x13 and 0x14 are two recording modes of DVD-RW and both
// give 10. Profile 0, which kw_burn_profile returns without a medium, falls to the unknown type.
int MediaTypeOfProfile(int profile) {
  switch (profile) {
  case 0x08: return 1;  // CD-ROM
  case 0x09: return 2;  // CD-R
  case 0x0a: return 3;  // CD-RW
  case 0x10: return 4;  // DVD-ROM
  case 0x12: return 5;  // DVD-RAM
  case 0x1b: return 6;  // DVD+R
  case 0x1a: return 7;  // DVD+RW
  case 0x2b: return 8;  // DVD+R dual layer
  case 0x11: return 9;  // DVD-R
  case 0x13: case 0x14: return 10; // DVD-RW
  case 0x15: case 0x16: return 11; // DVD-R dual layer
  case 0xffff: return kMediaTypeDisk; // a file
  case 0x2a: return 13; // DVD+RW dual layer
  case 0x50: return 14; // HD DVD-ROM
  case 0x51: return 15; // HD DVD-R
  case 0x52: return 16; // HD DVD-RAM
  case 0x40: return 17; // BD-ROM
  case 0x41: case 0x42: return 18; // BD-R
  case 0x43: return 19; // BD-RE
  default: return kMediaTypeUnknown;
  }
}

} // namespace Orvel
