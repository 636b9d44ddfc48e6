#pragma once
// The MD5 message digest of RFC 1321 (MD5Init, MD5Update, MD5Final), computed by libcrypto's
// implementation, which is several times faster than the reference C code.
#include <cstddef>
#include <cstdint>
#include <memory>

struct evp_md_ctx_st;

namespace Orvel {

class THashAlgMD5Engine {
public:
  THashAlgMD5Engine();
  ~THashAlgMD5Engine();
  THashAlgMD5Engine(const THashAlgMD5Engine&) = delete;
  THashAlgMD5Engine& operator=(const THashAlgMD5Engine&) = delete;

  void MD5Init();
  void MD5Update(const void* data, size_t length);
  // Writes the 16 bytes of the digest; the engine needs MD5Init before the next message.
  void MD5Final(uint8_t digest[16]);

private:
  evp_md_ctx_st* FContext;
};

} // namespace Orvel
