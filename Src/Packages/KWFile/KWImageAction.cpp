#include "KWImageAction.h"

#include <cairo-pdf.h>
#include <libexif/exif-data.h>

#include <Magick++.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWFileUtils.h"

namespace Orvel {

namespace fs = std::filesystem;

namespace KWImages {

bool RunImages(TKWAction& action, TImageRun& run, const std::string& outputDir, const std::string& outputFilename,
               bool announce, const std::function<bool(const std::string&, const std::string&)>& process) {
  if (run.Location == ToNewDir && !action.TryExpandExpression("Output Directory", outputDir, run.OutputDir, true))
    return false;
  if (run.Location == ToNewFilename &&
      !action.TryExpandExpression("Output Filename", outputFilename, run.OutputFilename, true))
    return false;
  if (run.Input == SingleImage) {
    std::string path;
    if (!action.TryExpandExpression("Input Image", run.InputFilename, path, true)) return false;
    return process(path, KWFileUtils::DirectoryPart(path));
  }
  if (run.Location == ToNewFilename) {
    action.SendMessage("Cannot output multiple files to same filename", TStatusTag::Error);
    return false;
  }
  std::vector<std::string> files;
  std::string base;
  if (!KWFileUtils::FileSetFiles(action, run.InputFileset, true, files, &base)) {
    action.SendMessage("File set \"" + run.InputFileset + "\" not found.", TStatusTag::Error);
    return false;
  }
  const size_t count = files.size();
  if (announce)
    action.SendMessage("Processing FileSet \"" + run.InputFileset + "\".  Total images in FileSet: " + std::to_string(count),
                       TStatusTag::Information);
  if (count == 0) return false;
  for (size_t i = 1; i <= count; ++i) {
    if (action.GetStopSignalled()) {
      action.SendMessage("Stop signalled... aborting", TStatusTag::Error);
      return false;
    }
    const std::string& path = files[i - 1];
    action.SendProgress("Processing image " + std::to_string(i) + " of " + std::to_string(count) + " : " + path,
                        static_cast<int>(i * 100 / count));
    if (!process(path, base)) return false;
  }
  return true;
}

std::string OutputName(TKWAction& action, const TImageRun& run, const std::string& path, const std::string& base) {
  if (run.Location == EditInputImages) return path;
  if (run.Location == ToNewFilename) return run.OutputFilename;
  std::string dir = KWFileUtils::WithTrailingDelimiter(run.OutputDir);
  if (run.PreserveDirs) {
    std::string sub = KWFileUtils::DirectoryPart(path);
    const std::string b = base.empty() ? std::string() : KWFileUtils::WithTrailingDelimiter(base);
    const std::string lowSub = LowerCase(sub), lowBase = LowerCase(b);
    if (!b.empty()) {
      const size_t at = lowSub.find(lowBase);
      if (at != std::string::npos) sub.erase(at, b.size());
    }
    // What remains of the input's folder is relative, unless the base was not a part of it.
    if (!sub.empty() && (sub[0] == '/' || sub[0] == '\\')) sub = sub.substr(1);
    dir += sub;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!KWFileUtils::DirectoryExists(dir)) {
    action.SendMessage("Unable to create output directory: " + dir, TStatusTag::Error);
    return {};
  }
  return KWFileUtils::WithTrailingDelimiter(dir) + KWFileUtils::NamePart(path);
}

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The offset and length of the EXIF APP1 segment's body ("Exif\0\0" and the TIFF data), or false.
bool FindExifSegment(const std::string& jpeg, size_t& body, size_t& length) {
  if (jpeg.size() < 4 || static_cast<unsigned char>(jpeg[0]) != 0xFF || static_cast<unsigned char>(jpeg[1]) != 0xD8)
    return false;
  size_t p = 2;
  while (p + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[p]) == 0xFF) {
    const auto marker = static_cast<unsigned char>(jpeg[p + 1]);
    if (marker == 0xDA || marker == 0xD9) break; // image data: no more headers
    const size_t size = (static_cast<unsigned char>(jpeg[p + 2]) << 8) | static_cast<unsigned char>(jpeg[p + 3]);
    if (size < 2 || p + 2 + size > jpeg.size()) break;
    if (marker == 0xE1 && size >= 8 && jpeg.compare(p + 4, 6, std::string("Exif\0\0", 6)) == 0) {
      body = p + 4;
      length = size - 2;
      return true;
    }
    p += 2 + size;
  }
  return false;
}

} // namespace

