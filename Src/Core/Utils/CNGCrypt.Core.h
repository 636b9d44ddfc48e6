#pragma once
// AES-256 in ECB mode with PKCS#7 block padding, keyed by the SHA-256 digest of a password: the
// AES form of the string-encryption helpers. The Windows system drove the CNG interface; here
// OpenSSL's libcrypto does the work behind the same class and the same error texts.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// libcrypto's cipher types, declared here so that users of this header need not include it.
struct evp_cipher_st;
struct evp_cipher_ctx_st;

namespace Orvel {

using TBytes = std::vector<uint8_t>;

// An opened AES provider: the cipher with its block length, chaining mode ECB.
class TAESAlgorithm {
public:
  TAESAlgorithm(); // Exception "BCryptOpenAlgorithmProvider error: <status>"
  ~TAESAlgorithm();
  TAESAlgorithm(const TAESAlgorithm&) = delete;
  TAESAlgorithm& operator=(const TAESAlgorithm&) = delete;
  uint32_t BlockLength() const { return FBlockLength; }
  const evp_cipher_st* Cipher() const { return FCipher; }

private:
  evp_cipher_st* FCipher = nullptr;
  uint32_t FBlockLength = 0;
};

// One symmetric key: the key bytes and the cipher state made from them; both are wiped when
// the key is freed.
class TKeyInfo {
public:
  TKeyInfo(const TAESAlgorithm& algorithm, const TBytes& key); // "Memory allocation failed"
  ~TKeyInfo();
  TKeyInfo(const TKeyInfo&) = delete;
  TKeyInfo& operator=(const TKeyInfo&) = delete;
  evp_cipher_ctx_st* Context() const { return FContext; }
  const TBytes& Key() const { return FKey; }

private:
  TBytes FKey;
  evp_cipher_ctx_st* FContext = nullptr;
};

// The AES wrapper. Each operation opens the provider, derives the key, runs the cipher once and
// frees everything again.
class TCNGCrypt {
public:
  TCNGCrypt() = default;
  ~TCNGCrypt();
  TCNGCrypt(const TCNGCrypt&) = delete;
  TCNGCrypt& operator=(const TCNGCrypt&) = delete;

  // Text forms: the UTF-16LE bytes of the text, the cipher text as Base64 without line breaks.
  std::string Encrypt(std::string_view text, std::string_view password);
  std::string Decrypt(std::string_view base64, std::string_view password);
  TBytes Encrypt(const TBytes& data, std::string_view password);
  TBytes Decrypt(const TBytes& data, std::string_view password);
  // Streams: from the input's current position to its end.
  void Encrypt(std::istream& input, std::ostream& output, std::string_view password);
  void Decrypt(std::istream& input, std::ostream& output, std::string_view password);
  // The output file is replaced through a temporary file, so a failure leaves it as it was.
  void EncryptFile(const std::string& inputFileName, const std::string& outputFileName, std::string_view password);
  void DecryptFile(const std::string& inputFileName, const std::string& outputFileName, std::string_view password);

  // FKey becomes the SHA-256 digest of the password's UTF-8 bytes.
  void GenerateKeys(const TAESAlgorithm& algorithm, std::string_view password);
  const TBytes& Key() const { return FKey; }

  // The class-level Base64 coder: standard alphabet, "=" padding, no line breaks. Decoding skips
  // white space and raises Exception "Invalid Base64 text" for any other foreign character.
  static std::string Base64Encode(const uint8_t* data, size_t size);
  static std::string Base64Encode(const TBytes& data) { return Base64Encode(data.data(), data.size()); }
  static TBytes Base64Decode(std::string_view text);

private:
  TBytes Crypt(const TBytes& data, std::string_view password, bool encrypt);

  TBytes FIV;               // ECB takes no initial vector; it stays empty
  TBytes FKey;              // the last derived key
  bool FUseIVBlock = false; // ECB: never
};

// Overwrites memory so that key material does not linger (the compiler may not drop it).
void SecureZero(void* data, size_t size);
inline void SecureZero(TBytes& b) { SecureZero(b.data(), b.size()); }
inline void SecureZero(std::string& s) { SecureZero(s.data(), s.size()); }

} // namespace Orvel
