// The image actions' pixel work, in a module KWFile opens on the first image action so that the
// image libraries load only in a process that edits images.
#include <cairo-pdf.h>
#include <libexif/exif-data.h>
#include <turbojpeg.h>

#include <Magick++.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include "Core/Actions/Orvel.Core.Packages.Context.h"
#include "Core/Utils/Orvel.Core.Utils.Files.h"
#include "KWImaging.h"

namespace Orvel::KWImaging {

namespace {

namespace fs = std::filesystem;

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

std::string ReadOrRaise(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Exception("Cannot open " + path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file transformed in place without re-encoding: every marker copied, partial edge blocks
// trimmed (as jpegtran -copy all -trim does), written through a temporary and a rename.
void TransformJpeg(const std::string& path, int op) {
  const std::string jpeg = ReadOrRaise(path);
  tjhandle handle = tjInitTransform();
  if (!handle) throw Exception(tjGetErrorStr());
  tjtransform transform{};
  transform.op = op;
  transform.options = TJXOPT_TRIM;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const int rc = tjTransform(handle, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size(), 1, &out,
                             &outSize, &transform, 0);
  const std::string error = rc != 0 ? tjGetErrorStr2(handle) : "";
  tjDestroy(handle);
  if (rc != 0) {
    tjFree(out);
    throw Exception(error);
  }
  const std::string bytes(reinterpret_cast<const char*>(out), outSize);
  tjFree(out);
  TFileWriter::SaveBytesToFile(path, bytes);
}

bool EditImage(const std::string& path, const TImageEdit& edit, const TSay& say,
               const std::function<std::string()>& outputName) {
  InitMagick();
  auto Detail = [&](const std::string& text, TStatusTag tag = TStatusTag::Success) {
    if (edit.Detailed) say(text, tag);
  };
  Magick::Image image;
  image.quiet(true);
  try {
    image.read(path);
  } catch (const std::exception& e) {
    // What the library says, without the place in its own sources.
    std::string reason = e.what();
    if (auto at = reason.find(" @ "); at != std::string::npos) reason.erase(at);
    say("Unable to read the image " + path + " : " + reason, TStatusTag::Error);
    return false;
  }
  if (edit.Mirror) {
    image.flop();
    Detail("Mirrored image");
  }
  if (edit.Flip) {
    image.flip();
    Detail("Flipped image");
  }
  // Magick++ turns clockwise; the kit's angles turn counter-clockwise.
  switch (edit.Rotate) {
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
      image.rotate(edit.FreeRotateDegrees);
      Detail("Rotate image " + std::to_string(edit.CustomRotate) + " degrees", TStatusTag::Information);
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
  if (edit.Resize != NoResize) {
    const int w = static_cast<int>(image.columns()), h = static_cast<int>(image.rows());
    bool resize = true;
    if (edit.Resize == PixelResize && edit.When == ResizeWhenTooBig) {
      resize = w > edit.Width || h > edit.Height;
      if (!resize) say("Image not resized because it's already small enough", TStatusTag::Information);
    } else if (edit.Resize == PixelResize && edit.When == ResizeWhenTooSmall) {
      resize = w < edit.Width || h < edit.Height;
      if (!resize) say("Image not resized because it's already big enough", TStatusTag::Information);
    }
    if (resize) {
      int nw = edit.Width, nh = edit.Height;
      if (edit.Resize == PercentageResize) {
        nw = static_cast<int>(static_cast<long long>(w) * edit.Percent / 100);
        nh = static_cast<int>(static_cast<long long>(h) * edit.Percent / 100);
      }
      if (edit.MaintainAspectRatio) {
        nh = -1;
        Detail("Maintain aspect ratio, new height will be calculated automatically", TStatusTag::Information);
      }
      Detail("Resize image: New Width: " + std::to_string(nw) + ", New Height: " + std::to_string(nh));
      Magick::Geometry size(static_cast<size_t>(std::max(nw, 1)),
                            nh < 0 ? static_cast<size_t>(std::max<long long>(
                                         1, std::llround(static_cast<double>(h) * nw / std::max(w, 1))))
                                   : static_cast<size_t>(std::max(nh, 1)));
      size.aspect(true);
      image.filterType(FilterOf(edit.Filter));
      image.resize(size);
    }
  }
  try {
    std::string name = outputName();
    if (name.empty()) return false;
    if (edit.Format != ofNoChange) name = fs::path(name).replace_extension(KWImages::ExtensionOf(edit.Format)).string();
    if (edit.FailIfExists && fs::exists(name)) {
      say("File already exists: " + name, TStatusTag::Error);
      return false;
    }
    if (edit.Format == ofPDF) {
      SavePDF(image, name);
    } else {
      if (edit.Format != ofNoChange) image.magick(CoderOf(edit.Format));
      image.write(name);
      // The EXIF block a JPEG carries keeps its old orientation unless it is reset too.
      if (edit.Rotate == AutoRotate && ExifOrientation(name) > 1) ResetExifOrientation(name);
    }
    Detail("Saved to " + name);
  } catch (const std::exception& e) {
    say("Error saving image file: " + path, TStatusTag::Error);
    say(e.what(), TStatusTag::Error);
    return false;
  }
  return true;
}

} // namespace

} // namespace Orvel::KWImaging

KW_PACKAGE_EXPORT const Orvel::KWImaging::TApi* KWImagingModuleApi() {
  using namespace Orvel::KWImaging;
  static const TApi api = {&EditImage, &ExifOrientation, &ResetExifOrientation, &TransformJpeg};
  return &api;
}
