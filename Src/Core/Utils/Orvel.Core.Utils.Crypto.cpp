#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

// The low-level Blowfish block cipher is deprecated in OpenSSL 3 in favour of the legacy
// provider; the block function is all we need, with our own CFB-8 and CBC around it.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>
#include <openssl/sha.h>

#include <cstring>
#include <mutex>

#include "Core/Utils/CNGCrypt.Core.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

namespace Orvel {

ORVEL_DEFINE_EXCEPTION(ECryptoError);

namespace {

// ---- settings ----------------------------------------------------------------------------------

const char* const kDefaultBlowfishPassPhrase = "K@%hrmwbbTp6x";
const char* const kDefaultAESPassPhrase = "w*lpHqJCXYE#T(MVR^4Zm8&gOkonx2BD";

struct TPassPhrases {
  std::mutex Lock;
  std::string Blowfish = kDefaultBlowfishPassPhrase;
  std::string AES = kDefaultAESPassPhrase;
  ~TPassPhrases() {
    SecureZero(Blowfish);
    SecureZero(AES);
  }
};

TPassPhrases& PassPhrases() {
  static TPassPhrases phrases;
  return phrases;
}

void ReplaceSecret(std::string& slot, std::string_view value) {
  SecureZero(slot);
  slot.assign(value);
}

// ---- Blowfish ----------------------------------------------------------------------------------

constexpr size_t kBlock = 8;
constexpr size_t kStreamChunk = 8192;

// Blowfish keyed by the SHA-1 digest (160 bits) of the pass phrase in the ANSI code page; the
// initial vector is the encryption of a zero block. Wipes its key schedule when it goes.
class TBlowfish {
public:
  explicit TBlowfish(std::string_view passPhrase) {
    std::string ansi = Utf8ToAnsi(passPhrase);
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(ansi.data()), ansi.size(), digest);
    BF_set_key(&FKey, SHA_DIGEST_LENGTH, digest);
    SecureZero(digest, sizeof digest);
    SecureZero(ansi);
    std::memset(FIV, 0, sizeof FIV);
    EncryptBlock(FIV, FIV);
  }
  ~TBlowfish() {
    SecureZero(&FKey, sizeof FKey);
    SecureZero(FIV, sizeof FIV);
  }
  TBlowfish(const TBlowfish&) = delete;
  TBlowfish& operator=(const TBlowfish&) = delete;

  void EncryptBlock(const unsigned char* in, unsigned char* out) { BF_ecb_encrypt(in, out, &FKey, BF_ENCRYPT); }
  void DecryptBlock(const unsigned char* in, unsigned char* out) { BF_ecb_encrypt(in, out, &FKey, BF_DECRYPT); }
  const unsigned char* IV() const { return FIV; }

private:
  BF_KEY FKey;
  unsigned char FIV[kBlock];
};

// CFB with 8-bit feedback: one block operation per byte, the register shifted by one byte.
void Cfb8(TBlowfish& bf, std::string& data, bool encrypt) {
  unsigned char reg[kBlock], pad[kBlock];
  std::memcpy(reg, bf.IV(), kBlock);
  for (char& ch : data) {
    bf.EncryptBlock(reg, pad);
    unsigned char in = static_cast<unsigned char>(ch);
    unsigned char out = in ^ pad[0];
    std::memmove(reg, reg + 1, kBlock - 1);
    reg[kBlock - 1] = encrypt ? out : in;
    ch = static_cast<char>(out);
  }
  SecureZero(reg, sizeof reg);
  SecureZero(pad, sizeof pad);
}

// CBC over whole blocks; a last partial block is XORed with the encryption of the last cipher
// block, so the output has the input's length. `chain` carries the cipher block across calls.
void CbcChunk(TBlowfish& bf, unsigned char* data, size_t size, unsigned char* chain, bool encrypt) {
  unsigned char tmp[kBlock];
  size_t whole = size / kBlock * kBlock;
  for (size_t off = 0; off < whole; off += kBlock) {
    unsigned char* b = data + off;
    if (encrypt) {
      for (size_t i = 0; i < kBlock; ++i) b[i] ^= chain[i];
      bf.EncryptBlock(b, b);
      std::memcpy(chain, b, kBlock);
    } else {
      std::memcpy(tmp, b, kBlock);
      bf.DecryptBlock(b, b);
      for (size_t i = 0; i < kBlock; ++i) b[i] ^= chain[i];
      std::memcpy(chain, tmp, kBlock);
    }
  }
  if (size > whole) {
    bf.EncryptBlock(chain, tmp);
    for (size_t i = 0; whole + i < size; ++i) data[whole + i] ^= tmp[i];
    std::memcpy(chain, tmp, kBlock);
  }
  SecureZero(tmp, sizeof tmp);
}

void CheckPlainTextEncoding(std::optional<TStringStreamEncoding> encoding, bool encrypting) {
  if (!encoding) return;
  switch (*encoding) {
  case TStringStreamEncoding::UTF8:
  case TStringStreamEncoding::Unicode:
  case TStringStreamEncoding::BigEndianUnicode:
    return;
  default:
    break;
  }
  if (encrypting)
    throw Exception("Encryption exception, input stream must use unicode encoding. Pass \"TEncoding.Unicode\" to the "
                    "TStringStream constructor");
  throw Exception("Decryption exception, output stream must use unicode encoding. Pass \"TEncoding.Unicode\" to the "
                  "TStringStream constructor");
}

void CryptStream(std::istream& input, std::ostream& output, std::string_view key, bool encrypt) {
  TBlowfish bf(key);
  unsigned char chain[kBlock];
  std::memcpy(chain, bf.IV(), kBlock);
  char buffer[kStreamChunk];
  struct TWipe {
    void* p;
    size_t n;
    ~TWipe() { SecureZero(p, n); }
  } wipeBuffer{buffer, sizeof buffer}, wipeChain{chain, sizeof chain};
  // From the current position to the end: never more than the stream holds.
  while (input.read(buffer, sizeof buffer) || input.gcount() > 0) {
    size_t n = static_cast<size_t>(input.gcount());
    CbcChunk(bf, reinterpret_cast<unsigned char*>(buffer), n, chain, encrypt);
    output.write(buffer, static_cast<std::streamsize>(n));
    if (!output) throw Exception("Stream write error");
    if (n < sizeof buffer) break;
  }
  if (input.bad()) throw Exception("Stream read error");
}

// The platform's strings always hold text, so invalid UTF-8 given to us becomes U+FFFD before
// it is encrypted, as a UTF-16 string would have it; decryption is then strict.
std::string ValidUtf8(std::string_view value) {
  if (IsValidUtf8(value)) return std::string(value);
  std::string out;
  for (size_t i = 0; i < value.size();) AppendUtf8(out, NextCodePoint(value, i));
  return out;
}

std::string BlowfishEncrypt(std::string_view value, std::string_view key) {
  TBlowfish bf(key);
  std::string data = ValidUtf8(value);
  Cfb8(bf, data, true);
  std::string text = TCNGCrypt::Base64Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  return text;
}

std::string BlowfishDecrypt(std::string_view value, std::string_view key) {
  TBytes cipher = TCNGCrypt::Base64Decode(value);
  TBlowfish bf(key);
  std::string data(cipher.begin(), cipher.end());
  Cfb8(bf, data, false);
  // A wrong key gives bytes that are almost never UTF-8; report it rather than hand back garbage.
  if (!IsValidUtf8(data)) {
    SecureZero(data);
    throw Exception("No mapping for the Unicode character exists in the target multi-byte code page");
  }
  return data;
}

std::string Encrypt(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key) {
  if (algorithm == TCryptoAlgorithm::AES256) {
    TCNGCrypt aes;
    return aes.Encrypt(value, key);
  }
  return BlowfishEncrypt(value, key);
}

std::string Decrypt(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key) {
  try {
    if (algorithm == TCryptoAlgorithm::AES256) {
      TCNGCrypt aes;
      return aes.Decrypt(value, key);
    }
    return BlowfishDecrypt(value, key);
  } catch (const std::exception& e) {
    throw ECryptoError(e.what());
  }
}

} // namespace

