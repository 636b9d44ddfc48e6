/*
 * Lets scripts fetch an option object by name, as a wrapped script object, through a global
 * wrapper that registration hands to the scripting service.
 */
#include "Core/Scripting/Orvel.Core.Scripting.OptionsAPI.h"

#include "Core/Options/Orvel.Core.Options.Def.h"
#include "Core/Orvel.Core.IoC.Register.h"
#include "Core/Scripting/Orvel.Core.Scripting.Service.h"

namespace Orvel {

Variant TOptionsAPIGlobalWrapper::GetOptionsObject(const std::string& name) {
  auto found = OptionsService()->FindOptionsObject(name);
  if (!found) return Variant::Null();
  Variant result;
  CoreScriptingService()->WrapObject(found, false, result);
  return result;
}

ORVEL_DEFINE_CLASS(TOptionsAPIGlobalWrapper, b) {
  b.Method("GetOptionsObject", &TOptionsAPIGlobalWrapper::GetOptionsObject).Params({"Name"}).Public();
}

void RegisterOptionsScriptAPI() {
  // With no scripting service in the container this does nothing, so a host without scripting can
  // still make the call.
  if (!TCoreIoCRegister::IsRegistered<ICoreScriptingService>()) return;
  CoreScriptingService()->RegisterGlobalWrapper(&TOptionsAPIGlobalWrapper::StaticClassInfo());
}

} // namespace Orvel
