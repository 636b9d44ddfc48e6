#pragma once
// Reading the headers of PE images (Windows programs and .NET assemblies) from their bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orvel {

// Whether the file is a PE image with a CLI header (a .NET assembly), which Linux starts only
// through the managed run time.
bool IsManagedPEImage(const std::string& fileName);

namespace PEImage {

// A file's bytes with little-endian reads that give 0 outside the data.
class TBytes {
public:
  explicit TBytes(std::vector<uint8_t> data) : FData(std::move(data)) {}
  size_t Size() const { return FData.size(); }
  bool Has(size_t offset, size_t count) const { return offset <= FData.size() && count <= FData.size() - offset; }
  uint16_t U16(size_t o) const { return Has(o, 2) ? static_cast<uint16_t>(FData[o] | (FData[o + 1] << 8)) : 0; }
  uint32_t U32(size_t o) const { return Has(o, 4) ? static_cast<uint32_t>(U16(o) | (uint32_t(U16(o + 2)) << 16)) : 0; }
  const uint8_t* At(size_t o) const { return FData.data() + o; }

private:
  std::vector<uint8_t> FData;
};

// Where the data directories and the section table of a PE image start.
struct TPEHeaders {
  size_t Dirs = 0;
  uint32_t DirCount = 0;
  size_t SecTable = 0;
  uint16_t Sections = 0;
};

// The headers, or none for a file that is no PE image.
std::optional<TPEHeaders> ReadPEHeaders(const TBytes& b);

} // namespace PEImage

} // namespace Orvel
