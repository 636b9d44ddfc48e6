#pragma once
#include <string>

#include "Core/Scripting/Orvel.Core.Scripting.DispatchWrapper.h"

namespace Orvel {

// What scripts reach the options through: GetOptionsObject(name) gives the option object found
// by FindOptionsObject as a script object (not owned by the script), else Null.
class TOptionsAPIGlobalWrapper : public TGlobalWrapper {
  ORVEL_CLASS(TOptionsAPIGlobalWrapper, TGlobalWrapper)
public:
  Variant GetOptionsObject(const std::string& name);
};

// Registers the wrapper with the scripting service (start-up calls it after the options service).
void RegisterOptionsScriptAPI();

} // namespace Orvel
