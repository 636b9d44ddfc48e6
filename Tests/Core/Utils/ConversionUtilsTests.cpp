#include <gtest/gtest.h>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Utils.Sets.h"
#include "Core/Utils/Orvel.Core.Utils.TypeConversions.h"
#include "Core/Utils/Orvel.Core.Utils.Unicode.h"
#include "Core/Utils/Orvel.Core.Utils.Variants.h"

using namespace Orvel;

namespace {
enum TColor { clRed, clGreen, clBlue };
const TSetTypeInfo kColors = TSetTypeInfo::OfEnumeration({"clRed", "clGreen", "clBlue"});

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<no error>";
}
} // namespace

TEST(SetUtilsTest, SetsToTextAndBack) {
  EXPECT_EQ(TSetUtils::SetToStringKW(kColors, TSet<TColor>{clBlue, clRed}), "[clRed,clBlue]");
  EXPECT_EQ(TSetUtils::SetToStringKW(kColors, 0u), "[]");
  EXPECT_EQ(TSetUtils::SetToStringKW(kColors, 0xFFFFFFF8u), "[]") << "bits without a member are skipped";
  EXPECT_EQ(TSetUtils::SetToStringKW(TSetTypeInfo::NotASet(), 3u), "");
  EXPECT_EQ(TSetUtils::SetToStringKW(TSetTypeInfo::OfIntegerRange(0, 31), 0x80000005u), "[0,2,31]");

  struct Case {
    const char* text;
    uint32_t bits;
  };
  const Case cases[] = {{" [clRed, clBlue]", 5}, {"[]", 0}, {"", 0}, {"CLGREEN", 2}, {"clRed,,clGreen]", 3}};
  for (const auto& c : cases) EXPECT_EQ(TSetUtils::StringToSetKW(kColors, c.text), c.bits) << c.text;
  EXPECT_EQ(MessageOf([] { TSetUtils::StringToSetKW(kColors, "[clRed,clPink]"); }), "Invalid Enum Value!");
  EXPECT_EQ(TSetUtils::StringToSetKW(TSetTypeInfo::OfIntegerRange(0, 40), "[1,35]"), 2u) << "above 31 is ignored";
  TSetTypeInfo other;
  other.Kind = TSetTypeInfo::TKind::SetOfOther;
  EXPECT_THROW(TSetUtils::SetToStringKW(other, 1u), EAssertionFailed);

  // The text round-trips for every combination.
  for (uint32_t bits = 0; bits < 8; ++bits)
    EXPECT_EQ(TSetUtils::StringToSetKW(kColors, TSetUtils::SetToStringKW(kColors, bits)), bits);
}

TEST(TypeConversionsTest, BooleansAndHex) {
  EXPECT_EQ(BooleanToString(true), "True");
  EXPECT_EQ(BooleanToText(false), "False");
  EXPECT_EQ(BooleanToPlusMinus(true), "+");
  EXPECT_EQ(BooleanToPlusMinus(false), "-");
  EXPECT_TRUE(StringToBoolean("tRuE"));
  EXPECT_FALSE(StringToBoolean("1"));
  EXPECT_FALSE(StringToBoolean(" true"));
  EXPECT_EQ(CharToHex('\n'), "0A");
  EXPECT_EQ(CharToHex(U'€'), "20AC");
  EXPECT_EQ(HexToChar("4f"), U'O');
  EXPECT_EQ(MessageOf([] { HexToChar("4"); }), "Bad format of HexStr : 4");
  EXPECT_EQ(MessageOf([] { HexToChar("4FF"); }), "Bad format of HexStr : 4FF");
  EXPECT_THROW(HexToChar("zz"), EConvertError);
}

TEST(UnicodeUtilsTest, CodePageNamesAndLocaleFolding) {
  EXPECT_EQ(TUnicodeUtils::CodePageToString(1252), "ANSI - Latin I");
  EXPECT_EQ(TUnicodeUtils::CodePageToString(65001), "UTF-8");
  EXPECT_EQ(TUnicodeUtils::CodePageToString(1026), "IBM EBCDIC - Turkish (Latin-5)") << "greedy to the last ')'";
  EXPECT_EQ(TUnicodeUtils::CodePageToString(0), "ANSI - Latin I") << "the ANSI code page";
  EXPECT_EQ(TUnicodeUtils::CodePageToString(12345), "unknown");

  EXPECT_EQ(AnsiUpperCase("straße äöü ω"), "STRAßE ÄÖÜ Ω");
  EXPECT_EQ(AnsiLowerCase("ÄÖÜ ABC"), "äöü abc");
  EXPECT_EQ(AnsiUpperCase("a\xff"), "A\xff") << "bytes that are not UTF-8 stay";
}

TEST(VariantUtilsTest, CanConvertToString) {
  struct TThing : IInterface {};
  auto thing = std::make_shared<TThing>();
  struct Case {
    Variant value;
    bool expected;
  };
  const Case cases[] = {
      {Variant(), true},          {Variant::Null(), true},     {Variant(1), true},
      {Variant("x"), true},       {Variant(1.5), true},        {Variant::Error(5), true},
      {Variant(thing, false), false},                          // an unknown interface
      {Variant(thing, true), false},                           // an automation object without a text
  };
  for (const auto& c : cases) EXPECT_EQ(TVariantUtils::VarCanConvertToString(c.value), c.expected) << c.value.VarType();
  EXPECT_TRUE(TVariantUtils::VarIsEmptyOrNull(Variant::Null()));
  EXPECT_EQ(VarToInt(Variant::Null()), 0);
}

#include "Core/Orvel.Core.Types.h"

TEST(SetUtilsTest, SetsOfDeclaredEnumerations) {
  auto info = TSetTypeInfo::Of<TKWLogExportOption>();
  TKWLogExportOptions opts{eoIncludeActionOutput, eoIncludeSearch};
  EXPECT_EQ(TSetUtils::SetToStringKW(info, opts), "[eoIncludeActionOutput,eoIncludeSearch]");
  EXPECT_EQ(TSetUtils::StringToSetKW(info, "eoincludesearch, eoIncludeActionOutput"), static_cast<uint32_t>(opts.Bits()));
}
