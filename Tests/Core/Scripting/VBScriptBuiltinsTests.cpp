/*
 * Checks the built-in VBScript functions and constants by looking them up by name and calling them
 * directly, without parsing a script. Many checks are table rows with a name, arguments and an
 * expected result; ExpectCases compares subtype and value, and ErrorOf turns a raised script error
 * into its number. The random state, format settings and host callbacks belong to a
 * TVBCallContext, so tests that need them keep one context over several calls. The message box
 * hook is set outside the context and has to be cleared by the test that sets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/DesignSupport/Orvel.Core.DesignUtils.h"
#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/VBScript/Orvel.VBScript.Builtins.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

using namespace Orvel;
using namespace Orvel::VBScript;

namespace {

// Makes a 16-bit Integer, where Lng makes a 32-bit Long. The tables need both, because the subtype
// decides some results: Hex of -1 is FFFF for an Integer and FFFFFFFF for a Long.
Variant Int(int v) { return Variant::FromInteger(v, varSmallint); }
Variant Lng(int v) { return Variant(v); }
Variant Dbl(double v) { return Variant(v); }
Variant Str(const char* v) { return Variant(v); }
Variant Dat(TDateTime v) { return Variant::FromDate(v); }
const Variant Null = Variant::Null();
// Stands for an optional argument skipped in the middle of a list, which Automation passes as an
// error value with this code.
const Variant Missing = Variant::Error(DISP_E_PARAMNOTFOUND);

// A fixed moment: Tuesday, 5 March 2024, 14:07:09.
const TDateTime Fixed = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);

// Finds the function by name and calls its table entry. The argument count is checked against the
// entry's limits, but a failed EXPECT does not stop the call. An unknown name throws a plain
// runtime_error, which ErrorOf does not catch, so a misspelt name cannot pass for a script error.
Variant Call(TVBCallContext& ctx, const char* name, std::vector<Variant> args) {
  const TVBBuiltinInfo* info = FindBuiltin(name);
  if (!info) throw std::runtime_error(std::string("no built-in ") + name);
  EXPECT_GE(static_cast<int>(args.size()), info->MinArgs) << name;
  EXPECT_LE(static_cast<int>(args.size()), info->MaxArgs) << name;
  return info->Fn(ctx, args);
}

Variant Call(const char* name, std::vector<Variant> args) {
  TVBCallContext ctx;
  return Call(ctx, name, std::move(args));
}

// Gives 0 when the call succeeds, so comparing with a nonzero number also proves that an error was
// raised.
int32_t ErrorOf(const char* name, std::vector<Variant> args) {
  try {
    Call(name, std::move(args));
  } catch (const EVBScriptError& e) {
    return e.Number();
  }
  return 0;
}

struct TCase {
  const char* Name;
  std::vector<Variant> Args;
  Variant Expected;
};

// Runs each row in a new context and compares the subtype first, then the value. The message
// carries the name and arguments, so that a failing row can be told from its neighbours.
void ExpectCases(const std::vector<TCase>& cases) {
  for (const auto& c : cases) {
    std::string what = c.Name;
    for (const auto& a : c.Args) what += " [" + (a.IsNull() ? std::string("Null") : VarToStr(a)) + "]";
    Variant r = Call(c.Name, c.Args);
    EXPECT_EQ(VBVarType(c.Expected), VBVarType(r)) << what << " gave " << TypeName(r);
    // Null has no value to compare. When just one side is Null, the subtype check above has
    // already reported it.
    if (c.Expected.IsNull() || r.IsNull()) continue;
    if (c.Expected.IsString()) EXPECT_EQ(c.Expected.AsString(), r.AsString()) << what;
    else EXPECT_DOUBLE_EQ(c.Expected.AsDouble(), r.AsDouble()) << what;
  }
}

// "grüße" has 5 characters but 7 bytes in UTF-8, as ü and ß take two each, so counting bytes would
// give other positions. In "grüße grüße" a search from character 5 finds "ße" at 10: the position
// still counts from the start of the text.
TEST(VBScriptBuiltins, StringsCountCharactersNotBytes) {
  // InStrRev with start 5 needs the match to end by character 5, so in "abcabc" the match at 5 to
  // 6 is passed over and 2 is the answer. Replace with start 3 drops what comes before: "a.b.c.d"
  // becomes "b.c.d", and a count of 1 then changes just the first dot. A compare argument of 1
  // ignores case, also for Ä and ä.
  ExpectCases({
      {"Len", {Str("grüße")}, Lng(5)},
      {"Len", {Int(1234)}, Lng(4)},
      {"Len", {Null}, Null},
      {"Left", {Str("grüße"), Int(3)}, Str("grü")},
      {"Left", {Str("ab"), Int(5)}, Str("ab")},
      {"Right", {Str("grüße"), Int(2)}, Str("ße")},
      {"Mid", {Str("grüße"), Int(3), Int(2)}, Str("üß")},
      {"Mid", {Str("grüße"), Int(4)}, Str("ße")},
      {"Mid", {Str("abc"), Int(9)}, Str("")},
      {"InStr", {Str("grüße grüße"), Str("ße")}, Lng(4)},
      {"InStr", {Int(5), Str("grüße grüße"), Str("ße")}, Lng(10)},
      {"InStr", {Int(1), Str("ABC"), Str("b"), Int(1)}, Lng(2)},
      {"InStr", {Int(1), Str("ÄBC"), Str("ä"), Int(1)}, Lng(1)},
      {"InStr", {Int(1), Str("ABC"), Str("b"), Int(0)}, Lng(0)},
      {"InStr", {Str("abc"), Str("")}, Lng(1)},
      {"InStr", {Int(4), Str("abc"), Str("a")}, Lng(0)},
      {"InStr", {Null, Str("a")}, Null},
      {"InStrRev", {Str("abcabc"), Str("bc")}, Lng(5)},
      {"InStrRev", {Str("abcabc"), Str("bc"), Int(5)}, Lng(2)},
      {"InStrRev", {Str("üxüx"), Str("Ü"), Int(-1), Int(1)}, Lng(3)},
      {"Replace", {Str("a.b.c"), Str("."), Str("::")}, Str("a::b::c")},
      {"Replace", {Str("a.b.c.d"), Str("."), Str("-"), Int(3), Int(1)}, Str("b-c.d")},
      {"Replace", {Str("aXbxc"), Str("x"), Str("_"), Missing, Missing, Int(1)}, Str("a_b_c")},
      {"Replace", {Str("abc"), Str(""), Str("_")}, Str("abc")},
      {"StrComp", {Str("a"), Str("B")}, Int(1)},
      {"StrComp", {Str("a"), Str("B"), Int(1)}, Int(-1)},
      {"StrComp", {Str("x"), Str("X"), Int(1)}, Int(0)},
      {"StrReverse", {Str("aßc")}, Str("cßa")},
      {"LTrim", {Str("  a  ")}, Str("a  ")},
      {"RTrim", {Str("  a  ")}, Str("  a")},
      {"Trim", {Str(" \ta ")}, Str("\ta")},
      {"UCase", {Str("grüße")}, Str("GRÜßE")},
      {"LCase", {Str("ÄÖÜ Ab")}, Str("äöü ab")},
      {"String", {Int(3), Str("xy")}, Str("xxx")},
      {"String", {Int(2), Int(65)}, Str("AA")},
      {"Space", {Int(2)}, Str("  ")},
      {"Chr", {Int(65)}, Str("A")},
      {"Chr", {Int(233)}, Str("é")},
      {"ChrW", {Lng(0x20AC)}, Str("€")},
      {"ChrW", {Int(-1)}, Str("\xEF\xBF\xBF")},
      {"Asc", {Str("é")}, Int(233)},
      {"Asc", {Str("€")}, Int('?')},
      {"AscW", {Str("€uro")}, Int(0x20AC)},
  });
}

TEST(VBScriptBuiltins, SplitJoinAndFilter) {
  Variant parts = Call("Split", {Str("a,b,,c"), Str(",")});
  ASSERT_TRUE(IsArray(parts));
  EXPECT_EQ(3, ArrayUBound(parts, 1));
  EXPECT_EQ("", ArrayElement(parts, {2}).AsString());
  EXPECT_EQ("a|b||c", Call("Join", {parts, Str("|")}).AsString());

  // The skipped separator falls back to a blank. A limit of 2 gives two parts, so splitting stops
  // after the first blank.
  Variant limited = Call("Split", {Str("a b c d"), Missing, Int(2)});
  EXPECT_EQ(1, ArrayUBound(limited, 1));
  EXPECT_EQ("b c d", ArrayElement(limited, {1}).AsString()) << "the last part holds the rest";

  Variant folded = Call("Split", {Str("aXbxc"), Str("x"), Int(-1), Int(1)});
  EXPECT_EQ("a b c", Call("Join", {folded}).AsString());

  EXPECT_EQ(-1, ArrayUBound(Call("Split", {Str("")}), 1)) << "an empty text splits into no parts";
  // An empty separator finds nowhere to split, so the whole text is the one part and the upper
  // bound is 0.
  EXPECT_EQ(0, ArrayUBound(Call("Split", {Str("abc"), Str("")}), 1));

  Variant list = MakeArrayOf({Str("apple"), Str("Banana"), Str("cherry")});
  EXPECT_EQ("Banana", Call("Join", {Call("Filter", {list, Str("an")})}).AsString());
  // False turns the filter round and keeps the texts without a match. Compare 1 makes "AN" match
  // "Banana", so the other two remain.
  EXPECT_EQ("apple cherry", Call("Join", {Call("Filter", {list, Str("AN"), Variant(false), Int(1)})}).AsString());
  EXPECT_EQ(13, ErrorOf("Join", {Str("not an array")}));
}

// Int rounds down and Fix cuts towards zero, so -2.5 gives -3 and -2. Round and CInt take a half
// to the even neighbour: 2.5 gives 2, and Round(3.5) gives 4. Int, Round and Abs keep an Integer
// argument's subtype, except that the result of Abs(-32768) does not fit in 16 bits and becomes a
// Long.
TEST(VBScriptBuiltins, Maths) {
  // Hex and Oct show two's complement at the width of the argument. An Integer has 16 bits and a
  // Long 32, and Hex treats the Double -1 like a Long. The Long -32769, just below the Integer
  // range, therefore gives FFFF7FFF.
  ExpectCases({
      {"Int", {Dbl(-2.5)}, Dbl(-3)},
      {"Fix", {Dbl(-2.5)}, Dbl(-2)},
      {"Int", {Int(7)}, Int(7)},
      {"Int", {Str("2.7")}, Dbl(2)},
      {"Fix", {Null}, Null},
      {"Round", {Dbl(2.5)}, Dbl(2)},
      {"Round", {Dbl(3.5)}, Dbl(4)},
      {"Round", {Dbl(-2.5)}, Dbl(-2)},
      {"Round", {Dbl(1.2345), Int(2)}, Dbl(1.23)},
      {"Round", {Int(7)}, Int(7)},
      {"Abs", {Int(-5)}, Int(5)},
      {"Abs", {Int(-32768)}, Lng(32768)},
      {"Abs", {Str("-1.5")}, Dbl(1.5)},
      {"Abs", {Null}, Null},
      {"Sgn", {Dbl(-0.1)}, Int(-1)},
      {"Sgn", {Int(0)}, Int(0)},
      {"Sqr", {Int(16)}, Dbl(4)},
      {"Exp", {Int(0)}, Dbl(1)},
      {"Log", {Dbl(1)}, Dbl(0)},
      {"Hex", {Int(255)}, Str("FF")},
      {"Hex", {Int(-1)}, Str("FFFF")},
      {"Hex", {Lng(-1)}, Str("FFFFFFFF")},
      {"Hex", {Lng(-32769)}, Str("FFFF7FFF")},
      {"Hex", {Dbl(-1)}, Str("FFFFFFFF")},
      {"Hex", {Null}, Null},
      {"Oct", {Int(8)}, Str("10")},
      {"Oct", {Int(-1)}, Str("177777")},
      {"Oct", {Lng(-1)}, Str("37777777777")},
      {"CInt", {Dbl(2.5)}, Int(2)},
      {"CLng", {Str("40000")}, Lng(40000)},
      {"CStr", {Dbl(0.5)}, Str("0.5")},
  });
  // VBScript uses 5 for an invalid argument, 6 for overflow and 14 for lack of string space.
  // Exp(1000) is beyond a double, 1e10 beyond 32 bits and 40000 beyond the Integer limit of 32767.
  // Character positions start at 1, so Mid, InStr and Replace refuse 0.
  struct {
    const char* Name;
    std::vector<Variant> Args;
    int32_t Number;
  } errors[] = {
      {"Sqr", {Int(-1)}, 5},
      {"Log", {Int(0)}, 5},
      {"Exp", {Int(1000)}, 6},
      {"Hex", {Dbl(1e10)}, 6},
      {"CInt", {Lng(40000)}, 6},
      {"Round", {Dbl(1.5), Int(-1)}, 5},
      {"Mid", {Str("abc"), Int(0)}, 5},
      {"Left", {Str("abc"), Int(-1)}, 5},
      {"Chr", {Int(256)}, 5},
      {"Asc", {Str("")}, 5},
      {"String", {Int(-1), Str("x")}, 5},
      {"Space", {Lng(2000000000)}, 14},
      {"InStr", {Int(0), Str("a"), Str("a")}, 5},
      {"Replace", {Str("a"), Str("a"), Str("b"), Int(0)}, 5},
  };
  for (const auto& e : errors) EXPECT_EQ(e.Number, ErrorOf(e.Name, e.Args)) << e.Name;
}

TEST(VBScriptBuiltins, RndRepeatsWhereVBScriptRepeats) {
  TVBCallContext ctx;
  float first = Call(ctx, "Rnd", {}).AsDouble();
  float second = Call(ctx, "Rnd", {}).AsDouble();
  EXPECT_NE(first, second);
  EXPECT_EQ(second, Call(ctx, "Rnd", {Int(0)}).AsDouble()) << "Rnd(0) repeats the last number";
  EXPECT_GE(first, 0.0f);
  EXPECT_LT(first, 1.0f);

  TVBCallContext fresh;
  EXPECT_EQ(first, Call(fresh, "Rnd", {}).AsDouble()) << "every script starts the same sequence";

  // The number for a negative argument depends on that argument alone, and the one drawn after it
  // follows from it. Rnd(7) in between moves the state on, so the repeat cannot come from an
  // unchanged state.
  double seeded = Call(ctx, "Rnd", {Int(-3)}).AsDouble();
  double next = Call(ctx, "Rnd", {}).AsDouble();
  Call(ctx, "Rnd", {Int(7)});
  EXPECT_EQ(seeded, Call(ctx, "Rnd", {Int(-3)}).AsDouble()) << "a negative argument restarts its sequence";
  EXPECT_EQ(next, Call(ctx, "Rnd", {}).AsDouble());
  EXPECT_NE(seeded, Call(ctx, "Rnd", {Int(-4)}).AsDouble());

  // Rnd(-1) then Randomize n gives the same numbers for the same n.
  Call(ctx, "Rnd", {Int(-1)});
  Call(ctx, "Randomize", {Int(42)});
  double a = Call(ctx, "Rnd", {}).AsDouble();
  // The draw above has moved the state on. Rnd(-1) puts it back to where it was before the first
  // Randomize, so both seedings start from the same place.
  Call(ctx, "Rnd", {Int(-1)});
  Call(ctx, "Randomize", {Int(42)});
  EXPECT_EQ(a, Call(ctx, "Rnd", {}).AsDouble());
  EXPECT_EQ(varSingle, Call(ctx, "Rnd", {}).VarType());
}

TEST(VBScriptBuiltins, TypesAndArrays) {
  EXPECT_EQ(8204, Call("VarType", {Call("Array", {})}).AsInteger());
  EXPECT_EQ("Long", Call("TypeName", {Lng(40000)}).AsString());
  EXPECT_EQ(-1, Call("UBound", {Call("Array", {})}).AsInteger());
  // MakeArray takes upper bounds, not sizes: indexes run from 0 to 3 and from 0 to 5. Asking for a
  // third dimension is error 9, and asking a value that is no array is error 13.
  Variant grid = MakeArray({3, 5});
  EXPECT_EQ(5, Call("UBound", {grid, Int(2)}).AsInteger());
  EXPECT_EQ(0, Call("LBound", {grid, Int(2)}).AsInteger());
  EXPECT_EQ(9, ErrorOf("UBound", {grid, Int(3)}));
  EXPECT_EQ(13, ErrorOf("UBound", {Int(1)}));

  // Array() copies array arguments: changing the source later leaves the element alone.
  Variant inner = MakeArrayOf({Int(1)});
  Variant outer = Call("Array", {inner, Str("x")});
  // ArrayElement returns a reference into the array, so this writes to inner in place. If outer
  // shared inner's elements, the check below would read 9.
  ArrayElement(inner, {0}) = Int(9);
  EXPECT_EQ(1, ArrayElement(ArrayElement(outer, {0}), {0}).AsInteger());

  struct {
    const char* Name;
    Variant Arg;
    bool Expected;
  } tests[] = {
      {"IsNumeric", Str(" 1.5e3 "), true}, {"IsNumeric", Str("1.5x"), false}, {"IsNumeric", Variant(true), true},
      {"IsNumeric", Variant(), true},      {"IsNumeric", Null, false},        {"IsNumeric", Dat(1), false},
      {"IsDate", Str("2024-03-05"), true}, {"IsDate", Str("tomorrow"), false}, {"IsDate", Dat(1), true},
      {"IsDate", Int(5), false},           {"IsEmpty", Variant(), true},      {"IsEmpty", Str(""), false},
      {"IsNull", Null, true},              {"IsNull", Variant(), false},      {"IsArray", grid, true},
      {"IsArray", Str("a"), false},        {"IsObject", Nothing(), true},     {"IsObject", Int(1), false},
  };
  for (const auto& t : tests) EXPECT_EQ(t.Expected, Call(t.Name, {t.Arg}).AsBoolean()) << t.Name << " " << VarToStr(t.Arg);
}

// DateSerial carries values that are out of range: month 14 of 2024 is February 2025, day 0 of
// March is the last of February, and day 31 of month -1 (November 2023, 30 days) is 1 December.
// DateAdd by months or years cuts the day to the target month's length, so 31 January plus one
// month is 29 February. Taking a day from 1899-12-30 06:00 crosses the zero of OLE dates, where
// plain subtraction (0.25 - 1 = -0.75) would mean 18:00 on the 30th.
TEST(VBScriptBuiltins, DatesOfAFixedMoment) {
  // DateDiff with "h" or "yyyy" counts boundaries crossed, not time passed: 10:59 to 11:00 is one
  // hour. "ww" counts Sundays, so 9 to 10 March 2024 gives 1 and 10 to 16 March gives 0, while "w"
  // counts full weeks: 1 to 14 March is 13 days, so 1. DatePart "y" is 31 + 29 + 5 = 65. With
  // weeks from Monday and a first week of at least four days, 1 January 2021 is in week 53 and 30
  // December 2024 in week 1.
  ExpectCases({
      {"Year", {Dat(Fixed)}, Int(2024)},
      {"Month", {Dat(Fixed)}, Int(3)},
      {"Day", {Dat(Fixed)}, Int(5)},
      {"Hour", {Dat(Fixed)}, Int(14)},
      {"Minute", {Dat(Fixed)}, Int(7)},
      {"Second", {Dat(Fixed)}, Int(9)},
      {"Year", {Str("2024-03-05")}, Int(2024)},
      {"Year", {Null}, Null},
      {"Weekday", {Dat(Fixed)}, Int(3)},
      {"Weekday", {Dat(Fixed), Int(2)}, Int(2)},
      {"DateSerial", {Int(2024), Int(14), Int(1)}, Dat(EncodeDate(2025, 2, 1))},
      {"DateSerial", {Int(2024), Int(3), Int(0)}, Dat(EncodeDate(2024, 2, 29))},
      {"DateSerial", {Int(2024), Int(-1), Int(31)}, Dat(EncodeDate(2023, 12, 1))},
      {"DateSerial", {Int(24), Int(1), Int(1)}, Dat(EncodeDate(2024, 1, 1))},
      {"DateSerial", {Int(95), Int(1), Int(1)}, Dat(EncodeDate(1995, 1, 1))},
      {"TimeSerial", {Int(14), Int(7), Int(9)}, Dat(EncodeTime(14, 7, 9, 0))},
      {"TimeSerial", {Int(0), Int(90), Int(0)}, Dat(EncodeTime(1, 30, 0, 0))},
      {"DateValue", {Str("2024-03-05 14:07:09")}, Dat(EncodeDate(2024, 3, 5))},
      {"TimeValue", {Str("2024-03-05 14:07:09")}, Dat(EncodeTime(14, 7, 9, 0))},
      {"DateAdd", {Str("m"), Int(1), Dat(EncodeDate(2024, 1, 31))}, Dat(EncodeDate(2024, 2, 29))},
      {"DateAdd", {Str("yyyy"), Int(1), Dat(EncodeDate(2024, 2, 29))}, Dat(EncodeDate(2025, 2, 28))},
      {"DateAdd", {Str("q"), Int(-1), Dat(Fixed)}, Dat(EncodeDateTime(2023, 12, 5, 14, 7, 9, 0))},
      {"DateAdd", {Str("d"), Int(30), Dat(Fixed)}, Dat(EncodeDateTime(2024, 4, 4, 14, 7, 9, 0))},
      {"DateAdd", {Str("ww"), Int(2), Dat(Fixed)}, Dat(EncodeDateTime(2024, 3, 19, 14, 7, 9, 0))},
      {"DateAdd", {Str("h"), Int(10), Dat(Fixed)}, Dat(EncodeDateTime(2024, 3, 6, 0, 7, 9, 0))},
      {"DateAdd", {Str("n"), Int(-8), Dat(Fixed)}, Dat(EncodeDateTime(2024, 3, 5, 13, 59, 9, 0))},
      {"DateAdd", {Str("s"), Int(51), Dat(Fixed)}, Dat(EncodeDateTime(2024, 3, 5, 14, 8, 0, 0))},
      {"DateAdd", {Str("d"), Int(-1), Dat(EncodeDateTime(1899, 12, 30, 6, 0, 0, 0))},
       Dat(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0))},
      {"DateDiff", {Str("yyyy"), Dat(EncodeDate(2023, 12, 31)), Dat(EncodeDate(2024, 1, 1))}, Lng(1)},
      {"DateDiff", {Str("q"), Dat(EncodeDate(2023, 12, 31)), Dat(Fixed)}, Lng(1)},
      {"DateDiff", {Str("m"), Dat(EncodeDate(2024, 1, 31)), Dat(EncodeDate(2024, 3, 1))}, Lng(2)},
      {"DateDiff", {Str("d"), Dat(Fixed), Dat(EncodeDate(2024, 3, 1))}, Lng(-4)},
      {"DateDiff", {Str("y"), Dat(EncodeDate(2024, 1, 1)), Dat(EncodeDate(2025, 1, 1))}, Lng(366)},
      {"DateDiff", {Str("w"), Dat(EncodeDate(2024, 3, 1)), Dat(EncodeDate(2024, 3, 14))}, Lng(1)},
      {"DateDiff", {Str("ww"), Dat(EncodeDate(2024, 3, 9)), Dat(EncodeDate(2024, 3, 10))}, Lng(1)},
      {"DateDiff", {Str("ww"), Dat(EncodeDate(2024, 3, 10)), Dat(EncodeDate(2024, 3, 16))}, Lng(0)},
      {"DateDiff", {Str("h"), Dat(EncodeTime(10, 59, 0, 0)), Dat(EncodeTime(11, 0, 0, 0))}, Lng(1)},
      {"DateDiff", {Str("n"), Dat(Fixed), Dat(EncodeDateTime(2024, 3, 5, 15, 0, 0, 0))}, Lng(53)},
      {"DateDiff", {Str("s"), Dat(Fixed), Dat(EncodeDateTime(2024, 3, 5, 14, 8, 0, 0))}, Lng(51)},
      {"DatePart", {Str("yyyy"), Dat(Fixed)}, Int(2024)},
      {"DatePart", {Str("q"), Dat(Fixed)}, Int(1)},
      {"DatePart", {Str("m"), Dat(Fixed)}, Int(3)},
      {"DatePart", {Str("y"), Dat(Fixed)}, Int(65)},
      {"DatePart", {Str("d"), Dat(Fixed)}, Int(5)},
      {"DatePart", {Str("w"), Dat(Fixed)}, Int(3)},
      {"DatePart", {Str("ww"), Dat(Fixed)}, Int(10)},
      {"DatePart", {Str("ww"), Dat(EncodeDate(2021, 1, 1)), Int(2), Int(2)}, Int(53)},
      {"DatePart", {Str("ww"), Dat(EncodeDate(2024, 12, 30)), Int(2), Int(2)}, Int(1)},
      {"DatePart", {Str("ww"), Dat(EncodeDate(2023, 1, 1)), Int(1), Int(3)}, Int(1)},
      {"DatePart", {Str("h"), Dat(Fixed)}, Int(14)},
      {"DatePart", {Str("n"), Dat(Fixed)}, Int(7)},
      {"DatePart", {Str("s"), Dat(Fixed)}, Int(9)},
  });
  EXPECT_EQ(5, ErrorOf("DateAdd", {Str("x"), Int(1), Dat(Fixed)}));
  // 2024 plus 9000 years is 11024, past 9999, the last year a date can hold. DateSerial refuses
  // 10000 for the same reason.
  EXPECT_EQ(5, ErrorOf("DateAdd", {Str("yyyy"), Int(9000), Dat(Fixed)}));
  EXPECT_EQ(5, ErrorOf("DateSerial", {Int(10000), Int(1), Int(1)}));
  EXPECT_EQ(13, ErrorOf("DateValue", {Str("not a date")}));
  // The clock has no fixed answer, so these lines check the form: Date has no time fraction, Time
  // is less than one day, and Timer stays below the 86400 seconds of a day.
  EXPECT_EQ(varDate, Call("Now", {}).VarType());
  EXPECT_EQ(0, std::fmod(Call("Date", {}).AsDouble(), 1.0));
  EXPECT_LT(Call("Time", {}).AsDouble(), 1.0);
  EXPECT_LT(Call("Timer", {}).AsDouble(), 86400.0);
}

TEST(VBScriptBuiltins, FormatsFollowTheCallsFormatSettings) {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  fs.ShortDateFormat = "dd.MM.yyyy";
  fs.LongDateFormat = "d. MMMM yyyy";
  fs.LongTimeFormat = "hh:nn:ss";
  TVBCallContext ctx;
  // The context keeps a pointer to fs, so fs must outlive the calls made with ctx.
  ctx.Settings = &fs;
  // The optional arguments are digits, leading zero, brackets for negatives and grouping, with 0
  // for no, -1 for yes and Missing for the default. 1234.5 without decimals gives 1.235, a half
  // rounded up where Round would take the even 1234. A value that rounds to zero loses its minus
  // sign, as -0.001 shows.
  struct {
    std::vector<Variant> Args;
    const char* Expected;
  } numbers[] = {
      {{Dbl(1234567.891)}, "1.234.567,89"},
      {{Dbl(1234.5), Int(0)}, "1.235"},
      {{Dbl(0.5), Int(3)}, "0,500"},
      {{Dbl(0.5), Int(1), Int(0)}, ",5"},
      {{Dbl(-1234.5), Int(1), Missing, Int(-1)}, "(1.234,5)"},
      {{Dbl(-1234.5), Int(1), Missing, Missing, Int(0)}, "-1234,5"},
      {{Dbl(-0.001), Int(2)}, "0,00"},
  };
  for (const auto& n : numbers) EXPECT_EQ(n.Expected, Call(ctx, "FormatNumber", n.Args).AsString());
  EXPECT_EQ("12,50%", Call(ctx, "FormatPercent", {Dbl(0.125)}).AsString());
  EXPECT_EQ("2,5", Call(ctx, "CStr", {Dbl(2.5)}).AsString());
  EXPECT_TRUE(Call(ctx, "IsNumeric", {Str("1.234,5")}).AsBoolean());
  EXPECT_EQ(Fixed, Call(ctx, "CDate", {Call(ctx, "DateValue", {Str("05.03.2024")})}).AsDouble() + EncodeTime(14, 7, 9, 0));

  struct {
    int Kind;
    const char* Expected;
  } dates[] = {
      {0, "05.03.2024 14:07:09"}, {1, "5. March 2024"}, {2, "05.03.2024"}, {3, "14:07:09"}, {4, "14:07"},
  };
  for (const auto& d : dates)
    EXPECT_EQ(d.Expected, Call(ctx, "FormatDateTime", {Dat(Fixed), Int(d.Kind)}).AsString()) << d.Kind;
  EXPECT_EQ("March", Call(ctx, "MonthName", {Int(3)}).AsString());
  // Day 3 counted from Sunday is Tuesday, and True asks for the short name. In the next call the
  // week starts on day 2, Monday, so number 1 is Monday.
  EXPECT_EQ("Tue", Call(ctx, "WeekdayName", {Int(3), Variant(true)}).AsString());
  EXPECT_EQ("Monday", Call(ctx, "WeekdayName", {Int(1), Variant(false), Int(2)}).AsString());
}

class TCreated : public IDispatch {
public:
  HRESULT GetIDsOfNames(const std::vector<std::string>&, std::vector<TDispID>&) override { return DISP_E_UNKNOWNNAME; }
  HRESULT Invoke(TDispID, uint16_t, TDispParams&, Variant*, TExcepInfo*) override { return DISP_E_MEMBERNOTFOUND; }
};

TEST(VBScriptBuiltins, CreateObjectAndEvalGoThroughTheHost) {
  TVBCallContext ctx;
  auto created = std::make_shared<TCreated>();
  std::vector<std::string> asked;
  // The host has three outcomes here: an object, an exception or Nothing. CreateObject reports the
  // last two, and a missing callback, as error 429, while asked records which names got as far as
  // the host.
  auto create = [&](const std::string& progId) {
    asked.push_back(progId);
    if (progId == "Scripting.Dictionary") return Variant(std::static_pointer_cast<IInterface>(created));
    if (progId == "Raises.Object") throw EOleSysError("Invalid class string", CO_E_CLASSSTRING);
    return Nothing();
  };
  auto errorOf = [&](const char* progId) {
    try {
      Call(ctx, "CreateObject", {Str(progId)});
    } catch (const EVBScriptError& e) {
      return e.Number();
    }
    return 0;
  };
  EXPECT_EQ(429, errorOf("Scripting.Dictionary")) << "no callback";
  ctx.CreateObject = create;
  Variant obj = Call(ctx, "CreateObject", {Str("Scripting.Dictionary")});
  EXPECT_EQ(created.get(), obj.AsInterface().get());
  EXPECT_EQ(429, errorOf("No.Such.Object"));
  EXPECT_EQ(429, errorOf("Raises.Object"));
  ctx.CreateObjectEnabled = false;
  EXPECT_EQ(429, errorOf("Scripting.Dictionary"));
  EXPECT_EQ((std::vector<std::string>{"Scripting.Dictionary", "No.Such.Object", "Raises.Object"}), asked)
      << "switched off, the host is not asked";

  EXPECT_THROW(Call(ctx, "Eval", {Str("1 + 1")}), EVBScriptError);
  ctx.Eval = [](const std::string& text) { return Variant("evaluated " + text); };
  EXPECT_EQ("evaluated 1 + 1", Call(ctx, "Eval", {Str("1 + 1")}).AsString());
}

TEST(VBScriptBuiltins, MessageBoxesNeverWaitWithoutAHook) {
  TVBCallContext ctx;
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(mrOK, Call(ctx, "MsgBox", {Str("hello")}).AsInteger());
  EXPECT_EQ(mrNO, Call(ctx, "MsgBox", {Str("sure?"), Lng(4 + 256)}).AsInteger()) << "the default button";
  EXPECT_EQ("default", Call(ctx, "InputBox", {Str("name?"), Missing, Str("default")}).AsString());

  std::string seenText, seenCaption;
  int seenStyle = -1;
  // The lambda holds references to the locals above, so the hook must be cleared before they go
  // out of scope. That is done right after the two calls, ahead of the checks.
  SetMessageBoxHook([&](const std::string& text, const std::string& caption, int style) {
    seenText = text;
    seenCaption = caption;
    seenStyle = style;
    return mrYES;
  });
  Variant answer = Call(ctx, "MsgBox", {Int(42), Lng(4), Str("Title")});
  // This call overwrites what the first one recorded, so the checks on text, caption and style
  // belong to it: without a buttons argument the style is 0.
  Call(ctx, "MsgBox", {Str("untitled")});
  std::string untitled = seenCaption;
  SetMessageBoxHook(nullptr);
  EXPECT_EQ(mrYES, answer.AsInteger());
  EXPECT_EQ("untitled", seenText);
  EXPECT_EQ("VBScript", untitled);
  EXPECT_EQ(0, seenStyle);

  ctx.InputBox = [](const std::string& prompt, const std::string& title, const std::string& def) {
    return Variant(prompt + "|" + title + "|" + def);
  };
  EXPECT_EQ("p|t|d", Call(ctx, "InputBox", {Str("p"), Str("t"), Str("d")}).AsString());
}

TEST(VBScriptBuiltins, LookupIgnoresCase) {
  ASSERT_NE(nullptr, FindBuiltin("ucase"));
  EXPECT_EQ(FindBuiltin("UCase"), FindBuiltin("UCASE"));
  EXPECT_EQ(nullptr, FindBuiltin("NoSuchFunction"));
  struct {
    const char* Name;
    Variant Value;
  } constants[] = {
      {"vbCrLf", Str("\r\n")}, {"VBTAB", Str("\t")}, {"vbTextCompare", Lng(1)}, {"vbString", Lng(8)},
      {"vbArray", Lng(8192)},  {"vbYesNo", Lng(4)},  {"vbNo", Lng(7)},          {"vbSaturday", Lng(7)},
      {"vbUseDefault", Lng(-2)}, {"vbShortTime", Lng(4)}, {"vbObjectError", Lng(-2147221504)},
  };
  for (const auto& c : constants) {
    const Variant* v = FindConstant(c.Name);
    ASSERT_NE(nullptr, v) << c.Name;
    EXPECT_TRUE(c.Value == *v) << c.Name;
  }
  // Checked apart from the table because Str takes a C string, which would end at the zero byte
  // and give an empty text.
  ASSERT_NE(nullptr, FindConstant("vbNullChar"));
  EXPECT_EQ(std::string(1, '\0'), FindConstant("vbNullChar")->AsString());
  EXPECT_EQ(nullptr, FindConstant("vbNoSuchThing"));
}

} // namespace
