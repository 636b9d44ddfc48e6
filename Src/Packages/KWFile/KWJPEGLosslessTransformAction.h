#pragma once
// JPEG Lossless Transform: JPEG files rotated and flipped without decoding them (libturbojpeg),
// every marker kept; the EXIF transform turns by the recorded orientation and resets it to 1.
#include <string>

#include "KWImageAction.h"

namespace Orvel {

ORVEL_ENUM(TJpegTransform, jptExifAuto, jptHorizFlip, jptVertFlip, jptTranspose, jptTransverse, jptRotate90,
           jptRotate180, jptRotate270)

class TKWJPEGLosslessTransformAction : public TKWAction {
  ORVEL_CLASS(TKWJPEGLosslessTransformAction, TKWAction)
public:
  ~TKWJPEGLosslessTransformAction() override;
  bool Execute() override;
  std::string GetFormattedDescription() const override { return GetActionName() + " [ " + FInputFilename + " ]"; }
  std::string GetQuickHelpFilename() const override { return "Plugins\\JPEGLosslessTransform.html"; }
  int GetHelpTopicID() const override { return 6760; }

  TInputImage FInputImage = SingleImage;
  std::string FInputFilename;
  std::string FInputFileset;
  TJpegTransform FTransform = jptExifAuto;
  TOutputLocation FOutputLocation = EditInputImages;
  std::string FOutputDir;
  std::string FOutputFilename;
  bool FOutputPreserveDirs = false;
  bool FFailIfFileExistsInDir = false;

private:
  KWImages::TImageRun FRun;
  bool ProcessImage(const std::string& path, const std::string& base);
};

} // namespace Orvel
