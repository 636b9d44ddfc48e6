#pragma once
// Variant: the one dynamically typed value of the engine (variables, script values, property
// values). It keeps the type codes the stored formats and scripts see (VarType) and converts
// between kinds by the platform's rules: booleans read as -1/0, text converts through the
// process format settings, Null refuses to become anything but itself.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.DateUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Interface.h"
#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"

namespace Orvel {

class TVariantArray;

using TVarType = uint16_t;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varString = 0x0100;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
// A reference to another variant (automation by-reference arguments): the callee may write it.
constexpr TVarType varByRef = 0x4000;
// An array of variants (the scripts' arrays): the type code scripts see as 8204.
constexpr TVarType varVariantArray = varArray | varVariant;

ORVEL_DECLARE_EXCEPTION(EVariantError, Exception);
ORVEL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);

// Currency: a fixed-point number with four decimals, kept as the scaled 64-bit integer.
struct TCurrency {
  int64_t Scaled = 0;
  static TCurrency FromDouble(double v);
  double ToDouble() const { return static_cast<double>(Scaled) / 10000.0; }
  friend bool operator==(TCurrency a, TCurrency b) { return a.Scaled == b.Scaled; }
};
std::string CurrToStr(TCurrency c, const TFormatSettings& fs = FormatSettings());

class Variant {
public:
  Variant() = default;
  Variant(bool v) : FType(varBoolean), FInt(v ? -1 : 0) {}
  Variant(int v) : FType(varInteger), FInt(v) {}
  Variant(long v) : FType(varInt64), FInt(v) {}
  Variant(long long v) : FType(varInt64), FInt(v) {}
  Variant(unsigned v) : FType(varLongWord), FInt(v) {}
  Variant(unsigned long v) : FType(varUInt64), FInt(static_cast<int64_t>(v)) {}
  Variant(unsigned long long v) : FType(varUInt64), FInt(static_cast<int64_t>(v)) {}
  Variant(double v) : FType(varDouble), FDouble(v) {}
  Variant(float v) : FType(varSingle), FDouble(v) {}
  Variant(TCurrency v) : FType(varCurrency), FInt(v.Scaled) {}
  Variant(const char* v) : FType(varUString), FText(v ? v : "") {}
  Variant(std::string v) : FType(varUString), FText(std::move(v)) {}
  Variant(std::string_view v) : FType(varUString), FText(v) {}
  // A dispatch (automation) or unknown interface reference.
  Variant(std::shared_ptr<IInterface> intf, bool dispatch = true);

  static Variant Null() { Variant v; v.FType = varNull; return v; }
  static Variant Empty() { return Variant(); }
  static Variant FromDate(TDateTime dt) { Variant v; v.FType = varDate; v.FDouble = dt; return v; }
  // An integer value with an explicit integer type code (varSmallint, varByte, …).
  static Variant FromInteger(int64_t value, TVarType type);
  static Variant Error(int32_t code) { Variant v; v.FType = varError; v.FInt = code; return v; }
  // An array value sharing `data`: copies of the variant share it too (a script copies it
  // itself where its arrays are values).
  static Variant FromArray(std::shared_ptr<TVariantArray> data);
  // A by-reference variant pointing at `target`, which must outlive it (type varByRef|varVariant).
  static Variant ByRef(Variant& target) {
    Variant v;
    v.FType = varByRef | varVariant;
    v.FInt = reinterpret_cast<intptr_t>(&target);
    return v;
  }
  bool IsByRef() const { return (FType & varByRef) != 0; }
  Variant* RefTarget() const { return IsByRef() ? reinterpret_cast<Variant*>(static_cast<intptr_t>(FInt)) : nullptr; }
  // The variant a by-reference variant points at, or this one.
  const Variant& Deref() const { return IsByRef() ? *RefTarget() : *this; }

  TVarType VarType() const { return FType; }
  bool IsEmpty() const { return FType == varEmpty; }
  bool IsNull() const { return FType == varNull; }
  bool IsEmptyOrNull() const { return FType == varEmpty || FType == varNull; }
  bool IsNumeric() const;   // integer kinds, floating kinds and currency
  bool IsOrdinal() const;   // integer kinds and boolean
  bool IsFloat() const;     // single, double, currency
  bool IsString() const { return FType == varUString || FType == varString || FType == varOleStr; }
  bool IsBoolean() const { return FType == varBoolean; }
  bool IsInterface() const { return FType == varDispatch || FType == varUnknown; }
  bool IsArray() const { return FType == varVariantArray; }
  // The array behind an array value, else null.
  TVariantArray* ArrayData() const;

  // The value of a variant of an integer kind (varSmallint, varInteger, varInt64, varByte …) as it
  // is stored, without the general conversion: for interpreters' integer paths, which have
  // checked the kind already.
  int64_t IntegerKindValue() const { return FInt; }

  // Strict conversions: raise EVariantTypeCastError "Could not convert variant of type (%s) into type (%s)".
  std::string AsString() const;
  int64_t AsInt64() const;
  int AsInteger() const;
  double AsDouble() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;
  TCurrency AsCurrency() const;
  std::shared_ptr<IInterface> AsInterface() const { return FIntf; }
  // The text of a text variant where it is kept, without a copy (for what only reads its size or
  // bytes); null for any other kind.
  const std::string* StoredText() const { return IsString() ? &FText : nullptr; }

  // The platform's equality of variants: numbers by value, texts exactly, a text against a
  // number as a number; Empty equals Empty; Null equals only Null.
  bool Equals(const Variant& other) const;
  friend bool operator==(const Variant& a, const Variant& b) { return a.Equals(b); }

private:
  [[noreturn]] void CastError(TVarType target) const;

  TVarType FType = varEmpty;
  int64_t FInt = 0;
  double FDouble = 0;
  std::string FText;
  std::shared_ptr<IInterface> FIntf;
};

// The data of an array value: dimensions with lower bound 0, elements in column order (the
// first index runs fastest, so growing the last dimension keeps every element in place).
class TVariantArray final : public IInterface {
public:
  std::vector<int32_t> UpperBounds; // one per dimension; -1 for an empty dimension
  std::vector<Variant> Items;
  bool Fixed = false;               // declared with its bounds: cannot be resized
  int Locks = 0;                    // held while a loop walks it: cannot be resized
};

// The platform's type names of variant codes, as conversion errors show them ("UnicodeString").
std::string VarTypeAsText(TVarType type);
// Text of a variant; Empty and Null give an empty text.
std::string VarToStr(const Variant& v);
std::string VarToStrDef(const Variant& v, const std::string& def);
bool VarIsNull(const Variant& v);
bool VarIsEmpty(const Variant& v);
bool VarIsStr(const Variant& v);
bool VarIsNumeric(const Variant& v);
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
// The same value converted to another type code (VarAsType).
Variant VarAsType(const Variant& v, TVarType type);

} // namespace Orvel
