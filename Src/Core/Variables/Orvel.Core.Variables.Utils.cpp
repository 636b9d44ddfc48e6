#include "Core/Variables/Orvel.Core.Variables.Utils.h"

#include "Core/Messaging/Orvel.Core.Messaging.Secrets.h"
#include "Core/Serialization/Orvel.Core.Serialization.Common.h"
#include "Core/Utils/Orvel.Core.Rtl.Text.h"

namespace Orvel {

Variant CreateDefaultValue(const Variant& value) {
  Variant result = value;
  std::string s = LowerCase(value.IsEmptyOrNull() ? std::string() : VarToStr(value));
  if (StartsText("0x", s) || StartsText("x", s) || StartsText("$", s)) {
    // stays as it is
  } else {
    int i = -989898999;
    bool isInt = s.find('.') == std::string::npos && TryStrToInt(s, i) && i != -989898999;
    if (isInt) {
      result = Variant(i);
    } else {
      double d = StrToFloatDef(s, -0.989898999, FormatSettings());
      if (d != -0.989898999) {
        result = Variant(d);
      } else {
        std::string upper = UpperCase(value.IsEmptyOrNull() ? std::string() : VarToStr(value));
        if (upper == "TRUE") result = Variant(true);
        else if (upper == "FALSE") result = Variant(false);
      }
    }
  }
  if (result.IsEmptyOrNull()) return Variant(std::string());
  return result;
}

void HandOut(TVariableType type, const Variant& value) {
  if (type == btPassword && !value.IsEmptyOrNull()) TBuildSecrets::Add(VarToStr(value));
}

void HandOutProperty(const TPropInfo& prop, const Variant& value) {
  // Only a text is a secret: a number or a flag of such a property tells nothing, and masking it
  // would blank out ordinary words.
  const Variant& v = value.Deref();
  if (v.IsString() && IsSecretProperty(prop)) TBuildSecrets::Add(v.AsString());
}

} // namespace Orvel
