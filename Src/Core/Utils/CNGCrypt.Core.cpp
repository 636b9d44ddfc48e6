/*
 * Encrypts and decrypts bytes, text, streams and files with AES-256 in ECB mode through OpenSSL,
 * under a key that is the SHA-256 digest of the password. Each form ends in Crypt, which derives
 * the key, sets up the cipher and handles the whole input in memory. Text is turned into UTF-16LE
 * first and its ciphertext into Base64, while streams and files carry raw bytes. Crypt rewrites
 * the member FKey on each call, so two threads must not use one object at the same time.
 */
#include "Core/Utils/CNGCrypt.Core.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

namespace {

// The status codes the Windows provider reports for the failures that libcrypto can have here.
constexpr int32_t STATUS_UNSUCCESSFUL = static_cast<int32_t>(0xC0000001);
constexpr int32_t STATUS_INVALID_PARAMETER = static_cast<int32_t>(0xC000000D);
constexpr int32_t STATUS_NOT_FOUND = static_cast<int32_t>(0xC0000225);
constexpr int32_t STATUS_INVALID_BUFFER_SIZE = static_cast<int32_t>(0xC0000206);

[[noreturn]] void RaiseStatus(const char* call, int32_t status) {
  throw Exception(std::string(call) + " error: " + IntToStr(status));
}

const char* const kNoMapping = "No mapping for the Unicode character exists in the target multi-byte code page";

// Low byte first on every host: the euro sign U+20AC becomes AC 20.
TBytes Utf16LEBytes(std::string_view text) {
  std::u16string wide = Utf8ToUtf16(text);
  TBytes bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t c : wide) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Strict: an odd byte count or an unpaired surrogate is not text, so a wrong key that happens
// to leave valid padding still fails instead of giving garbage.
std::string TextFromUtf16LE(const TBytes& bytes) {
  if (bytes.size() % 2 != 0) throw Exception(kNoMapping);
  std::u16string wide(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < wide.size(); ++i)
    wide[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  for (size_t i = 0; i < wide.size(); ++i) {
    char16_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate needs a low one right after it; the pair is then stepped over together,
      // so its second half is not taken for a stray one below.
      if (i + 1 >= wide.size() || wide[i + 1] < 0xDC00 || wide[i + 1] > 0xDFFF) throw Exception(kNoMapping);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      throw Exception(kNoMapping);
    }
  }
  std::string text = Utf16ToUtf8(wide);
  SecureZero(wide.data(), wide.size() * sizeof(char16_t));
  return text;
}

TBytes ReadToEnd(std::istream& input) {
  TBytes data;
  char buffer[8192];
  // The last, short read fails but still reports its bytes through gcount: 10000 bytes arrive as
  // 8192, then 1808, then a read of 0 ends the loop.
  while (input.read(buffer, sizeof buffer) || input.gcount() > 0)
    data.insert(data.end(), buffer, buffer + input.gcount());
  return data;
}

void WriteAll(std::ostream& output, const TBytes& data) {
  output.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!output) throw Exception("Stream write error");
}

// Writes to a temporary file beside the target and renames it at the end. A failure before that
// leaves an existing output file as it was, and input and output may be the same file.
void CryptFile(TCNGCrypt& crypt, const std::string& inputFileName, const std::string& outputFileName,
               std::string_view password, bool encrypt) {
  std::ifstream input(inputFileName, std::ios::binary);
  if (!input) throw Exception("Cannot open file \"" + inputFileName + "\". " + SysErrorMessage(errno));
  std::string temp = outputFileName + ".tmp" + IntToStr(getpid());
  {
    std::ofstream output(temp, std::ios::binary | std::ios::trunc);
    if (!output) throw Exception("Cannot create file \"" + outputFileName + "\". " + SysErrorMessage(errno));
    try {
      if (encrypt) crypt.Encrypt(input, output, password);
      else crypt.Decrypt(input, output, password);
      // Brings out a buffered write failure while the temporary file can still be thrown away.
      output.flush();
      if (!output) throw Exception("Stream write error");
    } catch (...) {
      output.close();
      std::remove(temp.c_str());
      throw;
    }
  }
  if (std::rename(temp.c_str(), outputFileName.c_str()) != 0) {
    // Saved first, because remove may change errno.
    int err = errno;
    std::remove(temp.c_str());
    throw Exception("Cannot create file \"" + outputFileName + "\". " + SysErrorMessage(err));
  }
}

} // namespace