int ExifOrientation(const std::string& path) {
  const std::string jpeg = ReadAll(path);
  size_t body = 0, length = 0;
  if (!FindExifSegment(jpeg, body, length)) return 0;
  ExifData* data = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(jpeg.data() + body),
                                           static_cast<unsigned int>(length));
  if (!data) return 0;
  int orientation = 0;
  if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION))
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1)
      orientation = exif_get_short(e->data, exif_data_get_byte_order(data));
  exif_data_unref(data);
  return orientation;
}

bool ResetExifOrientation(const std::string& path) {
  std::string jpeg = ReadAll(path);
  size_t body = 0, length = 0;
  if (!FindExifSegment(jpeg, body, length)) return false;
  ExifData* data = exif_data_new_from_data(reinterpret_cast<const unsigned char*>(jpeg.data() + body),
                                           static_cast<unsigned int>(length));
  if (!data) return false;
  bool changed = false;
  unsigned char* saved = nullptr;
  unsigned int savedSize = 0;
  if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1) {
      exif_set_short(e->data, exif_data_get_byte_order(data), 1);
      exif_data_save_data(data, &saved, &savedSize);
      changed = saved != nullptr;
    }
  }
  exif_data_unref(data);
  if (!changed) return false;
  // libexif hands back the segment body with its "Exif" header; the length field is rewritten.
  std::string segment(reinterpret_cast<const char*>(saved), savedSize);
  free(saved);
  if (segment.size() + 2 > 0xFFFF) return false;
  const size_t size = segment.size() + 2;
  std::string header = {static_cast<char>(size >> 8), static_cast<char>(size & 0xFF)};
  jpeg.replace(body - 2, length + 2, header + segment);
  TFileWriter::SaveBytesToFile(path, jpeg);
  return true;
}

} // namespace KWImages

namespace {

void InitMagick() {
  static std::once_flag once;
  std::call_once(once, [] { Magick::InitializeMagick(nullptr); });
}

// The kit's filters by Magick++'s names; the two projections for bitonal images have no
// counterpart, so the box filter (an area average) stands in.
Magick::FilterTypes FilterOf(TResampleFilter f) {
  switch (f) {
    case rfNone: return Magick::PointFilter;
    case rfTriangle: return Magick::TriangleFilter;
    case rfHermite: return Magick::HermiteFilter;
    case rfBell: return Magick::QuadraticFilter;
    case rfBSpline: return Magick::SplineFilter;
    case rfLanczos3: return Magick::LanczosFilter;
    case rfMitchell: return Magick::MitchellFilter;
    case rfNearest: return Magick::PointFilter;
    case rfLinear:
    case rfFastLinear:
    case rfBilinear: return Magick::TriangleFilter;
    case rfBicubic: return Magick::CatromFilter;
    case rfProjectBW:
    case rfProjectWB: return Magick::BoxFilter;
  }
  return Magick::TriangleFilter;
}

const char* ExtensionOf(TOutputFormat f) {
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

const char* CoderOf(TOutputFormat f) {
  switch (f) {
    case ofGIF: return "GIF";
    case ofJPG: return "JPEG";
    case ofBMP: return "BMP";
    case ofPNG: return "PNG";
    case ofTIF: return "TIFF";
    default: return "";
  }
}

// One page the image's size (a pixel a point), the image painted on it.
void SavePDF(Magick::Image& image, const std::string& name) {
  const int w = static_cast<int>(image.columns()), h = static_cast<int>(image.rows());
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w);
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * static_cast<size_t>(h));
  std::vector<unsigned char> row(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    image.write(0, y, static_cast<size_t>(w), 1, "BGRA", Magick::CharPixel, row.data());
    unsigned char* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < w; ++x) {
      const unsigned a = row[4 * x + 3];
      // cairo's ARGB32 is premultiplied.
      for (int c = 0; c < 3; ++c) out[4 * x + c] = static_cast<unsigned char>(row[4 * x + c] * a / 255);
      out[4 * x + 3] = static_cast<unsigned char>(a);
    }
  }
  cairo_surface_t* source = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, w, h, stride);
  cairo_surface_t* pdf = cairo_pdf_surface_create(name.c_str(), w, h);
  cairo_t* cr = cairo_create(pdf);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const cairo_status_t status = cairo_surface_status(pdf);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(source);
  if (status != CAIRO_STATUS_SUCCESS) throw Exception(cairo_status_to_string(status));
}

} // namespace

