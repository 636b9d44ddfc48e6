/*
 * Supplies the members of number, text, date-time and function-result descriptors, and turns a
 * Variant into the matching descriptor. Most functions are made by Fn, which joins a receiver with
 * a lambda that runs when the result is read. TextMember serves both plain text and function
 * results, so text calls can be chained. The static TryGetValue methods go the other way: they
 * unpack a descriptor, and store a default and return false when its kind does not fit.
 */
#include "Core/Kennet/Orvel.Kennet.Descriptor.Values.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

INumericDescriptor::~INumericDescriptor() = default;
IIntegerDescriptor::~IIntegerDescriptor() = default;
ITextDescriptor::~ITextDescriptor() = default;
IBooleanDescriptor::~IBooleanDescriptor() = default;
IDateTimeDescriptor::~IDateTimeDescriptor() = default;

namespace {

TDescriptorPtr Fn(const TDescriptorPtr& receiver, const char* type, TDescriptorFunc f) {
  return std::make_shared<TFunctionDescriptor>(receiver, type, std::move(f));
}

int ClampToInt(double v) {
  // Limits come first because converting a double outside int's range is undefined: 3e9 becomes
  // 2147483647.
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Text functions shared by text descriptors and function results; `keepNonText` makes a
// receiver whose value is not text pass through unchanged.
bool TextMember(const TDescriptorPtr& self, std::string_view name, bool keepNonText, TDescriptorPtr& d) {
  // No text in the result tells the caller to return passThrough unchanged. The flag is captured
  // by value because this lambda is copied into functions that run after TextMember has returned.
  auto textOf = [keepNonText](const TDescriptorPtr& r, Variant& passThrough) -> std::optional<std::string> {
    Variant v = r->GetValue();
    if (keepNonText && !v.IsString()) {
      passThrough = v;
      return std::nullopt;
    }
    return DescriptorValueText(v);
  };
  auto unary = [&](auto op) {
    // The inner lambda copies textOf and op for the same reason; only the outer one, used up
    // during this call, may capture by reference.
    return Fn(self, "string", [textOf, op](const TDescriptorPtr& r, const std::vector<std::string>&) -> Variant {
      Variant pass;
      auto t = textOf(r, pass);
      if (!t) return pass;
      return Variant(op(*t));
    });
  };
  if (SameText(name, "ToUpper")) d = unary([](const std::string& s) { return UpperCase(s); });
  else if (SameText(name, "ToLower")) d = unary([](const std::string& s) { return LowerCase(s); });
  else if (SameText(name, "Trim")) d = unary([](const std::string& s) { return Trim(s); });
  else if (SameText(name, "TrimLeft")) d = unary([](const std::string& s) { return TrimLeft(s); });
  else if (SameText(name, "TrimRight")) d = unary([](const std::string& s) { return TrimRight(s); });
  else if (SameText(name, "SubString")) {
    d = Fn(self, "string", [textOf](const TDescriptorPtr& r, const std::vector<std::string>& args) -> Variant {
      Variant pass;
      auto t = textOf(r, pass);
      if (!t) return pass;
      // With fewer than two arguments the whole text comes back. TFunctionDescriptor relies on
      // this when it tests the result's type before the arguments are set.
      if (t->empty() || args.size() < 2) return Variant(*t);
      long long start, length;
      // Positions count from 1, and an unreadable or smaller start is raised to 1. SubString(2,3)
      // on 'abcdef' gives 'bcd'.
      if (!TryStrToInt64(args[0], start) || start < 1) start = 1;
      // An unreadable length counts as 0, and so gives empty text.
      if (!TryStrToInt64(args[1], length)) length = 0;
      if (length <= 0) return Variant(std::string());
      return Variant(Utf16Copy(*t, start, length));
    });
  } else if (SameText(name, "Dummy")) {
    // Appends the first argument to text that is not empty: 'ab' with 'c' gives 'abc', while empty
    // text stays empty. The GetMemberNames lists here do not mention this member.
    d = Fn(self, "string", [textOf](const TDescriptorPtr& r, const std::vector<std::string>& args) -> Variant {
      Variant pass;
      auto t = textOf(r, pass);
      if (!t) return pass;
      if (!t->empty() && !args.empty() && !args[0].empty()) return Variant(*t + args[0]);
      return Variant(*t);
    });
  } else {
    return false;
  }
  return true;
}

// The length of a function's result, taken when it is read: the function gets its arguments
// only after the whole reference is parsed ('%S.SubString(2,3).Length%').
class TResultLengthDescriptor : public TNumericDescriptor {
public:
  explicit TResultLengthDescriptor(TDescriptorPtr function) : TNumericDescriptor(0), FFunction(std::move(function)) {}
  // Goes through NumericValue so that both ways of reading give the current length, not the 0
  // handed to the base class.
  Variant GetValue() override { return Variant(NumericValue()); }
  double NumericValue() const override {
    return static_cast<double>(Utf16Length(DescriptorValueText(FFunction->GetValue())));
  }

private:
  TDescriptorPtr FFunction;
};

} // namespace

// ---- Float -------------------------------------------------------------------------------------

bool TNumericDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  auto self = Self();
  // TryGetValue stores 0 when the receiver is not numeric, so v is set on every path.
  auto num = [](const TDescriptorPtr& r) {
    double v;
    TNumericDescriptor::TryGetValue(r, v);
    return v;
  };
  if (SameText(name, "Round"))
    d = Fn(self, "integer", [num](const TDescriptorPtr& r, const std::vector<std::string>&) {
      // In the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2 and
      // 3.5 gives 4.
      return Variant(static_cast<long long>(std::nearbyint(num(r))));
    });
  else if (SameText(name, "Floor"))
    d = Fn(self, "integer", [num](const TDescriptorPtr& r, const std::vector<std::string>&) {
      // Floor goes towards minus infinity, so -1.5 gives -2, while Ceil below gives -1.
      return Variant(ClampToInt(std::floor(num(r))));
    });
  else if (SameText(name, "Ceil"))
    d = Fn(self, "integer", [num](const TDescriptorPtr& r, const std::vector<std::string>&) {
      return Variant(ClampToInt(std::ceil(num(r))));
    });
  else {
    d.reset();
    return false;
  }
  return true;
}

