/*
 * Pins down how the value layer computes operators, conversions, arrays and error numbers by
 * calling it directly on Variants, without running a script. Small builders give each operand an
 * exact type, tables pair operands with an expected result, and ExpectSame checks the type code as
 * well as the value, so a right number of the wrong type fails. Failures go through ErrorOf, which
 * turns a thrown script error into its number. Two small dispatch classes serve the tests that
 * need an object with a default member or a class name. The format settings are state outside the
 * tests' own values; one test changes them and puts them back before its checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchBase.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

using namespace Orvel;
using namespace Orvel::VBScript;
using Op = TVBBinaryOp;

namespace {

// A Smallint is the script's Integer (type code 2), so Int(1) and Lng(1) are different operands:
// Single + Int(1) stays Single, while Single + Lng(1) becomes Double.
Variant Int(int v) { return Variant::FromInteger(v, varSmallint); }
// Relies on the int constructor giving a Long (type code 3), whatever the size of the value.
Variant Lng(int v) { return Variant(v); }
Variant Byt(int v) { return Variant::FromInteger(v, varByte); }
Variant Dbl(double v) { return Variant(v); }
Variant Sng(float v) { return Variant(v); }
Variant Str(const char* v) { return Variant(v); }
// Goes through TCurrency because a plain double would make a Double Variant.
Variant Cur(double v) { return Variant(TCurrency::FromDouble(v)); }
// The value counts days, with the time of day as the fraction: 40000.5 is noon of day 40000.
Variant Dat(double v) { return Variant::FromDate(v); }
const Variant Null = Variant::Null();
// A default-constructed Variant is Empty, which is not Null: Empty joins in as 0 or as an empty
// text, while Null makes most results Null.
const Variant Empty;

// The error number an operation raises, 0 when it raises none.
template <class F>
int32_t ErrorOf(F&& f) {
  // Only script errors are turned into numbers; another kind of exception leaves the helper and
  // fails the test. A call that succeeds where an error was expected shows up as 0 against the
  // expected number.
  try {
    f();
  } catch (const EVBScriptError& e) {
    return e.Number();
  }
  return 0;
}

// Same type code and same value (texts exactly, numbers by value).
void ExpectSame(const Variant& expected, const Variant& actual, const std::string& what) {
  // A non-fatal check, so the value is still compared and reported after a type mismatch.
  EXPECT_EQ(VBVarType(expected), VBVarType(actual)) << what << " gave " << TypeName(actual);
  // Null has no value to read. If only one side is Null, the type check above has already failed.
  if (expected.IsNull() || actual.IsNull()) return;
  // The expected side picks the comparison. Everything but text is compared as a double, so
  // Currency and Date cases need no branch of their own.
  if (expected.IsString()) EXPECT_EQ(expected.AsString(), actual.AsString()) << what;
  else EXPECT_DOUBLE_EQ(expected.AsDouble(), actual.AsDouble()) << what;
}

// One row of an operator table: A is the left operand, B the right. Expected fixes the result type
// too, so it has to be built with the matching helper.
struct TBinaryCase {
  const char* What;
  Variant A;
  Op Operator;
  Variant B;
  Variant Expected;
};

// Whole-number results widen only when the value no longer fits: Byte 200 + 55 stays Byte 255, 200
// + 56 becomes Integer 256, Integer 32767 + 1 becomes Long, and Long 2147483647 + 1 becomes
// Double.
TEST(VBScriptOperators, ResultTypesAndValues) {
  const TBinaryCase cases[] = {
      {"\"5\" + 1", Str("5"), Op::Add, Int(1), Dbl(6)},
      {"\"5\" + \"1\"", Str("5"), Op::Add, Str("1"), Str("51")},
      {"\"a\" + Empty", Str("a"), Op::Add, Empty, Str("a")},
      {"\"a\" & 1", Str("a"), Op::Concat, Int(1), Str("a1")},
      {"1.5 & True", Dbl(1.5), Op::Concat, Variant(true), Str("1.5True")},
      {"\"a\" & Null", Str("a"), Op::Concat, Null, Str("a")},
      {"Null & Null", Null, Op::Concat, Null, Null},
      {"Null + 1", Null, Op::Add, Int(1), Null},
      {"Null * \"x\"", Null, Op::Mul, Str("x"), Null},
      {"Empty + Empty", Empty, Op::Add, Empty, Int(0)},
      {"True + True", Variant(true), Op::Add, Variant(true), Int(-2)},
      {"Byte + Byte", Byt(200), Op::Add, Byt(55), Byt(255)},
      {"Byte + Byte over 255", Byt(200), Op::Add, Byt(56), Int(256)},
      {"Byte - Byte below 0", Byt(1), Op::Sub, Byt(2), Int(-1)},
      {"Integer overflow becomes Long", Int(32767), Op::Add, Int(1), Lng(32768)},
      {"Integer * Integer", Int(300), Op::Mul, Int(300), Lng(90000)},
      {"Long overflow becomes Double", Lng(2147483647), Op::Add, Int(1), Dbl(2147483648.0)},
      {"Long * Long", Lng(100000), Op::Mul, Lng(100000), Dbl(1e10)},
      {"Single + Integer", Sng(1.5f), Op::Add, Int(1), Sng(2.5f)},
      {"Single + Long is Double", Sng(1.5f), Op::Add, Lng(1), Dbl(2.5)},
      {"Double + Currency is Currency", Dbl(1.25), Op::Add, Cur(2), Cur(3.25)},
      {"Date + 1 is a Date", Dat(40000), Op::Add, Int(1), Dat(40001)},
      {"Date - Date is a Double", Dat(40010), Op::Sub, Dat(40000), Dbl(10)},
      {"Integer / Integer is Double", Int(1), Op::Div, Int(2), Dbl(0.5)},
      {"7 \\ 2", Int(7), Op::IntDiv, Int(2), Int(3)},
      {"-7 Mod 3", Int(-7), Op::Mod, Int(3), Int(-1)},
      {"7.5 \\ 2 rounds to even first", Dbl(7.5), Op::IntDiv, Int(2), Lng(4)},
      {"6.5 Mod 4 rounds to even first", Dbl(6.5), Op::Mod, Int(4), Lng(2)},
      {"Byte \\ Byte", Byt(9), Op::IntDiv, Byt(2), Byt(4)},
      {"2 ^ 10", Int(2), Op::Pow, Int(10), Dbl(1024)},
      {"-32768 \\ -1", Int(-32768), Op::IntDiv, Int(-1), Lng(32768)},
  };
  for (const auto& c : cases) ExpectSame(c.Expected, BinaryOp(c.Operator, c.A, c.B), c.What);
}

// Negation widens like the binary operators: 32768 does not fit an Integer, so it comes back as a
// Long.
TEST(VBScriptOperators, UnaryResults) {
  ExpectSame(Lng(32768), UnaryOp(TVBUnaryOp::Neg, Int(-32768)), "-(-32768)");
  // A Byte holds no negative values, so the result has to move up to Integer.
  ExpectSame(Int(-200), UnaryOp(TVBUnaryOp::Neg, Byt(200)), "-Byte");
  // True counts as -1, which is why its negation is 1.
  ExpectSame(Int(1), UnaryOp(TVBUnaryOp::Neg, Variant(true)), "-True");
  ExpectSame(Dbl(-5), UnaryOp(TVBUnaryOp::Neg, Str("5")), "-\"5\"");
  ExpectSame(Null, UnaryOp(TVBUnaryOp::Neg, Null), "-Null");
  ExpectSame(Variant(false), UnaryOp(TVBUnaryOp::Not, Variant(true)), "Not True");
  // Empty counts as Integer 0, and flipping all its bits gives -1 rather than a Boolean.
  ExpectSame(Int(-1), UnaryOp(TVBUnaryOp::Not, Empty), "Not Empty");
  ExpectSame(Int(-6), UnaryOp(TVBUnaryOp::Not, Int(5)), "Not 5");
  // Not on a Byte flips just its 8 bits: 255 - 5 = 250.
  ExpectSame(Byt(250), UnaryOp(TVBUnaryOp::Not, Byt(5)), "Not Byte");
  // The Double is rounded half to even before the bits are flipped: 2.5 becomes 2, and Not 2 is
  // -3, as a Long.
  ExpectSame(Lng(-3), UnaryOp(TVBUnaryOp::Not, Dbl(2.5)), "Not 2.5");
  ExpectSame(Null, UnaryOp(TVBUnaryOp::Not, Null), "Not Null");
}

// Null gives Null unless the other operand settles every bit by itself: 0 for And, True for Or, a
// False left side or a True right side for Imp. Xor can never be settled that way.
TEST(VBScriptOperators, LogicalOperatorsAreBitwiseAndKnowWhereNullDecides) {
  // Two Booleans give a Boolean; mixed with a number the operation works on bits, so True And 6 is
  // -1 And 6 = 6, an Integer. For 5 Eqv 3 the differing bits are 5 ^ 3 = 6, and their complement
  // is -7.
  const TBinaryCase cases[] = {
      {"True And False", Variant(true), Op::And, Variant(false), Variant(false)},
      {"True Or False", Variant(true), Op::Or, Variant(false), Variant(true)},
      {"12 And 10", Int(12), Op::And, Int(10), Int(8)},
      {"12 Or 3", Int(12), Op::Or, Int(3), Int(15)},
      {"12 Xor 10", Int(12), Op::Xor, Int(10), Int(6)},
      {"True And 6", Variant(true), Op::And, Int(6), Int(6)},
      {"Byte And Byte", Byt(12), Op::And, Byt(10), Byt(8)},
      {"Long And Integer", Lng(65536 + 3), Op::And, Int(1), Lng(1)},
      {"5 Eqv 3", Int(5), Op::Eqv, Int(3), Int(~(5 ^ 3))},
      {"True Imp False", Variant(true), Op::Imp, Variant(false), Variant(false)},
      {"False Imp True", Variant(false), Op::Imp, Variant(true), Variant(true)},
      {"Null And False", Null, Op::And, Variant(false), Variant(false)},
      {"Null And True", Null, Op::And, Variant(true), Null},
      {"0 And Null", Int(0), Op::And, Null, Int(0)},
      {"Null Or True", Null, Op::Or, Variant(true), Variant(true)},
      {"Null Or False", Null, Op::Or, Variant(false), Null},
      {"Null Xor True", Null, Op::Xor, Variant(true), Null},
      {"False Imp Null", Variant(false), Op::Imp, Null, Variant(true)},
      {"True Imp Null", Variant(true), Op::Imp, Null, Null},
      {"Null Imp True", Null, Op::Imp, Variant(true), Variant(true)},
  };
  for (const auto& c : cases) ExpectSame(c.Expected, BinaryOp(c.Operator, c.A, c.B), c.What);
}

// Expected is a Variant and not a bool because a comparison with Null yields Null, neither True
// nor False.
TEST(VBScriptOperators, Comparisons) {
  struct TCase {
    const char* What;
    Variant A;
    Op Operator;
    Variant B;
    Variant Expected;
  } cases[] = {
      {"Null = Null", Null, Op::Eq, Null, Null},
      {"Null < 1", Null, Op::Lt, Int(1), Null},
      {"\"a\" < \"b\"", Str("a"), Op::Lt, Str("b"), Variant(true)},
      {"\"B\" < \"a\" (binary)", Str("B"), Op::Lt, Str("a"), Variant(true)},
      {"\"abc\" = \"ABC\"", Str("abc"), Op::Eq, Str("ABC"), Variant(false)},
      {"\"10\" < \"9\" (texts)", Str("10"), Op::Lt, Str("9"), Variant(true)},
      {"10 > \"9\" (number and numeric text)", Int(10), Op::Gt, Str("9"), Variant(true)},
      {"5 = \"5.0\"", Int(5), Op::Eq, Str("5.0"), Variant(true)},
      {"5 < \"x\" (a number is below a text)", Int(5), Op::Lt, Str("x"), Variant(true)},
      {"\"x\" > 5", Str("x"), Op::Gt, Int(5), Variant(true)},
      {"Empty = 0", Empty, Op::Eq, Int(0), Variant(true)},
      {"Empty = \"\"", Empty, Op::Eq, Str(""), Variant(true)},
      {"True = -1", Variant(true), Op::Eq, Int(-1), Variant(true)},
      {"1 = 1.0", Int(1), Op::Eq, Dbl(1.0), Variant(true)},
      {"Long < Double", Lng(3), Op::Lt, Dbl(3.5), Variant(true)},
      {"Currency = Double", Cur(2.5), Op::Eq, Dbl(2.5), Variant(true)},
      {"Date > number", Dat(40000.5), Op::Gt, Lng(40000), Variant(true)},
      {"2 <> 3", Int(2), Op::Ne, Int(3), Variant(true)},
      {"3 >= 3", Int(3), Op::Ge, Int(3), Variant(true)},
      {"3 <= 2", Int(3), Op::Le, Int(2), Variant(false)},
  };
  // Two texts compare character by character, so "10" is below "9"; a number against a numeric
  // text compares as numbers, so 10 is above "9"; a number against any other text is the lower
  // one.
  for (const auto& c : cases) ExpectSame(c.Expected, BinaryOp(c.Operator, c.A, c.B), c.What);
  // The last argument switches case folding on, and folding covers letters outside ASCII as well.
  // Without it the capital sorts first, which gives -1 for the next call.
  EXPECT_EQ(0, CompareText("ÄBC", "äbc", true));
  EXPECT_EQ(-1, CompareText("ÄBC", "äbc", false));
  // When one text is the start of the other, the longer one is greater.
  EXPECT_EQ(1, CompareText("abcd", "ABC", true));
}

TEST(VBScriptOperators, Errors) {
  struct TCase {
    const char* What;
    Variant A;
    Op Operator;
    Variant B;
    int32_t Number;
  } cases[] = {
      {"1 / 0", Int(1), Op::Div, Int(0), 11},
      {"0 / 0", Int(0), Op::Div, Int(0), 6},
      {"1 \\ 0", Int(1), Op::IntDiv, Int(0), 11},
      {"1 Mod 0.4 (rounds to 0)", Int(1), Op::Mod, Dbl(0.4), 11},
      {"\"a\" + 1", Str("a"), Op::Add, Int(1), 13},
      {"\"a\" * \"b\"", Str("a"), Op::Mul, Str("b"), 13},
      {"1E300 * 1E300", Dbl(1e300), Op::Mul, Dbl(1e300), 6},
      {"Long min \\ -1", Lng(INT32_MIN), Op::IntDiv, Int(-1), 6},
      {"3E10 \\ 2 (beyond Long)", Dbl(3e10), Op::IntDiv, Int(2), 6},
      {"(-8) ^ 0.5", Int(-8), Op::Pow, Dbl(0.5), 5},
      {"array + 1", MakeArrayOf({Int(1)}), Op::Add, Int(1), 13},
      {"1 Is Nothing", Int(1), Op::Is, Nothing(), 424},
      {"Nothing + 1", Nothing(), Op::Add, Int(1), 91},
      {"a date after the year 9999", Dat(2958465), Op::Add, Int(1), 6},
      {"Cur max + Cur max", Cur(900000000000000.0), Op::Add, Cur(900000000000000.0), 6},
  };
  // The result is dropped; a row that raises nothing is reported as 0.
  for (const auto& c : cases)
    EXPECT_EQ(c.Number, ErrorOf([&] { BinaryOp(c.Operator, c.A, c.B); })) << c.What;
}

// A script object whose default member answers a value, for objects in expressions.
class TValueObject : public TKWInterfacedDispatchWrapper {
public:
  // The value's type carries through to the expression: an object built with Int(7) adds as an
  // Integer.
  explicit TValueObject(Variant value) : FValue(std::move(value)) {}

protected:
  // No name resolves, so the default member is the one thing a caller can reach.
  TDispID GetIDOfName(const std::string&) override { return DISPID_UNKNOWN; }
  // Answers the default member alone; for other ids it returns false and leaves result untouched.
  bool InvokeMethodOrGet(TDispID id, Variant& result, int, std::vector<Variant>&) override {
    if (id != DISPID_VALUE) return false;
    result = FValue;
    return true;
  }

private:
  Variant FValue;
};

// Both objects hold 7. Eq reads the default members and finds them equal, while Is looks at the
// objects themselves and finds two.
TEST(VBScriptOperators, ObjectsUseTheirDefaultMemberAndIsComparesIdentity) {
  auto seven = std::make_shared<TValueObject>(Int(7));
  Variant a(std::static_pointer_cast<IInterface>(seven));
  Variant b(std::static_pointer_cast<IInterface>(std::make_shared<TValueObject>(Int(7))));
  ExpectSame(Int(8), BinaryOp(Op::Add, a, Int(1)), "object + 1");
  ExpectSame(Variant(true), BinaryOp(Op::Eq, a, b), "two objects with equal values");
  ExpectSame(Variant(false), BinaryOp(Op::Is, a, b), "a Is b");
  // A second Variant around the same object still counts as the same, so identity belongs to the
  // object and not to the Variant holding it.
  ExpectSame(Variant(true), BinaryOp(Op::Is, a, Variant(std::static_pointer_cast<IInterface>(seven))), "a Is a");
  ExpectSame(Variant(true), BinaryOp(Op::Is, Nothing(), Nothing()), "Nothing Is Nothing");
  ExpectSame(Variant(false), BinaryOp(Op::Is, a, Nothing()), "a Is Nothing");
  EXPECT_EQ("Object", TypeName(a));
  EXPECT_EQ("Nothing", TypeName(Nothing()));
  // Two steps are needed here: following the reference to the variable, then asking the object for
  // its default member, 7 * 2 = 14.
  Variant ref = Variant::ByRef(a);
  ExpectSame(Int(14), BinaryOp(Op::Mul, ref, Int(2)), "a by-reference object");
}

// An object whose type information names its class, as TypeName asks through the automation layer.
class TNamedObject : public TValueObject {
public:
  // The value stays Empty because these tests ask for the class name only.
  TNamedObject() : TValueObject(Variant()) {}
  HRESULT GetTypeInfo(unsigned, std::shared_ptr<IInterface>& info) override {
    // A minimal type information object. The class address is null, so TypeName has to manage with
    // the name.
    struct TName : ITypeInfo {
      std::string GetName() const override { return "Dictionary"; }
      const TClassInfo* GetClassAddress() const override { return nullptr; }
      bool GetIsClass() const override { return true; }
      std::string ToString() const override { return "Dictionary"; }
    };
    // The caller shares ownership, so the type information stays alive after this call returns.
    info = std::make_shared<TName>();
    return S_OK;
  }
};

TEST(VBScriptConversions, TypeNameOfAnObjectIsTheClassItsTypeInformationNames) {
  EXPECT_EQ("Dictionary", TypeName(Variant(std::static_pointer_cast<IInterface>(std::make_shared<TNamedObject>()))));
  // The class name changes TypeName only; the type code stays 9, the same code Nothing has.
  EXPECT_EQ(9, VBVarType(Variant(std::static_pointer_cast<IInterface>(std::make_shared<TNamedObject>()))));
}

// A condition takes Null as False instead of raising an error, and does not round: 0.1 is True. A
// text must read as a Boolean word or a number, otherwise 13 is raised.
TEST(VBScriptOperators, Conditions) {
  EXPECT_TRUE(ToCondition(Variant(true)));
  EXPECT_TRUE(ToCondition(Dbl(0.1)));
  EXPECT_TRUE(ToCondition(Str("true")));
  EXPECT_TRUE(ToCondition(Str("-1")));
  EXPECT_FALSE(ToCondition(Str("0")));
  EXPECT_FALSE(ToCondition(Null));
  EXPECT_FALSE(ToCondition(Empty));
  EXPECT_EQ(13, ErrorOf([] { ToCondition(Str("yes")); }));
  EXPECT_EQ(13, ErrorOf([] { ToCondition(MakeArray({1})); }));
}

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. CCur keeps four decimals,
// 1.23456 becoming 1.2346. CStr shows up to 15 significant digits of a Double but 7 of a Single.
// Four hex digits are read as a signed 16-bit number, which makes "&HFFFF" -1.
TEST(VBScriptConversions, CFunctions) {
  struct TCase {
    const char* What;
    Variant (*Fn)(const Variant&);
    Variant Arg;
    Variant Expected;
  } cases[] = {
      {"CInt(True)", CInt, Variant(true), Int(-1)},
      {"CInt(2.5)", CInt, Dbl(2.5), Int(2)},
      {"CInt(3.5)", CInt, Dbl(3.5), Int(4)},
      {"CInt(-2.5)", CInt, Dbl(-2.5), Int(-2)},
      {"CInt(\" 12 \")", CInt, Str(" 12 "), Int(12)},
      {"CInt(\"&HFFFF\")", CInt, Str("&HFFFF"), Int(-1)},
      {"CInt(Empty)", CInt, Empty, Int(0)},
      {"CLng(\"1,234\")", CLng, Str("1,234"), Lng(1234)},
      {"CLng(2147483647.4)", CLng, Dbl(2147483647.4), Lng(2147483647)},
      {"CByte(255)", CByte, Int(255), Byt(255)},
      {"CDbl(\"1.5e3\")", CDbl, Str("1.5e3"), Dbl(1500)},
      {"CSng(\"0.5\")", CSng, Str("0.5"), Sng(0.5f)},
      {"CCur(1.23456)", CCur, Dbl(1.23456), Cur(1.2346)},
      {"CBool(\"False\")", CBool, Str("False"), Variant(false)},
      {"CBool(2)", CBool, Int(2), Variant(true)},
      {"CStr(True)", CStr, Variant(true), Str("True")},
      {"CStr(1/4)", CStr, Dbl(0.25), Str("0.25")},
      {"CStr(1E20)", CStr, Dbl(1e20), Str("1E+20")},
      {"CStr(0.00001)", CStr, Dbl(0.00001), Str("1E-05")},
      {"CStr(1/3)", CStr, Dbl(1.0 / 3), Str("0.333333333333333")},
      {"CStr(Single 1/3)", CStr, Sng(1.0f / 3), Str("0.3333333")},
      {"CStr(Currency)", CStr, Cur(12.5), Str("12.5")},
      {"CStr(Empty)", CStr, Empty, Str("")},
      {"CDate(\"2024-03-05\")", CDate, Str("2024-03-05"), Dat(EncodeDate(2024, 3, 5))},
      {"CDate(30000)", CDate, Int(30000), Dat(30000)},
  };
  for (const auto& c : cases) ExpectSame(c.Expected, c.Fn(c.Arg), c.What);

  // The range is checked after rounding: 32767.5 rounds to 32768 and overflows CInt, whereas
  // 2147483647.4 above rounds down and still fits CLng. A value out of range raises 6, an
  // unreadable text 13, and Null 94.
  struct TErrorCase {
    const char* What;
    Variant (*Fn)(const Variant&);
    Variant Arg;
    int32_t Number;
  } errors[] = {
      {"CInt(40000)", CInt, Lng(40000), 6},
      {"CInt(32767.5)", CInt, Dbl(32767.5), 6},
      {"CLng(3E9)", CLng, Dbl(3e9), 6},
      {"CByte(-1)", CByte, Int(-1), 6},
      {"CByte(256)", CByte, Int(256), 6},
      {"CSng(1E300)", CSng, Dbl(1e300), 6},
      {"CCur(1E20)", CCur, Dbl(1e20), 6},
      {"CInt(\"abc\")", CInt, Str("abc"), 13},
      {"CDbl(\"1.5.2\")", CDbl, Str("1.5.2"), 13},
      {"CDbl(\"\")", CDbl, Str(""), 13},
      {"CBool(\"maybe\")", CBool, Str("maybe"), 13},
      {"CDate(\"no date\")", CDate, Str("no date"), 13},
      {"CDate(NaN)", CDate, Dbl(std::nan("")), 6},
      {"CDate of a day after 9999", CDate, Dat(2958466), 6},
      {"CInt(Null)", CInt, Null, 94},
      {"CStr(Null)", CStr, Null, 94},
      {"CDbl(Null)", CDbl, Null, 94},
      {"CBool(Null)", CBool, Null, 94},
  };
  for (const auto& c : errors) EXPECT_EQ(c.Number, ErrorOf([&] { c.Fn(c.Arg); })) << c.What;
}

TEST(VBScriptConversions, TextsFollowTheFormatSettings) {
  TFormatSettings& fs = FormatSettings();
  // A full copy, because fs refers to the live settings that the conversions read.
  TFormatSettings saved = fs;
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.ShortDateFormat = "dd.MM.yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  std::string number = ToText(Dbl(1.5));
  std::string concat = BinaryOp(Op::Concat, Str("v="), Dbl(2.25)).AsString();
  // With these separators the dot only groups digits and the comma starts the decimals, giving
  // 1234.5.
  double parsed = ToDouble(Str("1.234,5"));
  std::string date = ToText(Dat(EncodeDateTime(2024, 3, 5, 14, 7, 9, 0)));
  // A value without a time of day prints the date alone; below, 0.5 has no day part and prints the
  // time alone.
  std::string dateOnly = ToText(Dat(EncodeDate(2024, 3, 5)));
  std::string timeOnly = ToText(Dat(0.5));
  // The settings go back before the checks, so later tests do not see the changed separators and
  // formats.
  fs = saved;
  EXPECT_EQ("1,5", number);
  EXPECT_EQ("v=2,25", concat);
  EXPECT_DOUBLE_EQ(1234.5, parsed);
  EXPECT_EQ("05.03.2024 14:07:09", date);
  EXPECT_EQ("05.03.2024", dateOnly);
  EXPECT_EQ("12:00:00", timeOnly);
}

// The array code 8204 is the array flag 8192 plus 12 for Variant elements. A 64-bit integer takes
// the smallest script type that holds it: 5 is a Long, while 1 << 40 is beyond Long and becomes a
// Double.
TEST(VBScriptConversions, TypeNamesAndVarTypes) {
  struct TCase {
    Variant Value;
    const char* Name;
    int32_t Code;
  } cases[] = {
      {Empty, "Empty", 0},
      {Null, "Null", 1},
      {Int(1), "Integer", 2},
      {Lng(40000), "Long", 3},
      {Sng(1), "Single", 4},
      {Dbl(1), "Double", 5},
      {Cur(1), "Currency", 6},
      {Dat(1), "Date", 7},
      {Str("x"), "String", 8},
      {Nothing(), "Nothing", 9},
      {Variant(true), "Boolean", 11},
      {Byt(1), "Byte", 17},
      {MakeArrayOf({}), "Variant()", 8204},
      {Variant(static_cast<long long>(5)), "Long", 3},
      {Variant(static_cast<long long>(1) << 40), "Double", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Name, TypeName(c.Value));
    EXPECT_EQ(c.Code, VBVarType(c.Value)) << c.Name;
  }
  EXPECT_EQ(8204, MakeArray({2}).VarType());
}

// MakeArray takes upper bounds and not sizes, with indexes from 0: {2, 1} makes 3 by 2 elements.
// ArrayElement gives a reference that can be assigned, while ArrayUBound numbers dimensions from
// 1.
TEST(VBScriptArrays, ElementsBoundsAndResizing) {
  Variant a = MakeArray({2, 1});
  ArrayElement(a, {2, 1}) = Str("last");
  ArrayElement(a, {1, 0}) = Int(5);
  EXPECT_EQ(2, ArrayDimensions(a));
  EXPECT_EQ(2, ArrayUBound(a, 1));
  EXPECT_EQ(1, ArrayUBound(a, 2));
  EXPECT_EQ(9, ErrorOf([&] { ArrayElement(a, {3, 0}); }));
  EXPECT_EQ(9, ErrorOf([&] { ArrayElement(a, {0, -1}); }));
  EXPECT_EQ(9, ErrorOf([&] { ArrayElement(a, {0}); })) << "too few indexes";
  EXPECT_EQ(9, ErrorOf([&] { ArrayUBound(a, 3); }));
  Variant notArray = Int(1);
  EXPECT_EQ(13, ErrorOf([&] { ArrayElement(notArray, {0}); }));

  // Preserve keeps every element while the last dimension grows or shrinks.
  RedimArray(a, {2, 3}, true);
  EXPECT_EQ("last", ArrayElement(a, {2, 1}).AsString());
  EXPECT_EQ(5, ArrayElement(a, {1, 0}).AsInteger());
  EXPECT_TRUE(ArrayElement(a, {2, 3}).IsEmpty());
  // Shrinking to bound 0 leaves one element in the last dimension; the 5 at {1, 0} must still be
  // found by its indexes.
  RedimArray(a, {2, 0}, true);
  EXPECT_EQ(5, ArrayElement(a, {1, 0}).AsInteger());
  EXPECT_EQ(9, ErrorOf([&] { RedimArray(a, {3, 0}, true); })) << "only the last dimension may change";
  // Without Preserve even the number of dimensions may change, and the elements start out Empty.
  RedimArray(a, {4}, false);
  EXPECT_TRUE(ArrayElement(a, {4}).IsEmpty());

  // An array made from no values still has one dimension, with upper bound -1, so asking for its
  // bound works while reading element 0 raises 9.
  Variant empty = MakeArrayOf({});
  EXPECT_EQ(-1, ArrayUBound(empty, 1));
  EXPECT_EQ(9, ErrorOf([&] { ArrayElement(empty, {0}); }));

  Variant scalar;
  RedimArray(scalar, {1}, true);
  EXPECT_EQ(1, ArrayUBound(scalar, 1)) << "ReDim Preserve of a variable that held no array";
}

// Both the Fixed flag and a lock count above zero block resizing with error 10, with or without
// Preserve as tried here.
TEST(VBScriptArrays, FixedLockedAndOversizedArraysRefuseResizing) {
  Variant a = MakeArray({3});
  a.ArrayData()->Fixed = true;
  EXPECT_EQ(10, ErrorOf([&] { RedimArray(a, {5}, false); }));
  Variant b = MakeArray({3});
  b.ArrayData()->Locks = 1;
  EXPECT_EQ(10, ErrorOf([&] { RedimArray(b, {5}, true); }));
  Variant c;
  EXPECT_EQ(7, ErrorOf([&] { RedimArray(c, {2000000000}, false); }));
  // Each bound is modest by itself, but 100001 * 100001 is over ten billion elements; the size
  // check has to hold for the product as well.
  EXPECT_EQ(7, ErrorOf([] { MakeArray({100000, 100000}); }));
  // -2 lies below the -1 that an empty array reports, so it is refused as a bad bound (9) and not
  // as a lack of memory (7).
  EXPECT_EQ(9, ErrorOf([] { MakeArray({-2}); }));
}

// Erase depends on the kind of array: a fixed one keeps its bounds and has its elements emptied, a
// dynamic one loses its dimensions but remains an array.
TEST(VBScriptArrays, EraseAndArraysWithoutDimensions) {
  Variant fixed = MakeArray({2});
  fixed.ArrayData()->Fixed = true;
  ArrayElement(fixed, {1}) = Int(5);
  EraseArray(fixed);
  EXPECT_EQ(2, ArrayUBound(fixed, 1)) << "a fixed array keeps its bounds";
  EXPECT_TRUE(ArrayElement(fixed, {1}).IsEmpty());

  Variant dynamic = MakeArray({2});
  Variant ref = Variant::ByRef(dynamic);
  // Erasing through the reference has to change the variable itself, which the next checks read
  // directly.
  EraseArray(ref);
  EXPECT_TRUE(IsArray(dynamic));
  // Unlike an array made from no values, which answers -1, an erased one has no dimension to ask
  // about and raises 9.
  EXPECT_EQ(9, ErrorOf([&] { ArrayUBound(dynamic, 1); }));
  EXPECT_EQ(9, ErrorOf([&] { ArrayElement(dynamic, {0}); }));
  RedimArray(dynamic, {3}, true);
  EXPECT_EQ(3, ArrayUBound(dynamic, 1)) << "ReDim Preserve gives a dimensionless array its first bounds";

  Variant locked = MakeArray({1});
  locked.ArrayData()->Locks = 1;
  EXPECT_EQ(10, ErrorOf([&] { EraseArray(locked); }));
  Variant scalar = Int(1);
  EXPECT_EQ(13, ErrorOf([&] { EraseArray(scalar); }));
}

TEST(VBScriptArrays, CopiesAreValuesAllTheWayDown) {
  Variant inner = MakeArrayOf({Int(1)});
  Variant outer = MakeArrayOf({inner, Str("x")});
  outer.ArrayData()->Fixed = true;
  Variant copy = CopyArray(outer);
  // Writes two levels down, so a copy that still shared the inner array would change outer too.
  ArrayElement(ArrayElement(copy, {0}), {0}) = Int(2);
  ArrayElement(copy, {1}) = Str("y");
  EXPECT_EQ(1, ArrayElement(ArrayElement(outer, {0}), {0}).AsInteger());
  EXPECT_EQ("x", ArrayElement(outer, {1}).AsString());
  EXPECT_FALSE(copy.ArrayData()->Fixed) << "the copy is a dynamic array";
  // The copy follows a reference and yields an array, not another reference.
  Variant byRef = Variant::ByRef(outer);
  EXPECT_TRUE(CopyArray(byRef).IsArray());
  // A value that is not an array passes through unchanged, so callers need not test for one first.
  EXPECT_EQ(5, CopyArray(Int(5)).AsInteger());
}

// An unlisted number falls back to a general text instead of failing. An error built from a number
// alone takes its text from the same list, and a text passed along replaces it.
TEST(VBScriptErrors, NumbersAndTexts) {
  EXPECT_EQ("Type mismatch", ErrorText(13));
  EXPECT_EQ("Variable is undefined", ErrorText(500));
  EXPECT_EQ("ActiveX component can't create object", ErrorText(429));
  EXPECT_EQ("Unknown runtime error", ErrorText(123456));
  EVBScriptError e(28);
  EXPECT_EQ(28, e.Number());
  EXPECT_STREQ("Out of stack space", e.what());
  EXPECT_STREQ("custom", EVBScriptError(5, "custom").what());
}

} // namespace
