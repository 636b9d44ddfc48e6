#include "HashAlgMD5_U.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

THashAlgMD5::THashAlgMD5() : FEngine(std::make_unique<THashAlgMD5Engine>()) {
  FTitle = "MD5";
  FDigestSize = 128;
}

THashAlgMD5::~THashAlgMD5() = default;

void THashAlgMD5::HashString(const std::string& text, THashDigest& digest) {
  std::string low;
  for (char16_t unit : Utf8ToUtf16(text)) low += static_cast<char>(unit & 0xFF);
  ClearHash(digest);
  FEngine->MD5Init();
  FEngine->MD5Update(low.data(), low.size());
  FEngine->MD5Final(digest.data());
}

namespace {

// 0 with the digest, else the errno of the failed open or read.
int HashFd(THashAlgMD5Engine& engine, const std::string& fileName, THashDigest& digest) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  // Larger reads than the 1024-byte blocks of old; the digest does not depend on them.
  std::vector<uint8_t> buffer(1 << 17);
  engine.MD5Init();
  for (;;) {
    ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    engine.MD5Update(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  THashAlg::ClearHash(digest);
  engine.MD5Final(digest.data());
  return 0;
}

} // namespace

bool THashAlgMD5::HashFile(const std::string& fileName, THashDigest& digest) { return HashFileError(fileName, digest) == 0; }

int THashAlgMD5::HashFileError(const std::string& fileName, THashDigest& digest) { return HashFd(*FEngine, fileName, digest); }

std::string FileMD5Text(const std::string& fileName) {
  THashAlgMD5 md5;
  THashDigest digest{};
  if (int e = md5.HashFileError(fileName, digest)) throw Exception(std::strerror(e));
  return md5.HashToDisplay(digest);
}

} // namespace Orvel
