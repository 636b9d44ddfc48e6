#pragma once
// The string-encryption helpers: every secret the engine keeps as text (encrypted properties,
// password variables, option values) is the Base64 form of their cipher text, Blowfish or
// AES-256. The forms are fixed by the files written so far, so they stay as they are: no salt,
// no integrity check, and a default pass phrase per algorithm (built in unless the machine's
// option file sets one). Treat them as obfuscation of stored values, not as protection against
// someone who can read the pass phrases.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

enum class TCryptoAlgorithm { Blowfish = 0, AES256 = 1 };

ORVEL_DECLARE_EXCEPTION(ECryptoError, Exception);

// The encoding of a string stream on the plain-text side of the stream routines. Streams of
// bytes (files, memory) have none.
enum class TStringStreamEncoding { ANSI, ASCII, UTF7, UTF8, Unicode, BigEndianUnicode };

// The pass phrases used when a caller gives no key. They are settings: InitCore sets them from
// the machine-wide option file (LoadCryptoPassPhrases), and texts encrypted without a key can only
// be read where the same values are set. The defaults are the values every existing installation
// used.
class TCryptoSettings {
public:
  static std::string DefaultPassPhrase(TCryptoAlgorithm algorithm);
  static void SetDefaultPassPhrase(TCryptoAlgorithm algorithm, std::string_view passPhrase);
  // Back to the built-in defaults.
  static void Reset();
};

class TCryptoUtils {
public:
  TCryptoUtils() = delete;

  // With the default pass phrase of the algorithm. An empty value gives an empty result.
  static std::string EncryptString(TCryptoAlgorithm algorithm, std::string_view value);
  static std::string DecryptString(TCryptoAlgorithm algorithm, std::string_view value);
  // With the caller's pass phrase; an empty key with a non-empty value raises
  // EArgumentException. Decryption failures raise ECryptoError with the cause's message;
  // their texts never contain the value.
  static std::string EncryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key);
  static std::string DecryptStringWithKey(TCryptoAlgorithm algorithm, std::string_view value, std::string_view key);

  // Blowfish over whole streams, from the input's current position to its end; the output has
  // as many bytes as were read. `plainTextEncoding` is given when the plain-text side (the
  // input when encrypting, the output when decrypting) is a string stream, which must hold
  // UTF-8 or UTF-16.
  static void EncryptStream(std::istream& input, std::ostream& output, std::string_view key,
                            std::optional<TStringStreamEncoding> plainTextEncoding = std::nullopt);
  static void DecryptStream(std::istream& input, std::ostream& output, std::string_view key,
                            std::optional<TStringStreamEncoding> plainTextEncoding = std::nullopt);
};

} // namespace Orvel
