#pragma once
// The process-wide IDE variables of each compiler version ("BDS", "BDSLIB", the user folders,
// "SDK_..." defaults): filled while the package registers and extended by compile actions on
// their runner threads, so every access takes the table's lock (readers share it).
#include <memory>
#include <string>

#include "Core/Utils/Orvel.Core.Rtl.Classes.h"
#include "Packages/KWDelphiW32/KWDelphiTypes.h"

namespace Orvel {

struct IVariableNameSpace;

class TDelphiVariables {
public:
  // Adds "name=value" to the version's list or replaces the value of the name (any case).
  static void RegisterOrSetVariable(TCompilerVersion version, const std::string& name, const std::string& value);
  static bool IsVariableDefined(TCompilerVersion version, const std::string& name);
  static std::string GetVariable(TCompilerVersion version, const std::string& name);
  // Every "$(name)" of the version's names, in list order, replaced by its value (any case).
  static std::string ExpandVariables(TCompilerVersion version, const std::string& text);
  // Sets existing variables of the namespace (value and default) or adds string variables of the
  // group "Delphi".
  static void UpdateVariableNameSpace(TCompilerVersion version, const std::shared_ptr<IVariableNameSpace>& ns);
  static void CollectVariableNames(TCompilerVersion version, TStringList& list, bool description, bool type);
  // A copy of the version's lines.
  static void Lines(TCompilerVersion version, TStringList& copy);
  // Empties every list (the unit's finalisation; tests start from nothing).
  static void Clear();
};

} // namespace Orvel
