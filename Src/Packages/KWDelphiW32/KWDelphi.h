#pragma once
// The package's script-facing pieces: the global functions that convert between version names,
// and the registration of the IDE variables and the compile action's script constants.
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

struct IPackageLoadContext;

class TDelphiGlobalWrapper : public TGlobalWrapper {
  ORVEL_CLASS(TDelphiGlobalWrapper, TGlobalWrapper)
public:
  // "DelphiXE7" -> "XE7", "Delphi10Berlin" -> "10.1", "Delphi11" -> "11"; versions before
  // DelphiXE2 raise "Invalid Delphi Compiler Version : "; an unknown name gives "".
  std::string DelphiToKestrumCompilerVersionString(const std::string& value);
  // "10.4" -> Delphi10_4, "XE2" -> DelphiXE2; -1 when nothing matches.
  int KestrumCompilerToDelphiCompilerVersion(const std::string& value);
  int StringToDelphiCompilerVersion(const std::string& value);
  int StringToDelphiPlatform(const std::string& value);
};

} // namespace Orvel

namespace Orvel::KWDelphi {

// The IDE variables, then the compile action's constants (the action itself comes with it).
void RegisterActions(IPackageLoadContext* context);

} // namespace Orvel::KWDelphi
