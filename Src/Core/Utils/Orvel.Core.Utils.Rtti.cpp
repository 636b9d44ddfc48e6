/*
 * Converts property values to text and back through the accessor functions stored in a TPropInfo.
 * An accessor that is not set means there is nothing to read or write, so the getters give an
 * empty result and the setter leaves the object alone. The overloads that take a name look the
 * property up first and then call the ones that take a TPropInfo, where null stands for a property
 * that was not found. Reading is lenient, and writing treats bad text differently for each kind.
 * Text for floats uses "." outside, while parsing goes through the current format settings, and
 * FloatText bridges the two.
 */
#include "Core/Utils/Orvel.Core.Utils.Rtti.h"

#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

// Kind, Enum and TypeName are copied even when no getter exists, so an Empty value still tells
// what it was read from. Strings only borrows the instance's list, so the value must not be used
// after that list is gone.
TValue TValue::Of(const TObject& instance, const TPropInfo& prop) {
  TValue v;
  v.Kind = prop.Kind;
  v.Enum = prop.Enum;
  v.TypeName = prop.TypeName;
  v.Empty = false;
  // The first getter that is set decides which one field is filled; the others keep their
  // defaults. ValueToString later picks the field by Kind, so a property's getter has to match its
  // Kind.
  if (prop.GetOrd) v.Ord = prop.GetOrd(instance);
  else if (prop.GetFloat) v.Float = prop.GetFloat(instance);
  else if (prop.GetStr) v.Str = prop.GetStr(instance);
  else if (prop.GetVar) v.Var = prop.GetVar(instance);
  else if (prop.GetStrings) v.Strings = prop.GetStrings(instance);
  else if (prop.GetIntf) v.Intf = prop.GetIntf(instance);
  else v.Empty = true;
  return v;
}

namespace {

// Invariant settings keep the text independent of the user's decimal separator.
std::string InvariantFloat(double d) { return FloatToStr(d, TFormatSettings::Invariant()); }

// Gives false for a variant that has no plain text. varArray is a flag bit combined with the
// element type, so it is tested with a mask and not by equality.
bool VariantText(const Variant& v, std::string& text) {
  if (v.IsInterface() || (v.VarType() & varArray)) return false;
  try {
    text = VarToStr(v);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// Covers the ordinal kinds with the same rules as ValueToString, so a change to one belongs in the
// other too. For a character, 65 gives "A"; for a set, 5 means that elements 0 and 2 are present.
// A set without element names gives "[]" whatever its bits are.
std::string OrdinalText(const TPropInfo& prop, int64_t ord) {
  switch (prop.Kind) {
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      std::string s;
      AppendUtf8(s, static_cast<char32_t>(ord));
      return s;
    }
    case TTypeKind::tkEnumeration: return prop.Enum ? prop.Enum->Name(ord) : IntToStr(ord);
    case TTypeKind::tkSet: return prop.Enum ? SetBitsToString(*prop.Enum, static_cast<uint64_t>(ord)) : "[]";
    default: return IntToStr(ord);
  }
}

} // namespace

// Unlike GetPropAsString, this raises for a kind it does not list, and it gives a string list's
// text for a class value. A variant without a text form gives an empty text and does not raise.
std::string TValueUtils::ValueToString(const TValue& value) {
  if (value.Empty) return {};
  switch (value.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: return IntToStr(value.Ord);
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
      std::string s;
      AppendUtf8(s, static_cast<char32_t>(value.Ord));
      return s;
    }
    case TTypeKind::tkEnumeration: return value.Enum ? value.Enum->Name(value.Ord) : IntToStr(value.Ord);
    case TTypeKind::tkFloat: return InvariantFloat(value.Float);
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: return value.Str;
    case TTypeKind::tkSet: return value.Enum ? SetBitsToString(*value.Enum, static_cast<uint64_t>(value.Ord)) : "[]";
    case TTypeKind::tkClass: return value.Strings ? value.Strings->Text() : std::string();
    case TTypeKind::tkVariant: {
      std::string text;
      return VariantText(value.Var, text) ? text : std::string();
    }
    case TTypeKind::tkInterface: return {};
    default: throw Exception("Unable to convert value to string " + value.TypeName);
  }
}

// Accepts null, so the result of FindPropInfo can be passed in directly.
bool IsBoolType(const TPropInfo* prop) {
  return prop && prop->Kind == TTypeKind::tkEnumeration && prop->Enum && prop->Enum->IsBoolean();
}

// A missing getter, an unlisted kind and an exception from the getter all give an empty text, so
// the caller cannot tell them from a value that is really empty.
std::string GetPropAsString(const TObject& instance, const TPropInfo* prop) {
  if (!prop) return {};
  try {
    switch (prop->Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkInt64:
      case TTypeKind::tkChar:
      case TTypeKind::tkWChar:
      case TTypeKind::tkEnumeration:
      case TTypeKind::tkSet:
        return prop->GetOrd ? OrdinalText(*prop, prop->GetOrd(instance)) : std::string();
      case TTypeKind::tkFloat: return prop->GetFloat ? InvariantFloat(prop->GetFloat(instance)) : std::string();
      case TTypeKind::tkString:
      case TTypeKind::tkLString:
      case TTypeKind::tkWString:
      case TTypeKind::tkUString: return prop->GetStr ? prop->GetStr(instance) : std::string();
      case TTypeKind::tkVariant: {
        std::string text;
        return prop->GetVar && VariantText(prop->GetVar(instance), text) ? text : std::string();
      }
      default: return {};
    }
  } catch (...) {
    return {};
  }
}

