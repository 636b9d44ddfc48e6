#pragma once
// Variant routines shared by the variables, the expression engine and the script bridge.
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Variants.h"

namespace Orvel {

class TVariantUtils {
public:
  // A type name for display: the code masked with 0xFFF, 0..20 by the fixed table, the two
  // string codes "String", anything else "OleVariant".
  static std::string VarTypeName(TVarType varType);
  static bool VarIsEmptyOrNull(const Variant& v) { return v.IsEmptyOrNull(); }
  // An automation object converts when asking it for its text succeeds; unknown-interface
  // references, arrays and custom variant types never do; everything else does.
  static bool VarCanConvertToString(const Variant& v);
};

// 0 for a Null variant, else the variant as an integer (conversion errors propagate).
int VarToInt(const Variant& v);

} // namespace Orvel
