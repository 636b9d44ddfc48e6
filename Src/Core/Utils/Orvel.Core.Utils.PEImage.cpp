#include "Core/Utils/Orvel.Core.Utils.PEImage.h"

#include <fstream>

namespace Orvel {

namespace PEImage {

std::optional<TPEHeaders> ReadPEHeaders(const TBytes& b) {
  if (b.Size() < 0x40 || b.U16(0) != 0x5A4D) return std::nullopt; // "MZ"
  size_t pe = b.U32(0x3C);
  if (!b.Has(pe, 24) || b.U32(pe) != 0x00004550) return std::nullopt; // "PE\0\0"
  size_t coff = pe + 4;
  TPEHeaders h;
  h.Sections = b.U16(coff + 2);
  uint16_t optSize = b.U16(coff + 16);
  size_t opt = coff + 20;
  uint16_t magic = b.U16(opt);
  if (magic == 0x10B) h.Dirs = opt + 96;
  else if (magic == 0x20B) h.Dirs = opt + 112;
  else return std::nullopt;
  h.DirCount = b.U32(h.Dirs - 4);
  h.SecTable = opt + optSize;
  return h;
}

} // namespace PEImage

bool IsManagedPEImage(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) return false;
  // The headers lie in the first page; a managed image names its CLI header in directory 14.
  std::vector<uint8_t> data(4096);
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  data.resize(static_cast<size_t>(in.gcount()));
  PEImage::TBytes b(std::move(data));
  auto headers = PEImage::ReadPEHeaders(b);
  return headers && headers->DirCount > 14 && b.Has(headers->Dirs + 14 * 8, 8) && b.U32(headers->Dirs + 14 * 8) != 0;
}

} // namespace Orvel
