#include "HashAlgMD5Engine_U.h"

#include <openssl/evp.h>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

THashAlgMD5Engine::THashAlgMD5Engine() : FContext(EVP_MD_CTX_new()) {
  if (!FContext) throw Exception("MD5: out of memory");
  MD5Init();
}

THashAlgMD5Engine::~THashAlgMD5Engine() { EVP_MD_CTX_free(FContext); }

void THashAlgMD5Engine::MD5Init() {
  if (EVP_DigestInit_ex(FContext, EVP_md5(), nullptr) != 1) throw Exception("MD5 is not available");
}

void THashAlgMD5Engine::MD5Update(const void* data, size_t length) {
  if (length) EVP_DigestUpdate(FContext, data, length);
}

void THashAlgMD5Engine::MD5Final(uint8_t digest[16]) {
  unsigned int size = 0;
  EVP_DigestFinal_ex(FContext, digest, &size);
}

} // namespace Orvel
