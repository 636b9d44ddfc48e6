/*
 * Exercises the string, stream and file encryption of TCryptoUtils and TCNGCrypt with fixed
 * ciphertexts, round trips and expected error messages. Known vectors fix the byte layout, so text
 * stored earlier stays readable; the round trips then cover sizes and characters the vectors leave
 * out. Default pass phrases are static settings shared by the process, so tests that depend on
 * them run under the CryptoTest fixture, which resets them afterwards. The CNGCryptTest cases pass
 * their password with the call and need no such reset.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Utils/CNGCrypt.Core.h"
#include "Core/Utils/Orvel.Core.Utils.Crypto.h"

using namespace Orvel;

namespace {

constexpr auto BF = TCryptoAlgorithm::Blowfish;
constexpr auto AES = TCryptoAlgorithm::AES256;

// Repeatable binary test data. The term i >> 8 breaks the 256-byte period that i * 131 alone would
// have: with seed 3, s[0] is 21 and s[256] is 22, so swapped or repeated blocks show up in a
// comparison.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

std::string EncryptStreamText(const std::string& plain, std::string_view key) {
  std::istringstream in(plain);
  std::ostringstream out;
  TCryptoUtils::EncryptStream(in, out, key);
  return out.str();
}

std::string DecryptStreamText(const std::string& cipher, std::string_view key) {
  std::istringstream in(cipher);
  std::ostringstream out;
  TCryptoUtils::DecryptStream(in, out, key);
  return out.str();
}

class CryptoTest : public ::testing::Test {
protected:
  // Runs after a failed assertion too, so a phrase changed by one test cannot spoil the
  // default-phrase vectors of the next.
  void TearDown() override { TCryptoSettings::Reset(); }
};

} // namespace

// Vectors computed with other implementations: Blowfish (SHA-1 key of the Windows-1252 pass
// phrase, CFB-8) with pycryptodome, AES-256-ECB over UTF-16LE with the openssl command line.
TEST_F(CryptoTest, KnownAnswerVectorsPinTheByteLayout) {
  struct Case {
    TCryptoAlgorithm algorithm;
    const char* value;
    const char* key; // nullptr: the default pass phrase
    const char* cipher;
  };
  const Case cases[] = {
      {BF, "Hello, World!", nullptr, "0Obg3m9QlNaIEFDucA=="},
      {BF, "A", nullptr, "2Q=="},
      {BF, "Grüße – Köln €", nullptr, "3zp4VjI16KS3MsYuAIjX5JCyGbYy"},
      // '€' is byte 0x80 of the key in Windows-1252, 'ß' byte 0xDF.
      {BF, "Grüße – Köln €", "Passwört€", "UV4iEV+OTKI+Xq56LUBIX0EFI9/P"},
      {BF, "Grüße – Köln €", "Passwörtß", "SVas3jBeu8sBQAt4DJC3X/TMOAbc"},
      {AES, "Hello, World!", nullptr, "BwTzDO/dHKUoqmAhAwpXyK1v7o4Z55BCZysGibwYoaw="},
      {AES, "A", nullptr, "YnSKT10vxATnhAjH0dKprg=="},
      {AES, "Grüße – Köln € 𝄞", "Schlüssel", "b1EOdXT0gGLY2fCq0WbD444WfyNeLyMfnzBrgpTRMPuYy7Xt5QvNEVCn5XmXVn5A"},
  };
  // Both directions are compared with the stored text. A round trip alone would still pass if
  // encryption and decryption changed in the same way.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.key) {
      EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(c.algorithm, c.value, c.key), c.cipher);
      EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(c.algorithm, c.cipher, c.key), c.value);
    } else {
      EXPECT_EQ(TCryptoUtils::EncryptString(c.algorithm, c.value), c.cipher);
      EXPECT_EQ(TCryptoUtils::DecryptString(c.algorithm, c.cipher), c.value);
    }
  }
}

TEST_F(CryptoTest, EveryTextRoundTripsWithBothAlgorithms) {
  // The explicit length 3 in the last value keeps its zero byte; code that treats the text as a C
  // string would return only "a".
  const std::string values[] = {"", "x", "12345678", "Grüße, Ελληνικά, 日本語, 🎉 and a\r\nline break",
                                std::string(1000, 'z'), std::string("a\0b", 3)};
  for (auto algorithm : {BF, AES}) {
    for (const auto& v : values) {
      SCOPED_TRACE(v);
      std::string enc = TCryptoUtils::EncryptString(algorithm, v);
      // Equal input has to give equal text, so nothing random such as a salt may enter the result.
      // The fixed vectors rely on this as well.
      EXPECT_EQ(enc, TCryptoUtils::EncryptString(algorithm, v)) << "deterministic";
      EXPECT_EQ(TCryptoUtils::DecryptString(algorithm, enc), v);
      EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, TCryptoUtils::EncryptStringWithKey(algorithm, v, "k€y"),
                                                   "k€y"),
                v);
      // An empty value stays empty in both algorithms, although AES padding by itself would turn
      // zero bytes into a 16-byte block.
      EXPECT_EQ(enc.empty(), v.empty());
    }
  }
  // Sizes of the text forms: Blowfish keeps the byte count, AES pads to whole 16-byte blocks.
  EXPECT_EQ(TCryptoUtils::EncryptString(BF, "x").size(), 4u);
  // Base64 writes 4 characters per 3 bytes, so 6 bytes give exactly 8 characters without padding.
  EXPECT_EQ(TCryptoUtils::EncryptString(BF, "héllo").size(), 8u); // 6 UTF-8 bytes
  // AES works on UTF-16: "x" is 2 bytes, padded to 16, and 16 bytes need 6 Base64 groups, which is
  // 24 characters.
  EXPECT_EQ(TCryptoUtils::EncryptString(AES, "x").size(), 24u);
  // Eight characters are 16 bytes, already a whole block, yet padding adds another one: 32 bytes
  // give 11 groups, or 44 characters.
  EXPECT_EQ(TCryptoUtils::EncryptString(AES, "12345678").size(), 44u);
}

TEST_F(CryptoTest, EmptyKeysAndEmptyValues) {
  for (auto algorithm : {BF, AES}) {
    // An empty value is answered before the key is looked at, so the empty key raises no error
    // here.
    EXPECT_EQ(TCryptoUtils::EncryptStringWithKey(algorithm, "", ""), "");
    EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(algorithm, "", ""), "");
    // Written as try and catch because the message is checked too. FAIL() leaves the test when no
    // exception arrives.
    try {
      TCryptoUtils::EncryptStringWithKey(algorithm, "v", "");
      FAIL();
    } catch (const EArgumentException& e) {
      // The blank at the end belongs to the message; EXPECT_STREQ compares it as well.
      EXPECT_STREQ(e.what(), "Empty password provided to EncryptStringWithKey ");
    }
    try {
      // "dg==" is valid Base64 for "v", which leaves the empty key as the only reason for an
      // error.
      TCryptoUtils::DecryptStringWithKey(algorithm, "dg==", "");
      FAIL();
    } catch (const EArgumentException& e) {
      EXPECT_STREQ(e.what(), "Empty password provided to DecryptStringWithKey ");
    }
  }
}

// A wrong AES key is noticed through the padding, and by chance a wrong key can leave padding that
// looks valid. Text and keys are fixed and encryption is deterministic, so the outcome here is
// repeatable; after changing either, check that the cases still fail as listed.
TEST_F(CryptoTest, UndecryptableTextsRaiseCryptoErrorWithoutTheValue) {
  const std::string secret = "my secret: Grüße and a long enough tail to be sure";
  std::string aes = TCryptoUtils::EncryptStringWithKey(AES, secret, "right");
  std::string bf = TCryptoUtils::EncryptStringWithKey(BF, secret, "right");
  struct Case {
    TCryptoAlgorithm algorithm;
    std::string text;
    const char* key;
    const char* message; // start of the message
  };
  // The third case cuts the AES text to 20 characters. That is still valid Base64 but decodes to
  // 15 bytes, one short of a block, so the error comes from the decryption and not from the
  // decoder.
  const Case cases[] = {
      {AES, aes, "wrong", "BCryptDecrypt error: "},
      // A wrong Blowfish key gives bytes that are not UTF-8; they are not handed back as text.
      {BF, bf, "wrong", "No mapping for the Unicode character"},
      {AES, aes.substr(0, 20), "right", "BCryptDecrypt error: "}, // not whole blocks
      {AES, "not*base64", "right", "Invalid Base64 text"},
      {BF, "not*base64", "right", "Invalid Base64 text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TCryptoUtils::DecryptStringWithKey(c.algorithm, c.text, c.key);
      FAIL() << "no error";
    } catch (const ECryptoError& e) {
      std::string msg = e.what();
      // rfind with position 0 can match only at the start, which makes this a prefix test.
      EXPECT_EQ(msg.rfind(c.message, 0), 0u) << msg;
      // The word occurs in the plain text, so finding it would mean that the message gives away
      // part of the value.
      EXPECT_EQ(msg.find("secret"), std::string::npos);
    }
  }
  // Base64 wrapped over lines by another tool still decodes.
  std::string wrapped = aes.substr(0, 10) + "\r\n" + aes.substr(10);
  EXPECT_EQ(TCryptoUtils::DecryptStringWithKey(AES, wrapped, "right"), secret);
}

TEST_F(CryptoTest, DefaultPassPhrasesAreSettings) {
  EXPECT_EQ(TCryptoSettings::DefaultPassPhrase(BF), "K@%hrmwbbTp6x");
  EXPECT_EQ(TCryptoSettings::DefaultPassPhrase(AES), "w*lpHqJCXYE#T(MVR^4Zm8&gOkonx2BD");
  // Taken before the phrase changes, to show below that old text depends on the phrase it was made
  // with.
  const std::string legacy = TCryptoUtils::EncryptString(AES, "value");
  TCryptoSettings::SetDefaultPassPhrase(AES, "site phrase");
  // The call without a key reads the setting when it runs, so it now equals a call that passes the
  // new phrase.
  EXPECT_EQ(TCryptoUtils::EncryptString(AES, "value"), TCryptoUtils::EncryptStringWithKey(AES, "value", "site phrase"));
  EXPECT_THROW(TCryptoUtils::DecryptString(AES, legacy), ECryptoError);
  EXPECT_EQ(TCryptoUtils::EncryptString(BF, "Hello, World!"), "0Obg3m9QlNaIEFDucA==") << "the other stays";
  TCryptoSettings::Reset();
  // Reset brings back the built-in phrase, and the text made at the start can be read again.
  EXPECT_EQ(TCryptoUtils::DecryptString(AES, legacy), "value");
}

TEST_F(CryptoTest, StreamsRoundTripWithTheirLength) {
  // 21 bytes: two whole blocks in CBC and a partial one; vector from pycryptodome.
  std::string small;
  for (int i = 0; i < 21; ++i) small += static_cast<char>(i);
  // The temporary string lives until the end of the full expression, so the pointer from data()
  // stays valid while it is encoded.
  EXPECT_EQ(TCNGCrypt::Base64Encode(reinterpret_cast<const uint8_t*>(EncryptStreamText(small, "stream key").data()), 21),
            "rhsf+Tmb5sFsUmJvCtDfgi35sgB6");
  EXPECT_EQ(TCNGCrypt::Base64Encode(reinterpret_cast<const uint8_t*>(EncryptStreamText(small, "Passwört€").data()), 21),
            "POHsjRMZuI5eV6wAP5Hp3njnI8ed");

  // Covers an empty stream, less than one block, exactly 8192 bytes, and lengths 3 and 1 bytes
  // past a multiple of 8192, where a copy loop ends on a short piece.
  for (size_t size : {0u, 5u, 8192u, 8195u, 3 * 8192u + 1}) {
    SCOPED_TRACE(size);
    std::string plain = Bytes(size, 3);
    std::string cipher = EncryptStreamText(plain, "pass");
    // The output carries no header, salt or padding, so its length equals that of the input.
    EXPECT_EQ(cipher.size(), size);
    // At size 0 both strings are empty and therefore equal, so a difference is asked for only with
    // longer data.
    if (size > 16) {
      EXPECT_NE(cipher, plain);
    }
    EXPECT_EQ(DecryptStreamText(cipher, "pass"), plain);
  }
}

// The copy runs from the current position to the end, not "the stream's size" bytes from there.
TEST_F(CryptoTest, StreamsStartAtTheCurrentPosition) {
  std::string plain = Bytes(8195, 9);
  std::istringstream in(plain);
  in.seekg(100);
  std::ostringstream out;
  TCryptoUtils::EncryptStream(in, out, "pass");
  ASSERT_EQ(out.str().size(), 8095u);
  // Equal to encrypting the tail alone: the 100 skipped bytes must not enter the chaining either.
  EXPECT_EQ(out.str(), EncryptStreamText(plain.substr(100), "pass"));

  std::string prefixed = "HEADER" + out.str();
  std::istringstream cin(prefixed);
  // Skips the 6 bytes of "HEADER", so an encrypted part can follow other data in the same stream.
  cin.seekg(6);
  std::ostringstream plainOut;
  TCryptoUtils::DecryptStream(cin, plainOut, "pass");
  EXPECT_EQ(plainOut.str(), plain.substr(100));
}

TEST_F(CryptoTest, StringStreamsMustHoldUnicode) {
  std::istringstream in("text");
  std::ostringstream out;
  // This call reads the stream to its end. The calls below fail on the encoding argument, whatever
  // is left to read.
  EXPECT_NO_THROW(TCryptoUtils::EncryptStream(in, out, "k", TStringStreamEncoding::Unicode));
  try {
    TCryptoUtils::EncryptStream(in, out, "k", TStringStreamEncoding::ANSI);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Encryption exception, input stream must use unicode encoding. Pass \"TEncoding.Unicode\" to "
                           "the TStringStream constructor");
  }
  try {
    TCryptoUtils::DecryptStream(in, out, "k", TStringStreamEncoding::ASCII);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Decryption exception, output stream must use unicode encoding. Pass \"TEncoding.Unicode\" to "
                           "the TStringStream constructor");
  }
}

TEST(CNGCryptTest, BytesAndFilesRoundTripAndAFailedDecryptionKeepsTheTarget) {
  TCNGCrypt crypt;
  TBytes data = {1, 2, 3};
  TBytes cipher = crypt.Encrypt(data, "pw");
  // Three bytes are padded to one 16-byte block.
  EXPECT_EQ(cipher.size(), 16u);
  EXPECT_EQ(crypt.Key().size(), 32u);
  EXPECT_EQ(crypt.Decrypt(cipher, "pw"), data);
  EXPECT_EQ(crypt.Decrypt(crypt.Encrypt(TBytes{}, "pw"), "pw"), TBytes{});

  // mkdtemp writes the final name over the X characters, so this has to be a writable array and
  // not a pointer to a literal.
  char tmpl[] = "/tmp/kwcngXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  std::string plain = Bytes(5000, 1);
  // The temporary stream is closed at the end of the statement, so the whole content is on disk
  // before EncryptFile opens it.
  std::ofstream(dir + "/plain", std::ios::binary) << plain;
  crypt.EncryptFile(dir + "/plain", dir + "/cipher", "pw");
  crypt.DecryptFile(dir + "/cipher", dir + "/back", "pw");
  std::ifstream back(dir + "/back", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(back), {}), plain);

  std::ofstream(dir + "/keep") << "old content";
  // The wrong password must be noticed before the target is replaced; the old content is read back
  // below to prove it.
  EXPECT_THROW(crypt.DecryptFile(dir + "/cipher", dir + "/keep", "wrong"), Exception);
  std::ifstream keep(dir + "/keep");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(keep), {}), "old content");
  EXPECT_THROW(crypt.EncryptFile(dir + "/missing", dir + "/x", "pw"), Exception);
  std::filesystem::remove_all(dir);
}

TEST(CNGCryptTest, Base64CodesAsTheStandardSays) {
  struct Case {
    const char* plain;
    const char* text;
  };
  // The last pair reaches the two symbols of the alphabet: bytes FB FF split into the values 62,
  // 63 and 60, written as "+", "/" and "8".
  const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xfb\xff", "+/8="}};
  for (const auto& c : cases) {
    std::string p = c.plain;
    EXPECT_EQ(TCNGCrypt::Base64Encode(reinterpret_cast<const uint8_t*>(p.data()), p.size()), c.text);
    TBytes d = TCNGCrypt::Base64Decode(c.text);
    EXPECT_EQ(std::string(d.begin(), d.end()), p);
  }
  EXPECT_EQ(TCNGCrypt::Base64Decode("Zm8").size(), 2u) << "padding may be left off";
  // Padding may stand only at the end.
  EXPECT_THROW(TCNGCrypt::Base64Decode("Zm=8"), Exception);
  // One character carries 6 bits, too few for a byte.
  EXPECT_THROW(TCNGCrypt::Base64Decode("Z"), Exception);
}
