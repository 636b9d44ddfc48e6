/*
 * Turns numbers, booleans and system error codes into text and back, and raises the exceptions
 * that report a failure. Number output goes through to_chars, which ignores the locale, and the
 * helpers then put in the caller's separators, so Format and the FloatToStr family share one set
 * of rules. On input the TryStrTo functions do the parsing: they trim blanks, want the whole rest
 * of the text to be used up and answer false otherwise. The StrTo functions turn that false into
 * EConvertError, the Def ones into a default. The state shared between calls is the settings
 * object behind FormatSettings, which carries no lock.
 */
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Orvel {

// The destructor is the virtual member not defined inside its class, which ties the class's vtable
// and type information to this source. A class declared with ORVEL_DECLARE_EXCEPTION needs its
// matching line here, or the program does not link.
Exception::~Exception() = default;
ORVEL_DEFINE_EXCEPTION(EConvertError);
ORVEL_DEFINE_EXCEPTION(EArgumentException);
ORVEL_DEFINE_EXCEPTION(EArgumentOutOfRangeException);
ORVEL_DEFINE_EXCEPTION(EArgumentNilException);
ORVEL_DEFINE_EXCEPTION(ENotImplemented);
ORVEL_DEFINE_EXCEPTION(EListError);
ORVEL_DEFINE_EXCEPTION(EStringListError);
ORVEL_DEFINE_EXCEPTION(EOSError);
ORVEL_DEFINE_EXCEPTION(EAssertionFailed);
ORVEL_DEFINE_EXCEPTION(ERangeError);

void AssertionFailed(std::string_view message, std::string_view unit, int line) {
  auto slash = unit.find_last_of('/');
  if (slash != std::string_view::npos) unit.remove_prefix(slash + 1);
  throw EAssertionFailed(std::string(message) + " (" + std::string(unit) + ", line " + std::to_string(line) + ")");
}

namespace {

// Counts every control character as a blank, tabs and line ends included. The cast to unsigned
// char keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and being cut off.
// The result is a view into the caller's text and lives no longer than that text.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// The 15 significant digits of a finite, non-zero |value| and its decimal exponent
// (value = d.ddd × 10^exponent). Trailing zeros are removed.
void SignificantDigits(double value, int precision, std::string& digits, int& exponent) {
  char buf[64];
  // to_chars counts the digits after the point, so one is taken off: a precision of 15 asks for 14
  // decimals plus the leading digit.
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, precision - 1);
  std::string_view text(buf, res.ptr - buf);
  auto e = text.find('e');
  digits.clear();
  for (char c : text.substr(0, e))
    if (c != '.') digits += c;
  // The exponent is read from the rounded text, so a carry is already in it: 9.99 at precision 2
  // becomes "1.0e+01", giving the digit "1" and exponent 1, which GeneralFloat prints as "10".
  exponent = 0;
  // from_chars does not accept a leading plus sign, which to_chars writes for exponents from zero
  // up, so it is stepped over.
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Picks the shortest of three layouts by the decimal exponent. At precision 15, 1E20 needs 21
// integer digits and turns scientific, 0.00015 has exponent -4 and stays plain, and 0.000015 has
// -5 and becomes "1.5E-5".
std::string GeneralFloat(double value, int precision, char decimalSep) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero compares equal to zero, so it also prints without a sign.
  if (value == 0) return "0";
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  std::string digits;
  int exponent;
  SignificantDigits(value, precision, digits, exponent);
  std::string out = value < 0 ? "-" : "";
  // The point sits after digit `exponent + 1`; beyond the precision or below 1E-4 the text turns scientific.
  if (exponent + 1 > precision || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += decimalSep;
      // Appends the digits from index 1 to the end; the 1 is a position, not a count.
      out.append(digits, 1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  // Exponent -1 means the first digit stands right after the point, so -exponent - 1 zeros come
  // between: 0.00015 has exponent -4 and gets three zeros before "15".
  if (exponent < 0) {
    out += '0';
    out += decimalSep;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return out;
  }
  size_t intDigits = static_cast<size_t>(exponent) + 1;
  // Trailing zeros were stripped from the digits, so they are put back up to the units place: 1200
  // arrives as "12" with exponent 3, needs four integer digits and gets two zeros. With 12.5 the
  // digits "125" split after two instead.
  if (digits.size() <= intDigits) {
    out += digits;
    out.append(intDigits - digits.size(), '0');
  } else {
    out.append(digits, 0, intDigits);
    out += decimalSep;
    out.append(digits, intDigits);
  }
  return out;
}

std::string FixedFloat(double value, int decimals, char decimalSep, char thousandSep, bool thousands) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (decimals < 0) decimals = 0;
  if (decimals > 18) decimals = 18;
  // The largest double has 309 integer digits; with 18 decimals, a point and a sign that makes 329
  // characters, so the buffer holds any finite value.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string text(buf, res.ptr - buf);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  auto point = text.find('.');
  std::string intPart = text.substr(0, point);
  std::string fracPart = point == std::string::npos ? "" : text.substr(point + 1);
  if (thousands) {
    std::string grouped;
    int count = 0;
    for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
      // Walks from the units leftwards and puts a separator before every third digit but the
      // first, so 1234567 becomes "1,234,567" and 123 gets none.
      if (count && count % 3 == 0) grouped.insert(grouped.begin(), thousandSep);
      grouped.insert(grouped.begin(), *it);
      ++count;
    }
    intPart = grouped;
  }
  // A small negative number can round to nothing but zeros; its sign is dropped then, so -0.001
  // with two decimals gives "0.00" and not "-0.00".
  bool allZero = intPart.find_first_not_of("0,") == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !allZero ? "-" : "";
  out += intPart;
  if (!fracPart.empty()) {
    out += decimalSep;
    out += fracPart;
  }
  return out;
}

// Here precision counts all significant digits, and the exponent has a sign and at least three
// digits: 1234.5 at precision 3 gives "1.23E+003".
std::string ScientificFloat(double value, int precision, char decimalSep) {
  if (precision < 1) precision = 1;
  if (precision > 17) precision = 17;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, precision - 1);
  std::string text(buf, res.ptr - buf);
  auto e = text.find('e');
  std::string mantissa = text.substr(0, e);
  for (auto& c : mantissa)
    if (c == '.') c = decimalSep;
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
  std::string exp = std::to_string(std::abs(exponent));
  while (exp.size() < 3) exp.insert(exp.begin(), '0');
  return mantissa + "E" + (exponent < 0 ? "-" : "+") + exp;
}

