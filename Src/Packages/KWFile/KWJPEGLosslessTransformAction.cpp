/*
 * Turns JPEG files by a fixed transform or by the orientation recorded in each file. Execute hands
 * the run settings and a callback to KWImages::RunImages, and the callback, ProcessImage, treats
 * one image. Unless the input is edited in place, the image is first copied to its output name,
 * and the later steps work on that output file. The two step functions turn a setting or an
 * orientation into an operation and the text for the log.
 */
#include "KWJPEGLosslessTransformAction.h"

// For the transform operations only: the transform itself runs in the image module.
#include <turbojpeg.h>

#include <filesystem>

#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWFileUtils.h"
#include "KWImaging.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace {

// The transform of an EXIF orientation and its text.
struct TOrientationStep {
  // A TJXOP_ value; TJXOP_NONE makes ProcessImage leave the file's picture as it is.
  int Op;
  const char* Text;
};

// Gives the operation that brings the stored picture upright. Orientation 6, for example, needs a
// clockwise quarter turn, TJXOP_ROT90. Values outside 0 to 8 change nothing and have no text.
TOrientationStep StepOfOrientation(int orientation) {
  switch (orientation) {
    case 0: return {TJXOP_NONE, "unknown (no orientation informaion in jpg file)"};
    case 1: return {TJXOP_NONE, "top left side - no rotation necessary"};
    case 2: return {TJXOP_HFLIP, "top right side - flip horizontal"};
    case 3: return {TJXOP_ROT180, "bottom right side - rotate 180\u00B0"};
    case 4: return {TJXOP_VFLIP, "bottom left side - flip vertical"};
    case 5: return {TJXOP_TRANSPOSE, "top left side - transpose"};
    case 6: return {TJXOP_ROT90, "top right side - rotate 90\u00B0"};
    case 7: return {TJXOP_TRANSVERSE, "bottom right side - transverse"};
    case 8: return {TJXOP_ROT270, "bottom left side - rotate 270\u00B0"};
    default: return {TJXOP_NONE, ""};
  }
}

TOrientationStep StepOfTransform(TJpegTransform t) {
  switch (t) {
    case jptHorizFlip: return {TJXOP_HFLIP, "flip horizontal (mirror)"};
    case jptVertFlip: return {TJXOP_VFLIP, "flip vertical"};
    case jptTranspose: return {TJXOP_TRANSPOSE, "transpose"};
    case jptTransverse: return {TJXOP_TRANSVERSE, "transverse transpose"};
    case jptRotate90: return {TJXOP_ROT90, "rotate 90 deg"};
    case jptRotate180: return {TJXOP_ROT180, "rotate 180 deg"};
    case jptRotate270: return {TJXOP_ROT270, "rotate 270 deg"};
    // The step depends on the file here, so ProcessImage replaces this empty result once it has
    // read the orientation.
    case jptExifAuto: break;
  }
  return {TJXOP_NONE, ""};
}

} // namespace

ORVEL_DEFINE_CLASS(TKWJPEGLosslessTransformAction, b) {
  using T = TKWJPEGLosslessTransformAction;
  KWActionInfo(b, "JPEG Lossless Transform", "JPG Rotate EXIF");
  b.ClassAttr<SerializeAsAttribute>("action.jpeg.lossless.tranform");
  b.Prop("InputImage", &T::FInputImage);
  b.Prop("InputFilename", &T::FInputFilename);
  b.Prop("InputFileset", &T::FInputFileset);
  b.Prop("Transform", &T::FTransform);
  b.Prop("OutputLocation", &T::FOutputLocation);
  b.Prop("OutputDir", &T::FOutputDir);
  b.Prop("OutputFilename", &T::FOutputFilename);
  b.Prop("OutputPreserveDirs", &T::FOutputPreserveDirs);
  b.Prop("FailIfFileExistsInDir", &T::FFailIfFileExistsInDir);
}

TKWJPEGLosslessTransformAction::~TKWJPEGLosslessTransformAction() = default;

bool TKWJPEGLosslessTransformAction::Execute() {
  // Filled by position, so the order must follow the fields of TImageRun. It is set afresh for
  // each execution.
  FRun = {FInputImage, FInputFilename, FInputFileset, FOutputLocation, {}, {}, FOutputPreserveDirs};
  return KWImages::RunImages(*this, FRun, FOutputDir, FOutputFilename, true,
                             [this](const std::string& p, const std::string& d) { return ProcessImage(p, d); });
}

bool TKWJPEGLosslessTransformAction::ProcessImage(const std::string& path, const std::string& base) {
  if (!KWFileUtils::FileExists(path)) {
    SendMessage("File missing: " + path, TStatusTag::Error);
    return false;
  }
  const std::string name = KWImages::OutputName(*this, FRun, path, base);
  if (name.empty()) return false;
  if (FOutputLocation != EditInputImages) {
    std::error_code ec;
    // With copy_options::none an existing target makes copy_file fail, which ends this image with
    // an error; otherwise the target is replaced.
    const auto options = FFailIfFileExistsInDir ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    if (!fs::copy_file(path, name, options, ec) || ec) {
      SendMessage("Error copying file", TStatusTag::Error);
      return false;
    }
  }
  TOrientationStep step = StepOfTransform(FTransform);
  std::string text = step.Text;
  if (FTransform == jptExifAuto) {
    // Must be read before the transform and the reset, while the tag still describes the stored
    // picture.
    step = StepOfOrientation(KWImages::ExifOrientation(name));
    text = std::string("Auto EXIF transform: ") + step.Text;
  }
  if (step.Op != TJXOP_NONE) KWImaging::Api().TransformJpeg(name, step.Op);
  SendMessage("Processed image: " + path + ", " + text, TStatusTag::Success);
  // The transform keeps the markers, so a picture turned for orientation 6 would still say 6 and a
  // viewer would turn it again. Fixed transforms leave the tag alone.
  if (FTransform == jptExifAuto && step.Op != TJXOP_NONE) {
    try {
      KWImages::ResetExifOrientation(name);
    } catch (const std::exception& e) {
      SendMessage(std::string("Error updating EXIF information: ") + e.what(), TStatusTag::Error);
      return false;
    }
  }
  return true;
}

} // namespace Orvel
