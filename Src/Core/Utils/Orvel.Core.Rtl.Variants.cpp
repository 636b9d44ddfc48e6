#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

#include <cmath>
#include <limits>

#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

IInterface::~IInterface() = default;
ORVEL_DEFINE_EXCEPTION(EVariantError);
ORVEL_DEFINE_EXCEPTION(EVariantTypeCastError);

TCurrency TCurrency::FromDouble(double v) {
  TCurrency c;
  c.Scaled = static_cast<int64_t>(std::nearbyint(v * 10000.0));
  return c;
}

std::string CurrToStr(TCurrency c, const TFormatSettings& fs) {
  int64_t whole = c.Scaled / 10000;
  int64_t frac = c.Scaled % 10000;
  std::string out(c.Scaled < 0 ? 1 : 0, '-');
  if (c.Scaled < 0) {
    whole = -whole;
    frac = -frac;
  }
  out += std::to_string(whole);
  if (frac) {
    std::string f = std::to_string(frac);
    if (f.size() < 4) f = std::string(4 - f.size(), '0') + f;
    while (!f.empty() && f.back() == '0') f.pop_back();
    out += fs.DecimalSeparator;
    out += f;
  }
  return out;
}

Variant::Variant(std::shared_ptr<IInterface> intf, bool dispatch)
    : FType(dispatch ? varDispatch : varUnknown), FIntf(std::move(intf)) {}

Variant Variant::FromArray(std::shared_ptr<TVariantArray> data) {
  Variant v;
  v.FType = varVariantArray;
  v.FIntf = std::move(data);
  return v;
}

// Only FromArray makes the type code, always over a TVariantArray, whose base is not virtual.
TVariantArray* Variant::ArrayData() const {
  return FType == varVariantArray ? static_cast<TVariantArray*>(FIntf.get()) : nullptr;
}

Variant Variant::FromInteger(int64_t value, TVarType type) {
  Variant v;
  v.FType = type;
  v.FInt = value;
  return v;
}

namespace {
bool IsIntegerType(TVarType t) {
  switch (t) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64:
    case varError:
      return true;
    default:
      return false;
  }
}
} // namespace

bool Variant::IsNumeric() const { return IsIntegerType(FType) || IsFloat(); }
bool Variant::IsOrdinal() const { return IsIntegerType(FType) || FType == varBoolean; }
bool Variant::IsFloat() const { return FType == varSingle || FType == varDouble || FType == varCurrency; }

std::string VarTypeAsText(TVarType type) {
  switch (type & varTypeMask) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "Smallint";
    case varInteger: return "Integer";
    case varSingle: return "Single";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varOleStr: return "OleStr";
    case varDispatch: return "Dispatch";
    case varError: return "Error";
    case varBoolean: return "Boolean";
    case varVariant: return "Variant";
    case varUnknown: return "Unknown";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varLongWord: return "Cardinal";
    case varInt64: return "Int64";
    case varUInt64: return "UInt64";
    case varString: return "String";
    case varUString: return "UnicodeString";
    default: return "Unknown";
  }
}

void Variant::CastError(TVarType target) const {
  throw EVariantTypeCastError(
      Format("Could not convert variant of type (%s) into type (%s)", {VarTypeAsText(FType), VarTypeAsText(target)}));
}

std::string Variant::AsString() const {
  switch (FType) {
    case varEmpty: return {};
    case varBoolean: return FInt ? "True" : "False";
    case varSingle:
    case varDouble: return FloatToStr(FDouble);
    case varCurrency: return CurrToStr(TCurrency{FInt});
    case varDate: return DateTimeToStr(FDouble);
    case varUInt64: return std::to_string(static_cast<uint64_t>(FInt));
    case varUString:
    case varString:
    case varOleStr: return FText;
    default:
      if (IsIntegerType(FType)) return std::to_string(FInt);
      CastError(varUString);
  }
}

int64_t Variant::AsInt64() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FInt;
    case varSingle:
    case varDouble:
    case varDate: {
      if (!std::isfinite(FDouble) || std::fabs(FDouble) > 9.2e18) CastError(varInt64);
      return Round(FDouble);
    }
    case varCurrency: return Round(static_cast<double>(FInt) / 10000.0);
    case varUString:
    case varString:
    case varOleStr: {
      long long v;
      if (TryStrToInt64(FText, v)) return v;
      double d;
      if (TryStrToFloat(FText, d) && std::fabs(d) < 9.2e18) return Round(d);
      bool b;
      if (TryStrToBool(FText, b)) return b ? -1 : 0;
      CastError(varInt64);
    }
    default:
      if (IsIntegerType(FType)) return FInt;
      CastError(varInt64);
  }
}

