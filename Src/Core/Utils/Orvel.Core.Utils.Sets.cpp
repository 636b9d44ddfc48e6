/*
 * Describes a set's element type by names or by a number range, and converts a 32-bit member mask
 * to text and back. TSetTypeInfo translates between a name and its ordinal, and TSetUtils uses the
 * ordinal as the bit number.
 */
#include "Core/Utils/Orvel.Core.Utils.Sets.h"

#include "Core/Utils/Orvel.Core.Rtl.SysUtils.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

TSetTypeInfo TSetTypeInfo::OfEnumeration(std::vector<std::string> names) {
  TSetTypeInfo info;
  info.Kind = TKind::SetOfEnumeration;
  // The size must be read before the names are moved away. Three names give 2, and no names give
  // -1.
  info.MaxValue = static_cast<int>(names.size()) - 1;
  info.Names = std::move(names);
  return info;
}

TSetTypeInfo TSetTypeInfo::OfIntegerRange(int minValue, int maxValue) {
  TSetTypeInfo info;
  info.Kind = TKind::SetOfIntegerRange;
  info.MinValue = minValue;
  info.MaxValue = maxValue;
  return info;
}

int TSetTypeInfo::ValueOf(std::string_view name) const {
  if (Kind == TKind::SetOfIntegerRange) {
    int v;
    // Negative numbers are refused because an ordinal is also a bit number and -1 means not found.
    // In the range 3 to 9, "5" gives 5 and "10" gives -1.
    return TryStrToInt(name, v) && v >= MinValue && v <= MaxValue && v >= 0 ? v : -1;
  }
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], name)) return static_cast<int>(i);
  return -1;
}

std::string TSetTypeInfo::NameOf(int ordinal) const {
  if (Kind == TKind::SetOfIntegerRange) return ordinal >= MinValue && ordinal <= MaxValue ? IntToStr(ordinal) : "";
  return ordinal >= 0 && ordinal < static_cast<int>(Names.size()) ? Names[static_cast<size_t>(ordinal)] : "";
}

namespace {

// SetToStringKW returns before this check for NotASet; StringToSetKW does not.
void CheckElementType(const TSetTypeInfo& typeInfo) {
  ORVEL_ASSERT(typeInfo.Kind == TSetTypeInfo::TKind::SetOfEnumeration ||
                   typeInfo.Kind == TSetTypeInfo::TKind::SetOfIntegerRange,
               "Set elements must be an enumeration or an integer range (Orvel.Core.Utils.Sets)");
}

} // namespace

// With the names a, b and c, the value 5 has bits 0 and 2 set and gives "[a,c]".
std::string TSetUtils::SetToStringKW(const TSetTypeInfo& typeInfo, uint32_t value) {
  if (typeInfo.Kind == TSetTypeInfo::TKind::NotASet) return {};
  CheckElementType(typeInfo);
  std::string out = "[";
  bool first = true;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(value & (uint32_t{1} << bit))) continue;
    std::string name = typeInfo.NameOf(bit);
    if (name.empty()) continue; // a bit the element type has no member for
    if (!first) out += ',';
    out += name;
    first = false;
  }
  return out + "]";
}

uint32_t TSetUtils::StringToSetKW(const TSetTypeInfo& typeInfo, std::string_view text) {
  CheckElementType(typeInfo);
  uint32_t result = 0;
  if (text.empty()) return result;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '[')) ++i;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != ']') ++i;
    // In "[a, b]" the bracket is skipped first, then "a" is cut out, ", " is skipped, and "b"
    // follows.
    std::string_view name = text.substr(start, i - start);
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == ']')) ++i;
    // "[]" ends here with no members.
    if (name.empty()) break;
    int ordinal = typeInfo.ValueOf(name);
    if (ordinal < 0) throw Exception("Invalid Enum Value!");
    // Shifting a 32-bit value by 32 or more is undefined, hence the test.
    if (ordinal <= 31) result |= uint32_t{1} << ordinal;
  }
  return result;
}

TSetTypeInfo TSetTypeInfo::Of(const TEnumInfo& info) {
  std::vector<std::string> names;
  // A name's position in the vector becomes its ordinal, so the names must be added from 0 without
  // gaps.
  for (int i = 0; i < info.Count(); ++i) names.push_back(info.Name(i));
  return OfEnumeration(std::move(names));
}

} // namespace Orvel
