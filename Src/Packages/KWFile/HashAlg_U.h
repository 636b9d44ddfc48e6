#pragma once
// The base of the package's hash algorithms: a title, a digest size in bits and a 64-byte digest
// buffer, with the two text forms of a digest.
#include <array>
#include <cstdint>
#include <string>

namespace Orvel {

using THashDigest = std::array<uint8_t, 64>;

class THashAlg {
public:
  virtual ~THashAlg();
  virtual void HashString(const std::string& text, THashDigest& digest) = 0;
  // False when the file cannot be opened or read.
  virtual bool HashFile(const std::string& fileName, THashDigest& digest) = 0;
  std::string Title() const { return FTitle; }
  int DigestSize() const { return FDigestSize; }
  static void ClearHash(THashDigest& digest) { digest.fill(0); }
  // The first DigestSize/8 bytes as upper-case hexadecimal, two digits a byte.
  std::string HashToDisplay(const THashDigest& digest) const;
  // The first DigestSize/8 bytes, one character a byte.
  std::string HashToDataString(const THashDigest& digest) const;

protected:
  std::string FTitle = "<<UNDEFINED>>";
  int FDigestSize = 0;
};

} // namespace Orvel
