/*
 * Checks two text builders. The shared one from CreateStringBuilder is taken through its buffer
 * growth, its appends, its length changes and its saves to disk, and TOrvelStringBuilder through a
 * replace that ignores case. The first three tests run as sequences on one builder, so a later
 * expectation depends on the length and buffer that earlier calls left behind.
 */
#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Classes.IStringBuilder.h"
#include "Core/Utils/Orvel.Core.Classes.StringBuilder.h"
#include "TempFolder.h"

using namespace Orvel;
using KWTest::ReadAll;
using KWTest::TTempFolder;

TEST(KWStringBuilderTest, BufferDoublesFrom1024AndAsStringCutsIt) {
  auto sb = CreateStringBuilder();
  EXPECT_TRUE(sb->IsEmptyString());
  EXPECT_EQ(sb->GetBufferLength(), 1024);
  // The first 1024 characters fill the buffer exactly, so it is the last pass that forces the
  // growth to 2048.
  for (int i = 0; i < 1025; ++i) sb->AddChar(U'a' + i % 26);
  EXPECT_EQ(sb->GetBufferLength(), 2048);
  EXPECT_EQ(sb->GetActualLength(), 1025);
  std::string text = sb->AsString();
  EXPECT_EQ(text.size(), 1025u);
  EXPECT_EQ(text.substr(0, 3), "abc");
  EXPECT_EQ(sb->GetBufferLength(), 1025);
  // AsString has just trimmed the buffer to the 1025 characters in use, so there is no spare room
  // and one more character makes it 2 * 1025 = 2050.
  sb->AddChar(U'z'); // grows again by doubling
  EXPECT_EQ(sb->GetBufferLength(), 2050);
  // A text longer than the doubled buffer gets exactly its room.
  sb->Reset();
  sb->AddString(std::string(5000, 'x'));
  EXPECT_EQ(sb->GetBufferLength(), 5000);
  EXPECT_EQ(sb->AsString(), std::string(5000, 'x'));
}

TEST(KWStringBuilderTest, AppendsLinesCharactersAndLengths) {
  auto sb = CreateStringBuilder();
  sb->AddLine("");
  EXPECT_EQ(sb->AsString(), "\r\n");
  sb->AddString("");
  sb->AddChar(U'\u00E9');
  sb->AddLine("x");
  EXPECT_EQ(sb->AsString(), "\r\n\xC3\xA9x\r\n");

  // The length counts UTF-8 bytes: CR, LF and the first byte of é make 3. The cut moves back to 2
  // so that no half character stays.
  sb->SetActualLength(3); // would end inside the two bytes of é
  EXPECT_EQ(sb->AsString(), "\r\n");
  // A length beyond the buffer is limited to the buffer length instead of making it grow.
  sb->SetActualLength(99999);
  EXPECT_EQ(sb->GetActualLength(), sb->GetBufferLength());
  sb->Reset();
  EXPECT_TRUE(sb->IsEmptyString());
  EXPECT_EQ(sb->GetBufferLength(), 1024);

  EXPECT_EQ(sb->GetMyRefCount(), 1);
  auto second = sb;
  EXPECT_EQ(sb->GetMyRefCount(), 2);
}

TEST(KWStringBuilderTest, SavesThroughTheFileWriter) {
  TTempFolder tmp;
  auto sb = CreateStringBuilder();
  sb->AddString("h\xC3\xA9");
  // The expected text needs its explicit size of 6, because the UTF-16 bytes contain zeros that
  // would otherwise end the literal early.
  sb->SaveToFile(tmp / "default", nullptr);
  EXPECT_EQ(ReadAll(tmp / "default"), std::string("\xFF\xFEh\0\xE9\0", 6)); // UTF-16 LE with its mark
  // Passing false leaves out the byte order mark, which the overload without that argument writes.
  sb->SaveToFile(tmp / "utf8", false, TEncoding::UTF8());
  EXPECT_EQ(ReadAll(tmp / "utf8"), "h\xC3\xA9");
  sb->SaveToFile(tmp / "utf8bom", TEncoding::UTF8());
  EXPECT_EQ(ReadAll(tmp / "utf8bom"), "\xEF\xBB\xBFh\xC3\xA9");
}

TEST(OrvelStringBuilderTest, ReplaceNoCase) {
  struct Case {
    const char *text, *oldValue, *newValue;
    int start, count; // -1: the whole content
    const char* expected;
  };
  // Start is zero-based. With start 1 and count 5 in "abABab", the matches at 2 and 4 are
  // replaced, while the "ab" at 0 begins before the range and stays.
  const Case cases[] = {
      {"AbcABcab", "ab", "x", -1, -1, "xcxcx"},
      {"aaa", "a", "aa", -1, -1, "aaaaaa"},     // the inserted text is not scanned again
      {"abcabc", "", "x", -1, -1, "abcabc"},    // an empty old text matches nowhere
      {"ABab", "ab", "", -1, -1, ""},
      {"abABab", "AB", "-", 2, 2, "ab-ab"},    // only inside the range
      {"abABab", "ab", "-", 1, 5, "ab--"},     // the range end follows the shorter text
      {"zzz", "z", "yy", 1, 2, "zyyyy"},
      {"x", "x", "y", 99, 0, "x"},             // a count of 0 returns at once
      {"caf\xC3\xA9 CAF\xC3\xA9", "caf\xC3\xA9", "t", -1, -1, "t t"},
  };
  for (const auto& c : cases) {
    TOrvelStringBuilder sb(c.text);
    if (c.start < 0)
      sb.ReplaceNoCase(c.oldValue, c.newValue);
    else
      sb.ReplaceNoCase(c.oldValue, c.newValue, c.start, c.count);
    EXPECT_EQ(sb.ToString(), c.expected) << c.text << " / " << c.oldValue;
  }
}

TEST(OrvelStringBuilderTest, ReplaceNoCaseRangeErrorsLeaveTheContent) {
  // The last case fails because 3 + 4 = 7 goes past the 6 characters of "abcdef".
  const struct {
    int start, count;
    const char* message;
  } cases[] = {
      {-1, 2, "Parameter StartIndex cannot be a negative value"},
      {0, -2, "Parameter Count cannot be a negative value"},
      {3, 4, "Input buffer exceeded for StartIndex = 3, Count = 4"},
  };
  for (const auto& c : cases) {
    TOrvelStringBuilder sb("abcdef");
    try {
      sb.ReplaceNoCase("a", "b", c.start, c.count);
      // ADD_FAILURE lets the test go on, so the content check below runs even when no error was
      // raised.
      ADD_FAILURE() << c.message;
    } catch (const ERangeError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(sb.ToString(), "abcdef");
  }
}