// Builds its message by concatenation, so reporting a bad format does not enter Format again.
// Being noreturn, it also lets callers leave a variable unset in the branch that ends here.
[[noreturn]] void FormatError(std::string_view format) {
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

} // namespace

// Copies plain text through and expands placeholders in one pass. argIndex names the next argument
// and moves on with each use; arguments left over at the end are ignored, while a placeholder
// without one raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16 * args.size());
  size_t argIndex = 0;
  const TFormatArg* argv = args.begin();
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    size_t start = i++;
    if (i >= format.size()) FormatError(format);
    if (format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Reads digits at i and tells whether there were any, so a missing number differs from a
    // written 0. A star takes the number from the next argument, which must be a signed integer:
    // "%.*f" with 2 and 3.14159 gives "3.14".
    auto readNumber = [&](int& n) -> bool {
      if (i < format.size() && format[i] == '*') {
        if (argIndex >= args.size() || argv[argIndex].Kind() != TFormatArg::TKind::Int) FormatError(format);
        n = static_cast<int>(argv[argIndex++].AsInt());
        ++i;
        return true;
      }
      bool any = false;
      n = 0;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        n = n * 10 + (format[i++] - '0');
        any = true;
      }
      return any;
    };
    int width = -1, precision = -1, number = 0;
    bool left = false;
    // Leading digits may be an argument index or a width, and only a colon after them decides. For
    // "%5d" no colon follows, so the position goes back and 5 is read again as the width.
    size_t save = i;
    if (readNumber(number) && i < format.size() && format[i] == ':') {
      // The index also moves the sequence: in "%1:s %s" the second placeholder takes argument 2.
      // An index out of range is caught by the check before the argument is used.
      argIndex = static_cast<size_t>(number);
      ++i;
    } else {
      i = save;
    }
    if (i < format.size() && format[i] == '-') {
      left = true;
      ++i;
    }
    if (readNumber(number)) width = number;
    if (i < format.size() && format[i] == '.') {
      ++i;
      // A point without digits means precision 0, not the default: "%.f" prints 2.7 as "3", while
      // "%f" prints "2.70".
      if (readNumber(number)) precision = number;
      else precision = 0;
    }
    if (i >= format.size()) FormatError(format.substr(start));
    char type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i++])));
    if (argIndex >= args.size()) FormatError(format);
    const TFormatArg& arg = argv[argIndex++];
    std::string piece;
    switch (type) {
      case 'd':
      case 'u': {
        if (arg.Kind() == TFormatArg::TKind::Int || arg.Kind() == TFormatArg::TKind::Bool) {
          long long v = arg.AsInt();
          // A negative argument is folded to 32 bits, so -1 prints as 4294967295.
          if (type == 'u' && v < 0) v = static_cast<long long>(static_cast<unsigned int>(v));
          // The negation is done in unsigned arithmetic because the smallest long long has no
          // positive counterpart. The sign goes on after the zero padding, so "%.3d" turns -7 into
          // "-007".
          piece = std::to_string(v < 0 ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
          while (precision > 0 && piece.size() < static_cast<size_t>(precision)) piece.insert(piece.begin(), '0');
          if (v < 0) piece.insert(piece.begin(), '-');
        } else if (arg.Kind() == TFormatArg::TKind::UInt) {
          piece = std::to_string(arg.AsUInt());
          while (precision > 0 && piece.size() < static_cast<size_t>(precision)) piece.insert(piece.begin(), '0');
        } else {
          FormatError(format.substr(start, i - start));
        }
        break;
      }
      case 'x': {
        unsigned long long v;
        if (arg.Kind() == TFormatArg::TKind::Int) {
          long long s = arg.AsInt();
          // A value that fits an int is shown as 32 bits, so -1 gives "FFFFFFFF" and not sixteen
          // digits; wider values keep all 64 bits.
          v = (s >= std::numeric_limits<int>::min() && s <= std::numeric_limits<int>::max())
                  ? static_cast<unsigned int>(static_cast<int>(s))
                  : static_cast<unsigned long long>(s);
        } else if (arg.Kind() == TFormatArg::TKind::UInt) {
          v = arg.AsUInt();
        } else {
          FormatError(format.substr(start, i - start));
        }
        piece = IntToHex(v, precision > 0 ? precision : 1);
        break;
      }
      case 'e':
      case 'f':
      case 'g':
      case 'n': {
        double v;
        if (arg.Kind() == TFormatArg::TKind::Float) v = arg.AsFloat();
        else if (arg.Kind() == TFormatArg::TKind::Int) v = static_cast<double>(arg.AsInt());
        else if (arg.Kind() == TFormatArg::TKind::UInt) v = static_cast<double>(arg.AsUInt());
        else FormatError(format.substr(start, i - start));
        const auto& fs = FormatSettings();
        if (type == 'e') piece = ScientificFloat(v, precision < 0 ? 15 : precision, fs.DecimalSeparator);
        else if (type == 'g') piece = GeneralFloat(v, precision < 0 ? 15 : precision, fs.DecimalSeparator);
        else piece = FixedFloat(v, precision < 0 ? 2 : precision, fs.DecimalSeparator, fs.ThousandSeparator, type == 'n');
        break;
      }
      case 's': {
        if (arg.Kind() != TFormatArg::TKind::Text) FormatError(format.substr(start, i - start));
        std::string_view t = arg.AsText();
        // For text the precision is a maximum length in bytes: "%.3s" cuts "abcdef" to "abc".
        if (precision >= 0 && t.size() > static_cast<size_t>(precision)) t = t.substr(0, precision);
        piece.assign(t);
        break;
      }
      default:
        FormatError(format.substr(start, i - start));
    }
    // Width is a minimum: shorter pieces are filled with blanks, on the right after a minus sign
    // and otherwise on the left, and longer ones are never cut.
    if (width > 0 && piece.size() < static_cast<size_t>(width)) {
      if (left) piece.append(width - piece.size(), ' ');
      else piece.insert(0, width - piece.size(), ' ');
    }
    out += piece;
  }
  return out;
}