void SecureZero(void* data, size_t size) {
  // Unlike a memset just before memory is freed, OPENSSL_cleanse is not optimised away.
  if (data && size) OPENSSL_cleanse(data, size);
}

TAESAlgorithm::TAESAlgorithm() {
  FCipher = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
  if (!FCipher) RaiseStatus("BCryptOpenAlgorithmProvider", STATUS_NOT_FOUND);
  int block = EVP_CIPHER_get_block_size(FCipher);
  if (block <= 0) RaiseStatus("BCryptGetProperty", STATUS_UNSUCCESSFUL);
  FBlockLength = static_cast<uint32_t>(block);
}

TAESAlgorithm::~TAESAlgorithm() { EVP_CIPHER_free(FCipher); }

TKeyInfo::TKeyInfo(const TAESAlgorithm& algorithm, const TBytes& key) : FKey(key) {
  FContext = EVP_CIPHER_CTX_new();
  if (!FContext) {
    // The destructor does not run when a constructor throws, so each failing path wipes the key
    // copy itself.
    SecureZero(FKey);
    throw Exception("Memory allocation failed");
  }
  // 32 bytes for AES-256, which is what the SHA-256 digest in GenerateKeys gives.
  if (static_cast<int>(FKey.size()) != EVP_CIPHER_get_key_length(algorithm.Cipher())) {
    EVP_CIPHER_CTX_free(FContext);
    SecureZero(FKey);
    RaiseStatus("BCryptGenerateSymmetricKey", STATUS_INVALID_PARAMETER);
  }
}

TKeyInfo::~TKeyInfo() {
  EVP_CIPHER_CTX_free(FContext); // wipes the key schedule
  SecureZero(FKey);
}

TCNGCrypt::~TCNGCrypt() { SecureZero(FKey); }

// The password's bytes are hashed as they come, not as UTF-16 like the text. Changing this makes
// data encrypted earlier unreadable.
void TCNGCrypt::GenerateKeys(const TAESAlgorithm&, std::string_view password) {
  SecureZero(FKey);
  FKey.assign(SHA256_DIGEST_LENGTH, 0);
  SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), FKey.data());
}

TBytes TCNGCrypt::Crypt(const TBytes& data, std::string_view password, bool encrypt) {
  const char* call = encrypt ? "BCryptEncrypt" : "BCryptDecrypt";
  TAESAlgorithm algorithm;
  GenerateKeys(algorithm, password);
  TKeyInfo key(algorithm, FKey);
  auto* ctx = key.Context();
  if (EVP_CipherInit_ex2(ctx, algorithm.Cipher(), key.Key().data(), nullptr, encrypt ? 1 : 0, nullptr) != 1)
    RaiseStatus("BCryptGenerateSymmetricKey", STATUS_UNSUCCESSFUL);
  // With padding on, encryption adds 1 to 16 bytes: 16 bytes of input give 32, and empty input
  // gives 16. Ciphertext is therefore whole blocks and never empty, which the check below
  // requires.
  EVP_CIPHER_CTX_set_padding(ctx, 1);
  const size_t block = algorithm.BlockLength();
  if (!encrypt && (data.empty() || data.size() % block != 0)) RaiseStatus(call, STATUS_INVALID_BUFFER_SIZE);
  TBytes out(data.size() + block);
  int written = 0, last = 0;
  if (EVP_CipherUpdate(ctx, out.data(), &written, data.data(), static_cast<int>(data.size())) != 1)
    RaiseStatus(call, STATUS_UNSUCCESSFUL);
  // A bad padding block is what a wrong key almost always gives.
  if (EVP_CipherFinal_ex(ctx, out.data() + written, &last) != 1) {
    SecureZero(out);
    RaiseStatus(call, STATUS_INVALID_PARAMETER);
  }
  // resize only shortens the vector and leaves old bytes in its memory. For 32 bytes of ciphertext
  // and 20 of plain data, the buffer is 48 and the last 28 are wiped.
  if (!encrypt) SecureZero(out.data() + written + last, out.size() - written - last);
  out.resize(static_cast<size_t>(written + last));
  return out;
}

