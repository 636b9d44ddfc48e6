#pragma once
// Reading and writing published properties of any object as text, and typed values as text.
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Core/Utils/Orvel.Core.Rtl.TypInfo.h"

namespace Orvel {

// A typed value read from a property.
struct TValue {
  TTypeKind Kind = TTypeKind::tkUnknown;
  const TEnumInfo* Enum = nullptr;
  std::string TypeName;
  int64_t Ord = 0;
  double Float = 0;
  std::string Str;
  Variant Var;
  const TStringList* Strings = nullptr;
  std::shared_ptr<IInterface> Intf;
  bool Empty = true;

  static TValue Of(const TObject& instance, const TPropInfo& prop);
};

class TValueUtils {
public:
  // Raises "Unable to convert value to string " + the type's name for kinds it cannot express.
  static std::string ValueToString(const TValue& value);
};

// True for enumerations whose type is one of the four Boolean types.
bool IsBoolType(const TPropInfo* prop);

// Never raises; a missing property gives an empty text. Floats use "." whatever the settings.
std::string GetPropAsString(const TObject& instance, const TPropInfo* prop);
// Raises only for an invalid floating-point text (EConvertError).
void SetPropAsString(TObject& instance, const TPropInfo* prop, const std::string& text);
// Whether SetPropAsString takes the text as a value of the property's type: false for a number
// that is none (an empty integer reads as 0), an enumeration's unknown name, a set's unknown
// element, a text that is no Boolean; other kinds take any text.
bool PropTextConverts(const TPropInfo* prop, const std::string& text);
// Looks the property up by name (without regard to case).
std::string GetPropAsString(const TObject& instance, std::string_view name);
void SetPropAsString(TObject& instance, std::string_view name, const std::string& text);

// The published properties of the instance's class except events: sorted by name when asked,
// else in declaration order (the root class's first).
std::vector<const TPropInfo*> GetPropInfoList(const TObject& instance, bool sorted);
// The same as a list of names (a new list owned by the caller).
std::unique_ptr<TStringList> GetPropertyList(const TObject& instance, bool sorted);
const TPropInfo* FindPropInfo(const TObject& instance, std::string_view name);

} // namespace Orvel