TFormatSettings TFormatSettings::Invariant() { return TFormatSettings{}; }

TFormatSettings& FormatSettings() {
  // Built on the first call, which C++ makes safe between threads, and so also usable while other
  // static objects are being set up. Changes made through the returned reference reach every later
  // conversion that reads the settings.
  static TFormatSettings settings;
  return settings;
}

std::string IntToStr(long long value) { return std::to_string(value); }
std::string UIntToStr(unsigned long long value) { return std::to_string(value); }

std::string IntToHex(unsigned long long value, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The loop runs at least once, so zero still yields a digit. With 255 and four digits it makes
  // "FF", which is then filled to "00FF".
  do {
    out.insert(out.begin(), hex[value & 0xF]);
    value >>= 4;
  } while (value);
  while (out.size() < static_cast<size_t>(digits)) out.insert(out.begin(), '0');
  return out;
}

// The sign comes before the base prefix: "-$10" is -16, while "$-10" fails because from_chars
// takes no sign for an unsigned type. On failure value is left as it was.
bool TryStrToInt64(std::string_view s, long long& value) {
  s = TrimBlanks(s);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s[0] == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Catches blank text as well as a sign or prefix with no digits after it, such as "-" or "$".
  if (s.empty()) return false;
  unsigned long long magnitude = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  // Both checks are needed: the error code reports missing digits and overflow, the end pointer
  // reports left-over characters as in "12a".
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  if (base == 16) {
    value = static_cast<long long>(magnitude); // hexadecimal text may set the sign bit, as Val does
    if (negative) value = -value;
    return true;
  }
  if (negative) {
    // The negative range reaches one further than the positive, so -9223372036854775808 is
    // accepted and the same digits without the sign are not.
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1) return false;
    value = static_cast<long long>(0 - magnitude);
  } else {
    if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) return false;
    value = static_cast<long long>(magnitude);
  }
  return true;
}