bool TNumericDescriptor::TryGetValue(const TDescriptorPtr& d, double& value) {
  if (auto n = std::dynamic_pointer_cast<INumericDescriptor>(d)) {
    value = n->NumericValue();
    return true;
  }
  value = 0;
  return false;
}

bool TIntegerDescriptor::TryGetValue(const TDescriptorPtr& d, int64_t& value) {
  if (auto n = std::dynamic_pointer_cast<IIntegerDescriptor>(d)) {
    value = n->IntegerValue();
    return true;
  }
  value = 0;
  return false;
}

// ---- Text --------------------------------------------------------------------------------------

std::vector<std::string> TTextDescriptor::GetMemberNames() const {
  return {"Length", "ToUpper", "ToLower", "Trim", "TrimLeft", "TrimRight", "SubString", "Contains"};
}

bool TTextDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  auto self = Self();
  if (SameText(name, "Length")) {
    // Length is fixed at lookup, whereas the functions below read the receiver when they run.
    d = std::make_shared<TIntegerDescriptor>(static_cast<int64_t>(Utf16Length(FValue)));
    return true;
  }
  if (SameText(name, "Contains")) {
    d = Fn(self, "boolean", [](const TDescriptorPtr& r, const std::vector<std::string>& args) {
      // A wrong number of arguments or an empty search text answers false instead of raising. The
      // search is case-sensitive: 'Abc' contains 'b' but not 'B'.
      if (args.size() != 1 || args[0].empty()) return Variant(false);
      return Variant(DescriptorValueText(r->GetValue()).find(args[0]) != std::string::npos);
    });
    return true;
  }
  if (TextMember(self, name, false, d)) return true;
  d.reset();
  return false;
}

bool TTextDescriptor::TryGetValue(const TDescriptorPtr& d, std::string& value) {
  if (auto t = std::dynamic_pointer_cast<ITextDescriptor>(d)) {
    value = t->TextValue();
    return true;
  }
  value.clear();
  return false;
}