std::string TCryptoSettings::DefaultPassPhrase(TCryptoAlgorithm algorithm) {
  auto& p = PassPhrases();
  std::lock_guard<std::mutex> guard(p.Lock);
  return algorithm == TCryptoAlgorithm::AES256 ? p.AES : p.Blowfish;
}

void TCryptoSettings::SetDefaultPassPhrase(TCryptoAlgorithm algorithm, std::string_view passPhrase) {
  auto& p = PassPhrases();
  std::lock_guard<std::mutex> guard(p.Lock);
  ReplaceSecret(algorithm == TCryptoAlgorithm::AES256 ? p.AES : p.Blowfish, passPhrase);
}

void TCryptoSettings::Reset() {
  SetDefaultPassPhrase(TCryptoAlgorithm::Blowfish, kDefaultBlowfishPassPhrase);
  SetDefaultPassPhrase(TCryptoAlgorithm::AES256, kDefaultAESPassPhrase);
}

std::string TCryptoUtils::EncryptString(TCryptoAlgorithm algorithm, std::string_view value) {
  if (value.empty()) return {};
  std::string key = TCryptoSettings::DefaultPassPhrase(algorithm);
  std::string result = Encrypt(algorithm, value, key);
  SecureZero(key);
  return result;
}

std::string TCryptoUtils::DecryptString(TCryptoAlgorithm algorithm, std::string_view value) {
  if (value.empty()) return {};
  std::string key = TCryptoSettings::DefaultPassPhrase(algorithm);
  struct TWipe {
    std::string& s;
    ~TWipe() { SecureZero(s); }
  } wipe{key};
  return Decrypt(algorithm, value, key);
}

std::string TCryptoUtils::EncryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key) {
  if (value.empty()) return {};
  if (key.empty()) throw EArgumentException("Empty password provided to EncryptStringWithKey ");
  return Encrypt(algorithm, value, key);
}

std::string TCryptoUtils::DecryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key) {
  if (value.empty()) return {};
  if (key.empty()) throw EArgumentException("Empty password provided to DecryptStringWithKey ");
  return Decrypt(algorithm, value, key);
}

void TCryptoUtils::EncryptStream(std::istream& input, std::ostream& output, std::string_view key,
                                 std::optional<TStringStreamEncoding> plainTextEncoding) {
  CheckPlainTextEncoding(plainTextEncoding, true);
  CryptStream(input, output, key, true);
}

void TCryptoUtils::DecryptStream(std::istream& input, std::ostream& output, std::string_view key,
                                 std::optional<TStringStreamEncoding> plainTextEncoding) {
  CheckPlainTextEncoding(plainTextEncoding, false);
  CryptStream(input, output, key, false);
}

} // namespace Orvel