ORVEL_DEFINE_CLASS(TKWImagesAction, b) {
  using T = TKWImagesAction;
  KWActionInfo(b, "Image Manipulation", "JPG JPEG BMP TIF PNG GIF Rotate flip mirror resize");
  b.ClassAttr<SerializeAsAttribute>("action.image.manipulate");
  b.Prop("InputImage", &T::FInputImage);
  b.Prop("InputFilename", &T::FInputFilename);
  b.Prop("InputFileset", &T::FInputFileset);
  b.Prop("OutputLocation", &T::FOutputLocation).Default(static_cast<int>(ToNewDir));
  b.Prop("OutputDir", &T::FOutputDir);
  b.Prop("OutputFilename", &T::FOutputFilename);
  b.Prop("OutputPreserveDirs", &T::FOutputPreserveDirs).Default(true);
  b.Prop("OutputFormat", &T::FOutputFormat);
  b.Prop("ResizeImage", &T::FResizeImage);
  b.Prop("ResizeWhen", &T::FResizeWhen);
  b.Prop("ResizePixelWidth", &T::FResizePixelWidth).Default(640);
  b.Prop("ResizePixelHeight", &T::FResizePixelHeight).Default(480);
  b.Prop("ResizePercent", &T::FResizePercent).Default(100);
  b.Prop("ResizeAlgorithm", &T::FResizeAlgorithm).Default(static_cast<int>(rfBilinear));
  b.Prop("MaintainAspectRatio", &T::FMaintainAspectRatio).Default(true);
  b.Prop("RotateImage", &T::FRotateImage);
  b.Prop("CustomRotate", &T::FCustomRotate);
  b.Prop("MirrorImage", &T::FMirrorImage);
  b.Prop("FlipImage", &T::FFlipImage);
  b.Prop("DetailedOutput", &T::FDetailedOutput);
  b.Prop("FailIfFileExistsInDir", &T::FFailIfFileExistsInDir).Default(true);
}

TKWImagesAction::~TKWImagesAction() = default;

double TKWImagesAction::FreeRotateDegrees(int customRotate) {
  const int kit = ((-customRotate) % 360 + 360) % 360;
  return kit > 180 ? 360 - kit : -kit;
}

std::string TKWImagesAction::GetFormattedDescription() const {
  std::vector<std::string> steps;
  if (FMirrorImage) steps.push_back("mirror");
  if (FFlipImage) steps.push_back("flip");
  switch (FRotateImage) {
    case Rotate90: steps.push_back("rotate 90 deg"); break;
    case Rotate180: steps.push_back("rotate 180 deg"); break;
    case Rotate270: steps.push_back("rotate 270 deg"); break;
    case FreeRotate: {
      const int n = 360 - FCustomRotate > 360 ? FCustomRotate : 360 - FCustomRotate;
      steps.push_back("rotate " + std::to_string(n) + " deg");
      break;
    }
    case AutoRotate: steps.push_back("auto rotate"); break;
    case NoRotate: break;
  }
  if (FResizeImage == PixelResize)
    steps.push_back("resize to " + std::to_string(FResizePixelWidth) + "x" + std::to_string(FResizePixelHeight));
  else if (FResizeImage == PercentageResize)
    steps.push_back("resize to " + std::to_string(FResizePercent) + "%");
  std::string joined;
  for (const auto& s : steps) joined += (joined.empty() ? "" : ", ") + s;
  if (!joined.empty()) joined += " :";
  std::string format = ExtensionOf(FOutputFormat);
  if (!format.empty()) format = " -> " + format.substr(1);
  return GetActionName() + " [ " + joined + " " + (FInputImage == SingleImage ? FInputFilename : FInputFileset) +
         format + " ]";
}

void TKWImagesAction::Detail(const std::string& text, TStatusTag tag) {
  if (FDetailedOutput) SendMessage(text, tag);
}

bool TKWImagesAction::Execute() {
  InitMagick();
  FRun = {FInputImage, FInputFilename, FInputFileset, FOutputLocation, {}, {}, FOutputPreserveDirs};
  return KWImages::RunImages(*this, FRun, FOutputDir, FOutputFilename, FDetailedOutput,
                             [this](const std::string& p, const std::string& d) { return ProcessImage(p, d); });
}

