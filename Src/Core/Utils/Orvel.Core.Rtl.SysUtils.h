#pragma once
// The run-time vocabulary every unit of the engine shares: the exception root, Delphi-style
// Format, number conversions that never depend on the C locale, and the process-wide format
// settings that conversions "in the user's format" go through.
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Orvel {

// Root of every exception the engine raises; carries the message text.
class Exception : public std::exception {
public:
  Exception() = default;
  explicit Exception(std::string message) : FMessage(std::move(message)) {}
  ~Exception() override;
  const char* what() const noexcept override { return FMessage.c_str(); }
  const std::string& Message() const noexcept { return FMessage; }
  void SetMessage(std::string message) { FMessage = std::move(message); }
  // The class name of the exception as scripts and logs show it ("EIoCException").
  virtual const char* ClassName() const noexcept { return "Exception"; }
  // The help topic of the error, reported to scripts with it (0 when none).
  int HelpContext() const noexcept { return FHelpContext; }
  void SetHelpContext(int value) noexcept { FHelpContext = value; }

private:
  std::string FMessage;
  int FHelpContext = 0;
};

// Declares a specific exception class: inherits the base's constructors and reports its own name.
// Pair it with ORVEL_DEFINE_EXCEPTION in the unit's source so the class has one key function.
#define ORVEL_DECLARE_EXCEPTION(Name, Base)                                        \
  class Name : public Base {                                                       \
  public:                                                                          \
    using Base::Base;                                                              \
    ~Name() override;                                                              \
    const char* ClassName() const noexcept override { return #Name; }              \
  }
#define ORVEL_DEFINE_EXCEPTION(Name) Name::~Name() = default

ORVEL_DECLARE_EXCEPTION(EConvertError, Exception);
ORVEL_DECLARE_EXCEPTION(EArgumentException, Exception);
ORVEL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
ORVEL_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);
ORVEL_DECLARE_EXCEPTION(ENotImplemented, Exception);
ORVEL_DECLARE_EXCEPTION(EListError, Exception);
ORVEL_DECLARE_EXCEPTION(EStringListError, EListError);
ORVEL_DECLARE_EXCEPTION(EOSError, Exception);
ORVEL_DECLARE_EXCEPTION(EAssertionFailed, Exception);
ORVEL_DECLARE_EXCEPTION(ERangeError, Exception);

// Stops with an assertion message that names the source unit.
[[noreturn]] void AssertionFailed(std::string_view message, std::string_view unit, int line);
#define ORVEL_ASSERT(cond, message)                                                \
  do {                                                                             \
    if (!(cond)) ::Orvel::AssertionFailed((message), __FILE__, __LINE__);          \
  } while (0)

// One argument of Format: integers, floating point numbers, characters and texts.
class TFormatArg {
public:
  enum class TKind { Int, UInt, Float, Text, Bool };
  TFormatArg(int v) : FKind(TKind::Int), FInt(v) {}
  TFormatArg(long v) : FKind(TKind::Int), FInt(v) {}
  TFormatArg(long long v) : FKind(TKind::Int), FInt(v) {}
  TFormatArg(unsigned v) : FKind(TKind::UInt), FUInt(v) {}
  TFormatArg(unsigned long v) : FKind(TKind::UInt), FUInt(v) {}
  TFormatArg(unsigned long long v) : FKind(TKind::UInt), FUInt(v) {}
  TFormatArg(double v) : FKind(TKind::Float), FFloat(v) {}
  TFormatArg(bool v) : FKind(TKind::Bool), FInt(v ? 1 : 0) {}
  TFormatArg(char c) : FKind(TKind::Text), FText(&FChar, 1), FChar(c) {}
  TFormatArg(const char* s) : FKind(TKind::Text), FText(s ? s : "") {}
  TFormatArg(std::string_view s) : FKind(TKind::Text), FText(s) {}
  TFormatArg(const std::string& s) : FKind(TKind::Text), FText(s) {}
  TFormatArg(const TFormatArg& o) : FKind(o.FKind), FInt(o.FInt), FUInt(o.FUInt), FFloat(o.FFloat), FText(o.FText), FChar(o.FChar) {
    if (FKind == TKind::Text && o.FText.data() == &o.FChar) FText = std::string_view(&FChar, 1);
  }
  TFormatArg& operator=(const TFormatArg&) = delete;

  TKind Kind() const { return FKind; }
  long long AsInt() const { return FInt; }
  unsigned long long AsUInt() const { return FUInt; }
  double AsFloat() const { return FFloat; }
  std::string_view AsText() const { return FText; }

private:
  TKind FKind;
  long long FInt = 0;
  unsigned long long FUInt = 0;
  double FFloat = 0;
  std::string_view FText;
  char FChar = 0;
};

// Delphi's Format: %[index:][-][width][.precision]type with the types d u x e f g n s and %%.
// A mismatch between a placeholder and its argument raises EConvertError
// "Format '%s' invalid or incompatible with argument".
std::string Format(std::string_view format, std::initializer_list<TFormatArg> args);

// Format settings: one process-wide object with the en-US defaults; every conversion that
// happens "in the user's format" reads it.
struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "M/d/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "h:mm AM/PM";
  std::string LongTimeFormat = "h:mm:ss AM/PM";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::string ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::string LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};
  std::string ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  int TwoDigitYearCenturyWindow = 50;

  // A copy of the en-US defaults, untouched by what the host changed.
  static TFormatSettings Invariant();
};
// The process-wide settings. The host changes them at start-up, before threads run.
TFormatSettings& FormatSettings();

// Integers.
std::string IntToStr(long long value);
std::string UIntToStr(unsigned long long value);
// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(unsigned long long value, int digits);
// Delphi's Val rules: surrounding blanks, an optional sign, decimal digits or "$"/"0x" hexadecimal.
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, long long& value);
int StrToInt(std::string_view s);            // EConvertError "'%s' is not a valid integer value"
long long StrToInt64(std::string_view s);
int StrToIntDef(std::string_view s, int def);
long long StrToInt64Def(std::string_view s, long long def);

// Floating point numbers: general format with 15 significant digits ("0.1", "1E20", "1.5E-5").
std::string FloatToStr(double value);
std::string FloatToStr(double value, const TFormatSettings& fs);
// Fixed notation with `digits` decimals (rounded half away from zero as the display does).
std::string FloatToStrFixed(double value, int digits, const TFormatSettings& fs = FormatSettings());
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs = FormatSettings());
double StrToFloat(std::string_view s, const TFormatSettings& fs = FormatSettings()); // "'%s' is not a valid floating point value"
double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs = FormatSettings());

// Booleans as the platform writes and reads them: "True"/"False"; reading also takes numbers
// (zero is false) and the texts in any case.
std::string BoolToStr(bool value);
bool TryStrToBool(std::string_view s, bool& value);
bool StrToBool(std::string_view s); // EConvertError "'%s' is not a valid boolean value"

// Delphi's banker's Round of a double to the nearest integer.
long long Round(double value);

// A system error text for errno-style codes, "System Error.  Code: %d.\n%s" as Windows shows it.
std::string SysErrorMessage(int code);
[[noreturn]] void RaiseLastOSError(int code);

} // namespace Orvel
