#pragma once
// Image Manipulation: one image or every image of a file set mirrored, flipped, rotated, resized
// and saved in a chosen format, over the input, into a folder or to one file. The pixel work is
// Magick++'s, PDF pages are drawn with cairo, both in the image module (KWImaging.h).
#include <functional>
#include <string>

#include "Core/Actions/Orvel.Core.Actions.Base.h"

namespace Orvel {

ORVEL_ENUM(TInputImage, SingleImage, UseFileSet)
ORVEL_ENUM(TOutputLocation, EditInputImages, ToNewDir, ToNewFilename)
ORVEL_ENUM(TOutputFormat, ofNoChange, ofGIF, ofJPG, ofBMP, ofPNG, ofPDF, ofTIF)
ORVEL_ENUM(TImageResize, NoResize, PixelResize, PercentageResize)
ORVEL_ENUM(TResizeWhen, ResizeAlways, ResizeWhenTooBig, ResizeWhenTooSmall)
ORVEL_ENUM(TRotateType, NoRotate, Rotate90, Rotate180, Rotate270, FreeRotate, AutoRotate)
ORVEL_ENUM(TResampleFilter, rfNone, rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell, rfNearest,
           rfLinear, rfFastLinear, rfBilinear, rfBicubic, rfProjectBW, rfProjectWB)

namespace KWImages {

// What the two image actions share: the input (one file or a file set), the output place and
// the loop over the images.
struct TImageRun {
  TInputImage Input = SingleImage;
  std::string InputFilename;
  std::string InputFileset;
  TOutputLocation Location = ToNewDir;
  std::string OutputDir;      // expanded
  std::string OutputFilename; // expanded
  bool PreserveDirs = true;
};

// The file extension of a format (none for ofNoChange).
inline const char* ExtensionOf(TOutputFormat f) {
  switch (f) {
    case ofGIF: return ".gif";
    case ofJPG: return ".jpg";
    case ofBMP: return ".bmp";
    case ofPNG: return ".png";
    case ofPDF: return ".pdf";
    case ofTIF: return ".tiff";
    case ofNoChange: break;
  }
  return "";
}

// Expands the output place and runs `process` (path, base folder) on each image; false on the
// first failure. `announce` logs the file set's size.
bool RunImages(TKWAction& action, TImageRun& run, const std::string& outputDir, const std::string& outputFilename,
               bool announce, const std::function<bool(const std::string&, const std::string&)>& process);
// The output name of `path` (base folder `base`); creates the folder of ToNewDir. Empty after
// logging when the folder cannot be made.
std::string OutputName(TKWAction& action, const TImageRun& run, const std::string& path, const std::string& base);
// The orientation of a JPEG's EXIF data (0 when it has none).
int ExifOrientation(const std::string& path);
// Rewrites the orientation of a JPEG file's EXIF segment to 1; false when it has none.
bool ResetExifOrientation(const std::string& path);

} // namespace KWImages

class TKWImagesAction : public TKWAction {
  ORVEL_CLASS(TKWImagesAction, TKWAction)
public:
  ~TKWImagesAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override;
  std::string GetQuickHelpFilename() const override { return "Plugins\\ImageManipulate.html"; }
  int GetHelpTopicID() const override { return 6750; }

  TInputImage FInputImage = SingleImage;
  std::string FInputFilename;
  std::string FInputFileset;
  TOutputLocation FOutputLocation = ToNewDir;
  std::string FOutputDir;
  std::string FOutputFilename;
  bool FOutputPreserveDirs = true;
  TOutputFormat FOutputFormat = ofNoChange;
  TImageResize FResizeImage = NoResize;
  TResizeWhen FResizeWhen = ResizeAlways;
  int FResizePixelWidth = 640;
  int FResizePixelHeight = 480;
  int FResizePercent = 100;
  TResampleFilter FResizeAlgorithm = rfBilinear;
  bool FMaintainAspectRatio = true;
  TRotateType FRotateImage = NoRotate;
  int FCustomRotate = 0;
  bool FMirrorImage = false;
  bool FFlipImage = false;
  bool FDetailedOutput = false;
  bool FFailIfFileExistsInDir = true;

  // The clockwise angle FreeRotate turns by: the kit's counter-clockwise angle (-CustomRotate)
  // mod 360, negated into (-180, 180].
  static double FreeRotateDegrees(int customRotate);

private:
  KWImages::TImageRun FRun;
  bool ProcessImage(const std::string& path, const std::string& base);
};

} // namespace Orvel
