#include "HashAlg_U.h"

namespace Orvel {

THashAlg::~THashAlg() = default;

std::string THashAlg::HashToDisplay(const THashDigest& digest) const {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (int i = 0; i < FDigestSize / 8 && i < static_cast<int>(digest.size()); ++i) {
    out += kHex[digest[static_cast<size_t>(i)] >> 4];
    out += kHex[digest[static_cast<size_t>(i)] & 15];
  }
  return out;
}

std::string THashAlg::HashToDataString(const THashDigest& digest) const {
  std::string out;
  for (int i = 0; i < FDigestSize / 8 && i < static_cast<int>(digest.size()); ++i)
    out += static_cast<char>(digest[static_cast<size_t>(i)]);
  return out;
}

} // namespace Orvel