int Variant::AsInteger() const {
  int64_t v = AsInt64();
  if (FType == varUInt64 || FType == varLongWord) return static_cast<int>(v);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) CastError(varInteger);
  return static_cast<int>(v);
}

double Variant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return static_cast<double>(FInt);
    case varSingle:
    case varDouble:
    case varDate: return FDouble;
    case varCurrency: return static_cast<double>(FInt) / 10000.0;
    case varUInt64: return static_cast<double>(static_cast<uint64_t>(FInt));
    case varUString:
    case varString:
    case varOleStr: {
      double d;
      if (TryStrToFloat(FText, d)) return d;
      long long v;
      if (TryStrToInt64(FText, v)) return static_cast<double>(v);
      bool b;
      if (TryStrToBool(FText, b)) return b ? -1 : 0;
      CastError(varDouble);
    }
    default:
      if (IsIntegerType(FType)) return static_cast<double>(FInt);
      CastError(varDouble);
  }
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FInt != 0;
    case varSingle:
    case varDouble:
    case varDate: return FDouble != 0;
    case varCurrency: return FInt != 0;
    case varUString:
    case varString:
    case varOleStr: {
      bool b;
      if (TryStrToBool(FText, b)) return b;
      CastError(varBoolean);
    }
    default:
      if (IsIntegerType(FType)) return FInt != 0;
      CastError(varBoolean);
  }
}

TDateTime Variant::AsDateTime() const {
  if (FType == varDate) return FDouble;
  if (IsString()) CastError(varDate); // text dates are parsed by the date utilities, not here
  if (FType == varNull || IsInterface()) CastError(varDate);
  return AsDouble();
}

TCurrency Variant::AsCurrency() const {
  if (FType == varCurrency) return TCurrency{FInt};
  return TCurrency::FromDouble(AsDouble());
}

bool Variant::Equals(const Variant& o) const {
  if (FType == varNull || o.FType == varNull) return FType == o.FType;
  if (FType == varEmpty || o.FType == varEmpty) {
    if (FType == o.FType) return true;
    const Variant& other = FType == varEmpty ? o : *this;
    if (other.IsString()) return other.FText.empty();
    if (other.IsNumeric() || other.IsBoolean()) return other.AsDouble() == 0;
    return false;
  }
  if (IsString() && o.IsString()) return FText == o.FText;
  if (IsInterface() || o.IsInterface()) return IsInterface() && o.IsInterface() && FIntf == o.FIntf;
  if (IsOrdinal() && o.IsOrdinal()) return FInt == o.FInt;
  try {
    return AsDouble() == o.AsDouble();
  } catch (const EVariantError&) {
    return false;
  }
}

std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
std::string VarToStrDef(const Variant& v, const std::string& def) { return v.IsNull() ? def : v.AsString(); }
bool VarIsNull(const Variant& v) { return v.IsNull(); }
bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
bool VarIsStr(const Variant& v) { return v.IsString(); }
bool VarIsNumeric(const Variant& v) { return v.IsNumeric(); }
bool VarIsOrdinal(const Variant& v) { return v.IsOrdinal(); }
bool VarIsFloat(const Variant& v) { return v.IsFloat(); }

Variant VarAsType(const Variant& v, TVarType type) {
  switch (type) {
    case varEmpty: return Variant();
    case varNull: return Variant::Null();
    case varBoolean: return Variant(v.AsBoolean());
    case varSingle: return Variant(static_cast<float>(v.AsDouble()));
    case varDouble: return Variant(v.AsDouble());
    case varCurrency: return Variant(v.AsCurrency());
    case varDate: return Variant::FromDate(v.AsDateTime());
    case varString:
    case varOleStr:
    case varUString: return Variant(v.AsString());
    case varInteger: return Variant(v.AsInteger());
    case varSmallint:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return Variant::FromInteger(v.AsInt64(), type);
    default:
      throw EVariantTypeCastError(Format("Could not convert variant of type (%s) into type (%s)",
                                         {VarTypeAsText(v.VarType()), VarTypeAsText(type)}));
  }
}

} // namespace Orvel