bool TryStrToInt(std::string_view s, int& value) {
  long long v;
  if (!TryStrToInt64(s, v)) return false;
  std::string_view t = TrimBlanks(s);
  // The text has parsed by now, so a "$" or "0x" found in it can only be the prefix.
  bool hex = t.find('$') != std::string_view::npos || t.find("0x") != std::string_view::npos || t.find("0X") != std::string_view::npos;
  // Hexadecimal text up to 32 bits is taken as the bit pattern of an int, so "$FFFFFFFF" gives -1,
  // while the decimal 4294967295 fails the range check that follows.
  if (hex && v >= 0 && v <= 0xFFFFFFFFLL) v = static_cast<int>(static_cast<unsigned int>(v));
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

long long StrToInt64(std::string_view s) {
  long long v;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

// The default also stands in for numbers beyond int: "3000000000" gives def here but is read in
// full by StrToInt64Def.
int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

long long StrToInt64Def(std::string_view s, long long def) {
  long long v;
  return TryStrToInt64(s, v) ? v : def;
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings()); }
// Fifteen digits hide binary rounding noise, so 0.1 + 0.2 shows as "0.3". The price is that the
// text may not read back as exactly the same double.
std::string FloatToStr(double value, const TFormatSettings& fs) { return GeneralFloat(value, 15, fs.DecimalSeparator); }

std::string FloatToStrFixed(double value, int digits, const TFormatSettings& fs) {
  return FixedFloat(value, digits, fs.DecimalSeparator, fs.ThousandSeparator, false);
}

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  s = TrimBlanks(s);
  if (s.empty()) return false;
  std::string text(s);
  for (auto& c : text) {
    // With a comma as the separator "1,5" is read as 1.5 and "1.5" is refused, so that a point is
    // not taken for a decimal sign. Thousand separators are not accepted: with the defaults
    // "1,234" fails at the comma.
    if (c == fs.DecimalSeparator) c = '.';
    else if (c == '.' && fs.DecimalSeparator != '.') return false;
  }
  const char* first = text.data();
  if (*first == '+') ++first;
  if (*first == '\0') return false;
  auto res = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  // from_chars also reads "inf" and "nan" as numbers; this turns them down, though value has been
  // written by then.
  return std::isfinite(value);
}

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs) {
  double v;
  return TryStrToFloat(s, v, fs) ? v : def;
}

std::string BoolToStr(bool value) { return value ? "True" : "False"; }

bool TryStrToBool(std::string_view s, bool& value) {
  std::string_view t = TrimBlanks(s);
  auto same = [&](std::string_view w) {
    if (t.size() != w.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(t[i])) != std::tolower(static_cast<unsigned char>(w[i]))) return false;
    return true;
  };
  if (same("true")) {
    value = true;
    return true;
  }
  if (same("false")) {
    value = false;
    return true;
  }
  double d;
  // Numbers are read with the invariant settings, so "0.5" counts as true whatever decimal
  // separator the user's format has.
  if (TryStrToFloat(t, d, TFormatSettings::Invariant())) {
    value = d != 0;
    return true;
  }
  return false;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return v;
}

// nearbyint follows the current rounding mode, by default ties to even: 2.5 gives 2 and 3.5 gives
// 4. The value must be finite and fit a long long, as the conversion is undefined otherwise.
long long Round(double value) { return static_cast<long long>(std::nearbyint(value)); }

std::string SysErrorMessage(int code) {
  char buf[256];
  // This form of strerror_r returns the text and may leave buf unused, so the returned pointer is
  // what counts.
  const char* text = strerror_r(code, buf, sizeof buf);
  return text ? std::string(text) : std::string();
}

void RaiseLastOSError(int code) {
  // TFormatArg keeps only a view of the message text; the temporary string lives until the whole
  // expression ends, after Format has copied it.
  throw EOSError(Format("System Error.  Code: %d.\n%s", {code, SysErrorMessage(code)}));
}

} // namespace Orvel