namespace {

// A float's text as the current settings read it: "." is the decimal point, NAN and INF read as 0.
std::string FloatText(const std::string& text) {
  std::string t = text;
  // This has to come before the separator is put in, so that the "." of "0.0" is replaced as well.
  if (SameText(Trim(t), "NAN") || SameText(Trim(t), "INF")) t = "0.0";
  // With "," as the separator, "1.5" becomes "1,5", which the parser then reads under the same
  // settings.
  auto dot = t.find('.');
  if (dot != std::string::npos) t[dot] = FormatSettings().DecimalSeparator;
  return t;
}

} // namespace

// Mirrors the parsing in SetPropAsString without touching an object. It does not look at whether
// the property has a setter, so true does not promise that a write will happen.
bool PropTextConverts(const TPropInfo* prop, const std::string& text) {
  if (!prop) return true;
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64: {
      long long value;
      return text.empty() || TryStrToInt64(text, value);
    }
    case TTypeKind::tkEnumeration: {
      if (!prop->Enum) return true;
      bool b;
      if (prop->Enum->IsBoolean()) return TryStrToBool(text, b);
      // The alias is resolved before the name is looked up, exactly as SetPropAsString does it; a
      // negative ordinal means the name is unknown.
      return prop->Enum->ValueOf(prop->Enum->ValueAlias(text)) >= 0;
    }
    case TTypeKind::tkFloat: {
      double value;
      return TryStrToFloat(FloatText(text), value, FormatSettings());
    }
    case TTypeKind::tkSet: {
      uint64_t bits;
      return !prop->Enum || TryStringToSetBits(*prop->Enum, text, bits);
    }
    default: return true;
  }
}

// Text that does not fit is handled by kind: an integer becomes 0, an enumeration or a set keeps
// its old value, and a float raises. Call PropTextConverts first when a silent 0 or an ignored
// text matters.
void SetPropAsString(TObject& instance, const TPropInfo* prop, const std::string& text) {
  if (!prop) return;
  switch (prop->Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      if (prop->SetOrd) prop->SetOrd(instance, StrToInt64Def(text, 0));
      break;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      if (prop->SetOrd) {
        size_t i = 0;
        // Only the first code point counts, so "AB" stores 65; an empty text stores 0.
        prop->SetOrd(instance, text.empty() ? 0 : static_cast<int64_t>(NextCodePoint(text, i)));
      }
      break;
    case TTypeKind::tkEnumeration: {
      if (!prop->SetOrd || !prop->Enum) break;
      if (prop->Enum->IsBoolean()) {
        bool b;
        if (TryStrToBool(text, b)) prop->SetOrd(instance, b ? 1 : 0);
        break;
      }
      int ord = prop->Enum->ValueOf(prop->Enum->ValueAlias(text));
      if (ord >= 0) prop->SetOrd(instance, ord);
      break;
    }
    case TTypeKind::tkFloat:
      if (prop->SetFloat) prop->SetFloat(instance, StrToFloat(FloatText(text), FormatSettings()));
      break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      if (prop->SetStr) prop->SetStr(instance, text);
      break;
    case TTypeKind::tkSet: {
      uint64_t bits;
      // An element that is not a value leaves the property as it was.
      if (prop->SetOrd && prop->Enum && TryStringToSetBits(*prop->Enum, text, bits))
        prop->SetOrd(instance, static_cast<int64_t>(bits));
      break;
    }
    case TTypeKind::tkClass:
      // The text goes into the list the object already has; the list itself is not replaced. A
      // null list is skipped, and an exception while reading or filling it is dropped.
      if (prop->TypeName == "TStrings" && prop->GetStrings) {
        try {
          if (TStringList* list = prop->GetStrings(instance)) list->SetText(text);
        } catch (...) {
        }
      }
      break;
    case TTypeKind::tkVariant:
      // The variant receives the text as a string; no number or date is recognised here.
      if (prop->SetVar) prop->SetVar(instance, Variant(text));
      break;
    default:
      break;
  }
}

const TPropInfo* FindPropInfo(const TObject& instance, std::string_view name) {
  return instance.ClassType().FindProperty(name);
}

std::string GetPropAsString(const TObject& instance, std::string_view name) {
  return GetPropAsString(instance, FindPropInfo(instance, name));
}

void SetPropAsString(TObject& instance, std::string_view name, const std::string& text) {
  SetPropAsString(instance, FindPropInfo(instance, name), text);
}

// The pointers refer to the class's own property records, so the caller must not free them.
std::vector<const TPropInfo*> GetPropInfoList(const TObject& instance, bool sorted) {
  const auto& all = sorted ? instance.ClassType().SortedProperties() : instance.ClassType().Properties();
  std::vector<const TPropInfo*> out;
  out.reserve(all.size());
  for (const TPropInfo* p : all)
    if (p->IsPublished() && p->Kind != TTypeKind::tkMethod) out.push_back(p);
  return out;
}

std::unique_ptr<TStringList> GetPropertyList(const TObject& instance, bool sorted) {
  auto list = std::make_unique<TStringList>();
  for (const TPropInfo* p : GetPropInfoList(instance, sorted)) list->Add(p->Name);
  return list;
}

} // namespace Orvel
