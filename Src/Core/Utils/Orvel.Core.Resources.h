#pragma once
// Files the core library carries inside itself (images, stylesheets, default scripts), embedded at
// build time and found by their path below the resource folder, such as "Images/BUILD.png".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvel {

struct TEmbeddedResource {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// Every embedded file, sorted by name.
const std::vector<TEmbeddedResource>& EmbeddedResources();
// The file's bytes, or nothing when the library carries no file of that name (exact case).
std::optional<std::string_view> FindEmbeddedResource(std::string_view name);

// A decoded image: 32-bit pixels (0xAARRGGBB), row by row from the top.
struct TDecodedImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};
// Nothing when the bytes are not a readable PNG image.
std::optional<TDecodedImage> DecodePng(std::string_view bytes);

} // namespace Orvel
