#include "Core/Utils/Orvel.Core.Utils.Variants.h"

namespace Orvel {

std::string TVariantUtils::VarTypeName(TVarType varType) {
  static const char* const kNames[21] = {"Integer", "Integer", "Integer", "Integer", "Single",  "Double",  "Currency",
                                         "Date",    "String",  "Object",  "Error",   "Boolean", "Variant", "Variant",
                                         "Double",  "Integer", "Integer", "Byte",    "Word",    "Cardinal", "Int64"};
  unsigned code = varType & 0xFFF;
  if (code <= 20) return kNames[code];
  if (code == varString || code == varUString) return "String";
  return "OleVariant";
}

bool TVariantUtils::VarCanConvertToString(const Variant& v) {
  // Custom variant types start after the string codes.
  constexpr TVarType kFirstCustomType = 0x010F;
  TVarType type = v.VarType();
  TVarType masked = type & varTypeMask;
  if (masked == varDispatch && !(type & varArray)) {
    try {
      (void)v.AsString();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
  if (masked == varUnknown || (type & varArray) || masked >= kFirstCustomType) return false;
  return true;
}

int VarToInt(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

} // namespace Orvel
