#pragma once
// The library files a script includes: lines that start (at column 1, as written) with
// "'USEUNIT " in VBScript or "//USEUNIT " in other languages name a file, in double quotes or as
// a run of name characters (letters, digits, ".", ":", "\", "/", "_").
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"

namespace Orvel {

class TUseUnitParser {
public:
  TUseUnitParser(const TStringList& script, const std::string& language);
  // Appends the file names in the order of their lines; "\" in a name reads as "/".
  void GetUsedUnits(TStringList& list) const;
  // The line-comment token of the language.
  static std::string GetComment(const std::string& language);

private:
  const TStringList& FScript;
  std::string FLanguage; // lower case
};

} // namespace Orvel
