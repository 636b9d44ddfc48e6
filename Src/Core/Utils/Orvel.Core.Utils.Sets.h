#pragma once
// Sets as text: "[a,b]" with the members' names in ordinal order, and back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Core/Utils/Orvel.Core.Rtl.Set.h"

#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// What the set routines need to know of a set type: whether it is a set at all, and the names of
// its element type (an enumeration's names in ordinal order, or an integer range whose names are
// its numbers).
struct TSetTypeInfo {
  enum class TKind { NotASet, SetOfEnumeration, SetOfIntegerRange, SetOfOther };
  TKind Kind = TKind::NotASet;
  std::vector<std::string> Names;
  int MinValue = 0;
  int MaxValue = -1;

  static TSetTypeInfo OfEnumeration(std::vector<std::string> names);
  static TSetTypeInfo OfIntegerRange(int minValue, int maxValue);
  static TSetTypeInfo NotASet() { return {}; }
  // A set over an enumeration declared in the class tables.
  static TSetTypeInfo Of(const TEnumInfo& info);
  template <DeclaredEnum E>
  static TSetTypeInfo Of() {
    return Of(EnumInfoOf<E>());
  }

  // The ordinal of a name (names compared without regard to case), or -1.
  int ValueOf(std::string_view name) const;
  // The name of an ordinal; empty when the element type has none.
  std::string NameOf(int ordinal) const;
};

class TSetUtils {
public:
  // "[" + the names of the members present, "," between + "]"; "[]" for the empty set, an empty
  // text when the type is not a set. Only bits 0 to 31 count.
  static std::string SetToStringKW(const TSetTypeInfo& typeInfo, uint32_t value);
  template <class E>
  static std::string SetToStringKW(const TSetTypeInfo& typeInfo, TSet<E> value) {
    return SetToStringKW(typeInfo, static_cast<uint32_t>(value.Bits()));
  }
  // Reads "[a, b]", "a,b" and the like; an unknown name raises "Invalid Enum Value!". Members
  // above 31 are ignored. The result is the member mask.
  static uint32_t StringToSetKW(const TSetTypeInfo& typeInfo, std::string_view text);
};

} // namespace Orvel
