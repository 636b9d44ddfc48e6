/*
 * Implements the value semantics of VBScript on top of Variant: error texts, operators,
 * conversions, type names and arrays. An operator first resolves its operands through Operand,
 * which follows references and reads an object's default member, and then handles arrays, objects
 * and Null before NumOf or LogicalOf reduces the rest to a small struct carrying a rank. The rank
 * picks the result type, and helpers such as WidenedInteger, RealOf and CurrencyOf build the final
 * Variant with their range checks. Conversions share the same steps, so an operator and the
 * matching conversion read a value alike. Failures leave as EVBScriptError with a VBScript error
 * number. Arrays are a flat element vector plus a list of upper bounds, and the two must change
 * together.
 */
#include "Core/Scripting/VBScript/Orvel.VBScript.Values.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <unordered_map>

#include "Core/Utils/Orvel.Core.Platform.Com.h"
#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.RTTI.h"
#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"

namespace Orvel::VBScript {

// An empty description is replaced by the standard text for the number, so an error raised by
// number alone still carries a readable message.
EVBScriptError::EVBScriptError(int32_t number, std::string description)
    : Exception(description.empty() ? ErrorText(number) : std::move(description)), FNumber(number) {}
EVBScriptError::~EVBScriptError() = default;

// Returns nullptr for a number without a text, which lets a caller tell an unknown error apart;
// ErrorText is the variant that never returns null. The table is built on the first call, and the
// returned pointers are string literals, so they stay valid for the whole run.
const char* FindErrorText(int32_t number) {
  static const std::unordered_map<int32_t, const char*> texts = {
      {3, "Return without GoSub"},
      {5, "Invalid procedure call or argument"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {10, "This array is fixed or temporarily locked"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {17, "Can't perform requested operation"},
      {28, "Out of stack space"},
      {35, "Sub or Function not defined"},
      {48, "Error in loading DLL"},
      {51, "Internal error"},
      {52, "Bad file name or number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {58, "File already exists"},
      {61, "Disk full"},
      {62, "Input past end of file"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {74, "Can't rename with different drive"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {91, "Object variable not set"},
      {92, "For loop not initialized"},
      {94, "Invalid use of Null"},
      {322, "Can't create necessary temporary file"},
      {424, "Object required"},
      {429, "ActiveX component can't create object"},
      {430, "Class doesn't support Automation"},
      {432, "File name or class name not found during Automation operation"},
      {438, "Object doesn't support this property or method"},
      {440, "Automation error"},
      {445, "Object doesn't support this action"},
      {446, "Object doesn't support named arguments"},
      {447, "Object doesn't support current locale setting"},
      {448, "Named argument not found"},
      {449, "Argument not optional"},
      {450, "Wrong number of arguments or invalid property assignment"},
      {451, "Object not a collection"},
      {453, "Specified DLL function not found"},
      {457, "This key is already associated with an element of this collection"},
      {458, "Variable uses an Automation type not supported in VBScript"},
      {462, "The remote server machine does not exist or is unavailable"},
      {500, "Variable is undefined"},
      {501, "Illegal assignment"},
      {502, "Object not safe for scripting"},
      {503, "Object not safe for initializing"},
      {504, "Object not safe for creating"},
      {505, "Invalid or unqualified reference"},
      {506, "Class not defined"},
      {507, "An exception occurred"},
      {1001, "Out of memory"},
      {1002, "Syntax error"},
      {1003, "Expected ':'"},
      {1005, "Expected '('"},
      {1006, "Expected ')'"},
      {1007, "Expected ']'"},
      {1010, "Expected identifier"},
      {1011, "Expected '='"},
      {1012, "Expected 'If'"},
      {1013, "Expected 'To'"},
      {1014, "Expected 'End'"},
      {1015, "Expected 'Function'"},
      {1016, "Expected 'Sub'"},
      {1017, "Expected 'Then'"},
      {1018, "Expected 'Wend'"},
      {1019, "Expected 'Loop'"},
      {1020, "Expected 'Next'"},
      {1021, "Expected 'Case'"},
      {1022, "Expected 'Select'"},
      {1023, "Expected expression"},
      {1024, "Expected statement"},
      {1025, "Expected end of statement"},
      {1026, "Expected integer constant"},
      {1027, "Expected 'While' or 'Until'"},
      {1028, "Expected 'While', 'Until' or end of statement"},
      {1029, "Expected 'With'"},
      {1030, "Identifier too long"},
      {1031, "Invalid number"},
      {1032, "Invalid character"},
      {1033, "Unterminated string constant"},
      {1034, "Unterminated comment"},
      {1037, "Invalid use of 'Me' keyword"},
      {1038, "'loop' without 'do'"},
      {1039, "Invalid 'exit' statement"},
      {1040, "Invalid 'for' loop control variable"},
      {1041, "Name redefined"},
      {1042, "Must be first statement on the line"},
      {1043, "Cannot assign to non-ByVal argument"},
      {1044, "Cannot use parentheses when calling a Sub"},
      {1045, "Expected literal constant"},
      {1046, "Expected 'In'"},
      {1047, "Expected 'Class'"},
      {1048, "Must be defined inside a Class"},
      {1049, "Expected Let or Set or Get in property declaration"},
      {1050, "Expected 'Property'"},
      {1051, "Number of arguments must be the same in every procedure of a property"},
      {1052, "Cannot have multiple default property/method in a Class"},
      {1053, "Class initialize or terminate do not have arguments"},
      {1054, "Property set or let must have at least one argument"},
      {1055, "Unexpected 'Next'"},
      {1056, "'Default' can be specified only on 'Property' or 'Function' or 'Sub'"},
      {1057, "'Default' must be used together with 'Public'"},
      {1058, "'Default' can only be on Property Get"},
      {32811, "Element not found"},
  };
  auto it = texts.find(number);
  return it != texts.end() ? it->second : nullptr;
}

std::string ErrorText(int32_t number) {
  const char* text = FindErrorText(number);
  return text ? text : "Unknown runtime error";
}

namespace {

// Being noreturn, it can end a switch or a branch in a function that must return a value, with no
// dummy return behind it.
[[noreturn]] void Raise(int32_t number) { throw EVBScriptError(number); }

constexpr int32_t errInvalidCall = 5, errOverflow = 6, errOutOfMemory = 7, errSubscript = 9, errArrayLocked = 10,
                  errDivByZero = 11, errTypeMismatch = 13, errObjectNotSet = 91, errInvalidNull = 94,
                  errObjectRequired = 424, errNoMember = 438;

// The numeric kinds of VBScript's arithmetic, ordered as results widen (Currency outranks Double).
enum class TRank { Byte, Integer, Long, Single, Double, Currency, Date };

// A number reduced to what arithmetic needs. Rank decides which of the two fields holds the value:
// Int for the integer ranks and Currency, Real for the others. The unused field stays 0, so read
// the value through AsDouble or after checking Rank.
struct TNum {
  // The defaults make a fresh TNum an Integer 0, which is what NumOf returns for Empty.
  TRank Rank = TRank::Integer;
  int64_t Int = 0; // Byte, Integer, Long; Currency scaled by 10000
  double Real = 0; // Single, Double, Date
  // Currency is unscaled here: an Int of 12500 gives 1.25.
  double AsDouble() const {
    switch (Rank) {
      case TRank::Byte:
      case TRank::Integer:
      case TRank::Long: return static_cast<double>(Int);
      case TRank::Currency: return static_cast<double>(Int) / 10000.0;
      default: return Real;
    }
  }
  // Relies on Byte, Integer and Long being the first three ranks of the enum. Currency is excluded
  // although it also lives in Int, because its Int is scaled.
  bool IsInteger() const { return Rank <= TRank::Long; }
};

bool IsTextType(TVarType t) { return t == varUString || t == varString || t == varOleStr; }

bool FitsLong(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// A value as the operators see it: by-reference followed, objects read through their default member.
// `holder` keeps a default value alive; plain values are not copied.
const Variant& Operand(const Variant& v, Variant& holder) {
  // The result refers either to the caller's value or to `holder`, so both must outlive its use.
  // Only varDispatch is resolved: varUnknown passes through, and a default member may itself yield
  // an object or an array, which is why callers test the type again afterwards.
  const Variant& d = v.Deref();
  if (d.VarType() != varDispatch) return d;
  holder = DefaultValue(d);
  return holder;
}

// Expects a value that has already been through Operand. Null raises error 94 and arrays and
// objects raise 13, so an operator that gives Null a meaning of its own must deal with it before
// calling.
TNum NumOf(const Variant& v) {
  TNum n;
  switch (v.VarType()) {
    case varEmpty: return n;
    // True counts as -1, so True + True is -2, and its bits are all ones for the logical
    // operators.
    case varBoolean: n.Int = v.AsBoolean() ? -1 : 0; return n;
    case varByte: n.Rank = TRank::Byte; n.Int = v.AsInt64(); return n;
    case varSmallint:
    case varShortInt: n.Int = v.AsInt64(); return n;
    case varInteger:
    // varWord goes to Long rather than Integer because its upper half, such as 40000, does not fit
    // 16 signed bits.
    case varWord: n.Rank = TRank::Long; n.Int = v.AsInt64(); return n;
    case varLongWord:
    case varInt64:
    case varUInt64: {
      // These types have no rank of their own, so the value decides: 5 becomes a Long, while
      // 3000000000 lies above 2147483647 and becomes a Double.
      double d = v.AsDouble();
      if (d >= INT32_MIN && d <= INT32_MAX) {
        n.Rank = TRank::Long;
        n.Int = static_cast<int64_t>(d);
      } else {
        n.Rank = TRank::Double;
        n.Real = d;
      }
      return n;
    }
    case varSingle: n.Rank = TRank::Single; n.Real = v.AsDouble(); return n;
    case varDouble: n.Rank = TRank::Double; n.Real = v.AsDouble(); return n;
    case varCurrency: n.Rank = TRank::Currency; n.Int = v.AsCurrency().Scaled; return n;
    case varDate: n.Rank = TRank::Date; n.Real = v.AsDouble(); return n;
    case varNull: Raise(errInvalidNull);
    default:
      if (IsTextType(v.VarType())) {
        double d;
        // The text is read with the current format settings, so its decimal separator matters. A
        // number in a text is a Double even when whole, so "5" * 2 gives a Double 10.
        if (!TryTextToNumber(v.AsString(), d, FormatSettings())) Raise(errTypeMismatch);
        n.Rank = TRank::Double;
        n.Real = d;
        return n;
      }
      Raise(errTypeMismatch);
  }
}

// Does no range check; the caller must have made sure that v fits the rank.
Variant IntegerOf(int64_t v, TRank rank) {
  switch (rank) {
    case TRank::Byte: return Variant::FromInteger(v, varByte);
    case TRank::Integer: return Variant::FromInteger(v, varSmallint);
    default: return Variant(static_cast<int>(v));
  }
}

// An integer result in the narrowest of its rank and the wider ranks that hold it (Byte →
// Integer → Long → Double).
Variant WidenedInteger(int64_t v, TRank rank) {
  // The rank is a lower limit, never narrowed. Byte 200 + 100 gives 300, an Integer; Byte 3 - 5
  // gives -2, also an Integer; Integer 32767 + 1 gives 32768, a Long; but Long 1 + 1 stays a Long.
  if (rank == TRank::Byte && v >= 0 && v <= 255) return IntegerOf(v, TRank::Byte);
  if (rank <= TRank::Integer && v >= INT16_MIN && v <= INT16_MAX) return IntegerOf(v, TRank::Integer);
  if (FitsLong(v)) return Variant(static_cast<int>(v));
  return Variant(static_cast<double>(v));
}

Variant RealOf(double v, TRank rank) {
  // Catches infinity and NaN from the calculation before either can become a script value.
  if (!std::isfinite(v)) Raise(errOverflow);
  // A Single result too large for a float is not an error: it falls through to the last line and
  // comes back as a Double.
  if (rank == TRank::Single && std::fabs(v) <= FLT_MAX) return Variant(static_cast<float>(v));
  if (rank == TRank::Date) {
    // The same range as in ToDate, so date arithmetic cannot produce a date that the conversion
    // would refuse.
    if (!(v >= -657434.0 && v < 2958466.0)) Raise(errOverflow);
    return Variant::FromDate(v);
  }
  return Variant(v);
}

// Takes the amount already multiplied by 10000 and rounds it to a whole number of those units; in
// the default rounding mode a tie goes to the even one.
Variant CurrencyOf(long double scaled) {
  // Written as a negated <= so that NaN, for which each comparison is false, raises the overflow
  // too.
  if (!(std::fabs(scaled) <= static_cast<long double>(INT64_MAX))) Raise(errOverflow);
  return Variant(TCurrency{static_cast<int64_t>(std::nearbyintl(scaled))});
}

// The higher rank wins, except that Single with Long gives Double: a float has 24 significant bits
// and cannot hold each 32-bit integer exactly. Single with Byte or Integer stays Single.
TRank ResultRank(TRank a, TRank b) {
  TRank r = std::max(a, b);
  if (r == TRank::Single && std::min(a, b) == TRank::Long) return TRank::Double;
  return r;
}

// Handles Add, Sub and Mul only; a different operator would be computed as a multiplication.
Variant Arith(TVBBinaryOp op, const TNum& x, const TNum& y) {
  TRank rank = ResultRank(x.Rank, y.Rank);
  if (rank == TRank::Date) {
    // Date ± number stays a date; the difference of two dates and every product is a number.
    if (op == TVBBinaryOp::Sub && x.Rank == TRank::Date && y.Rank == TRank::Date) rank = TRank::Double;
    else if (op == TVBBinaryOp::Mul) rank = TRank::Double;
  }
  if (rank <= TRank::Long) {
    // Integer operands lie within 32 bits, so their sum and even their product, at most 2^62, fit
    // int64_t. WidenedInteger then sees the true result: Long 100000 * 100000 comes back as a
    // Double 10000000000.
    int64_t r = op == TVBBinaryOp::Add ? x.Int + y.Int : op == TVBBinaryOp::Sub ? x.Int - y.Int : x.Int * y.Int;
    return WidenedInteger(r, rank);
  }
  if (rank == TRank::Currency) {
    // Brings both operands to Currency's scale. A Currency operand is taken from Int directly, so
    // it does not lose digits on a detour through double.
    auto scaled = [](const TNum& n) {
      return n.Rank == TRank::Currency ? static_cast<long double>(n.Int) : static_cast<long double>(n.AsDouble()) * 10000;
    };
    long double a = scaled(x), b = scaled(y);
    if (op == TVBBinaryOp::Add) return CurrencyOf(a + b);
    if (op == TVBBinaryOp::Sub) return CurrencyOf(a - b);
    // The product carries the scale twice and must be divided by it once: 1.5 * 2 is 15000 * 20000
    // / 10000 = 30000, which is 3.
    return CurrencyOf(a * b / 10000);
  }
  double a = x.AsDouble(), b = y.AsDouble();
  double r = op == TVBBinaryOp::Add ? a + b : op == TVBBinaryOp::Sub ? a - b : a * b;
  return RealOf(r, rank);
}

// The integer operand of \, Mod and the logical operators.
int64_t LongOf(const TNum& n) {
  // Integer ranks come back unrounded; the other ranks round to the nearest whole number, with
  // ties to even in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
  if (n.IsInteger()) return n.Int;
  double d = std::nearbyint(n.AsDouble());
  // Anything outside the Long range overflows here, so the bitwise and division code can count on
  // 32-bit operands. The negated test includes NaN.
  if (!(d >= INT32_MIN && d <= INT32_MAX)) Raise(errOverflow);
  return static_cast<int64_t>(d);
}

// Integer rank of a bitwise or integer-division result: Byte, Integer or Long.
TRank IntegerRank(const TNum& x, const TNum& y) {
  TRank r = std::max(x.Rank, y.Rank);
  return r <= TRank::Long ? r : TRank::Long;
}

Variant IntDivMod(TVBBinaryOp op, const TNum& x, const TNum& y) {
  int64_t a = LongOf(x), b = LongOf(y);
  // Must follow the rounding: a divisor of 0.4 has become 0 by now and would otherwise reach the
  // integer division.
  if (b == 0) Raise(errDivByZero);
  int64_t r = op == TVBBinaryOp::IntDiv ? a / b : a % b;
  TRank rank = IntegerRank(x, y);
  if (!FitsLong(r)) Raise(errOverflow);
  return WidenedInteger(r, rank);
}

std::string VBNumberText(double v, int digits, const TFormatSettings& fs) {
  // Also catches negative zero, which the formatting below would print as "-0".
  if (v == 0) return "0";
  char buf[64];
  // `digits` limits the significant digits, which hides binary noise: 0.1 + 0.2 prints as 0.3 with
  // 15 digits, not as 0.30000000000000004.
  std::snprintf(buf, sizeof buf, "%.*G", digits, v);
  std::string s = buf;
  // %G keeps no trailing zeros of the fraction but leaves the exponent as C writes it (E+20, E-05).
  if (fs.DecimalSeparator != '.')
    for (char& c : s)
      if (c == '.') c = fs.DecimalSeparator;
  return s;
}

// The whole part of the value is the day and the fraction the time of day. Exactly 0 has no
// fraction and therefore prints as a date, while 0.5 prints as a time alone.
std::string DateText(TDateTime dt, const TFormatSettings& fs) {
  double whole = std::trunc(dt);
  // The absolute value is needed for negative dates: -1.25 truncates to -1 and leaves -0.25.
  double frac = std::fabs(dt - whole);
  if (whole == 0 && frac != 0) return TimeToStr(dt, fs);
  if (frac == 0) return DateToStr(dt, fs);
  return DateToStr(dt, fs) + " " + TimeToStr(dt, fs);
}

int Sign(double d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

// -1, 0, 1 for two values that are neither Null nor arrays.
int CompareValues(const Variant& a, const Variant& b, bool textCompare) {
  // With a text on either side there are two ways to compare. Two texts, or a text and Empty read
  // as "", compare as texts, so "10" is less than "9"; a text and a number compare as numbers, so
  // "10" is greater than 9.
  bool at = IsTextType(a.VarType()), bt = IsTextType(b.VarType());
  if (at || bt) {
    if ((at || a.IsEmpty()) && (bt || b.IsEmpty())) return CompareText(a.IsEmpty() ? "" : a.AsString(), b.IsEmpty() ? "" : b.AsString(), textCompare);
    // A number against a text: as numbers when the text reads as one, else the number is less.
    const Variant& text = at ? a : b;
    double d;
    // A text that is no number gives no type mismatch in a comparison: "abc" is greater than 5,
    // whichever side it stands on.
    if (!TryTextToNumber(text.AsString(), d, FormatSettings())) return at ? 1 : -1;
    double other = NumOf(at ? b : a).AsDouble();
    return at ? Sign(d - other) : Sign(other - d);
  }
  TNum x = NumOf(a), y = NumOf(b);
  // Integers, and below them pairs of Currency, compare by their stored integer. For Currency that
  // keeps differences in the last digits, which a conversion to double could lose.
  if (x.IsInteger() && y.IsInteger()) return x.Int < y.Int ? -1 : x.Int > y.Int ? 1 : 0;
  if (x.Rank == TRank::Currency && y.Rank == TRank::Currency) return x.Int < y.Int ? -1 : x.Int > y.Int ? 1 : 0;
  double p = x.AsDouble(), q = y.AsDouble();
  return p < q ? -1 : p > q ? 1 : 0;
}

// The operands of the logical operators: Booleans stay Booleans, the rest becomes an integer.
struct TLogical {
  bool IsNull = false;
  bool IsBool = false;
  TRank Rank = TRank::Integer;
  int64_t Bits = 0;
};

// Empty gives Integer 0. Fractions, Currency, dates and numeric texts are rounded to a Long, so
// "6" And 3 is the Long 2.
TLogical LogicalOf(const Variant& v) {
  TLogical l;
  if (v.IsNull()) {
    l.IsNull = true;
    return l;
  }
  if (v.IsBoolean()) {
    l.IsBool = true;
    l.Bits = v.AsBoolean() ? -1 : 0;
    return l;
  }
  TNum n = NumOf(v);
  l.Rank = n.IsInteger() ? n.Rank : TRank::Long;
  l.Bits = LongOf(n);
  return l;
}

// The pattern that decides an Or with Null. Bits of a Byte run from 0 to 255, so its full pattern
// is 0xFF; the wider types and Booleans are sign-extended and use -1.
int64_t AllOnes(const TLogical& l) { return l.Rank == TRank::Byte && !l.IsBool ? 0xFF : -1; }

// Cuts the 64-bit working value back to the width of the rank. Not on the Byte 5 gives ~5 = -6 in
// 64 bits, and the mask leaves 250.
Variant LogicalResult(int64_t bits, bool isBool, TRank rank) {
  if (isBool) return Variant(bits != 0);
  if (rank == TRank::Byte) return Variant::FromInteger(bits & 0xFF, varByte);
  if (rank == TRank::Integer) return Variant::FromInteger(static_cast<int16_t>(bits), varSmallint);
  return Variant(static_cast<int>(static_cast<int32_t>(bits)));
}

Variant Logical(TVBBinaryOp op, const TLogical& x, const TLogical& y) {
  bool isBool = x.IsBool && y.IsBool;
  // Byte with Byte stays Byte; a Boolean among integers counts as an Integer.
  auto rankOf = [](const TLogical& l) { return l.IsBool ? TRank::Integer : l.Rank; };
  // Null operands have the default rank, so this combined rank is used only when both values are
  // known; the Null branch takes the rank of the known operand.
  TRank rank = std::max(rankOf(x), rankOf(y));
  if (x.IsNull || y.IsNull) {
    // Null is an unknown value: the result is known only where the other operand decides it.
    const TLogical& known = x.IsNull ? y : x;
    if (x.IsNull && y.IsNull) return Variant::Null();
    bool knownBool = known.IsBool;
    switch (op) {
      case TVBBinaryOp::And:
        // False And Null is False, because no value in place of Null could change it; True And
        // Null stays Null.
        return known.Bits == 0 ? LogicalResult(0, knownBool, known.Rank) : Variant::Null();
      case TVBBinaryOp::Or:
        return known.Bits == AllOnes(known) ? LogicalResult(known.Bits, knownBool, known.Rank) : Variant::Null();
      case TVBBinaryOp::Imp:
        // Imp is (Not x) Or y, so the sides are not interchangeable. Null Imp True is True because
        // y alone decides; on the next line False Imp Null is True because x does.
        if (x.IsNull) return known.Bits == AllOnes(known) ? LogicalResult(known.Bits, knownBool, known.Rank) : Variant::Null();
        return known.Bits == 0 ? LogicalResult(-1, knownBool, known.Rank) : Variant::Null();
      default: return Variant::Null();
    }
  }
  int64_t a = x.Bits, b = y.Bits, r = 0;
  switch (op) {
    case TVBBinaryOp::And: r = a & b; break;
    case TVBBinaryOp::Or: r = a | b; break;
    case TVBBinaryOp::Xor: r = a ^ b; break;
    case TVBBinaryOp::Eqv: r = ~(a ^ b); break;
    default: r = ~a | b; break;
  }
  return LogicalResult(r, isBool, rank);
}

bool IsObjectType(TVarType t) { return t == varDispatch || t == varUnknown; }

} // namespace

// Returns a non-object unchanged once references are followed. It resolves one level: if the
// default member is itself an object, that object is returned.
Variant DefaultValue(const Variant& value) {
  const Variant& v = value.Deref();
  if (!IsObjectType(v.VarType())) return v;
  auto intf = v.AsInterface();
  // Nothing raises 91, while a live object without IDispatch raises 438 below, so a script can
  // tell the two apart.
  if (!intf) Raise(errObjectNotSet);
  auto disp = Supports<IDispatch>(intf);
  if (!disp) Raise(errNoMember);
  Variant result;
  TExcepInfo info;
  HRESULT hr = DispatchInvoke(*disp, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, &result, &info);
  // A raised error keeps its own text; any other refusal means the object has no default value.
  if (hr == DISP_E_EXCEPTION) RaiseDispatchError(hr, info);
  if (Failed(hr)) Raise(errNoMember);
  return result;
}

// The order of the stages matters. Is must see the objects themselves, concatenation and the
// logical operators give Null their own meaning, and only after them does Null decide the result
// of the arithmetic.
Variant BinaryOp(TVBBinaryOp op, const Variant& left, const Variant& right) {
  if (op == TVBBinaryOp::Is) {
    const Variant& a = left.Deref();
    const Variant& b = right.Deref();
    if (!IsObjectType(a.VarType()) || !IsObjectType(b.VarType())) Raise(errObjectRequired);
    // Compares identity of the interface pointers and reads no default member. Two empty
    // references count as the same object.
    return Variant(a.AsInterface().get() == b.AsInterface().get());
  }
  // Integers and Longs, the counters and sums of most loops, skip the general path.
  TVarType ta = left.VarType(), tb = right.VarType();
  // This path must give the same results as the general one below it. It uses the same ranks: two
  // Integers work as Integer, and a Long on either side makes the operation Long.
  if ((ta == varSmallint || ta == varInteger) && (tb == varSmallint || tb == varInteger)) {
    int64_t x = left.AsInt64(), y = right.AsInt64();
    TRank rank = ta == varInteger || tb == varInteger ? TRank::Long : TRank::Integer;
    switch (op) {
      case TVBBinaryOp::Add: return WidenedInteger(x + y, rank);
      case TVBBinaryOp::Sub: return WidenedInteger(x - y, rank);
      case TVBBinaryOp::Mul: return WidenedInteger(x * y, rank);
      case TVBBinaryOp::Eq: return Variant(x == y);
      case TVBBinaryOp::Ne: return Variant(x != y);
      case TVBBinaryOp::Lt: return Variant(x < y);
      case TVBBinaryOp::Le: return Variant(x <= y);
      case TVBBinaryOp::Gt: return Variant(x > y);
      case TVBBinaryOp::Ge: return Variant(x >= y);
      // Operators not listed here, such as Div, Mod and And, go on to the general path.
      default: break;
    }
  }
  // The holders own default values read from objects and must live as long as `a` and `b`, which
  // may refer to them.
  Variant holdA, holdB;
  const Variant& a = Operand(left, holdA);
  const Variant& b = Operand(right, holdB);
  if (a.IsArray() || b.IsArray() || IsObjectType(a.VarType()) || IsObjectType(b.VarType())) Raise(errTypeMismatch);
  switch (op) {
    case TVBBinaryOp::Concat:
      // A single Null joins as an empty text, so Null & "x" is "x". The tests are needed because
      // ToText raises an error on Null.
      if (a.IsNull() && b.IsNull()) return Variant::Null();
      return Variant((a.IsNull() ? std::string() : ToText(a)) + (b.IsNull() ? std::string() : ToText(b)));
    case TVBBinaryOp::Eq:
    case TVBBinaryOp::Ne:
    case TVBBinaryOp::Lt:
    case TVBBinaryOp::Le:
    case TVBBinaryOp::Gt:
    // Operators compare texts case-sensitively; CompareOp itself offers the other mode. The
    // operands are resolved already, so its own Operand calls do not read a default member again.
    case TVBBinaryOp::Ge: return CompareOp(op, a, b, false);
    case TVBBinaryOp::And:
    case TVBBinaryOp::Or:
    case TVBBinaryOp::Xor:
    case TVBBinaryOp::Eqv:
    case TVBBinaryOp::Imp: return Logical(op, LogicalOf(a), LogicalOf(b));
    default: break;
  }
  // Must stand before NumOf, which raises an error for Null instead of passing it on.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  bool at = IsTextType(a.VarType()), bt = IsTextType(b.VarType());
  // "3" + "4" is "34" but "3" + 4 is the Double 7, and "x" + 4 is a type mismatch. Two Empty
  // values do not enter here, since neither is a text, and add up to Integer 0.
  if (op == TVBBinaryOp::Add && (at || bt)) {
    // + joins two texts (Empty counts as one); with a number the text must read as a number.
    if ((at || a.IsEmpty()) && (bt || b.IsEmpty())) return Variant(ToText(a) + ToText(b));
  }
  TNum x = NumOf(a), y = NumOf(b);
  switch (op) {
    case TVBBinaryOp::Add:
    case TVBBinaryOp::Sub:
    case TVBBinaryOp::Mul: return Arith(op, x, y);
    // The quotient is a Double even when it comes out whole, as in 6 / 3.
    case TVBBinaryOp::Div: {
      double p = x.AsDouble(), q = y.AsDouble();
      // 0 / 0 reports an overflow; another number divided by zero reports division by zero.
      if (q == 0) Raise(p == 0 ? errOverflow : errDivByZero);
      return RealOf(p / q, TRank::Double);
    }
    case TVBBinaryOp::IntDiv:
    case TVBBinaryOp::Mod: return IntDivMod(op, x, y);
    case TVBBinaryOp::Pow: {
      double r = std::pow(x.AsDouble(), y.AsDouble());
      // A NaN means the power has no real value, as with (-8) ^ 0.5, and is an invalid argument.
      // An infinite result, as from 0 ^ -1, passes this test and becomes an overflow in RealOf.
      if (std::isnan(r)) Raise(errInvalidCall);
      return RealOf(r, TRank::Double);
    }
    default: Raise(errTypeMismatch);
  }
}

Variant CompareOp(TVBBinaryOp op, const Variant& left, const Variant& right, bool textCompare) {
  Variant holdA, holdB;
  const Variant& a = Operand(left, holdA);
  const Variant& b = Operand(right, holdB);
  if (a.IsArray() || b.IsArray() || IsObjectType(a.VarType()) || IsObjectType(b.VarType())) Raise(errTypeMismatch);
  // A comparison with Null gives Null rather than False, even for Null = Null; ToCondition later
  // treats that as not met.
  if (a.IsNull() || b.IsNull()) return Variant::Null();
  int c = CompareValues(a, b, textCompare);
  switch (op) {
    case TVBBinaryOp::Eq: return Variant(c == 0);
    case TVBBinaryOp::Ne: return Variant(c != 0);
    case TVBBinaryOp::Lt: return Variant(c < 0);
    case TVBBinaryOp::Le: return Variant(c <= 0);
    case TVBBinaryOp::Gt: return Variant(c > 0);
    case TVBBinaryOp::Ge: return Variant(c >= 0);
    default: Raise(errTypeMismatch);
  }
}

// Not works on the bits and minus on the number, so the two branches read the operand differently:
// Not True is False, while -True is 1.
Variant UnaryOp(TVBUnaryOp op, const Variant& value) {
  Variant hold;
  const Variant& a = Operand(value, hold);
  if (a.IsArray() || IsObjectType(a.VarType())) Raise(errTypeMismatch);
  if (a.IsNull()) return Variant::Null();
  if (op == TVBUnaryOp::Not) {
    TLogical l = LogicalOf(a);
    // The complement serves Booleans and numbers alike: ~(-1) is 0, so Not True is False, and Not
    // 5 is -6.
    return LogicalResult(~l.Bits, l.IsBool, l.Rank);
  }
  TNum n = NumOf(a);
  switch (n.Rank) {
    case TRank::Byte:
    case TRank::Integer:
    // A Byte is raised to Integer first; without that the negative of Byte 0 would stay a Byte
    // while that of Byte 1 became an Integer. Negating the Integer -32768 gives the Long 32768.
    case TRank::Long: return WidenedInteger(-n.Int, n.Rank == TRank::Byte ? TRank::Integer : n.Rank);
    // Converted before the sign changes, because negating the lowest int64_t as an integer would
    // overflow.
    case TRank::Currency: return CurrencyOf(-static_cast<long double>(n.Int));
    default: return RealOf(-n.Real, n.Rank);
  }
}

bool ToCondition(const Variant& value) {
  // A shortcut for comparison results, which need no resolving.
  if (value.IsBoolean()) return value.AsBoolean();
  Variant hold;
  const Variant& v = Operand(value, hold);
  // A condition that is Null counts as not met. ToBoolean raises error 94 for the same value, so
  // this test must come first.
  if (v.IsNull()) return false;
  if (v.IsArray() || IsObjectType(v.VarType())) Raise(errTypeMismatch);
  return ToBoolean(v);
}

// Returns exactly -1, 0 or 1, where std::string::compare promises no more than the sign.
int32_t CompareText(const std::string& a, const std::string& b, bool textCompare) {
  // UTF-8 bytes order as the code points they encode.
  int c = textCompare ? FoldCase(a).compare(FoldCase(b)) : a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Folds A to Z and the accented capitals of Latin-1, which UTF-8 writes as 0xC3 and a second byte;
// other letters are left alone. The length in bytes does not change.
std::string FoldCase(std::string_view text) {
  std::string s(text);
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') s[i] = static_cast<char>(c + 32);
    else if (c == 0xC3 && i + 1 < s.size()) {
      // U+00C0–U+00DE but U+00D7: second bytes 0x80–0x9E but 0x97.
      unsigned char n = static_cast<unsigned char>(s[i + 1]);
      // The lower-case letter lies 0x20 higher in the second byte: C3 80 (À) becomes C3 A0 (à).
      // 0x97 is the multiplication sign, which has no lower case.
      if (n >= 0x80 && n <= 0x9E && n != 0x97) s[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return s;
}

// ---- Conversions -------------------------------------------------------------------------------

bool TryTextToNumber(std::string_view s, double& value, const TFormatSettings& fs) {
  // `value` is written only when the whole text is a number; on false the caller's variable is
  // untouched. Blanks and tabs around the number are allowed.
  size_t p = 0, e = s.size();
  while (p < e && (s[p] == ' ' || s[p] == '\t')) ++p;
  while (e > p && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  s = s.substr(p, e - p);
  if (s.empty()) return false;
  if (s.size() > 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
    bool hex = s[1] == 'H' || s[1] == 'h';
    uint64_t v = 0;
    // Counts leading zeros too, as the width of the literal decides its sign: &HFFFF has four
    // digits and gives -1, &H0FFFF has five and gives 65535.
    size_t digits = 0;
    for (size_t i = 2; i < s.size(); ++i, ++digits) {
      char c = s[i];
      int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0 || d >= (hex ? 16 : 8)) return false;
      v = v * (hex ? 16 : 8) + d;
      // Testing after each digit keeps `v` within 32 bits before the next multiplication, so a
      // long run of digits cannot wrap around and pass.
      if (v > 0xFFFFFFFFull) return false;
    }
    // As the literals: up to 16 bits an Integer, else a Long, each with its sign bit.
    if (v <= 0xFFFF && digits <= (hex ? 4u : 6u)) value = static_cast<int16_t>(v);
    else value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  // Collects the number in the form strtod expects: a point for the local decimal separator, "e"
  // for the exponent letter, and no thousand separators.
  std::string plain;
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-') plain += s[i++];
  bool digits = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      plain += s[i];
      digits = true;
    } else if (s[i] == fs.ThousandSeparator && digits && fs.ThousandSeparator != fs.DecimalSeparator) {
      // The size of the groups is not checked: with a comma as separator, "1,23" reads as 123. One
      // before the first digit ends the loop and makes the text fail below.
      continue;
    } else break;
  }
  // Digits may be missing on one side of the separator, so ".5" and "5." both pass, but not on
  // both sides, which the `digits` test below refuses.
  if (i < s.size() && s[i] == fs.DecimalSeparator) {
    plain += '.';
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      plain += s[i];
      digits = true;
    }
  }
  if (!digits) return false;
  // D is accepted as an exponent letter beside E. Once the letter is there, at least one digit
  // must follow, so "1E" fails.
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    plain += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
    bool expDigits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      plain += s[i];
      expDigits = true;
    }
    if (!expDigits) return false;
  }
  // Anything left over, as in "12abc", makes the whole text no number; there is no partial result.
  if (i != s.size()) return false;
  char* end = nullptr;
  double d = std::strtod(plain.c_str(), &end);
  // A text beyond the range of double, such as "1E999", is refused, so NumOf reports it as a type
  // mismatch and not as an overflow.
  if (!std::isfinite(d)) return false;
  value = d;
  return true;
}

double ToDouble(const Variant& v) {
  Variant hold;
  const Variant& a = Operand(v, hold);
  if (a.IsArray() || IsObjectType(a.VarType())) Raise(errTypeMismatch);
  return NumOf(a).AsDouble();
}

// Rounds as LongOf does, to the nearest whole number, and raises an overflow outside 32 bits. Null
// raises error 94 inside NumOf.
int32_t ToLong(const Variant& v) {
  Variant hold;
  const Variant& a = Operand(v, hold);
  if (a.IsArray() || IsObjectType(a.VarType())) Raise(errTypeMismatch);
  return static_cast<int32_t>(LongOf(NumOf(a)));
}

// Uses the current format settings, so the text of a fraction or a date depends on them.
std::string ToText(const Variant& v) { return ToText(v, FormatSettings()); }

std::string ToText(const Variant& value, const TFormatSettings& fs) {
  Variant hold;
  const Variant& v = Operand(value, hold);
  switch (v.VarType()) {
    case varEmpty: return {};
    case varNull: Raise(errInvalidNull);
    case varBoolean: return v.AsBoolean() ? "True" : "False";
    // Seven digits are what a float holds reliably: 0.1 stored as a Single prints as 0.1, where 15
    // digits would show 0.100000001490116.
    case varSingle: return VBNumberText(v.AsDouble(), 7, fs);
    case varDouble: return VBNumberText(v.AsDouble(), 15, fs);
    case varCurrency: return CurrToStr(v.AsCurrency(), fs);
    case varDate: return DateText(v.AsDouble(), fs);
    default:
      if (IsTextType(v.VarType())) return v.AsString();
      if (v.IsOrdinal()) return v.AsString();
      Raise(errTypeMismatch);
  }
}

// Stricter than ToCondition, as Null is an error here. A text may be "True" or "False" in any
// case, or a number, for which anything but zero is true.
bool ToBoolean(const Variant& value) {
  Variant hold;
  const Variant& v = Operand(value, hold);
  if (v.IsNull()) Raise(errInvalidNull);
  if (v.IsBoolean()) return v.AsBoolean();
  if (IsTextType(v.VarType())) {
    std::string s = v.AsString();
    if (CompareText(s, "True", true) == 0) return true;
    if (CompareText(s, "False", true) == 0) return false;
    double d;
    if (!TryTextToNumber(s, d, FormatSettings())) Raise(errTypeMismatch);
    return d != 0;
  }
  if (v.IsArray() || IsObjectType(v.VarType())) Raise(errTypeMismatch);
  return NumOf(v).AsDouble() != 0;
}

// A text must parse as a date or time under the current settings; another value is taken as a
// number of days, with the time in the fraction.
TDateTime ToDate(const Variant& value) {
  Variant hold;
  const Variant& v = Operand(value, hold);
  if (v.IsNull()) Raise(errInvalidNull);
  double d;
  if (IsTextType(v.VarType())) {
    if (!TryStrToDateTime(v.AsString(), d, FormatSettings())) Raise(errTypeMismatch);
  } else {
    if (v.IsArray() || IsObjectType(v.VarType())) Raise(errTypeMismatch);
    d = NumOf(v).AsDouble();
  }
  if (!(d >= -657434.0 && d < 2958466.0)) Raise(errOverflow); // NaN too
  return d;
}

namespace {
// The common core of CInt, CLng and CByte. The range is tested after rounding, so 255.4 passes as
// the Byte 255, while 255.5 rounds to 256 and overflows.
int64_t RoundedInRange(const Variant& v, int64_t lo, int64_t hi) {
  Variant hold;
  const Variant& a = Operand(v, hold);
  if (a.IsNull()) Raise(errInvalidNull);
  if (a.IsArray() || IsObjectType(a.VarType())) Raise(errTypeMismatch);
  TNum n = NumOf(a);
  double d = n.IsInteger() ? static_cast<double>(n.Int) : std::nearbyint(n.AsDouble());
  if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) Raise(errOverflow);
  return static_cast<int64_t>(d);
}
} // namespace

Variant CInt(const Variant& v) { return Variant::FromInteger(RoundedInRange(v, INT16_MIN, INT16_MAX), varSmallint); }
Variant CLng(const Variant& v) { return Variant(static_cast<int>(RoundedInRange(v, INT32_MIN, INT32_MAX))); }
Variant CByte(const Variant& v) { return Variant::FromInteger(RoundedInRange(v, 0, 255), varByte); }
Variant CSng(const Variant& v) {
  Variant hold;
  if (Operand(v, hold).IsNull()) Raise(errInvalidNull);
  double d = ToDouble(v);
  // Raises an error where RealOf would fall back to Double, because the result of this conversion
  // has to be a Single.
  if (std::fabs(d) > FLT_MAX) Raise(errOverflow);
  return Variant(static_cast<float>(d));
}
Variant CDbl(const Variant& v) {
  Variant hold;
  if (Operand(v, hold).IsNull()) Raise(errInvalidNull);
  return Variant(ToDouble(v));
}
Variant CCur(const Variant& v) {
  Variant hold;
  const Variant& a = Operand(v, hold);
  if (a.IsNull()) Raise(errInvalidNull);
  // Returned as it is, since the way through double below could lose digits of a large amount.
  if (a.VarType() == varCurrency) return a;
  // Scales to units of 1/10000: 1.5 becomes 15000, and CurrencyOf does the rounding and the range
  // check.
  return CurrencyOf(static_cast<long double>(ToDouble(a)) * 10000);
}
Variant CDate(const Variant& v) { return Variant::FromDate(ToDate(v)); }
Variant CStr(const Variant& v) { return Variant(ToText(v)); }
Variant CBool(const Variant& v) { return Variant(ToBoolean(v)); }

// Maps storage types that VBScript does not have to the ones a script sees. The mapping must agree
// with NumOf, or a value would report one type and calculate as another.
int32_t VBVarType(const Variant& value) {
  const Variant& v = value.Deref();
  TVarType t = v.VarType();
  if (t == varVariantArray) return varVariantArray;
  if (IsTextType(t)) return 8;
  switch (t) {
    case varShortInt: return varSmallint;
    case varWord: return varInteger;
    case varLongWord:
    case varInt64:
    // Depends on the value, as in NumOf: a 64-bit 5 reports as a Long, 3000000000 as a Double.
    case varUInt64: return NumOf(v).Rank == TRank::Long ? varInteger : varDouble;
    default: return t & varTypeMask;
  }
}

std::string TypeName(const Variant& value) {
  const Variant& v = value.Deref();
  // Handles varDispatch alone; a varUnknown value goes on to the switch below.
  if (v.VarType() == varDispatch) {
    auto intf = v.AsInterface();
    if (!intf) return "Nothing";
    if (auto disp = Supports<IDispatch>(intf)) {
      std::shared_ptr<IInterface> info;
      if (Succeeded(disp->GetTypeInfo(0, info)))
        if (auto type = Supports<ITypeInfo>(info)) {
          // An object with type information answers with its class name. If a step on the way
          // fails or the name is empty, the general "Object" is returned.
          std::string name = type->GetName();
          if (!name.empty()) return name;
        }
    }
    return "Object";
  }
  switch (VBVarType(v)) {
    case 0: return "Empty";
    case 1: return "Null";
    case 2: return "Integer";
    case 3: return "Long";
    case 4: return "Single";
    case 5: return "Double";
    case 6: return "Currency";
    case 7: return "Date";
    case 8: return "String";
    case 10: return "Error";
    case 11: return "Boolean";
    case 17: return "Byte";
    case varVariantArray: return "Variant()";
    default: return "Unknown";
  }
}

Variant Nothing() { return Variant(std::shared_ptr<IInterface>(), true); }
// False for Empty and Null, which are not object types, as well as for a reference to a live
// object.
bool IsNothing(const Variant& v) { return IsObjectType(v.Deref().VarType()) && !v.Deref().AsInterface(); }
bool IsObject(const Variant& v) { return IsObjectType(v.Deref().VarType()); }

// ---- Arrays ------------------------------------------------------------------------------------

namespace {
// Far beyond what a build script holds, and small enough that a wild ReDim fails as "Out of
// memory" instead of taking the machine's.
constexpr int64_t MaxArrayElements = int64_t(1) << 24;

// Bounds are inclusive and start at 0, so {2, 3} means 3 * 4 = 12 elements. A bound of -1 is
// allowed and makes the whole array empty.
size_t ElementCount(const std::vector<int32_t>& upperBounds) {
  if (upperBounds.empty() || upperBounds.size() > 60) Raise(errSubscript);
  int64_t count = 1;
  for (int32_t ub : upperBounds) {
    if (ub < -1) Raise(errSubscript);
    count *= int64_t(ub) + 1;
    // Tested after each dimension: with the count at most 2^24 and the next factor at most 2^31,
    // the product cannot overflow int64_t.
    if (count > MaxArrayElements) Raise(errOutOfMemory);
  }
  return static_cast<size_t>(count);
}

// Returns the array's own data, not a copy, so changes through the reference reach the Variant,
// even though it is passed as const.
TVariantArray& ArrayOf(const Variant& v) {
  TVariantArray* data = v.Deref().ArrayData();
  if (!data) Raise(errTypeMismatch);
  return *data;
}
} // namespace

Variant MakeArray(const std::vector<int32_t>& upperBounds) {
  auto data = std::make_shared<TVariantArray>();
  // Without bounds the array has no dimensions and no elements, the state of a dynamic array
  // before its first ReDim. ElementCount would raise an error for that, so it is skipped.
  size_t count = upperBounds.empty() ? 0 : ElementCount(upperBounds);
  data->UpperBounds = upperBounds;
  data->Items.resize(count);
  return Variant::FromArray(std::move(data));
}

Variant MakeArrayOf(std::vector<Variant> items) {
  auto data = std::make_shared<TVariantArray>();
  // The size must be read before `items` is moved from. An empty list gives a bound of -1, that is
  // one dimension without elements, unlike MakeArray without bounds.
  data->UpperBounds = {static_cast<int32_t>(items.size()) - 1};
  data->Items = std::move(items);
  return Variant::FromArray(std::move(data));
}

bool IsArray(const Variant& v) { return v.Deref().IsArray(); }

// The reference points into the element vector, so resizing or replacing the array makes it
// invalid.
Variant& ArrayElement(Variant& array, const std::vector<int32_t>& indexes) {
  TVariantArray& data = ArrayOf(array);
  if (indexes.size() != data.UpperBounds.size()) Raise(errSubscript);
  size_t offset = 0, stride = 1;
  for (size_t d = 0; d < indexes.size(); ++d) {
    if (indexes[d] < 0 || indexes[d] > data.UpperBounds[d]) Raise(errSubscript);
    // The first index varies fastest. With bounds {2, 3} the element (1, 2) lies at 1 + 2 * 3 = 7.
    offset += static_cast<size_t>(indexes[d]) * stride;
    stride *= static_cast<size_t>(data.UpperBounds[d]) + 1;
  }
  return data.Items[offset];
}

void RedimArray(Variant& array, const std::vector<int32_t>& upperBounds, bool preserve) {
  // Through a reference, the variable referred to is changed, so the caller sees the new array.
  Variant& target = array.IsByRef() ? *array.RefTarget() : array;
  TVariantArray* data = target.ArrayData();
  // Resizing can move the elements in memory, which must not happen while Locks is above zero.
  if (data && (data->Fixed || data->Locks > 0)) Raise(errArrayLocked);
  if (!preserve || !data || data->UpperBounds.empty()) {
    target = MakeArray(upperBounds);
    return;
  }
  size_t count = ElementCount(upperBounds);
  if (upperBounds.size() != data->UpperBounds.size()) Raise(errSubscript);
  // Only the last dimension may change. Its stride is the largest, so the other elements keep
  // their offsets: going from {2, 3} to {2, 4} leaves (1, 2) at 7 and adds three elements at the
  // end.
  for (size_t d = 0; d + 1 < upperBounds.size(); ++d)
    if (upperBounds[d] != data->UpperBounds[d]) Raise(errSubscript);
  try {
    data->Items.resize(count);
  } catch (const std::bad_alloc&) {
    Raise(errOutOfMemory);
  }
  // Set after the resize succeeded; if memory runs out, the old bounds still describe the old
  // elements.
  data->UpperBounds = upperBounds;
}

void EraseArray(Variant& array) {
  Variant& target = array.IsByRef() ? *array.RefTarget() : array;
  TVariantArray* data = target.ArrayData();
  if (!data) Raise(errTypeMismatch);
  if (data->Locks > 0) Raise(errArrayLocked);
  // A fixed array keeps its bounds and has its elements reset in place. A dynamic one is replaced
  // by an array without dimensions and needs a ReDim before it can hold elements again.
  if (data->Fixed) {
    for (Variant& item : data->Items) item = Variant();
    return;
  }
  target = MakeArray({});
}

// Copies nested arrays as well, so a change to the copy does not reach the source. Other values go
// through unchanged once references are followed. Fixed and Locks are not carried over to the
// copy.
Variant CopyArray(const Variant& value) {
  const Variant& v = value.Deref();
  TVariantArray* data = v.ArrayData();
  if (!data) return v;
  auto copy = std::make_shared<TVariantArray>();
  copy->UpperBounds = data->UpperBounds;
  copy->Items.reserve(data->Items.size());
  for (const Variant& item : data->Items) copy->Items.push_back(CopyArray(item));
  return Variant::FromArray(std::move(copy));
}

// Dimensions count from 1, as in UBound. An array without dimensions raises error 9 for any
// number.
int32_t ArrayUBound(const Variant& array, int dimension) {
  TVariantArray& data = ArrayOf(array);
  if (dimension < 1 || dimension > static_cast<int>(data.UpperBounds.size())) Raise(errSubscript);
  return data.UpperBounds[dimension - 1];
}

// Gives 0 for an array that has no dimensions yet; a value that is no array raises a type
// mismatch.
int32_t ArrayDimensions(const Variant& array) { return static_cast<int32_t>(ArrayOf(array).UpperBounds.size()); }

} // namespace Orvel::VBScript
