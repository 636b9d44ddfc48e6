#pragma once
// MD5 as a hash algorithm of the package: titled "MD5", 128 bits.
#include <memory>

#include "HashAlg_U.h"
#include "HashAlgMD5Engine_U.h"

namespace Orvel {

class THashAlgMD5 : public THashAlg {
public:
  THashAlgMD5();
  ~THashAlgMD5() override;
  // The low byte of each UTF-16 unit of the text.
  void HashString(const std::string& text, THashDigest& digest) override;
  bool HashFile(const std::string& fileName, THashDigest& digest) override;
  // HashFile with the errno of a failed open or read (0 on success).
  int HashFileError(const std::string& fileName, THashDigest& digest);

private:
  std::unique_ptr<THashAlgMD5Engine> FEngine;
};

// The MD5 of a file as 32 upper-case hexadecimal digits; raises with the system's text when the
// file cannot be read.
std::string FileMD5Text(const std::string& fileName);

} // namespace Orvel
