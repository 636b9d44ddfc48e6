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

int VarToInt(const Variant& v) { return v.IsNull() ? 0 : v.AsInteger(); }

} // namespace Orvel