TBytes TCNGCrypt::Encrypt(const TBytes& data, std::string_view password) { return Crypt(data, password, true); }

TBytes TCNGCrypt::Decrypt(const TBytes& data, std::string_view password) { return Crypt(data, password, false); }

std::string TCNGCrypt::Encrypt(std::string_view text, std::string_view password) {
  TBytes plain = Utf16LEBytes(text);
  TBytes cipher = Crypt(plain, password, true);
  SecureZero(plain);
  return Base64Encode(cipher);
}

std::string TCNGCrypt::Decrypt(std::string_view base64, std::string_view password) {
  TBytes plain = Crypt(Base64Decode(base64), password, false);
  // Wipes the plain bytes also when TextFromUtf16LE throws.
  struct TWipe {
    TBytes& b;
    ~TWipe() { SecureZero(b); }
  } wipe{plain};
  return TextFromUtf16LE(plain);
}

void TCNGCrypt::Encrypt(std::istream& input, std::ostream& output, std::string_view password) {
  TBytes plain = ReadToEnd(input);
  TBytes cipher = Crypt(plain, password, true);
  SecureZero(plain);
  WriteAll(output, cipher);
}

void TCNGCrypt::Decrypt(std::istream& input, std::ostream& output, std::string_view password) {
  // All input is decrypted before the first byte is written, so a wrong password that breaks the
  // padding leaves the output untouched.
  TBytes plain = Crypt(ReadToEnd(input), password, false);
  WriteAll(output, plain);
  SecureZero(plain);
}

void TCNGCrypt::EncryptFile(const std::string& inputFileName, const std::string& outputFileName, std::string_view password) {
  CryptFile(*this, inputFileName, outputFileName, password, true);
}

void TCNGCrypt::DecryptFile(const std::string& inputFileName, const std::string& outputFileName, std::string_view password) {
  CryptFile(*this, inputFileName, outputFileName, password, false);
}

std::string TCNGCrypt::Base64Encode(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  // Four characters for each started group of three bytes, plus the terminating null that
  // EVP_EncodeBlock writes: 4 bytes need 9, of which 8 are kept.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
  out.resize(static_cast<size_t>(n));
  return out;
}

TBytes TCNGCrypt::Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' || c == '=';
    if (!ok) throw Exception("Invalid Base64 text");
    clean += c;
  }
  // Padding may be left off; it may only stand at the end.
  size_t firstPad = clean.find('=');
  if (firstPad != std::string::npos && clean.find_first_not_of('=', firstPad) != std::string::npos)
    throw Exception("Invalid Base64 text");
  size_t pads = firstPad == std::string::npos ? 0 : clean.size() - firstPad;
  clean.resize(clean.size() - pads);
  // One left-over character holds 6 bits, too few for a byte.
  if (clean.size() % 4 == 1) throw Exception("Invalid Base64 text");
  size_t tail = clean.size() % 4; // 0, 2 or 3 characters of a last group
  size_t decodedTail = tail == 0 ? 0 : tail - 1;
  // Padding is rebuilt because EVP_DecodeBlock takes only whole groups of four.
  if (tail) clean.append(4 - tail, '=');
  if (clean.empty()) return {};
  TBytes out(clean.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (n < 0) throw Exception("Invalid Base64 text");
  // EVP_DecodeBlock counts padding as zero bytes. "QUI" has a tail of 3, so decodedTail is 2; it
  // is decoded as "QUI=" to 3 bytes and cut to 2.
  out.resize(clean.size() / 4 * 3 - (tail ? 3 - decodedTail : 0));
  return out;
}

} // namespace Orvel