bool TKWImagesAction::ProcessImage(const std::string& path, const std::string& base) {
  if (!KWFileUtils::FileExists(path)) {
    SendMessage("File missing: " + path, TStatusTag::Error);
    return false;
  }
  SendMessage("Processing image: " + path, TStatusTag::Information);
  Magick::Image image;
  image.quiet(true);
  image.read(path);
  if (FMirrorImage) {
    image.flop();
    Detail("Mirrored image");
  }
  if (FFlipImage) {
    image.flip();
    Detail("Flipped image");
  }
  // Magick++ turns clockwise; the kit's angles turn counter-clockwise.
  switch (FRotateImage) {
    case Rotate90:
      image.rotate(90);
      Detail("Rotate image 90 degrees");
      break;
    case Rotate180:
      image.rotate(180);
      Detail("Rotate image 180 degrees");
      break;
    case Rotate270:
      image.rotate(270);
      Detail("Rotate image 270 degrees");
      break;
    case FreeRotate:
      image.rotate(FreeRotateDegrees(FCustomRotate));
      Detail("Rotate image " + std::to_string(FCustomRotate) + " degrees", TStatusTag::Information);
      break;
    case AutoRotate: {
      const char* text = "Autorotate - No rotation necessary";
      switch (image.orientation()) {
        case Magick::TopRightOrientation:
          image.flop();
          text = "Autorotate - Top right side - flip horizontal";
          break;
        case Magick::BottomRightOrientation:
          image.rotate(180);
          text = "Autorotate - Bottom right side - rotate 180";
          break;
        case Magick::BottomLeftOrientation:
          image.flip();
          text = "Autorotate - Bottom left side - flip vertical";
          break;
        case Magick::LeftTopOrientation:
          image.flop();
          image.rotate(-90);
          text = "Autorotate - Top left side - transpose";
          break;
        case Magick::RightTopOrientation:
          image.rotate(90);
          text = "Autorotate - Top right side - rotate 90";
          break;
        case Magick::RightBottomOrientation:
          image.flop();
          image.rotate(90);
          text = "Autorotate - Bottom right side - transverse";
          break;
        case Magick::LeftBottomOrientation:
          image.rotate(-90);
          text = "Autorotate - Bottom left side - rotate 270";
          break;
        default: break;
      }
      Detail(text);
      image.orientation(Magick::TopLeftOrientation);
      break;
    }
    case NoRotate: break;
  }
  if (FResizeImage != NoResize) {
    const int w = static_cast<int>(image.columns()), h = static_cast<int>(image.rows());
    bool resize = true;
    if (FResizeImage == PixelResize && FResizeWhen == ResizeWhenTooBig) {
      resize = w > FResizePixelWidth || h > FResizePixelHeight;
      if (!resize) SendMessage("Image not resized because it's already small enough", TStatusTag::Information);
    } else if (FResizeImage == PixelResize && FResizeWhen == ResizeWhenTooSmall) {
      resize = w < FResizePixelWidth || h < FResizePixelHeight;
      if (!resize) SendMessage("Image not resized because it's already big enough", TStatusTag::Information);
    }
    if (resize) {
      int nw = FResizePixelWidth, nh = FResizePixelHeight;
      if (FResizeImage == PercentageResize) {
        nw = static_cast<int>(static_cast<long long>(w) * FResizePercent / 100);
        nh = static_cast<int>(static_cast<long long>(h) * FResizePercent / 100);
      }
      if (FMaintainAspectRatio) {
        nh = -1;
        Detail("Maintain aspect ratio, new height will be calculated automatically", TStatusTag::Information);
      }
      Detail("Resize image: New Width: " + std::to_string(nw) + ", New Height: " + std::to_string(nh));
      Magick::Geometry size(static_cast<size_t>(std::max(nw, 1)),
                            nh < 0 ? static_cast<size_t>(std::max<long long>(
                                         1, std::llround(static_cast<double>(h) * nw / std::max(w, 1))))
                                   : static_cast<size_t>(std::max(nh, 1)));
      size.aspect(true);
      image.filterType(FilterOf(FResizeAlgorithm));
      image.resize(size);
    }
  }
  try {
    std::string name = KWImages::OutputName(*this, FRun, path, base);
    if (name.empty()) return false;
    if (FOutputFormat != ofNoChange) name = fs::path(name).replace_extension(ExtensionOf(FOutputFormat)).string();
    if (FOutputLocation == ToNewDir && FFailIfFileExistsInDir && fs::exists(name)) {
      SendMessage("File already exists: " + name, TStatusTag::Error);
      return false;
    }
    if (FOutputFormat == ofPDF) {
      SavePDF(image, name);
    } else {
      if (FOutputFormat != ofNoChange) image.magick(CoderOf(FOutputFormat));
      image.write(name);
      // The EXIF block a JPEG carries keeps its old orientation unless it is reset too.
      if (FRotateImage == AutoRotate && KWImages::ExifOrientation(name) > 1) KWImages::ResetExifOrientation(name);
    }
    Detail("Saved to " + name);
  } catch (const std::exception& e) {
    SendMessage("Error saving image file: " + path, TStatusTag::Error);
    SendMessage(e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace Orvel
