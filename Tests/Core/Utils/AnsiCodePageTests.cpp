#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Utils.AnsiCodePage.h"

using namespace Orvel;

namespace {
class AnsiCodePageTest : public ::testing::Test {
protected:
  void TearDown() override { SetAnsiCodePage(CP_WINDOWS_1252); }
};
} // namespace

TEST_F(AnsiCodePageTest, Windows1252MapsEveryByteBothWays) {
  EXPECT_EQ(GetAnsiCodePage(), 1252);
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  // The 0x80-0x9F block is where Windows-1252 differs from Latin-1; its five unassigned bytes
  // map to the C1 controls as Windows does.
  const Case cases[] = {{0x41, "A"},        {0x80, "€"},        {0x81, "\u0081"}, {0x8A, "Š"},        {0x8D, "\u008D"},
                        {0x92, "\u2019"},   {0x96, "–"},        {0x99, "™"},      {0x9F, "Ÿ"},        {0xA0, "\u00A0"},
                        {0xDF, "ß"},        {0xE9, "é"},        {0xFF, "ÿ"}};
  for (const auto& c : cases) {
    std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(AnsiToUtf8(byte), c.utf8) << int(c.byte);
    EXPECT_EQ(Utf8ToAnsi(c.utf8), byte) << int(c.byte);
  }
  // Every byte survives a round trip.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST_F(AnsiCodePageTest, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  std::string ansi;
  EXPECT_TRUE(TryUtf8ToAnsi("Grüße €", ansi));
  EXPECT_EQ(ansi, "Gr\xFC\xDF" "e \x80");
  EXPECT_FALSE(TryUtf8ToAnsi("Ā日🎉x", ansi));
  EXPECT_EQ(ansi, "???x");
  EXPECT_EQ(Utf8ToAnsi("a\xFF" "b"), "a?b") << "malformed UTF-8";
}

TEST_F(AnsiCodePageTest, TheCodePageIsASetting) {
  SetAnsiCodePage(1251);
  EXPECT_EQ(AnsiToUtf8("\xCF\xF0\xE8"), "При");
  EXPECT_EQ(Utf8ToAnsi("При é"), "\xCF\xF0\xE8 ?");
  SetAnsiCodePage(CP_UTF8_CODEPAGE);
  EXPECT_EQ(Utf8ToAnsi("При"), "При");
  EXPECT_EQ(AnsiToUtf8("a\xE9"), "a\uFFFD");
  SetAnsiCodePage(28591);
  EXPECT_EQ(AnsiToUtf8("\x80\xE9"), "\u0080é") << "ISO-8859-1 differs from 1252 at 0x80";
  EXPECT_THROW(SetAnsiCodePage(0), EArgumentException);
  EXPECT_THROW(SetAnsiCodePage(99999), EArgumentException);
  EXPECT_EQ(GetAnsiCodePage(), 28591);
  EXPECT_EQ(CodePageToUtf8(1252, "\x80"), "€") << "explicit code page ignores the setting";
}

TEST_F(AnsiCodePageTest, SevenBitTextIsReadAsTheCodePageReadsIt) {
  // 7-bit text is taken as it is only where the code page reads every 7-bit byte as ASCII; the
  // code pages follow one another, so an answer kept for the one before would show here.
  struct Case {
    int codePage;
    const char* bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {1252, "a%\\~", "a%\\~"},       {65001, "a%\\~", "a%\\~"}, {28591, "a%\\~", "a%\\~"},
      {1251, "a%\\~", "a%\\~"},       {864, "50%", "50\u066A"},  {1361, "C:\\x", "C:\u20A9x"},
      {500, "A", "\u00A0"}, // EBCDIC: 0x41 is a no-break space
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageToUtf8(c.codePage, c.bytes), c.utf8) << c.codePage;
    SetAnsiCodePage(c.codePage);
    EXPECT_EQ(AnsiToUtf8(c.bytes), c.utf8) << c.codePage;
  }
  EXPECT_THROW(CodePageToUtf8(99999, "a"), EArgumentException) << "7-bit text in a code page that is not supported";
}
