/*
 * Looks up files embedded in the library and turns PNG bytes into pixels. The lookup hands out a
 * view of the stored bytes, which can go straight to the decoder; both report failure as an empty
 * optional.
 */
#include "Core/Utils/Orvel.Core.Resources.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace Orvel {

std::optional<std::string_view> FindEmbeddedResource(std::string_view name) {
  const auto& all = EmbeddedResources();
  auto it = std::lower_bound(all.begin(), all.end(), name,
                             [](const TEmbeddedResource& r, std::string_view n) { return std::string_view(r.Name) < n; });
  // lower_bound gives the first name not less than the one sought, so a miss can land on a
  // neighbour. The search needs the table in byte order.
  if (it == all.end() || std::string_view(it->Name) != name) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(it->Data), it->Size);
}

std::optional<TDecodedImage> DecodePng(std::string_view bytes) {
  png_image image;
  // libpng requires a zeroed structure with its version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
  // Little-endian BGRA bytes are 0xAARRGGBB words.
  image.format = PNG_FORMAT_BGRA;
  // Action images are small; anything beyond this is not one and is refused before allocating.
  constexpr png_uint_32 kMaxSide = 4096;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return std::nullopt;
  }
  TDecodedImage out;
  out.Width = static_cast<int>(image.width);
  out.Height = static_cast<int>(image.height);
  out.Pixels.resize(std::size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, out.Pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

} // namespace Orvel
