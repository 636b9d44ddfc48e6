#pragma once
// Image building for the burning actions, over libisofs where the Windows system used IMAPI2's
// file-system image: a list of file selections (or the files of a file set) becomes an ISO 9660
// image, Joliet on request, optionally bootable (El Torito, no emulation, x86) and optionally on
// top of the imported last session of a recorder's medium. Also the text tables of media types,
// writer steps and media states that the actions log.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"
#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"
#include "KWCDRecorder.h"

namespace Orvel {

ORVEL_ENUM(TIMAPI2BurnVerificationLevel, None, Quick, Full)

// File systems to create, as IMAPI2 numbers them.
constexpr int kFsISO9660 = 1, kFsJoliet = 2, kFsUDF = 4;

// The image of a create-ISO run, read front to back: the stream libisofs generates, or the
// output of genisoimage for images with UDF.
class TKWImageStream : public IKWDiscJob {
public:
  explicit TKWImageStream(int64_t bytes) : FBytes(bytes) {}
  int64_t Blocks() const override { return FBytes / 2048; }
  int64_t Bytes() const { return FBytes; }
  // Up to `size` bytes; 0 at the end, negative on a failure of the generator.
  virtual int Read(unsigned char* buffer, int size) = 0;
  // Why the generator failed, when it says; empty otherwise.
  virtual std::string Failure() { return {}; }
  // A generator that writes the whole image into a file itself, faster than its stream is read
  // and copied. WriteInto reports the percent done to `progress`, which answers false to stop
  // it; false when it failed or was stopped.
  virtual bool CanWriteInto() const { return false; }
  virtual bool WriteInto(const std::string& file, const std::function<bool(int percent)>& progress) {
    (void)file;
    (void)progress;
    return false;
  }

protected:
  int64_t FBytes;
};

// The stream of libisofs's burn source.
class TKWIsoImageStream : public TKWImageStream {
public:
  // Takes over the burn source.
  explicit TKWIsoImageStream(struct burn_source* source);
  ~TKWIsoImageStream() override;
  int Read(unsigned char* buffer, int size) override;

private:
  struct burn_source* FSource;
  int64_t FRead = 0;
};

// What the burn-files and create-ISO actions hand the image builder; owned by the action and
// reused at every run.
struct TCreateFileSystemParams {
  TKWAction* Action = nullptr;
  IKWDiscRecorder* recorder = nullptr;
  // Import the medium's last session (IMAPI2's multisession interfaces).
  bool MultiSessionInterfaces = false;
  bool ReportFilesAdded = false;
  std::string VolumeName;
  TStringList FileList;
  std::unique_ptr<IKWDiscJob> DataStream;
  int FileSystems = kFsISO9660;
  bool UseFileSet = false;
  std::string FileSetBaseDir;
  bool FailIfFilesMissing = true;
  bool IncludeHiddenFiles = true;
  bool FailIfImageTooBig = false;
  int64_t MaxImageSize = 0;
  std::atomic<bool> Aborting{false};
  int BlockSize = 0;
  int64_t TotalBlocks = 0;
  std::string BootImageFile;
  bool PreserveFileDateTime = false;
  // The session written to a recorder carries libisofs's MD5 tags (for its verification).
  bool RecordMd5 = false;

  void SendMessage(const std::string& text, TStatusTag tag) const { Action->SendMessage(text, tag); }
  void SendProgress(const std::string& text, int progress) const { Action->SendProgress(text, progress); }
  bool TryExpandExpression(const std::string& name, const std::string& value, std::string& result, bool failIfBlank) const {
    return Action->TryExpandExpression(name, value, result, failIfBlank);
  }
  void Cleanup();
};

class TIMAPI2Utils {
public:
  TIMAPI2Utils() = delete;
  // Builds the image; true with DataStream, BlockSize and TotalBlocks set.
  static bool CreateMediaFileSystem(TCreateFileSystemParams& params);
  static std::string GetMediaTypeString(int mediaType);
  static std::string MediaStateToString(int state);
  // Leaves `text` alone for an unknown step.
  static void FormatDataWriteActionToString(int step, std::string& text);
  static int GetBurnVerificationLevel(TIMAPI2BurnVerificationLevel level) { return static_cast<int>(level); }
};

// The refusal of a file-system choice that no writer here can make (UDF without ISO 9660).
constexpr const char* kUdfRefused = "UDF file systems cannot be written on this platform";

// Splits the text before the first "\" off `path`; without one the whole path is the segment.
void ExtractFirstPath(std::string& path, std::string& segment);

// IMAPI2's rounding of a percentage: to the nearest integer, halves to even.
int RoundPercent(double value);

} // namespace Orvel
