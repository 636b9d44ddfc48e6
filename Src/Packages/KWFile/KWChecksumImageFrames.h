#pragma once
// The pages of Calculate File CRC32, Calculate File MD5, File Compare, Image Manipulation and
// JPEG Lossless Transform.
#include "KWFilePages.h"

namespace Orvel {

// What both checksum pages hold: the file, the variable and the comparison with another file.
class TFileChecksumFrame : public TKWFilePage {
  ORVEL_CLASS(TFileChecksumFrame, TKWFilePage)
public:
  TFileChecksumFrame();
  ~TFileChecksumFrame() override;
};

class TFileCRCFrame : public TFileChecksumFrame {
  ORVEL_CLASS(TFileCRCFrame, TFileChecksumFrame)
public:
  TFileCRCFrame();
  ~TFileCRCFrame() override;
};

class TFileMD5Frame : public TFileChecksumFrame {
  ORVEL_CLASS(TFileMD5Frame, TFileChecksumFrame)
public:
  TFileMD5Frame();
  ~TFileMD5Frame() override;
};

class TFileCompareFrame : public TKWFilePage {
  ORVEL_CLASS(TFileCompareFrame, TKWFilePage)
public:
  TFileCompareFrame();
  ~TFileCompareFrame() override;
};

// The source and output choices the image and JPEG pages share.
class TImageFilesPage : public TKWFilePage {
  ORVEL_CLASS(TImageFilesPage, TKWFilePage)
public:
  ~TImageFilesPage() override;

protected:
  // A single file (browsed with `filter`) or a file set; writing takes the file set unless the
  // single file is chosen.
  void BindImageSource(const std::string& filter);
  // The input files edited, a new directory or a new file name (browsed with `filter`).
  void BindOutputLocation(const std::string& newFilenameCaption, const std::string& filter);
};

class TImagesFilesFrame : public TImageFilesPage {
  ORVEL_CLASS(TImagesFilesFrame, TImageFilesPage)
public:
  TImagesFilesFrame();
  ~TImagesFilesFrame() override;
};

class TImagesOutputFrame : public TImageFilesPage {
  ORVEL_CLASS(TImagesOutputFrame, TImageFilesPage)
public:
  TImagesOutputFrame();
  ~TImagesOutputFrame() override;
};

class TImagesRotateFrame : public TKWFilePage {
  ORVEL_CLASS(TImagesRotateFrame, TKWFilePage)
public:
  TImagesRotateFrame();
  ~TImagesRotateFrame() override;
};

class TImagesResizeFrame : public TKWFilePage {
  ORVEL_CLASS(TImagesResizeFrame, TKWFilePage)
public:
  TImagesResizeFrame();
  ~TImagesResizeFrame() override;
};

class TJPEGLosslessTransformFilesFrame : public TImageFilesPage {
  ORVEL_CLASS(TJPEGLosslessTransformFilesFrame, TImageFilesPage)
public:
  TJPEGLosslessTransformFilesFrame();
  ~TJPEGLosslessTransformFilesFrame() override;
};

class TJPEGLosslessTransformFrame : public TKWFilePage {
  ORVEL_CLASS(TJPEGLosslessTransformFrame, TKWFilePage)
public:
  TJPEGLosslessTransformFrame();
  ~TJPEGLosslessTransformFrame() override;
};

} // namespace Orvel