bool TBooleanDescriptor::TryGetValue(const TDescriptorPtr& d, bool& value) {
  if (auto b = std::dynamic_pointer_cast<IBooleanDescriptor>(d)) {
    value = b->BoolValue();
    return true;
  }
  value = false;
  return false;
}

// ---- Function results --------------------------------------------------------------------------

std::vector<std::string> TFunctionDescriptor::GetMemberNames() const {
  return {"Length", "ToUpper", "ToLower", "Trim", "TrimLeft", "TrimRight", "SubString"};
}

bool TFunctionDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  d.reset();
  // Runs the function during the lookup, with whatever arguments it has so far, just to learn
  // whether its result is text.
  Variant v = GetValue();
  if (!v.IsString()) return false; // members only while the value is text
  if (SameText(name, "Length")) {
    // Deferred because the value just read may predate the arguments: for 'abcdef',
    // SubString(2,3).Length must be 3, not 6.
    d = std::make_shared<TResultLengthDescriptor>(Self());
    return true;
  }
  // The value is read again later and may not be text by then; passing true lets it through
  // unconverted.
  return TextMember(Self(), name, true, d);
}

// ---- Date-time ---------------------------------------------------------------------------------

bool TDateTimeDescriptor::TryGetMember(std::string_view name, TDescriptorPtr& d) {
  int y, mo, day, h, mi, s, ms;
  DecodeDateTime(FValue, y, mo, day, h, mi, s, ms);
  // Stores the part and returns true, so each match below sets the result and leaves in one
  // statement.
  auto number = [&](int v) {
    d = std::make_shared<TNumericDescriptor>(static_cast<double>(v));
    return true;
  };
  if (SameText(name, "Day")) return number(day);
  if (SameText(name, "Month")) return number(mo);
  if (SameText(name, "Year")) return number(y);
  if (SameText(name, "Hour")) return number(h);
  if (SameText(name, "Minute")) return number(mi);
  if (SameText(name, "Second")) return number(s);
  if (SameText(name, "ToUTC")) {
    // Converted at lookup into another date-time descriptor, so ToUTC.Hour works without a
    // function call.
    d = std::make_shared<TDateTimeDescriptor>(LocalToUTC(FValue));
    return true;
  }
  if (SameText(name, "ToLocal")) {
    d = std::make_shared<TDateTimeDescriptor>(UTCToLocal(FValue));
    return true;
  }
  if (SameText(name, "Format")) {
    // The lambda uses this copy and ignores its receiver, so the date is fixed at lookup and only
    // the format waits for its argument.
    TDateTime value = FValue;
    d = Fn(Self(), "string", [value](const TDescriptorPtr&, const std::vector<std::string>& args) {
      return Variant(args.empty() ? DateTimeToStr(value) : FormatDateTime(args[0], value));
    });
    return true;
  }
  d.reset();
  return false;
}

bool TDateTimeDescriptor::TryGetValue(const TDescriptorPtr& d, TDateTime& value) {
  if (auto t = std::dynamic_pointer_cast<IDateTimeDescriptor>(d)) {
    value = t->DateTimeValue();
    return true;
  }
  // A mismatch leaves 1 January of the year 100 in value, which is a real date, so callers must go
  // by the returned flag.
  value = EncodeDate(100, 1, 1);
  return false;
}

TDescriptorPtr DescriptorOfValue(const Variant& v) {
  switch (v.VarType()) {
    case varBoolean: return std::make_shared<TBooleanDescriptor>(v.AsBoolean());
    case varDate: return std::make_shared<TDateTimeDescriptor>(v.AsDateTime());
    case varSingle:
    case varDouble:
    case varCurrency: return std::make_shared<TNumericDescriptor>(v.AsDouble());
    // Whole numbers of any width become integer descriptors. What remains becomes text, with empty
    // and null values giving empty text.
    default:
      if (v.IsOrdinal()) return std::make_shared<TIntegerDescriptor>(v.AsInt64());
      return std::make_shared<TTextDescriptor>(DescriptorValueText(v));
  }
}

} // namespace Orvel
