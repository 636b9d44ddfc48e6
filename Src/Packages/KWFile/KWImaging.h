#pragma once
// The pixel work of the image actions (Magick++, cairo, libturbojpeg, libexif) sits in a module of
// its own, KWFileImaging.so beside KWFile.so, opened on the first image action: a process that
// loads the package for its other actions does not load or bind the image libraries.
#include <functional>
#include <string>

#include "Core/Contracts/Orvel.Core.Actions.Types.h"
#include "KWImageAction.h"

namespace Orvel::KWImaging {

// What Image Manipulation does to one image.
struct TImageEdit {
  bool Mirror = false;
  bool Flip = false;
  TRotateType Rotate = NoRotate;
  int CustomRotate = 0;
  double FreeRotateDegrees = 0;
  TImageResize Resize = NoResize;
  TResizeWhen When = ResizeAlways;
  int Width = 0;
  int Height = 0;
  int Percent = 100;
  TResampleFilter Filter = rfBilinear;
  bool MaintainAspectRatio = true;
  TOutputFormat Format = ofNoChange;
  // An output file that exists already fails the image.
  bool FailIfExists = false;
  // The steps are said as well as the results.
  bool Detailed = false;
};

using TSay = std::function<void(const std::string&, TStatusTag)>;

struct TApi {
  // Reads `path`, edits it and saves it under the name `outputName` gives (empty: it has said
  // why); false after saying why.
  bool (*EditImage)(const std::string& path, const TImageEdit& edit, const TSay& say,
                    const std::function<std::string()>& outputName);
  // The orientation of a JPEG's EXIF data (0 when it has none).
  int (*ExifOrientation)(const std::string& path);
  // Rewrites the orientation of a JPEG file's EXIF segment to 1; false when it has none.
  bool (*ResetExifOrientation)(const std::string& path);
  // Transforms a JPEG file in place without re-encoding (a TJXOP_ operation); raises on failure.
  void (*TransformJpeg)(const std::string& path, int op);
};

// The module's table, opened on first use; raises, naming the module and why, when it cannot be
// loaded.
const TApi& Api();

} // namespace Orvel::KWImaging

// The module's one entry point.
extern "C" const Orvel::KWImaging::TApi* KWImagingModuleApi();
