// The checksum actions, the MD5 component and File Compare.
#include <cstdio>
#include <random>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"
#include "KWFileFixture.h"
#include "Packages/KWFile/HashAlgMD5_U.h"

namespace {

std::string Tool(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

class KWChecksumTest : public KWFileTest {
protected:
  void SetUp() override {
    KWFileTest::SetUp();
    NS->AddVariable("SUM", "", btString, "", "", false, false, false, "", "");
  }
  // The checksum text an action puts into SUM, empty when it fails.
  std::string Sum(const std::string& stored, const fs::path& file,
                  std::initializer_list<std::pair<const char*, std::string>> more = {}) {
    auto a = Make(stored, {{"FileName", S(file)}, {"KWVariable", "SUM"}});
    for (const auto& [name, value] : more) SetPropAsString(*a, name, value);
    NS->SetVariableValue("SUM", Variant(std::string()));
    return Run(a) ? NS->GetVariableValue("SUM").AsString() : "";
  }
};

// The test suite of RFC 1321, appendix A.5.
TEST(KWHashAlgMD5, AnswersTheReferenceSuite) {
  const std::pair<const char*, const char*> suite[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  THashAlgMD5 md5;
  EXPECT_EQ(md5.Title(), "MD5");
  EXPECT_EQ(md5.DigestSize(), 128);
  for (const auto& [text, digest] : suite) {
    THashDigest d{};
    md5.HashString(text, d);
    EXPECT_EQ(md5.HashToDisplay(d), digest) << text;
    EXPECT_EQ(md5.HashToDataString(d).size(), 16u);
  }
}

TEST_F(KWChecksumTest, KnownValuesInBothForms) {
  WriteFile(Dir / "empty", "");
  WriteFile(Dir / "digits", "123456789");
  EXPECT_EQ(Sum("action.file.hash.md5", Dir / "empty"), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Sum("action.file.crc", Dir / "empty"), "$00000000");
  EXPECT_EQ(Sum("action.file.crc", Dir / "digits"), "$CBF43926");
  EXPECT_EQ(Sum("action.file.crc", Dir / "digits", {{"UseDecimal", "True"}}), "3421780262");
  EXPECT_TRUE(Logged("CRC32 for " + S(Dir / "digits") + " is 3421780262", TStatusTag::Information)) << Dump();
}

TEST_F(KWChecksumTest, AgreesWithTheSystemToolsOnARandomFile) {
  std::string bytes(3 * 65536 + 123, '\0');
  std::mt19937 gen(7);
  for (auto& c : bytes) c = static_cast<char>(gen());
  WriteFile(Dir / "random.bin", bytes);
  const std::string md5sum = Tool("md5sum " + S(Dir / "random.bin")).substr(0, 32);
  const std::string crc = Tool("rhash --crc32 --simple " + S(Dir / "random.bin")).substr(0, 8);
  ASSERT_EQ(md5sum.size(), 32u);
  ASSERT_EQ(crc.size(), 8u);
  EXPECT_TRUE(SameText(Sum("action.file.hash.md5", Dir / "random.bin"), md5sum));
  EXPECT_TRUE(SameText(Sum("action.file.crc", Dir / "random.bin"), "$" + crc));
}

TEST_F(KWChecksumTest, ComparisonValues) {
  WriteFile(Dir / "digits", "123456789");
  struct Case {
    const char* Stored;
    const char* Value;
    bool Passes;
    const char* Message;
  } cases[] = {
      {"action.file.crc", "$CBF43926", true, "CRC matches: $CBF43926"},
      // CRC texts are compared as written: lower case or no "$" differ.
      {"action.file.crc", "$cbf43926", false, "CRC don't match"},
      {"action.file.crc", "CBF43926", false, "CRC don't match"},
      {"action.file.hash.md5", "25f9e794323b453885f5181f1b624d0b", true, "MD5 matches 25f9e794323b453885f5181f1b624d0b"},
      {"action.file.hash.md5", "25F9E794323B453885F5181F1B624D0C", false, "MD5 don't match"},
  };
  for (const auto& c : cases) {
    const bool crc = std::string(c.Stored) == "action.file.crc";
    auto a = Make(c.Stored, {{"FileName", S(Dir / "digits")},
                             {crc ? "FailIfDiffToCRC" : "FailIfDiffToMD5", "True"},
                             {crc ? "CompareToCRC" : "CompareToMD5", c.Value}});
    EXPECT_EQ(Run(a), c.Passes) << c.Value << Dump();
    EXPECT_TRUE(Logged(c.Message, c.Passes ? TStatusTag::Success : TStatusTag::Error)) << c.Value << Dump();
  }
}

TEST_F(KWChecksumTest, ComparesWithASecondFile) {
  WriteFile(Dir / "a", "same");
  WriteFile(Dir / "b", "same");
  WriteFile(Dir / "c", "other");
  for (const char* stored : {"action.file.crc", "action.file.hash.md5"}) {
    auto a = Make(stored, {{"FileName", S(Dir / "a")}, {"FailIfDiffToFile", "True"}, {"CompareToFile", S(Dir / "b")}});
    EXPECT_TRUE(Run(a)) << Dump();
    SetPropAsString(*a, "CompareToFile", S(Dir / "c"));
    EXPECT_FALSE(Run(a)) << Dump();
    EXPECT_TRUE(LoggedContaining("File 2 ")) << Dump();
    SetPropAsString(*a, "CompareToFile", S(Dir / "missing"));
    EXPECT_FALSE(Run(a));
    EXPECT_TRUE(Logged("File not found: " + S(Dir / "missing"), TStatusTag::Error)) << Dump();
  }
}

class KWFileCompareTest : public KWFileTest {
protected:
  std::shared_ptr<TKWAction> Compare(std::initializer_list<std::pair<const char*, std::string>> props) {
    auto a = Make("action.file.compare", {{"FileA", S(Dir / "a")}, {"FileB", S(Dir / "b")}});
    for (const auto& [name, value] : props) SetPropAsString(*a, name, value);
    return a;
  }
  // Whether the engine would enter the action's children after it ran.
  static bool RunsChildren(TKWAction& a) {
    TKWNextAction next = naFirstChild;
    a.GetNextActionSource(nsBeforeChildren, next);
    return next == naFirstChild;
  }
};

TEST_F(KWFileCompareTest, DifferentSizesSkipTheChecksum) {
  WriteFile(Dir / "a", "short");
  WriteFile(Dir / "b", "longer text");
  auto a = Compare({{"CompareSize", "True"}, {"Fail", "True"}});
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(Logged("Files are different sizes (5 vs 11)", TStatusTag::Error)) << Dump();
  EXPECT_FALSE(LoggedContaining("MD5")) << Dump();
  EXPECT_TRUE(Logged("Files are different.", TStatusTag::Success));
}

TEST_F(KWFileCompareTest, OutcomeDecidesResultOrChildren) {
  WriteFile(Dir / "a", "same");
  WriteFile(Dir / "b", "same");
  struct Case {
    const char* Fail;
    const char* Inverted;
    bool Result;
    bool Children;
    const char* Message;
  } cases[] = {
      {"True", "False", false, true, "No differences found."},
      {"True", "True", true, true, "No differences found."},
      {"False", "False", true, false, "No differences found - not running child actions"},
      {"False", "True", true, true, "No differences found - running child actions"},
  };
  for (const auto& c : cases) {
    auto a = Compare({{"Fail", c.Fail}, {"Inverted", c.Inverted}});
    EXPECT_EQ(Run(a), c.Result) << c.Fail << c.Inverted << Dump();
    EXPECT_EQ(RunsChildren(*a), c.Children) << c.Fail << c.Inverted;
    EXPECT_TRUE(LoggedContaining(c.Message)) << Dump();
    EXPECT_TRUE(LoggedContaining("Files have identical MD5 checksums (MD5: ")) << Dump();
  }
  WriteFile(Dir / "b", "diff");
  auto a = Compare({{"Inverted", "True"}});
  EXPECT_TRUE(Run(a));
  EXPECT_FALSE(RunsChildren(*a));
  EXPECT_TRUE(Logged("Files are different - not running child action", TStatusTag::Success)) << Dump();
}

TEST_F(KWFileCompareTest, DatesCompareTimeAndNothingToCompareFails) {
  WriteFile(Dir / "a", "x");
  WriteFile(Dir / "b", "x");
  SetOldTime(Dir / "a", 0);
  SetOldTime(Dir / "b", 5000);
  auto a = Compare({{"CompareDate", "True"}, {"CompareMD5", "False"}, {"Fail", "True"}});
  EXPECT_TRUE(Run(a)) << Dump();
  EXPECT_TRUE(LoggedContaining("Files have different dates (")) << Dump();
  a = Compare({{"CompareMD5", "False"}});
  EXPECT_FALSE(Run(a));
  EXPECT_TRUE(Logged("Nothing to compare files by! Choose one or more of date, size or checksum.", TStatusTag::Error));
}

} // namespace
